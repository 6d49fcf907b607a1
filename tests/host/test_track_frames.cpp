// The Render command moves the instance's tracks to each frame's time: the
// red ball of the sphere project carried by a track of two poses.
#include "HostFixture.h"

#include <vector>

#include "animation/AnimTrack.h"
#include "animation/DimenTrackManager.h"
#include "document/DimenSceneManager.h"
#include "document/DocumentContext.h"
#include "host/ParamExchange.h"
#include "host/Params.h"
#include "render/DimenRenderView.h"
#include "scene/AnimGlobals.h"
#include "scene/SceneItem.h"
#include "scene/SceneX.h"

namespace {

class TrackFramesTest : public HostTest {
protected:
    void TearDown() override
    {
        host->onProgress = nullptr;
        if (host->sequenceData())
            host->call(PF_Cmd_SEQUENCE_SETDOWN);
        HostTest::TearDown();
    }
    // The sphere project in a 64 x 48 layer, its ball on a track: a pose at
    // frames 0-9 with the ball at x = -250, one at 20-29 with it at x = 250.
    void OpenWithTrack()
    {
        Start();
        ASSERT_NO_FATAL_FAILURE(ResetupFromText(HostProject("sphere.qrp")));
        const int w = 64, h = 48;
        host->setLayerSize(w, h);
        pixels.assign(static_cast<size_t>(w) * h, PF_Pixel{0, 0, 0, 0});
        PF_LayerDef out{};
        out.width = w;
        out.height = h;
        out.rowbytes = w * 4;
        out.data = pixels.data();
        host->setOutputWorld(out);
        SceneX* scene = CurrentScene();
        ASSERT_NE(scene, nullptr);
        ball = scene->findObject("Red Ball");
        ASSERT_NE(ball, nullptr);
        AnimTrack* track = new AnimTrack(scene, "Object Track");
        SceneItemList objects(0, 1), none(0, 1);
        objects.append(ball);
        track->setAssociatedObjects(objects);
        ball->transform().setTranslate(Vector3(-250, 0, 0));
        ASSERT_EQ(track->insertSegment(objects, none, 0, 0, 9), 0);
        ball->transform().setTranslate(Vector3(250, 0, 0));
        ASSERT_EQ(track->insertSegment(objects, none, 0, 20, 29), 1);
        // The scene as the user left it: the ball in the middle.
        ball->transform().setTranslate(Vector3(0, 0, 0));
    }
    // Renders the frame at the time; the mean column of the red pixels (-1 when none).
    double RedColumnAt(int32_t time)
    {
        host->in().current_time = time;
        pixels.assign(pixels.size(), PF_Pixel{0, 0, 0, 0});
        EXPECT_EQ(host->call(PF_Cmd_RENDER), 0);
        const int w = host->outputWorld().width;
        double sum = 0;
        int n = 0;
        for (size_t i = 0; i < pixels.size(); ++i) {
            const PF_Pixel& p = pixels[i];
            if (p.red > 120 && p.red > 2 * p.green && p.red > 2 * p.blue) {
                sum += static_cast<double>(i % static_cast<size_t>(w));
                ++n;
            }
        }
        return n ? sum / n : -1.0;
    }

    std::vector<PF_Pixel> pixels;
    SceneNode* ball = nullptr;
};

TEST_F(TrackFramesTest, EachFrameShowsTheBallWhereTheTrackPutsIt)
{
    ASSERT_NO_FATAL_FAILURE(OpenWithTrack());
    PF_InData& in = host->in();
    in.time_step = 100;
    in.time_scale = 3000;
    in.shutter_angle = 0;
    const int currFrame = CurrentScene()->getAnimGlobals()->currFrame();

    const double atStart = RedColumnAt(0);
    EXPECT_NEAR(ball->transform().translate().x, -250, 1e-6);
    const double atTwenty = RedColumnAt(20 * 100);
    EXPECT_NEAR(ball->transform().translate().x, 250, 1e-6);
    ASSERT_GE(atStart, 0);
    ASSERT_GE(atTwenty, 0);
    // The camera looks at the origin from (300, 200, 300): +x is to the right.
    EXPECT_GT(atTwenty - atStart, 8.0);
    // Frame 5 shows the first pose again, pixel for pixel.
    EXPECT_DOUBLE_EQ(RedColumnAt(5 * 100), atStart);
    // Draft frames follow the tracks as well.
    in.quality = 0;
    EXPECT_NEAR(RedColumnAt(25 * 100), atTwenty, 1.0);
    EXPECT_NEAR(ball->transform().translate().x, 250, 1e-6);
    in.quality = 1;
    // Rendering never moves the current frame.
    EXPECT_EQ(CurrentScene()->getAnimGlobals()->currFrame(), currFrame);
}

TEST_F(TrackFramesTest, TrackMotionOpensTheMotionBlurPasses)
{
    ASSERT_NO_FATAL_FAILURE(OpenWithTrack());
    PF_InData& in = host->in();
    in.time_step = 100;
    in.time_scale = 3000;
    in.shutter_angle = 65536;
    in.shutter_phase = 0;
    CurrentScene()->getAnimGlobals()->setMotionBlurPasses(3);
    int passes = 0;
    CountPasses(&passes);
    EXPECT_TRUE(CheckForDimenMotion(&in, nullptr));
    RedColumnAt(20 * 100);
    EXPECT_EQ(passes, 3);
    // The last pass lies at 20 + 2/3 of a frame: still the second pose.
    EXPECT_NEAR(ball->transform().translate().x, 250, 1e-6);
}

TEST_F(TrackFramesTest, MotionBlurredFramesInSequenceAreTheFramesRenderedAfresh)
{
    // The passes' sums are kept by the render view from frame to frame, also
    // across a change of the frame's size: each frame of the sequence is the
    // frame rendered with nothing kept, pixel for pixel.
    ASSERT_NO_FATAL_FAILURE(OpenWithTrack());
    PF_InData& in = host->in();
    in.time_step = 100;
    in.time_scale = 3000;
    in.shutter_angle = 65536;
    in.shutter_phase = 32768;
    CurrentScene()->getAnimGlobals()->setMotionBlurPasses(3);
    DimenRenderView* view = CurrentDocument()->sceneManager->getRenderView();
    ASSERT_NE(view, nullptr);
    const struct {
        int frame, width, height;
    } frames[] = {{5, 64, 48}, {19, 64, 48}, {22, 32, 24}, {20, 64, 48}};
    auto render = [&](int frame, int w, int h) {
        host->setLayerSize(w, h);
        std::vector<PF_Pixel> out(static_cast<size_t>(w) * h, PF_Pixel{0, 0, 0, 0});
        PF_LayerDef world{};
        world.width = w;
        world.height = h;
        world.rowbytes = w * 4;
        world.data = out.data();
        host->setOutputWorld(world);
        in.current_time = frame * 100;
        EXPECT_EQ(host->call(PF_Cmd_RENDER), 0);
        std::vector<unsigned char> bytes;
        for (const PF_Pixel& p : out)
            bytes.insert(bytes.end(), {p.alpha, p.red, p.green, p.blue});
        return bytes;
    };
    std::vector<std::vector<unsigned char>> sequence;
    for (const auto& f : frames)
        sequence.push_back(render(f.frame, f.width, f.height));
    for (size_t i = 0; i < sequence.size(); ++i) {
        view->releaseBuffers();
        const auto& f = frames[i];
        EXPECT_EQ(sequence[i], render(f.frame, f.width, f.height)) << "frame " << f.frame;
    }
    // Frame 19's passes (at 19.5, 19.83 and 20.17) show both poses: it is
    // neither the first pose's frame nor the second's.
    EXPECT_NE(sequence[1], sequence[0]);
    EXPECT_NE(sequence[1], sequence[3]);
    EXPECT_NE(sequence[0], sequence[3]);
}

TEST_F(TrackFramesTest, HostFramesFromTimes)
{
    ASSERT_NO_FATAL_FAILURE(OpenWithTrack());
    PF_InData& in = host->in();
    CurrentScene()->getAnimGlobals()->setFramesPerSecond(25);
    const struct {
        int32_t time, step, scale;
        double frame;
    } cases[] = {{2000, 100, 3000, 20.0},
                 {2050, 100, 3000, 20.5},
                 {2000, -100, 3000, 20.0},
                 {6000, 0, 3000, 50.0},
                 {6000, 0, 0, 0.0}};
    for (const auto& c : cases) {
        in.time_step = c.step;
        in.time_scale = c.scale;
        EXPECT_DOUBLE_EQ(HostFrameAtTime(&in, c.time), c.frame) << c.time << " " << c.step;
    }
    EXPECT_EQ(HostFrameAtTime(nullptr, 100), 0.0);
}

}  // namespace

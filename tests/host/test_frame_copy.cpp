// Writing a rendered frame into the host's output world: the three modes,
// row order, render scale, pass times and the motion-blur average.
#include <gtest/gtest.h>

#include <vector>

#include "host/FrameRender.h"
#include "render/AccumulationBuffer.h"
#include "render/DimenRenderView.h"

namespace {

// A render view whose image is a fixed table of pixels, (0, 0) the bottom left.
class TableView : public DimenRenderView {
public:
    TableView(int w, int h) : w_(w), h_(h), pixels_(static_cast<size_t>(w) * h * 4, 0) {}
    void set(int x, int y, unsigned char r, unsigned char g, unsigned char b, unsigned char a)
    {
        unsigned char* p = &pixels_[(static_cast<size_t>(y) * w_ + x) * 4];
        p[0] = r, p[1] = g, p[2] = b, p[3] = a;
    }
    bool getPixel(int x, int y, unsigned char* r, unsigned char* g, unsigned char* b, unsigned char* a) override
    {
        ++reads;
        if (x < 0 || y < 0 || x >= w_ || y >= h_) {
            ++outside;
            *r = *g = *b = *a = 0;
            return false;
        }
        const unsigned char* p = &pixels_[(static_cast<size_t>(y) * w_ + x) * 4];
        *r = p[0], *g = p[1], *b = p[2], *a = p[3];
        return true;
    }
    int reads = 0;
    int outside = 0;

private:
    int w_, h_;
    std::vector<unsigned char> pixels_;
};

struct World {
    World(int w, int h, int stride, PF_Pixel fill) : bytes(static_cast<size_t>(stride) * h, 0)
    {
        def.width = w;
        def.height = h;
        def.rowbytes = stride;
        def.data = reinterpret_cast<PF_Pixel*>(bytes.data());
        for (int y = 0; y < h; ++y)
            for (int x = 0; x < w && (x + 1) * 4 <= (stride & ~3); ++x)
                at(x, y) = fill;
    }
    // Memory row r (0 the top).
    PF_Pixel& at(int x, int r)
    {
        return reinterpret_cast<PF_Pixel*>(bytes.data() + static_cast<size_t>(r) * (def.rowbytes & ~3))[x];
    }
    std::vector<unsigned char> bytes;
    PF_LayerDef def{};
};

void ExpectPixel(const PF_Pixel& p, int a, int r, int g, int b, const char* what)
{
    EXPECT_EQ(p.alpha, a) << what;
    EXPECT_EQ(p.red, r) << what;
    EXPECT_EQ(p.green, g) << what;
    EXPECT_EQ(p.blue, b) << what;
}

TEST(FrameCopyOut, OpaqueMaskAndCompositeModes)
{
    // Pixel (0, 0) uncovered, (1, 0) half covered, (2, 0) fully covered.
    TableView view(3, 1);
    view.set(1, 0, 200, 100, 50, 128);
    view.set(2, 0, 10, 20, 30, 255);
    CopyOutOptions o;
    o.background = ColorRGBA(0.2f, 0.4f, 0.6f, 1.0f);

    World out(3, 1, 12, PF_Pixel{9, 9, 9, 9});
    ASSERT_TRUE(CopyRenderToOutput(&view, nullptr, &out.def, o));
    // Uncovered shows the background; half covered blends in single precision.
    ExpectPixel(out.at(0, 0), 255, 51, 102, 153, "background");
    float fa = 128 / 255.0f;
    ExpectPixel(out.at(1, 0), 255, static_cast<int>((1 - fa) * 0.2f * 255 + 200 * fa),
                static_cast<int>((1 - fa) * 0.4f * 255 + 100 * fa),
                static_cast<int>((1 - fa) * 0.6f * 255 + 50 * fa), "blend over background");
    ExpectPixel(out.at(2, 0), 255, 10, 20, 30, "covered");

    o.alphaMask = true;
    ASSERT_TRUE(CopyRenderToOutput(&view, nullptr, &out.def, o));
    ExpectPixel(out.at(0, 0), 0, 0, 0, 0, "mask: uncovered");
    ExpectPixel(out.at(1, 0), 128, 200, 100, 50, "mask: straight copy");

    // Composite over a layer of (200, 40, 80, 120): an uncovered pixel keeps the layer.
    World layer(3, 1, 12, PF_Pixel{200, 40, 80, 120});
    o.alphaMask = false;
    o.composite = true;
    ASSERT_TRUE(CopyRenderToOutput(&view, &layer.def, &out.def, o));
    ExpectPixel(out.at(0, 0), 200, 40, 80, 120, "composite: uncovered keeps the layer");
    float k = 1.0f - fa;
    ExpectPixel(out.at(1, 0), static_cast<int>(200 * k + 128) > 255 ? 255 : static_cast<int>(200 * k + 128),
                static_cast<int>(40 * k + 200 * fa), static_cast<int>(80 * k + 100 * fa),
                static_cast<int>(120 * k + 50 * fa), "composite: blend");
    ExpectPixel(out.at(2, 0), 255, 10, 20, 30, "composite: covered");
}

TEST(FrameCopyOut, FirstMemoryRowIsTheTopRowAndStridesRoundDown)
{
    TableView view(2, 3);
    view.set(0, 2, 1, 1, 1, 255);  // top row
    view.set(0, 0, 3, 3, 3, 255);  // bottom row
    CopyOutOptions o;
    o.alphaMask = true;
    // A stride of 11 bytes counts as 8.
    World out(2, 3, 11, PF_Pixel{0, 0, 0, 0});
    ASSERT_TRUE(CopyRenderToOutput(&view, nullptr, &out.def, o));
    EXPECT_EQ(out.at(0, 0).red, 1);
    EXPECT_EQ(out.at(0, 2).red, 3);

    // Worlds that cannot be written are refused, not overrun.
    World shortRows(4, 2, 12, PF_Pixel{0, 0, 0, 0});
    EXPECT_FALSE(CopyRenderToOutput(&view, nullptr, &shortRows.def, o));
    PF_LayerDef empty{};
    EXPECT_FALSE(CopyRenderToOutput(&view, nullptr, &empty, o));
}

TEST(FrameCopyOut, RenderScale)
{
    struct Case {
        int in, out;
        double scale;
    } cases[] = {{640, 640, 1.0}, {640, 320, 2.0}, {100, 30, 3.0},
                 {100, 40, 2.0},  {320, 640, 0.5}, {30, 100, 0.3}};
    for (const Case& c : cases)
        EXPECT_DOUBLE_EQ(RenderScale(c.in, c.out), c.scale) << c.in << " -> " << c.out;

    // Half the size samples every second rendered pixel.
    TableView view(4, 2);
    for (int x = 0; x < 4; ++x)
        view.set(x, 0, static_cast<unsigned char>(10 * x), 0, 0, 255);
    CopyOutOptions o;
    o.alphaMask = true;
    o.xScale = RenderScale(4, 2);
    o.yScale = RenderScale(2, 1);
    World half(2, 1, 8, PF_Pixel{0, 0, 0, 0});
    ASSERT_TRUE(CopyRenderToOutput(&view, nullptr, &half.def, o));
    EXPECT_EQ(half.at(0, 0).red, 0);
    EXPECT_EQ(half.at(1, 0).red, 20);
}

TEST(FrameCopyOut, LargerOutputReadsInsideBothWorlds)
{
    // A 4 x 3 render and layer into a 10 x 7 output: every read lands inside,
    // the whole render shows and the composite reads the mapped layer pixel.
    TableView view(4, 3);
    view.set(3, 2, 255, 0, 0, 255);  // top right
    World layer(4, 3, 16, PF_Pixel{255, 0, 0, 0});
    layer.at(0, 2) = PF_Pixel{255, 0, 99, 0};  // bottom left of the layer
    CopyOutOptions o;
    o.composite = true;
    o.xScale = RenderScale(4, 10);
    o.yScale = RenderScale(3, 7);
    World out(10, 7, 40, PF_Pixel{0, 0, 0, 0});
    ASSERT_TRUE(CopyRenderToOutput(&view, &layer.def, &out.def, o));
    EXPECT_EQ(view.outside, 0);
    EXPECT_EQ(out.at(9, 0).red, 255);   // the render's top right corner
    EXPECT_EQ(out.at(0, 6).green, 99);  // the layer's bottom left corner
    EXPECT_EQ(out.at(5, 3).green, 0);
}

TEST(FramePasses, TimesSpreadOverTheShutterAndTruncate)
{
    // 3 passes, shutter 0.5, phase 0: + 0, + step / 6, + step / 3.
    EXPECT_EQ(PassTime(1000, 100, 0, 3, 0.5, 0.0), 1000);
    EXPECT_EQ(PassTime(1000, 100, 1, 3, 0.5, 0.0), 1016);
    EXPECT_EQ(PassTime(1000, 100, 2, 3, 0.5, 0.0), 1033);
    // Toward zero before the start of time; a count below 1 counts as 1.
    EXPECT_EQ(PassTime(-1000, 100, 1, 3, 0.5, 0.0), -983);
    EXPECT_EQ(PassTime(0, 100, 0, 0, 0.5, 0.25), 25);
    // Hostile steps stay inside the host's time range.
    EXPECT_EQ(PassTime(2147483000, 2147483647, 2, 3, 1.0, 0.0), 2147483647);
}

TEST(FramePasses, MotionBlurAverage)
{
    // 300 passes of one opaque colour resolve to that colour.
    std::vector<unsigned char> frame(4, 0);
    std::vector<unsigned char> pass = {255, 200, 100, 50};
    MotionBlurAccumulationBuffer many(1, 4, 1, frame.data());
    many.begin();
    for (int i = 0; i < 300; ++i)
        many.accumulateFrom(pass.data());
    many.finish(false);
    EXPECT_EQ(frame, pass);

    // Covered in two of four passes: alpha 127, colour of the covered passes.
    std::vector<unsigned char> blank = {0, 0, 0, 0};
    MotionBlurAccumulationBuffer some(1, 4, 1, frame.data());
    some.begin();
    some.accumulateFrom(pass.data());
    some.accumulateFrom(blank.data());
    some.accumulateFrom(pass.data());
    some.accumulateFrom(blank.data());
    some.finish(false);
    EXPECT_EQ(frame, (std::vector<unsigned char>{127, 200, 100, 50}));
}

}  // namespace

// Thumbnails through the render view: the ball in the room, the prepared
// pictures of MATTE and SHADOW_CATCHER materials, the third light of CARTOON
// balls, the light ball, the direction disc and the object-style sample.
// With DMX_THUMBNAIL_DUMP set to a folder, each thumbnail is also saved there
// as a PNG (through ImageMagick) to be looked at.
#include <cstdlib>
#include <memory>

#include "DocumentFixture.h"
#include "document/NewScene.h"
#include "document/ThumbnailBackgrounds.h"
#include "document/ThumbnailRenders.h"
#include "images/RasterImage.h"
#include "materials/MaterialX.h"
#include "render/DimenRenderView.h"

namespace {

struct Pixel {
    unsigned char r, g, b, a;
};

Pixel At(RasterImage* image, int x, int y)
{
    unsigned char p[4] = {0, 0, 0, 0};
    if (image->getKind() == 0) {
        image->getPixelRGB(x, y, p);
        p[3] = 255;
    } else {
        image->getPixelRGBA(x, y, p);
    }
    return Pixel{p[0], p[1], p[2], p[3]};
}

void Dump(RasterImage* image, const char* name)
{
    const char* folder = std::getenv("DMX_THUMBNAIL_DUMP");
    if (!folder)
        return;
    const int w = image->getWidth(), h = image->getHeight();
    std::string pam = "P7\nWIDTH " + std::to_string(w) + "\nHEIGHT " + std::to_string(h) +
                      "\nDEPTH 4\nMAXVAL 255\nTUPLTYPE RGB_ALPHA\nENDHDR\n";
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            Pixel p = At(image, x, y);
            pam += std::string{static_cast<char>(p.r), static_cast<char>(p.g), static_cast<char>(p.b),
                               static_cast<char>(p.a)};
        }
    std::string base = std::string(folder) + "/" + name;
    dmxtest::WriteFileText(base + ".pam", pam);
    std::string command = "convert " + base + ".pam " + base + ".png";
    EXPECT_EQ(0, std::system(command.c_str()));
}

class ThumbnailRenderTest : public DocumentTest {
protected:
    void SetUp() override
    {
        DocumentTest::SetUp();
        CreateBuiltInImages();
        InstallThumbnailRenderer();
        ASSERT_NE(nullptr, BallBackground());
    }
    // The view's render of the scene as the kind, kept by the view.
    RasterImage* Render(SceneX* scene, int kind)
    {
        view.setSource(scene, kind);
        return view.renderImage(false, false, false, false, false);
    }
    DimenRenderView view;
};

TEST_F(ThumbnailRenderTest, BallsInTheRoomAndThePreparedPictures)
{
    std::unique_ptr<SceneX> balls(NewBallPreviewScene("renderBalls", nullptr));
    MaterialX* material = static_cast<MaterialX*>(balls->findMaterial("ballMtl"));
    ASSERT_NE(nullptr, material);
    ASSERT_GE(balls->lightCount(), 3);
    SceneNode* third = balls->light(2);

    material->setStyle(MaterialCartoon);
    RasterImage* cartoon = Render(balls.get(), RenderKindBall);
    ASSERT_NE(nullptr, cartoon);
    EXPECT_FALSE(third->isEnabled());
    material->setStyle(MaterialStandard);
    material->setThickenSilhouette(true);
    RasterImage* ball = Render(balls.get(), RenderKindBall);
    ASSERT_NE(nullptr, ball);
    EXPECT_TRUE(third->isEnabled());
    EXPECT_FALSE(material->thickenSilhouette());
    Dump(ball, "ball");
    EXPECT_EQ(50, ball->getWidth());
    EXPECT_EQ(50, ball->getHeight());
    // The room shows around the ball (the background lies under the render,
    // bottom row first, and is flipped with it); the ball covers the centre.
    RasterImage* room = BallBackground();
    int roomPixels = 0;
    for (int y = 0; y < 50; ++y)
        for (int x = 0; x < 50; ++x) {
            Pixel p = At(ball, x, y), q = At(room, x, 49 - y);
            roomPixels += p.r == q.r && p.g == q.g && p.b == q.b;
        }
    EXPECT_GT(roomPixels, 600);
    EXPECT_LT(roomPixels, 2400);
    EXPECT_EQ(7, At(ball, 0, 49).r);
    EXPECT_EQ(255, At(ball, 25, 25).a);

    // MATTE and SHADOW_CATCHER answer their skins' pixels.
    for (int style : {MaterialMatte, MaterialShadowCatcher}) {
        material->setStyle(style);
        RasterImage* picture = Render(balls.get(), RenderKindBall);
        ASSERT_NE(nullptr, picture);
        RasterImage skin(style == MaterialMatte ? 1150 : 1151);
        ASSERT_EQ(50, skin.getWidth());
        ASSERT_EQ(50, picture->getWidth());
        int same = 0;
        for (int y = 0; y < 50; ++y)
            for (int x = 0; x < 50; ++x) {
                Pixel p = At(picture, x, y), q = At(&skin, x, y);
                same += p.r == q.r && p.g == q.g && p.b == q.b && p.a == 255;
            }
        EXPECT_EQ(2500, same) << style;
    }
}

TEST_F(ThumbnailRenderTest, LightDirectionAndStyleThumbnails)
{
    std::unique_ptr<SceneX> source(NewDefaultScene("lights", 0));
    std::unique_ptr<SceneX> lit(NewBallPreviewScene("renderBalls", source.get()));
    RasterImage* light = Render(lit.get(), RenderKindLightBall);
    ASSERT_NE(nullptr, light);
    Dump(light, "light");
    EXPECT_EQ(50, light->getWidth());
    EXPECT_EQ(50, light->getHeight());
    Pixel corner = At(light, 0, 0), arches = At(LightBackground(), 0, 49);
    EXPECT_EQ(arches.r, corner.r);
    // Partly covered edge pixels are un-premultiplied before compositing: the
    // ball's rim keeps colours brighter than the dark arches would allow a
    // premultiplied edge over them.
    int rim = 0;
    for (int x = 0; x < 50; ++x) {
        Pixel p = At(light, x, 25);
        rim += p.a > 0 && p.a < 255;
    }
    EXPECT_GT(rim, 0);

    std::unique_ptr<SceneX> arrow(NewDirectionPreviewScene("direction", source.get()));
    RasterImage* direction = Render(arrow.get(), RenderKindDirection);
    ASSERT_NE(nullptr, direction);
    Dump(direction, "direction");
    EXPECT_EQ(45, direction->getWidth());
    EXPECT_EQ(45, direction->getHeight());
    for (int x : {0, 44})
        for (int y : {0, 44})
            EXPECT_EQ(238, At(direction, x, y).r) << x << "," << y;

    std::unique_ptr<SceneX> sample(NewStylePreviewScene("oStyleScene", nullptr));
    RasterImage* style = Render(sample.get(), RenderKindObjectStyle);
    ASSERT_NE(nullptr, style);
    Dump(style, "style");
    EXPECT_EQ(69, style->getWidth());
    EXPECT_EQ(78, style->getHeight());
    for (int x : {0, 68})
        for (int y : {0, 77})
            EXPECT_EQ(0, At(style, x, y).a) << x << "," << y;
}

}  // namespace

// The built-in thumbnail backgrounds: made by the first editor's start-up
// with the defaults library, left alone by the next, and the pictures they
// hold (sample greys of the tables, and their means read back by ImageMagick
// from PNG dumps).
#include <gtest/gtest.h>

#include <cstdio>
#include <string>

#include "document/DefaultsLibrary.h"
#include "document/ThumbnailBackgrounds.h"
#include "editor/EditorApp.h"
#include "images/RasterImage.h"
#include "platform/hostsdk/hostsdk.h"
#include "platform/win/win32.h"
#include "tests/support/TempFolder.h"
#include "tests/support/TestFiles.h"

namespace {

int Grey(RasterImage* image, int x, int y)
{
    unsigned char rgb[3] = {1, 2, 3};
    image->getPixelRGB(x, y, rgb);
    EXPECT_EQ(rgb[0], rgb[1]);
    EXPECT_EQ(rgb[1], rgb[2]);
    return rgb[0];
}

// A binary PGM of the image's greys, turned into a PNG by ImageMagick; its
// mean grey as ImageMagick measures it (-1 when it cannot).
double MeanGreyByImageMagick(RasterImage* image, const std::string& folder, const char* name)
{
    const int w = image->getWidth(), h = image->getHeight();
    std::string pgm = "P5 " + std::to_string(w) + " " + std::to_string(h) + " 255\n";
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x)
            pgm += static_cast<char>(Grey(image, x, y));
    const std::string base = folder + "/" + name;
    if (!dmxtest::WriteFileText(base + ".pgm", pgm))
        return -1;
    std::string command = "convert " + base + ".pgm " + base + ".png && identify -format '%[fx:mean*255]' " +
                          base + ".png";
    FILE* pipe = popen(command.c_str(), "r");
    if (!pipe)
        return -1;
    double mean = -1;
    if (std::fscanf(pipe, "%lf", &mean) != 1)
        mean = -1;
    pclose(pipe);
    return mean;
}

TEST(ThumbnailBackgrounds, MadeOnceByTheEditorsStartUp)
{
    dmxtest::TempHome home;
    HostSetPluginPath(home.file("plugin/libdimensiator.so").c_str());
    dmxwin::ResetTestState();
    EditorApp* first = new EditorApp();
    ASSERT_TRUE(first->init(false, false));
    RasterImage* ball = nullptr;
    RasterImage* light = BuiltInImages(&ball);
    RasterImage* direction = DirectionBackground();
    SceneX* library = DefaultsLibrary();
    ASSERT_NE(nullptr, ball);
    ASSERT_NE(nullptr, light);
    ASSERT_NE(nullptr, direction);
    ASSERT_NE(nullptr, library);
    EditorApp* second = new EditorApp();
    ASSERT_TRUE(second->init(false, false));
    RasterImage* ballAgain = nullptr;
    EXPECT_EQ(light, BuiltInImages(&ballAgain));
    EXPECT_EQ(ball, ballAgain);
    EXPECT_EQ(direction, DirectionBackground());
    EXPECT_EQ(library, DefaultsLibrary());
    EXPECT_EQ(-1, CreateBuiltInImages());
    EXPECT_EQ(ball, BallBackground());
    delete second;
    setTheApp(first);
    delete first;
    HostSetPluginPath(nullptr);

    // The pictures: sizes, RGB pixels and the sample greys.
    EXPECT_EQ(50, ball->getWidth());
    EXPECT_EQ(50, ball->getHeight());
    EXPECT_EQ(45, direction->getWidth());
    EXPECT_EQ(45, direction->getHeight());
    for (RasterImage* image : {ball, light, direction})
        EXPECT_EQ(0, image->getKind());
    const int ballRow0[] = {7, 59, 103, 104, 103};
    for (int x = 0; x < 5; ++x)
        EXPECT_EQ(ballRow0[x], Grey(ball, x, 0)) << x;
    EXPECT_EQ(199, Grey(ball, 0, 25));
    EXPECT_EQ(199, Grey(ball, 49, 25));
    for (int corner : {0, 44})
        for (int y : {0, 44})
            EXPECT_EQ(238, Grey(direction, corner, y));
    EXPECT_EQ(255, Grey(direction, 22, 22));
    EXPECT_EQ(0, Grey(direction, 0, 22));
    EXPECT_EQ(204, Grey(direction, 1, 22));
    for (int x = 2; x < 43; ++x)
        EXPECT_EQ(255, Grey(direction, x, 22)) << x;
    EXPECT_EQ(85, Grey(direction, 43, 22));
    EXPECT_EQ(84, Grey(direction, 44, 22));

    // The light backdrop is nearly black, the room and the disc bright.
    dmxtest::TempFolder dumps("dmx-backgrounds-");
    const double lightMean = MeanGreyByImageMagick(light, dumps.path(), "light");
    EXPECT_GT(lightMean, 20);
    EXPECT_LT(lightMean, 40);
    EXPECT_GT(MeanGreyByImageMagick(ball, dumps.path(), "ball"), 120);
    EXPECT_GT(MeanGreyByImageMagick(direction, dumps.path(), "direction"), 200);
}

}  // namespace

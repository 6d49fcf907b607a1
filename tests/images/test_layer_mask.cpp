// Texture layer masks and the layer mode words.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <string>
#include <vector>

#include "geometry2d/Planar2.h"
#include "images/LayerMask.h"
#include "images/RasterImage.h"
#include "tests/images/ImageTestSupport.h"

namespace {

// A layer of width x height A, R, G, B pixels (plus gap pixels a row).
struct Layer {
    // gap counts pixels, not bytes. Each row takes (width + gap) * 4 bytes, the last one included,
    // so 5 x 4 with a gap of 3 needs 128 bytes.
    int width, height, gap;
    std::vector<unsigned char> bytes;
    Layer(int w, int h, int g = 0)
        : width(w), height(h), gap(g), bytes(static_cast<std::size_t>((w + g) * h * 4), 0)
    {
    }
    // r counts from the top and there is no range check. With width 5 and gap 3, at(1, 2) is byte
    // (2 * 8 + 1) * 4 = 68. Values of c from width on reach the gap.
    unsigned char* at(int c, int r) { return &bytes[static_cast<std::size_t>((r * (width + gap) + c) * 4)]; }
    void fill(unsigned char a, unsigned char red, unsigned char green, unsigned char blue)
    {
        for (int r = 0; r < height; ++r)
            for (int c = 0; c < width + gap; ++c) {
                unsigned char* p = at(c, r);
                p[0] = a, p[1] = red, p[2] = green, p[3] = blue;
            }
    }
};

// The two sizes act as half extents: a circle given 10 and 10 has radius 10. The centre (50, 50)
// is the middle pixel of the 101 x 101 layers used with it.
LayerMaskSettings shape(int source, double w, double h)
{
    LayerMaskSettings s;
    s.alphaSource = source;
    s.shapeWidth = w;
    s.shapeHeight = h;
    s.centerX = 50;
    s.centerY = 50;
    return s;
}

// Rasterises without softening; the mask alpha of layer pixel (c, r).
struct Rasterised {
    RasterImage mask;
    int height;
    int result;
    // The settings are taken by value because rasterizeLayerMask can change them through its
    // pointer, as it does with softness for brightness masks. The caller's copy stays fit for the
    // next mask.
    Rasterised(Layer& layer, LayerMaskSettings s, bool fast = false)
        : mask(layer.width, layer.height, PIXEL_RGBA8), height(layer.height)
    {
        result = rasterizeLayerMask(&mask, &s, layer.bytes.data(), layer.gap, layer.width, layer.height, 1.0, fast,
                                    nullptr, nullptr, nullptr, nullptr, LAYER_COLOR_GIVEN, nullptr);
    }
    // Turns a layer row, counted from the top, into a mask row, counted from the bottom: with
    // height 101, r = 54 reads mask row 46.
    int alpha(int c, int r) { return pixelRGBA(mask, c, height - 1 - r)[3]; }
};

// Returns a path in a folder that is created if needed, so the caller can write there at once.
std::string Shot(const std::string& name)
{
    const char* dir = std::getenv("DMX_SCREENSHOT_DIR");
    const std::string folder = dir ? dir : "screenshots";
    std::system(("mkdir -p " + folder).c_str());
    return folder + "/" + name;
}

// The nonzero return value asks for a stop, and the number put in *result becomes the return value
// of rasterizeLayerMask.
int stopAtOnce(int, int, int* result)
{
    *result = 7;
    return 1;
}

}  // namespace

TEST(LayerMask, NoneIsOpaqueAndInvertedNoneTransparent)
{
    Layer layer(6, 4);
    LayerMaskSettings s;
    s.alphaSource = LAYER_ALPHA_NONE;
    Rasterised opaque(layer, s);
    s.edgeMode = LAYER_EDGE_INVERT;
    Rasterised clear(layer, s);
    EXPECT_EQ(opaque.result, 0);
    for (int r = 0; r < 4; ++r)
        for (int c = 0; c < 6; ++c) {
            EXPECT_EQ(opaque.alpha(c, r), 255);
            EXPECT_EQ(clear.alpha(c, r), 0);
        }
}

TEST(LayerMask, CircleCoversItsRadiusWithAnAntialiasedRim)
{
    Layer layer(101, 101);
    Rasterised smooth(layer, shape(LAYER_ALPHA_CIRCLE, 10, 10));
    Rasterised hard(layer, shape(LAYER_ALPHA_CIRCLE, 10, 10), true);
    for (int r = 35; r <= 65; ++r)
        for (int c = 35; c <= 65; ++c) {
            // d is the distance inward from the rim: 10 at the centre, 0 on the rim, negative
            // outside. Alpha rises over the outermost pixel, while fast mode drops this ramp and
            // gives 255 from d = 0 on.
            const double d = 10.0 - std::hypot(c - 50.0, r - 50.0);
            const int expected = d < 0 ? 0 : (d >= 1 ? 255 : static_cast<int>(d * 255));
            ASSERT_EQ(smooth.alpha(c, r), expected) << c << "," << r;
            ASSERT_EQ(hard.alpha(c, r), d < 0 ? 0 : 255) << c << "," << r;
        }
    // The offsets 9 and 4 give sqrt(97) = 9.849, so d is 0.151 and 0.151 * 255 = 38.5 is cut to
    // 38.
    EXPECT_EQ(smooth.alpha(59, 54), 38);  // 9.85 from the centre
    // W = 20, H = 10: twice as wide as high.
    Rasterised wide(layer, shape(LAYER_ALPHA_CIRCLE, 20, 10));
    // Columns 69 and 31 are 19 from the centre, within the 20, and 71 is 21 away. In height, row
    // 59 is 9 away and row 61 is 11, either side of the limit of 10.
    EXPECT_EQ(wide.alpha(69, 50), 255);
    EXPECT_EQ(wide.alpha(31, 50), 255);
    EXPECT_EQ(wide.alpha(71, 50), 0);
    EXPECT_EQ(wide.alpha(50, 59), 255);
    EXPECT_EQ(wide.alpha(50, 61), 0);
}

TEST(LayerMask, SquareWithHalfPixelWidthIsHalfCoveredAtItsSides)
{
    Layer layer(101, 101);
    Rasterised square(layer, shape(LAYER_ALPHA_SQUARE, 5.5, 20));
    // Columns 45 and 55 are 5 from the centre, which leaves 5.5 - 5 = 0.5 of coverage, and 127.5
    // is cut to 127. One column further out the rest is negative, so 0; one further in it is 1.5,
    // so 255.
    for (int c : {44, 45, 46, 54, 55, 56})
        EXPECT_EQ(square.alpha(c, 50), (c == 45 || c == 55) ? 127 : (c == 44 || c == 56) ? 0 : 255) << c;
    EXPECT_EQ(square.alpha(50, 70), 0);  // fy = 0
    EXPECT_EQ(square.alpha(50, 69), 255);
    // The alpha form is limited by the layer's alpha.
    layer.fill(100, 0, 0, 0);
    Rasterised limited(layer, shape(LAYER_ALPHA_SQUARE_ALPHA, 5.5, 20));
    EXPECT_EQ(limited.alpha(50, 50), 100);
    // Coverage alone would give 127 here and the layer's alpha is 100. The result is the smaller
    // of the two; a product would be about 50.
    EXPECT_EQ(limited.alpha(55, 50), 100);
}

TEST(LayerMask, ShapesWithoutExtentCoverNothing)
{
    Layer layer(101, 101);
    for (int source : {LAYER_ALPHA_CIRCLE, LAYER_ALPHA_SQUARE}) {
        // Both the zero and the negative size are tried first as the width and then, in the
        // inverted mask, as the height. Inverting an empty shape makes the mask opaque.
        for (double w : {0.0, -3.0}) {
            Rasterised none(layer, shape(source, w, 10));
            EXPECT_EQ(none.alpha(50, 50), 0);
            LayerMaskSettings s = shape(source, 10, w);
            s.edgeMode = LAYER_EDGE_INVERT;
            Rasterised inverted(layer, s);
            EXPECT_EQ(inverted.alpha(50, 50), 255);
        }
    }
}

TEST(LayerMask, MaskIsFlippedAndRowGapsAreSkipped)
{
    Layer layer(5, 4, 3);
    layer.fill(255, 0, 0, 0);  // the gap pixels are opaque
    // Only visible pixels are rewritten: 40 to 44 in the first row, 0 elsewhere. The gaps keep
    // 255, so a reader that failed to skip them would show up in the mask.
    for (int c = 0; c < 5; ++c)
        for (int r = 0; r < 4; ++r)
            layer.at(c, r)[0] = r == 0 ? static_cast<unsigned char>(40 + c) : 0;
    LayerMaskSettings s;
    s.alphaSource = LAYER_ALPHA_ALPHA;
    RasterImage mask(5, 4, PIXEL_RGBA8);
    Box2 affected, source;
    ASSERT_EQ(rasterizeLayerMask(&mask, &s, layer.bytes.data(), 3, 5, 4, 1.0, false, &affected, &source, nullptr,
                                 nullptr, LAYER_COLOR_GIVEN, nullptr),
              0);
    for (int c = 0; c < 5; ++c) {
        EXPECT_EQ(pixelRGBA(mask, c, 3)[3], 40 + c);  // the layer's first row is the mask's top row
        EXPECT_EQ(pixelRGBA(mask, c, 0)[3], 0);
    }
    // The box is in mask coordinates with inclusive limits. Only the top row holds alpha, so min
    // and max are both 3.
    EXPECT_EQ(affected.y.min, 3.0);
    EXPECT_EQ(affected.y.max, 3.0);
    // This is the index of the last visible column, not the width 5 and not a position in the gap.
    EXPECT_EQ(source.x.max, 4.0);
}

TEST(LayerMask, BrightnessColourImageAndSoftness)
{
    Layer layer(20, 10);
    for (int r = 0; r < 10; ++r)
        for (int c = 0; c < 20; ++c) {
            unsigned char* p = layer.at(c, r);
            // Columns 0 to 9 have brightness 40, below the low limit of 150, and columns 10 to 19
            // have 200, between the limits. Alpha is 200 throughout, so brightness alone makes the
            // difference.
            p[0] = 200, p[1] = p[2] = p[3] = static_cast<unsigned char>(c < 10 ? 40 : 200);
        }
    LayerMaskSettings s;
    s.alphaSource = LAYER_ALPHA_BRIGHTNESS_ALPHA;
    s.brightnessLow = 150;
    s.brightnessHigh = 255;
    RasterImage mask(20, 10, PIXEL_RGBA8);
    RasterImage colour(20, 10, PIXEL_RGBA8);
    const unsigned char green[3] = {0, 255, 0};
    ASSERT_EQ(rasterizeLayerMask(&mask, &s, layer.bytes.data(), 0, 20, 10, 1.0, true, nullptr, nullptr, nullptr,
                                 &colour, LAYER_COLOR_GIVEN, green),
              0);
    EXPECT_EQ(s.softness, 1.0);  // brightness masks are softened at least by 1
    EXPECT_EQ(pixelRGBA(colour, 15, 5), (std::vector<unsigned char>{0, 255, 0, 200}));
    EXPECT_EQ(pixelRGBA(colour, 2, 5), (std::vector<unsigned char>{0, 0, 0, 0}));
    // Columns 2 and 18 are chosen well away from the step between 9 and 10, where a softening of 1
    // would mix the two sides.
    EXPECT_EQ(pixelRGBA(mask, 2, 5)[3], 0);
    EXPECT_EQ(pixelRGBA(mask, 18, 5)[3], 200);
}

TEST(LayerMask, StopsBeforeTheFirstRowAndRefusesSmallImages)
{
    Layer layer(8, 6);
    LayerMaskSettings s;
    s.alphaSource = LAYER_ALPHA_NONE;
    RasterImage mask(8, 6, PIXEL_RGBA8);
    // An unusual pattern that a finished mask for LAYER_ALPHA_NONE, opaque all over, would not
    // contain, so any pixel written too early is noticed.
    const unsigned char mark[4] = {1, 2, 3, 4};
    for (int y = 0; y < 6; ++y)
        for (int x = 0; x < 8; ++x)
            mask.setPixelRGBA(x, y, mark);
    EXPECT_EQ(rasterizeLayerMask(&mask, &s, layer.bytes.data(), 0, 8, 6, 1.0, false, nullptr, nullptr, stopAtOnce,
                                 nullptr, LAYER_COLOR_GIVEN, nullptr),
              7);
    // One row short of the layer's height of 6. It is tried as the mask and later as the colour
    // image.
    RasterImage small(8, 5, PIXEL_RGBA8);
    // The size fits, but this kind of image has no alpha channel to hold the mask.
    RasterImage rgb(8, 6, PIXEL_RGB8);
    EXPECT_EQ(rasterizeLayerMask(&small, &s, layer.bytes.data(), 0, 8, 6, 1.0, false, nullptr, nullptr, nullptr,
                                 nullptr, LAYER_COLOR_GIVEN, nullptr),
              -1);
    EXPECT_EQ(rasterizeLayerMask(&rgb, &s, layer.bytes.data(), 0, 8, 6, 1.0, false, nullptr, nullptr, nullptr,
                                 nullptr, LAYER_COLOR_GIVEN, nullptr),
              -1);
    EXPECT_EQ(rasterizeLayerMask(&mask, &s, layer.bytes.data(), 0, 8, 6, 1.0, false, nullptr, nullptr, nullptr,
                                 &small, LAYER_COLOR_GIVEN, nullptr),
              -1);
    // mask went through the stopped call and the call refused for its colour image. Both had to
    // give up before writing any pixel.
    for (int y = 0; y < 6; ++y)
        for (int x = 0; x < 8; ++x)
            ASSERT_EQ(pixelRGBA(mask, x, y), (std::vector<unsigned char>{1, 2, 3, 4}));
    EXPECT_EQ(pixelRGBA(small, 0, 0)[3], 0);
}

TEST(LayerMask, Words)
{
    EXPECT_EQ(parseBlendMode("Add"), 5);
    EXPECT_EQ(parseBlendMode("Darken"), 1);
    EXPECT_EQ(parseAlphaSource("Unknown"), 2);
    EXPECT_EQ(parseAlphaSource(nullptr), 2);
    EXPECT_EQ(parseEdgeMode("OuterGlow"), 5);
    EXPECT_EQ(parseWipeMode("WipeOffOn"), 5);
    // The comparison heeds case, so this word is unknown and gets the default 1. For alpha sources
    // the default is 2.
    EXPECT_EQ(parseWipeMode("wipeon"), 1);  // words are exact
    const struct {
        const char* (*name)(int);
        int (*parse)(const char*);
        int count;
        const char* outOfRange;
    } tables[] = {{alphaSourceName, parseAlphaSource, 8, "Alpha"},
                  {edgeModeName, parseEdgeMode, 5, "None"},
                  {blendModeName, parseBlendMode, 8, "Normal"},
                  {wipeModeName, parseWipeMode, 5, "None"}};
    for (const auto& t : tables) {
        // Values start at 1 and run up to count inclusive. Each has to survive the way to its name
        // and back, which also rules out two values sharing a name.
        for (int v = 1; v <= t.count; ++v)
            EXPECT_EQ(t.parse(t.name(v)), v);
        // 0 and count + 1 lie just outside the range on either side, and both must give the
        // fallback name.
        EXPECT_STREQ(t.name(0), t.outOfRange);
        EXPECT_STREQ(t.name(t.count + 1), t.outOfRange);
    }
    EXPECT_STREQ(alphaSourceName(4), "BrightnessAlpha");
    EXPECT_STREQ(blendModeName(8), "MagicGlue3");
    EXPECT_STREQ(edgeModeName(3), "EdgesOnly");
}

TEST(LayerMask, PictureOfEverySourceAndEdgeMode)
{
    // One row of tiles per edge mode, one column per alpha source, over a
    // layer with an alpha ramp and a brightness ramp; saved for people to
    // look at.
    if (!haveTool("convert"))
        GTEST_SKIP() << "ImageMagick is needed to write the PNG";
    const int side = 64;
    Layer layer(side, side);
    for (int r = 0; r < side; ++r)
        for (int c = 0; c < side; ++c) {
            unsigned char* p = layer.at(c, r);
            // A disc of radius 20 around the middle. It spans columns 13 to 51, so the alpha 128 +
            // c runs from 141 to 179 and fits in a byte.
            const bool blob = (c - 32) * (c - 32) + (r - 32) * (r - 32) < 400;
            p[0] = blob ? static_cast<unsigned char>(128 + c) : 0;
            // Brightness grows downwards from 0 to 63 * 4 = 252, across both brightness limits set
            // below.
            p[1] = p[2] = p[3] = static_cast<unsigned char>(r * 4);
        }
    dmxtest::TempFolder dir;
    std::string tiles;
    for (int edge = 1; edge <= 5; ++edge) {
        for (int source = 1; source <= 8; ++source) {
            LayerMaskSettings s;
            s.alphaSource = source;
            s.edgeMode = edge;
            s.shapeWidth = 22;
            s.shapeHeight = 14;
            s.skew = 0.2;
            s.centerX = s.centerY = 32;
            s.edgeWidth = 4;
            s.softness = 3;
            s.brightnessLow = 80;
            s.brightnessHigh = 200;
            RasterImage mask(side, side, PIXEL_RGBA8);
            ASSERT_EQ(rasterizeLayerMask(&mask, &s, layer.bytes.data(), 0, side, side, 1.0, false, nullptr,
                                         nullptr, nullptr, nullptr, LAYER_COLOR_GIVEN, nullptr),
                      0);
            std::vector<unsigned char> grey;  // the alpha as grey, top line first
            for (int y = side - 1; y >= 0; --y)
                for (int x = 0; x < side; ++x) {
                    const unsigned char a = pixelRGBA(mask, x, y)[3];
                    grey.insert(grey.end(), {a, a, a});
                }
            const std::string tile = dir.file("tile" + std::to_string(edge) + std::to_string(source) + ".ppm");
            ASSERT_TRUE(writePPM(tile, side, side, grey));
            // Each edge mode opens a group before its first tile and closes it after the eighth.
            // Inside a group +append joins the tiles side by side, and the final -append stacks
            // the five strips. The backslashes keep the brackets from the shell.
            tiles += (source == 1 ? " \\( " : " ") + tile;
        }
        tiles += " +append \\)";
    }
    const std::string png = Shot("layer_masks.png");
    ASSERT_TRUE(run("convert" + tiles + " -bordercolor gray50 -append " + png));
    // Eight tiles of 64 make a width of 512, five rows of 64 a height of 320.
    EXPECT_TRUE(haveTool("identify") && capture("identify -format %wx%h " + png) == "512x320");
}

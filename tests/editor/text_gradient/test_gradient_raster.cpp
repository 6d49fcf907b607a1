// Gradient evaluation at a position, and ramps rendered into images in the six geometries,
// checked against the evaluation and against ImageMagick's own gradient.
#include <cmath>
#include <cstdio>
#include <limits>
#include <memory>
#include <string>
#include <vector>

#include "editor/text_gradient/Gradient.h"
#include "editor/text_gradient/GradientRaster.h"
#include "scene/SceneX.h"
#include "tests/support/TempFolder.h"
#include "tests/toolkit/ToolkitTestSupport.h"
#include "toolkit/qrBitmap.h"

namespace {

// Checks gradient colours in two steps: the number that evaluation gives at one position, then the
// bytes that rendering puts in an image. Worked values pin down the evaluation, and the image
// tests then use the evaluation itself as their reference, with 16-bit channels brought down to
// bytes by dividing by 257 (65535 / 257 = 255). Images also go out as PPM files, so that
// ImageMagick can compare or convert them. Gradients are locals of each test body, so they are
// gone before the fixture's scene is destroyed.
const int F = 65535;

struct Rgb {
    int r, g, b;
};

Rgb RgbOf(qrColor c)
{
    return {c.red(), c.green(), c.blue()};
}

// Writes the image's colour bytes as a binary PPM; false when the file cannot be written.
bool WritePPM(qrBitmap& image, const std::string& path)
{
    FILE* f = std::fopen(path.c_str(), "wb");
    if (!f)
        return false;
    std::fprintf(f, "P6\n%d %d\n255\n", image.width(), image.height());
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x) {
            const std::uint8_t* p = image.pixelAddress(x, y);
            const unsigned char rgb[3] = {p[2], p[1], p[0]};
            std::fwrite(rgb, 1, 3, f);
        }
    return std::fclose(f) == 0;
}

class GradientRasterTest : public ToolkitTest {
protected:
    SceneX scene{"s"};

    // Black at 0 and white at 1 (or the given ends), one segment.
    void TwoStops(Gradient& g, int interp, double smoothness, double midPoint, Rgb from = {0, 0, 0},
                  Rgb to = {F, F, F})
    {
        // The reset comes first because the rest only adds stops: without it, a second call in the
        // same test would leave the earlier stops in the lists.
        g.reset();
        g.setInterpType(interp);
        g.setInterpSmoothness(smoothness);
        // The midpoint goes on the left stop and governs the segment to its right: with 0.25
        // there, the halfway colour sits at t = 0.25. addColorStop returns the stored stop, so
        // this changes the list's own copy.
        g.addColorStop(ColorStop(0.0, from.r, from.g, from.b))->setMidPoint(midPoint);
        g.addColorStop(ColorStop(1.0, to.r, to.g, to.b));
    }
    std::unique_ptr<qrBitmap> Render(const Gradient& g, int w, int h, int type, double angle = 0.0,
                                     double scale = 1.0, bool checker = false, bool border = false,
                                     bool opaque = true, bool clip = false, int samples = 1)
    {
        return std::unique_ptr<qrBitmap>(
            RenderGradientImage(g, w, h, type, angle, scale, checker, border, opaque, clip, samples));
    }
};

TEST_F(GradientRasterTest, EvaluationTable)
{
    Gradient g(&scene, "g");
    struct Case {
        double smoothness, midPoint, t;
        int expected;
    };
    // Channels truncate rather than round: 65535 * 0.25 = 16383.75 gives 16383. The value at full
    // smoothness fits the curve 3t^2 - 2t^3, which turns 0.25 into 0.15625, and 65535 * 0.15625 =
    // 10239.8 gives 10239.
    const std::vector<Case> cases = {
        {0.0, 0.5, 0.25, 16383},  {0.0, 0.5, 0.5, 32767}, {1.0, 0.5, 0.25, 10239},
        {0.0, 0.25, 0.25, 32767}, {0.0, 0.5, 0.0, 0},     {0.0, 0.5, 1.0, F},
    };
    for (const Case& c : cases) {
        TwoStops(g, kInterpRGB, c.smoothness, c.midPoint);
        const Rgb v = RgbOf(g.evaluate(g.colorStops(), c.t, false, 0.0, kWrapNone));
        EXPECT_EQ(v.r, c.expected) << c.smoothness << " " << c.midPoint << " " << c.t;
        EXPECT_EQ(v.g, c.expected);
        EXPECT_EQ(v.b, c.expected);
    }

    // Empty lists: white colour, opacity exactly 1.
    g.reset();
    qrColor colour;
    double opacity = -1;
    g.colorAndOpacityAt(0.3, &colour, &opacity, 0.0, kWrapClamp);
    EXPECT_EQ(RgbOf(colour).r, F);
    EXPECT_EQ(opacity, 1.0);

    // On a stop: that stop's colour.
    g.setPresetBlackWhiteBlack();
    g.setInterpSmoothness(0.3);
    // The index tells where the position fell. A hit on the inner stop gives its index, 1, but the
    // two ends of this three-stop list give -2 and 5 instead of 0 and 2.
    int index = 99;
    EXPECT_EQ(RgbOf(g.evaluate(g.colorStops(), 0.5, false, 0, kWrapNone, &index)).r, F);
    EXPECT_EQ(index, 1);
    EXPECT_EQ(RgbOf(g.evaluate(g.colorStops(), 0.0, false, 0, kWrapNone, &index)).r, 0);
    EXPECT_EQ(index, -2);
    EXPECT_EQ(RgbOf(g.evaluate(g.colorStops(), 1.0, false, 0, kWrapNone, &index)).r, 0);
    EXPECT_EQ(index, 5);

    // Clip and clamp outside 0..1.
    TwoStops(g, kInterpRGB, 0.0, 0.5, {F, 0, 0}, {0, 0, F});
    g.addOpacityStop(ColorStop(0.0, F, F, F));
    // Clip gives black at opacity 0 although the first stop is red; clamp moves the position back
    // to 0 and so gives that red at full opacity.
    g.colorAndOpacityAt(-0.1, &colour, &opacity, 0.0, kWrapClip);
    EXPECT_EQ(RgbOf(colour).r, 0);
    EXPECT_EQ(opacity, 0.0);
    g.colorAndOpacityAt(-0.1, &colour, &opacity, 0.0, kWrapClamp);
    EXPECT_EQ(RgbOf(colour).r, F);
    EXPECT_EQ(opacity, 1.0);

    // Mirror and repeat: with midpoint 0.5 and no smoothness the ramp is straight, so each
    // wrapped position reads as the position it folds to.
    TwoStops(g, kInterpRGB, 0.0, 0.5);
    // Mirror folds with period 2: -1.3 becomes 1.3 by symmetry, then 2 - 1.3 = 0.7. Repeat,
    // further down, adds or drops whole numbers, so -0.25 becomes 0.75.
    const std::vector<std::pair<double, double>> mirror = {{1.25, 0.75}, {-0.3, 0.3}, {-1.3, 0.7}, {-2.3, 0.3}};
    for (const auto& m : mirror)
        EXPECT_EQ(RgbOf(g.evaluate(g.colorStops(), m.first, false, 0, kWrapMirror)).r,
                  RgbOf(g.evaluate(g.colorStops(), m.second, false, 0, kWrapNone)).r)
            << m.first;
    const std::vector<std::pair<double, double>> repeat = {{1.25, 0.25}, {-0.25, 0.75}};
    for (const auto& m : repeat)
        EXPECT_EQ(RgbOf(g.evaluate(g.colorStops(), m.first, false, 0, kWrapRepeat)).r,
                  RgbOf(g.evaluate(g.colorStops(), m.second, false, 0, kWrapNone)).r)
            << m.first;

    // Special RGB keeps the mean brightness in the middle; RGB darkens it.
    TwoStops(g, kInterpSpecialRGB, 1.0, 0.5, {F, 0, 0}, {0, F, 0});
    // Halfway between red and green, plain RGB gives 32767 in both channels. Special RGB lifts
    // both to about 65535, so the largest channel stays as high as at the stops; the tolerance of
    // 1 leaves room for rounding.
    const Rgb special = RgbOf(g.evaluate(g.colorStops(), 0.5, false, 0, kWrapNone));
    EXPECT_NEAR(special.r, F, 1);
    EXPECT_NEAR(special.g, F, 1);
    EXPECT_EQ(special.b, 0);
    g.setInterpType(kInterpRGB);
    const Rgb plain = RgbOf(g.evaluate(g.colorStops(), 0.5, false, 0, kWrapNone));
    EXPECT_EQ(plain.r, 32767);
    EXPECT_EQ(plain.g, 32767);
    EXPECT_EQ(plain.b, 0);
    // HSV blends the hue straight, never the short way round the circle: red to blue passes
    // through green (half of 43690), not magenta.
    TwoStops(g, kInterpHSV, 1.0, 0.5, {F, 0, 0}, {0, 0, F});
    const qrColor hsvMid = g.evaluate(g.colorStops(), 0.5, false, 0, kWrapNone);
    EXPECT_EQ(hsvMid.model(), qrColor::HSVModel);
    EXPECT_NEAR(hsvMid.rawHue(), 21845, 1);
    EXPECT_EQ(hsvMid.rawValue(), F);

    // A list that leaves a position in no segment (a stop read as not-a-number), and positions
    // that are not finite, give black.
    g.reset();
    // append puts a stop at the end as given, whereas addColorStop places it by position.
    // Comparisons with not-a-number are false, so 0.5 lies in neither segment, and with white
    // stops throughout, black cannot have come from a stop.
    g.colorStops().append(ColorStop(0.0, F, F, F));
    g.colorStops().append(ColorStop(std::nan(""), F, F, F));
    g.colorStops().append(ColorStop(1.0, F, F, F));
    EXPECT_EQ(RgbOf(g.evaluate(g.colorStops(), 0.5, false, 0, kWrapNone)).r, 0);
    g.setPresetWhiteToBlack();
    // Opacity tells the cases apart: an infinite position clamped to 1 would also land on a black
    // stop, but with the preset's full opacity instead of 0.
    for (double t :
         {std::nan(""), std::numeric_limits<double>::infinity(), -std::numeric_limits<double>::infinity()})
        for (int wrap : {kWrapNone, kWrapRepeat, kWrapMirror, kWrapClamp, kWrapClip}) {
            g.colorAndOpacityAt(t, &colour, &opacity, 0.0, wrap);
            EXPECT_EQ(RgbOf(colour).r, 0) << t << " " << wrap;
            EXPECT_EQ(opacity, 0.0) << t << " " << wrap;
        }
    // Far positions and offsets wrap without fault.
    g.colorAndOpacityAt(1e300, &colour, &opacity, -1e300, kWrapRepeat);
    g.colorAndOpacityAt(3.5, &colour, &opacity, 1e20, kWrapClamp);
    EXPECT_GE(opacity, 0.0);

    struct Angle {
        double x, y, degrees;
    };
    // Angles run clockwise from straight up, with y growing downwards, so (1, -1) is up and to the
    // right at 45 degrees. The zero vector has no direction and is given 90.
    for (const Angle& a :
         std::vector<Angle>{{0, -1, 0}, {1, 0, 90}, {0, 1, 180}, {-1, 0, 270}, {0, 0, 90}, {1, -1, 45}})
        EXPECT_NEAR(directionAngleDegrees(a.x, a.y), a.degrees, 1e-6) << a.x << "," << a.y;
    EXPECT_EQ(maxOfThree(1, 3, 2), 3);
    EXPECT_EQ(maxOfThree(4, 3, 2), 4);
    EXPECT_EQ(maxOfThree(1, 2, 5), 5);
}

TEST_F(GradientRasterTest, LinearRampIsTheEvaluationColumnByColumn)
{
    Gradient g(&scene, "g");
    g.setPresetBlueBand();
    const int w = 97, h = 7;
    auto image = Render(g, w, h, kGradientLinear);
    for (int x = 0; x < w; ++x) {
        qrColor c;
        double opacity;
        // Dividing by w - 1 puts the last column exactly on 1 (96 / 96). The preset is transparent
        // at both ends, yet the bytes hold the unblended colour with alpha 255, because the image
        // is rendered opaque and without a checkerboard.
        g.colorAndOpacityAt(static_cast<double>(x) / (w - 1), &c, &opacity, 0.0, kWrapClamp);
        for (int y = 0; y < h; ++y) {
            const std::uint8_t* p = image->pixelAddress(x, y);
            ASSERT_EQ(p[0], c.blue() / 257) << x << "," << y;
            ASSERT_EQ(p[1], c.green() / 257) << x << "," << y;
            ASSERT_EQ(p[2], c.red() / 257) << x << "," << y;
            ASSERT_EQ(p[3], 255) << x << "," << y;
        }
    }
}

TEST_F(GradientRasterTest, BlackToWhiteMatchesImageMagick)
{
    Gradient g(&scene, "g");
    TwoStops(g, kInterpRGB, 0.0, 0.5);
    auto image = Render(g, 256, 1, kGradientLinear);
    dmxtest::TempFolder folder("dmx-gradient-");
    const std::string ours = folder.file("ours.ppm");
    ASSERT_TRUE(WritePPM(*image, ours));
    const std::string theirs = folder.file("theirs.png");
    ASSERT_EQ(Shell("convert -size 256x1 -define gradient:direction=east gradient:black-white '" + theirs + "'"),
              "");
    // compare prints how many pixels differ. One 8-bit level is 1 / 255 = 0.39 percent, which the
    // fuzz of 0.5 percent lets pass; two levels, 0.78 percent, would be counted.
    EXPECT_EQ(Shell("compare -metric AE -fuzz 0.5% '" + ours + "' '" + theirs + "' null:"), "0");
    // Without the fuzz eight columns differ by one level, through the truncations.
    EXPECT_EQ(Shell("compare -metric AE '" + ours + "' '" + theirs + "' null:"), "8");
}

TEST_F(GradientRasterTest, GeometriesCheckerBorderAndDegenerateSizes)
{
    Gradient g(&scene, "g");
    g.setPresetBlackWhiteBlack();
    g.setInterpSmoothness(0.4);

    // Radial: the zero vector points at 90 degrees, so the centre takes the colour at 0.25.
    {
        // Odd sizes put a pixel exactly on the centre, (20, 15), and 90 degrees out of 360 is the
        // 0.25 looked up below.
        auto image = Render(g, 41, 31, kGradientRadial);
        qrColor c;
        double o;
        g.colorAndOpacityAt(0.25, &c, &o, 0.0, kWrapClamp);
        EXPECT_EQ(image->pixelAddress(20, 15)[2], c.red() / 257);
    }
    // Circle: t is the distance from the centre over the width.
    {
        const int w = 64, h = 40;
        auto image = Render(g, w, h, kGradientCircle);
        for (int d : {0, 5, 17, 30}) {
            qrColor c;
            double o;
            g.colorAndOpacityAt(static_cast<double>(d) / w, &c, &o, 0.0, kWrapClamp);
            EXPECT_EQ(image->pixelAddress(w / 2 + d, h / 2)[1], c.green() / 257) << d;
            // Upwards the distance is still divided by the width, so the rings stay round in an
            // image that is not square. There are 20 rows above the centre row, so d = 30 has no
            // pixel here.
            if (d <= h / 2) {
                EXPECT_EQ(image->pixelAddress(w / 2, h / 2 - d)[1], c.green() / 257) << d;
            }
        }
    }

    // A transparent ramp shows the checkerboard; an opaque stop its own colour.
    g.reset();
    g.addColorStop(ColorStop(0.0, F, 0, 0));
    g.addOpacityStop(ColorStop(0.0, 0, 0, 0));
    g.addOpacityStop(ColorStop(0.5, 0, 0, 0));
    // The jump from 0.5 to 0.51 splits the image: column 3 has t = 3 / 99 = 0.03 and is
    // transparent, column 90 has t = 0.91 and is opaque.
    g.addOpacityStop(ColorStop(0.51, F, F, F));
    auto checker = Render(g, 100, 12, kGradientLinear, 0.0, 1.0, true, false, false);
    // The squares are 4 pixels wide in two greys, 209 at the origin and 145 beside it. A step of 4
    // across or down swaps the grey, so (4, 4) is back at 209.
    EXPECT_EQ(checker->pixelAddress(0, 0)[0], 209);
    EXPECT_EQ(checker->pixelAddress(4, 0)[0], 145);
    EXPECT_EQ(checker->pixelAddress(4, 4)[0], 209);
    EXPECT_EQ(checker->pixelAddress(3, 8)[2], 209);
    EXPECT_EQ(checker->pixelAddress(3, 8)[3], 0);
    EXPECT_EQ(checker->pixelAddress(90, 8)[2], 255);
    EXPECT_EQ(checker->pixelAddress(90, 8)[0], 0);
    EXPECT_EQ(checker->pixelAddress(90, 8)[3], 255);
    // With the opaque flag set, the transparent part gets alpha 255 but still shows the
    // checkerboard's 209.
    auto opaque = Render(g, 100, 12, kGradientLinear, 0.0, 1.0, true, false, true);
    EXPECT_EQ(opaque->pixelAddress(3, 8)[3], 255);
    EXPECT_EQ(opaque->pixelAddress(3, 8)[0], 209);
    auto bordered = Render(g, 100, 12, kGradientLinear, 0.0, 1.0, true, true, false);
    // One pixel from each edge. The border is black with alpha 255 even where the ramp is
    // transparent.
    for (const auto& p : std::vector<std::pair<int, int>>{{0, 5}, {99, 5}, {50, 0}, {50, 11}}) {
        const std::uint8_t* px = bordered->pixelAddress(p.first, p.second);
        EXPECT_EQ(px[0] + px[1] + px[2], 0) << p.first << "," << p.second;
        EXPECT_EQ(px[3], 255);
    }
    EXPECT_EQ(bordered->pixelAddress(90, 8)[2], 255);

    // One column, no samples, scale 0 and non-finite angles render without fault.
    g.setPresetBlueBand();
    // The loop needs the geometry constants to be consecutive. With one column, w - 1 is 0, so the
    // usual x / (w - 1) has no value there.
    for (int type = kGradientLinear; type <= kGradientTriangle; ++type) {
        auto one = Render(g, 1, 3, type, 0.0, 1.0, true, false, false, false, 0);
        EXPECT_EQ(one->width(), 1);
        auto flat = Render(g, 5, 5, type, std::nan(""), 0.0, true, false, false, true, -4);
        EXPECT_EQ(flat->height(), 5);
    }
    EXPECT_THROW(Render(g, 0, 5, kGradientLinear), std::bad_alloc);
}

TEST_F(GradientRasterTest, BlueBandInEveryGeometryAsPNG)
{
    Gradient g(&scene, "g");
    g.setPresetBlueBand();
    struct Shape {
        int type;
        double angle;
        const char* name;
    };
    const std::vector<Shape> shapes = {{kGradientLinear, 30, "linear30"},      {kGradientRadial, 0, "radial"},
                                       {kGradientMirrorWrap, 0, "mirrorwrap"}, {kGradientCircle, 0, "circle"},
                                       {kGradientSquare, 0, "square"},         {kGradientTriangle, 0, "triangle"}};
    dmxtest::TempFolder folder("dmx-gradient-");
    for (const Shape& s : shapes) {
        // A PPM holds no alpha, so the checkerboard is what makes the transparent parts of the
        // band visible in the picture.
        auto image = Render(g, 160, 120, s.type, s.angle, 1.0, true, false, true, false, 2);
        const std::string ppm = folder.file(std::string(s.name) + ".ppm");
        ASSERT_TRUE(WritePPM(*image, ppm));
        const std::string png = ScreenshotFile(std::string("gradient_") + s.name + ".png");
        EXPECT_EQ(Shell("convert '" + ppm + "' '" + png + "'"), "") << s.name;
        EXPECT_EQ(Shell("identify -format '%w %h' '" + png + "'"), "160 120") << s.name;
    }
}

}  // namespace

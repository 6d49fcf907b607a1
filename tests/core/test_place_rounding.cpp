// How a file keeps its places, read off its numbers, and what that keeping lets the judge of a
// face call rounding: across the digits files keep, the sizes of the numbers and their distance
// from the origin.
#include "core/Plane.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cfloat>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <random>
#include <string>
#include <vector>

namespace {

std::string Printed(const char* format, double x)
{
    char text[64];
    std::snprintf(text, sizeof text, format, x);
    return text;
}

// The keepings of text files, each with the step it really rounds a number of size x by, and
// whether the numbers were held as floats before they were printed.
struct TextKeeping {
    const char* format;
    double (*half)(double x);  // half the step between neighbouring numbers written at x
    bool floats = false;
};

double DecadeStep(double x, int digits)
{
    return 0.5 * std::pow(10.0, std::floor(std::log10(std::fabs(x))) - digits + 1);
}

const std::vector<TextKeeping>& TextKeepings()
{
    static const std::vector<TextKeeping> keepings = {
        {"%.3f", [](double) { return 0.5e-3; }},
        {"%.4f", [](double) { return 0.5e-4; }},
        {"%.6f", [](double) { return 0.5e-6; }},
        {"%.5g", [](double x) { return DecadeStep(x, 5); }},
        {"%.6g", [](double x) { return DecadeStep(x, 6); }},
        {"%.7g", [](double x) { return DecadeStep(x, 7); }},
        {"%.17g", [](double x) { return DecadeStep(x, 17); }},
        {"%.8f", [](double) { return 0.5e-8; }, true},
        {"%.9g", [](double x) { return DecadeStep(x, 9); }, true},
    };
    return keepings;
}

// Numbers of every size from a thousandth to a million, each sign.
std::vector<double> Numbers(unsigned seed)
{
    std::mt19937 random(seed);
    std::uniform_real_distribution<double> mantissa(1.0, 10.0), sign(-1.0, 1.0);
    std::vector<double> numbers;
    for (int e = -3; e <= 6; ++e)
        for (int k = 0; k < 40; ++k)
            numbers.push_back((sign(random) < 0 ? -1 : 1) * mantissa(random) * std::pow(10.0, e));
    return numbers;
}

// Half a float's step at the size of x: a text file's places are never taken as finer.
double FloatStep(double x)
{
    return std::ldexp(1.0, std::ilogb(std::fabs(x)) - 24);
}

}  // namespace

// A file's numbers, written as each keeping writes them, tell the reader that keeping: every
// number read lies within the step the keeping found of what was written, and that step is the
// keeping's own (no more than twice the real one at that size, or than a float's step there), not
// a fixed allowance.  Numbers held as floats and printed with more digits than a float keeps are
// taken as no finer than a float's step; doubles, which lie off the floats, as their digits.
TEST(PlaceRounding, AFilesNumbersTellHowFarItsKeepingMovedThem)
{
    const std::vector<double> numbers = Numbers(3301);
    for (const TextKeeping& keeping : TextKeepings()) {
        DecimalKeeping learned;
        std::vector<std::string> texts;
        std::vector<double> held;
        for (double x : numbers) {
            held.push_back(keeping.floats ? static_cast<float>(x) : x);
            texts.push_back(Printed(keeping.format, held.back()));
            learned.see(texts.back().c_str());
        }
        const PlaceRounding rounding = learned.rounding();
        EXPECT_FALSE(rounding.exact()) << keeping.format;
        for (size_t i = 0; i < numbers.size(); ++i) {
            const double read = std::strtod(texts[i].c_str(), nullptr);
            const double step = rounding.step(std::fabs(read));
            // The conversion of the text to a double adds its own half step.
            EXPECT_LE(std::fabs(read - held[i]), step + DBL_EPSILON * std::fabs(read))
                << keeping.format << " " << texts[i];
            if (keeping.floats) {
                EXPECT_LE(step, 2.0 * std::max(keeping.half(read), FloatStep(read)))
                    << keeping.format << " " << texts[i];
                EXPECT_GE(step, FloatStep(read)) << keeping.format << " " << texts[i];
            } else {
                EXPECT_LE(step, 2.0 * std::max(keeping.half(read), DBL_EPSILON * std::fabs(read)))
                    << keeping.format << " " << texts[i];
            }
        }
    }
}

TEST(PlaceRounding, FloatsAndExactPlaces)
{
    for (double x : Numbers(719)) {
        const double kept = static_cast<float>(x);
        EXPECT_LE(std::fabs(kept - x), PlaceRounding::Floats().step(std::fabs(x))) << x;
        EXPECT_GT(PlaceRounding::Floats().step(std::fabs(x)), 0.0);
        EXPECT_EQ(PlaceRounding::Exact().step(x), 0.0);
    }
    EXPECT_EQ(PlaceRounding::Floats().step(1.0), std::ldexp(1.0, -24));
    EXPECT_EQ(PlaceRounding::Floats().step(0.0), 0.0);
    EXPECT_TRUE(PlaceRounding::Exact().exact());
    EXPECT_FALSE(PlaceRounding().exact());
    // A mesh no reader described: six significant digits or six decimals, the wider.
    EXPECT_DOUBLE_EQ(PlaceRounding().step(2000.0), 0.005);
    EXPECT_DOUBLE_EQ(PlaceRounding().step(0.01), 0.5e-6);
}

// Whole numbers show no rounding: a face's plane takes them as up to half a unit off, while a
// face of them draws whenever it has width; the shortest files, typed by hand, are read as
// keeping four digits; what is no number says nothing of the keeping.
TEST(PlaceRounding, WholeNumbersShortFilesAndWordsAmongTheNumbers)
{
    struct Case {
        std::vector<const char*> texts;
        PlaceRounding rounding;
    };
    const Case cases[] = {
        {{"0", "1", "-2", "100000", "+7"}, PlaceRounding::WholeNumbers()},
        {{"1000001", "999999", "nan", "inf", "x1", "1.2.3", "--1", "", "1e", "e5", "."},
         PlaceRounding::WholeNumbers()},
        {{"0.5", "12", "0.25"}, PlaceRounding::Digits(4, 2)},
        {{"1.5000", "-2.2500"}, PlaceRounding::Digits(5, 4)},
        // Whole values written with a point or an exponent are whole, as a writer of doubles
        // prints whole places; one value with a fraction makes the file's numbers decimals.
        {{"1.2346e+06", "1e+06", "12346"}, PlaceRounding::WholeNumbers()},
        {{"5123456.0", "300.000", "512345.000000", "-1.5e1", "1."}, PlaceRounding::WholeNumbers()},
        {{"5123456.000", "300.500"}, PlaceRounding::Digits(10, 3)},
        {{"1.2346e+06", "1.5e-01"}, PlaceRounding::Digits(5, 2)},
        {{"1.5e-05", "0.000001"}, PlaceRounding::Digits(4, 6)},
        {{"80000.123456"}, PlaceRounding::Digits(11, 6, true)},
        // Doubles at survey coordinates lie farther from every float than their digits allow.
        {{"512345.123456", "5123456.000000"}, PlaceRounding::Digits(13, 6, true)},
        {{"5123456.4"}, PlaceRounding::Digits(8, 1, true)},
        {{"1000000001"}, PlaceRounding::WholeNumbers(true)},
        // Floats printed long lie on their float, however many digits; a float printed with one
        // decimal may end in a tie (1048576.25 as 1048576.2), which its conversion to a double
        // puts a hair past half a digit.
        {{"5123456.5", "0.1", "1048576.2"}, PlaceRounding::Digits(8, 1)},
        {{"0.30000001192092896", "5123456.5"}, PlaceRounding::Digits(17, 17)},
    };
    for (const Case& c : cases) {
        DecimalKeeping keeping;
        std::string all;
        for (const char* text : c.texts) {
            keeping.see(text);
            all += std::string(text) + " ";
        }
        const PlaceRounding got = keeping.rounding();
        EXPECT_TRUE(got == c.rounding) << all << ": " << got.significant() << " digits, " << got.decimals()
                                       << " decimals";
    }
    // Exponents and digits too many for any number stay finite steps.
    DecimalKeeping hostile;
    hostile.see("1e-99999999999");
    hostile.see("1e+99999999999");
    hostile.see(std::string(5000, '7').c_str());
    const PlaceRounding rounding = hostile.rounding();
    for (double x : {0.0, 1e-300, 1.0, 1e300})
        EXPECT_TRUE(std::isfinite(rounding.step(x))) << x;
    // Whole numbers may be half a unit off (a float's step far off, unless a number lies off the
    // floats).
    const PlaceRounding whole = PlaceRounding::WholeNumbers();
    EXPECT_FALSE(whole.exact());
    EXPECT_EQ(whole.step(3.0), 0.5);
    EXPECT_EQ(whole.step(1000.0), 0.5);
    EXPECT_EQ(whole.step(1e9), 32.0);
    EXPECT_EQ(PlaceRounding::WholeNumbers(true).step(1e9), 0.5);
}

// The judge of a face's width: a face whose corners lie on one line but for the rounding of its
// file's keeping draws nothing, at every size and distance from the origin the keeping leaves a
// face its shape; the same face a few steps of that keeping (or of a float, where a float's step
// is the wider) wide draws.  A file of whole numbers draws whenever it has width: a face one
// unit wide a million units off draws.
TEST(PlaceRounding, AFaceOnALineButForItsFilesRoundingDrawsNothing)
{
    std::mt19937 random(4409);
    std::uniform_real_distribution<double> unit(-1.0, 1.0);
    auto direction = [&]() {
        Vector3 d(unit(random), unit(random), unit(random));
        return NormalizeVector3(d);
    };
    int rows = 0;
    for (const TextKeeping& keeping : TextKeepings())
        for (double size : {0.01, 1.0, 100.0, 1000.0})
            for (double distance : {0.0, 1.0, 100.0, 1e4, 1e6}) {
                // Only where the keeping, and a float, leave the face its shape: a step at most
                // 1e-4 of it.
                if (std::max(keeping.half(distance + size), FloatStep(distance + size)) > 1e-4 * size)
                    continue;
                ++rows;
                for (int k = 0; k < 8; ++k) {
                    const Vector3 origin = direction() * distance, along = direction();
                    Vector3 across = NormalizeVector3(along.cross(direction()));
                    const Vector3 a = origin, b = origin + along * size;
                    const Vector3 middle = (a + b) * 0.5;
                    // The places as the file writes them, and the keeping it shows.
                    DecimalKeeping learned;
                    auto kept = [&](const Vector3& p) {
                        double c[3] = {p.x, p.y, p.z};
                        for (double& x : c) {
                            const std::string text = Printed(keeping.format, x);
                            learned.see(text.c_str());
                            x = std::strtod(text.c_str(), nullptr);
                        }
                        return Vector3(c[0], c[1], c[2]);
                    };
                    // (a keeping finer than a double's own arithmetic is as wide as that)
                    const double step = std::max(
                        {keeping.half(distance + size), FloatStep(distance + size), 1e-13 * (distance + size)});
                    const Vector3 line[3] = {kept(a), kept(middle), kept(b)};
                    const Vector3 wide[3] = {kept(a), kept(middle + across * (40.0 * step)), kept(b)};
                    const std::string what = std::string(keeping.format) + " size " + std::to_string(size) +
                                             " distance " + std::to_string(distance);
                    EXPECT_TRUE(OnOneLine(line, 3, learned.rounding())) << what;
                    EXPECT_FALSE(OnOneLine(wide, 3, learned.rounding())) << what;
                }
            }
    EXPECT_GT(rows, 50);
    // Whole numbers, a million off: a triangle a unit wide draws, one on a line does not.
    DecimalKeeping whole;
    for (const char* text : {"1000000", "1000001", "1000002"})
        whole.see(text);
    ASSERT_TRUE(whole.rounding().wholeNumbers());
    const Vector3 grid[3] = {Vector3(1e6, 1e6, 1e6), Vector3(1e6 + 2, 1e6, 1e6), Vector3(1e6 + 1, 1e6 + 1, 1e6)};
    const Vector3 straight[3] = {Vector3(1e6, 1e6, 1e6), Vector3(1e6 + 1, 1e6, 1e6), Vector3(1e6 + 2, 1e6, 1e6)};
    EXPECT_FALSE(OnOneLine(grid, 3, whole.rounding()));
    EXPECT_TRUE(OnOneLine(straight, 3, whole.rounding()));
    // Read as six digits, as a mesh no reader described is, the same unit triangle is rounding.
    EXPECT_TRUE(OnOneLine(grid, 3, PlaceRounding()));
}

// A twisted quad far off along x and warped across z by far more than its file's digits can put
// it there keeps Newell's sum, as a warped face does: the rounding each axis allows is that of
// the sizes the face has on it, not of its largest coordinate on any axis.
TEST(PlaceRounding, EachAxisAllowsTheRoundingOfItsOwnSizes)
{
    const double far = 1e5, warp = 1e-2;
    const Vector3 corners[4] = {Vector3(far, 0, 0), Vector3(far + 40, 0, 0), Vector3(far, 20, warp),
                                Vector3(far + 40, 20, 0)};
    Vector3 sum(0, 0, 0);
    for (int k = 1; k + 1 < 4; ++k)
        sum = sum + (corners[k] - corners[0]).cross(corners[k + 1] - corners[0]);
    for (const PlaceRounding& rounding : {PlaceRounding(), PlaceRounding::Digits(6, 6), PlaceRounding::Floats()}) {
        Plane3 plane;
        ASSERT_EQ(plane.setFromPolygon(corners, 4, Vector3(0, 0, 1), rounding), 0);
        EXPECT_GT(plane.normal.dot(NormalizeVector3(sum)), 0.9999) << rounding.significant();
    }
    // Warped by no more than the digits kept across z, it is a twisted quad of that plane.
    const Vector3 rounded[4] = {corners[0], corners[1], Vector3(far, 20, 2e-7), corners[3]};
    Plane3 plane;
    ASSERT_EQ(plane.setFromPolygon(rounded, 4, Vector3(0, 0, 1), PlaceRounding::Digits(6, 6)), 0);
    EXPECT_GT(plane.normal.z, 0.9999);
}

// Faces whose area cancels, their places rounded as files keep them, take the side their file's
// normals give, either way: the sum the rounding leaves them points either way, and is only
// rounding.  (Where the rounding moved the corners along the plane far more than across it, the
// lobes' areas may differ by more than the corners' spread can make: such a face faces the way
// of that difference; no more than a few in a hundred.)
TEST(PlaceRounding, ARoundedFaceWhoseAreaCancelsFacesTheWayItsFileSays)
{
    const std::vector<std::vector<double>> outlines = {
        {1, 1, 2, 0, 1, -1, -1, 1, -2, 0, -1, -1},  // a figure eight of equal lobes
        {0, 0, 4, 0, 0, 2, 4, 2},                   // a twisted quad
    };
    std::mt19937 random(6121);
    std::uniform_real_distribution<double> unit(-1.0, 1.0);
    int faces = 0, told = 0;
    for (const char* format : {"%.4f", "%.5g", "%.6g", "%.6f", "float"})
        for (double size : {1.0, 50.0})
            for (int k = 0; k < 40; ++k) {
                const Vector3 n = NormalizeVector3(Vector3(unit(random), unit(random), unit(random)));
                const Vector3 u = NormalizeVector3(n.cross(Vector3(unit(random), unit(random), unit(random))));
                const Vector3 v = n.cross(u),
                              origin = Vector3(unit(random), unit(random), unit(random)) * (10 * size);
                for (const std::vector<double>& outline : outlines) {
                    DecimalKeeping learned;
                    std::vector<Vector3> corners;
                    for (size_t c = 0; c + 1 < outline.size(); c += 2) {
                        const Vector3 p = origin + (u * outline[c] + v * outline[c + 1]) * (size / 4);
                        double xyz[3] = {p.x, p.y, p.z};
                        for (double& x : xyz) {
                            if (std::string(format) == "float") {
                                x = static_cast<float>(x);
                                continue;
                            }
                            const std::string text = Printed(format, x);
                            learned.see(text.c_str());
                            x = std::strtod(text.c_str(), nullptr);
                        }
                        corners.emplace_back(xyz[0], xyz[1], xyz[2]);
                    }
                    const PlaceRounding rounding = std::string(format) == "float" ? PlaceRounding::Floats()
                                                                                  : learned.rounding();
                    for (double side : {1.0, -1.0}) {
                        Plane3 plane;
                        ASSERT_EQ(plane.setFromPolygon(corners.data(), static_cast<int>(corners.size()), n * side,
                                                       rounding),
                                  0);
                        EXPECT_GT(std::fabs(plane.normal.dot(n)), 0.9998) << format;
                        ++faces;
                        told += plane.normal.dot(n) * side > 0.0 ? 1 : 0;
                    }
                }
            }
    EXPECT_GE(told, faces * 95 / 100) << told << " of " << faces << " faces take the side their file gives";
}

// An eight of equal lobes whose corners the rounding of four decimals spread across its plane by
// more than the rounding can put two corners apart, but less than twice that (the plane they fit
// is tilted by the same rounding): its area cancels, so it takes the plane its corners fit, facing
// the side it is given; Newell's sum alone points far off that plane.
TEST(PlaceRounding, CornersSpreadUpToTwiceTheRoundingAcrossTheirFitTakeThatPlane)
{
    const PlaceRounding rounding = PlaceRounding::Digits(5, 4);
    const double across = 2.0 * 0.5e-4;  // two corners of the plane z = 0, each moved across by a step
    const double outline[6][2] = {{1, 1}, {2, 0}, {1, -1}, {-1, 1}, {-2, 0}, {-1, -1}};
    // The lobes' outer corners lifted alike: no plane takes them back, and Newell's sum turns to y.
    const double lift[6] = {0, 1, 0, 0, 1, 0};
    Vector3 corners[6];
    for (int k = 0; k < 6; ++k)
        corners[k] = Vector3(outline[k][0], outline[k][1], lift[k] * 1.5 * across);
    Plane3 plane;
    ASSERT_EQ(plane.setFromPolygon(corners, 6, Vector3(0, 0, 1), rounding), 0);
    EXPECT_GT(plane.normal.z, 0.9998) << plane.normal.x << " " << plane.normal.y << " " << plane.normal.z;
}

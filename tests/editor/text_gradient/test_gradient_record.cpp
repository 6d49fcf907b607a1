// The gradient record: its keyword block written and read back, damaged blocks, and the stop
// operations the editor builds on.
#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <string>
#include <vector>

#include "editor/text_gradient/Gradient.h"
#include "scene/SceneX.h"
#include "tests/support/SceneText.h"

namespace {

// Covers the gradient as text and as an object being edited. The round trip writes a gradient as a
// keyword block, reads that block into another gradient and compares the stops of both as plain
// numbers. Hand-written and damaged blocks enter at the reading step, where a refused block gives
// kSceneBad and an accepted one can be checked for what became of its odd values. The last tests
// leave the text aside and call the selection, adjustment and preset operations directly. The grey
// is 128 * 257, the middle level in 16 bits.
const int kGrey = 32896;

// A stop reduced to numbers. The model flag tells how to read c1 to c3: 1 means hue, saturation
// and value, 0 means red, green and blue. Selection is left out, so stops that differ only in that
// compare as the same.
struct StopValues {
    double position, midPoint;
    int model, c1, c2, c3;
};

StopValues ValuesOf(const ColorStop& s)
{
    const qrColor& c = s.color();
    if (c.model() == qrColor::HSVModel)
        return {s.position(), s.midPoint(), 1, c.rawHue(), c.rawSaturation(), c.rawValue()};
    return {s.position(), s.midPoint(), 0, c.rawRed(), c.rawGreen(), c.rawBlue()};
}

void ExpectSameStops(const StopList& a, const StopList& b)
{
    // ASSERT leaves this helper but not the calling test; that is enough to keep the loop from
    // reading past the end of a shorter list.
    ASSERT_EQ(a.count(), b.count());
    for (int i = 0; i < a.count(); ++i) {
        const StopValues x = ValuesOf(a.item(i)), y = ValuesOf(b.item(i));
        // Doubles are compared exactly, so a position has to survive the way through text without
        // any change.
        EXPECT_EQ(x.position, y.position) << i;
        EXPECT_EQ(x.midPoint, y.midPoint) << i;
        EXPECT_EQ(x.model, y.model) << i;
        EXPECT_EQ(x.c1, y.c1) << i;
        EXPECT_EQ(x.c2, y.c2) << i;
        EXPECT_EQ(x.c3, y.c3) << i;
    }
}

std::vector<double> Positions(const StopList& list)
{
    std::vector<double> out;
    for (int i = 0; i < list.count(); ++i)
        out.push_back(list.item(i).position());
    return out;
}

class GradientRecordTest : public ::testing::Test {
protected:
    SceneX scene{"s"};

    // The gradient's block as the file stream writes it.
    static std::string Written(Gradient& g) { return dmxtest::WriteBlockText(&g); }
    // Reads text holding one gradient block into g.
    static int Read(const std::string& text, Gradient& g)
    {
        dmxtest::SceneTextInput in(nullptr, text);
        // The value -100 means that the text could not be opened, before any parsing. The text
        // must include the block's own begin line, because ReadGradientBlock reads that line
        // itself.
        if (!in.opened())
            return -100;
        return ReadGradientBlock(&in.stream, &g);
    }
    static int ReadBody(const std::string& body, Gradient& g)
    {
        // The body is joined to the end line as it stands, so it has to finish with a line break.
        // A body that brings its own end tag, such as the misspelt one in the table below, is
        // judged at that tag.
        return Read("begin Gradient\nname \"g\"\n" + body + "end Gradient\n", g);
    }
};

TEST_F(GradientRecordTest, NewGradientWritesItsDefaultsAndNoStops)
{
    Gradient g(&scene, "fresh");
    EXPECT_EQ(g.kind(), 15);
    EXPECT_STREQ(g.typeTag(), "Gradient");
    // The gradient is constructed with the scene, but the scene has no list for this kind.
    EXPECT_EQ(scene.listOfKind(kItemGradient), nullptr);
    const std::vector<std::string> lines = dmxtest::TrimmedLines(Written(g));
    const std::vector<std::string> expected = {"begin Gradient",
                                               "name \"fresh\"",
                                               "Type \"Linear\"",
                                               "InterpType \"Special RGB\"",
                                               "InterpSmoothness 1.000000",
                                               "end Gradient"};
    std::vector<std::string> nonEmpty;
    for (const std::string& l : lines)
        if (!l.empty())
            nonEmpty.push_back(l);
    EXPECT_EQ(nonEmpty, expected);

    // Values outside the tables write no line.
    g.setType(9);
    g.setInterpType(-1);
    const std::string text = Written(g);
    // One search covers both keywords, because InterpType ends in Type.
    EXPECT_EQ(text.find("Type"), std::string::npos);
}

TEST_F(GradientRecordTest, BlueBandAndAnHSVStopComeBackStopByStop)
{
    Gradient g(&scene, "band");
    g.setPresetBlueBand();
    g.setType(kGradientTriangle);
    g.setInterpType(kInterpColorWheel);
    g.setInterpSmoothness(0.25);
    g.colorStops().item(1).setMidPoint(0.3);
    ColorStop hsv;
    hsv.setPosition(0.6);
    hsv.setColor(qrColor(1778, 40000, 50000, qrColor::HSVModel));
    // Position 0.6 falls between the preset's 0.55 and 0.75, so the stop is placed at index 3,
    // where the last check of this test looks for it.
    g.addColorStop(hsv);
    const std::string text = Written(g);
    EXPECT_NE(text.find("HSVColor 1778 40000 50000"), std::string::npos);
    EXPECT_EQ(text.find("\nColor"), std::string::npos);

    Gradient back(&scene, "back");
    ASSERT_EQ(Read(text, back), kSceneOk) << SceneErrorText();
    EXPECT_EQ(back.type(), kGradientTriangle);
    EXPECT_EQ(back.interpType(), kInterpColorWheel);
    EXPECT_EQ(back.interpSmoothness(), 0.25);
    ExpectSameStops(g.colorStops(), back.colorStops());
    ExpectSameStops(g.opacityStops(), back.opacityStops());
    EXPECT_EQ(back.colorStops().item(3).color().model(), qrColor::HSVModel);
}

TEST_F(GradientRecordTest, OpacityStopLinesSitAtTheirBeginLinesDepth)
{
    Gradient g(&scene, "g");
    g.setPresetWhiteToBlack();
    const std::string text = Written(g);
    std::vector<std::string> lines;
    size_t start = 0;
    // Splits at line breaks and drops empty lines, so that lines[i + 1] is the next line with
    // content. Leading spaces stay, since they are what is measured.
    while (start < text.size()) {
        size_t end = text.find('\n', start);
        if (end == std::string::npos)
            end = text.size();
        if (end > start)
            lines.push_back(text.substr(start, end - start));
        start = end + 1;
    }
    auto indent = [](const std::string& l) { return static_cast<int>(l.find_first_not_of(' ')); };
    // Finds the first line that holds the tag and returns its indent and that of the line after
    // it; a missing tag gives (-1, -1).
    auto lineAfter = [&](const std::string& head) {
        for (size_t i = 0; i + 1 < lines.size(); ++i)
            if (lines[i].find(head) != std::string::npos)
                return std::make_pair(indent(lines[i]), indent(lines[i + 1]));
        return std::make_pair(-1, -1);
    };
    const auto colour = lineAfter("begin ColorStop");
    const auto opacity = lineAfter("begin OpacityStop");
    // These checks have to come before the comparisons: if both tags were missing, the opacity
    // indents would all be -1 and would pass as equal.
    ASSERT_GE(colour.first, 0);
    ASSERT_GE(opacity.first, 0);
    // Lines in a colour stop stand one space deeper than their begin line; those in an opacity
    // stop stand level with it.
    EXPECT_EQ(colour.second, colour.first + 1);
    EXPECT_EQ(opacity.second, opacity.first);
    EXPECT_EQ(opacity.first, colour.first);
}

TEST_F(GradientRecordTest, ReadingTable)
{
    struct Case {
        const char* name;
        std::string body;
        int result;
        // Null for the bodies that are refused, where the result alone is tested.
        std::function<void(Gradient&)> check;
    };
    // An unknown word is handled differently by the two keywords: InterpType falls back to Special
    // RGB even after a valid RGB line, whereas Type keeps the Square read before it.
    const std::vector<Case> cases = {
        {"unknown interpolation", "InterpType \"RGB\"\nInterpType \"Foo\"\n", kSceneOk,
         [](Gradient& g) { EXPECT_EQ(g.interpType(), kInterpSpecialRGB); }},
        {"unknown type keeps the last", "Type \"Square\"\nType \"Foo\"\n", kSceneOk,
         [](Gradient& g) { EXPECT_EQ(g.type(), kGradientSquare); }},
        {"end tags close either stop",
         "begin OpacityStop\nPosition 0.2\nend ColorStop\nbegin ColorStop\nPosition 0.4\nend OpacityStop\n"
         "InterpSmoothness 0.5\n",
         kSceneOk,
         [](Gradient& g) {
             // Either end tag closes the open stop, whatever its kind. The smoothness that follows
             // the stops shows that the reader is back at the gradient's own level.
             ASSERT_EQ(g.opacityStops().count(), 1);
             ASSERT_EQ(g.colorStops().count(), 1);
             EXPECT_EQ(g.opacityStops().item(0).position(), 0.2);
             EXPECT_EQ(g.colorStops().item(0).position(), 0.4);
             EXPECT_EQ(g.interpSmoothness(), 0.5);
         }},
        {"unknown sub-block", "begin Foo\nend Foo\n", kSceneBad, nullptr},
        {"stop without midpoint or colour", "begin ColorStop\nPosition 0.3\nend ColorStop\n", kSceneOk,
         [](Gradient& g) {
             // Lines that are missing leave the stop's starting values: midpoint 0.5 and a middle
             // grey in the RGB model.
             ASSERT_EQ(g.colorStops().count(), 1);
             const StopValues v = ValuesOf(g.colorStops().item(0));
             EXPECT_EQ(v.midPoint, 0.5);
             EXPECT_EQ(v.model, 0);
             EXPECT_EQ(v.c1, kGrey);
             EXPECT_EQ(v.c2, kGrey);
             EXPECT_EQ(v.c3, kGrey);
         }},
        {"channels truncate", "begin ColorStop\nRGBColor 65535.9 0 0\nend ColorStop\n", kSceneOk,
         [](Gradient& g) { EXPECT_EQ(g.colorStops().item(0).color().rawRed(), 65535); }},
        {"channels are held to 16 bits", "begin ColorStop\nColor 70000 -5 1\nend ColorStop\n", kSceneOk,
         [](Gradient& g) {
             // Values outside 0..65535 go to the nearer end: 70000 gives 65535 and -5 gives 0.
             const StopValues v = ValuesOf(g.colorStops().item(0));
             EXPECT_EQ(v.c1, 65535);
             EXPECT_EQ(v.c2, 0);
             EXPECT_EQ(v.c3, 1);
         }},
        {"midpoints are held to 0..1",
         "begin ColorStop\nMidPoint 3\nend ColorStop\nbegin ColorStop\nMidPoint -2\nend ColorStop\n", kSceneOk,
         [](Gradient& g) {
             EXPECT_EQ(g.colorStops().item(0).midPoint(), 1.0);
             EXPECT_EQ(g.colorStops().item(1).midPoint(), 0.0);
         }},
        {"positions are kept as read, unsorted",
         "begin ColorStop\nPosition 7\nend ColorStop\nbegin ColorStop\nPosition -3\nend ColorStop\n", kSceneOk,
         [](Gradient& g) {
             EXPECT_EQ(Positions(g.colorStops()), (std::vector<double>{7, -3}));
         }},
        {"a colour value missing", "begin ColorStop\nRGBColor 1 2\nend ColorStop\n", kSceneBad, nullptr},
        {"wrong end tag of the gradient", "end Gradients\n", kSceneBad, nullptr},
    };
    for (const Case& c : cases) {
        // Each case gets a new gradient, so that nothing read by one can satisfy the check of the
        // next.
        Gradient g(&scene, "g");
        EXPECT_EQ(ReadBody(c.body, g), c.result) << c.name;
        if (c.check)
            c.check(g);
    }
}

TEST_F(GradientRecordTest, DamagedAndHostileBlocksEndInAClearError)
{
    Gradient source(&scene, "src");
    source.setPresetBlueBand();
    const std::string text = Written(source);
    const size_t endLine = text.find("end Gradient");
    ASSERT_NE(endLine, std::string::npos);
    // Cut at every byte: a block cut before its end line is refused with a message.
    for (size_t n = 0; n < text.size(); ++n) {
        Gradient g(&scene, "cut");
        const int result = Read(text.substr(0, n), g);
        // The tag "end Gradient" is 12 characters long, so from this length on the block is
        // complete; such a cut is still read, but its result is left open.
        if (n < endLine + 12) {
            EXPECT_EQ(result, kSceneBad) << n;
            EXPECT_NE(std::string(SceneErrorText()), "") << n;
        }
    }

    const std::string longToken(5000, 'x');
    struct Hostile {
        const char* name;
        std::string text;
        int result;
    };
    const std::vector<Hostile> cases = {
        {"no gradient", "begin ColorStop\nend ColorStop\n", kSceneBad},
        {"empty", "", kSceneBad},
        {"huge and non-finite numbers",
         "begin Gradient\nInterpSmoothness 1e308\nbegin ColorStop\nRGBColor 1e300 -1e300 nan\nPosition inf\n"
         "MidPoint nan\nend ColorStop\nbegin OpacityStop\nPosition -inf\nend OpacityStop\nend Gradient\n",
         kSceneOk},
        {"over-long tokens",
         "begin Gradient\nType \"" + longToken + "\"\nInterpType " + longToken + "\nbegin " + longToken +
             "\nend Gradient\n",
         kSceneBad},
        {"over-long end tag", "begin Gradient\nend " + longToken + "\n", kSceneBad},
        {"stops nested in stops",
         "begin Gradient\nbegin ColorStop\nbegin ColorStop\nbegin OpacityStop\nPosition 1\nend ColorStop\n"
         "end ColorStop\nend Gradient\n",
         kSceneBad},
        {"gradient in a gradient", "begin Gradient\nbegin Gradient\nend Gradient\nend Gradient\n", kSceneBad},
    };
    for (const Hostile& c : cases) {
        Gradient g(&scene, "h");
        EXPECT_EQ(Read(c.text, g), c.result) << c.name;
    }
    {
        Gradient g(&scene, "h");
        // Index 2 is the case with the huge and non-finite numbers, so a row added above it in the
        // table would shift this lookup.
        ASSERT_EQ(Read(cases[2].text, g), kSceneOk);
        const StopValues v = ValuesOf(g.colorStops().item(0));
        // 1e300 goes to the top of the channel range, while -1e300 and nan give 0. A midpoint of
        // nan ends up as 0.5, but a position is kept as read, even an infinite one.
        EXPECT_EQ(v.c1, 65535);
        EXPECT_EQ(v.c2, 0);
        EXPECT_EQ(v.c3, 0);
        EXPECT_EQ(v.midPoint, 0.5);
        EXPECT_TRUE(std::isinf(v.position));
    }

    // Ten thousand stops read in file order.
    std::string many = "begin Gradient\n";
    // Positions run down from 9999 / 9999 = 1 to 0, so a reader that sorted the stops would swap
    // the first and the last and fail the checks below.
    for (int i = 0; i < 10000; ++i)
        many += "begin ColorStop\nPosition " + std::to_string((9999 - i) / 9999.0) + "\nend ColorStop\n";
    many += "end Gradient\n";
    Gradient big(&scene, "big");
    ASSERT_EQ(Read(many, big), kSceneOk);
    ASSERT_EQ(big.colorStops().count(), 10000);
    EXPECT_EQ(big.colorStops().item(0).position(), 1.0);
    EXPECT_EQ(big.colorStops().item(9999).position(), 0.0);

    // A scene file has no place for a gradient block: the scene refuses its tag.
    SceneX other("other");
    EXPECT_NE(dmxtest::ReadSceneText(&other, "begin SceneX\nbegin Gradient\nend Gradient\nend SceneX\n"), 0);
}

TEST_F(GradientRecordTest, StopOperations)
{
    Gradient g(&scene, "ops");
    // This reference is used again after the later reset, which empties the list in place; index 0
    // is then the stop added after it.
    StopList& colours = g.colorStops();

    // Equality is colour and position; the left colour's model decides.
    ColorStop a(0.5, 100, 200, 300), b(0.5, 100, 200, 300);
    b.setMidPoint(0.2);
    EXPECT_TRUE(a == b);
    ColorStop hsv;
    hsv.setPosition(0.5);
    hsv.setColor(qrColor(100, 200, 300, qrColor::HSVModel));
    // Position and the three raw numbers are the same on both sides, but one set is red, green,
    // blue and the other hue, saturation, value.
    EXPECT_FALSE(a == hsv);
    colours.append(b);
    colours.append(a);
    // The search goes by equality, not by address: a was appended second, but b equals it and
    // stands first, so the answer is 0.
    EXPECT_EQ(Gradient::findStop(colours, &a), 0);
    EXPECT_EQ(Gradient::findStop(colours, nullptr), -1);
    EXPECT_EQ(Gradient::findStoredStop(colours, &hsv), nullptr);

    // replaceStop refuses indices outside the list.
    const std::vector<double> before = Positions(colours);
    EXPECT_EQ(Gradient::replaceStop(colours, -1, ColorStop(0.9, 0, 0, 0)), -1);
    EXPECT_EQ(Gradient::replaceStop(colours, colours.count(), ColorStop(0.9, 0, 0, 0)), -1);
    EXPECT_EQ(Positions(colours), before);
    EXPECT_EQ(Gradient::replaceStop(colours, 0, ColorStop(0.1, 1, 1, 1)), 0);
    EXPECT_EQ(Positions(colours), (std::vector<double>{0.1, 0.5}));

    // A non-additive selection clears the other list too.
    g.addOpacityStop(ColorStop(0.3, 65535, 65535, 65535))->setSelected(true);
    // Without the additive flag this stop becomes the single selected one across both lists. The
    // additive call on the opacity list that follows leaves it selected.
    g.selectStop(colours, 1, false);
    EXPECT_FALSE(g.opacityStops().item(0).isSelected());
    EXPECT_TRUE(colours.item(1).isSelected());
    g.selectStop(g.opacityStops(), 0, true);
    EXPECT_TRUE(colours.item(1).isSelected());

    // Duplicating leaves one selected and one unselected twin per selected stop.
    g.selectStop(colours, 0, true);
    Gradient::duplicateSelectedStops(colours);
    ASSERT_EQ(colours.count(), 4);
    for (double p : {0.1, 0.5}) {
        int selected = 0, unselected = 0;
        for (int i = 0; i < colours.count(); ++i)
            if (colours.item(i).position() == p)
                ++(colours.item(i).isSelected() ? selected : unselected);
        EXPECT_EQ(selected, 1) << p;
        EXPECT_EQ(unselected, 1) << p;
    }
    EXPECT_EQ(Gradient::selectedIndices(colours).count(), 2);

    // Channel adjustments in 8-bit units: hue wraps by 65792, the others clamp.
    g.reset();
    ColorStop* hued = g.addColorStop(ColorStop(0.5, 0, 0, 0));
    hued->color().setHSV(65000, 30000, 40000);
    hued->setSelected(true);
    ColorStop extra(0.0, 65000, 0, 0);
    // One 8-bit unit is 257, so the hue becomes 65000 + 10 * 257 = 67570, and taking off 65792
    // (256 * 257) leaves 1778. Null means that there is no further stop to adjust.
    g.adjustSelectedColors(kChannelHue, 10, nullptr);
    EXPECT_EQ(colours.item(0).color().rawHue(), 1778);
    // The third argument is adjusted along with the selected stops although it is in no list: its
    // red would reach 67570 and is held at 65535. Changing red also turns the selected HSV stop
    // into an RGB one.
    g.adjustSelectedColors(kChannelRed, 10, &extra);
    EXPECT_EQ(extra.color().rawRed(), 65535);
    EXPECT_EQ(colours.item(0).color().model(), qrColor::RGBModel);
    const ColorStop kept(colours.item(0));
    // Neither call may change anything: 8 is not accepted as a colour channel, nor red as an
    // opacity channel.
    g.adjustSelectedColors(8, 10, &extra);
    g.adjustSelectedOpacity(kChannelRed, 10, &extra);
    EXPECT_TRUE(colours.item(0) == kept);
    EXPECT_EQ(extra.color().rawRed(), 65535);
    EXPECT_EQ(extra.color().rawGreen(), 0);
    g.adjustSelectedOpacity(kChannelOpacity, -1, &extra);
    // One unit down is 65535 - 257 = 65278. Green is already 0 and stays there instead of going
    // negative.
    EXPECT_EQ(extra.color().rawRed(), 65535 - 257);
    EXPECT_EQ(extra.color().rawGreen(), 0);
}

TEST_F(GradientRecordTest, PresetsFillExactlyTheirTable)
{
    // Holds a pointer to the preset method, so that one loop can run the whole table. Opacity rows
    // give the position and one channel, because the loop checks that the three channels are
    // equal.
    struct Preset {
        void (Gradient::*apply)();
        std::vector<std::vector<double>> colours;  // position, r, g, b
        std::vector<std::vector<double>> opacities;
    };
    const double F = 65535;
    const std::vector<Preset> presets = {
        {&Gradient::setPresetWhiteToBlack, {{0, F, F, F}, {1, 0, 0, 0}}, {{0.5, F}}},
        {&Gradient::setPresetBlackWhiteBlack, {{0, 0, 0, 0}, {0.5, F, F, F}, {1, 0, 0, 0}}, {{0.5, F}}},
        {&Gradient::setPresetBlueBand,
         {{0.25, kGrey, kGrey, F}, {0.45, F, F, F}, {0.55, F, F, F}, {0.75, kGrey, kGrey, F}},
         {{0, 0}, {0.3, F}, {0.7, F}, {1, 0}}},
        {&Gradient::setPresetEdgeBand, {{0.9, F, F, F}}, {{0.8, 0}, {0.875, F}, {0.925, F}, {1, 0}}},
    };
    for (const Preset& p : presets) {
        Gradient g(&scene, "preset");
        g.setType(kGradientCircle);
        g.setInterpType(kInterpRGB);
        g.setInterpSmoothness(0.1);
        // Together with the changed settings above, these thirty stops show that a preset replaces
        // what was there instead of adding to it.
        for (int i = 0; i < 30; ++i)
            g.addColorStop(ColorStop(i / 30.0, 1, 2, 3));
        (g.*p.apply)();
        EXPECT_EQ(g.type(), kGradientLinear);
        EXPECT_EQ(g.interpType(), kInterpSpecialRGB);
        EXPECT_EQ(g.interpSmoothness(), 1.0);
        // The counts have to agree before the loop, because p.colours[i] does no bounds check.
        ASSERT_EQ(g.colorStops().count(), static_cast<int>(p.colours.size()));
        for (int i = 0; i < g.colorStops().count(); ++i) {
            const StopValues v = ValuesOf(g.colorStops().item(i));
            EXPECT_EQ((std::vector<double>{v.position, double(v.c1), double(v.c2), double(v.c3)}), p.colours[i]);
            EXPECT_EQ(v.midPoint, 0.5);
        }
        ASSERT_EQ(g.opacityStops().count(), static_cast<int>(p.opacities.size()));
        for (int i = 0; i < g.opacityStops().count(); ++i) {
            const StopValues v = ValuesOf(g.opacityStops().item(i));
            EXPECT_EQ((std::vector<double>{v.position, double(v.c1)}), p.opacities[i]);
            EXPECT_EQ(v.c1, v.c2);
            EXPECT_EQ(v.c1, v.c3);
        }
    }
    Gradient g(&scene, "reset");
    g.setPresetBlueBand();
    g.reset();
    // reset gives up the lists' storage as well as their stops, hence a capacity of 0.
    EXPECT_EQ(g.colorStops().capacity(), 0);
    EXPECT_EQ(g.opacityStops().capacity(), 0);
    EXPECT_EQ(g.firstFullOpacityStop(), nullptr);
    g.setPresetBlueBand();
    // The preset's opacity is zero at 0 and 1 and full at 0.3 and 0.7, so the first and last full
    // stops are the inner two.
    EXPECT_EQ(g.firstFullOpacityStop()->position(), 0.3);
    EXPECT_EQ(g.lastFullOpacityStop()->position(), 0.7);

    // The copies take type, model, smoothness and both lists.
    g.setType(kGradientSquare);
    // The copy takes the name passed to it, not the name of its source.
    Gradient copy(&scene, "copy", &g);
    EXPECT_STREQ(copy.name(), "copy");
    EXPECT_EQ(copy.type(), kGradientSquare);
    ExpectSameStops(copy.colorStops(), g.colorStops());
    ExpectSameStops(copy.opacityStops(), g.opacityStops());
}

}  // namespace

// Missing fonts of a text block: the notice, the answer and the substitution.
#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "editor/text_gradient/MissingFonts.h"
#include "platform/win/scripted_user.h"
#include "platform/win/win_fonts.h"
#include "scene/SceneX.h"
#include "scene/text/DimenTextManager.h"
#include "scene/text/TextBlock.h"

namespace {

// Checks the wording of the missing-fonts notice and what its answer does to a block's font
// attributes. The fixture installs a registry of two fonts, Alpha and Beta, before building the
// catalogue from it, so names such as Gone cannot be found; TearDown puts the registry back for
// later suites.
class MissingFonts : public ::testing::Test {
protected:
    static void SetUpTestSuite() { RegisterTextClasses(); }
    void SetUp() override
    {
        SetFontRegistry({{"Alpha (TrueType)", "alpha.ttf"}, {"Beta (TrueType)", "beta.ttf"}}, {"Alpha", "Beta"});
        DimenTextManager::ClearCatalogue();
        BuildFontCatalogue();
        dmxwin::ClearAnswers();
    }
    void TearDown() override
    {
        ResetFontRegistry();
        DimenTextManager::ClearCatalogue();
        dmxwin::ClearAnswers();
    }
    TextBlock* Block(SceneX& scene, std::initializer_list<const char*> names)
    {
        TextBlock* b = new TextBlock(&scene, "b");
        for (const char* n : names)
            b->addAttr()->setName(n);
        return b;
    }
};

}  // namespace

TEST_F(MissingFonts, Notices)
{
    const char* one[] = {"Gone"};
    char text[256];
    FormatMissingFontsNotice(1, one, 1, text, sizeof text);
    EXPECT_STREQ(text, "Unable to find 1 font. A substitute will be used.\rMissing fonts:\r  - Gone\r");
    const char* four[] = {"A", "B", "C", "D"};
    // Five fonts are missing, yet three are named; the rest are summed up by the line of dots.
    FormatMissingFontsNotice(5, four, 4, text, sizeof text);
    EXPECT_STREQ(
        text, "Unable to find 5 fonts. A substitute will be used.\rMissing fonts:\r  - A\r  - B\r  - C\r    ...");
    // Names of 255 characters still give a bounded notice.
    std::string longName(255, 'N');
    const char* longs[] = {longName.c_str(), longName.c_str(), longName.c_str()};
    // One such name plus the heading already exceeds 256 bytes, so the names themselves must be
    // shortened.
    FormatMissingFontsNotice(3, longs, 3, text, sizeof text);
    EXPECT_LT(std::strlen(text), 256u);
    EXPECT_NE(std::strstr(text, "...\r"), nullptr);
}

TEST_F(MissingFonts, AnswersAndSubstitution)
{
    SceneX scene("s");
    TextBlock* b = Block(scene, {"Beta", "Gone", "Gone", "Lost"});
    // No button is queued: this call succeeds without an answer, gives Beta its catalogue index 1,
    // after Alpha, and leaves the name Gone alone.
    EXPECT_TRUE(CheckMissingFonts(b, nullptr, false, false));
    EXPECT_EQ(b->attrs().item(0)->fontIndex, 1);
    EXPECT_STREQ(b->attrs().item(1)->fontName, "Gone");

    // Button 2 declines and gives false; button 1 accepts, and items 1 to 3, the repeated Gone
    // included, take the substitute.
    dmxwin::QueueButton(2);
    EXPECT_FALSE(CheckMissingFonts(b, nullptr, true, false));
    dmxwin::QueueButton(1);
    EXPECT_TRUE(CheckMissingFonts(b, nullptr, true, true));
    for (int i = 1; i < 4; ++i) {
        EXPECT_STREQ(b->attrs().item(i)->fontName, "Times New Roman");
        EXPECT_EQ(b->attrs().item(i)->fontIndex, 0);
    }
    EXPECT_STREQ(b->attrs().item(0)->fontName, "Beta");
}

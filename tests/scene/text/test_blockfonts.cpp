// A text block's fonts built from its runs over the installed catalogue.
#include <gtest/gtest.h>

#include <cstdlib>
#include <vector>

#include "FontTestSupport.h"
#include "platform/win/win_fonts.h"
#include "scene/SceneX.h"
#include "scene/text/DimenTextManager.h"
#include "scene/text/TextBlock.h"
#include "scene/text/TextBlockFonts.h"

namespace {

// Fills text blocks with runs and characters, has their fonts built over the installed catalogue
// and checks which runs share a font and which codes each font holds. AssignCatalogueIndices first
// gives a run the index of its font in the catalogue, and BuildTextBlockFonts then replaces that
// with an index into the block's own fonts(), so the calls must come in this order. The catalogue
// is static state of DimenTextManager, built afresh before a test and cleared after it.
class BlockFonts : public ::testing::Test {
protected:
    static void SetUpTestSuite() { RegisterTextClasses(); }
    void SetUp() override
    {
        int found = 0;
        dejavu_ = CatalogueWithDejaVuSans(&found);
        // The index can't show a miss: a failed lookup answers 0, which is also the index of the
        // first entry.
        if (!found)
            GTEST_SKIP() << "DejaVu Sans is not installed";
    }
    void TearDown() override { DimenTextManager::ClearCatalogue(); }

    TextAttr* Run(TextBlock* b, const char* font)
    {
        TextAttr* a = b->addAttr();
        a->setName(font);
        return a;
    }
    void Text(TextBlock* b, const char* text, int run)
    {
        for (const char* p = text; *p; ++p) {
            TextChar* c = b->addChar();
            // Goes through unsigned char because plain char may be signed: "\xe9" has to arrive as
            // 233, not as a negative number.
            c->code = static_cast<unsigned char>(*p);
            c->attrIndex = run;
        }
    }
    std::vector<int> Codes(const Font* f)
    {
        std::vector<int> out;
        for (int i = 0; i < f->codes().count(); ++i)
            out.push_back(f->codes().item(i));
        return out;
    }

    int dejavu_ = 0;
};

}  // namespace

TEST_F(BlockFonts, OneFontPerCatalogueEntry)
{
    SceneX scene("s");
    TextBlock* none = new TextBlock(&scene, "none");
    BuildTextBlockFonts(none);
    EXPECT_EQ(none->fonts().count(), 0);

    TextBlock* logo = new TextBlock(&scene, "Logo");
    Run(logo, "DejaVu Sans");
    Text(logo, "Dimensiator", 0);
    AssignCatalogueIndices(logo);
    BuildTextBlockFonts(logo);
    ASSERT_EQ(logo->fonts().count(), 1);
    const Font* f = logo->fonts().item(0);
    EXPECT_EQ(f->failed(), 0) << f->statusText();
    // The eleven letters hold ten different codes, as 'i' comes twice; 77, the 'M', is added to
    // them, and the list comes out sorted.
    EXPECT_EQ(Codes(f), (std::vector<int>{68, 77, 97, 101, 105, 109, 110, 111, 114, 115, 116}));
    EXPECT_EQ(logo->attrs().item(0)->fontIndex, 0);
    // 'D' has its outer edge and its hole, 'i' its stem and its dot, 'm' a single edge.
    EXPECT_EQ(f->outlineFor('D').loops.count(), 2);
    EXPECT_EQ(f->outlineFor('i').loops.count(), 2);
    EXPECT_EQ(f->outlineFor('m').loops.count(), 1);
    EXPECT_GT(f->advanceFor('m'), 0.5f);

    // Two runs of one font share it; two runs of fonts not installed share entry 0's.
    TextBlock* two = new TextBlock(&scene, "two");
    Run(two, "DejaVu Sans");
    Run(two, "DejaVu Sans")->size = 30;
    Run(two, "Not Installed One");
    Run(two, "Not Installed Two");
    Text(two, "cab", 0);
    Text(two, "bad", 1);
    Text(two, "x", 2);
    Text(two, "y", 3);
    AssignCatalogueIndices(two);
    EXPECT_EQ(two->attrs().item(2)->fontIndex, 0);
    BuildTextBlockFonts(two);
    // Missing fonts fall back to entry 0. If DejaVu Sans is itself entry 0, the four runs share
    // one font; otherwise there are two.
    bool dejavuFirst = dejavu_ != 0;
    ASSERT_EQ(two->fonts().count(), dejavuFirst ? 2 : 1);
    EXPECT_EQ(two->attrs().item(0)->fontIndex, 0);
    EXPECT_EQ(two->attrs().item(1)->fontIndex, 0);
    EXPECT_EQ(two->attrs().item(2)->fontIndex, two->attrs().item(3)->fontIndex);
    if (dejavuFirst) {
        // The codes of both DejaVu runs are pooled: "cab" and "bad" give 97 to 100, plus 77. The x
        // and y went to the other font.
        EXPECT_EQ(Codes(two->fonts().item(0)), (std::vector<int>{77, 97, 98, 99, 100}));
    }
}

TEST_F(BlockFonts, TypeOneGetsNoCodesAndBadIndicesGetEmptyFonts)
{
    if (!FileExists(kNimbusSansPfb))
        GTEST_SKIP();
    FontCatalogEntry* t1 = new FontCatalogEntry;
    t1->kind = kFontType1;
    std::snprintf(t1->fullName, sizeof t1->fullName, "%s", "Nimbus Sans Test");
    std::snprintf(t1->path, sizeof t1->path, "%s", kNimbusSansPfb);
    DimenTextManager::fontCatalog().append(t1);
    int entry = DimenTextManager::fontCatalog().count() - 1;

    SceneX scene("s");
    TextBlock* b = new TextBlock(&scene, "b");
    Run(b, "Nimbus Sans Test");
    Run(b, "Anything");
    Text(b, "\xe9t\xfc", 0);
    Text(b, "z", 1);
    AssignCatalogueIndices(b);
    EXPECT_EQ(b->attrs().item(0)->fontIndex, entry);
    // Set after AssignCatalogueIndices, which would overwrite it, to give the builder an index
    // past the end of the catalogue.
    b->attrs().item(1)->fontIndex = 100000;
    BuildTextBlockFonts(b);
    ASSERT_EQ(b->fonts().count(), 2);
    const Font* nimbus = b->fonts().item(0);
    EXPECT_FALSE(nimbus->hasCodes());
    EXPECT_EQ(nimbus->failed(), 0);
    // é and ü: their own glyphs, not an empty slot or Ydieresis.
    EXPECT_GT(nimbus->outlineFor(0xe9).loops.count(), 1);
    // The u and its two dots make three loops.
    EXPECT_EQ(nimbus->outlineFor(0xfc).loops.count(), 3);
    EXPECT_EQ(b->fonts().item(1)->kind(), kFontNone);
    // Even a bad index leaves the run pointing at a font of its block, here an empty one at
    // position 1.
    EXPECT_EQ(b->attrs().item(1)->fontIndex, 1);
}

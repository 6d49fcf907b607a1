// Character objects of a text block in DejaVu Sans: names, faces, meshes,
// renaming after edits and duplication.
#include <gtest/gtest.h>

#include <cstdlib>
#include <initializer_list>
#include <string>
#include <vector>

#include "FontTestSupport.h"
#include "TextSceneSupport.h"
#include "materials/MaterialX.h"
#include "objects/ObjectX.h"
#include "objects/ObjectXStyle.h"
#include "objects/Profile.h"
#include "objects/mesh/MeshBuilder.h"
#include "platform/win/win_fonts.h"
#include "scene/SceneItemClasses.h"
#include "scene/SceneX.h"
#include "scene/text/DimenTextManager.h"
#include "scene/text/TextBlock.h"
#include "scene/text/TextBlockFonts.h"
#include "scene/text/TextObjects.h"

namespace {

// Takes the word "Dimensiator" from characters to scene objects, then edits, duplicates and steps
// through the result. SetUp makes the default style and a block with one run, then calls
// AssignCatalogueIndices and BuildTextBlockFonts, in that order, so that CreateTextObjects finds
// the glyphs ready. That call gives a character an object and a face, and lists the objects in
// character order, which lets the tests pair made.item(i) with character i. The tests are skipped
// where DejaVu Sans is missing.
class LogoText : public ::testing::Test {
protected:
    static void SetUpTestSuite()
    {
        RegisterMaterialClasses();
        RegisterObjectXClasses();
        RegisterTextClasses();
    }

    void SetUp() override
    {
        int found = 0;
        CatalogueWithDejaVuSans(&found);
        if (!found)
            GTEST_SKIP() << "DejaVu Sans is not installed";
        style = AddDefaultStyle(&scene, 10);

        logo = new TextBlock(&scene, "Logo");
        TextAttr* a = logo->addAttr();
        a->setName("DejaVu Sans");
        const char* text = "Dimensiator";
        for (int i = 0; text[i]; ++i) {
            TextChar* c = logo->addChar();
            c->code = static_cast<unsigned char>(text[i]);
            // Steps of 40 give each character its own known place, which the tests compare with
            // the translation of its object.
            c->posX = 40.0 * i;
            c->posY = -10.0;
        }
        AssignCatalogueIndices(logo);
        BuildTextBlockFonts(logo);
    }
    void TearDown() override { DimenTextManager::ClearCatalogue(); }

    // A block in DejaVu Sans holding the codes, its fonts built.
    TextBlock* CodesBlock(const char* name, std::initializer_list<int> codes)
    {
        TextBlock* b = new TextBlock(&scene, name);
        b->addAttr()->setName("DejaVu Sans");
        for (int code : codes)
            b->addChar()->code = static_cast<unsigned short>(code);
        AssignCatalogueIndices(b);
        BuildTextBlockFonts(b);
        return b;
    }

    std::vector<std::string> Names(const SceneItemList& list)
    {
        std::vector<std::string> out;
        for (int i = 0; i < list.count(); ++i)
            out.push_back(list.item(i)->name());
        return out;
    }

    SceneX scene{"text"};
    ObjectXStyle* style = nullptr;
    TextBlock* logo = nullptr;
};

}  // namespace

TEST_F(LogoText, OneObjectPerCharacter)
{
    SceneItemList made(0, 10);
    ASSERT_EQ(CreateTextObjects(logo, style, 1, false, -1, 0, &made), 0);
    // The name is the block's name and the letter; the second 'i' finds its name taken and gets
    // ".1".
    EXPECT_EQ(Names(made), (std::vector<std::string>{"Logo D", "Logo i", "Logo m", "Logo e", "Logo n", "Logo s",
                                                     "Logo i.1", "Logo a", "Logo t", "Logo o", "Logo r"}));
    // One entry per letter: two loops for letters with a hole (D, e, a, o) and for the i with its
    // dot, one for the rest.
    const int loops[] = {2, 2, 1, 2, 1, 1, 2, 2, 1, 2, 1};
    SceneItemList found(0, 10);
    logo->findCharObjects(found);
    ASSERT_EQ(found.count(), 11);
    for (int i = 0; i < made.count(); ++i) {
        ObjectX* o = static_cast<ObjectX*>(made.item(i));
        EXPECT_TRUE(isTextObject(o));
        Profile* face = o->profile();
        ASSERT_NE(face, nullptr);
        EXPECT_EQ(face->charIndex(), i);
        EXPECT_EQ(face->textBlockItem(), logo);
        EXPECT_EQ(face->curves()->loops.count(), loops[i]) << i;
        EXPECT_DOUBLE_EQ(o->transform().translate().x, 40.0 * i);
        PolyMesh* mesh = o->mesh(1, nullptr);
        ASSERT_NE(mesh, nullptr) << i;
        EXPECT_GT(mesh->polygonCount(), 0) << i;
    }
    // The glyphs are scaled to the run's size: 'D' is about 0.73 em high.
    Box3 box;
    static_cast<ObjectX*>(made.item(0))->localBounds(&box, 1);
    // The run keeps its default size of 72 and the letter is 1493 of 2048 units high, so about
    // 52.5.
    EXPECT_NEAR(box.y.max - box.y.min, 72.0 * 1493 / 2048, 1.0);

    SceneItemList sel(0, 10);
    // With nothing selected, the step goes to the first character.
    EXPECT_TRUE(logo->selectNextChar(sel));
    EXPECT_EQ(sel.item(0), made.item(0));
    sel.clear();
    sel.append(made.item(10));
    // After the last character there is no next one: the call answers false and empties the
    // selection, so the word step below starts from the beginning and takes all 11 letters.
    EXPECT_FALSE(logo->selectNextChar(sel));
    EXPECT_EQ(sel.count(), 0);
    EXPECT_TRUE(logo->selectNextWord(sel));
    EXPECT_EQ(sel.count(), 11);
}

TEST_F(LogoText, RebuildRenamesAfterAnEdit)
{
    SceneItemList made(0, 10);
    CreateTextObjects(logo, style, 1, false, -1, 0, &made);
    // The second character becomes a blank: its object is renamed.
    logo->blankChar(1);
    // blankChar changes only the character; the object's name follows in the rebuild. The rebuild
    // keeps the objects, so the pointers in made are still good.
    RebuildAllTextObjects(&scene, 1);
    // rfind with position 0 looks for the text only at the start, so a number after the name does
    // not matter.
    EXPECT_EQ(std::string(made.item(1)->name()).rfind("Logo space", 0), 0u);
    EXPECT_STREQ(made.item(0)->name(), "Logo D");
}

TEST_F(LogoText, DuplicationMakesANewBlock)
{
    SceneItemList made(0, 10);
    CreateTextObjects(logo, style, 1, false, -1, 0, &made);
    SceneItemList copies(0, 10);
    TextBlock* copy = DuplicateTextBlock(logo, Vector3(50, -50, 0), &copies);
    ASSERT_NE(copy, nullptr);
    // The copy's name is not taken from "Logo".
    EXPECT_STREQ(copy->name(), "TextBlock.1");
    ASSERT_EQ(copies.count(), 11);
    for (int i = 0; i < copy->charCount(); ++i)
        EXPECT_EQ(copy->charAt(i)->origIndex, -1);
    EXPECT_EQ(copy->fonts().count(), 1);
    for (int i = 0; i < 11; ++i) {
        ObjectX* o = static_cast<ObjectX*>(copies.item(i));
        ObjectX* from = static_cast<ObjectX*>(made.item(i));
        EXPECT_EQ(o->profile()->textBlockItem(), copy);
        EXPECT_DOUBLE_EQ(o->transform().translate().x, from->transform().translate().x + 50);
        EXPECT_DOUBLE_EQ(o->transform().translate().y, from->transform().translate().y - 50);
        ASSERT_NE(o->styleItem(), nullptr);
        // A copied object gets its own copy of the style, so a change to one style does not reach
        // the source objects.
        EXPECT_NE(o->styleItem(), from->styleItem());
        EXPECT_EQ(std::string(o->styleItem()->name()).rfind("defaultObjXStyle.", 0), 0u);
    }
    // Without "defaultObjXStyle" nothing is made, and nothing throws.
    SceneX bare("bare");
    TextBlock* lone = new TextBlock(&bare, "lone");
    // The list of copies may be null when the caller does not want it.
    EXPECT_EQ(DuplicateTextBlock(lone, Vector3(0, 0, 0), nullptr), nullptr);
}

// A source whose line end has no object: the copy is made again the second
// way, without objects for line ends, so the copies pair with the sources
// character for character.
TEST_F(LogoText, DuplicationFallsBackToTheSecondWay)
{
    // Code 13 is the line end. It first gets an object like the letters, hence four objects.
    TextBlock* b = CodesBlock("Two", {97, 98, 13, 99});
    SceneItemList made(0, 10);
    ASSERT_EQ(CreateTextObjects(b, style, 1, false, -1, 0, &made), 0);
    ASSERT_EQ(made.count(), 4);
    // The face has to be fetched while its object still exists, as the object is deleted first and
    // the face on its own after it.
    SceneItem* lineEndFace = made.item(2)->profileItem();
    DeleteSceneItem(made.item(2));
    DeleteSceneItem(lineEndFace);
    SceneItemList sources(0, 10);
    b->findCharObjects(sources);
    // The block still has four characters, but only three have an object.
    ASSERT_EQ(sources.count(), 3);

    SceneItemList copies(0, 10);
    TextBlock* copy = DuplicateTextBlock(b, Vector3(0, 0, 0), &copies);
    ASSERT_NE(copy, nullptr);
    EXPECT_EQ(copy->charCount(), 4);
    ASSERT_EQ(copies.count(), 3);
    SceneItemList found(0, 10);
    copy->findCharObjects(found);
    EXPECT_EQ(found.count(), 3);
    for (int k = 0; k < 3; ++k) {
        // List position and character index differ after the gap: the three objects belong to
        // characters 0, 1 and 3, in the source and in the copy.
        int sourceIndex = sources.item(k)->profileItem()->charIndex();
        int copyIndex = copies.item(k)->profileItem()->charIndex();
        EXPECT_EQ(copyIndex, sourceIndex) << k;
        EXPECT_EQ(copy->charAt(copyIndex)->code, b->charAt(sourceIndex)->code) << k;
    }
    // One block copy stays: the first attempt was taken back.
    int blocks = 0;
    // A place in the scene's block list can be null, so only the blocks really there are counted:
    // the logo from SetUp, "Two" and its copy.
    for (int i = 0; i < scene.textBlockCount(); ++i)
        blocks += scene.textBlock(i) ? 1 : 0;
    EXPECT_EQ(blocks, 3);
}

// Codes 1 and 10 in a block: fonts, objects and the steps all end.
TEST_F(LogoText, MarkersAndLineFeeds)
{
    TextBlock* b = CodesBlock("Breaks", {97, 1, 10, 98, 1});
    SceneItemList made(0, 10);
    ASSERT_EQ(CreateTextObjects(b, style, 1, false, -1, 0, &made), 0);
    EXPECT_EQ(made.count(), 5);
    // Code 1 has no letter to show, so its object is named with "Char" instead.
    EXPECT_EQ(std::string(made.item(1)->name()).rfind("Breaks Char", 0), 0u);
    SceneItemList sel(0, 10);
    int steps = 0;
    // The limit of 10 ends the loop even if the selection should stop moving on, so such a fault
    // fails the test rather than hanging it.
    while (b->selectNextParagraph(sel) && steps < 10)
        ++steps;
    EXPECT_EQ(steps, 2);
    steps = 0;
    sel.clear();
    while (b->selectNextWord(sel) && steps < 10)
        ++steps;
    EXPECT_LT(steps, 10);
    char text[16] = {0};
    b->plainText(text, sizeof text);
    // The line feed is read out as a carriage return, while code 1 stays as it is.
    EXPECT_STREQ(text, "a\001\rb\001");
}

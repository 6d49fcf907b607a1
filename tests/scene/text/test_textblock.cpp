// Text-character objects on a text block: pivot, layout width and duplication.

#include "scene/text/TextBlock.h"

#include "TextSceneSupport.h"
#include "materials/MaterialX.h"
#include "objects/ObjectX.h"
#include "objects/ObjectXStyle.h"
#include "objects/Profile.h"
#include "scene/SceneX.h"
#include "tests/support/Outlines.h"

#include <gtest/gtest.h>

namespace {

// Builds a block with one character, a glyph profile tied to it and an object that wears this
// profile as its face, with no font involved, and checks how that object differs from others in
// pivot, layout box and duplication. The constructor makes the style and the profile before the
// object, which refers to both by name. The item classes are registered once, before the first
// scene is filled.
class TextObjects : public ::testing::Test {
protected:
    static void SetUpTestSuite()
    {
        RegisterMaterialClasses();
        RegisterObjectXClasses();
        RegisterTextClasses();
    }

    TextObjects() : scene("text")
    {
        AddDefaultStyle(&scene, 100);
        block = new TextBlock(&scene, "block");
        TextChar* c = block->addChar();
        c->width = 30.0;
        c->baseY = 2.0;
        c->baseShift = 1.0;
        // The last argument ties the profile to character 0 of the block.
        ProfileT* glyph = new ProfileT(&scene, "glyph0", block, 0);
        glyph->curves()->loops.append(dmxtest::RectangleLoop(10, 0, 30, 40));
        character = new ObjectX(&scene, "char0");
        character->setFace("glyph0");
        character->setStyle("defaultObjXStyle");
    }

    SceneX scene;
    TextBlock* block = nullptr;
    ObjectX* character = nullptr;
};

TEST_F(TextObjects, CharacterObjectsAreTextObjects)
{
    EXPECT_TRUE(isTextObject(character));
    EXPECT_EQ(character->profile()->textBlockItem(), block);
    ProfileT* glyph = static_cast<ProfileT*>(character->profile());
    glyph->setTextBlock(nullptr);
    EXPECT_EQ(glyph->textBlockItem(), nullptr);
}

TEST_F(TextObjects, CharactersKeepTheirPivot)
{
    // The glyph starts at x = 10, so a pivot moved to the outline would show as an origin other
    // than 0 once the mesh is built.
    character->transform().setOrigin(Vector3(0, 0, 0));
    ASSERT_NE(character->mesh(1, nullptr), nullptr);
    Vector3 origin = character->transform().origin();
    EXPECT_EQ(origin.x, 0.0);
    EXPECT_EQ(origin.y, 0.0);

    Box3 layout = character->layoutBounds();
    EXPECT_EQ(layout.x.min, 0.0);
    // The box is the character's width of 30 measured from the pivot, not the box of the outline.
    EXPECT_EQ(layout.x.max, 30.0);
    Vector3 centre;
    Box3 map = character->mapBounds(&centre, false);
    EXPECT_NEAR(centre.y, 20.03 + 1.0, 1e-6);
    EXPECT_NEAR(map.x.max - map.x.min, 30.0, 1e-9);
}

TEST_F(TextObjects, DuplicatingACharacterAddsOneToItsBlock)
{
    ObjectX* copy = new ObjectX(&scene, character, 3);
    EXPECT_EQ(block->charCount(), 2);
    ASSERT_NE(copy->profile(), nullptr);
    EXPECT_NE(copy->profile(), character->profile());
    // The copy has a profile of its own, tied to the character just added: index 1 of two.
    EXPECT_EQ(copy->profile()->charIndex(), 1);
    EXPECT_EQ(copy->profile()->textBlockItem(), block);
    EXPECT_TRUE(isTextObject(copy));

    EXPECT_FALSE(block->removeChar(1));
    EXPECT_TRUE(block->removeChar(0));
}

}  // namespace

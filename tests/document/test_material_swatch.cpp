// The material swatch: the editor's values with their undo steps and their
// defaults without a material, the map slots, the copy onto another swatch,
// the exact-name replacement when a swatch is made, and the ball thumbnail.
#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "document/ThumbnailBackgrounds.h"
#include "document/ThumbnailRenders.h"
#include "document/UndoRecorder.h"
#include "materials/ImageFile.h"
#include "materials/ImageMap.h"
#include "tests/document/test_swatch_library_fixture.h"
#include "toolkit/qrBitmap.h"
#include "toolkit/qrColor.h"

namespace {

// Checks a swatch from both sides: the value it takes and reports, and what ends up in the
// MaterialX behind it. Swatches are made through the material manager, so each one made by the
// fixture is bound to a material of the current scene, which M reaches directly. Undo steps are
// counted against a cleared history or an earlier count. The thumbnail's dirty flag shows that an
// edit was noticed, so a new bitmap is set before the edits whose flag is read. The last test also
// needs the built-in images and the renderer in place first.
class MaterialSwatchTest : public SwatchLibraryTest {
protected:
    // A swatch of a new material of the current scene (off the bin).
    DimenMaterialStyle* Swatch(const char* name)
    {
        return materials.addMaterialSwatch(new MaterialX(scene(), name));
    }
    // The cast is unchecked: s must hold a MaterialX, and a swatch bound to no material has a null
    // item.
    static MaterialX* M(DimenMaterialStyle* s) { return static_cast<MaterialX*>(s->item()); }
    int UndoSteps()
    {
        int undo = 0, redo = 0;
        GetUndoState(scene(), &undo, &redo);
        return undo;
    }
};

// Each row sets its value without a step, then the value plus one with a step, and undoes that:
// bumpiness goes 50, 51 and back to 50.
TEST_F(MaterialSwatchTest, ValuesAreStoredScaledWithUndoStepsWhereAsked)
{
    DimenMaterialStyle* s = Swatch("Gold");
    ASSERT_NE(s, nullptr);
    ClearUndoHistory(scene());
    // value is what the swatch takes and reports, stored what the material holds: 50 becomes 0.5
    // for bumpiness, while 33 stays 33 for sharpness.
    struct Case {
        const char* what;
        void (DimenMaterialStyle::*set)(double, bool);
        double (DimenMaterialStyle::*get)();
        double value, stored;
        double (*read)(MaterialX*);
    } cases[] = {
        {"bumpiness", &DimenMaterialStyle::setBumpiness, &DimenMaterialStyle::bumpiness, 50, 0.5,
         [](MaterialX* m) { return m->bumpAmount(); }},
        {"transparency", &DimenMaterialStyle::setTransparency, &DimenMaterialStyle::transparency, 25, 0.25,
         [](MaterialX* m) { return m->transparency(); }},
        {"reflectivity", &DimenMaterialStyle::setReflectivity, &DimenMaterialStyle::reflectivity, 80, 0.8,
         [](MaterialX* m) { return m->reflectivity(); }},
        {"sharpness", &DimenMaterialStyle::setHighlightSharpness, &DimenMaterialStyle::highlightSharpness, 33, 33,
         [](MaterialX* m) {
             double a = 0, b = 0;
             // One call gives both numbers, sharpness first and brightness second; this row needs
             // the first, the next row the second.
             m->specular(&a, &b);
             return a;
         }},
        {"brightness", &DimenMaterialStyle::setHighlightBrightness, &DimenMaterialStyle::highlightBrightness, 0.75,
         0.75,
         [](MaterialX* m) {
             double a = 0, b = 0;
             m->specular(&a, &b);
             return b;
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        s->setThumbnail(new qrBitmap(50, 50, 24));
        const int before = UndoSteps();
        (s->*c.set)(c.value, false);
        EXPECT_DOUBLE_EQ(c.read(M(s)), c.stored);
        EXPECT_DOUBLE_EQ((s->*c.get)(), c.value);
        EXPECT_TRUE(s->thumbnailDirty());
        EXPECT_EQ(UndoSteps(), before);
        (s->*c.set)(c.value + 1, true);
        EXPECT_EQ(UndoSteps(), before + 1);
        ASSERT_NE(UndoLastStep(scene()), -1);
        // The undone value is the one set without a step, so the recorded step must hold the state
        // just before its own edit, not that of the last recorded one.
        EXPECT_DOUBLE_EQ((static_cast<DimenMaterialStyle*>(s)->*c.get)(), c.value);
    }
    // Sharpness and brightness keep each other.
    EXPECT_DOUBLE_EQ(s->highlightSharpness(), 33);
    // Both values lie in the material's one specular pair, so setting 0.75 must write the earlier
    // 33 back with it.
    EXPECT_DOUBLE_EQ(s->highlightBrightness(), 0.75);
    // The diffuse colour in 16-bit channels, clamped.
    s->setDiffuseColor(qrColor(65535, 32768, 0, qrColor::RGBModel));
    qrColor c;
    s->diffuseColor(c);
    // The channels must survive the trip exactly. 32768 of 65535 is about 0.500008 as a fraction,
    // so converting back by cutting off instead of rounding could give 32767.
    EXPECT_EQ(c.red(), 65535);
    EXPECT_EQ(c.green(), 32768);
    EXPECT_EQ(c.blue(), 0);
    s->setStyle(2);
    EXPECT_EQ(s->style(), 2);
}

// The null item must be handled in each getter and setter called here, since files are read before
// names are bound.
TEST_F(MaterialSwatchTest, WithoutAMaterialGettersAnswerDefaultsAndSettersOnlyDirtyTheThumbnail)
{
    // A swatch as a file's reading makes it: its name is bound to no material.
    DimenMaterialStyle* s = new DimenMaterialStyle(scene());
    materials.swatches().place(s, kSwatchOffBin, kSwatchOffBin);
    ASSERT_EQ(s->item(), nullptr);
    EXPECT_DOUBLE_EQ(s->highlightSharpness(), 20.0);
    EXPECT_DOUBLE_EQ(s->highlightBrightness(), 0.5);
    EXPECT_DOUBLE_EQ(s->bumpiness(), 0.0);
    EXPECT_EQ(s->style(), 0);
    EXPECT_FALSE(s->mapEnabled(DimenMaterialStyle::kColourSlot));
    qrColor c;
    s->diffuseColor(c);
    const qrColor grey(18);
    EXPECT_EQ(qrColor(c).red(), qrColor(grey).red());
    EXPECT_EQ(qrColor(c).blue(), qrColor(grey).blue());
    s->setThumbnail(new qrBitmap(50, 50, 24));
    // An undo step is asked for although there is no material to record; the call must still come
    // through and mark the thumbnail.
    s->setBumpiness(50, true);
    EXPECT_TRUE(s->thumbnailDirty());
    s->setThumbnail(new qrBitmap(50, 50, 24));
    s->setMap(DimenMaterialStyle::kBumpSlot, "/x.jpg", nullptr);
    EXPECT_TRUE(s->thumbnailDirty());
    // A caller has to expect null here, not an empty bitmap.
    EXPECT_EQ(s->renderThumbnail(50, 50), nullptr);
}

// The steps build on one another in one material, so their order matters: the colour map is set
// before it is removed, and the shared layer map is there before its slot is switched off.
TEST_F(MaterialSwatchTest, MapSlots)
{
    DimenMaterialStyle* s = Swatch("Mapped");
    ASSERT_NE(s, nullptr);
    MaterialX* m = M(s);
    // Two plain paths: two maps with distinct names made from "ImageMap".
    s->setMap(DimenMaterialStyle::kColourSlot, "/pics/a.jpg", nullptr);
    s->setMap(DimenMaterialStyle::kSpecularSlot, "/pics/b.jpg", nullptr);
    ASSERT_NE(m->colorMap(), nullptr);
    ASSERT_NE(m->specularMap(), nullptr);
    EXPECT_NE(m->colorMap(), m->specularMap());
    // Only the eight letters of "ImageMap" are compared, because what follows them keeps the two
    // names apart.
    EXPECT_EQ(std::strncmp(m->colorMap()->name(), "ImageMap", 8), 0);
    EXPECT_EQ(std::strncmp(m->specularMap()->name(), "ImageMap", 8), 0);
    EXPECT_STREQ(s->mapFileName(DimenMaterialStyle::kColourSlot), "/pics/a.jpg");
    EXPECT_TRUE(m->hasMapFlag(16));
    EXPECT_TRUE(m->hasMapFlag(1024));
    // None on the colour slot removes the map and keeps bit 16.
    s->setThumbnail(new qrBitmap(50, 50, 24));
    s->setMap(DimenMaterialStyle::kColourSlot, nullptr, nullptr);
    EXPECT_EQ(m->colorMap(), nullptr);
    // The flag alone therefore doesn't prove that a map is there; the map pointer has to be tested
    // too.
    EXPECT_TRUE(m->hasMapFlag(16));
    EXPECT_TRUE(s->thumbnailDirty());
    // A layer path twice: one shared map of that name.
    s->setMap(DimenMaterialStyle::kBumpSlot, "|ExtMap3", nullptr);
    s->setMap(DimenMaterialStyle::kTransparencySlot, "|ExtMap3", nullptr);
    ASSERT_NE(m->bumpMap(), nullptr);
    EXPECT_EQ(m->bumpMap(), m->transparencyMap());
    EXPECT_STREQ(m->bumpMap()->name(), "|ExtMap3");
    EXPECT_TRUE(s->mapEnabled(DimenMaterialStyle::kBumpSlot));
    // The bits by slot, and the switch.
    const int bits[] = {16, 1024, 32, 64, 128};
    // The table is in slot order and must have kSlotCount entries: a new slot without an entry
    // would make this loop read past its end.
    for (int slot = 0; slot < DimenMaterialStyle::kSlotCount; ++slot)
        EXPECT_EQ(DimenMaterialStyle::mapBit(slot), bits[slot]);
    // Switching off clears bit 128 and leaves the map in its slot.
    s->setMapEnabled(DimenMaterialStyle::kBumpSlot, false);
    EXPECT_FALSE(m->hasMapFlag(128));
    EXPECT_NE(m->bumpMap(), nullptr);
}

TEST_F(MaterialSwatchTest, ApplyToCopiesAllButTheStyle)
{
    DimenMaterialStyle* from = Swatch("From");
    DimenMaterialStyle* to = Swatch("To");
    ASSERT_TRUE(from && to);
    M(from)->setDiffuse(ColorRGBA(0.9f, 0.1f, 0.2f, 1));
    M(from)->setAmbient(ColorRGBA(0.3f, 0.3f, 0.3f, 1));
    M(from)->setSpecular(40, 0.9);
    M(from)->setTransparency(0.4);
    M(from)->setReflectivity(0.6);
    M(from)->setBump(0.7);
    // The target's style stays 0, so a 3 found there at the end would show that the style was
    // copied as well.
    M(from)->setStyle(3);
    M(from)->setFlag(MaterialSpecularFlag, true);
    from->setMap(DimenMaterialStyle::kColourSlot, "/pics/c.jpg", nullptr);
    // The target's own reflection map goes (the source has none) but its bit stays.
    to->setMap(DimenMaterialStyle::kReflectionSlot, "/pics/r.jpg", nullptr);
    from->setThumbnail(new qrBitmap(50, 50, 24));
    // Cleared after the preparation, so the count of 1 below means that all values and maps were
    // copied in one step.
    ClearUndoHistory(scene());
    from->applyTo(to);
    int undo = 0, redo = 0;
    GetUndoState(scene(), &undo, &redo);
    EXPECT_EQ(undo, 1);
    MaterialX* t = M(to);
    EXPECT_FLOAT_EQ(t->diffuse().r, 0.9f);
    EXPECT_FLOAT_EQ(t->ambient().r, 0.3f);
    double a = 0, b = 0;
    t->specular(&a, &b);
    EXPECT_DOUBLE_EQ(a, 40);
    EXPECT_DOUBLE_EQ(b, 0.9);
    EXPECT_DOUBLE_EQ(t->transparency(), 0.4);
    EXPECT_DOUBLE_EQ(t->reflectivity(), 0.6);
    EXPECT_DOUBLE_EQ(t->bumpAmount(), 0.7);
    EXPECT_TRUE(t->hasMapFlag(MaterialSpecularFlag));
    EXPECT_EQ(t->style(), 0);
    ASSERT_NE(t->colorMap(), nullptr);
    EXPECT_STREQ(to->mapFileName(DimenMaterialStyle::kColourSlot), "/pics/c.jpg");
    EXPECT_TRUE(t->hasMapFlag(16));
    EXPECT_EQ(t->reflectionMap(), nullptr);
    EXPECT_TRUE(t->hasMapFlag(32));
    ASSERT_NE(to->thumbnail(-1, -1), nullptr);
    // The target gets a bitmap of its own; sharing the pointer would tie the two swatches'
    // thumbnails together.
    EXPECT_NE(to->thumbnail(-1, -1), from->thumbnail(-1, -1));
    EXPECT_FALSE(to->thumbnailDirty());
}

TEST_F(MaterialSwatchTest, MakingASwatchReplacesOnlyTheExactName)
{
    DimenMaterialStyle* gold = Swatch("Gold");
    ASSERT_NE(gold, nullptr);
    materials.swatches().place(gold, 0, 0);
    // The name differs from "Gold" in case alone, so a comparison that ignores case would drop the
    // first swatch here.
    DimenMaterialStyle* lower = materials.addMaterialSwatch(new MaterialX(scene(), "gold"));
    ASSERT_NE(lower, nullptr);
    EXPECT_TRUE(materials.swatches().lists(gold));
    const int count = materials.swatches().count();
    // The same material again: the new swatch takes the place of the old one, so the count stays.
    // The pointer gold is not used after this.
    DimenMaterialStyle* again = materials.addMaterialSwatch(scene()->findMaterial("Gold"));
    ASSERT_NE(again, nullptr);
    EXPECT_EQ(materials.swatches().count(), count);
    EXPECT_TRUE(materials.swatches().lists(lower));
}

TEST_F(MaterialSwatchTest, TheThumbnailIsTheMaterialOnTheBall)
{
    CreateBuiltInImages();
    ASSERT_NE(BallBackground(), nullptr);
    // The renderer is installed before initThumbnailRenderers is called, and both come before the
    // first thumbnail is asked for.
    InstallThumbnailRenderer();
    ASSERT_TRUE(prefs.initThumbnailRenderers());
    DimenMaterialStyle* red = Swatch("Red");
    DimenMaterialStyle* blue = Swatch("Blue");
    M(red)->setDiffuse(ColorRGBA(0.9f, 0.05f, 0.05f, 1));
    M(blue)->setDiffuse(ColorRGBA(0.05f, 0.05f, 0.9f, 1));
    qrBitmap* r = red->thumbnail(50, 50);
    ASSERT_NE(r, nullptr);
    EXPECT_EQ(r->width(), 50);
    EXPECT_FALSE(red->thumbnailDirty());
    EXPECT_EQ(red->thumbnail(50, 50), r) << "a clean thumbnail of the size is not rendered again";
    // Stored blue, green, red: the ball's middle is red on the red swatch and blue on the other.
    const std::uint8_t* p = r->pixelAddress(25, 25);
    ASSERT_NE(p, nullptr);
    // The margin of 40 leaves room for the shading of the ball, so only the dominant channel is
    // tested and not an exact colour.
    EXPECT_GT(p[2], p[0] + 40);
    // Blue is rendered after red, which is why the ball's material ends with a blue of 0.9 and not
    // 0.05.
    qrBitmap* b = blue->thumbnail(50, 50);
    ASSERT_NE(b, nullptr);
    const std::uint8_t* q = b->pixelAddress(25, 25);
    EXPECT_GT(q[0], q[2] + 40);
    // The corner is the background, alike on both.
    EXPECT_EQ(std::memcmp(r->pixelAddress(1, 1), b->pixelAddress(1, 1), 3), 0);
    // The ball scene keeps the last material.
    EXPECT_FLOAT_EQ(static_cast<MaterialX*>(prefs.ballsScene()->findMaterial("ballMtl"))->diffuse().b, 0.9f);
}

}  // namespace

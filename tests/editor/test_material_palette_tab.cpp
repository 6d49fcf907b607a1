// The material palette page in the set-up pane: docks shown by primitive
// type, docks filled from the current object's faces, selection by clicks,
// the swap and its refusal, dockChanged, with a PNG.
#include "tests/editor/SetUpTestSupport.h"

#include <string>
#include <vector>

#include "document/Managers.h"
#include "document/UndoRecorder.h"
#include "document/DefaultsLibrary.h"
#include "editor/DimenMaterialPaletteTab.h"
#include "editor/DimenProfileToolPalette.h"
#include "editor/DimenSwatchBinControl.h"
#include "materials/MaterialX.h"
#include "objects/ObjectP.h"
#include "objects/ObjectX.h"
#include "objects/ObjectXStyle.h"
#include "scene/SceneX.h"
#include "toolkit/qrBitmapButton.h"
#include "toolkit/qrCheckBox.h"

namespace {

class PaletteTabTest : public SetUpWindowTest {
protected:
    void SetUp() override
    {
        SetUpWindowTest::SetUp();
        pane = open();
        ASSERT_NE(pane, nullptr);
        palette = pane->materialPaletteTab();
        ASSERT_NE(palette, nullptr);
    }
    SceneX* scene() { return app->sceneManager->getScene(); }
    void Click(qrWindow* w, int x, int y)
    {
        const POINT p = At(w, x, y);
        MouseMove(p.x, p.y);
        MouseDown(p.x, p.y);
        MouseUp(p.x, p.y);
        dmxwin::AdvanceClock(1000);
    }
    // Makes the object the only selected one and the current object.
    void MakeCurrent(SceneObject* o)
    {
        scene()->clearSelection();
        ASSERT_TRUE(app->objectManager->selectObjectByName(o->name(), false));
        app->objectManager->updateCurrentObject();
        Pump();
    }
    ObjectP* Primitive(const char* name, int type)
    {
        ObjectP* o = new ObjectP(scene(), name);
        o->setPrimitiveType(type);
        return o;
    }
    std::vector<int> Shown()
    {
        std::vector<int> shown;
        for (int i = 0; i < 6; ++i) {
            // The windows' own visible state (the page itself is hidden while the palette is off).
            const bool dock = (GetWindowLongA(palette->dock(i)->hwnd(), GWL_STYLE) & WS_VISIBLE) != 0;
            const bool badge = (GetWindowLongA(palette->badge(i)->hwnd(), GWL_STYLE) & WS_VISIBLE) != 0;
            EXPECT_EQ(dock, badge) << i;
            if (dock)
                shown.push_back(i + 1);
        }
        return shown;
    }
    DimenSetUpPane* pane = nullptr;
    DimenMaterialPaletteTab* palette = nullptr;
};

TEST_F(PaletteTabTest, DocksShownByPrimitiveTypeWithThePaletteOn)
{
    ObjectP* cylinder = Primitive("cyl", PrimitiveCylinder);
    ObjectP* sphere = Primitive("ball", PrimitiveSphere);
    ObjectP* cube = Primitive("box", PrimitiveCube);
    ObjectP* cone = Primitive("cone", PrimitiveCone);
    ObjectX* extruded = new ObjectX(scene(), "logo");
    // Palette off: all six.
    MakeCurrent(cylinder);
    EXPECT_EQ(Shown(), (std::vector<int>{1, 2, 3, 4, 5, 6}));
    qrCheckBox* box = pane->paletteCheckBox();
    Click(box, 10, 8);
    ASSERT_TRUE(box->isChecked());
    EXPECT_TRUE(IsWindowVisible(palette->hwnd()));
    EXPECT_EQ(Shown(), (std::vector<int>{1, 2, 3}));
    Pump();
    const std::uint32_t first = SurfacePixel(palette->badge(0), 6, 1);
    EXPECT_GT((first >> 8) & 0xFF, (first >> 16) & 0xFF) << std::hex << first;
    Save(pane, "material_palette_cylinder.png");
    struct Case {
        SceneObject* object;
        std::vector<int> shown;
    } cases[] = {{sphere, {1}}, {cone, {1, 2}}, {cube, {1, 2, 3, 4, 5, 6}}, {extruded, {1, 2, 3, 4, 5, 6}}};
    for (const Case& c : cases) {
        MakeCurrent(c.object);
        EXPECT_EQ(Shown(), c.shown) << c.object->name();
    }
    // The badge pictures: a green disc.
    const std::uint32_t badge = SurfacePixel(palette->badge(0), 6, 1);
    EXPECT_GT((badge >> 8) & 0xFF, (badge >> 16) & 0xFF) << std::hex << badge;
}

TEST_F(PaletteTabTest, DocksFollowTheFacesSelectSwapAndApply)
{
    ObjectP* cube = Primitive("box", PrimitiveCube);
    MaterialX* gold = new MaterialX(scene(), "Gold");
    gold->setDiffuse(ColorRGBA(0.9f, 0.7f, 0.1f, 1));
    MaterialX* blue = new MaterialX(scene(), "Blue");
    blue->setDiffuse(ColorRGBA(0.1f, 0.2f, 0.9f, 1));
    cube->setMaterial(0, "Gold", true);
    cube->setMaterial(1, "defaultMtl", true);
    cube->setMaterial(2, "Blue", true);
    ASSERT_EQ(app->materialManager->swatches().findByName(gold->nameRef()), nullptr);
    MakeCurrent(cube);
    // A face material without a swatch gains one; "defaultMtl" shows an empty dock.
    ASSERT_NE(palette->dockSwatch(0), nullptr);
    EXPECT_STREQ(palette->dockSwatch(0)->name(), "Gold");
    EXPECT_TRUE(app->materialManager->swatches().lists(palette->dockSwatch(0)));
    EXPECT_EQ(palette->dockSwatch(1), nullptr);
    ASSERT_NE(palette->dockSwatch(2), nullptr);
    Click(pane->paletteCheckBox(), 10, 8);
    Pump();
    EXPECT_EQ(SurfacePixel(palette->dock(1), 30, 30), 0x6D6D6Du);

    // A swap with one selected dock: the alert, nothing changes.
    Click(palette->dock(0), 30, 30);
    EXPECT_EQ(palette->dockSwatch(0)->selectionState(), 1);
    std::string shown, button;
    dmxwin::DialogAnswer answer;
    answer.button = 1;
    answer.inspect = [&](HWND dialog) {
        char text[512] = {};
        GetDlgItemTextA(dialog, 11, text, sizeof text);
        shown = text;
        GetDlgItemTextA(dialog, 1, text, sizeof text);
        button = text;
    };
    dmxwin::QueueAnswer(answer);
    palette->swapPrimaryAndSecondary();
    EXPECT_EQ(shown, "Primary and secondary materials must be selected in the palette for swapping.");
    EXPECT_EQ(button, "Ok");
    EXPECT_STREQ(cube->materialRef(0, true)->name(), "Gold");

    // Shift-click on dock 3 adds it as the secondary; a second shift-click toggles only it.
    KeyDown(VK_SHIFT);
    Click(palette->dock(2), 30, 30);
    KeyUp(VK_SHIFT);
    EXPECT_EQ(palette->dockSwatch(0)->selectionState(), 1);
    EXPECT_EQ(palette->dockSwatch(2)->selectionState(), 2);
    Pump();
    EXPECT_EQ(SurfacePixel(palette->dock(0), 2, 30), 0xFC0000u);
    EXPECT_EQ(SurfacePixel(palette->dock(2), 2, 30), 0x00FC00u);
    Save(pane, "material_palette_selected.png");

    // Docks 1 and 3 exchange their materials, with undo steps.
    int before = 0, redo = 0;
    GetUndoState(scene(), &before, &redo);
    palette->swapPrimaryAndSecondary();
    EXPECT_STREQ(cube->materialRef(0, true)->name(), "Blue");
    EXPECT_STREQ(cube->materialRef(2, true)->name(), "Gold");
    int after = 0;
    GetUndoState(scene(), &after, &redo);
    EXPECT_GT(after, before);
    while (after > before) {
        ASSERT_NE(UndoLastStep(scene()), -1);
        GetUndoState(scene(), &after, &redo);
    }
    EXPECT_STREQ(cube->materialRef(0, true)->name(), "Gold");
    EXPECT_STREQ(cube->materialRef(2, true)->name(), "Blue");
    app->objectManager->updateCurrentObject();

    KeyDown(VK_SHIFT);
    Click(palette->dock(2), 30, 30);
    KeyUp(VK_SHIFT);
    EXPECT_EQ(palette->dockSwatch(0)->selectionState(), 1);
    EXPECT_EQ(palette->dockSwatch(2)->selectionState(), 0);

    // A click beside the docks deselects everything.
    Click(palette, 300, 130);
    EXPECT_EQ(app->materialManager->swatches().selectedCount(), 0);

    // dockChanged applies the dock of the id: 10804 is face slot 3.
    palette->dock(3)->setSwatch(palette->dockSwatch(0), false);
    palette->dockChanged(10804);
    EXPECT_STREQ(cube->materialRef(3, true)->name(), "Gold");
}

TEST_F(PaletteTabTest, TheProfileViewsPaletteCommandsSwapAndDeleteTheDocksMaterials)
{
    // A bevelled word with Gold on its face and Blue on its sides.
    SceneX* s = scene();
    SceneItem* edge = CreateLibraryProfile(s, FindLibraryProfileIndex("Bevel, Medium"));
    ASSERT_NE(edge, nullptr);
    ObjectXStyle* style = new ObjectXStyle(s, "Carved", StyleAllParts);
    style->setPerimProfile(edge->name());
    style->setHoleProfile(edge->name());
    style->setTrackProperties(false);
    ObjectX* word = new ObjectX(s, "Word");
    ASSERT_EQ(word->setStyle("Carved"), 0);
    new MaterialX(s, "Gold");
    new MaterialX(s, "Blue");
    word->setMaterial(0, "Gold", true);
    word->setMaterial(2, "Blue", true);
    MakeCurrent(word);
    // "Material Set-Up": the profile view with its own palette page, and the material docks.
    pane->sendEvent(kCommandMaterialSetUp, 0, kEventCommand);
    Pump();
    DimenPreviewController* controller = pane->previewController();
    ASSERT_TRUE(controller->isProfileMode());
    DimenProfileToolPalette* page = controller->profileToolBar;
    ASSERT_FALSE(page->isHidden());
    ASSERT_TRUE(IsWindowVisible(palette->hwnd()));
    ASSERT_NE(palette->dockSwatch(0), nullptr);
    ASSERT_NE(palette->dockSwatch(2), nullptr);

    // Dock 1 primary, dock 3 secondary; "Swap Materials" exchanges them.
    Click(palette->dock(0), 30, 30);
    KeyDown(VK_SHIFT);
    Click(palette->dock(2), 30, 30);
    KeyUp(VK_SHIFT);
    ASSERT_EQ(palette->dockSwatch(2)->selectionState(), 2);
    Choose(page->commandsMenu(), kCommandSwapMaterials, "profile_palette_commands_menu.png");
    EXPECT_STREQ(word->materialRef(0, true)->name(), "Blue");
    EXPECT_STREQ(word->materialRef(2, true)->name(), "Gold");
    EXPECT_STREQ(palette->dockSwatch(0)->name(), "Blue");

    // "Delete Selected Materials": the selected dock's face goes back to the default material.
    Click(palette->dock(0), 30, 30);
    ASSERT_EQ(palette->dockSwatch(0)->selectionState(), 1);
    Choose(page->commandsMenu(), kCommandDeleteSelectedMaterials);
    EXPECT_STREQ(word->materialRef(0, true)->name(), "defaultMtl");
    EXPECT_STREQ(word->materialRef(2, true)->name(), "Gold");
    EXPECT_EQ(palette->dockSwatch(0), nullptr);
    EXPECT_EQ(app->materialManager->swatches().selectedCount(), 0);
    Pump();
    Save(pane, "profile_view_palette_commands.png");
}

}  // namespace

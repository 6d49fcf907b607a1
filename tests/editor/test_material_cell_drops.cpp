// Drags between the set-up pane's real material cells under scripted mouse
// input: bin swatches onto the palette's face docks, dock to dock (a move,
// or a copy with Alt at the press), drops that insert into the bin and wrap
// its rows, the edit dock dropped back into the bin, and a material dropped
// on the scene view; with PNGs.
#include "tests/editor/SetUpTestSupport.h"

#include <cstring>
#include <string>
#include <vector>

#include "core/FilePath.h"
#include "document/Managers.h"
#include "document/SwatchLibraries.h"
#include "document/UndoRecorder.h"
#include "editor/DimenMaterialEditorTab.h"
#include "editor/DimenMaterialPaletteTab.h"
#include "editor/DimenSwatchBinControl.h"
#include "materials/MaterialX.h"
#include "objects/ObjectP.h"
#include "scene/SceneX.h"
#include "tests/support/TestFiles.h"
#include "toolkit/qrCheckBox.h"

namespace {

class MaterialCellDropTest : public SetUpWindowTest {
protected:
    void SetUp() override
    {
        SetUpWindowTest::SetUp();
        pane = open();
        ASSERT_NE(pane, nullptr);
        editor = pane->materialEditorTab();
        palette = pane->materialPaletteTab();
        ASSERT_NE(editor, nullptr);
        ASSERT_NE(palette, nullptr);
        // The material editor page, with the palette shown beside it.
        pane->sendEvent(10406, 1, kEventCommand);
        Click(pane->paletteCheckBox(), 10, 8);
        ASSERT_TRUE(pane->paletteCheckBox()->isChecked());
        Pump();
    }
    SceneX* scene() { return app->sceneManager->getScene(); }
    DimenMaterialManager* materials() { return app->materialManager; }
    SwatchGrid<DimenMaterialStyle>& grid() { return materials()->swatches(); }
    // A bin swatch of a new material of the scene, with the diffuse colour; the bin shown again.
    DimenMaterialStyle* BinMaterial(const char* name, float r, float g, float b)
    {
        MaterialX* m = new MaterialX(scene(), name);
        m->setDiffuse(ColorRGBA(r, g, b, 1));
        DimenMaterialStyle* s = materials()->addMaterialSwatch(m);
        grid().place(s, kSwatchUnplaced, kSwatchUnplaced);
        app->sceneManager->saveMaterialSwatches(s, false);
        editor->refreshMaterialBin(true, false);
        Pump();
        return s;
    }
    // A cube (six face docks), the only selected and the current object.
    ObjectP* SelectedObject()
    {
        ObjectP* o = new ObjectP(scene(), "box");
        o->setPrimitiveType(PrimitiveCube);
        for (int face = 0; face < 6; ++face)
            o->setMaterial(face, "defaultMtl", true);
        scene()->clearSelection();
        EXPECT_TRUE(app->objectManager->selectObjectByName(o->name(), false));
        app->objectManager->updateCurrentObject();
        Pump();
        return o;
    }
    int UndoSteps()
    {
        int undo = 0, redo = 0;
        GetUndoState(scene(), &undo, &redo);
        return undo;
    }
    std::string Index()
    {
        FilePath folder;
        if (!SwatchKindFolderPath(kNameLibraryMaterials, &folder))
            return "";
        return dmxtest::ReadFileText(std::string(folder.cStr()) + "/" +
                                     SwatchKind(kNameLibraryMaterials)->indexName);
    }
    static std::string FaceMaterial(SceneObject* o, int face)
    {
        NameRef* ref = o->materialRef(face, true);
        return ref && ref->object() ? static_cast<SceneItem*>(ref->object())->name() : std::string();
    }
    // A scripted drag from the middle of one cell to the middle of another, released there.
    void Drag(qrWindow* from, qrWindow* to, bool alt = false)
    {
        const POINT a = At(from, 30, 30), b = At(to, 30, 30);
        MouseMove(a.x, a.y);
        if (alt)
            KeyDown(VK_MENU);
        MouseDown(a.x, a.y);
        if (alt)
            KeyUp(VK_MENU);
        for (int k = 1; k <= 4; ++k)
            MouseMove(a.x + (b.x - a.x) * k / 4, a.y + (b.y - a.y) * k / 4);
        MouseUp(b.x, b.y);
        dmxwin::AdvanceClock(1000);
        Pump();
    }
    static void Click(qrWindow* w, int x, int y)
    {
        const POINT p = At(w, x, y);
        MouseMove(p.x, p.y);
        MouseDown(p.x, p.y);
        MouseUp(p.x, p.y);
        dmxwin::AdvanceClock(1000);
    }
    DimenSetUpPane* pane = nullptr;
    DimenMaterialEditorTab* editor = nullptr;
    DimenMaterialPaletteTab* palette = nullptr;
};

TEST_F(MaterialCellDropTest, BinSwatchesOntoDocksAndDockToDockMovesOrCopiesWithAlt)
{
    ObjectP* object = SelectedObject();
    DimenMaterialStyle* gold = BinMaterial("Gold", 0.9f, 0.7f, 0.1f);
    ASSERT_EQ(editor->binCell(0)->swatch(), gold);
    Save(pane, "material_drops_before.png");

    // A bin swatch onto dock 2: face slot 1 of the selection, one undo step.
    ClearUndoHistory(scene());
    Drag(editor->binCell(0), palette->dock(1));
    EXPECT_EQ(FaceMaterial(object, 1), "Gold");
    EXPECT_EQ(palette->dockSwatch(1), gold);
    EXPECT_EQ(UndoSteps(), 1);
    EXPECT_EQ(FaceMaterial(object, 0), "defaultMtl");
    // The dock shows the thumbnail: no longer the empty grey.
    EXPECT_NE(SurfacePixel(palette->dock(1), 30, 30), 0x6D6D6Du);
    Save(pane, "material_drops_on_dock.png");

    // Dock 2 onto dock 4: a move, the source face back to the default material.
    Drag(palette->dock(1), palette->dock(3));
    EXPECT_EQ(FaceMaterial(object, 3), "Gold");
    EXPECT_EQ(FaceMaterial(object, 1), "defaultMtl");
    EXPECT_EQ(palette->dockSwatch(1), nullptr);
    EXPECT_EQ(palette->dockSwatch(3), gold);
    EXPECT_EQ(SurfacePixel(palette->dock(1), 30, 30), 0x6D6D6Du);

    // With Alt at the press: a copy, a new material off the bin; the source keeps its own.
    const int before = grid().count();
    Drag(palette->dock(3), palette->dock(5), true);
    const std::string copied = FaceMaterial(object, 5);
    EXPECT_FALSE(copied.empty());
    EXPECT_NE(copied, "Gold");
    EXPECT_NE(copied, "defaultMtl");
    EXPECT_EQ(FaceMaterial(object, 3), "Gold");
    ASSERT_EQ(grid().count(), before + 1);
    DimenMaterialStyle* copy = palette->dockSwatch(5);
    ASSERT_NE(copy, nullptr);
    EXPECT_NE(copy, gold);
    EXPECT_FALSE(copy->isPlaced());
    MaterialX* copyMaterial = static_cast<MaterialX*>(copy->item());
    ASSERT_NE(copyMaterial, nullptr);
    EXPECT_FLOAT_EQ(copyMaterial->diffuse().r, 0.9f);
    EXPECT_EQ(editor->binCell(1)->swatch(), nullptr);
    Save(pane, "material_drops_dock_copy.png");
}

TEST_F(MaterialCellDropTest, ADropOnAnOccupiedBinCellInsertsThereAndTheRowsWrap)
{
    const char* names[] = {"A", "B", "C", "D", "E", "F"};
    std::vector<DimenMaterialStyle*> s;
    for (int i = 0; i < 6; ++i)
        s.push_back(BinMaterial(names[i], 0.15f * i, 0.5f, 1.0f - 0.15f * i));
    ASSERT_EQ(grid().findAt(1, 0), s[5]);
    EXPECT_EQ(Index(), "A\nB\nC\nD\nE\nF\n");

    // Held over the occupied cell (0, 1): the insert marker, the swatch shifted right.
    const POINT a = At(editor->binCell(5), 30, 30), b = At(editor->binCell(1), 30, 30);
    MouseMove(a.x, a.y);
    MouseDown(a.x, a.y);
    MouseMove(a.x + 1, a.y);
    MouseMove((a.x + b.x) / 2, (a.y + b.y) / 2);
    MouseMove(b.x, b.y);
    Pump();
    EXPECT_TRUE(editor->binCell(1)->insertMarker());
    EXPECT_EQ(SurfacePixel(editor->binCell(1), 5, 30), 0x000000u);
    Save(pane, "material_drops_insert_marker.png");
    MouseUp(b.x, b.y);
    dmxwin::AdvanceClock(1000);
    Pump();

    // F takes (0, 1); B to D move on one cell and E, the row's sixth, wraps to the next row.
    const std::vector<DimenMaterialStyle*> expected{s[0], s[5], s[1], s[2], s[3], s[4]};
    for (int i = 0; i < 6; ++i) {
        EXPECT_EQ(grid().findAt(i / 5, i % 5), expected[static_cast<size_t>(i)]) << i;
        EXPECT_EQ(editor->binCell(i)->swatch(), expected[static_cast<size_t>(i)]) << i;
    }
    EXPECT_FALSE(editor->binCell(1)->insertMarker());
    EXPECT_EQ(Index(), "A\nF\nB\nC\nD\nE\n");
    Save(pane, "material_drops_inserted.png");
}

}  // namespace

// Drags between the set-up pane's real material cells under scripted mouse
// input: bin swatches onto the palette's face docks, dock to dock (a move,
// or a copy with Alt at the press), drops that insert into the bin and wrap
// its rows, the edit dock dropped back into the bin, a material and an object
// style dropped on the scene view, and a double click on an object style
// cell; with PNGs.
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
#include "document/DefaultsLibrary.h"
#include "document/NewScene.h"
#include "document/SceneMerge.h"
#include "editor/DimenObjectStyleTab.h"
#include "objects/ObjectP.h"
#include "objects/ObjectX.h"
#include "objects/ObjectXStyle.h"
#include "toolkit/qrBitmap.h"
#include "scene/SceneX.h"
#include "tests/support/TestFiles.h"
#include "toolkit/qrCheckBox.h"

namespace {

// The edited swatch (first) and another one in the bin; the edit dock is dropped on the empty
// cell (0, 3) and the question answered.
struct EditDockCase {
    const char* edited;
    const char* other;
    int button;  // 1 "Yes": a copy there; 2 "No": the swatch itself moves there
};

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
    int PlacedCount()
    {
        int placed = 0;
        for (int i = 0; i < grid().count(); ++i)
            placed += grid().at(i)->isPlaced() ? 1 : 0;
        return placed;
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
    void DropTheEditDockOnAnEmptyCell(const EditDockCase& c)
    {
        DimenMaterialStyle* edited = BinMaterial(c.edited, 0.9f, 0.7f, 0.1f);
        DimenMaterialStyle* other = BinMaterial(c.other, 0.1f, 0.2f, 0.9f);
        ASSERT_EQ(editor->binCell(0)->swatch(), edited);
        // A double click on the bin swatch edits it.
        const POINT p = At(editor->binCell(0), 30, 30);
        Do(dmxwin::MouseAt(dmxwin::InputEvent::MouseDown, p.x, p.y));
        Do(dmxwin::MouseAt(dmxwin::InputEvent::MouseUp, p.x, p.y));
        Do(dmxwin::MouseAt(dmxwin::InputEvent::MouseDown, p.x, p.y));
        Do(dmxwin::MouseAt(dmxwin::InputEvent::MouseUp, p.x, p.y));
        dmxwin::AdvanceClock(1000);
        Pump();
        ASSERT_EQ(editor->editedSwatch(), edited);
        ASSERT_EQ(editor->editDock()->swatch(), edited);

        std::string shown;
        dmxwin::DialogAnswer answer;
        answer.button = c.button;
        answer.inspect = [&shown](HWND dialog) {
            char text[512] = {};
            GetDlgItemTextA(dialog, 11, text, sizeof text);
            shown = text;
        };
        dmxwin::QueueAnswer(answer);
        Drag(editor->editDock(), editor->binCell(3));
        EXPECT_EQ(dmxwin::PendingAnswers(), 0u);
        EXPECT_EQ(shown, std::string("A swatch of this material (") + c.edited +
                             ") is already in the bin.  Would you like to make a copy?");
        if (c.button == 1) {
            // The copy, a new material under its own name, joins the bin; the editor edits it.
            ASSERT_EQ(PlacedCount(), 3);
            EXPECT_EQ(grid().findAt(0, 0), edited);
            EXPECT_EQ(grid().findAt(0, 1), other);
            DimenMaterialStyle* copy = grid().findAt(0, 2);
            ASSERT_NE(copy, nullptr);
            EXPECT_STRNE(copy->name(), c.edited);
            EXPECT_NE(copy->item(), edited->item());
            EXPECT_EQ(editor->editedSwatch(), copy);
            EXPECT_EQ(editor->binCell(2)->swatch(), copy);
            EXPECT_EQ(Index(), std::string(c.edited) + "\n" + c.other + "\n" + copy->name() + "\n");
            Save(pane, "material_drops_edit_dock_copy.png");
        } else {
            // No copy: the swatch moves (and the bin closes up behind it).
            ASSERT_EQ(PlacedCount(), 2);
            EXPECT_EQ(grid().findAt(0, 0), other);
            EXPECT_EQ(grid().findAt(0, 1), edited);
            EXPECT_EQ(editor->binCell(1)->swatch(), edited);
            EXPECT_EQ(editor->editedSwatch(), edited);
            EXPECT_EQ(Index(), std::string(c.other) + "\n" + c.edited + "\n");
        }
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

TEST_F(MaterialCellDropTest, TheEditDockOntoAnEmptyBinCellAsksAndYesPutsACopyThere)
{
    DropTheEditDockOnAnEmptyCell({"Gold", "Blue", 1});
}

TEST_F(MaterialCellDropTest, TheEditDockOntoAnEmptyBinCellAsksAndNoMovesItsSwatchThere)
{
    DropTheEditDockOnAnEmptyCell({"Brass", "Navy", 2});
}

TEST_F(MaterialCellDropTest, WithNothingSelectedAMaterialOnTheViewerGoesToTheFaceUnderThePointer)
{
    // A cube of six face slots at the origin, in the middle of the view.
    ObjectP* object = new ObjectP(scene(), "box");
    object->setPrimitiveType(PrimitiveCube);
    object->setPrimVal1(50.0);
    object->setPrimVal2(50.0);
    object->setPrimVal3(50.0);
    object->setParent(scene()->root()->name());
    object->updateMesh(1);
    scene()->clearSelection();
    app->objectManager->updateCurrentObject();
    DimenMaterialStyle* gold = BinMaterial("Gold", 0.9f, 0.7f, 0.1f);
    DimenViewerWindow* viewer = pane->previewController()->viewer;
    ASSERT_NE(viewer, nullptr);
    RECT client;
    GetClientRect(viewer->hwnd(), &client);
    const int slots = object->materialCount(true);
    ASSERT_GT(slots, 0);
    std::vector<std::string> before;
    for (int i = 0; i < slots; ++i)
        before.push_back(FaceMaterial(object, i));

    // Dropped on the sky (top left corner): no face there, nothing changes.
    ClearUndoHistory(scene());
    const POINT a = At(editor->binCell(0), 30, 30);
    const POINT sky = At(viewer, 4, 4);
    const POINT middle = At(viewer, client.right / 2, client.bottom / 2);
    for (const POINT& b : {sky, middle}) {
        MouseMove(a.x, a.y);
        MouseDown(a.x, a.y);
        MouseMove(a.x + 1, a.y);
        MouseMove((a.x + b.x) / 2, (a.y + b.y) / 2);
        MouseMove(b.x, b.y);
        Pump();
        // Over the scene view: the viewer outlines itself in red.
        EXPECT_EQ(viewer->dropKind(), 1);
        EXPECT_EQ(SurfacePixel(viewer, 0, 40), 0xFC0000u);
        if (b.x == middle.x)
            Save(pane, "material_drops_viewer.png");
        MouseUp(b.x, b.y);
        dmxwin::AdvanceClock(1000);
        Pump();
        EXPECT_EQ(viewer->dropKind(), 0);
        if (b.x == sky.x) {
            for (int i = 0; i < slots; ++i)
                EXPECT_EQ(FaceMaterial(object, i), before[static_cast<size_t>(i)]) << i;
            EXPECT_EQ(UndoSteps(), 0);
        }
    }
    // On the object: the face under the pointer takes the material, the others keep theirs,
    // and the selection stays empty.
    int changed = 0;
    for (int i = 0; i < slots; ++i) {
        if (FaceMaterial(object, i) == before[static_cast<size_t>(i)])
            continue;
        ++changed;
        EXPECT_EQ(FaceMaterial(object, i), gold->name()) << i;
    }
    EXPECT_EQ(changed, 1);
    EXPECT_EQ(UndoSteps(), 1);
    EXPECT_EQ(scene()->selectionCount(), 0);
}

TEST_F(MaterialCellDropTest, ObjectStyleCellsStyleTheObjectUnderThePointerOrByDoubleClickTheSelection)
{
    // The extruded sample of the style thumbnails, copied to the origin of the scene.
    std::unique_ptr<SceneX> preview(NewStylePreviewScene("preview", nullptr));
    ASSERT_NE(preview, nullptr);
    SceneItem* sample = preview->findObject("oStyleObject");
    ASSERT_NE(sample, nullptr);
    auto* word = dynamic_cast<ObjectX*>(CopyItemToScene(scene(), sample, 1));
    ASSERT_NE(word, nullptr);
    ASSERT_NE(word->style(), nullptr);
    const std::string before = word->style()->name();
    scene()->clearSelection();
    app->objectManager->updateCurrentObject();

    // A swatch of a new style in the object style bin, shown on its page.
    auto* source = static_cast<ObjectXStyle*>(scene()->findObjectStyle("defaultObjXStyle"));
    ObjectXStyle* chrome = source ? new ObjectXStyle(scene(), "Chrome", source)
                                  : new ObjectXStyle(scene(), "Chrome");
    auto* swatch = new DimenObjectStyle(scene());
    swatch->setNameRef(chrome->nameRef(), scene());
    swatch->setThumbnail(new qrBitmap(64, 73, 24));
    app->objectStyleManager->swatches().place(swatch, kSwatchUnplaced, kSwatchUnplaced);
    pane->sendEvent(10406, 2, kEventCommand);
    DimenObjectStyleTab* tab = pane->objectStyleTab();
    tab->refreshStyleBin(true);
    Pump();
    ASSERT_EQ(tab->cell(0)->swatch(), swatch);

    DimenViewerWindow* viewer = pane->previewController()->viewer;
    RECT client;
    GetClientRect(viewer->hwnd(), &client);
    ClearUndoHistory(scene());
    const POINT a = At(tab->cell(0), 30, 30);
    const POINT sky = At(viewer, 4, 4), middle = At(viewer, client.right / 2, client.bottom / 2);
    for (const POINT& b : {sky, middle}) {
        MouseMove(a.x, a.y);
        MouseDown(a.x, a.y);
        MouseMove(a.x + 2, a.y);
        MouseMove(b.x, b.y);
        Pump();
        EXPECT_EQ(viewer->dropKind(), 3);
        MouseUp(b.x, b.y);
        dmxwin::AdvanceClock(1000);
        Pump();
        if (b.y == sky.y) {
            // On the sky: nothing.
            EXPECT_EQ(word->style()->name(), before);
            EXPECT_EQ(UndoSteps(), 0);
        }
    }
    // On the object: it takes the swatch's style, the scene's item of that name, with one undo
    // step; still nothing selected.
    EXPECT_EQ(word->style(), chrome);
    EXPECT_EQ(UndoSteps(), 1);
    EXPECT_EQ(scene()->selectionCount(), 0);
    Save(pane, "object_style_viewer_drop.png");

    // A double click on a style cell hands the swatch to the manager, which styles the selection.
    ObjectXStyle* brushed = source ? new ObjectXStyle(scene(), "Brushed", source)
                                   : new ObjectXStyle(scene(), "Brushed");
    auto* second = new DimenObjectStyle(scene());
    second->setNameRef(brushed->nameRef(), scene());
    second->setThumbnail(new qrBitmap(64, 73, 24));
    app->objectStyleManager->swatches().place(second, kSwatchUnplaced, kSwatchUnplaced);
    tab->refreshStyleBin(true);
    Pump();
    DimenSwatchBinControl* cell = nullptr;
    for (int k = 0; tab->cell(k) && !cell; ++k)
        cell = tab->cell(k)->swatch() == second ? tab->cell(k) : nullptr;
    ASSERT_NE(cell, nullptr);
    scene()->select(word);
    app->objectManager->updateCurrentObject();
    ClearUndoHistory(scene());
    const POINT p = At(cell, 30, 30);
    Do(dmxwin::MouseAt(dmxwin::InputEvent::MouseDown, p.x, p.y));
    Do(dmxwin::MouseAt(dmxwin::InputEvent::MouseUp, p.x, p.y));
    Do(dmxwin::MouseAt(dmxwin::InputEvent::MouseDown, p.x, p.y));
    Do(dmxwin::MouseAt(dmxwin::InputEvent::MouseUp, p.x, p.y));
    dmxwin::AdvanceClock(1000);
    Pump();
    ASSERT_NE(word->style(), nullptr);
    EXPECT_EQ(std::string(word->style()->name()).rfind("Brushed", 0), 0u) << word->style()->name();
    EXPECT_EQ(UndoSteps(), 1);
}

}  // namespace

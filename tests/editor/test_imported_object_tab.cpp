// The imported object page in the set-up pane: what it shows for each primitive type and for a
// model read from an OBJ file that assimp wrote, the faceting sliders and face switches across a
// mixed selection with their undo steps, and the hand-over to the vector object page; with PNGs.
#include "tests/editor/SetUpTestSupport.h"

#include <string>
#include <vector>

#include "document/ObjectManager.h"
#include "document/UndoRecorder.h"
#include "editor/DimenFileObjectTab.h"
#include "editor/DimenObjectPages.h"
#include "editor/DimenPrimitiveTab.h"
#include "objects/ObjectP.h"
#include "objects/ObjectX.h"
#include "objects/ObjectXStyle.h"
#include "objects/Profile.h"
#include "scene/SceneX.h"
#include "tests/support/TestFiles.h"
#include "toolkit/qrCaption.h"
#include "toolkit/qrCheckBox.h"
#include "toolkit/qrEditField.h"
#include "toolkit/qrLabel.h"
#include "toolkit/qrPopupMenu.h"
#include "toolkit/qrSlider.h"

namespace {

bool Shown(qrWindow* w)
{
    return IsWindowVisible(w->hwnd()) != FALSE;
}

class ImportedObjectTabTest : public SetUpWindowTest {
protected:
    void SetUp() override
    {
        SetUpWindowTest::SetUp();
        pane = open();
        ASSERT_NE(pane, nullptr);
        page = pane->importedObjectTab();
        ASSERT_NE(page, nullptr);
        pane->selectTab(0, true);
        Pump();
    }
    SceneX* scene() { return app->sceneManager->getScene(); }
    DimenObjectManager* objects() { return app->objectManager; }
    void Select(SceneItem* item, bool add = false)
    {
        if (add)
            scene()->addToSelection(item);
        else
            scene()->select(item);
        objects()->updateCurrentObject();
        Pump();
    }
    ObjectP* Primitive(int type)
    {
        objects()->newPrimitive(scene(), false);
        ObjectP* o = static_cast<ObjectP*>(scene()->object(scene()->objectCount() - 1));
        o->setPrimitiveType(type);
        o->buildPrimitiveMesh(0);
        return o;
    }
    // The tetrahedron assimp wrote as an OBJ file.
    ObjectP* Model()
    {
        ObjectP* o = new ObjectP(scene(), "Tetra");
        EXPECT_EQ(o->loadObjFile(dmxtest::TestDataPath("models/tetra.obj").c_str()), 0);
        return o;
    }
    ObjectX* Extruded()
    {
        new ObjectXStyle(scene(), "Word style");
        ObjectX* o = new ObjectX(scene(), "Word");
        o->setFace((new ProfileI(scene(), "Word face"))->name());
        o->setStyle("Word style");
        return o;
    }
    std::vector<std::string> ShownFaces()
    {
        std::vector<std::string> labels;
        for (int i = 0; i < kImportedFaceCount; ++i)
            if (Shown(page->faceCheck(i)))
                labels.push_back(page->faceCheck(i)->label());
        return labels;
    }
    int UndoSteps()
    {
        int undo = 0, redo = 0;
        GetUndoState(scene(), &undo, &redo);
        return undo;
    }
    DimenSetUpPane* pane = nullptr;
    DimenImportedObjectTab* page = nullptr;
};

TEST_F(ImportedObjectTabTest, EachPrimitiveTypeShowsItsFacesAndAModelNone)
{
    struct Case {
        int type;
        std::vector<std::string> faces;
    };
    const Case cases[] = {
        {PrimitiveSphere, {}},
        {PrimitivePlane, {}},
        {PrimitiveCube, {"Front", "Top", "Left", "Back", "Bottom", "Right"}},
        {PrimitiveCylinder, {"Sides", "Top", "Bottom"}},
        {PrimitiveCone, {"Sides", "Bottom"}},
        {PrimitiveTorus, {}},
        {PrimitivePyramid3, {"Right", "Left", "Back", "Bottom"}},
        {PrimitivePyramid4, {"Front", "Back", "Right", "Left", "Bottom"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.type);
        ObjectP* o = Primitive(c.type);
        // A face switched off shows unchecked.
        o->setFaceOn(1, false);
        Select(o);
        EXPECT_EQ(pane->currentRightTab(), page);
        EXPECT_EQ(pane->rightTabIndex(), 3);
        EXPECT_EQ(std::string(page->titleCaption()->title()), "3D Primitive");
        EXPECT_TRUE(Shown(page->draftSlider()));
        EXPECT_TRUE(Shown(page->facetingCaption()));
        EXPECT_EQ(ShownFaces(), c.faces);
        EXPECT_TRUE(Shown(page->primitiveTab()->primitiveTypeMenu()));
        if (c.faces.size() > 1) {
            EXPECT_TRUE(page->faceCheck(0)->isChecked());
            EXPECT_FALSE(page->faceCheck(1)->isChecked());
        }
        if (c.type == PrimitiveCube) {
            // The title on its light grey band from x 1, the black line under it.
            EXPECT_EQ(SurfacePixel(page, 3, 6), 0xEEEEEEu);
            EXPECT_EQ(SurfacePixel(page, 3, 22), 0x000000u);
            Save(pane, "imported_object_tab_cube.png");
        }
    }
    // A disk leaves the switches of the cone before it as they were.
    Select(Primitive(PrimitiveCone));
    Select(Primitive(PrimitiveDisk));
    EXPECT_EQ(ShownFaces(), (std::vector<std::string>{"Sides", "Bottom"}));

    // The model: its title and file, no faceting, no faces.
    ObjectP* model = Model();
    model->setFlatPreview(2.5);
    model->setFlatRender(0.25);
    Select(model);
    EXPECT_EQ(std::string(page->titleCaption()->title()), "Imported Object");
    EXPECT_FALSE(Shown(page->draftSlider()));
    EXPECT_FALSE(Shown(page->facetingCaption()));
    EXPECT_TRUE(ShownFaces().empty());
    EXPECT_FALSE(Shown(page->primitiveTab()->primitiveTypeMenu()));
    EXPECT_DOUBLE_EQ(page->draftSlider()->value1(), 2.5);
    EXPECT_DOUBLE_EQ(page->bestSlider()->value1(), 0.25);
    EXPECT_EQ(std::string(page->fileTab()->fileNameCaption()->title()), "tetra.obj");
    EXPECT_TRUE(Shown(page->fileTab()->reloadButton()));
    EXPECT_TRUE(Shown(page->fileTab()->replaceButton()));
    Save(pane, "imported_object_tab_model.png");
}

TEST_F(ImportedObjectTabTest, FacetingGoesToEveryObjectAndFacesToPrimitivesOnly)
{
    ObjectP* cube = Primitive(PrimitiveCube);
    ObjectX* word = Extruded();
    // The cube current, the extruded object selected with it.
    Select(cube);
    scene()->addToSelection(word);
    qrSlider* draft = page->draftSlider();
    ASSERT_TRUE(Shown(draft));
    ClearUndoHistory(scene());
    // A drag of the draft slider's thumb: one undo step per object at its start.
    const int y = draft->trackY();
    const POINT from = At(draft, draft->thumbX(true), y);
    const POINT to = At(draft, draft->trackLeft() + draft->trackLength() * 3 / 4, y);
    MouseMove(from.x, from.y);
    MouseDown(from.x, from.y);
    for (int k = 1; k <= 4; ++k)
        MouseMove(from.x + (to.x - from.x) * k / 4, from.y);
    MouseUp(to.x, to.y);
    Pump();
    EXPECT_EQ(UndoSteps(), 2);
    EXPECT_NE(draft->value1(), 1.0);
    EXPECT_DOUBLE_EQ(cube->flatPreview(), draft->value1());
    EXPECT_DOUBLE_EQ(word->flatPreview(), draft->value1());
    // A face switch: only the cube, one more undo step.
    Click(page->faceCheck(2), 45, 7);
    EXPECT_FALSE(page->faceCheck(2)->isChecked());
    EXPECT_FALSE(cube->faceOn(2));
    EXPECT_EQ(UndoSteps(), 3);
    // A value typed into the best slider's box records nothing and goes to both.
    page->bestSlider()->box(1)->setText("0.004");
    SetFocus(page->bestSlider()->box(1)->hwnd());
    QueueKey(VK_RETURN, true);
    QueueKey(VK_RETURN, false);
    RunInput();
    EXPECT_EQ(UndoSteps(), 3);
    EXPECT_DOUBLE_EQ(cube->flatRender(), 0.01);
    EXPECT_DOUBLE_EQ(word->flatRender(), 0.01);
}

TEST_F(ImportedObjectTabTest, AnExtrudedObjectOrNothingHandsOverToTheVectorPage)
{
    Select(Primitive(PrimitiveCylinder));
    ASSERT_EQ(pane->rightTabIndex(), 3);
    Select(Extruded());
    EXPECT_EQ(pane->rightTabIndex(), 0);
    EXPECT_EQ(pane->currentRightTab(), pane->vectorObjectTab());
    Select(Primitive(PrimitiveSphere));
    ASSERT_EQ(pane->rightTabIndex(), 3);
    // Nothing current: asked directly, the page hands over too.
    scene()->select(nullptr);
    objects()->updateCurrentObject();
    page->updateFromSelection();
    EXPECT_EQ(pane->rightTabIndex(), 0);
}

}  // namespace

// The primitive sub-tab of the imported object page: the conversion of the dimensions between
// every pair of the eight types, the named cases, the same type, mixed selections, slider drags
// with one undo step per primitive, and the sliders each type shows; scripted menu choices and
// drags, with a PNG.
#include "tests/editor/SetUpTestSupport.h"

#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "document/ObjectManager.h"
#include "document/UndoRecorder.h"
#include "editor/DimenPrimitiveTab.h"
#include "editor/DimenTabPages.h"
#include "objects/ObjectP.h"
#include "objects/ObjectX.h"
#include "objects/ObjectXStyle.h"
#include "objects/Profile.h"
#include "scene/SceneX.h"
#include "toolkit/qrPopupMenu.h"
#include "toolkit/qrSlider.h"

namespace {

class PrimitiveTabTest : public SetUpWindowTest {
protected:
    SceneX* scene() { return app->sceneManager->getScene(); }

    void SetUp() override
    {
        SetUpWindowTest::SetUp();
        pane = open();
        ASSERT_NE(pane, nullptr);
        pane->selectTab(0, true);
        tab = pane->importedObjectTab()->primitiveTab();
        ASSERT_NE(tab, nullptr);
    }
    ObjectP* Primitive(const char* name, int type, double a, double b, double c)
    {
        ObjectP* p = new ObjectP(scene(), name);
        p->setPrimitiveType(type);
        p->setPrimVal1(a);
        p->setPrimVal2(b);
        p->setPrimVal3(c);
        return p;
    }
    // Selects the items (the first current) and lets the pages follow.
    void Select(std::initializer_list<SceneItem*> items)
    {
        scene()->select(nullptr);
        for (SceneItem* item : items)
            scene()->addToSelection(item);
        app->objectManager->updateCurrentObject();
        Pump();
    }
    void ChooseType(int type)
    {
        qrEvent event(tab, kEventCommand, kPrimitiveTypeMenu, type);
        tab->onCommand(event);
    }
    int UndoStepCount()
    {
        int undo = 0, redo = 0;
        GetUndoState(scene(), &undo, &redo);
        return undo;
    }
    DimenSetUpPane* pane = nullptr;
    DimenPrimitiveTab* tab = nullptr;
};

// One entry of the conversion table: "=" keeps the value, else a multiple or fraction of the
// old value a, b or c ("2a", "a/2", "c/2", ...).
double Expected(const std::string& entry, double a, double b, double c, double old)
{
    if (entry == "=")
        return old;
    std::size_t letter = entry.find_first_of("abc");
    const double base = entry[letter] == 'a' ? a : entry[letter] == 'b' ? b : c;
    double factor = letter > 0 ? std::atof(entry.substr(0, letter).c_str()) : 1.0;
    if (letter + 1 < entry.size())
        factor /= std::atof(entry.substr(letter + 2).c_str());
    return base * factor;
}

TEST_F(PrimitiveTabTest, EveryTypeConvertsToEveryOtherByTheTable)
{
    // Rows: the new type; columns: the old one (sphere, plane, cube, cylinder, cone, torus,
    // pyramid 3, pyramid 4); each entry the three new values.
    const char* const table[8][8] = {
        {"", "a/2 a/2 a/2", "a/2 a/2 a/2", "a a a", "a a a", "a a a", "a/2 a/2 a/2", "a/2 a/2 a/2"},
        {"2a 2a =", "", "a b =", "2a b =", "2a b =", "2a 2b =", "a b =", "a b ="},
        {"2a 2a 2a", "a b a", "", "2a b 2a", "2a b 2a", "2a 2a 2b", "a b a", "a b a"},
        {"a 2a a", "a/2 b a/2", "c/2 b c/2", "", "a b a", "a 2a a", "a/2 b a/2", "a/2 b a/2"},
        {"a 2a a", "a/2 b a/2", "c/2 b c/2", "a b a", "", "a 2a a", "a/2 b a/2", "a/2 b a/2"},
        {"a a a/4", "a/2 b/2 a/8", "a/2 c/2 a/8", "a a a/4", "a a a/4", "", "a/2 a/2 a/8", "a/2 a/2 a/8"},
        {"2a 2a 2a", "a b a", "a b a", "2a 2a 2a", "2a 2a 2a", "2a 2a 2a", "", "a b a"},
        {"2a 2a 2a", "a b a", "a b a", "2a 2a 2a", "2a 2a 2a", "2a 2a 2a", "a b a", ""},
    };
    for (int to = 1; to <= 8; ++to)
        for (int from = 1; from <= 8; ++from) {
            if (from == to)
                continue;
            SCOPED_TRACE("from " + std::to_string(from) + " to " + std::to_string(to));
            const std::string name = "P" + std::to_string(from) + "_" + std::to_string(to);
            ObjectP* p = Primitive(name.c_str(), from, 48, 36, 16);
            // The old values as the old type keeps them.
            const double a = p->primVal1(), b = p->primVal2(), c = p->primVal3();
            Select({p});
            ChooseType(to);
            EXPECT_EQ(p->primitiveType(), to);
            char entries[3][8] = {};
            ASSERT_EQ(std::sscanf(table[to - 1][from - 1], "%7s %7s %7s", entries[0], entries[1], entries[2]), 3);
            EXPECT_DOUBLE_EQ(p->primVal1(), Expected(entries[0], a, b, c, a));
            EXPECT_DOUBLE_EQ(p->primVal2(), Expected(entries[1], a, b, c, b));
            EXPECT_DOUBLE_EQ(p->primVal3(), Expected(entries[2], a, b, c, c));
        }
}

TEST_F(PrimitiveTabTest, NamedConversionsFacesAndUndoSteps)
{
    // A sphere of radius 50 chosen "Cube" in the menu: a 100 cube with all six faces on.
    ObjectP* sphere = Primitive("Ball", PrimitiveSphere, 50, 0, 0);
    sphere->setFaceOn(2, false);
    Select({sphere});
    ClearUndoHistory(scene());
    Choose(tab->primitiveTypeMenu(), PrimitiveCube, "primitive_type_menu.png");
    EXPECT_EQ(sphere->primitiveType(), PrimitiveCube);
    EXPECT_DOUBLE_EQ(sphere->primVal1(), 100);
    EXPECT_DOUBLE_EQ(sphere->primVal2(), 100);
    EXPECT_DOUBLE_EQ(sphere->primVal3(), 100);
    for (int face = 0; face < 6; ++face)
        EXPECT_TRUE(sphere->faceOn(face)) << face;
    EXPECT_EQ(UndoStepCount(), 1);
    EXPECT_GT(sphere->polyMesh().pointCount(), 0) << "the mesh was built again";
    // Back to a sphere: radius 50.
    ChooseType(PrimitiveSphere);
    EXPECT_DOUBLE_EQ(sphere->primVal1(), 50);

    ObjectP* torus = Primitive("Ring", PrimitiveTorus, 40, 30, 10);
    Select({torus});
    ChooseType(PrimitiveCube);
    EXPECT_DOUBLE_EQ(torus->primVal1(), 80);
    EXPECT_DOUBLE_EQ(torus->primVal2(), 80);
    EXPECT_DOUBLE_EQ(torus->primVal3(), 60);

    ObjectP* box = Primitive("Box", PrimitiveCube, 100, 60, 40);
    Select({box});
    ChooseType(PrimitiveCylinder);
    EXPECT_DOUBLE_EQ(box->primVal1(), 20);
    EXPECT_DOUBLE_EQ(box->primVal2(), 60);

    // The type it has: values and faces kept, no undo step.
    box->setFaceOn(1, false);
    ClearUndoHistory(scene());
    ChooseType(PrimitiveCylinder);
    EXPECT_DOUBLE_EQ(box->primVal1(), 20);
    EXPECT_DOUBLE_EQ(box->primVal2(), 60);
    EXPECT_FALSE(box->faceOn(1));
    EXPECT_EQ(UndoStepCount(), 0);

    // Two primitives of different types and an extruded object: "Cone" converts each primitive
    // from its own type (one undo step each) and leaves the extruded object alone.
    ObjectP* plane = Primitive("Sheet", PrimitivePlane, 90, 70, 0);
    ObjectP* pyramid = Primitive("Tent", PrimitivePyramid4, 60, 40, 0);
    new ObjectXStyle(scene(), "Art style");
    ObjectX* art = new ObjectX(scene(), "Art");
    art->setStyle("Art style");
    Select({plane, art, pyramid});
    ClearUndoHistory(scene());
    ChooseType(PrimitiveCone);
    EXPECT_EQ(plane->primitiveType(), PrimitiveCone);
    EXPECT_DOUBLE_EQ(plane->primVal1(), 45);
    EXPECT_DOUBLE_EQ(plane->primVal2(), 70);
    EXPECT_EQ(pyramid->primitiveType(), PrimitiveCone);
    EXPECT_DOUBLE_EQ(pyramid->primVal1(), 30);
    EXPECT_DOUBLE_EQ(pyramid->primVal2(), 40);
    EXPECT_EQ(UndoStepCount(), 2);
    // Values outside the menu's types change nothing.
    for (int value : {0, 9, kPopupSeparatorValue, kPopupSubmenuValue})
        ChooseType(value);
    EXPECT_EQ(plane->primitiveType(), PrimitiveCone);
    EXPECT_EQ(UndoStepCount(), 2);
}

TEST_F(PrimitiveTabTest, ASliderDragRecordsOneStepPerPrimitive)
{
    ObjectP* a = Primitive("A", PrimitiveCube, 100, 100, 100);
    ObjectP* b = Primitive("B", PrimitiveSphere, 40, 0, 0);
    Select({a, b});
    ClearUndoHistory(scene());
    qrSlider* width = tab->dimensionSlider(0);
    ASSERT_TRUE(IsWindowVisible(width->hwnd()));
    const int y = width->trackY();
    const POINT from = At(width, width->thumbX(true), y);
    MouseMove(from.x, from.y);
    MouseDown(from.x, from.y);
    for (int k = 1; k <= 5; ++k)
        MouseMove(from.x + 6 * k, from.y);
    MouseUp(from.x + 30, from.y);
    Pump();
    EXPECT_EQ(UndoStepCount(), 2);
    EXPECT_GT(a->primVal1(), 100);
    EXPECT_DOUBLE_EQ(b->primVal1(), a->primVal1());
    EXPECT_DOUBLE_EQ(b->primVal3(), b->primVal1()) << "a sphere derives its other values";
    EXPECT_DOUBLE_EQ(a->primVal2(), 100);
}

TEST_F(PrimitiveTabTest, EachTypeShowsItsSlidersAndAModelNone)
{
    struct Case {
        int type;
        std::vector<std::string> captions;
        double thirdMax;
    };
    const Case cases[] = {
        {PrimitiveSphere, {"Radius"}, 0},
        {PrimitiveCube, {"Width", "Height", "Depth"}, 1000},
        {PrimitiveCylinder, {"Radius", "Height"}, 0},
        {PrimitiveTorus, {"Width", "Depth", "Radius"}, 100},
        {PrimitivePyramid3, {"Width", "Height"}, 0},
    };
    int n = 0;
    for (const Case& k : cases) {
        SCOPED_TRACE(k.type);
        ObjectP* p = Primitive(("T" + std::to_string(n++)).c_str(), k.type, 30, 20, 10);
        Select({p});
        EXPECT_TRUE(IsWindowVisible(tab->primitiveTypeMenu()->hwnd()));
        EXPECT_EQ(tab->primitiveTypeMenu()->value(), k.type);
        for (int i = 0; i < 3; ++i) {
            qrSlider* s = tab->dimensionSlider(i);
            const bool shown = i < static_cast<int>(k.captions.size());
            EXPECT_EQ(IsWindowVisible(s->hwnd()) != FALSE, shown) << i;
            if (shown) {
                EXPECT_STREQ(s->title(), k.captions[static_cast<std::size_t>(i)].c_str());
            }
        }
        if (k.thirdMax > 0) {
            EXPECT_DOUBLE_EQ(tab->dimensionSlider(2)->max(), k.thirdMax);
        }
        EXPECT_DOUBLE_EQ(tab->dimensionSlider(0)->value1(), p->primVal1());
        if (k.type == PrimitiveTorus) {
            pane->importedObjectTab()->invalidate();
            pane->importedObjectTab()->update();
            Pump();
            Save(pane, "imported_object_primitive_torus.png");
        }
    }
    // A model (type 0) hides the controls.
    ObjectP* model = new ObjectP(scene(), "Model");
    Select({model});
    EXPECT_FALSE(IsWindowVisible(tab->primitiveTypeMenu()->hwnd()));
    for (int i = 0; i < 3; ++i)
        EXPECT_FALSE(IsWindowVisible(tab->dimensionSlider(i)->hwnd()));
}

}  // namespace

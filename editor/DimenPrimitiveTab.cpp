/*
 * Shows the type menu and up to three dimension sliders for the current primitive and applies
 * their changes to every primitive in the expanded selection. A command runs from onCommand
 * through apply, which records undo, changes the object and rebuilds its mesh. A new type goes
 * through convertDimensions, after which the page, these controls and the material docks are
 * refreshed. The sliders are shared by all types, so setActive gives them new captions, visibility
 * and values from the object manager's current object.
 */
#include "editor/DimenPrimitiveTab.h"

#include <cstring>
#include <new>

#include "document/ObjectManager.h"
#include "document/UndoRecorder.h"
#include "editor/DimenMaterialPaletteTab.h"
#include "editor/DimenObjectPages.h"
#include "editor/DimenSetUpPane.h"
#include "editor/EditorApp.h"
#include "objects/ObjectP.h"
#include "toolkit/qrEvent.h"
#include "toolkit/qrPanel.h"
#include "toolkit/qrPopupMenu.h"
#include "toolkit/qrSlider.h"

namespace {

// Event value that marks the start of a slider drag. It lies outside the sliders' ranges, and
// apply records undo on it alone, so the later events of a drag add no further undo records.
constexpr int kSliderDragStart = -12345;

// In order of type number: entry t stands for type t + 1, the value its menu item carries.
const char* const kTypeNames[8] = {"Sphere", "Plane", "Cube",        "Cylinder",
                                   "Cone",   "Torus", "Pyramid (3)", "Pyramid (4)"};

// The slider captions of each type (null: the slider is hidden) and the upper end of the
// third dimension's range.
struct TypeLayout {
    const char* captions[3];
    // 0 leaves the third slider's range as it is; the types with 0 hide that slider.
    double thirdMax;
};
// Indexed by type - 1, so the order must match kTypeNames.
const TypeLayout kLayouts[8] = {
    {{"Radius", nullptr, nullptr}, 0},  {{"Width", "Height", nullptr}, 0},  {{"Width", "Height", "Depth"}, 1000},
    {{"Radius", "Height", nullptr}, 0}, {{"Radius", "Height", nullptr}, 0}, {{"Width", "Depth", "Radius"}, 100},
    {{"Width", "Height", nullptr}, 0},  {{"Width", "Height", nullptr}, 0},
};

// Has to hold before an item is cast to ObjectP, since the static_casts below check nothing
// themselves. Null gives false.
bool IsPrimitiveObject(SceneItem* item)
{
    return item && std::strcmp(item->typeTag(), "ObjectP") == 0;
}

// n counts from 1; anything other than 1 or 2 reads the third value.
double Value(ObjectP* p, int n)
{
    return n == 1 ? p->primVal1() : n == 2 ? p->primVal2() : p->primVal3();
}

// Sets value n; the primitive's type derives the others.
void Set(ObjectP* p, int n, double v)
{
    if (n == 1)
        p->setPrimVal1(v);
    else if (n == 2)
        p->setPrimVal2(v);
    else
        p->setPrimVal3(v);
}

// Both pyramids use value 1 as width and value 2 as height, so they share their conversions.
bool IsPyramid(int type)
{
    return type == PrimitivePyramid3 || type == PrimitivePyramid4;
}

// Cylinder and cone both use value 1 as radius and value 2 as height.
bool IsRound(int type)
{
    return type == PrimitiveCylinder || type == PrimitiveCone;
}

}  // namespace

DimenPrimitiveTab::DimenPrimitiveTab(const qrRect* frame, qrWindow* parent) : DimenObjectSubTab(frame, parent)
{
    try {
        primitiveTypeMenu_ = made(new (std::nothrow) qrPopupMenu(qrRect(10, 0, 132, 17), this, kPrimitiveTypeMenu,
                                                                 false, false, false, nullptr, false));
        for (int t = 0; t < 8; ++t)
            primitiveTypeMenu_->addItem(kTypeNames[t], t + 1);
        const char* const initial[3] = {"Prim1", "Prim2", "Prim3"};
        auto* page = dynamic_cast<qrPanel*>(parent);
        for (int i = 0; i < 3; ++i) {
            // The sliders stack below the menu, 28 pixels each, with tops at 20, 48 and 76.
            const int y = 20 + 28 * i;
            sliders_[i] = made(new (std::nothrow)
                                   qrSlider(initial[i], qrRect(0, y, 142, y + 28), this, kPrimitiveDimension1 + i,
                                            1.0, 1000.0, 0, 0, 1, true, false, false, false, 0, false));
            // A parent that is not a qrPanel gives a null page, and the sliders are then not added
            // as focus controls.
            if (page)
                page->addFocusControl(sliders_[i]);
        }
    } catch (...) {
        // This class's destructor does not run if its constructor throws, so the controls are
        // deleted here.
        deleteControls();
        throw;
    }
}

DimenPrimitiveTab::~DimenPrimitiveTab()
{
    deleteControls();
}

void DimenPrimitiveTab::deleteControls()
{
    delete primitiveTypeMenu_;
    primitiveTypeMenu_ = nullptr;
    for (qrSlider*& s : sliders_) {
        delete s;
        s = nullptr;
    }
}

// The argument decides just between on and off; setActive reads the values from the manager's
// current object. Custom primitives hide the controls.
void DimenPrimitiveTab::setObject(SceneObject* object)
{
    setActive(IsPrimitiveObject(object) && static_cast<ObjectP*>(object)->primitiveType() != PrimitiveCustom);
}

void DimenPrimitiveTab::setActive(bool on)
{
    DimenObjectManager* objects = AppObjectManager();
    SceneObject* current = objects ? objects->currentObject() : nullptr;
    // Tested again here because callers such as onCommand pass true without looking at the current
    // object.
    if (!on || !IsPrimitiveObject(current)) {
        primitiveTypeMenu_->hide();
        for (qrSlider* s : sliders_)
            s->hide();
        return;
    }
    ObjectP* primitive = static_cast<ObjectP*>(current);
    const int type = primitive->primitiveType();
    primitiveTypeMenu_->selectByValue(type);
    // Disks and nulls are not offered: the sliders stay as they were.
    if (type >= 1 && type <= 8) {
        const TypeLayout& layout = kLayouts[type - 1];
        for (int i = 0; i < 3; ++i) {
            if (layout.captions[i]) {
                sliders_[i]->setTitle(layout.captions[i]);
                sliders_[i]->show();
            } else {
                sliders_[i]->hide();
            }
        }
        // Cube and torus share this slider with different limits. The range is set before the
        // value, so a cube depth of 300 meets 1 to 1000 and not the torus's 1 to 100.
        if (layout.thirdMax > 0)
            sliders_[2]->setRange(1.0, layout.thirdMax, 0);
    }
    // Hidden sliders get their values too, so all three match the object.
    for (int i = 0; i < 3; ++i) {
        sliders_[i]->setValue1(Value(primitive, i + 1));
        sliders_[i]->redraw();
    }
    primitiveTypeMenu_->show();
    primitiveTypeMenu_->redraw();
}

// Expects the new type to be set already. v() reads the object as it is now, not as it was, so
// each Set affects the reads after it and the order of the steps matters. A pair with no branch
// keeps its values: a cylinder turned into a sphere keeps its radius in value 1.
void DimenPrimitiveTab::convertDimensions(ObjectP* p, int from)
{
    const int to = p->primitiveType();
    auto v = [p](int n) { return Value(p, n); };
    switch (to) {
    case PrimitiveSphere:
        if (from == PrimitivePlane || from == PrimitiveCube || IsPyramid(from))
            Set(p, 1, v(1) / 2);
        else if (from == PrimitiveTorus)
            Set(p, 1, v(1));
        break;
    case PrimitivePlane:
        if (from == PrimitiveSphere) {
            // The second step reads the width just stored: radius 50 gives width 100, then height
            // 100, not 50.
            Set(p, 1, 2 * v(1));
            Set(p, 2, v(1));
        } else if (IsRound(from)) {
            Set(p, 1, 2 * v(1));
            Set(p, 2, v(2));
        } else if (from == PrimitiveTorus) {
            Set(p, 1, 2 * v(1));
            Set(p, 2, 2 * v(2));
        }
        break;
    case PrimitiveCube:
        if (from == PrimitiveSphere) {
            Set(p, 1, 2 * v(1));
            Set(p, 2, v(1));
            Set(p, 3, v(1));
        } else if (from == PrimitivePlane || IsPyramid(from)) {
            Set(p, 3, v(1));
        } else if (IsRound(from)) {
            Set(p, 1, 2 * v(1));
            Set(p, 3, v(1));
        } else if (from == PrimitiveTorus) {
            // Value 3 is set while value 2 still holds the torus's depth; only then is value 2
            // overwritten. Torus values 50 and 30 give width 100, depth 60 and height 100.
            Set(p, 1, 2 * v(1));
            Set(p, 3, 2 * v(2));
            Set(p, 2, v(1));
        }
        break;
    case PrimitiveCylinder:
    case PrimitiveCone:
        if (from == PrimitiveSphere) {
            // The radius stays in value 1, and the height becomes the sphere's diameter: radius 50
            // gives height 100.
            Set(p, 2, 2 * v(1));
        } else if (from == PrimitivePlane) {
            Set(p, 1, v(1) / 2);
        } else if (from == PrimitiveCube) {
            Set(p, 1, v(3) / 2);
        } else if (from == PrimitiveTorus) {
            Set(p, 1, v(1));
            Set(p, 2, 2 * v(1));
        } else if (IsPyramid(from)) {
            Set(p, 1, v(1) / 2);
            Set(p, 2, v(2));
        }
        break;
    case PrimitiveTorus:
        if (from == PrimitiveSphere || IsRound(from)) {
            Set(p, 1, v(1));
            Set(p, 2, v(1));
            Set(p, 3, v(1) / 4);
        } else if (from == PrimitivePlane) {
            // The last step quarters the halved width: a plane of 100 by 60 gives 50, 30 and 12.5.
            Set(p, 1, v(1) / 2);
            Set(p, 2, v(2) / 2);
            Set(p, 3, v(1) / 4);
        } else if (from == PrimitiveCube) {
            Set(p, 1, v(1) / 2);
            // The cube's depth is read from value 3 before the next step overwrites it.
            Set(p, 2, v(3) / 2);
            Set(p, 3, v(1) / 4);
        } else if (IsPyramid(from)) {
            Set(p, 1, v(1) / 2);
            Set(p, 2, v(1));
            Set(p, 3, v(1) / 4);
        }
        break;
    case PrimitivePyramid3:
    case PrimitivePyramid4:
        if (from == PrimitiveSphere || IsRound(from) || from == PrimitiveTorus) {
            // The height is set to the new full width, replacing a cylinder's or cone's own:
            // radius 50 gives 100 by 100.
            Set(p, 1, 2 * v(1));
            Set(p, 2, v(1));
        } else if (from == PrimitivePlane) {
            Set(p, 1, v(1));
        }
        break;
    default: break;
    }
}

void DimenPrimitiveTab::apply(ObjectP* p, int id, int value)
{
    if (id == kPrimitiveTypeMenu) {
        const int from = p->primitiveType();
        // Choosing the type it already has records no undo and converts nothing; the mesh is still
        // rebuilt below.
        if (value != from) {
            // Recorded before the first change, so that undo holds the old type, faces and
            // dimensions.
            RecordUndoForItem(p);
            p->setPrimitiveType(value);
            // Faces switched off on the old shape do not carry over to the new one.
            for (int face = 0; face < 6; ++face)
                p->setFaceOn(face, true);
            convertDimensions(p, from);
        }
    } else {
        if (value == kSliderDragStart)
            RecordUndoForItem(p);
        const int n = id - kPrimitiveDimension1 + 1;
        // Takes the slider's own value, because the event's value may be the drag-start mark. Id
        // 11203 gives n = 2 and sliders_[1].
        Set(p, n, sliders_[n - 1]->value1());
    }
    p->invalidate(RebuildMesh | BoundsStale);
    // Storing value 1 back unchanged runs its setter, which lets the type derive the other values
    // before the mesh is rebuilt.
    Set(p, 1, p->primVal1());
    p->updateMesh(0);
}

// The page gets the event first, whether or not it is handled here. Returns false on every path.
bool DimenPrimitiveTab::onCommand(qrEvent& event)
{
    passToPage(event);
    const int id = event.id();
    const int value = event.value();
    const bool typeChosen = id == kPrimitiveTypeMenu && value >= PrimitiveSphere && value <= PrimitivePyramid4;
    const bool dimension = id >= kPrimitiveDimension1 && id <= kPrimitiveDimension3;
    DimenObjectManager* objects = AppObjectManager();
    if ((!typeChosen && !dimension) || !objects)
        return false;
    qrqrArray<SceneObject*> expanded(0, 10);
    objects->expandedSelection(expanded);
    bool changed = false;
    // Every selected primitive gets the same type or the slider's same absolute value; items of
    // other kinds are skipped.
    for (int i = 0; i < expanded.count(); ++i) {
        SceneObject* item = expanded.item(i);
        if (!IsPrimitiveObject(item))
            continue;
        apply(static_cast<ObjectP*>(item), id, value);
        changed = true;
    }
    if (changed && typeChosen) {
        // The page, these controls and the face docks follow the new type.
        if (auto* page = dynamic_cast<DimenImportedObjectTab*>(parent()))
            page->updateFromSelection();
        // Loads the converted dimensions, captions and slider visibility from the current object.
        setActive(true);
        DimenSetUpPane* pane = AppSetUpPane();
        if (pane && pane->materialPaletteTab())
            pane->materialPaletteTab()->refreshDocks();
    }
    requestPreviewRedraw();
    return false;
}

/*
 * Fills the set-up window's page for imported models and primitives, and carries values both ways
 * between its controls and the scene. updateFromSelection reads the current object into the
 * sub-tabs, sliders and check boxes, or turns the pane to the vector page when the object is not
 * of the "ObjectP" kind. onCommand goes the other way: it writes a slider or face switch into the
 * suitable objects of the expanded selection, not just the current one, recording undo before the
 * change, and then asks for a new preview. Objects are told apart by their type tags, and the
 * casts rest on those tests.
 */
#include "editor/DimenObjectPages.h"

#include <cstring>
#include <new>

#include "core/errors.h"
#include "document/ObjectManager.h"
#include "document/UndoRecorder.h"
#include "editor/DimenFileObjectTab.h"
#include "editor/DimenPrimitiveTab.h"
#include "editor/DimenPreviewController.h"
#include "editor/DimenSetUpPane.h"
#include "editor/EditorApp.h"
#include "objects/ObjectP.h"
#include "objects/ObjectX.h"
#include "toolkit/qrCaption.h"
#include "toolkit/qrCheckBox.h"
#include "toolkit/qrEvent.h"
#include "toolkit/qrFill.h"
#include "toolkit/qrSlider.h"

namespace {

// The event value by which onCommand knows a slider drag is starting, the moment at which a
// faceting change records undo.
constexpr int kSliderDragStart = -12345;
// The set-up pane's right-column pages.
constexpr int kVectorPage = 0, kImportedPage = 3;
// The primitive types the face table covers: cube, cylinder, cone, the two pyramids, and the
// sphere, plane and torus without faces to switch.
constexpr int kLastTabledType = 8;

// The row is the primitive type and the column is the face number given to faceOn and setFaceOn,
// so moving a label within its row would tie it to another face. An empty label hides its switch:
// type 5 shows switches 0 and 1 and hides 2 to 5.
const char* const kFaceLabels[kLastTabledType + 1][kImportedFaceCount] = {
    {"", "", "", "", "", ""},                             // 0: an imported model
    {"", "", "", "", "", ""},                             // 1: sphere
    {"", "", "", "", "", ""},                             // 2: plane
    {"Front", "Top", "Left", "Back", "Bottom", "Right"},  // 3: cube
    {"Sides", "Top", "Bottom", "", "", ""},               // 4: cylinder
    {"Sides", "Bottom", "", "", "", ""},                  // 5: cone
    {"", "", "", "", "", ""},                             // 6: torus
    {"Right", "Left", "Back", "Bottom", "", ""},          // 7: pyramid of three sides
    {"Front", "Back", "Right", "Left", "Bottom", ""},     // 8: pyramid of four sides
};

// False for a null item. The static casts to ObjectP and ObjectX in this code are made only after
// this test has passed.
bool Is(SceneItem* item, const char* tag)
{
    return item && std::strcmp(item->typeTag(), tag) == 0;
}

// A rectangle given as left, top, width and height.
qrRect Box(int x, int y, int width, int height)
{
    return qrRect(x, y, x + width, y + height);
}

// Calls the pane's handler directly, so the pane has dealt with the command before this returns.
void ShowRightPage(DimenSetUpPane* pane, int page)
{
    qrEvent event(pane, kEventCommand, kCommandShowRightTab, page);
    pane->onCommand(event);
}

}  // namespace

qrSlider* MakeFacetingSlider(qrWindow* parent, int id)
{
    const bool draft = id == kVectorDraft;
    const int y = draft ? 252 : 292;
    qrSlider* slider = Made(new (std::nothrow)
                                qrSlider(draft ? "Draft:" : "Best:", Box(11, y, 142, 28), parent, id, 0.1, 10.0,
                                         draft ? 1.0 : 0.1, 2, 1, true, true, false, false, 0, false));
    slider->setLowerLimit(0.01);
    return slider;
}

// Type 0 has a row in the table but is refused here, as an imported model has no switches. On
// false the labels are left untouched; on true they point at constant strings, which the caller
// must not free.
bool DimenImportedObjectTab::faceLabels(int primitiveType, const char* labels[kImportedFaceCount])
{
    if (primitiveType < 1 || primitiveType > kLastTabledType)
        return false;
    for (int i = 0; i < kImportedFaceCount; ++i)
        labels[i] = kFaceLabels[primitiveType][i];
    return true;
}

DimenImportedObjectTab::DimenImportedObjectTab(const qrRect& frame, qrWindow* parent)
    : DimenTabBase(&frame, parent)
{
    const qrColor black(6), grey(7), light(8);
    const qrRect topFill = Box(1, 0, 320, 3);
    addFill(&topFill, this, &light);
    const qrRect titleFrame = Box(1, 2, 320, 19);
    titleCaption_ = addCaption(&titleFrame, this, "Imported Object", 1, 2, &light, true, 0, 2);
    const qrRect titleLine = Box(1, 22, 320, 1);
    addFill(&titleLine, this, &black);
    const qrRect fileFrame = Box(1, 30, 156, 60);
    fileTab_ = Made(new (std::nothrow) DimenFileObjectTab(&fileFrame, this));
    const qrRect primitiveFrame = Box(11, 108, 150, 110);
    primitiveTab_ = Made(new (std::nothrow) DimenPrimitiveTab(&primitiveFrame, this));
    const qrRect topLine = Box(6, 220, 150, 2);
    facetingTopLine_ = addFill(&topLine, this, &black);
    const qrRect facetingFrame = Box(4, 228, 153, 18);
    facetingCaption_ = addCaption(&facetingFrame, this, "Object Faceting", 1, 2, nullptr, false, 0, 0);
    draftSlider_ = MakeFacetingSlider(this, kVectorDraft);
    bestSlider_ = MakeFacetingSlider(this, kVectorBest);
    const qrRect bottomLine = Box(6, 332, 150, 2);
    facetingBottomLine_ = addFill(&bottomLine, this, &black);
    const qrRect divider = Box(162, 29, 1, 377);
    columnDivider_ = addFill(&divider, this, &grey);
    for (int i = 0; i < kImportedFaceCount; ++i) {
        // Two columns of three, filled downwards: switch 4 lands at x 94 and y 343 + 15 * 1 = 358.
        const qrRect box = Box(i < 3 ? 14 : 94, 343 + 15 * (i % 3), 55, 15);
        faceChecks_[i] = Made(new (std::nothrow)
                                  qrCheckBox(box, this, "", kImportedFirstFace + i, false, false, nullptr));
        faceChecks_[i]->uncheck();
    }
    addFocusControl(draftSlider_);
    addFocusControl(bestSlider_);
}

// Deletes just what was made here with new; the captions and fills came from addCaption and
// addFill and are not deleted here.
DimenImportedObjectTab::~DimenImportedObjectTab()
{
    delete fileTab_;
    delete primitiveTab_;
    delete draftSlider_;
    delete bestSlider_;
    for (qrCheckBox* c : faceChecks_)
        delete c;
}

bool DimenImportedObjectTab::onPaint(qrEvent& event)
{
    const bool result = DimenTabBase::onPaint(event);
    for (int i = 0; i < childCount(); ++i)
        child(i)->invalidate();
    return result;
}

void DimenImportedObjectTab::show()
{
    DimenTabBase::show();
    invalidate();
}

// The face switches are not in this group, because which of them show depends on the primitive
// type; updateFromSelection sets them one by one.
void DimenImportedObjectTab::showFaceting(bool on)
{
    qrWindow* group[] = {facetingTopLine_, facetingBottomLine_, facetingCaption_,
                         draftSlider_,     bestSlider_,         columnDivider_};
    for (qrWindow* w : group) {
        if (on)
            w->show();
        else
            w->hide();
    }
}

void DimenImportedObjectTab::updateFromSelection()
{
    DimenObjectManager* objects = AppObjectManager();
    DimenSetUpPane* pane = AppSetUpPane();
    SceneObject* object = objects ? objects->currentObject() : nullptr;
    // With no object manager the object is null too, so the first test ends the condition before
    // objects is used. A current style also sends the user to the vector page, even if the object
    // is a model.
    if (!object || objects->currentStyle() || !Is(object, "ObjectP")) {
        // The page is switched only if this one is showing, so any other page the user has open
        // stays. The vector page is refreshed either way.
        if (pane && pane->rightTabIndex() == kImportedPage)
            ShowRightPage(pane, kVectorPage);
        if (pane && pane->vectorObjectTab())
            pane->vectorObjectTab()->updateFromSelection();
        return;
    }
    if (pane && pane->rightTabIndex() == kVectorPage)
        ShowRightPage(pane, kImportedPage);
    // From here the controls are filled even if another page is showing, so they are already right
    // when this one is opened.
    fileTab_->setObject(object);
    primitiveTab_->setObject(object);
    ObjectP* model = static_cast<ObjectP*>(object);
    const int type = model->primitiveType();
    if (type != 0) {
        titleCaption_->setText("3D Primitive");
        showFaceting(true);
        const char* labels[kImportedFaceCount] = {};
        // Types without a row (disk, null) leave the switches as they were.
        if (faceLabels(type, labels)) {
            for (int i = 0; i < kImportedFaceCount; ++i) {
                qrCheckBox* box = faceChecks_[i];
                if (!labels[i][0]) {
                    box->hide();
                    continue;
                }
                box->setLabel(labels[i]);
                if (model->faceOn(i))
                    box->check();
                else
                    box->uncheck();
                box->show();
            }
        }
    } else {
        titleCaption_->setText("Imported Object");
        showFaceting(false);
        for (qrCheckBox* box : faceChecks_)
            box->hide();
    }
    // Set for an imported model as well, although showFaceting has just hidden the sliders.
    draftSlider_->setValue1(model->flatPreview());
    bestSlider_->setValue1(model->flatRender());
    invalidate();
    update();
}

// Tab-style focus moves are taken first and end the call. Any other event is applied to the
// selection and answered with false, even when it changed something.
bool DimenImportedObjectTab::onCommand(qrEvent& event)
{
    if (cycleFocus(event))
        return true;
    const int id = event.id();
    const bool startOfDrag = event.value() == kSliderDragStart;
    const int face = id - kImportedFirstFace;
    qrqrArray<SceneObject*> selected(0, 10);
    // Without an object manager the list stays empty and the loop below does nothing.
    if (DimenObjectManager* objects = AppObjectManager())
        objects->expandedSelection(selected);
    for (int i = 0; i < selected.count(); ++i) {
        SceneObject* o = selected.item(i);
        const bool extruded = Is(o, "ObjectX"), model = Is(o, "ObjectP");
        if (!extruded && !model)
            continue;
        if (id == kVectorDraft || id == kVectorBest) {
            // Recorded before the setters run and only as the drag starts, so the many values of
            // one drag do not each add a record.
            if (startOfDrag)
                RecordUndoForItem(o);
            // Read from the slider and not from the event, whose value may be the drag marker.
            const double value = (id == kVectorDraft ? draftSlider_ : bestSlider_)->value1();
            if (extruded) {
                ObjectX* x = static_cast<ObjectX*>(o);
                id == kVectorDraft ? x->setFlatPreview(value) : x->setFlatRender(value);
            } else {
                ObjectP* p = static_cast<ObjectP*>(o);
                id == kVectorDraft ? p->setFlatPreview(value) : p->setFlatRender(value);
            }
            o->invalidate(1);
        } else if (face >= 0 && face < kImportedFaceCount && model) {
            // A click on a switch is a complete change, so undo is recorded every time, unlike
            // during a drag.
            RecordUndoForItem(o);
            // Each model takes the box's state rather than flipping its own, so models that
            // differed end up alike.
            static_cast<ObjectP*>(o)->setFaceOn(face, faceChecks_[face]->isChecked());
            o->invalidate(1);
        }
    }
    // Reached for every event that cycleFocus did not take, even with nothing selected.
    DimenSetUpPane* pane = AppSetUpPane();
    if (pane && pane->previewController())
        pane->previewController()->requestPreviewRedraw();
    return false;
}

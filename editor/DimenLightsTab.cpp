/*
 * Keeps the choice of one scene light in step across the light menu, the check boxes, the aiming
 * viewer, the light properties page and the scene's light manipulator. selectLight makes a choice,
 * chooseNoLight clears it, and refreshLightList rebuilds the menu from the scene and then calls
 * one of the two. The choice is held as a pointer and as a scene index, which currentLight and
 * reselectLight check against the scene, since another one may have been read. onCommand turns
 * control events into these calls and asks for a preview redraw after each id it handles.
 */
#include "editor/DimenLightsTab.h"

#include <cstring>
#include <new>

#include "core/errors.h"
#include "document/CameraViews.h"
#include "document/DimenSceneManager.h"
#include "document/UndoRecorder.h"
#include "editor/DimenDressing.h"
#include "editor/DimenLightPropertiesTab.h"
#include "editor/DimenLightingViewer.h"
#include "editor/DimenPreviewController.h"
#include "editor/DimenSetUpPane.h"
#include "editor/DimenSwatchBinControl.h"
#include "editor/DragManipulator.h"
#include "editor/EditorApp.h"
#include "materials/LightX.h"
#include "render/DimenRenderView.h"
#include "scene/SceneX.h"
#include "toolkit/qrCheckBox.h"
#include "toolkit/qrDC.h"
#include "toolkit/qrEvent.h"
#include "toolkit/qrPopupMenu.h"

namespace {

const char kAmbient[] = "Ambient";
// The camera preset the page's view command chooses.
constexpr int kPresetViewNumber = 4;

DimenLightPropertiesTab* PropertiesPage()
{
    DimenSetUpPane* pane = AppSetUpPane();
    return pane ? pane->lightPropertiesTab() : nullptr;
}

void RequestPreviewRedraw()
{
    DimenSetUpPane* pane = AppSetUpPane();
    if (pane && pane->previewController())
        pane->previewController()->requestPreviewRedraw();
}

DimenRenderView* SceneRenderView()
{
    EditorApp* app = theApp();
    return app && app->sceneManager ? app->sceneManager->getRenderView() : nullptr;
}

// An index out of range, such as the -1 that stands for no choice, gives null, so callers may pass
// index_ without testing it.
LightX* SceneLight(int index)
{
    SceneX* scene = CurrentScene();
    if (!scene || index < 0 || index >= scene->lightCount())
        return nullptr;
    return dynamic_cast<LightX*>(scene->light(index));
}

void AimSceneManipulator(int index)
{
    DimenPreviewController* controller = CurrentPreviewController();
    if (controller && controller->sceneController)
        controller->sceneController->setLightIndex(index);
}

}  // namespace

DimenLightsTab::DimenLightsTab(const qrRect& frame, qrWindow* parent) : DimenTabBase(&frame, parent)
{
    menu_ = Made(new (std::nothrow)
                     qrPopupMenu(qrRect(150, 44, 280, 61), this, kLightMenu, false, false, false, nullptr, false));
    switch_ = Made(new (std::nothrow) qrCheckBox(qrRect(150, 74, 270, 94), this, "Turn On This Light",
                                                 kLightSwitch, true, false, nullptr));
    shadowsOff_ = Made(new (std::nothrow) qrCheckBox(qrRect(160, 109, 278, 129), this, "Disable All Shadows",
                                                     kShadowsOff, true, false, nullptr));
    // The box holds this state until refreshLightList reads the render view's setting and a light
    // is chosen.
    shadowsOff_->check();
    shadowsOff_->disable();
    viewer_ = Made(new (std::nothrow) DimenLightingViewer(qrRect(12, 14, 120, 124), this));
    struct Rule {
        qrRect frame;
        int colour;
    };
    // Each rule is a filled rectangle one pixel thick: 35 to 36 makes a horizontal line, 130 to
    // 131 a vertical one. The two vertical rules touch and differ in colour.
    const Rule rules[] = {{qrRect(140, 35, 290, 36), 6},
                          {qrRect(140, 101, 290, 102), 6},
                          {qrRect(130, 9, 131, 131), 7},
                          {qrRect(131, 9, 132, 131), 9}};
    for (const Rule& rule : rules) {
        const qrColor colour(rule.colour);
        addFill(&rule.frame, this, &colour);
    }
}

DimenLightsTab::~DimenLightsTab()
{
    delete viewer_;
    delete shadowsOff_;
    delete switch_;
    delete menu_;
}

bool DimenLightsTab::onPaint(qrEvent&)
{
    qrPaintDC dc(this);
    paintBackground(dc);
    qrRect client;
    getClientRect(client);
    DrawTabPageOutline(dc, client, 23, 47);
    // The viewer's bevelled frame: five rectangles, the outermost 5 pixels out from the viewer.
    qrRect viewer;
    viewer_->getClientRect(viewer);
    // The viewer stands at 12, 14 on the page, so its edges move by 12 - 5 and 14 - 5 on one side
    // and by 12 + 5 and 14 + 5 on the other. A client of 0, 0, 108, 110 gives 7, 9, 125, 129.
    qrRect r(viewer.left() + 7, viewer.top() + 9, viewer.right() + 17, viewer.bottom() + 19);
    qrPen* pens[5] = {};
    DimenSwatchBinControl::normalFramePens(pens);
    for (qrPen* pen : pens) {
        pen->select(dc);
        dc.drawRect(r);
        pen->deselect();
        // Each pass moves one pixel inwards, so the left edge runs through 7, 8, 9, 10 and 11 and
        // the last frame touches the viewer at 12.
        r = qrRect(r.left() + 1, r.top() + 1, r.right() - 1, r.bottom() - 1);
    }
    // The controls paint again over the page.
    for (int i = 0; i < childCount(); ++i)
        child(i)->invalidate();
    return true;
}

void DimenLightsTab::show()
{
    DimenTabBase::show();
    invalidate();
}

LightX* DimenLightsTab::currentLight()
{
    // A light the scene no longer lists (a scene read since) is not the chosen one.
    if (current_ && SceneLight(index_) != current_) {
        // The test compares addresses only, so the old light is not followed. Pointer and index
        // are cleared together because the other methods take them as a pair.
        current_ = nullptr;
        index_ = -1;
    }
    return current_;
}

void DimenLightsTab::refreshLightList()
{
    SceneX* scene = CurrentScene();
    const int count = scene ? scene->lightCount() : 0;
    menu_->clear();
    for (int i = 0; i < count; ++i)
        menu_->addItem(scene->light(i)->name(), kFirstLightItem + i);
    // With no render view the shadows count as on, and the box is left unchecked.
    DimenRenderView* view = SceneRenderView();
    if (view && !view->renderShadows())
        shadowsOff_->check();
    else
        shadowsOff_->uncheck();
    refreshLightMarks();
    if (DimenLightPropertiesTab* page = PropertiesPage())
        page->refreshLightBin(true);
    // The old choice is dropped before reset, because reset hands the viewer's stored light to the
    // new aimer and that light may belong to an earlier scene.
    current_ = nullptr;
    index_ = -1;
    viewer_->setAimedLight(nullptr);
    viewer_->reset();
    if (count > 1)
        selectLight(1);
    else if (count == 1)
        selectLight(0);
    else
        chooseNoLight();
}

void DimenLightsTab::chooseNoLight()
{
    current_ = nullptr;
    index_ = -1;
    viewer_->setAimedLight(nullptr);
    viewer_->setAimEnabled(false);
    // Index 0 is what the manipulator gets both here and for the ambient light.
    AimSceneManipulator(0);
    switch_->uncheck();
    switch_->disable();
    shadowsOff_->disable();
    menu_->setCaption("", false, false);
    menu_->redraw();
    if (DimenLightPropertiesTab* page = PropertiesPage())
        page->showLight(nullptr);
    viewer_->redraw();
}

void DimenLightsTab::selectLight(int index)
{
    LightX* light = SceneLight(index);
    if (!light)
        return;
    // Nothing is stored until the light has been found, so a bad index leaves the previous choice
    // whole.
    current_ = light;
    index_ = index;
    menu_->selectByValue(kFirstLightItem + index);
    menu_->redraw();
    switch_->enable();
    // The ambient light is known by its name alone. It has no direction to aim, so the viewer gets
    // no light and aiming is turned off.
    if (std::strcmp(light->name(), kAmbient) == 0) {
        AimSceneManipulator(0);
        viewer_->setAimedLight(nullptr);
        viewer_->setAimEnabled(false);
        shadowsOff_->uncheck();
        shadowsOff_->disable();
    } else {
        AimSceneManipulator(index);
        viewer_->setAimedLight(light);
        viewer_->setAimEnabled(true);
        shadowsOff_->enable();
    }
    if (light->isEnabled())
        switch_->check();
    else
        switch_->uncheck();
    if (DimenLightPropertiesTab* page = PropertiesPage())
        page->showLight(light);
    viewer_->redraw();
}

void DimenLightsTab::reselectLight()
{
    SceneX* scene = CurrentScene();
    // Before a first choice index_ is -1, so SceneLight gives null and the list is built, which
    // also chooses a light. With an equal count only the names and marks are renewed and the same
    // index is chosen again, even if another light now stands there.
    if (!scene || scene->lightCount() != menu_->count() || !SceneLight(index_)) {
        refreshLightList();
        return;
    }
    for (int i = 0; i < scene->lightCount(); ++i)
        menu_->setItemName(i, scene->light(i)->name());
    refreshLightMarks();
    selectLight(index_);
}

void DimenLightsTab::redrawLightViews()
{
    viewer_->redraw();
    if (DimenLightPropertiesTab* page = PropertiesPage())
        page->refreshEditCell();
}

void DimenLightsTab::refreshLightMarks()
{
    SceneX* scene = CurrentScene();
    menu_->clearItemStyles();
    // The loop stops at the shorter of the two lists, since the menu may have been filled from a
    // scene with another number of lights.
    for (int i = 0; scene && i < scene->lightCount() && i < menu_->count(); ++i) {
        LightX* light = dynamic_cast<LightX*>(scene->light(i));
        if (light)
            menu_->setItemStyleByValue(kFirstLightItem + i, light->hasShadow(), !light->isEnabled(), false);
    }
    menu_->redraw();
}

void DimenLightsTab::setLightName(const char* text)
{
    const int index = menu_->selectedIndex();
    if (index < 0 || !text)
        return;
    // Only the menu's text changes here; the light's own name is not touched.
    menu_->setItemName(index, text);
    menu_->selectIndex(index);
    menu_->redraw();
}

void DimenLightsTab::resetShadowSwitch()
{
    shadowsOff_->enable();
    shadowsOff_->uncheck();
    if (DimenRenderView* view = SceneRenderView())
        view->setRenderShadows(true);
}

void DimenLightsTab::lightAimed()
{
    RequestPreviewRedraw();
    if (DimenLightPropertiesTab* page = PropertiesPage())
        page->refreshEditCell();
}

bool DimenLightsTab::onCommand(qrEvent& event)
{
    const int id = event.id();
    switch (id) {
    case kPresetView: {
        EditorApp* app = theApp();
        if (app && app->cameraViews)
            app->cameraViews->selectView(kPresetViewNumber, true);
        break;
    }
    case kLightSwitch:
        if (LightX* light = currentLight()) {
            // The undo step is recorded before the flag changes, so that it holds the light's
            // earlier state.
            RecordUndoForItem(light);
            // The flag means disabled, so a checked box writes 0 and an unchecked one 1. The
            // qualified name calls the SceneNode version directly, past any override in a derived
            // class.
            static_cast<SceneNode*>(light)->SceneNode::setFlags(switch_->isChecked() ? 0 : 1, kNodeDisabled);
            refreshLightMarks();
            viewer_->redraw();
        }
        break;
    case kShadowsOff:
        // The box says shadows are off while the view's setting says they are on, hence the
        // negation.
        if (DimenRenderView* view = SceneRenderView())
            view->setRenderShadows(!shadowsOff_->isChecked());
        break;
    case kLightMenu:
        // A negative value chooses nothing. Otherwise the first item's value is taken off: 10607 -
        // 10605 chooses light 2.
        if (event.value() >= 0) {
            selectLight(event.value() - kFirstLightItem);
            viewer_->redraw();
        }
        break;
    // An id of another control leaves here, before the preview redraw below.
    default: return false;
    }
    RequestPreviewRedraw();
    return false;
}

/*
 * Builds and runs the preferences window. The constructor fills the controls from the editor
 * preferences, or from fallback values when there are none, and onCommand writes changes straight
 * back as they arrive, so OK has nothing left to store and just closes the window. Controls are
 * found by numeric id through two parallel lists, while a third list owns everything made.
 * Restoring the factory settings brings preferences, controls, render view and the scene's default
 * material and object style into line in one pass.
 */
#include "editor/DimenPrefsDialog.h"

#include <cstdio>
#include <cstring>
#include <new>

#include "core/errors.h"
#include "document/DefaultsLibrary.h"
#include "document/DimenEditorPrefs.h"
#include "document/DimenSceneManager.h"
#include "document/UndoRecorder.h"
#include "editor/DimenMaterialEditorTab.h"
#include "editor/DimenSetUpPane.h"
#include "editor/EditorApp.h"
#include "core/TypedNumber.h"
#include "materials/MaterialX.h"
#include "objects/ObjectXStyle.h"
#include "objects/SceneObject.h"
#include "render/DimenRenderView.h"
#include "scene/SceneX.h"
#include "toolkit/ModalLoop.h"
#include "toolkit/RealtimeSliders.h"
#include "toolkit/qrCaption.h"
#include "toolkit/qrCheckBox.h"
#include "toolkit/qrDC.h"
#include "toolkit/qrEditField.h"
#include "toolkit/qrFill.h"
#include "toolkit/qrLabel.h"
#include "toolkit/qrPopupMenu.h"

namespace {

// Menu item k shows kShadowTexts[k] and carries kShadowSizes[k] as its value, so the two tables
// must keep the same length and order. The sizes must also ascend, because ShadowIndex takes the
// first that is large enough.
const int kShadowSizes[7] = {256, 512, 1024, 1536, 2048, 3072, 4096};
const char* const kShadowTexts[7] = {"250", "500", "1000", "1500", "2000", "3000", "4000"};
const int kLargestUndoDepth = 49;
const long kLargestOffset = 1000000;

// Null while there is no application object, so callers check the result or fall back to fixed
// values.
DimenEditorPrefs* Prefs()
{
    EditorApp* app = theApp();
    return app ? app->prefs : nullptr;
}

DimenRenderView* View()
{
    EditorApp* app = theApp();
    return app && app->sceneManager ? app->sceneManager->getRenderView() : nullptr;
}

// The menu index of a shadow quality: the first size at least as large; -1 above the largest.
int ShadowIndex(int quality)
{
    // A quality of 1000 gives index 2 (1024), 4096 gives 6, and 5000 gives -1.
    for (int k = 0; k < 7; ++k)
        if (kShadowSizes[k] >= quality)
            return k;
    return -1;
}

}  // namespace

// made_ is the owning list: the destructor and the constructor's catch block delete what is in it.
// The null check turns a failed nothrow allocation into the out-of-memory failure.
template <class T>
T* DimenPrefsDialog::keep(T* made)
{
    if (!made)
        ThrowOutOfMemory();
    made_.append(made);
    return made;
}

// ids_ and controls_ grow in step, so entry i of one belongs to entry i of the other, which
// control() relies on. Neither owns anything; ownership comes from keep().
template <class T>
T* DimenPrefsDialog::keepControl(int id, T* made)
{
    keep(made);
    ids_.append(id);
    controls_.append(made);
    return made;
}

DimenPrefsDialog::DimenPrefsDialog(const qrRect& frame, const char* title)
    : qrPanel(qrRect(frame.left(), frame.top(), frame.right(), frame.bottom() - 34), nullptr, title, false, true,
              0, false, false),
      made_(0, 10),
      ids_(0, 10),
      controls_(0, 10)
{
    if (create() != 0)
        ThrowOutOfMemory();
    DimenEditorPrefs* prefs = Prefs();
    // The fallbacks here are the same values restoreFactorySettings sets, so a change to one
    // belongs in both places.
    const int group = prefs ? prefs->getDefaultGroup() : 1;
    const int shadow = prefs ? prefs->getShadowQuality() : 512;
    const Vector3 offset = prefs ? prefs->getDuplicationOffset() : Vector3(50, -50, 0);
    try {
        defaultSetMenu_ = keepControl(2, new (std::nothrow) qrPopupMenu(qrRect(140, 17, 184, 33), this, 2, false,
                                                                        false, false, nullptr, false));
        for (int k = 0; k <= 8; ++k) {
            char item[4];
            std::snprintf(item, sizeof item, "%d", k);
            // Item values run one above the number shown: set 3 is at index 3 but has value 4.
            // onCommand takes the one off again.
            defaultSetMenu_->addItem(item, k + 1);
        }
        // A stored number outside 0 to 8 is shown as 1, but the preference itself is not changed
        // here.
        defaultSetMenu_->selectIndex(group >= 0 && group <= 8 ? group : 1);
        caption(25, 18, 113, 12, "Default Set Number");
        shadowQualityMenu_ = keepControl(3, new (std::nothrow) qrPopupMenu(qrRect(140, 42, 230, 58), this, 3,
                                                                           false, false, false, nullptr, false));
        for (int k = 0; k < 7; ++k)
            shadowQualityMenu_->addItem(kShadowTexts[k], kShadowSizes[k]);
        // A quality above the largest item selects none: the face stays blank and no item is
        // marked until one is chosen.
        if (ShadowIndex(shadow) >= 0)
            shadowQualityMenu_->selectIndex(ShadowIndex(shadow));
        else
            shadowQualityMenu_->setCaption(" ", false, false);
        caption(25, 44, 113, 12, "Shadow Quality");
        caption(25, 69, 100, 12, "Duplication Offset");
        char text[64];
        // The format rounds to whole numbers, so 12.6 is shown as 13 while the preference keeps
        // its fraction until a number from the field is stored.
        std::snprintf(text, sizeof text, "%0.0f", offset.x);
        field(142, 67, 9, text);
        caption(130, 69, 11, 12, "X");
        std::snprintf(text, sizeof text, "%0.0f", offset.y);
        field(203, 67, 10, text);
        caption(192, 69, 11, 12, "Y");
        std::snprintf(text, sizeof text, "%0.0f", offset.z);
        field(265, 67, 11, text);
        caption(254, 69, 11, 12, "Z");
        caption(25, 94, 110, 15, "Default Hard Shading");
        std::snprintf(text, sizeof text, "%0.0f", prefs ? prefs->getHardShadingAngle() : 40.0);
        field(142, 92, 23, text);
        caption(185, 89, 11, 12, "o");
        saveModeMenu_ = keepControl(4, new (std::nothrow) qrPopupMenu(qrRect(140, 119, 230, 135), this, 4, false,
                                                                      false, false, nullptr, false));
        saveModeMenu_->addItem("Binary (for smaller files)", 1);
        saveModeMenu_->addItem("ASCII (for Macintosh compatibility)", 2);
        const bool ascii = prefs && prefs->getSaveMode();
        // Selection goes by index (0 or 1) while the items carry the values 1 and 2, the ones
        // onCommand compares.
        saveModeMenu_->selectIndex(ascii ? 1 : 0);
        // The face gets a short word in place of the long item text.
        setSaveModeTitle(ascii);
        caption(25, 120, 100, 12, "Save Project Data As");
        caption(25, 150, 100, 12, "Number of Undos");
        std::snprintf(text, sizeof text, "%d", prefs ? prefs->numberUndos() : 5);
        field(142, 147, 14, text);
        rule(180);
        box(25, 195, 200, 12, "Show floor grid in preview windows", prefs && prefs->getGroundPlaneShown());
        caption(245, 197, 48, 12, "Offset: Y");
        std::snprintf(text, sizeof text, "%d", prefs ? prefs->getGroundPlaneOffset() : 0);
        field(295, 195, 13, text);
        caption(25, 213, 132, 12, "Show OpenGL Textures in:");
        box(45, 228, 200, 21, "The Set-Up Window", prefs && prefs->getShowTexturesSetup());
        box(45, 245, 200, 19, "The Effect Controls Window", prefs && prefs->getShowTexturesECW());
        box(45, 262, 220, 20, "The Comp Window when in Draft Mode", prefs && prefs->getShowTexturesComp());
        box(25, 282, 220, 22, "Real-time slider interaction", prefs && prefs->getRealtimeSliders());
        rule(312);
        caption(25, 328, 210, 18, "Restore to factory settings", 1);
        keepControl(7, new (std::nothrow) qrLabel(qrRect(263, 327, 335, 347), this, "Restore", 7, false, nullptr));
        rule(358);
        keepControl(1, new (std::nothrow) qrLabel(qrRect(153, 385, 225, 405), this, "OK", 1, false, nullptr));
        // The Tab order follows the layout from top to bottom, not the ids: offset X, Y and Z,
        // shading angle, number of undos, floor grid offset. The cast relies on all six ids having
        // been made by field().
        for (int id : {9, 10, 11, 23, 14, 13})
            addFocusControl(static_cast<qrControl*>(control(id)));
    } catch (...) {
        // The destructor does not run when its own constructor throws, so the children made so far
        // are deleted here, last made first.
        for (int i = made_.count() - 1; i >= 0; --i)
            delete made_.item(i);
        made_.freeAll();
        throw;
    }
    // Shown last, so the window appears only once it is completely filled.
    show();
}

DimenPrefsDialog::~DimenPrefsDialog()
{
    for (int i = made_.count() - 1; i >= 0; --i)
        delete made_.item(i);
    made_.freeAll();
    ids_.freeAll();
    // These pointers refer to controls already deleted through made_, so the list is merely
    // emptied.
    controls_.freeAll();
}

void DimenPrefsDialog::className(char* buffer)
{
    std::strcpy(buffer, "DimenPrefsDialog");
}

void DimenPrefsDialog::caption(int x, int y, int w, int h, const char* text, int fontStyle)
{
    keep(new (std::nothrow) qrCaption(qrRect(x, y, x + w, y + h), this, text, fontStyle, 0, nullptr, false, 0, 0));
}

qrEditField* DimenPrefsDialog::field(int x, int y, int id, const char* text)
{
    // Every field is 40 by 18 pixels, with x and y as its upper left corner; field(142, 67, ...)
    // ends at 182, 85.
    qrEditField* f = keepControl(id, new (std::nothrow) qrEditField(qrRect(x, y, x + 40, y + 18), this, id, false,
                                                                    false, false, true, false));
    f->setText(text);
    return f;
}

qrCheckBox* DimenPrefsDialog::box(int x, int y, int w, int id, const char* text, bool checked)
{
    qrCheckBox* b = keepControl(
        id, new (std::nothrow) qrCheckBox(qrRect(x, y, x + w, y + 15), this, text, id, true, false, nullptr));
    checked ? b->check() : b->uncheck();
    return b;
}

// Draws a separator of two one-pixel lines with a pixel between them: rule(180) fills rows 180 and
// 182, from x 24 up to 351.
void DimenPrefsDialog::rule(int y)
{
    keep(new (std::nothrow) qrFill(qrRect(24, y, 351, y + 1), this, qrColor(2), false));
    keep(new (std::nothrow) qrFill(qrRect(24, y + 2, 351, y + 3), this, qrColor(4), false));
}

qrWindow* DimenPrefsDialog::control(int id)
{
    // A linear search by id. An unknown id gives null, which the callers' dynamic_cast passes
    // through, so one test covers both a missing control and one of another kind.
    for (int i = 0; i < ids_.count(); ++i)
        if (ids_.item(i) == id)
            return controls_.item(i);
    return nullptr;
}

void DimenPrefsDialog::setSaveModeTitle(bool text)
{
    saveModeMenu_->setCaption(text ? "ASCII" : "Binary", false, false);
}

// The format must take exactly one double, such as "%0.0f"; an integer conversion would not match
// the argument. An id that belongs to no edit field is ignored.
void DimenPrefsDialog::setField(int id, const char* format, double value)
{
    char text[64];
    std::snprintf(text, sizeof text, format, value);
    if (auto* f = dynamic_cast<qrEditField*>(control(id)))
        f->setText(text);
}

bool DimenPrefsDialog::onPaint(qrEvent&)
{
    qrPaintDC dc(this);
    qrRect client;
    getClientRect(client);
    qrBrush face(qrColor(0xECEC, 0xE9E9, 0xD8D8, qrColor::RGBModel));
    dc.fillRect(client, face);
    return true;
}

bool DimenPrefsDialog::onCommand(qrEvent& event)
{
    // A Tab that moved the focus ends here, so the switch below does not take it for a changed
    // value.
    if (event.value() == kNotifyTab && cycleFocus(event))
        return true;
    DimenEditorPrefs* prefs = Prefs();
    EditorApp* app = theApp();
    if (!prefs)
        return true;
    const int id = event.id();
    char text[64] = "";
    // The text is read once for all the field cases; for a control that is not an edit field it
    // stays empty, and the cases for those do not use it.
    if (auto* f = dynamic_cast<qrEditField*>(control(id)))
        f->getText(text);
    auto checked = [this](int box) {
        auto* b = dynamic_cast<qrCheckBox*>(control(box));
        return b && b->isChecked();
    };
    switch (id) {
    case 1:
        if (app && app->setUpPane)
            SetFocus(app->setUpPane->hwnd());
        EndModalLoop();
        break;
    case 2: prefs->setDefaultGroup(defaultSetMenu_->value() - 1); break;
    case 3:
        shadowQualityMenu_->setCaption("", true, false);
        prefs->setShadowQuality(shadowQualityMenu_->value());
        break;
    case 4:
        prefs->setSaveMode(saveModeMenu_->value() != 1);
        // The mode is read back from the preferences, so the face shows what was stored.
        setSaveModeTitle(prefs->getSaveMode());
        break;
    case 7: restoreFactorySettings(); break;
    case 8: resetSetUpWindowFrame(); break;
    case 9:
    case 10:
    case 11: {
        // Infinite or undefined numbers are refused; the offset keeps its value.
        double value = 0;
        if (!ReadTypedDecimalOrZero(text, &value))
            break;
        // The three fields share one vector, so it is read, changed in one component and stored
        // whole. With (50, -50, 0), typing 20 in field 10 stores (50, 20, 0).
        Vector3 offset = prefs->getDuplicationOffset();
        (id == 9 ? offset.x : id == 10 ? offset.y : offset.z) = value;
        prefs->setDuplicationOffset(offset);
        break;
    }
    // Visibility and offset are set by one call, so this case passes the stored offset along and
    // case 13 passes the stored visibility.
    case 12: prefs->setGroundPlane(checked(12), prefs->getGroundPlaneOffset()); break;
    case 13: {
        long value = 0;
        // The limit of a million either way keeps the number well within int, so the cast loses
        // nothing. A refused entry leaves the preference as it was.
        if (ReadTypedIntegerOrZero(text, -kLargestOffset, kLargestOffset, &value))
            prefs->setGroundPlane(prefs->getGroundPlaneShown(), static_cast<int>(value));
        break;
    }
    case 14: {
        long value = 0;
        // Accepts 0 to 49; for anything refused the stored depth stays.
        if (ReadTypedIntegerOrZero(text, 0, kLargestUndoDepth, &value))
            prefs->setNumberUndos(static_cast<int>(value));
        break;
    }
    case 19: prefs->setShowTexturesECW(checked(19)); break;
    case 20: prefs->setShowTexturesComp(checked(20)); break;
    case 21: prefs->setShowTexturesSetup(checked(21)); break;
    case 22:
        // The setting lives in two places, the preference and the toolkit's own switch, and both
        // must change together or the sliders would not follow the box.
        prefs->setRealtimeSliders(checked(22));
        SetRealtimeSliders(checked(22));
        break;
    case 23: {
        double value = 0;
        if (!ReadTypedDecimalOrZero(text, &value))
            break;
        // As with the sliders, the angle goes both to the preference and to the default held
        // outside it.
        prefs->setHardShadingAngle(value);
        SetDefaultHardShadingAngle(value);
        break;
    }
    default: break;
    }
    return true;
}

void DimenPrefsDialog::restoreFactorySettings()
{
    DimenEditorPrefs* prefs = Prefs();
    DimenRenderView* view = View();
    SceneX* scene = CurrentScene();
    if (!prefs)
        return;
    SceneItem* material = scene ? scene->findMaterial("defaultMtl") : nullptr;
    SceneItem* style = scene ? scene->findObjectStyle("defaultObjXStyle") : nullptr;
    // One undo step brings back the default material and object style as they were.
    SceneItemList changed;
    if (material)
        changed.append(material);
    if (style)
        changed.append(style);
    // This has to come before the resets further down, since the step must hold the two items' old
    // values. With neither item in the scene no step is recorded.
    if (changed.count() > 0)
        RecordUndoForItems(changed);
    prefs->setDefaultGroup(1);
    // Index and set number agree because the menu starts at 0.
    defaultSetMenu_->selectIndex(1);
    if (view) {
        qrColor grey(0);
        view->setBackgroundQrColor(grey);
    }
    prefs->setShadowQuality(512);
    shadowQualityMenu_->setCaption("", true, false);
    // Index 1 is the size 512, shown as "500", matching the quality just stored.
    shadowQualityMenu_->selectIndex(1);
    prefs->setDuplicationOffset(Vector3(50, -50, 0));
    setField(9, "%0.0f", 50);
    setField(10, "%0.0f", -50);
    setField(11, "%0.0f", 0);
    prefs->setGroundPlane(true, 0);
    if (auto* b = dynamic_cast<qrCheckBox*>(control(12)))
        b->check();
    setField(13, "%0.0f", 0);
    // Setting the undo depth empties the history: only a changed depth is set, so that the step
    // recorded above stays.
    if (prefs->numberUndos() != 5)
        prefs->setNumberUndos(5);
    setField(14, "%0.0f", 5);
    prefs->setShowTexturesSetup(false);
    prefs->setRealtimeSliders(true);
    SetRealtimeSliders(true);
    prefs->setShowTexturesComp(false);
    prefs->setShowTexturesECW(false);
    // Repeats on the check boxes the four settings stored just above: 21 set-up window, 22
    // sliders, 20 comp window, 19 effect controls. A changed default has to be changed in both
    // places.
    const struct {
        int id;
        bool on;
    } boxes[] = {{21, false}, {22, true}, {20, false}, {19, false}};
    for (const auto& b : boxes)
        if (auto* c = dynamic_cast<qrCheckBox*>(control(b.id)))
            b.on ? c->check() : c->uncheck();
    prefs->setRetainTexturesBetweenRenders(false);
    if (view)
        view->setAntiAliasLevel(6);
    prefs->setHardShadingAngle(40);
    SetDefaultHardShadingAngle(40);
    setField(23, "%0.0f", 40);
    prefs->setSaveMode(false);
    saveModeMenu_->selectIndex(0);
    setSaveModeTitle(false);
    prefs->setAlertUsersOfOffscreenWindows(true);
    if (scene)
        scene->invalidateProfiles();
    // The cast gives null for a missing item as well as for one of another type, so either way the
    // reset is skipped.
    if (auto* m = dynamic_cast<MaterialX*>(material)) {
        m->reset();
        // The material editor page starts a new material from the restored default.
        EditorApp* app = theApp();
        if (app && app->setUpPane && app->setUpPane->materialEditorTab())
            app->setUpPane->materialEditorTab()->editMaterial(nullptr);
    }
    if (auto* s = dynamic_cast<ObjectXStyle*>(style)) {
        s->reset();
        const int index = FindLibraryProfileIndex("Bevel, Medium");
        // scene cannot be null here, because style was found through it. The library profile is
        // created only when the scene has none of that name, which avoids a duplicate, and before
        // the style refers to it by name below. With a negative index nothing is created and the
        // names are still set.
        if (index >= 0 && !scene->findProfile("Bevel, Medium"))
            CreateLibraryProfile(scene, index);
        s->setPerimProfile("Bevel, Medium");
        s->setHoleProfile("Bevel, Medium");
    }
}

void DimenPrefsDialog::resetSetUpWindowFrame()
{
    EditorApp* app = theApp();
    if (!app || !app->setUpPane)
        return;
    // Puts the pane's upper left corner at 9, 28 with a size of 749 by 557. The flags keep its
    // place in the window stack and leave it inactive, so the preferences window keeps the focus.
    SetWindowPos(app->setUpPane->hwnd(), nullptr, 9, 28, 749, 557, SWP_NOZORDER | SWP_NOACTIVATE);
}

/*
 * Builds the animation window and ties its parts together: the top bar, the track list and the
 * segment panes are made once, entered in one ownership list and, if they have an id, in an index.
 * A command event is matched against a table of id ranges and handed to a handler. Easy and camera
 * controls are first copied into their Advanced twins and sent again under the twin's id.
 * Playback, poses, transitions and presets are left to helper objects. The menu bundle collects
 * its controls on first use, so they must exist by then.
 */
#include "editor/timeline/DimenAnimWindow.h"

#include <cstring>

#include "animation/DimenTrackManager.h"
#include "document/DimenSceneManager.h"
#include "editor/DimenSetUpPane.h"
#include "editor/EditorApp.h"
#include "editor/timeline/AnimPrompts.h"
#include "editor/timeline/AnimWindowOpener.h"
#include "editor/timeline/DimenAnimDirectionControl.h"
#include "editor/timeline/DimenAnimMenus.h"
#include "editor/timeline/DimenAnimPresetMenus.h"
#include "editor/timeline/DimenAnimPane.h"
#include "editor/timeline/DimenAnimSmallControls.h"
#include "editor/timeline/DimenAnimVariants.h"
#include "editor/timeline/DimenTimeRuler.h"
#include "editor/timeline/DimenTrackList.h"
#include "editor/timeline/TimelineControls.h"
#include "editor/timeline/TimelineTexts.h"
#include "materials/ImageMap.h"
#include "toolkit/qrCaption.h"
#include "toolkit/qrCheckBox.h"
#include "toolkit/qrDC.h"
#include "toolkit/qrEditField.h"
#include "toolkit/qrFill.h"
#include "toolkit/qrLabel.h"
#include "toolkit/qrPopupMenu.h"

qrColor ObjectPoseColor()
{
    return qrColor(24672, 29041, 37265, 0);
}
qrColor CameraPoseColor()
{
    return qrColor(30069, 37265, 28270, 0);
}
qrColor ObjectTransitionColor()
{
    return qrColor(40863, 43433, 49858, 0);
}
qrColor CameraTransitionColor()
{
    return qrColor(40606, 47802, 39321, 0);
}

void setCurrentAnimTime(double seconds)
{
    currentPreviewTime = seconds;
}

namespace {

using M = TrackListMetrics;

// Ids of the window's own controls used here.
const int kEasyBox = 10055;
const int kAdvancedBox = 10056;
const int kPlayButton = 10080;
const int kPlayWorkspaceButton = 10085;
const int kRuler = 10017;
// The menus the preset menus' holder is given.
const int kTrackCommands = 10029;
const int kObjectAnimations = 10260;
const int kCameraAnimations = 10262;
const int kPosePresets = 10266;
const int kPoseActionPresets = 10267;
const int kTransitionPresets = 10268;
const int kPathActionPresets = 10269;

qrColor TryLabelColor()
{
    return qrColor(56283, 42662, 42662, 0);
}

// Without an application or a scene manager the answer is false, and the window then opens in Easy
// mode.
bool SceneManagerAdvanced()
{
    EditorApp* app = theApp();
    return app && app->sceneManager && app->sceneManager->animationWindowAdvanced();
}

// The routing table: ranges of ids (first, last) and their handler.
struct Route {
    // Both ends belong to the range, so a single id is written twice.
    int first, last;
    DimenAnimWindow::Handler handler;
};

// The first range holding the id decides: 10130 falls in 10127 to 10132 and goes to the transition
// handler, while 10123, left out between 10122 and 10124, goes to the Easy twins. A control
// without an entry here has its events offered to the parent window instead.
const Route kRoutes[] = {
    {10001, 10001, DimenAnimWindow::kMainHandler},       {10012, 10017, DimenAnimWindow::kMainHandler},
    {10019, 10020, DimenAnimWindow::kMainHandler},       {10023, 10023, DimenAnimWindow::kMainHandler},
    {10029, 10029, DimenAnimWindow::kMainHandler},       {10042, 10042, DimenAnimWindow::kMainHandler},
    {10047, 10048, DimenAnimWindow::kMainHandler},       {10051, 10052, DimenAnimWindow::kMainHandler},
    {10055, 10057, DimenAnimWindow::kMainHandler},       {10067, 10067, DimenAnimWindow::kMainHandler},
    {10069, 10070, DimenAnimWindow::kMainHandler},       {10075, 10085, DimenAnimWindow::kMainHandler},
    {10260, 10263, DimenAnimWindow::kMainHandler},       {10071, 10072, DimenAnimWindow::kPoseHandler},
    {10074, 10074, DimenAnimWindow::kPoseHandler},       {10088, 10088, DimenAnimWindow::kPoseHandler},
    {10179, 10180, DimenAnimWindow::kPoseHandler},       {10182, 10182, DimenAnimWindow::kPoseHandler},
    {10190, 10190, DimenAnimWindow::kPoseHandler},       {10202, 10206, DimenAnimWindow::kPoseHandler},
    {10209, 10209, DimenAnimWindow::kPoseHandler},       {10211, 10217, DimenAnimWindow::kPoseHandler},
    {10219, 10219, DimenAnimWindow::kPoseHandler},       {10225, 10226, DimenAnimWindow::kPoseHandler},
    {10229, 10230, DimenAnimWindow::kPoseHandler},       {10244, 10250, DimenAnimWindow::kPoseHandler},
    {10252, 10252, DimenAnimWindow::kPoseHandler},       {10257, 10257, DimenAnimWindow::kPoseHandler},
    {10266, 10267, DimenAnimWindow::kPoseHandler},       {10073, 10073, DimenAnimWindow::kTransitionHandler},
    {10103, 10104, DimenAnimWindow::kTransitionHandler}, {10115, 10116, DimenAnimWindow::kTransitionHandler},
    {10119, 10119, DimenAnimWindow::kTransitionHandler}, {10122, 10122, DimenAnimWindow::kTransitionHandler},
    {10124, 10125, DimenAnimWindow::kTransitionHandler}, {10127, 10132, DimenAnimWindow::kTransitionHandler},
    {10134, 10137, DimenAnimWindow::kTransitionHandler}, {10140, 10140, DimenAnimWindow::kTransitionHandler},
    {10143, 10144, DimenAnimWindow::kTransitionHandler}, {10154, 10160, DimenAnimWindow::kTransitionHandler},
    {10171, 10171, DimenAnimWindow::kTransitionHandler}, {10173, 10173, DimenAnimWindow::kTransitionHandler},
    {10178, 10178, DimenAnimWindow::kTransitionHandler}, {10258, 10259, DimenAnimWindow::kTransitionHandler},
    {10268, 10269, DimenAnimWindow::kTransitionHandler}, {10105, 10105, DimenAnimWindow::kEasyTwinHandler},
    {10117, 10117, DimenAnimWindow::kEasyTwinHandler},   {10120, 10120, DimenAnimWindow::kEasyTwinHandler},
    {10123, 10123, DimenAnimWindow::kEasyTwinHandler},   {10126, 10126, DimenAnimWindow::kEasyTwinHandler},
    {10133, 10133, DimenAnimWindow::kEasyTwinHandler},   {10138, 10138, DimenAnimWindow::kEasyTwinHandler},
    {10181, 10181, DimenAnimWindow::kEasyTwinHandler},   {10183, 10183, DimenAnimWindow::kEasyTwinHandler},
    {10210, 10210, DimenAnimWindow::kEasyTwinHandler},   {10218, 10218, DimenAnimWindow::kEasyTwinHandler},
    {10220, 10224, DimenAnimWindow::kEasyTwinHandler},   {10227, 10227, DimenAnimWindow::kEasyTwinHandler},
    {10118, 10118, DimenAnimWindow::kCameraTwinHandler}, {10121, 10121, DimenAnimWindow::kCameraTwinHandler},
    {10139, 10139, DimenAnimWindow::kCameraTwinHandler}, {10141, 10141, DimenAnimWindow::kCameraTwinHandler},
};

// An Easy or camera control and the Advanced control it mirrors.
struct Twin {
    // The id is the control the user moves; the twin is the Advanced control that receives its
    // value.
    int id, twin;
    // Sliders: the second value too; dials: both angles and the sweep flag.
    bool both;
};

// Each id listed here also needs an Easy or camera twin entry in kRoutes, or its events never
// reach copyIntoTwin(). Two controls may share a twin, as 10117 and 10118 share 10116. The nudge
// buttons are missing because copyIntoTwin() treats them separately.
const Twin kTwins[] = {
    {10105, 10104, false}, {10117, 10116, false}, {10120, 10119, false}, {10123, 10122, true},
    {10126, 10125, true},  {10133, 10132, false}, {10138, 10137, true},  {10181, 10180, false},
    {10183, 10182, false}, {10210, 10209, false}, {10218, 10217, false}, {10227, 10226, false},
    {10118, 10116, false}, {10121, 10119, false}, {10139, 10137, true},  {10141, 10140, false},
};

const int kEasyArch = 10123;
const int kMoveDirection = 10219;
const int kNudgeFirst = 10220;
const int kNudgeCentre = 10224;

// The move direction each nudge button sets (first and second angle).
const double kNudgeAngles[5][2] = {{90, 0}, {0, 90}, {-90, 0}, {0, -90}, {0, 0}};

}  // namespace

DimenAnimWindow::Handler DimenAnimWindow::handlerOf(int id)
{
    for (const Route& r : kRoutes)
        if (id >= r.first && id <= r.last)
            return r.handler;
    return kNoHandler;
}

// The base panel is given no parent. The parent passed in is only remembered, as the receiver of
// commands that no route claims.
DimenAnimWindow::DimenAnimWindow(const qrRect& frame, qrWindow* parent, const char* title, int x, int y,
                                 DimenTrackManager* manager)
    : qrPanel(frame, nullptr, title, false, true, 0, false, true),
      manager_(manager),
      routeParent_(parent),
      playback_(new DimenAnimPlayback(*this)),
      posePanel_(new DimenAnimPosePanel(this)),
      transitionPanel_(new DimenAnimTransitionPanel(this)),
      presets_(new DimenAnimPresetMenus(this))
{
    initMembers();
    // Any result but 0 is treated as lack of memory and ends the construction, before any control
    // has been made.
    if (create() != 0)
        ThrowOutOfMemory();
    setFrame(frame);
    setBackgroundBitmap(1028);
    setBackgroundColor(qrColor(1));
    const int width = frame.width();
    buildTopBar(width);
    trackList_ = keep(new (std::nothrow)
                          DimenTrackList("Tracks",
                                         FrameXYWH(0, 68, M::scrollBarSize + 935,
                                                   M::headerHeight + M::headerGap + 3 * M::rowHeight +
                                                       M::scrollBarSize - 2 + M::footerGap + 1),
                                         this, manager_),
                      -1);
    // The window can be built without a manager; whatever depends on one has to check, here and in
    // the destructor.
    if (manager_)
        manager_->setTrackList(trackList_);
    trackList_->showDetails(false);
    qrRect listFrame;
    // The list's height is read back after it has been made, and the segment area starts right
    // below it: a height of 120 would put it at 188.
    trackList_->getFrame(listFrame);
    buildSegmentArea(68 + listFrame.height());
    // This calls menus(), which looks its menus up by id and keeps the pointers. It therefore has
    // to follow the top bar, the track list and the segment area.
    rebuildPresetMenus();
    rebuildTrackCommandsMenu();
    segmentPane_->show();
    moveRootTo(x, y);
    trackList_->resizeToRows(width, 3);
    layoutSceneTimeFields();
    takeFocus(0);
}

DimenAnimWindow::~DimenAnimWindow()
{
    // The timer goes first, so no playback tick can arrive while the controls are being deleted.
    playback_->killTimer();
    // The manager is not owned here and may have been given another list since; only a pointer to
    // this window's own list is cleared.
    if (manager_ && manager_->trackList() == trackList_)
        manager_->setTrackList(nullptr);
    // The menus' submenus (some children of the pose pane) go first.
    menus_.reset();
    // Children before the panes holding them: the reverse of the order made.
    for (size_t i = made_.size(); i-- > 0;)
        delete made_[i];
    // The id index still holds the same pointers, so no control may be looked up from here on.
    made_.clear();
}

void DimenAnimWindow::initMembers()
{
    playback_->reset();
    presets_->clearNames();
}

// Takes ownership: every window entered here is deleted by the destructor, in reverse order of
// making. An id of -1 keeps a control out of the index, so it is owned but cannot be found by id.
// Several controls may carry the same id.
void DimenAnimWindow::keepWindow(qrWindow* window, int id)
{
    MadeControl(window);
    made_.push_back(window);
    if (id >= 0)
        byId_[id].push_back(window);
}

// When several controls share the id, the first one made is returned; an unknown id gives null.
qrWindow* DimenAnimWindow::control(int id)
{
    auto it = byId_.find(id);
    return it == byId_.end() || it->second.empty() ? nullptr : it->second.front();
}

// Returns a copy of the list, empty for an unknown id, so the caller can keep it while further
// controls are made.
std::vector<qrWindow*> DimenAnimWindow::controls(int id)
{
    auto it = byId_.find(id);
    return it == byId_.end() ? std::vector<qrWindow*>() : it->second;
}

// ---- The top bar -----------------------------------------------------------------------------

void DimenAnimWindow::buildTopBar(int w)
{
    easyCheckBox_ = keep(new (std::nothrow) qrCheckBox(FrameXYWH(15, 7, 43, 15), this, TimelineText(kTextEasy),
                                                       kEasyBox, false, true, nullptr),
                         kEasyBox);
    advancedCheckBox_ = keep(new (std::nothrow)
                                 qrCheckBox(FrameXYWH(79, 7, 65, 15), this, TimelineText(kTextAdvanced),
                                            kAdvancedBox, false, true, nullptr),
                             kAdvancedBox);
    // Exactly one of the two boxes starts checked; isEasyMode() later reads the Easy box.
    if (SceneManagerAdvanced())
        advancedCheckBox_->check();
    else
        easyCheckBox_->check();
    commandMenu(this, 10029, 272, 10, 39, 130, 17, nullptr, false);

    qrPopupMenu* objectMenu = commandMenu(this, 10260, 258, 200, 7, 160, 25, nullptr, true);
    objectMenu->addItem(TimelineText(kTextAddObjectPose), 10047);
    objectMenu->addItem(TimelineText(kTextSetAsStartingPosition), 10051);
    objectMenu->addItem(TimelineText(kTextReverseArchDirection), 10052);
    objectMenu->addSeparator();
    objectMenu->addItem(TimelineText(kTextSavePreset), 10270);
    // The Rename and Delete submenus are made empty and attached under their own captions.
    objectMenu->addSubmenu(TimelineText(kTextRenamePreset),
                           submenu(this, objectMenu, TimelineText(kTextRenamePreset)));
    objectMenu->addSubmenu(TimelineText(kTextDeletePreset),
                           submenu(this, objectMenu, TimelineText(kTextDeletePreset)));
    objectMenu->addSeparator();
    const qrColor tryColour = TryLabelColor();
    keep(new (std::nothrow)
             qrLabel(FrameXYWH(370, 7, 35, 25), this, TimelineText(kTextTry), 10261, true, &tryColour),
         10261);

    qrPopupMenu* cameraMenu = commandMenu(this, 10262, 259, 429, 7, 160, 25, nullptr, true);
    cameraMenu->addItem(TimelineText(kTextAddCameraPose), 10049);
    cameraMenu->addSeparator();
    cameraMenu->addItem(TimelineText(kTextSavePreset), 10273);
    cameraMenu->addSubmenu(TimelineText(kTextRenamePreset),
                           submenu(this, cameraMenu, TimelineText(kTextRenamePreset)));
    cameraMenu->addSubmenu(TimelineText(kTextDeletePreset),
                           submenu(this, cameraMenu, TimelineText(kTextDeletePreset)));
    cameraMenu->addSeparator();
    keep(new (std::nothrow)
             qrLabel(FrameXYWH(599, 7, 35, 25), this, TimelineText(kTextTry), 10263, true, &tryColour),
         10263);

    // The time fields are placed from the right edge, so they follow the window's width: with a
    // width of 950 the start field stands at x 660.
    const qrColor captionColour(8);
    sceneStartCaption_ = caption(this, TimelineText(kTextStart), w - 320, 39, 23, 12, 0, 1, &captionColour, false);
    qrEditField* start = keep(new (std::nothrow) qrEditField(FrameXYWH(w - 290, 37, 60, 17), this, 10076, false,
                                                             false, false, false, false),
                              10076);
    start->setInt(0);
    // Only the start field joins the focus cycle; the duration field is disabled below and merely
    // displays its value.
    addFocusControl(start);
    caption(this, TimelineText(kTextDuration), w - 218, 39, 40, 12, 0, 1, &captionColour, false);
    qrEditField* duration = keep(new (std::nothrow) qrEditField(FrameXYWH(w - 174, 37, 60, 17), this, 10077, false,
                                                                false, false, false, false),
                                 10077);
    duration->setInt(300);
    duration->disable();

    struct Transport {
        int id, normal, on, x;
    };
    // The buttons are 36 wide and touch within a group. Between 380 and 429, and between 465 and
    // 514, the step is 49, which leaves a gap of 13 that sets the groups apart.
    const Transport transport[] = {{10078, 1029, 1030, 200}, {10079, 1039, 1065, 236}, {10085, 1040, 1041, 272},
                                   {10080, 1042, 1031, 308}, {10081, 1032, 1033, 344}, {10082, 1034, 1035, 380},
                                   {10083, 1036, 1037, 429}, {10084, 1050, 1043, 465}, {10042, 1200, 1199, 514}};
    qrBitmapButton* play = nullptr;
    qrBitmapButton* playWorkspace = nullptr;
    for (const Transport& t : transport) {
        qrBitmapButton* b = bitmapButton(this, t.id, t.normal, t.on, t.x, 37, 36, 22);
        // These two buttons start in the on state; the others keep the state they are made with.
        if (t.id == 10083 || t.id == 10042)
            b->setOn();
        if (t.id == kPlayButton)
            play = b;
        if (t.id == kPlayWorkspaceButton)
            playWorkspace = b;
    }
    // Both pointers were picked up in the loop by id, so playback depends on the table keeping
    // rows for 10080 and 10085.
    playback_->setButtons(play, playWorkspace);
    buildFramesPerSecondMenu();
}

// ---- Small makers ----------------------------------------------------------------------------

qrCaption* DimenAnimWindow::caption(qrWindow* parent, const char* text, int x, int y, int w, int h, int font,
                                    int style, const qrColor* colour, bool opaque, int dx, int dy)
{
    // Captions are entered with -1: the window owns them, but a caller that wants to change one
    // later must keep the returned pointer, as is done for the scene start caption.
    return keep(new (std::nothrow)
                    qrCaption(FrameXYWH(x, y, w, h), parent, text, font, style, colour, opaque, dx, dy),
                -1);
}

void DimenAnimWindow::fill(qrWindow* parent, int x, int y, int w, int h, const qrColor& colour)
{
    keep(new (std::nothrow) qrFill(FrameXYWH(x, y, w, h), parent, colour, false), -1);
}

void DimenAnimWindow::doubleRule(qrWindow* parent, int x)
{
    // A darker line with a lighter one directly to its right, each one pixel wide, reads as an
    // engraved divider.
    fill(parent, x, 2, 1, 46, qrColor(42662, 42662, 42662, 0));
    fill(parent, x + 1, 2, 1, 46, qrColor(63222, 63222, 63222, 0));
}

void DimenAnimWindow::box(qrWindow* parent, int x, int y, int w, int h)
{
    fill(parent, x, y, w, h, qrColor(43690, 43690, 43690, 0));
}

qrBitmapButton* DimenAnimWindow::bitmapButton(qrWindow* parent, int id, int normal, int on, int x, int y, int w,
                                              int h)
{
    qrBitmapButton* b = keep(new (std::nothrow) qrBitmapButton(FrameXYWH(x, y, w, h), parent, id, 0), id);
    SetButtonImages(b, normal, on);
    return b;
}

void DimenAnimWindow::label(qrWindow* parent, int id, const char* text, int x, int y, int w, int h)
{
    keep(new (std::nothrow) qrLabel(FrameXYWH(x, y, w, h), parent, text, id, false, nullptr), id);
}

qrPopupMenu* DimenAnimWindow::commandMenu(qrWindow* parent, int id, int titleText, int x, int y, int w, int h,
                                          const qrColor* colour, bool largeFont)
{
    qrPopupMenu* menu = keep(
        new (std::nothrow) qrPopupMenu(FrameXYWH(x, y, w, h), parent, id, largeFont, false, false, colour, false),
        id);
    // The title is an index into the timeline texts, not a string, unlike the titles of the
    // submenus and option menus.
    menu->setCaption(TimelineText(titleText), false, false);
    menu->setCommandMenu(true);
    return menu;
}

qrPopupMenu* DimenAnimWindow::submenu(qrWindow* parent, qrPopupMenu*, const char* title)
{
    // A submenu has no place or id of its own, hence the empty frame and the -1. The caller
    // attaches it with addSubmenu(), but the window still owns it and deletes it with the other
    // controls.
    qrPopupMenu* menu = keep(
        new (std::nothrow) qrPopupMenu(qrRect(), parent, -1, false, false, true, nullptr, false), -1);
    menu->setCaption(title, false, false);
    return menu;
}

qrPopupMenu* DimenAnimWindow::optionMenu(qrWindow* parent, int id, const char* title,
                                         const std::vector<std::pair<const char*, int>>& items, int x, int y,
                                         int w, int h)
{
    qrPopupMenu* menu = keep(new (std::nothrow) DimenAnimOptionMenu(FrameXYWH(x, y, w, h), parent, id, false,
                                                                    false, false, nullptr, false),
                             id);
    menu->setCaption(title, true, false);
    for (const auto& item : items)
        menu->addItem(item.first, item.second);
    return menu;
}

qrCheckBox* DimenAnimWindow::animCheckBox(qrWindow* parent, int id, const char* text, int x, int y, int w, int h,
                                          bool boxLeft, const qrColor* colour)
{
    return keep(
        new (std::nothrow) DimenAnimCheckBox(FrameXYWH(x, y, w, h), parent, text, id, boxLeft, false, colour), id);
}

qrWindow* DimenAnimWindow::slider(qrWindow* parent, int id, const char* title, int x, int y, int w, int h,
                                  double min, double max, double value, bool valueBox)
{
    // The fifth to eighth options by slider: the two-marker sliders (Timing
    // and Ease), the independent ones (Arch and the Easy smoothing), their
    // second value, and the ones whose markers move together.
    const int dual[] = {10154, 10178, 10244, 10257, 10137, 10138, 10139};
    const int independent[] = {10122, 10123, 10117, 10120};
    const int linked[] = {10122, 10154, 10204, 10244};
    // Tests whether this slider's id is in one of the lists. A new slider that needs one of these
    // options has to be added to the matching list, since the options are not parameters.
    auto among = [id](const int* ids, size_t n) {
        for (size_t i = 0; i < n; ++i)
            if (ids[i] == id)
                return true;
        return false;
    };
    const bool isDual = among(dual, sizeof dual / sizeof *dual);
    const bool isIndependent = among(independent, sizeof independent / sizeof *independent);
    // The second value starts at 100 for two-marker and independent sliders, and at 0 for the
    // rest: 10137 and 10122 get 100, while 10204, which is only linked, gets 0. Slider 10202 alone
    // has the flag that follows the value box set.
    return keep(new (std::nothrow)
                    DimenAnimSlider(title, FrameXYWH(x, y, w, h), parent, id, min, max, value, 0, 1, valueBox,
                                    id == 10202, isDual, isIndependent, isDual || isIndependent ? 100 : 0,
                                    among(linked, sizeof linked / sizeof *linked)),
                id);
}

qrWindow* DimenAnimWindow::dial(qrWindow* parent, int id, const char* title, int x, int y, int w, int h,
                                bool valueBox)
{
    return keep(
        new (std::nothrow) DimenAnimDial(title, FrameXYWH(x, y, w, h), parent, id, 0, 360, false, valueBox), id);
}

// ---- State -----------------------------------------------------------------------------------

void DimenAnimWindow::className(char* buffer)
{
    // The caller's buffer must hold at least 16 bytes: 15 letters and the closing zero.
    std::strcpy(buffer, "DimenAnimWindow");
}

bool DimenAnimWindow::onDestroy(qrEvent& event)
{
    EditorApp* app = theApp();
    // The event is passed on to the set-up pane when there is one; the answer is false in either
    // case.
    if (app && app->setUpPane)
        app->setUpPane->onDestroy(event);
    return false;
}

bool DimenAnimWindow::onPaint(qrEvent&)
{
    {
        // The inner block ends the paint context's life before the children are painted again over
        // the background.
        qrPaintDC paint(this);
        paintBackground(paint);
    }
    ChildrenPaintAgain(this);
    return true;
}

bool DimenAnimWindow::hook2(int, int)
{
    return false;
}

bool DimenAnimWindow::onKeyUp(qrEvent&)
{
    return false;
}

bool DimenAnimWindow::onClose()
{
    // Closing only hides the window, so its controls and their settings survive until it is shown
    // again. Playback has to be stopped here because nothing is destroyed that would end it.
    stopPlayback();
    KeepAnimationWindowPlace(this);
    hide();
    return true;
}

void DimenAnimWindow::idle()
{
    qrPanel::idle();
    if (playback_->playWorkspaceOnIdle()) {
        // The request is cleared before the command is sent, so that an idle call arriving while
        // the command runs does not start playback twice.
        playback_->setPlayWorkspaceOnIdle(false);
        sendEvent(kPlayWorkspaceButton, 0, kEventOther);
    }
}

bool DimenAnimWindow::isEasyMode()
{
    // The flag forces Easy mode even while the Advanced box is checked.
    return easyCheckBox_->isChecked() || onceFlag_;
}

int DimenAnimWindow::setCurrentFrame(int frame, bool notify)
{
    // A negative frame leaves the ruler where it is, but the ruler's command is still sent, so the
    // handler runs for the present frame. The notify flag travels as the event's value, 1 or 0.
    if (frame >= 0)
        trackList_->ruler()->setCurrentFrame(frame);
    sendEvent(kRuler, notify ? 1 : 0, kEventOther);
    return 0;
}

int DimenAnimWindow::stopPlayback()
{
    playback_->stop();
    return 0;
}

bool DimenAnimWindow::playbackTick()
{
    return playback_->tick();
}

// ---- The pose panel ----------------------------------------------------------------------------

void DimenAnimWindow::clearPoseControls()
{
    posePanel_->clear();
}

void DimenAnimWindow::showPose(AnimPose* pose)
{
    posePanel_->show(pose);
}

// The first argument is ignored, because only the changed flag is passed on to the pose panel.
void DimenAnimWindow::configurePoseControls(int, bool actionChanged)
{
    posePanel_->configure(actionChanged);
}

int DimenAnimWindow::onPoseCommand(qrEvent& event)
{
    posePanel_->onCommand(event);
    return 0;
}

// ---- The transition panel ----------------------------------------------------------------------

int DimenAnimWindow::showTransition(AnimTransition* transition)
{
    transitionPanel_->show(transition);
    return 0;
}

int DimenAnimWindow::configurePathActionControls(bool actionChanged)
{
    transitionPanel_->configure(actionChanged);
    return 0;
}

int DimenAnimWindow::onTransitionCommand(qrEvent& event)
{
    transitionPanel_->onCommand(event);
    return 0;
}

// ---- The preset menus ----------------------------------------------------------------------------

DimenAnimMenus& DimenAnimWindow::menus()
{
    // The bundle is made once and then reused. A menu that does not exist at the first call is
    // stored as null and is not looked up again, so calling this too early leaves the entry empty
    // for the window's lifetime.
    if (!menus_) {
        menus_ = std::make_shared<DimenAnimMenus>(this, objectPosePane_, manager_);
        DimenAnimMenus& m = *menus_;
        m.trackCommandsMenu = dynamic_cast<qrPopupMenu*>(control(kTrackCommands));
        m.rows = trackList_;
        m.objectAnimMenu = dynamic_cast<qrPopupMenu*>(control(kObjectAnimations));
        m.cameraAnimMenu = dynamic_cast<qrPopupMenu*>(control(kCameraAnimations));
        m.posePresetsMenu = dynamic_cast<qrPopupMenu*>(control(kPosePresets));
        m.poseActionPresetsMenu = dynamic_cast<qrPopupMenu*>(control(kPoseActionPresets));
        m.transitionPresetsMenu = dynamic_cast<qrPopupMenu*>(control(kTransitionPresets));
        m.pathActionPresetsMenu = dynamic_cast<qrPopupMenu*>(control(kPathActionPresets));
        // The first index is 0 for poses and 1 for transitions; the second picks select, add or
        // rename.
        m.poseGroupSelectMenu = groupSubmenus_[0][0];
        m.poseGroupAddMenu = groupSubmenus_[0][1];
        m.poseGroupRenameMenu = groupSubmenus_[0][2];
        m.transitionGroupSelectMenu = groupSubmenus_[1][0];
        m.transitionGroupAddMenu = groupSubmenus_[1][1];
        m.transitionGroupRenameMenu = groupSubmenus_[1][2];
    }
    return *menus_;
}

const std::string& DimenAnimWindow::objectPresetName() const
{
    return presets_->objectName();
}

const std::string& DimenAnimWindow::cameraPresetName() const
{
    return presets_->cameraName();
}

const PresetTryOrder& DimenAnimWindow::tryOrder(bool camera)
{
    // The reference points into the menu bundle, which lives until the window is destroyed.
    return camera ? menus().cameraTry : menus().objectTry;
}

void DimenAnimWindow::rebuildPresetMenus()
{
    // The bundle is asked for before the manager is checked, so it comes into being even in a
    // window without a manager.
    DimenAnimMenus& m = menus();
    if (!manager_)
        return;
    // The preset helper owns the current names. They are copied over before the rebuild so that
    // the menus are made with the present ones.
    m.objectPresetName = presets_->objectName();
    m.cameraPresetName = presets_->cameraName();
    m.rebuildPresetMenus();
}

bool DimenAnimWindow::askPresetName(std::string& name)
{
    AnimPrompts prompts(this);
    return prompts.askPresetName(name);
}


int DimenAnimWindow::handlePresetMenu(qrEvent& event)
{
    presets_->onAnimationMenu(event);
    return 0;
}

void DimenAnimWindow::tryPreset(bool camera, bool alt)
{
    presets_->tryPreset(camera, alt);
}

// This handler and the three after it share one routine in the preset helper and differ only in
// the kind they pass, which must match the menu the event came from.
int DimenAnimWindow::handlePosePresetMenu(qrEvent& event)
{
    presets_->onSegmentMenu(event, kPosePresetKind);
    return 0;
}

int DimenAnimWindow::handlePoseActionPresetMenu(qrEvent& event)
{
    presets_->onSegmentMenu(event, kPoseActionPresetKind);
    return 0;
}

int DimenAnimWindow::handleTransitionPresetMenu(qrEvent& event)
{
    presets_->onSegmentMenu(event, kTransitionPresetKind);
    return 0;
}

int DimenAnimWindow::handlePathActionPresetMenu(qrEvent& event)
{
    presets_->onSegmentMenu(event, kPathActionPresetKind);
    return 0;
}

// ---- Routing ---------------------------------------------------------------------------------

bool DimenAnimWindow::onCommand(qrEvent& event)
{
    // Focus cycling sees the event first; when it takes it, no handler runs.
    if (cycleFocus(event))
        return true;
    // The pose and transition handlers return 0 in every case, so their commands are reported as
    // false although they have been carried out. The caller cannot take false to mean that nothing
    // happened.
    switch (handlerOf(event.id())) {
    case kMainHandler: return handleCommand(event) != 0;
    case kPoseHandler: return onPoseCommand(event) != 0;
    case kTransitionHandler: return onTransitionCommand(event) != 0;
    case kEasyTwinHandler: return onEasyControlCommand(event);
    case kCameraTwinHandler: return onCameraControlCommand(event);
    case kNoHandler: break;
    }
    // Only events with a value of 0 or more go up to the parent, whose answer is not used.
    if (event.value() >= 0 && routeParent_)
        routeParent_->onCommand(event);
    return false;
}

int DimenAnimWindow::copyIntoTwin(int id, int value)
{
    // The five nudge ids are consecutive and index kNudgeAngles: 10221 gives row 1, the angles 0
    // and 90. The centre button, 10224, gives 0 and 0, or 0 and 180 when its event carries the
    // value 1.
    if (id >= kNudgeFirst && id <= kNudgeCentre) {
        const bool doubleClick = id == kNudgeCentre && value == 1;
        const int k = id - kNudgeFirst;
        auto* direction = dynamic_cast<qrDirectionControl*>(control(kMoveDirection));
        if (direction) {
            if (doubleClick)
                direction->setAngles(0, 180);
            else
                direction->setAngles(kNudgeAngles[k][0], kNudgeAngles[k][1]);
            direction->redraw();
        }
        // The buttons behave as one group: the pressed one goes on and the others off. The centre
        // button's images are set on every pass, so its double-click picture disappears as soon as
        // another button is pressed.
        for (int n = kNudgeFirst; n <= kNudgeCentre; ++n)
            if (auto* b = dynamic_cast<qrBitmapButton*>(control(n))) {
                if (n == kNudgeCentre)
                    SetButtonImages(b, 1051, doubleClick ? 1066 : 1052);
                if (n == id)
                    b->setOn();
                else
                    b->setOff();
                b->redraw();
            }
        // No nudge button has its own entry in kTwins; all of them count as a change of the move
        // direction control.
        return kMoveDirection;
    }
    for (const Twin& t : kTwins) {
        if (t.id != id)
            continue;
        qrWindow* from = control(t.id);
        qrWindow* to = control(t.twin);
        // A value is copied only when both controls are of the same kind. If either is missing or
        // the kinds differ, nothing is copied, but the twin's id is still returned and its command
        // still follows.
        if (auto* a = dynamic_cast<qrSlider*>(from)) {
            if (auto* b = dynamic_cast<qrSlider*>(to)) {
                b->setValue1(a->value1());
                // The second value is copied just for the sliders marked in the table: the Easy
                // ease 10138 passes on both markers, the Easy cascade 10133 only its first.
                if (t.both)
                    b->setValue2(a->value2());
            }
        } else if (auto* a = dynamic_cast<qrAngleDial*>(from)) {
            if (auto* b = dynamic_cast<qrAngleDial*>(to)) {
                // A dial hands over both angles and the sweep flag without asking the table.
                b->setAngle1(a->angle1());
                b->setAngle2(a->angle2());
                b->setHasSweep(a->hasSweep());
            }
        } else if (auto* a = dynamic_cast<qrRotationBall*>(from)) {
            if (auto* b = dynamic_cast<qrRotationBall*>(to))
                b->setAngles(a->angleXValue(), a->angleYValue(), a->angleZValue());
        } else if (auto* a = dynamic_cast<qrPopupMenu*>(from)) {
            // The entry is chosen by its value and not by its position, so the two menus need not
            // list their items in the same order.
            if (auto* b = dynamic_cast<qrPopupMenu*>(to))
                b->selectByValue(a->value());
        }
        if (to)
            to->redraw();
        return t.twin;
    }
    // Tells the two callers that the id has no twin, and they then drop the event.
    return -1;
}

bool DimenAnimWindow::onEasyControlCommand(qrEvent& event)
{
    const int id = event.id();
    const int twin = copyIntoTwin(id, event.value());
    if (twin < 0)
        return false;
    // The Easy Arch is sent again as a write (0), except the notice that a
    // drag begins, which must reach the undo recording as it is.
    const int value = id == kEasyArch && event.value() != kNotifyStartChange ? 0 : event.value();
    // The event itself is rewritten and sent through onCommand() again. That ends after one more
    // round, because the twins' ids are routed to the pose and transition handlers, never back to
    // a twin handler. The value has already been copied, so those handlers read it from the
    // Advanced control.
    event.setIdAndValue(twin, value);
    onCommand(event);
    return false;
}

bool DimenAnimWindow::onCameraControlCommand(qrEvent& event)
{
    const int twin = copyIntoTwin(event.id(), event.value());
    if (twin < 0)
        return false;
    // The value goes on unchanged, including the notice that a drag begins. Moving the camera ease
    // amount, 10141, thus arrives as 10140 and is written by the transition panel like the
    // Advanced slider.
    event.setIdAndValue(twin, event.value());
    onCommand(event);
    return false;
}

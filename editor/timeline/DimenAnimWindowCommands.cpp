// The animation window's main command handler: the time and range fields,
// zoom, fit and scrolling of the time range, the transport buttons that move
// the current frame, the Easy and Advanced modes with the relayout they ask
// for, the frame rate and time display, the motion-blur settings and the
// path display.  The track and segment editing commands and playback have
// files of their own.
#include <cmath>
#include <cstdio>

#include "animation/DimenTrackManager.h"
#include "animation/DimenTrackManagerServices.h"
#include "document/DimenSceneManager.h"
#include "document/UndoRecorder.h"
#include "editor/EditorApp.h"
#include "editor/RenderSettingsTab.h"
#include "editor/timeline/AnimPrompts.h"
#include "editor/timeline/DimenAnimMenus.h"
#include "editor/timeline/DimenAnimPane.h"
#include "editor/timeline/DimenAnimWindow.h"
#include "editor/timeline/DimenTimeRuler.h"
#include "editor/timeline/DimenTrackList.h"
#include "editor/timeline/TimelineControls.h"
#include "editor/timeline/TimelineTexts.h"
#include "objects/Profile.h"
#include "render/DimenRenderView.h"
#include "scene/AnimGlobals.h"
#include "toolkit/qrCheckBox.h"
#include "toolkit/qrEditField.h"
#include "toolkit/qrPopupMenu.h"
#include "toolkit/qrSlider.h"

namespace {

using M = TrackListMetrics;

// Ids of the window's controls and commands.
const int kDetailsToggle = 10001;
const int kMotionBlurMenu = 10012;
const int kShutterSlider = 10013;
const int kZoomIn = 10014;
const int kZoomOut = 10015;
const int kFit = 10016;
const int kRuler = 10017;
const int kHorizontalScroll = 10019;
const int kVerticalScroll = 10020;
const int kRelayout = 10023;
const int kTrackCommands = 10029;
const int kShowPaths = 10042;
const int kAddPose = 10047;
const int kAddTransition = 10048;
const int kStartingPosition = 10051;
const int kReverseArch = 10052;
const int kEasyBox = 10055;
const int kAdvancedBox = 10056;
const int kFramesPerSecond = 10057;
const int kSegmentStart = 10067;
const int kSegmentEnd = 10069;
const int kFrameEntry = 10075;
const int kSceneStart = 10076;
const int kSceneDuration = 10077;
const int kGoToStart = 10078;
const int kPreviousFrame = 10079;
const int kPlay = 10080;
const int kNextFrame = 10081;
const int kGoToEnd = 10082;
const int kLoop = 10083;
const int kHold = 10084;
const int kPlayWorkspace = 10085;
const int kAddCameraPose = 10049;
const int kObjectAnimations = 10260;
const int kCameraAnimations = 10262;
const int kObjectTry = 10261;
const int kCameraTry = 10263;

// The frames-per-second menu's items: the display group, then the rates.
const int kShowTimeCode = 10058;
const int kShowFrames = 10059;
const int kCustomRate = 10065;
// Two display items and a separator go into the menu before the first rate, three entries in all,
// so this number has to change if the display group gains or loses an entry.
const int kRateSplit = 3;
// One row of the rate group: value is the id the menu item reports, rate the frames per second
// handed to the manager, and text the index given to TimelineText for the item and the caption.
struct RateItem {
    int value;
    double rate;
    int text;
};
const RateItem kRates[] = {
    {10060, 15, 263}, {10061, 24, 264}, {10062, 25, 265}, {10063, 29.97, 266}, {10064, 30, 267},
};
// An index into kRates, not an item id: rows 0 to 2 hold 15, 24 and 25, so 29.97 is row 3.
// Inserting a row above it means moving this number too.
const int kNtscItem = 3;

// Heights of the segment area's two forms.
const int kEasyHeight = 55;
const int kAdvancedHeight = 225;
const int kTopBarHeight = 68;
const int kSegmentAreaWidth = 950;

// The motion-blur passes the menu lists.
const int kMostPasses = 1024;
// The number of passes doubles as the menu item's value, so motionBlurCommand asks here whether
// selectItem has an item to choose for a given number.
bool IsListedPasses(int passes)
{
    return passes == 4 || passes == 6 || passes == 8 || passes == 12 || passes == 16;
}

}  // namespace

// ---- Shared pieces -------------------------------------------------------------------------

void DimenAnimWindow::recordGlobalsUndo()
{
    // The callers run this before their first setter, so the step holds the settings as they were
    // before the command. With no manager, scene or globals nothing is recorded and the caller
    // still goes on.
    SceneX* scene = manager_ ? manager_->services()->currentScene() : nullptr;
    if (scene && scene->getAnimGlobals())
        RecordUndoForItem(scene->getAnimGlobals());
}

// Covers the objects of the selected tracks, where recordGlobalsUndo covers the scene-wide
// settings. presetMenuCommand calls it ahead of the preset handler, while the tracks are still
// unchanged.
void DimenAnimWindow::recordTracksUndo()
{
    if (!manager_)
        return;
    SceneItemList tracks = manager_->selectedTrackObjects();
    RecordUndoForItems(tracks);
}

// Callers first bring the manager and the ruler to the same visible range, then call this. The
// lanes are updated from the manager, so calling it before the manager has the new range would lay
// them out on the old one.
void DimenAnimWindow::relayoutLanes()
{
    if (manager_)
        manager_->updateTimeRange(nullptr);
    trackList_->updateScrollBars();
}

void DimenAnimWindow::requestPreviewRedraw()
{
    if (manager_)
        manager_->services()->requestPreviewRedraw();
}

// The divisor that turns frames into seconds and the base of the ratio in framesPerSecondCommand.
// The stored rate goes through TimeCodeRate first, and 30 stands in when there is no manager.
double DimenAnimWindow::rate()
{
    return TimeCodeRate(manager_ ? manager_->framesPerSecond() : 30.0);
}

// Accepts a null field, which lets callers pass the result of a dynamic_cast without checking it.
// The form follows the manager's display setting at the moment of the call, and plain frame
// numbers are used when there is no manager.
void DimenAnimWindow::writeTimeField(qrEditField* field, int frame)
{
    if (!field)
        return;
    if (!manager_ || manager_->displayAsFrames()) {
        field->setInt(frame);
    } else {
        char text[kTimeCodeCapacity];
        manager_->formatTimeCode(frame, text, true);
        field->setText(text);
    }
    field->redraw();
}

// The inverse of writeTimeField. The text must be read under the same display setting it was
// written in, or a time code would be taken for a frame number. A null field reads as 0.
int DimenAnimWindow::readTimeField(qrEditField* field)
{
    if (!field)
        return 0;
    if (!manager_ || manager_->displayAsFrames())
        return field->getInt();
    char text[256] = "";
    field->getText(text);
    return manager_->parseTimeCode(text);
}

// The two controls are kept as given and may be null: the menu is tested before use, and the
// shutter goes through a dynamic_cast that gives null for a null pointer or another class.
void DimenAnimWindow::setMotionBlurControls(qrPopupMenu* menu, qrWindow* shutter)
{
    motionBlurMenu_ = menu;
    shutterControl_ = shutter;
}

// The argument carries the present rate in as the starting value and the answer out. The caller
// uses the answer just when this returns true, and checks its range itself.
bool DimenAnimWindow::askFramesPerSecond(double& rate)
{
    AnimPrompts prompts(this);
    return prompts.askFramesPerSecond(rate);
}

void DimenAnimWindow::rebuildTrackCommandsMenu()
{
    menus().rebuildTrackCommandsMenu();
}

// ---- The frames-per-second menu ------------------------------------------------------------

void DimenAnimWindow::buildFramesPerSecondMenu()
{
    fpsMenu_ = keep(new (std::nothrow) qrPopupMenu(FrameXYWH(660, 9, 130, 17), this, kFramesPerSecond, false,
                                                   false, false, nullptr, false),
                    kFramesPerSecond);
    // The split gives the menu two choices that stand side by side, one display item and one rate
    // item. framesPerSecondMenuCommand later reads both of them through value().
    fpsMenu_->setSplitIndex(kRateSplit);
    fpsMenu_->addItem(TimelineText(kTextShowTimeCode), kShowTimeCode);
    fpsMenu_->addItem(TimelineText(kTextShowFrames), kShowFrames);
    fpsMenu_->addSeparator();
    for (const RateItem& r : kRates)
        fpsMenu_->addItem(TimelineText(r.text), r.value);
    fpsMenu_->addItem(TimelineText(kTextFramesPerSecond), kCustomRate);
    // The items are all in place by now, so the selection and the caption can be set from the
    // manager's present state.
    showFramesPerSecond();
}

void DimenAnimWindow::showFramesPerSecond()
{
    if (!fpsMenu_)
        return;
    const double fps = manager_ ? manager_->framesPerSecond() : 30.0;
    // The conditional applies to the whole "or": without a manager, or when it displays frames,
    // Show Frames is chosen, otherwise Show Time Code. This selects in the display group; the rate
    // group follows in the loop.
    fpsMenu_->selectByValue(!manager_ || manager_->displayAsFrames() ? kShowFrames : kShowTimeCode);
    for (int i = 0; i < static_cast<int>(sizeof kRates / sizeof *kRates); ++i) {
        // The 29.97 row is compared with a tolerance because the rate may be held as 30000/1001,
        // about 29.97003. That differs from the row by 0.00003 and matches, while 30 differs by
        // 0.03 and does not. The other rows need an exact match.
        const bool same = i == kNtscItem ? std::fabs(fps - kRates[i].rate) < 0.01 : fps == kRates[i].rate;
        if (same) {
            fpsMenu_->selectByValue(kRates[i].value);
            fpsMenu_->setCaption(TimelineText(kRates[i].text), false, false);
            // Remembers which rate item the menu shows. framesPerSecondMenuCommand compares
            // against it to tell a newly chosen rate from a display change, so it has to follow
            // every match here.
            fpsRateItem_ = kRates[i].value;
            return;
        }
    }
    // Another rate: the rate item stays as it was.
    if (fpsRateItem_ != 0)
        fpsMenu_->selectByValue(fpsRateItem_);
    char title[64];
    // A rate outside the table has no item text, so the caption is built from the number with two
    // decimals.
    std::snprintf(title, sizeof title, "%.2f FPS", TimeCodeRate(fps));
    fpsMenu_->setCaption(title, false, false);
}

void DimenAnimWindow::framesPerSecondCommand(int value)
{
    // Handles display changes and rate changes in one path. A rate change keeps the timing in
    // seconds by scaling segments, scene range and work range with one ratio; a display change
    // leaves that ratio at 1 and rewrites the fields in the other form.
    if (!manager_)
        return;
    recordGlobalsUndo();
    // Must be read before the new rate is stored, since rate() asks the manager each time. Read
    // afterwards, the ratio below would come out as 1 and nothing would be scaled.
    const double old = rate();
    for (const RateItem& r : kRates)
        if (value == r.value) {
            manager_->setFramesPerSecond(r.rate);
            fpsMenu_->setCaption(TimelineText(r.text), false, false);
            fpsRateItem_ = r.value;
        }
    if (value == kCustomRate) {
        // The prompt opens with the present rate. When it is cancelled the rate stays as it is,
        // the ratio becomes 1, and the rest of the method just writes the same values again.
        double answer = manager_->framesPerSecond();
        if (askFramesPerSecond(answer)) {
            // A rate that is not above 1 (or no number) is stored as 1.
            manager_->setFramesPerSecond(answer > 1 && std::isfinite(answer) ? answer : 1.0);
            showFramesPerSecond();
        }
    }
    // New rate over old: from 24 to 30 frames a second it is 1.25, so a segment edge at frame 48
    // belongs at frame 60, still two seconds in. With an unchanged rate the division gives exactly
    // 1.0, so the comparison below is reliable.
    const double ratio = rate() / old;
    if (ratio != 1.0)
        manager_->scaleAllSegments(ratio);
    qrEditField* start = dynamic_cast<qrEditField*>(control(kSceneStart));
    qrEditField* duration = dynamic_cast<qrEditField*>(control(kSceneDuration));
    qrEditField* segStart = dynamic_cast<qrEditField*>(control(kSegmentStart));
    qrEditField* segEnd = dynamic_cast<qrEditField*>(control(kSegmentEnd));
    DimenTimeRuler* ruler = trackList_->ruler();
    if (value == kShowTimeCode || value == kShowFrames) {
        // The segment fields' frames in the old display.
        const int first = readTimeField(segStart), last = readTimeField(segEnd);
        const bool frames = value == kShowFrames;
        ruler->setDisplayAsFrames(frames);
        // From this line on writeTimeField uses the new form, which is why both segment fields
        // were read above. Reading them after the switch would interpret the old text by the new
        // rules.
        manager_->setDisplayAsFrames(frames);
        writeTimeField(trackList_->currentFrameField(), ruler->currentFrame());
        writeTimeField(segStart, first);
        writeTimeField(segEnd, last);
    }
    // The scene range follows the ratio through the fields.
    if (start) {
        // The manager still holds the old range here; the scaled numbers reach it through the
        // fields. The casts cut toward zero, so a start of 101 at ratio 1.25 gives 126.25 and is
        // written as 126.
        writeTimeField(start, static_cast<int>(manager_->frameStart() * ratio));
        writeTimeField(duration, static_cast<int>((manager_->frameEnd() - manager_->frameStart()) * ratio));
    }
    // handleCommand answers this id with sceneRangeChanged, which reads the two fields just
    // written and stores them as the scene's range. It therefore has to come after both writes.
    sendEvent(kSceneDuration, 0, kEventOther);
    // The work range has no field of its own, so it is scaled in the manager directly and then
    // copied to the ruler. With a ratio of 1 the values stay the same.
    manager_->setWorkFrameStart(static_cast<int>(manager_->workFrameStart() * ratio));
    manager_->setWorkFrameEnd(static_cast<int>(manager_->workFrameEnd() * ratio));
    ruler->setWorkFrameStart(manager_->workFrameStart());
    ruler->setWorkFrameEnd(manager_->workFrameEnd());
    ruler->setFramesPerSecond(manager_->framesPerSecond());
    // Comes after the scaling and before refreshSegmentFields, so that the fields show the
    // segments' frames as they stand after the repair.
    manager_->normalizeSegments();
    refreshSegmentFields();
    requestPreviewRedraw();
    ruler->redraw();
}

// ---- Motion blur ---------------------------------------------------------------------------

void DimenAnimWindow::motionBlurCommand(int value)
{
    if (!manager_)
        return;
    recordGlobalsUndo();
    // The value -1 is the custom item, which asks for a number. Any other value is itself the
    // number of passes, and one outside 1 to 1024 is ignored.
    if (value == -1) {
        int passes = manager_->motionBlurPasses();
        // Only a number of passes the renderer can take is stored.
        if (askMotionBlurPasses(this, &passes) && passes >= 1 && passes <= kMostPasses)
            manager_->setMotionBlurPasses(passes);
        // The menu shows the passes kept (a refused or cancelled answer
        // leaves the custom item chosen otherwise).
        if (IsListedPasses(manager_->motionBlurPasses()) && motionBlurMenu_)
            motionBlurMenu_->selectItem(manager_->motionBlurPasses());
    } else if (value >= 1 && value <= kMostPasses) {
        manager_->setMotionBlurPasses(value);
    }
    if (auto* shutter = dynamic_cast<qrControl*>(shutterControl_)) {
        // Tested on the stored number rather than on the value passed in, so the shutter control
        // stays right after a refused or cancelled answer. It can be used with two or more passes
        // and is disabled with one.
        if (manager_->motionBlurPasses() == 1)
            shutter->disable();
        else
            shutter->enable();
    }
}

// ---- The current frame ---------------------------------------------------------------------

void DimenAnimWindow::currentFrameChanged(int value)
{
    if (!manager_)
        return;
    // The ruler already holds the new frame when its event arrives. This method carries that frame
    // outward to the manager, the profile, the animation time and the fields; typedCurrentFrame
    // works the other way, from the field into the ruler.
    DimenTimeRuler* ruler = trackList_->ruler();
    const int f = ruler->currentFrame();
    manager_->gotoFrame(f);
    // The profile gets the frame counted from the start of the scene: with a start of 10, frame 30
    // is passed on as 20.
    SetProfileFrame(f - manager_->frameStart());
    // The animation time is in seconds and counts from frame 0, not from the scene's start: frame
    // 45 at a rate of 30 is 1.5.
    setCurrentAnimTime(f / rate());
    ruler->redraw();
    writeTimeField(trackList_->currentFrameField(), f);
    if (qrEditField* start = dynamic_cast<qrEditField*>(control(kSceneStart))) {
        writeTimeField(start, manager_->frameStart());
        writeTimeField(dynamic_cast<qrEditField*>(control(kSceneDuration)),
                       manager_->frameEnd() - manager_->frameStart());
    }
    manager_->setCurrentFrame(f);
    manager_->setWorkFrameStart(ruler->workFrameStart());
    manager_->setWorkFrameEnd(ruler->workFrameEnd());
    // The ruler's event can bring a new visible range as well as a new frame. The manager's copy
    // is brought into line here, before the lanes are updated from it below.
    if (manager_->visibleFrameStart() != ruler->visibleFrameStart() ||
        manager_->visibleFrameEnd() != ruler->visibleFrameEnd()) {
        manager_->setVisibleFrameStart(ruler->visibleFrameStart());
        manager_->setVisibleFrameEnd(ruler->visibleFrameEnd());
        manager_->updateTimeRange(nullptr);
    }
    if (value > 0)
        trackList_->updateScrollBars();
    manager_->updateTimeRange(nullptr);
    requestPreviewRedraw();
    // The person dragging the current-frame marker.
    if (ruler->dragPart() == DimenTimeRuler::kDragCurrent)
        detailsAfterRulerMove(f);
}

void DimenAnimWindow::typedCurrentFrame()
{
    if (!manager_)
        return;
    DimenTimeRuler* ruler = trackList_->ruler();
    const int typed = readTimeField(trackList_->currentFrameField());
    setCurrentAnimTime(typed / rate());
    // The ruler is given the typed frame first, and the manager, the field and the segment details
    // then take their frame from the ruler. Whatever the ruler makes of the number is what they
    // all show.
    ruler->setCurrentFrame(typed);
    manager_->gotoFrame(ruler->currentFrame());
    manager_->setCurrentFrame(ruler->currentFrame());
    // Setting the ruler's frame may also move its visible range, so the range is copied to the
    // manager before relayoutLanes puts the lanes on it.
    manager_->setVisibleFrameStart(ruler->visibleFrameStart());
    manager_->setVisibleFrameEnd(ruler->visibleFrameEnd());
    relayoutLanes();
    requestPreviewRedraw();
    writeTimeField(trackList_->currentFrameField(), ruler->currentFrame());
    if (qrEditField* start = dynamic_cast<qrEditField*>(control(kSceneStart))) {
        writeTimeField(start, manager_->frameStart());
        writeTimeField(dynamic_cast<qrEditField*>(control(kSceneDuration)),
                       manager_->frameEnd() - manager_->frameStart());
    }
    detailsAfterRulerMove(ruler->currentFrame());
}

void DimenAnimWindow::stepFrame(int id)
{
    DimenTimeRuler* ruler = trackList_->ruler();
    switch (id) {
    case kGoToStart: ruler->setCurrentFrame(ruler->frameStart()); break;
    // The request stops at frame 0 and not at the scene's first frame: in a scene that starts at
    // 10, stepping back from 10 asks for 9. The step forward has no upper limit here.
    case kPreviousFrame: ruler->setCurrentFrame(std::max(ruler->currentFrame() - 1, 0)); break;
    case kNextFrame: ruler->setCurrentFrame(ruler->currentFrame() + 1); break;
    case kGoToEnd: ruler->setCurrentFrame(ruler->frameEnd()); break;
    default: return;
    }
    setCurrentFrame(ruler->currentFrame(), false);
}

// ---- The frame range -----------------------------------------------------------------------

void DimenAnimWindow::sceneRangeChanged()
{
    if (!manager_)
        return;
    qrEditField* startField = dynamic_cast<qrEditField*>(control(kSceneStart));
    qrEditField* durationField = dynamic_cast<qrEditField*>(control(kSceneDuration));
    if (!startField || !durationField)
        return;
    recordGlobalsUndo();
    // The view is held here and written back to both the manager and the ruler at the end, so
    // editing the scene's range does not scroll or zoom the timeline.
    const int visibleStart = manager_->visibleFrameStart(), visibleEnd = manager_->visibleFrameEnd();
    const int start = readTimeField(startField);
    const int duration = readTimeField(durationField);
    // A range needs a frame: a duration below 1 keeps the range.
    if (duration >= 1) {
        manager_->setFrameStart(start);
        manager_->setFrameEnd(start + duration);
    }
    // Both fields are rewritten from the manager in either case. After a refused duration this
    // puts the old numbers back, and after an accepted one it brings the typed text into the
    // display's own form.
    writeTimeField(startField, manager_->frameStart());
    writeTimeField(durationField, manager_->frameEnd() - manager_->frameStart());
    DimenTimeRuler* ruler = trackList_->ruler();
    ruler->setFrameStart(manager_->frameStart());
    ruler->setFrameEnd(manager_->frameEnd());
    manager_->setVisibleFrameStart(visibleStart);
    manager_->setVisibleFrameEnd(visibleEnd);
    ruler->setVisibleFrameStart(visibleStart);
    ruler->setVisibleFrameEnd(visibleEnd);
    ruler->redraw();
    relayoutLanes();
}

void DimenAnimWindow::scrollTimeRange(int code, int value)
{
    if (!manager_)
        return;
    recordGlobalsUndo();
    int vs = manager_->visibleFrameStart(), ve = manager_->visibleFrameEnd();
    // The number of visible frames. Every case below moves both ends by the same amount, or
    // derives the end from this width, so scrolling never changes the zoom.
    const int w = ve - vs;
    // The end of the forward scrolling, worked out from the end of the animation and the frame
    // rate rather than from the scene's range.
    const int limit = paddedFrameCount(manager_->animationEnd(), manager_->framesPerSecond());
    switch (code) {
    case 13:
        if (ve != limit) {
            ++vs;
            ++ve;
        }
        break;
    case 14:
        if (vs >= 1) {
            --vs;
            --ve;
        }
        break;
    case 15: {
        // One page forward, cut short at the limit. With 50 to 90 visible and a limit of 100, a
        // full page of 40 would reach 130, so the step is 10 and the view ends at 60 to 100.
        const int step = ve + w > limit ? limit - ve : w;
        vs += step;
        ve += step;
        break;
    }
    case 16: {
        // One page back, cut short at frame 0: with 15 to 55 visible the step is 15 instead of 40,
        // and the view becomes 0 to 40.
        const int step = vs - w < 0 ? vs : w;
        vs -= step;
        ve -= step;
        break;
    }
    case 17:
        // The thumb's position is the first visible frame itself and is taken without a check
        // here, so it relies on the range set on the scroll bar.
        vs = value;
        ve = value + w;
        break;
    default: return;
    }
    manager_->setVisibleFrameStart(vs);
    manager_->setVisibleFrameEnd(ve);
    DimenTimeRuler* ruler = trackList_->ruler();
    ruler->setVisibleFrameStart(vs);
    ruler->setVisibleFrameEnd(ve);
    ruler->redraw();
    relayoutLanes();
}

void DimenAnimWindow::scrollRows(int code, int value)
{
    // Uses the same codes as scrollTimeRange, with rows for frames: 13 and 14 go one row, 15 and
    // 16 a page, 17 to the thumb. No bound is applied here, so from row 0 code 14 asks for row -1.
    const int first = trackList_->firstVisibleRow();
    switch (code) {
    case 13: trackList_->scrollToRow(first + 1); break;
    case 14: trackList_->scrollToRow(first - 1); break;
    case 15: trackList_->scrollToRow(first + trackList_->rowScrollRange()); break;
    case 16: trackList_->scrollToRow(first - trackList_->rowScrollRange()); break;
    case 17: trackList_->scrollToRow(value); break;
    default: break;
    }
}

// ---- Layout --------------------------------------------------------------------------------

void DimenAnimWindow::relayout(int width)
{
    const int n = trackList_->visibleRowCount(-1);
    // Neighbouring rows share a one-pixel border, hence the n - 1 taken off: three rows of 20
    // pixels would take 58, not 60.
    const int h = M::headerHeight + M::headerGap + n * M::rowHeight - (n - 1) + M::scrollBarSize + M::footerGap +
                  1;
    const bool easy = easyCheckBox_->isChecked();
    int extra;
    if (easy) {
        // The three Easy bars get the same rectangle under the rows, so the window keeps its
        // height whichever of them is showing.
        for (DimenAnimPane* bar : {easyConvertBar_, easyPoseBar_, easyTransitionBar_})
            bar->setFrame(FrameXYWH(0, h + kTopBarHeight, kSegmentAreaWidth, kEasyHeight));
        extra = kEasyHeight;
    } else {
        segmentPane_->setFrame(FrameXYWH(0, h + kTopBarHeight, kSegmentAreaWidth, kAdvancedHeight));
        extra = kAdvancedHeight;
    }
    // In Advanced mode with the details closed there is no segment area to make room for. The 4
    // pixels taken off here replace the height chosen above.
    if (advancedCheckBox_->isChecked() && !trackList_->isToggleButtonOn())
        extra = -4;
    // The client area: a given width less the frame's 6 pixels (the present
    // client width without one) by the rows, the segment area and the top
    // bar; the outer rectangle grown for the window's own caption and frame.
    qrRect client;
    getClientRect(client);
    const int w = width > 0 ? width - 6 : client.width();
    RECT outer{};
    GetWindowRect(hwnd(), &outer);
    // This rectangle is used for its size alone. AdjustWindowRectEx moves its left and top edges
    // outward, so the position given to SetWindowPos comes from the untouched outer rectangle and
    // the window stays in place.
    RECT r{outer.left, outer.top, outer.left + w, outer.top + h + extra + kTopBarHeight};
    AdjustWindowRectEx(&r, static_cast<DWORD>(GetWindowLongA(hwnd(), GWL_STYLE)), FALSE,
                       static_cast<DWORD>(GetWindowLongA(hwnd(), GWL_EXSTYLE)));
    SetWindowPos(hwnd(), nullptr, outer.left, outer.top, r.right - r.left, r.bottom - r.top,
                 SWP_NOZORDER | SWP_NOACTIVATE);
    trackList_->showDetails(advancedCheckBox_->isChecked());
    if (manager_ && manager_->services()->currentScene()) {
        trackList_->layoutHeader();
        trackList_->updateScrollBars();
        trackList_->ruler()->redraw();
    }
}

// ---- The handler ---------------------------------------------------------------------------

bool DimenAnimWindow::onMouseDown(qrEvent&)
{
    // Takes the keyboard focus away from whichever field or control had it, so keys go to the
    // window after a click on its background.
    SetFocus(hwnd());
    return true;
}

int DimenAnimWindow::handleCommand(qrEvent& event)
{
    // Controls and the window itself arrive here: sendEvent calls elsewhere use kRelayout and
    // kSceneDuration to reach the same branches as a user's action. Unknown ids are ignored, and
    // the result is 0 in every case.
    const int id = event.id(), value = event.value();
    switch (id) {
    case kDetailsToggle:
        trackList_->toggleButton();
        // Sent after the toggle because relayout reads the button's new state to choose the
        // height. A value of -1 keeps the present width.
        sendEvent(kRelayout, -1, kEventOther);
        if (!isEasyForced())
            forceEasy();
        break;
    case kMotionBlurMenu: motionBlurCommand(value); break;
    case kShutterSlider: shutterCommand(value); break;
    case kZoomIn:
    case kZoomOut: zoomCommand(id == kZoomIn); break;
    case kFit: fitCommand(event.shift()); break;
    case kRuler: currentFrameChanged(value); break;
    // Scroll bars: the kind of event is the scroll code, the thumb's position the value.
    case kHorizontalScroll: scrollTimeRange(event.kind(), value); break;
    case kVerticalScroll: scrollRows(event.kind(), value); break;
    case kRelayout: relayout(value); break;
    case kTrackCommands: trackCommand(value); break;
    case kShowPaths: showPathsCommand(); break;
    case kAddPose: addPose(value); break;
    case kAddTransition: addTransition(); break;
    case kStartingPosition: setStartingPosition(); break;
    case kReverseArch: reverseArchDirection(); break;
    case kEasyBox:
    case kAdvancedBox: detailLevelCommand(id == kAdvancedBox); break;
    case kFramesPerSecond: framesPerSecondMenuCommand(value); break;
    case kSegmentStart: segmentFieldChanged(false); break;
    case kSegmentEnd: segmentFieldChanged(true); break;
    case kFrameEntry: typedCurrentFrame(); break;
    case kSceneStart:
    case kSceneDuration: sceneRangeChanged(); break;
    case kGoToStart:
    case kPreviousFrame:
    case kNextFrame:
    case kGoToEnd: stepFrame(id); break;
    case kPlay:
    case kPlayWorkspace: playback_->startOrStop(id == kPlayWorkspace); break;
    case kLoop:
    case kHold: playback_->flipEndToggle(id); break;
    case kObjectTry:
    case kCameraTry: tryPreset(id == kCameraTry, event.alt()); break;
    case kObjectAnimations:
    case kCameraAnimations: presetMenuCommand(event); break;
    default: break;
    }
    return 0;
}

void DimenAnimWindow::shutterCommand(int value)
{
    if (!manager_)
        return;
    // The slider announces the start of a change before its value moves, so the undo step holds
    // the old shutter. Later events of the same drag store the value and record nothing, which
    // makes one drag one step.
    if (value == kNotifyStartChange)
        recordGlobalsUndo();
    else if (auto* slider = dynamic_cast<qrSlider*>(shutterControl_))
        manager_->setMotionBlurShutter(slider->value1());
}

void DimenAnimWindow::zoomCommand(bool in)
{
    if (!manager_)
        return;
    recordGlobalsUndo();
    DimenTimeRuler* ruler = trackList_->ruler();
    if (in)
        ruler->zoomIn(-1);
    else
        ruler->zoomOut(-1);
    // The ruler works out the new range and the manager copies it. Without the copy the lanes,
    // which follow the manager, would no longer line up with the ruler.
    manager_->setVisibleFrameStart(ruler->visibleFrameStart());
    manager_->setVisibleFrameEnd(ruler->visibleFrameEnd());
    relayoutLanes();
}

void DimenAnimWindow::fitCommand(bool wholeScene)
{
    if (!manager_)
        return;
    recordGlobalsUndo();
    DimenTimeRuler* ruler = trackList_->ruler();
    if (wholeScene) {
        ruler->setVisibleRange(-1, -1);
    } else {
        int first = -1, last = -1;
        // Without Shift the view is fitted to the segments. The extent names the last frame
        // itself, so one is added for the end of the range: segments over 10 to 49 give a range of
        // 10 to 50.
        manager_->segmentFrameExtent(&first, &last);
        ruler->setVisibleRange(first, last + 1);
    }
    manager_->setVisibleFrameStart(ruler->visibleFrameStart());
    manager_->setVisibleFrameEnd(ruler->visibleFrameEnd());
    // The ruler's current frame is read again after the range is set, in case fitting moved it,
    // and then sent through setCurrentFrame.
    manager_->setCurrentFrame(ruler->currentFrame());
    setCurrentFrame(ruler->currentFrame(), false);
    relayoutLanes();
}

void DimenAnimWindow::showPathsCommand()
{
    auto* button = dynamic_cast<qrBitmapButton*>(control(kShowPaths));
    if (!button)
        return;
    // The button is switched first and its new state picks the path type. With no render view to
    // set, the button still changes and the preview is still asked to redraw.
    button->toggle();
    EditorApp* app = theApp();
    if (app && app->sceneManager && app->sceneManager->getRenderView())
        app->sceneManager->getRenderView()->setDisplayPathType(button->isOn() ? 3 : 4);
    requestPreviewRedraw();
}

void DimenAnimWindow::detailLevelCommand(bool advanced)
{
    // The two boxes work as a pair of radio buttons: both are set each time, so clicking the one
    // already checked leaves it checked.
    if (advanced) {
        advancedCheckBox_->check();
        easyCheckBox_->uncheck();
        // Choosing Advanced also opens the details if they are closed, since relayout leaves no
        // segment area otherwise. Choosing Easy leaves the toggle button as it is.
        if (!trackList_->isToggleButtonOn())
            trackList_->toggleButton();
    } else {
        easyCheckBox_->check();
        advancedCheckBox_->uncheck();
    }
    updateSegmentDetails(-1);
    // Neither -1 nor 0 is above 0, so relayout keeps the present width in both modes and changes
    // the height.
    sendEvent(kRelayout, advanced ? -1 : 0, kEventOther);
}

void DimenAnimWindow::framesPerSecondMenuCommand(int value)
{
    // The menu reports the display item; a rate chosen in it shows as
    // its rate item having changed.
    int chosen = value;
    // With frames displayed and 25 as the remembered rate, choosing 24 arrives as the Show Frames
    // id. The menu's second value is then 10061 against a remembered 10062, so the rate item is
    // acted on instead. A second value still at 0 means there is no rate item to compare.
    int rateItem = 0;
    if ((value == kShowTimeCode || value == kShowFrames) && fpsMenu_ && fpsMenu_->value(&rateItem) == value &&
        rateItem != fpsRateItem_ && rateItem != 0)
        chosen = rateItem;
    framesPerSecondCommand(chosen);
    // Brings the marks and the caption back to what the manager really holds. After a cancelled
    // custom rate this moves the mark from the custom item back to the remembered rate.
    showFramesPerSecond();
}

void DimenAnimWindow::presetMenuCommand(qrEvent& event)
{
    // The command items record their own undo step; the preset handler
    // runs them on the lane it chooses.
    const int value = event.value();
    // The two menus have different command items, so the same value is judged by the menu it came
    // from. Everything else counts as a preset and gets its undo step here, before the handler
    // changes the tracks.
    const bool skipUndo = event.id() == kObjectAnimations
                              ? value == kAddPose || value == kStartingPosition || value == kReverseArch
                              : value == kAddCameraPose;
    if (!skipUndo)
        recordTracksUndo();
    handlePresetMenu(event);
}

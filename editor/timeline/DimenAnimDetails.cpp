// The segment details of the animation window: which Easy bar or Advanced
// pane shows the current segment (by mode, kind of segment, camera or object
// track and animation format), the segment's Start and End fields, and the
// scene-wide time controls kept in step with the scene's animation globals.
#include <cstdio>
#include <cstring>

#include "animation/AnimPose.h"
#include "animation/AnimTrack.h"
#include "animation/AnimTransition.h"
#include "animation/DimenTrackManager.h"
#include "animation/TimelinePieces.h"
#include "document/DimenSceneManager.h"
#include "editor/EditorApp.h"
#include "editor/timeline/DimenAnimPane.h"
#include "editor/timeline/AnimPanelControls.h"
#include "editor/timeline/DimenAnimWindow.h"
#include "editor/timeline/DimenTimeRuler.h"
#include "editor/timeline/DimenTrackList.h"
#include "editor/timeline/TimelineControls.h"
#include "editor/timeline/TimelineTexts.h"
#include "render/DimenRenderView.h"
#include "scene/AnimGlobals.h"
#include "toolkit/qrBitmapButton.h"
#include "toolkit/qrCaption.h"
#include "toolkit/qrCheckBox.h"
#include "toolkit/qrEditField.h"
#include "toolkit/qrLabel.h"

using namespace animpanel;

namespace {

const int kConvertTrack = 10070;
const int kResetTweaks = 10071;
const int kResetPose = 10072;
const int kResetTransition = 10073;
const int kResetAll = 10074;
const int kSceneStart = 10076;
const int kSceneDuration = 10077;
const int kSegmentStart = 10067;
const int kSegmentEnd = 10069;
const int kPathDisplay = 10042;
const int kCameraMenu = 10262;
const int kCameraTry = 10263;
const int kEasyBox = 10055;
const int kAdvancedBox = 10056;
// The frame the gap proposal never passes.
const int kGapLimit = 500;

// The cast makes a control of another kind answer null, just like a missing one.
qrEditField* Field(DimenAnimWindow* w, int id)
{
    return dynamic_cast<qrEditField*>(w->control(id));
}

// Sets an edit field's text; a null field is left.
void SetFieldText(qrWindow* w, const char* text)
{
    if (auto* f = dynamic_cast<qrEditField*>(w))
        f->setText(text);
}

}  // namespace

// ---- Looks of the segment area ---------------------------------------------------------------

namespace {

// Found by creation order: the first caption made on the segment pane serves as its heading.
// Making another caption there earlier would send the heading's text and colour to that one
// instead.
qrCaption* SegmentTimeCaption(DimenAnimWindow* w)
{
    std::vector<qrCaption*> captions = CaptionsOn(w, w->segmentPane());
    return captions.empty() ? nullptr : captions.front();
}

// Also relies on creation order, so the camera message has to stay the first caption made on the
// Easy pose bar.
qrCaption* EasyCameraPoseMessage(DimenAnimWindow* w)
{
    std::vector<qrCaption*> captions = CaptionsOn(w, w->easyPoseBar());
    return captions.empty() ? nullptr : captions.front();
}

void SetSegmentCaption(DimenAnimWindow* w, int text, const qrColor& colour)
{
    qrCaption* c = SegmentTimeCaption(w);
    if (!c)
        return;
    c->setBackgroundColor(&colour);
    c->setText(TimelineText(text));
    c->redraw();
}

// The Convert Track labels, the pose reset labels and Reset Transition of the Advanced pane.
void ShowResetLabels(DimenAnimWindow* w, bool convert, bool poseResets, bool transitionReset)
{
    // Convert labels are switched wherever they were made. The reset labels are looked up by
    // parent instead, so controls with the same ids on other panes keep their state.
    for (qrWindow* c : w->controls(kConvertTrack))
        Show(c, convert);
    for (int id : {kResetTweaks, kResetPose, kResetAll})
        Show(ControlOn(w, id, w->segmentPane()), poseResets);
    Show(ControlOn(w, kResetTransition, w->segmentPane()), transitionReset);
}

// The one conversion prompt, Advanced sub-pane or Easy bar shown (none for null).
void ShowSegmentPanes(DimenAnimWindow* w, DimenAnimPane* shown)
{
    // At most one of these eight is visible at a time, and null hides them all. The panes must
    // already exist when this runs, and a new pane has to join the list or it would stay visible
    // beside the chosen one.
    DimenAnimPane* panes[] = {w->easyConvertBar(), w->convertPane(),          w->objectPosePane(),
                              w->cameraPosePane(), w->objectTransitionPane(), w->cameraTransitionPane(),
                              w->easyPoseBar(),    w->easyTransitionBar()};
    for (DimenAnimPane* p : panes)
        if (p != shown)
            p->hide();
    if (shown)
        shown->show();
}

// The conversion prompt of a segment in the old format.
void SelectOldPane(DimenAnimWindow* w, bool pose)
{
    // Easy mode ignores the pose flag, since one conversion bar serves both kinds. In Advanced
    // mode both kinds share the conversion pane too, and just the heading's text and colour tell
    // them apart.
    ShowResetLabels(w, true, false, false);
    if (w->isEasyMode()) {
        SetSegmentCaption(w, 323, qrColor(8));
        w->segmentPane()->hide();
        ShowSegmentPanes(w, w->easyConvertBar());
    } else {
        if (pose)
            SetSegmentCaption(w, 324, ObjectPoseColor());
        else
            SetSegmentCaption(w, 405, ObjectTransitionColor());
        w->segmentPane()->show();
        ShowSegmentPanes(w, w->convertPane());
    }
}

}  // namespace

int DimenAnimWindow::selectNoSegmentPane()
{
    ShowResetLabels(this, false, false, false);
    SetSegmentCaption(this, 323, qrColor(8));
    // In Advanced mode the segment pane stays visible as an empty area with its neutral heading;
    // in Easy mode it goes as well, leaving nothing of the segment area.
    Show(segmentPane_, !isEasyMode());
    ShowSegmentPanes(this, nullptr);
    return 0;
}

int DimenAnimWindow::selectOldPosePane(AnimTrackSegment*)
{
    SelectOldPane(this, true);
    return 0;
}

int DimenAnimWindow::selectOldTransitionPane(AnimTrackSegment*)
{
    SelectOldPane(this, false);
    return 0;
}

int DimenAnimWindow::selectPosePane(AnimTrackSegment* segment)
{
    rebuildGroupMenus();
    const bool camera = IsCameraSegment(segment);
    if (isEasyMode()) {
        // The camera message stands alone on the bar; the object controls
        // (and the rules after the first pair) go for a camera pose.
        qrCaption* message = EasyCameraPoseMessage(this);
        // Set before the loop, which skips the message: the loop gives the bar's other children
        // the opposite visibility.
        Show(message, camera);
        for (int i = 0; i < easyPoseBar_->childCount(); ++i) {
            qrWindow* w = easyPoseBar_->child(i);
            qrRect f;
            w->getFrame(f);
            // One-pixel-wide children with a left edge up to 151 keep their state for both kinds
            // of pose. A rule at x = 151 is therefore left alone, while one at x = 152, or a wider
            // child at x = 100, is hidden for a camera pose.
            const bool firstPair = f.left() <= 151 && f.width() == 1;
            if (w != message && !firstPair)
                Show(w, !camera);
        }
        segmentPane_->hide();
        ShowSegmentPanes(this, easyPoseBar_);
        return 0;
    }
    if (camera) {
        SetSegmentCaption(this, 325, CameraPoseColor());
        // A camera pose offers no reset labels; an object pose shows the three pose resets and
        // hides Reset Transition.
        ShowResetLabels(this, false, false, false);
    } else {
        SetSegmentCaption(this, 324, ObjectPoseColor());
        ShowResetLabels(this, false, true, false);
    }
    segmentPane_->show();
    ShowSegmentPanes(this, camera ? cameraPosePane_ : objectPosePane_);
    return 0;
}

int DimenAnimWindow::selectTransitionPane(AnimTrackSegment* segment)
{
    rebuildGroupMenus();
    // Easy mode has a single transition bar for camera and object tracks, so the kind of track is
    // not examined until the Advanced branch.
    if (isEasyMode()) {
        segmentPane_->hide();
        ShowSegmentPanes(this, easyTransitionBar_);
        return 0;
    }
    const bool camera = IsCameraSegment(segment);
    ShowResetLabels(this, false, false, true);
    if (camera)
        SetSegmentCaption(this, 406, CameraTransitionColor());
    else
        SetSegmentCaption(this, 405, ObjectTransitionColor());
    segmentPane_->show();
    ShowSegmentPanes(this, camera ? cameraTransitionPane_ : objectTransitionPane_);
    return 0;
}

// ---- Time fields -----------------------------------------------------------------------------

AnimTrackSegment* DimenAnimWindow::currentSegment()
{
    if (!manager_)
        return nullptr;
    // Starts at -1 so that a lookup which sets no index counts as no current segment. The segment
    // is reached through the lane's control at that index, and null is returned when any link of
    // the chain is missing.
    int index = -1;
    TimelineLane* lane = manager_->firstLaneWithCurrentSegment(nullptr, &index);
    TimelineSegmentControl* c = lane && index >= 0 ? manager_->segmentControlAt(lane, index) : nullptr;
    return c ? c->segment() : nullptr;
}

int DimenAnimWindow::refreshSegmentFields()
{
    TimelineSegmentControl* c = manager_ ? manager_->currentSegmentControl() : nullptr;
    AnimTrackSegment* s = c ? c->segment() : nullptr;
    // Without a current segment the fields keep their text, unlike updateSegmentDetails, which
    // clears them when there is no current segment control. The pane on show is not changed either
    // way.
    if (!s)
        return 0;
    writeTimeField(Field(this, kSegmentStart), s->frameStart());
    writeTimeField(Field(this, kSegmentEnd), s->frameEnd());
    return 0;
}

void DimenAnimWindow::detailsAfterRulerMove(int frame)
{
    if (!manager_ || playing())
        return;
    TimelineSegmentControl* c = manager_->currentSegmentControl();
    TimelineLane* lane = c ? manager_->laneOfSegmentControl(c, nullptr) : nullptr;
    AnimTrack* track = lane ? lane->track() : nullptr;
    if (!track)
        return;
    // Over a gap each move renews the proposal. Back over a segment, the current segment's details
    // are restored once, because that call clears gapShown_; further moves over segments then do
    // nothing. With segments at 0-20 (current) and 40-60, moving to 30 shows a proposal, and
    // moving on to 45 brings back the details of 0-20, not those of 40-60.
    if (!track->segmentAtFrame(frame, nullptr))
        updateSegmentDetails(frame);
    else if (gapShown_)
        updateSegmentDetails(-1);
}

int DimenAnimWindow::updateSegmentDetails(int frame)
{
    // Cleared on entry, so that the gap branch alone leaves it set; detailsAfterRulerMove depends
    // on that to know when a proposal must be replaced.
    gapShown_ = false;
    TimelineSegmentControl* c = manager_ ? manager_->currentSegmentControl() : nullptr;
    if (!c) {
        selectNoSegmentPane();
        SetFieldText(control(kSegmentStart), "");
        SetFieldText(control(kSegmentEnd), "");
        return 0;
    }
    TimelineLane* lane = manager_->laneOfSegmentControl(c, nullptr);
    AnimTrackSegment* segment = c->segment();
    // A frame of 0 or more replaces the current segment with whatever lies at that frame on the
    // same lane's track, possibly nothing. A negative frame keeps the current segment.
    if (frame >= 0) {
        AnimTrack* track = lane ? lane->track() : nullptr;
        segment = track ? track->segmentAtFrame(frame, nullptr) : nullptr;
    }
    if (segment) {
        // Both ends belong to the segment, so 10 to 10 is one frame and is shown, while 10 to 9
        // holds none and is treated like having no segment.
        if (segment->frameEnd() < segment->frameStart()) {
            SetFieldText(control(kSegmentStart), "");
            SetFieldText(control(kSegmentEnd), "");
            selectNoSegmentPane();
            return 0;
        }
        writeTimeField(Field(this, kSegmentStart), segment->frameStart());
        writeTimeField(Field(this, kSegmentEnd), segment->frameEnd());
        const bool transition = segment->segmentType() == 1;
        // Major version 4 and later gets the editing panes; version 3, for example, gets the
        // conversion prompt.
        const bool current = segment->versionMajor() >= 4;
        // The casts below rely on segmentType matching the object's class: 1 is taken as a
        // transition and any other value as a pose. The controls are filled before the pane is
        // chosen, for the old format as well.
        if (transition) {
            showTransition(static_cast<AnimTransition*>(segment));
            if (current)
                selectTransitionPane(segment);
            else
                selectOldTransitionPane(segment);
        } else {
            showPose(static_cast<AnimPose*>(segment));
            if (current)
                selectPosePane(segment);
            else
                selectOldPosePane(segment);
        }
        return 0;
    }
    if (frame < 0) {
        selectNoSegmentPane();
        return 0;
    }
    // The frame lies in a gap: the fields propose it for a new segment.
    gapShown_ = true;
    // Must be read before the fields are overwritten below, as they are the one place the last
    // shown length comes from. It is end minus start, so fields showing 0 and 20 give 20.
    const int previousLength = readTimeField(Field(this, kSegmentEnd)) - readTimeField(Field(this, kSegmentStart));
    selectNoSegmentPane();
    TimelineLane* selected = manager_->firstSelectedLane(nullptr);
    AnimTrack* track = selected ? selected->track() : nullptr;
    AnimTrackSegment* before = track ? track->findSegment(frame, true, nullptr, nullptr) : nullptr;
    AnimTrackSegment* after = track ? track->findSegment(frame, false, nullptr, nullptr) : nullptr;
    // Frames next to the neighbours, since segment ends are inclusive: with one segment ending at
    // 20 and the next starting at 40, the proposal is 21 to 39. Without an earlier segment it
    // starts at 0.
    const int gapStart = before ? before->frameEnd() + 1 : 0;
    const int gapEnd = after ? after->frameStart() - 1 : kGapLimit;
    if (after) {
        writeTimeField(Field(this, kSegmentStart), gapStart);
        writeTimeField(Field(this, kSegmentEnd), gapEnd);
        return 0;
    }
    // With no later segment the proposal starts at the ruler's frame rather than at the gap's
    // start and keeps the previous length: frame 30 with length 20 gives 30 to 50. The sum is
    // taken in a wider type so a large length cannot overflow, and it is capped, so frame 490 with
    // length 20 ends at 500.
    const int at = trackList_->ruler()->currentFrame();
    const long long end = static_cast<long long>(at) + previousLength;
    writeTimeField(Field(this, kSegmentStart), at);
    writeTimeField(Field(this, kSegmentEnd), end > kGapLimit - 1 ? kGapLimit : static_cast<int>(end));
    return 0;
}

// ---- Scene time controls ---------------------------------------------------------------------

int DimenAnimWindow::refreshFromAnimGlobals()
{
    if (!manager_)
        return 0;
    // Lock state 2 on track 0 disables the camera menu and its try button; if there is no track 0,
    // both are enabled.
    const bool cameraDisabled = manager_->track(0) && manager_->laneLock(manager_->track(0)) == 2;
    animpanel::Enable(control(kCameraMenu), !cameraDisabled);
    animpanel::Enable(control(kCameraTry), !cameraDisabled);
    if (auto* paths = dynamic_cast<qrBitmapButton*>(control(kPathDisplay))) {
        EditorApp* app = theApp();
        DimenRenderView* view = app && app->sceneManager ? app->sceneManager->getRenderView() : nullptr;
        // Path type 4 is the one state shown as off. Any other type, or no render view at all,
        // shows the button as on.
        if (view && view->getDisplayPathType() == 4)
            paths->setOff();
        else
            paths->setOn();
        paths->redraw();
    }

    DimenTimeRuler* ruler = trackList_->ruler();
    // The ruler takes all its values from the manager before it is redrawn and before the
    // current-frame field reads the frame back from it, so ruler and field agree.
    ruler->setCurrentFrame(manager_->currentFrame());
    ruler->setDisplayAsFrames(manager_->displayAsFrames());
    ruler->setFramesPerSecond(manager_->framesPerSecond());
    ruler->setFrameStart(manager_->frameStart());
    ruler->setFrameEnd(manager_->frameEnd());
    ruler->setVisibleFrameStart(manager_->visibleFrameStart());
    ruler->setVisibleFrameEnd(manager_->visibleFrameEnd());
    ruler->setWorkFrameStart(manager_->workFrameStart());
    ruler->setWorkFrameEnd(manager_->workFrameEnd());
    ruler->redraw();

    writeTimeField(trackList_->currentFrameField(), ruler->currentFrame());
    writeTimeField(Field(this, kSceneStart), manager_->frameStart());
    // Duration is end minus start, without counting the end frame: a scene from 10 to 250 gives
    // 240.
    writeTimeField(Field(this, kSceneDuration), manager_->frameEnd() - manager_->frameStart());

    trackList_->updateScrollBars();
    trackList_->show();
    manager_->refreshWindow(nullptr);
    const int current = manager_->currentFrame();
    // Parks the manager on frame -1 so that the window's setCurrentFrame meets a different frame
    // and cannot take the wanted one for already current. The frame has to be saved first, as this
    // overwrites it.
    manager_->setCurrentFrame(-1);
    setCurrentFrame(current, false);
    return 0;
}

int DimenAnimWindow::layoutSceneTimeFields()
{
    // Does nothing until the start caption has been made, so an earlier call is harmless to the
    // header.
    if (!sceneStartCaption_)
        return 0;
    trackList_->layoutHeader();
    qrRect frame;
    getFrame(frame);
    const int w = frame.width();
    // Positions count back from the window's right edge, so the group keeps its distance from it
    // on resizing. At a width of 951 the start caption is at 631, its field at 661 to 721, the
    // duration caption at 733 and its field at 777 to 837.
    sceneStartCaption_->setFrame(FrameXYWH(w - 320, 39, 23, 15));
    if (qrWindow* start = control(kSceneStart))
        start->setFrame(FrameXYWH(w - 290, 37, 60, 17));
    const char* durationText = TimelineText(kTextDuration);
    // The duration caption is recognised by its text among the captions made directly on the
    // window, so its title must stay equal to this interface text.
    for (qrCaption* c : CaptionsOn(this, this))
        if (std::strcmp(c->title(), durationText) == 0)
            c->setFrame(FrameXYWH(w - 218, 39, 40, 15));
    if (qrWindow* duration = control(kSceneDuration))
        duration->setFrame(FrameXYWH(w - 174, 37, 60, 17));
    return 0;
}

// ---- Operations no command calls -------------------------------------------------------------

bool DimenAnimWindow::isAdvancedChecked()
{
    auto* box = dynamic_cast<qrCheckBox*>(control(kAdvancedBox));
    return box && box->isChecked();
}

void DimenAnimWindow::layoutTrackList()
{
    EditorApp* app = theApp();
    const bool animationMode = app && app->sceneManager && app->sceneManager->animationModeFlag;
    qrRect client, list, below;
    getFrame(client);
    trackList_->getFrame(list);
    (animationMode ? objectPosePane_ : easyPoseBar_)->getFrame(below);
    // The list takes the height left above the pane measured just before, plus a 15-pixel overlap.
    // In a 951 by 410 window, a list at left 0 and top 60 over a pane 150 high becomes 957 by 215.
    trackList_->setFrame(FrameXYWH(list.left(), list.top(), client.width() - list.left() + 6,
                                   client.height() - list.top() - below.height() + 15));
    trackList_->layoutHeader();
    // Sends the event of the matching mode box, so the mode change goes through the window's event
    // handling. The scene's animation mode selects Advanced even when that box is not checked.
    sendEvent(animationMode || isAdvancedChecked() ? kAdvancedBox : kEasyBox, 0, kEventOther);
}

void DimenAnimWindow::togglePathsDuringPlayback()
{
    if (auto* paths = dynamic_cast<qrBitmapButton*>(control(kPathDisplay))) {
        // Works in one direction: button off together with path type 4, the pairing
        // refreshFromAnimGlobals expects. A second call leaves both unchanged.
        paths->setOff();
        paths->redraw();
    }
    EditorApp* app = theApp();
    if (app && app->sceneManager && app->sceneManager->getRenderView())
        app->sceneManager->getRenderView()->setDisplayPathType(4);
    stopPlayback();
    // Runs after playback has stopped and with or without a render view, setting the ruler's frame
    // again before the preview is asked to redraw.
    setCurrentFrame(trackList_->ruler()->currentFrame(), true);
    requestPreviewRedraw();
}

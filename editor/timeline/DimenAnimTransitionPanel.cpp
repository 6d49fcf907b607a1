// The transition panel of the animation window: the Advanced object
// transition pane (launch sequence, smoothing, path shape, path action and
// visibility), the Easy transition bar and the camera transition pane,
// loaded from the current transition and written back into it at every
// change, one undo step per change or drag.
#include "editor/timeline/DimenAnimTransitionPanel.h"

#include <algorithm>
#include <cmath>

#include "animation/AnimTransition.h"
#include "animation/DimenTrackManagerServices.h"
#include "editor/timeline/AnimPanelControls.h"
#include "editor/timeline/DimenAnimPane.h"
#include "editor/timeline/DimenTimeRuler.h"
#include "editor/timeline/DimenTrackList.h"
#include "editor/timeline/TimelineTexts.h"
#include "scene/SceneX.h"
#include "toolkit/Alerts.h"

using namespace animpanel;

namespace {

// Timing.
const int kMinimizeRotations = 10103;
const int kCascadeOrder = 10104;
const int kEasyCascadeOrder = 10105;
const int kCascade = 10132;
const int kEasyCascade = 10133;
const int kStartGaps = 10134;
const int kEndGaps = 10135;
const int kClumpSize = 10136;
const int kEase = 10137;
const int kEasyEase = 10138;
const int kCameraEase = 10139;
const int kEaseAmount = 10140;
const int kCameraEaseAmount = 10141;
// Paths.
const int kKeyframeBased = 10115;
const int kStartSmoothing = 10116;
const int kEasyStartSmoothing = 10117;
const int kCameraStartSmoothing = 10118;
const int kEndSmoothing = 10119;
const int kEasyEndSmoothing = 10120;
const int kCameraEndSmoothing = 10121;
const int kArch = 10122;
const int kEasyArch = 10123;
const int kArchCenter = 10124;
const int kArchDirection = 10125;
const int kEasyArchDirection = 10126;
const int kOvershootStart = 10127;
const int kOvershootEnd = 10128;
const int kFlattenStart = 10129;
const int kFlattenEnd = 10130;
const int kTwist = 10131;
const int kArchStyles = 10258;
const int kDirectionStyles = 10259;
// Path Actions and visibility.
const int kVisibilityTab = 10143;
const int kAction = 10144;
const int kActionTiming = 10154;
const int kActionDial = 10155;
const int kActionValue = 10156;
const int kOffsetY = 10157;
const int kOffsetX = 10158;
const int kCommonCenter = 10159;
const int kFace = 10160;
const int kActionTab = 10171;
const int kVisibility = 10173;
const int kFadeOn = 10176;
const int kFadeOff = 10177;
const int kVisibilityTiming = 10178;
// Reset, grouping and presets.
const int kResetTransition = 10073;
const int kGrouping = 10088;
const int kTransitionPresets = 10268;
const int kPathActionPresets = 10269;

// The launch types the Cascade Order menu treats specially.
const int kRandomOrder = 10108;
const int kSelectionOrder = 10109;
const int kReverseSelection = 10110;

// Relies on the turning actions standing together in the enum from Pitch to FreeTumble. A value
// placed between those two is treated as turning by configure(), which then hides the value slider
// and offers the common centre box.
bool IsTurning(int action)
{
    return action >= AnimPathAction::Pitch && action <= AnimPathAction::FreeTumble;
}
bool IsFollowing(int action)
{
    return action == AnimPathAction::Follow2D || action == AnimPathAction::Follow3D ||
           action == AnimPathAction::Follow3DTwirl;
}
bool IsTumbling(int action)
{
    return action == AnimPathAction::PathFreeWanderTumble || action == AnimPathAction::PathFreeWanderTumble2;
}

// The controls Keyframe-Based hides (the path shape) and shows (smoothing).
const int kPathShapeIds[] = {kArch,           kArchStyles,       kArchCenter,   kArchDirection, kDirectionStyles,
                             kOvershootStart, kOvershootEnd,     kFlattenStart, kFlattenEnd,    kTwist,
                             kEasyArch,       kEasyArchDirection};
// show() gives these the opposite visibility of kPathShapeIds, so a control added to one list
// takes turns with those in the other.
const int kSmoothingIds[] = {kStartSmoothing, kEndSmoothing, kEasyStartSmoothing, kEasyEndSmoothing};

void SetDialAngles(DimenAnimWindow* w, int id, double first, double second, bool sweep)
{
    if (qrAngleDial* d = Dial(w, id)) {
        d->setAngle1(first);
        d->setAngle2(second);
        d->setHasSweep(sweep);
        d->redraw();
    }
}

// Changes only the number of markers shown. The second value stays as it is, so callers set it
// themselves, as show() does just before.
void SetDual(DimenAnimWindow* w, int id, bool dual)
{
    if (qrSlider* s = Slider(w, id)) {
        s->setDual(dual);
        s->redraw();
    }
}

// A slider's value as the sequence stores it: truncated to a whole number
// (a value that is no finite number, which only a damaged scene can put
// there, as 0).
float Whole(DimenAnimWindow* w, int id, bool second)
{
    const double v = second ? Value2(w, id) : Value1(w, id);
    if (!std::isfinite(v))
        return 0.0f;
    // The value is clamped to plus or minus 1e9 before the cut, and the cut goes toward zero: 12.9
    // gives 12 and -3.7 gives -3.
    return static_cast<float>(std::trunc(std::max(-1e9, std::min(1e9, v))));
}

}  // namespace

// ---- Loading ---------------------------------------------------------------------------------

void DimenAnimTransitionPanel::show(AnimTransition* t)
{
    if (!t)
        return;
    // Camera transitions share this loader. The flag serves only to hide the Easy cascade slider
    // and its order menu when a camera transition is also keyframe-based; an object transition
    // keeps both.
    const bool camera = IsCameraSegment(t);
    const bool keyframed = t->doAutoSmooth();
    for (int id : kSmoothingIds)
        ShowId(w_, id, keyframed);
    for (int id : kPathShapeIds)
        ShowId(w_, id, !keyframed);
    // These two frames are looked up by pane, position and size instead of by id, so the numbers
    // must follow any change of the pane's layout.
    Show(FrameAt(w_, w_->objectTransitionPane(), 287, 41, 142, 69), !keyframed);
    Show(FrameAt(w_, w_->objectTransitionPane(), 443, 41, 142, 69), !keyframed);
    const bool easyCascade = !(keyframed && camera);
    ShowId(w_, kEasyCascade, easyCascade);
    ShowId(w_, kEasyCascadeOrder, easyCascade);

    AnimSequenceParams& q = t->sequence();
    AnimSmoothingParams& m = t->smoothing();
    SelectValue(w_, kCascadeOrder, q.launchType());
    SelectValue(w_, kEasyCascadeOrder, q.launchType());
    // The end ease is stored as a distance from the right end, while the slider's second marker
    // counts from the left. A stored end ease of 30 puts the marker at 70, and
    // writeSequenceAndPath() turns 70 back into 30.
    for (int id : {kEase, kEasyEase, kCameraEase})
        SetValues(w_, id, q.startEase(), 100 - q.endEase());
    SetValue(w_, kEaseAmount, q.easeAmount());
    SetValue(w_, kEasyStartSmoothing, m.startSmooth());
    SetValue(w_, kEasyEndSmoothing, m.endSmooth());
    SetValue(w_, kCascade, q.overlap());
    SetValue(w_, kEasyCascade, q.overlap());
    SetValue(w_, kStartGaps, q.startGaps());
    SetValue(w_, kEndGaps, q.endGaps());
    SetValue(w_, kClumpSize, q.clumps());

    SetChecked(w_, kKeyframeBased, keyframed);
    SetValue(w_, kStartSmoothing, m.startSmooth());
    SetValue(w_, kEndSmoothing, m.endSmooth());

    AnimPath& p = t->path();
    // The Advanced and Easy arch sliders get the same pair of values. The second marker appears
    // only when the style differs from Same.
    for (int id : {kArch, kEasyArch}) {
        SetValues(w_, id, p.bowAmount(), p.bowAmount2());
        SetDual(w_, id, p.bowAmountStyle() != AnimPath::Same);
    }
    SelectValue(w_, kArchStyles, p.bowAmountStyle());
    SetValue(w_, kArchCenter, p.bowCenter());
    // The dials turn the opposite way to the stored directions, so the sign flips here and again
    // in writeSequenceAndPath(): a stored 45 is shown as -45 and read back as 45.
    for (int id : {kArchDirection, kEasyArchDirection})
        SetDialAngles(w_, id, -p.bowDirection(), -p.bowDirection2(), p.bowDirectionStyle() != AnimPath::Same);
    SelectValue(w_, kDirectionStyles, p.bowDirectionStyle());
    SetValue(w_, kOvershootStart, p.startOvershoot());
    SetValue(w_, kOvershootEnd, p.endOvershoot());
    SetValue(w_, kFlattenStart, p.startPinch());
    SetValue(w_, kFlattenEnd, p.endPinch());
    SetValue(w_, kTwist, p.twist());

    AnimPathAction& a = t->action();
    // The action menu has to be set before configure() runs, because configure() takes the action
    // from the menu and not from the transition.
    SelectValue(w_, kAction, a.actionType());
    SelectValue(w_, kFace, a.faceValue());
    // Runs before the amounts are loaded, since it sets the value slider's range and can put the
    // slider and the dial at 0. Loading the amounts first would lose them for some actions. With
    // false, it does not apply the starting values of a newly chosen action.
    configure(false);
    SetValues(w_, kActionTiming, a.startTime(), a.endTime());
    // Every slot has its control, whatever the type (see AnimPathAction's table).
    SetAngle(w_, kActionDial, a.amount1());
    SetValue(w_, kActionValue, a.amount2());
    SetValue(w_, kOffsetY, a.amount3());
    SetValue(w_, kOffsetX, a.amount4());
    SetChecked(w_, kCommonCenter, a.useCommonCenter());

    AnimVis& v = t->visibility();
    // The stored visibility type is a position in the menu, unlike the action type, which is a
    // menu value. The fade test below therefore reads the menu's value back before comparing it
    // with the ids.
    SelectIndex(w_, kVisibility, v.visType());
    SetValues(w_, kVisibilityTiming, v.startTime(), v.endTime());
    const int fade = MenuValue(w_, kVisibility);
    EnableId(w_, kVisibilityTiming, fade == kFadeOn || fade == kFadeOff);

    SetValue(w_, kCameraStartSmoothing, m.startSmooth());
    SetValue(w_, kCameraEndSmoothing, m.endSmooth());
    SetValue(w_, kCameraEaseAmount, q.easeAmount());

    SetChecked(w_, kMinimizeRotations, q.minimizeRotations());
    EnableId(w_, kMinimizeRotations, a.actionType() == AnimPathAction::None);
}

// ---- Captions, ranges and visibility of the path action --------------------------------------

void DimenAnimTransitionPanel::configure(bool actionChanged)
{
    // Everything below follows the menu's present choice. The common state is set first, and each
    // branch then changes only what its action needs, so a control hidden under the last action
    // comes back without every branch having to show it.
    const int action = MenuValue(w_, kAction);
    qrSlider* value = Slider(w_, kActionValue);
    qrAngleDial* dial = Dial(w_, kActionDial);
    qrPopupMenu* face = Menu(w_, kFace);
    ShowId(w_, kCommonCenter, false);
    Show(value, true);
    EnableId(w_, kMinimizeRotations, action == AnimPathAction::None);
    const bool offset = action == AnimPathAction::PathWander;
    ShowId(w_, kOffsetY, offset);
    ShowId(w_, kOffsetX, offset);
    Show(dial, !offset);
    Show(FrameAt(w_, w_->pathActionPane(), 60, 99, 126, 50), !offset);
    EnableId(w_, kActionTiming, true);
    if (value && dial && face) {
        // The state left by the previous action must be taken before the branches alter it. It
        // tells whether the dial or the slider held a usable value that should survive the change
        // of action.
        const bool dialWasDisabled = dial->isDisabled();
        const bool valueWasDisabled = value->isDisabled();
        // A minimum of -500 marks the distance range, which Offset Z and the maximum distance
        // share. Going from a 0 to 100 range to a wander action starts the value at 0, while going
        // from one wander action to another keeps, say, 120.
        const bool valueWasOffsetRange = value->min() == -500;
        bool faceEnabled = false;
        if (action == AnimPathAction::None) {
            EnableId(w_, kActionTiming, false);
            dial->setAngle1(0);
            dial->disable();
            Configure(value, TimelineText(kTextNoActionValue), 0, 100, false);
            value->setValue1(0);
            value->disable();
        } else if (IsTurning(action)) {
            dial->enable();
            // The angle goes back to 0 only when the user picks a new action and the old one had
            // no use for the dial. Switching from one turning action to another keeps the angle.
            if (actionChanged && dialWasDisabled)
                dial->setAngle1(0);
            Configure(value, TimelineText(kTextNoActionValue), 0, 100, false);
            // The slider is emptied as well as hidden, because readAction() stores its value
            // whatever the action is.
            value->setValue1(0);
            value->disable();
            value->hide();
            ShowId(w_, kCommonCenter, true);
        } else if (IsFollowing(action)) {
            if (action == AnimPathAction::Follow3DTwirl) {
                dial->enable();
                if (actionChanged && dialWasDisabled)
                    dial->setAngle1(0);
            } else {
                dial->setAngle1(0);
                dial->disable();
            }
            Configure(value, TimelineText(kTextBanking), 0, 100, false);
            value->enable();
            // Coming from an action without a value, banking starts at 100 with the first face
            // entry. Switching between two following actions keeps both settings.
            if (actionChanged && valueWasDisabled) {
                value->setValue1(100);
                face->selectIndex(0);
            }
            faceEnabled = true;
        } else if (action == AnimPathAction::FaceCamera) {
            dial->disable();
            Configure(value, TimelineText(kTextNoActionValue), 0, 100, false);
            value->setValue1(0);
            value->disable();
        } else if (offset) {
            dial->disable();
            Configure(value, "Offset Z", -500, 500, false);
            value->enable();
            // All three offsets start at 0 together. They are kept when the previous action
            // already used the -500 minimum.
            if (actionChanged && !valueWasOffsetRange) {
                value->setValue1(0);
                SetValue(w_, kOffsetY, 0);
                SetValue(w_, kOffsetX, 0);
            }
        } else if (action == AnimPathAction::PathFreeWander || IsTumbling(action)) {
            // Plain free wandering takes no angle; the two tumbling variants do, and they share
            // the distance slider with it.
            if (action == AnimPathAction::PathFreeWander)
                dial->disable();
            else
                dial->enable();
            if (actionChanged && dialWasDisabled)
                dial->setAngle1(0);
            Configure(value, TimelineText(kTextMaximumDistance), -500, 500, false);
            value->enable();
            if (actionChanged && !valueWasOffsetRange)
                value->setValue1(0);
        }
        // Only the following actions leave the face menu enabled. Its selection is kept while
        // disabled, and readAction() still stores it.
        if (faceEnabled)
            face->enable();
        else
            face->disable();
        face->redraw();
        value->redraw();
        dial->redraw();
        // Its typed-value field shows the angle it now has.
        dial->refreshFields();
    }
    // Stands outside the block for the action controls, so onCommand() can call configure(false)
    // after a visibility change just to bring the fade timing up to date.
    const int fade = MenuValue(w_, kVisibility);
    EnableId(w_, kVisibilityTiming, fade == kFadeOn || fade == kFadeOff);
}

// ---- Reading the controls --------------------------------------------------------------------

void DimenAnimTransitionPanel::readAction(AnimPathAction& a, int id)
{
    // Fills the record entirely from the controls, whichever of them changed. The controls must
    // therefore already hold the right values: onCommand() calls configure(true) first when the
    // action changes, so its starting values are what gets stored.
    a.setStartTime(static_cast<float>(Value1(w_, kActionTiming)));
    a.setEndTime(static_cast<float>(Value2(w_, kActionTiming)));
    // Every control writes its slot, whatever the type (see AnimPathAction's table).
    a.setAmount1(static_cast<float>(Angle1(w_, kActionDial)));
    a.setAmount2(static_cast<float>(Value1(w_, kActionValue)));
    a.setAmount3(static_cast<float>(Value1(w_, kOffsetY)));
    a.setAmount4(static_cast<float>(Value1(w_, kOffsetX)));
    a.setUseCommonCenter(Checked(w_, kCommonCenter));
    // Picking an action, even the same one again, sets the seed to 1. The other controls leave the
    // record's seed alone here.
    if (id == kAction)
        a.setRandomSeed(1);
    a.setActionType(MenuValue(w_, kAction));
    a.setFaceValue(MenuValue(w_, kFace));
}

void DimenAnimTransitionPanel::readVisibility(AnimVis& v)
{
    ReadVisibility(w_, v, kVisibility, kVisibilityTiming);
}

// ---- Commands --------------------------------------------------------------------------------

bool DimenAnimTransitionPanel::writeSequenceAndPath(AnimTransition* t, int id)
{
    // Writes the whole sequence and path from the Advanced controls, not just the value of the
    // control that changed. An Easy or camera control reaches this point only after the window has
    // copied it into its Advanced twin. False tells onCommand() to stop without announcing an
    // edit.
    AnimSequenceParams& q = t->sequence();
    if (id == kCascadeOrder) {
        const int order = MenuValue(w_, kCascadeOrder);
        if (order == kRandomOrder)
            q.setLaunchSeed(1);
        // With objects selected in the scene, both orders clear the stored launch order. With none
        // selected, Selection Order is refused with a message, whereas the reverse order turns the
        // stored one round.
        if (order == kSelectionOrder || order == kReverseSelection) {
            SceneX* scene = w_->manager()->services()->currentScene();
            if (scene && scene->selectionCount() > 0) {
                t->clearLaunchOrder();
            } else if (order == kSelectionOrder) {
                ShowMessage(TimelineText(kTextNoSelectionForLaunchOrder));
                // Leaves before any setter below has run, so the transition keeps its launch type
                // and its other values.
                return false;
            } else {
                t->reverseLaunchOrder();
            }
        }
        q.setLaunchType(order);
    }
    q.setMinimizeRotations(Checked(w_, kMinimizeRotations));
    q.setLaunchType(MenuValue(w_, kCascadeOrder));
    q.setOverlap(Whole(w_, kCascade, false));
    q.setStartGaps(Whole(w_, kStartGaps, false));
    q.setEndGaps(Whole(w_, kEndGaps, false));
    q.setClumps(Whole(w_, kClumpSize, false));
    q.setStartEase(Whole(w_, kEase, false));
    q.setEaseAmount(Whole(w_, kEaseAmount, false));
    // Reverses the mirroring done in show(): a second marker at 70 is stored as an end ease of 30.
    q.setEndEase(100 - Whole(w_, kEase, true));

    // A new style can add or remove the second value. The controls must be adjusted before
    // setShape() below, which reads the second values back from them.
    if (id == kArchStyles || id == kDirectionStyles) {
        qrSlider* arch = Slider(w_, kArch);
        const bool twoValues = MenuValue(w_, kArchStyles) > AnimPath::Same;
        // Acts only when the number of values really changes, so going from one two-value style to
        // another keeps the second marker where the user put it.
        if (arch && arch->isDual() != twoValues) {
            arch->setDual(twoValues);
            // The second marker starts 20 above the first: an arch of 30 gets 50 as its second
            // value.
            arch->setValue2(arch->value1() + 20);
            arch->redraw();
        }
        qrAngleDial* dial = Dial(w_, kArchDirection);
        const bool twoAngles = MenuValue(w_, kDirectionStyles) > AnimPath::Same;
        if (dial && dial->hasSweep() != twoAngles) {
            dial->setHasSweep(twoAngles);
            // The second angle starts a quarter turn from the first, so 45 gives 135.
            dial->setAngle2(dial->angle1() + 90);
            dial->redraw();
        }
    }
    AnimPath& p = t->path();
    p.setShape(static_cast<float>(Value1(w_, kArch)), static_cast<float>(Value2(w_, kArch)),
               MenuValue(w_, kArchStyles), static_cast<float>(Value1(w_, kArchCenter)),
               static_cast<float>(-Angle1(w_, kArchDirection)), static_cast<float>(-Angle2(w_, kArchDirection)),
               MenuValue(w_, kDirectionStyles), static_cast<float>(Value1(w_, kOvershootStart)),
               static_cast<float>(Value1(w_, kOvershootEnd)), static_cast<float>(Value1(w_, kFlattenStart)),
               static_cast<float>(Value1(w_, kFlattenEnd)), static_cast<float>(Value1(w_, kTwist)));
    // Comes after setShape() has stored the new style. The first flag goes with a changed arch
    // style and the second with a changed direction style; moving a slider or dial leaves the
    // shuffles as they are.
    if (id == kArchStyles)
        p.makeShuffles(true, false, -1);
    if (id == kDirectionStyles)
        p.makeShuffles(false, true, -1);
    return true;
}

void DimenAnimTransitionPanel::resetSelected()
{
    // The undo step is recorded before any segment is touched, so that it holds the state from
    // before the reset.
    w_->recordTracksUndo();
    if (!w_->manager() || !w_->manager()->firstLaneWithCurrentSegment(nullptr, nullptr))
        return;
    w_->forEachSelectedObjectSegment([&](TimelineLane* lane, int k, AnimTrackSegment* s) {
        // Type 1 is what makes the cast to AnimTransition below valid; selected segments of other
        // types are passed over.
        if (s->segmentType() != 1)
            return;
        auto* t = static_cast<AnimTransition*>(s);
        t->resetToDefaults();
        // The panel is reloaded for each segment in turn, so it ends up showing the last
        // transition reset.
        show(t);
        configure(false);
        w_->manager()->segmentChanged(lane, k);
    });
    // The frame does not move. Setting it again makes the window send itself the ruler's command,
    // with the notify flag off during playback.
    w_->setCurrentFrame(w_->trackList()->ruler()->currentFrame(), !w_->playing());
    w_->requestPreviewRedraw();
}

void DimenAnimTransitionPanel::setKeyframeBased()
{
    w_->recordTracksUndo();
    if (!w_->manager())
        return;
    // Read once before the loops, because show() writes this same check box while they run.
    const bool keyframed = Checked(w_, kKeyframeBased);
    for (int i = 0; i < w_->trackList()->laneCount(); ++i) {
        TimelineLane* lane = w_->trackList()->lane(i);
        for (int k = 0; k < lane->controlCount(); ++k) {
            TimelineSegmentControl* c = lane->segmentControl(k);
            AnimTrackSegment* s = c->isSelected() ? c->segment() : nullptr;
            if (!s || s->segmentType() != 1)
                continue;
            static_cast<AnimTransition*>(s)->setDoAutoSmooth(keyframed);
            show(static_cast<AnimTransition*>(s));
            w_->manager()->segmentChanged(lane, k);
        }
    }
    // The transition being edited gets the setting too, even when its segment is not selected. It
    // comes last, so the panel finishes on it. If it was among the selected ones it simply
    // receives the same value twice.
    TimelineLane* lane = nullptr;
    int index = -1;
    auto* t = static_cast<AnimTransition*>(SegmentBeingEdited(w_, 1, &lane, &index));
    if (!t)
        return;
    t->setDoAutoSmooth(keyframed);
    show(t);
    w_->segmentEdited(lane, index);
}

void DimenAnimTransitionPanel::onCommand(qrEvent& event)
{
    const int id = event.id();
    // A slider or dial announces the start of a drag with this value before it sends its changes.
    const bool dragStarts = event.value() == kNotifyStartChange;
    switch (id) {
    case kVisibilityTab:
        // Switching tabs changes only what is visible, so it records no undo step and writes
        // nothing.
        w_->pathActionPane()->hide();
        w_->pathVisibilityPane()->show();
        return;
    case kActionTab:
        w_->pathActionPane()->show();
        w_->pathVisibilityPane()->hide();
        return;
    case kResetTransition: resetSelected(); return;
    case kKeyframeBased: setKeyframeBased(); return;
    case kGrouping:
        w_->recordTracksUndo();
        w_->handleGroupingMenu(event);
        return;
    case kTransitionPresets:
        w_->recordTracksUndo();
        w_->handleTransitionPresetMenu(event);
        return;
    case kPathActionPresets:
        w_->recordTracksUndo();
        w_->handlePathActionPresetMenu(event);
        return;
    default: break;
    }

    const bool smoothing = id == kStartSmoothing || id == kEndSmoothing;
    // The id range from kActionTiming to kFace takes in the dial, the value, both offsets and the
    // common centre box, so these ids must stay consecutive.
    const bool action = id == kAction || (id >= kActionTiming && id <= kFace);
    const bool visibility = id == kVisibility || id == kVisibilityTiming;
    const bool menuOrBox = id == kMinimizeRotations || id == kCascadeOrder || id == kArchStyles ||
                           id == kDirectionStyles || id == kAction || id == kFace || id == kVisibility ||
                           id == kCommonCenter;
    // Must come before the record is read below, so that the starting values of the new action are
    // stored along with it.
    if (id == kAction)
        configure(true);
    if (id == kVisibility)
        configure(false);
    // A menu or box changes in a single event, so it records its undo step and goes on to write. A
    // drag records one step at its start and returns; the changes that follow write without
    // recording, which leaves one step for the whole drag.
    if (menuOrBox) {
        w_->recordTracksUndo();
    } else if (dragStarts) {
        w_->recordTracksUndo();
        return;
    }
    TimelineLane* lane = nullptr;
    int index = -1;
    auto* t = static_cast<AnimTransition*>(SegmentBeingEdited(w_, 1, &lane, &index));
    if (!t)
        return;
    // Smoothing, action and visibility are each read into a fresh record that replaces the
    // transition's own as a whole. The remaining ids go to writeSequenceAndPath().
    if (smoothing) {
        AnimSmoothingParams record;
        record.setStartSmooth(Value1(w_, kStartSmoothing));
        record.setEndSmooth(Value1(w_, kEndSmoothing));
        t->setSmoothing(record);
    } else if (action) {
        AnimPathAction record;
        readAction(record, id);
        t->setAction(record);
    } else if (visibility) {
        AnimVis record;
        readVisibility(record);
        t->setVis(record);
    } else if (!writeSequenceAndPath(t, id)) {
        return;
    }
    w_->segmentEdited(lane, index);
}

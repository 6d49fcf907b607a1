// The transition panel of the animation window: the Advanced object
// transition pane (launch sequence, smoothing, path shape, path action and
// visibility), the Easy transition bar and the camera transition pane,
// loaded from the current transition and written back into it at every
// change, one undo step per change or drag.
#include <algorithm>
#include <cmath>

#include "animation/AnimTransition.h"
#include "animation/DimenTrackManagerServices.h"
#include "editor/timeline/AnimPanelControls.h"
#include "editor/timeline/DimenAnimPane.h"
#include "editor/timeline/DimenTimeRuler.h"
#include "editor/timeline/DimenTrackList.h"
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
    return static_cast<float>(std::trunc(std::max(-1e9, std::min(1e9, v))));
}

}  // namespace

// ---- Loading ---------------------------------------------------------------------------------

int DimenAnimWindow::showTransition(AnimTransition* t)
{
    if (!t)
        return 0;
    const bool camera = IsCameraSegment(t);
    const bool keyframed = t->doAutoSmooth();
    for (int id : kSmoothingIds)
        ShowId(this, id, keyframed);
    for (int id : kPathShapeIds)
        ShowId(this, id, !keyframed);
    Show(FrameAt(this, objectTransitionPane_, 287, 41, 142, 69), !keyframed);
    Show(FrameAt(this, objectTransitionPane_, 443, 41, 142, 69), !keyframed);
    const bool easyCascade = !(keyframed && camera);
    ShowId(this, kEasyCascade, easyCascade);
    ShowId(this, kEasyCascadeOrder, easyCascade);

    AnimSequenceParams& q = t->sequence();
    AnimSmoothingParams& m = t->smoothing();
    SelectValue(this, kCascadeOrder, q.launchType());
    SelectValue(this, kEasyCascadeOrder, q.launchType());
    for (int id : {kEase, kEasyEase, kCameraEase})
        SetValues(this, id, q.startEase(), 100 - q.endEase());
    SetValue(this, kEaseAmount, q.easeAmount());
    SetValue(this, kEasyStartSmoothing, m.startSmooth());
    SetValue(this, kEasyEndSmoothing, m.endSmooth());
    SetValue(this, kCascade, q.overlap());
    SetValue(this, kEasyCascade, q.overlap());
    SetValue(this, kStartGaps, q.startGaps());
    SetValue(this, kEndGaps, q.endGaps());
    SetValue(this, kClumpSize, q.clumps());

    SetChecked(this, kKeyframeBased, keyframed);
    SetValue(this, kStartSmoothing, m.startSmooth());
    SetValue(this, kEndSmoothing, m.endSmooth());

    AnimPath& p = t->path();
    for (int id : {kArch, kEasyArch}) {
        SetValues(this, id, p.bowAmount(), p.bowAmount2());
        SetDual(this, id, p.bowAmountStyle() != AnimPath::Same);
    }
    SelectValue(this, kArchStyles, p.bowAmountStyle());
    SetValue(this, kArchCenter, p.bowCenter());
    for (int id : {kArchDirection, kEasyArchDirection})
        SetDialAngles(this, id, -p.bowDirection(), -p.bowDirection2(), p.bowDirectionStyle() != AnimPath::Same);
    SelectValue(this, kDirectionStyles, p.bowDirectionStyle());
    SetValue(this, kOvershootStart, p.startOvershoot());
    SetValue(this, kOvershootEnd, p.endOvershoot());
    SetValue(this, kFlattenStart, p.startPinch());
    SetValue(this, kFlattenEnd, p.endPinch());
    SetValue(this, kTwist, p.twist());

    AnimPathAction& a = t->action();
    SelectValue(this, kAction, a.actionType());
    SelectValue(this, kFace, a.faceValue());
    configurePathActionControls(false);
    SetValues(this, kActionTiming, a.startTime(), a.endTime());
    SetAngle(this, kActionDial, a.amount1());
    SetValue(this, kActionValue, a.amount2());
    SetValue(this, kOffsetY, a.amount3());
    SetValue(this, kOffsetX, a.amount4());
    SetChecked(this, kCommonCenter, a.useCommonCenter());

    AnimVis& v = t->visibility();
    SelectIndex(this, kVisibility, v.visType());
    SetValues(this, kVisibilityTiming, v.startTime(), v.endTime());
    const int fade = MenuValue(this, kVisibility);
    EnableId(this, kVisibilityTiming, fade == kFadeOn || fade == kFadeOff);

    SetValue(this, kCameraStartSmoothing, m.startSmooth());
    SetValue(this, kCameraEndSmoothing, m.endSmooth());
    SetValue(this, kCameraEaseAmount, q.easeAmount());

    SetChecked(this, kMinimizeRotations, q.minimizeRotations());
    EnableId(this, kMinimizeRotations, a.actionType() == AnimPathAction::None);
    return 0;
}

// ---- Captions, ranges and visibility of the path action --------------------------------------

int DimenAnimWindow::configurePathActionControls(bool actionChanged)
{
    const int action = MenuValue(this, kAction);
    qrSlider* value = Slider(this, kActionValue);
    qrAngleDial* dial = Dial(this, kActionDial);
    qrPopupMenu* face = Menu(this, kFace);
    ShowId(this, kCommonCenter, false);
    Show(value, true);
    EnableId(this, kMinimizeRotations, action == AnimPathAction::None);
    const bool offset = action == AnimPathAction::PathWander;
    ShowId(this, kOffsetY, offset);
    ShowId(this, kOffsetX, offset);
    Show(dial, !offset);
    Show(FrameAt(this, pathActionPane_, 60, 99, 126, 50), !offset);
    EnableId(this, kActionTiming, true);
    if (value && dial && face) {
        const bool dialWasDisabled = dial->isDisabled();
        const bool valueWasDisabled = value->isDisabled();
        const bool valueWasOffsetRange = value->min() == -500;
        bool faceEnabled = false;
        if (action == AnimPathAction::None) {
            EnableId(this, kActionTiming, false);
            dial->setAngle1(0);
            dial->disable();
            Configure(value, TimelineText(476), 0, 100, false);
            value->setValue1(0);
            value->disable();
        } else if (IsTurning(action)) {
            dial->enable();
            if (actionChanged && dialWasDisabled)
                dial->setAngle1(0);
            Configure(value, TimelineText(476), 0, 100, false);
            value->setValue1(0);
            value->disable();
            value->hide();
            ShowId(this, kCommonCenter, true);
        } else if (IsFollowing(action)) {
            if (action == AnimPathAction::Follow3DTwirl) {
                dial->enable();
                if (actionChanged && dialWasDisabled)
                    dial->setAngle1(0);
            } else {
                dial->setAngle1(0);
                dial->disable();
            }
            Configure(value, TimelineText(479), 0, 100, false);
            value->enable();
            if (actionChanged && valueWasDisabled) {
                value->setValue1(100);
                face->selectIndex(0);
            }
            faceEnabled = true;
        } else if (action == AnimPathAction::FaceCamera) {
            dial->disable();
            Configure(value, TimelineText(476), 0, 100, false);
            value->setValue1(0);
            value->disable();
        } else if (offset) {
            dial->disable();
            Configure(value, "Offset Z", -500, 500, false);
            value->enable();
            if (actionChanged && !valueWasOffsetRange) {
                value->setValue1(0);
                SetValue(this, kOffsetY, 0);
                SetValue(this, kOffsetX, 0);
            }
        } else if (action == AnimPathAction::PathFreeWander || IsTumbling(action)) {
            if (action == AnimPathAction::PathFreeWander)
                dial->disable();
            else
                dial->enable();
            if (actionChanged && dialWasDisabled)
                dial->setAngle1(0);
            Configure(value, TimelineText(404), -500, 500, false);
            value->enable();
            if (actionChanged && !valueWasOffsetRange)
                value->setValue1(0);
        }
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
    const int fade = MenuValue(this, kVisibility);
    EnableId(this, kVisibilityTiming, fade == kFadeOn || fade == kFadeOff);
    return 0;
}

// ---- Reading the controls --------------------------------------------------------------------

void DimenAnimWindow::readPathAction(AnimPathAction& a, int id)
{
    a.setStartTime(static_cast<float>(Value1(this, kActionTiming)));
    a.setEndTime(static_cast<float>(Value2(this, kActionTiming)));
    a.setAmount1(static_cast<float>(Angle1(this, kActionDial)));
    a.setAmount2(static_cast<float>(Value1(this, kActionValue)));
    a.setAmount3(static_cast<float>(Value1(this, kOffsetY)));
    a.setAmount4(static_cast<float>(Value1(this, kOffsetX)));
    a.setUseCommonCenter(Checked(this, kCommonCenter));
    if (id == kAction)
        a.setRandomSeed(1);
    a.setActionType(MenuValue(this, kAction));
    a.setFaceValue(MenuValue(this, kFace));
}

void DimenAnimWindow::readPathVisibility(AnimVis& v)
{
    ReadVisibility(this, v, kVisibility, kVisibilityTiming);
}

// ---- Commands --------------------------------------------------------------------------------

bool DimenAnimWindow::writeSequenceAndPath(AnimTransition* t, int id)
{
    AnimSequenceParams& q = t->sequence();
    if (id == kCascadeOrder) {
        const int order = MenuValue(this, kCascadeOrder);
        if (order == kRandomOrder)
            q.setLaunchSeed(1);
        if (order == kSelectionOrder || order == kReverseSelection) {
            SceneX* scene = manager_->services()->currentScene();
            if (scene && scene->selectionCount() > 0) {
                t->clearLaunchOrder();
            } else if (order == kSelectionOrder) {
                ShowMessage(TimelineText(444));
                return false;
            } else {
                t->reverseLaunchOrder();
            }
        }
        q.setLaunchType(order);
    }
    q.setMinimizeRotations(Checked(this, kMinimizeRotations));
    q.setLaunchType(MenuValue(this, kCascadeOrder));
    q.setOverlap(Whole(this, kCascade, false));
    q.setStartGaps(Whole(this, kStartGaps, false));
    q.setEndGaps(Whole(this, kEndGaps, false));
    q.setClumps(Whole(this, kClumpSize, false));
    q.setStartEase(Whole(this, kEase, false));
    q.setEaseAmount(Whole(this, kEaseAmount, false));
    q.setEndEase(100 - Whole(this, kEase, true));

    if (id == kArchStyles || id == kDirectionStyles) {
        qrSlider* arch = Slider(this, kArch);
        const bool twoValues = MenuValue(this, kArchStyles) > AnimPath::Same;
        if (arch && arch->isDual() != twoValues) {
            arch->setDual(twoValues);
            arch->setValue2(arch->value1() + 20);
            arch->redraw();
        }
        qrAngleDial* dial = Dial(this, kArchDirection);
        const bool twoAngles = MenuValue(this, kDirectionStyles) > AnimPath::Same;
        if (dial && dial->hasSweep() != twoAngles) {
            dial->setHasSweep(twoAngles);
            dial->setAngle2(dial->angle1() + 90);
            dial->redraw();
        }
    }
    AnimPath& p = t->path();
    p.setShape(static_cast<float>(Value1(this, kArch)), static_cast<float>(Value2(this, kArch)),
               MenuValue(this, kArchStyles), static_cast<float>(Value1(this, kArchCenter)),
               static_cast<float>(-Angle1(this, kArchDirection)),
               static_cast<float>(-Angle2(this, kArchDirection)), MenuValue(this, kDirectionStyles),
               static_cast<float>(Value1(this, kOvershootStart)), static_cast<float>(Value1(this, kOvershootEnd)),
               static_cast<float>(Value1(this, kFlattenStart)), static_cast<float>(Value1(this, kFlattenEnd)),
               static_cast<float>(Value1(this, kTwist)));
    if (id == kArchStyles)
        p.makeShuffles(true, false, -1);
    if (id == kDirectionStyles)
        p.makeShuffles(false, true, -1);
    return true;
}

void DimenAnimWindow::resetSelectedTransitions()
{
    recordTracksUndo();
    if (!manager_ || !manager_->firstLaneWithCurrentSegment(nullptr, nullptr))
        return;
    forEachSelectedObjectSegment([&](TimelineLane* lane, int k, AnimTrackSegment* s) {
        if (s->segmentType() != 1)
            return;
        auto* t = static_cast<AnimTransition*>(s);
        t->resetToDefaults();
        showTransition(t);
        configurePathActionControls(false);
        manager_->segmentChanged(lane, k);
    });
    setCurrentFrame(trackList_->ruler()->currentFrame(), !playing());
    requestPreviewRedraw();
}

void DimenAnimWindow::setKeyframeBased()
{
    recordTracksUndo();
    if (!manager_)
        return;
    const bool keyframed = Checked(this, kKeyframeBased);
    for (int i = 0; i < trackList_->laneCount(); ++i) {
        TimelineLane* lane = trackList_->lane(i);
        for (int k = 0; k < lane->controlCount(); ++k) {
            TimelineSegmentControl* c = lane->segmentControl(k);
            AnimTrackSegment* s = c->isSelected() ? c->segment() : nullptr;
            if (!s || s->segmentType() != 1)
                continue;
            static_cast<AnimTransition*>(s)->setDoAutoSmooth(keyframed);
            showTransition(static_cast<AnimTransition*>(s));
            manager_->segmentChanged(lane, k);
        }
    }
    TimelineLane* lane = nullptr;
    int index = -1;
    auto* t = static_cast<AnimTransition*>(SegmentBeingEdited(this, 1, &lane, &index));
    if (!t)
        return;
    t->setDoAutoSmooth(keyframed);
    showTransition(t);
    segmentEdited(lane, index);
}

int DimenAnimWindow::onTransitionCommand(qrEvent& event)
{
    const int id = event.id();
    const bool dragStarts = event.value() == kNotifyStartChange;
    switch (id) {
    case kVisibilityTab:
        pathActionPane_->hide();
        pathVisibilityPane_->show();
        return 0;
    case kActionTab:
        pathActionPane_->show();
        pathVisibilityPane_->hide();
        return 0;
    case kResetTransition: resetSelectedTransitions(); return 0;
    case kKeyframeBased: setKeyframeBased(); return 0;
    case kGrouping:
        recordTracksUndo();
        handleGroupingMenu(event);
        return 0;
    case kTransitionPresets:
        recordTracksUndo();
        handleTransitionPresetMenu(event);
        return 0;
    case kPathActionPresets:
        recordTracksUndo();
        handlePathActionPresetMenu(event);
        return 0;
    default: break;
    }

    const bool smoothing = id == kStartSmoothing || id == kEndSmoothing;
    const bool action = id == kAction || (id >= kActionTiming && id <= kFace);
    const bool visibility = id == kVisibility || id == kVisibilityTiming;
    const bool menuOrBox = id == kMinimizeRotations || id == kCascadeOrder || id == kArchStyles ||
                           id == kDirectionStyles || id == kAction || id == kFace || id == kVisibility ||
                           id == kCommonCenter;
    if (id == kAction)
        configurePathActionControls(true);
    if (id == kVisibility)
        configurePathActionControls(false);
    if (menuOrBox) {
        recordTracksUndo();
    } else if (dragStarts) {
        recordTracksUndo();
        return 0;
    }
    TimelineLane* lane = nullptr;
    int index = -1;
    auto* t = static_cast<AnimTransition*>(SegmentBeingEdited(this, 1, &lane, &index));
    if (!t)
        return 0;
    if (smoothing) {
        AnimSmoothingParams record;
        record.setStartSmooth(Value1(this, kStartSmoothing));
        record.setEndSmooth(Value1(this, kEndSmoothing));
        t->setSmoothing(record);
    } else if (action) {
        AnimPathAction record;
        readPathAction(record, id);
        t->setAction(record);
    } else if (visibility) {
        AnimVis record;
        readPathVisibility(record);
        t->setVis(record);
    } else if (!writeSequenceAndPath(t, id)) {
        return 0;
    }
    segmentEdited(lane, index);
    return 0;
}

// The pose panel of the animation window: the Advanced object pose pane
// (layout, distribution, move, scale and rotation, the pose action and the
// visibility) and the Easy pose bar, loaded from the current pose and
// written back into it at every change, one undo step per change or drag.
#include "editor/timeline/DimenAnimPosePanel.h"

#include <cmath>
#include <cstring>

#include "animation/AnimPose.h"
#include "animation/AnimTrack.h"
#include "animation/DimenTrackManager.h"
#include "animation/DimenTrackManagerServices.h"
#include "animation/TimelinePieces.h"
#include "editor/timeline/AnimPanelControls.h"
#include "editor/timeline/DimenAnimPane.h"
#include "editor/timeline/DimenTimeRuler.h"
#include "editor/timeline/DimenTrackList.h"
#include "editor/timeline/TimelineControls.h"
#include "editor/timeline/TimelineTexts.h"
#include "toolkit/qrBitmapButton.h"
#include "toolkit/qrCaption.h"
#include "toolkit/qrSpinButton.h"

using namespace animpanel;

namespace {

// Pose Positioning.
const int kStartAtCenter = 10179;
const int kSpread = 10180;
// The Easy controls show the same settings as their Advanced counterparts; show() fills both,
// while readSettings reads the Advanced ones.
const int kEasySpread = 10181;
const int kShuffle = 10182;
const int kEasyShuffle = 10183;
const int kShuffleNone = 10184;
const int kMixItUp = 10189;
const int kDistribute = 10190;
const int kDistribute1 = 10202;
const int kDistribute2 = 10203;
const int kDistribute3 = 10204;
const int kBendMenu = 10205;
const int kCylinderCenter = 10206;
const int kRandomize = 10209;
const int kEasyRandomize = 10210;
const int kLocalScale = 10211;
const int kGlobalScale = 10212;
const int kMoveXYZ = 10213;
const int kMoveX = 10214;
// The Y field is 10215; code reaches it as kMoveX + 1 or by counting from kMoveX to kMoveZ, so the
// three must stay consecutive.
const int kMoveZ = 10216;
const int kMove = 10217;
const int kEasyMove = 10218;
const int kMoveDirection = 10219;
const int kNudgeFirst = 10220;
const int kNudgeCentre = 10224;
const int kRotateCommon = 10225;
const int kRotateLocal = 10226;
const int kEasyRotateLocal = 10227;
// Pose Actions and visibility.
const int kVisibilityTab = 10229;
const int kAction = 10230;
const int kActionTiming = 10244;
const int kActionDial = 10245;
const int kActionValue = 10246;
const int kOffsetY = 10247;
const int kOffsetX = 10248;
const int kCommonCenter = 10249;
const int kActionTab = 10250;
const int kVisibility = 10252;
const int kFadeOn = 10255;
const int kFadeOff = 10256;
const int kVisibilityTiming = 10257;
// Resets, grouping and presets.
const int kResetTweaks = 10071;
const int kResetPose = 10072;
const int kResetAll = 10074;
const int kGrouping = 10088;
const int kPosePresets = 10266;
const int kPoseActionPresets = 10267;

// The menu items of the Distribute menu and of the Action menu.
const int kHorizontalLine = 10192;
const int kVerticalLine = 10193;
const int kCircleX = 10194;
const int kSquare = 10197;
const int kCylinderWrap = 10201;
const int kHorizontalBend = 10208;
const int kHoldStill = 10231;
const int kTitleFirst = 10232;
const int kTitleLast = 10235;
const int kPitchX = 10236;
const int kFreeTumble = 10239;
const int kOffset = 10240;
const int kFreeOffset = 10241;
const int kFreeOffsetTumble = 10242;
const int kFreeArches = 10243;

// The three tests below sort the actions by the values they use: a title has a rate, a turning
// action an angle, a tumbling one both an angle and a distance. The range tests need the menu
// values to stay consecutive.
bool IsTitle(int action)
{
    return action >= kTitleFirst && action <= kTitleLast;
}
bool IsTurning(int action)
{
    return action >= kPitchX && action <= kFreeTumble;
}
bool IsTumbling(int action)
{
    return action == kFreeOffsetTumble || action == kFreeArches;
}

// The item of the Shuffle menu for a shuffle type, and back (other items: false).
int ShuffleItem(int type)
{
    if (type < 0)
        return kMixItUp;
    // Items 10185 to 10188 stand for types 2 to 5, because the offset is taken from 10183: type 2
    // gives 10185, and ShuffleType turns 10185 back into 2.
    return type == 0 ? kShuffleNone : kEasyShuffle + type;
}
// Leaves *type alone when it returns false, so the caller's value stands. A negative type comes
// back as -1 whatever it was before.
bool ShuffleType(int item, int* type)
{
    if (item == kShuffleNone)
        *type = 0;
    else if (item == kMixItUp)
        *type = -1;
    else if (item > kShuffleNone && item < kMixItUp)
        *type = item - kEasyShuffle;
    else
        return false;
    return true;
}

// The angles the Easy direction buttons stand for: buttons 10220 to 10224.
const double kNudgeAngles[5][2] = {{90, 0}, {0, 90}, {-90, 0}, {0, -90}, {0, 0}};

// The Move slider and preview, or the X, Y and Z captions, fields and spin buttons.
void ShowMoveFields(DimenAnimWindow* w, bool xyz)
{
    ShowId(w, kMove, !xyz);
    ShowId(w, kMoveDirection, !xyz);
    for (int id = kMoveX; id <= kMoveZ; ++id)
        ShowId(w, id, xyz);
    ShowCaptions(w, w->objectPosePane(), {kTextMoveX, kTextMoveY, kTextMoveZ}, xyz);
}

// A slider the distribution does not use: no title, 0 to 100 at 0, disabled.
void UnusedSlider(qrSlider* s)
{
    Configure(s, TimelineText(kTextUnusedSlider), 0, 100, false);
    s->setValue1(0);
    s->disable();
}

}  // namespace

// ---- Neutral values and loading --------------------------------------------------------------

void DimenAnimPosePanel::clear()
{
    SetChecked(w_, kStartAtCenter, false);
    for (int id : {kSpread, kEasySpread, kRandomize, kEasyRandomize, kMove, kEasyMove})
        SetValue(w_, id, 0);
    for (int id : {kShuffle, kEasyShuffle, kDistribute, kBendMenu})
        SelectIndex(w_, id, 0);
    SetValue(w_, kDistribute1, 100);
    SetValue(w_, kDistribute2, 1);
    SetValue(w_, kDistribute3, 50);
    SetChecked(w_, kCylinderCenter, true);
    SetChecked(w_, kMoveXYZ, false);
    ShowMoveFields(w_, false);
    ShowId(w_, kMove, true);
    if (auto* d = Get<qrDirectionControl>(w_, kMoveDirection)) {
        d->setAngles(0, 0);
        d->redraw();
    }
    for (int id : {kRotateCommon, kRotateLocal, kEasyRotateLocal})
        if (auto* r = Get<qrRotationBall>(w_, id)) {
            r->setAngles(0, 0, 0);
            r->redraw();
        }
}

// Loads the controls from the pose in a fixed order: the menus first, then configure, then the
// values. The menus decide the titles and ranges of the sliders, and configure may put default
// values into them, so the pose's own values must come last.
void DimenAnimPosePanel::show(AnimPose* pose)
{
    if (!pose)
        return;
    AnimPoseSettings& s = pose->settings();
    AnimPathAction& a = pose->action();
    AnimVis& v = pose->visibility();

    SetChecked(w_, kStartAtCenter, s.moveToCenter());
    SetValue(w_, kSpread, s.spread());
    SetValue(w_, kEasySpread, s.spread());
    SelectValue(w_, kShuffle, ShuffleItem(s.shuffleType()));
    SelectValue(w_, kEasyShuffle, ShuffleItem(s.shuffleType()));
    // A pose without a distribution or an action gets the neutral one here, so loading can write
    // to the pose. The menus have no other entry to select for it.
    if (s.distributeType() == 0)
        s.setDistributeType(AnimPoseSettings::DistributeNone);
    SelectValue(w_, kDistribute, s.distributeType());
    if (a.actionType() == AnimPathAction::None)
        a.setActionType(kHoldStill);
    SelectValue(w_, kAction, a.actionType());
    // False, because this is a load and not a choice by the user; defaults set on the way are
    // overwritten by the values below.
    configure(false);

    SetValue(w_, kDistribute1, s.distributeSize());
    SetValues(w_, kDistribute3, s.distributeParam2(), s.distributeParam2b());
    SetValue(w_, kDistribute2, s.distributeParam1());
    SelectValue(w_, kBendMenu, s.distributeMenu1());
    SetChecked(w_, kCylinderCenter, s.distributeCheck1());
    SetValue(w_, kRandomize, s.randomizeDistance());
    SetValue(w_, kEasyRandomize, s.randomizeDistance());

    const bool xyz = s.moveXYZ();
    SetChecked(w_, kMoveXYZ, xyz);
    ShowMoveFields(w_, xyz);
    SetValue(w_, kMove, s.moveDistance());
    SetValue(w_, kEasyMove, s.moveDistance());
    auto* direction = Get<qrDirectionControl>(w_, kMoveDirection);
    if (direction) {
        direction->setAngles(s.moveDirection().x, s.moveDirection().y);
        direction->redraw();
        // The fields show the direction multiplied by the distance, since the pose stores those
        // two and not the coordinates.
        if (xyz) {
            double x = 0, y = 0, z = 0;
            direction->getDirection(&x, &y, &z);
            const double d = s.moveDistance();
            const double coordinates[3] = {x * d, y * d, z * d};
            for (int k = 0; k < 3; ++k)
                if (auto* f = Get<qrEditField>(w_, kMoveX + k))
                    f->setDouble(coordinates[k]);
        }
    }

    const Vector3 local = s.localScale(), global = s.globalScale();
    if (auto* b = Get<qrScaleBox>(w_, kLocalScale))
        b->setValues(local.x, local.y, local.z);
    if (auto* b = Get<qrScaleBox>(w_, kGlobalScale))
        b->setValues(global.x, global.y, global.z);
    const Vector3 common = s.globalCenterRotation(), own = s.localCenterRotation();
    if (auto* r = Get<qrRotationBall>(w_, kRotateCommon))
        r->setAngles(common.x, common.y, common.z);
    // The Easy ball shows the same local rotation as the Advanced one.
    for (int id : {kRotateLocal, kEasyRotateLocal})
        if (auto* r = Get<qrRotationBall>(w_, id))
            r->setAngles(own.x, own.y, own.z);

    SetValues(w_, kActionTiming, a.startTime(), a.endTime());
    const int action = a.actionType();
    // The dial and the value slider are shared by all actions, so the kind of action decides which
    // setting goes into them. What an action does not use is shown as 0. For an offset, the value
    // slider holds Z, while Y and X have sliders of their own.
    double value = 0, angle = 0;
    if (IsTurning(action)) {
        angle = a.turnAngle();
    } else if (action == kOffset) {
        const Vector3 offset = a.wanderOffset();
        value = offset.z;
        SetValue(w_, kOffsetY, offset.y);
        SetValue(w_, kOffsetX, offset.x);
    } else if (action == kFreeOffset) {
        value = a.wanderDistance();
    } else if (IsTumbling(action)) {
        angle = a.turnAngle();
        value = a.wanderDistance();
    } else if (IsTitle(action)) {
        value = a.titleDistance();
    }
    SetValue(w_, kActionValue, value);
    SetAngle(w_, kActionDial, angle);
    SetChecked(w_, kCommonCenter, a.useCommonCenter());

    // The Easy direction buttons light the one standing for the angles.
    double elevation = 0, azimuth = 0;
    // Without the direction control both angles stay 0, which lights the centre button.
    if (direction)
        direction->getAngles(&elevation, &azimuth);
    int lit = -1;
    int centreImage = 1052;
    // The comparison is exact, so an angle between the fixed directions lights no button. An
    // elevation of 90 with azimuth 0 matches entry 0 and lights button 10220.
    for (int k = 0; k < 5; ++k)
        if (elevation == kNudgeAngles[k][0] && azimuth == kNudgeAngles[k][1])
            lit = kNudgeFirst + k;
    // The centre button stands for two opposite directions, azimuth 0 and 180, told apart by its
    // image.
    if (elevation == 0 && azimuth == 180) {
        lit = kNudgeCentre;
        centreImage = 1066;
    }
    for (int id = kNudgeFirst; id <= kNudgeCentre; ++id)
        if (auto* b = Get<qrBitmapButton>(w_, id)) {
            if (id == kNudgeCentre)
                SetButtonImages(b, 1051, centreImage);
            if (id == lit)
                b->setOn();
            else
                b->setOff();
            b->redraw();
        }

    // The type is a position in the menu, whereas the test below uses the value of the selected
    // item.
    SelectIndex(w_, kVisibility, v.visType());
    SetValues(w_, kVisibilityTiming, v.startTime(), v.endTime());
    const int fade = MenuValue(w_, kVisibility);
    // Only the two fades take time, so the timing slider is disabled for the other choices.
    EnableId(w_, kVisibilityTiming, fade == kFadeOn || fade == kFadeOff);
}

// ---- Captions, ranges and visibility ---------------------------------------------------------

void DimenAnimPosePanel::configure(bool actionChanged)
{
    configureDistribution();
    configureAction(actionChanged);
    const int fade = MenuValue(w_, kVisibility);
    EnableId(w_, kVisibilityTiming, fade == kFadeOn || fade == kFadeOff);
}

void DimenAnimPosePanel::showBendItems(bool shown)
{
    ShowId(w_, kBendMenu, shown);
    ShowId(w_, kCylinderCenter, shown);
    ShowCaptions(w_, w_->objectPosePane(), {kTextRotateAround, kTextCylinderCenter}, shown);
}

// The three sliders are shared by all distributions, and each branch gives them new titles, ranges
// and states. If one of them is missing, nothing is configured.
void DimenAnimPosePanel::configureDistribution()
{
    qrSlider* s1 = Slider(w_, kDistribute1);
    qrSlider* s2 = Slider(w_, kDistribute2);
    qrSlider* s3 = Slider(w_, kDistribute3);
    if (!s1 || !s2 || !s3)
        return;
    // Switched off first because only the cylinder uses limits; it turns them on again in its own
    // branch.
    s1->enableLimits(false);
    const int distribute = MenuValue(w_, kDistribute);
    if (distribute == AnimPoseSettings::DistributeNone)
        distributeNone(s1, s2, s3);
    else if (distribute == kHorizontalLine || distribute == kVerticalLine)
        distributeLines(s1, s2, s3);
    else if (distribute >= kCircleX && distribute <= kSquare)
        distributeAround(s1, s2, s3);
    else if (distribute == kCylinderWrap)
        distributeCylinder(s1, s2, s3);
    for (qrSlider* s : {s1, s2, s3})
        s->redraw();
}

void DimenAnimPosePanel::distributeNone(qrSlider* s1, qrSlider* s2, qrSlider* s3)
{
    UnusedSlider(s1);
    UnusedSlider(s2);
    UnusedSlider(s3);
    s3->setDual(false);
    showBendItems(false);
    // Both are shown again because the cylinder hides them.
    s2->show();
    s3->show();
}

// Undoes what the other setups may have left: sliders disabled by no distribution or by the
// cylinder, hidden sliders and visible bend items.
void DimenAnimPosePanel::useAllSliders(qrSlider* s1, qrSlider* s2, qrSlider* s3)
{
    for (qrSlider* s : {s1, s2, s3}) {
        s->enable();
        s->show();
    }
    showBendItems(false);
}

void DimenAnimPosePanel::distributeLines(qrSlider* s1, qrSlider* s2, qrSlider* s3)
{
    // The title of the second slider tells which setup was in force, so it must be read before
    // Configure replaces it. Defaults are set only on coming from another setup; going from
    // horizontal to vertical lines keeps the user's values.
    const bool changed = std::strcmp(s2->title(), TimelineText(kTextNumLines)) != 0;
    Configure(s1, TimelineText(kTextSize), 100, 1000, true);
    Configure(s2, TimelineText(kTextNumLines), 1, 10, false);
    Configure(s3, TimelineText(kTextLineSpacing), 0, 1000, false);
    s3->setDual(false);
    useAllSliders(s1, s2, s3);
    if (changed) {
        s1->setValue1(100);
        s2->setValue1(1);
        s3->setValue1(500);
    }
}

void DimenAnimPosePanel::distributeAround(qrSlider* s1, qrSlider* s2, qrSlider* s3)
{
    // As for the lines, the old title must be read before it is replaced. Here the second slider's
    // title marks the setup.
    const bool changed = std::strcmp(s2->title(), TimelineText(kTextShape)) != 0;
    Configure(s1, TimelineText(kTextSize), 100, 1000, true);
    Configure(s2, TimelineText(kTextShape), -500, 500, false);
    Configure(s3, TimelineText(kTextRange), -360, 360, false);
    s3->setIndependent(true);
    // The range has a start and an end, so this slider carries two values; the other setups switch
    // it back to one. The default runs from 0 to 360.
    s3->setDual(true);
    s3->setMaxSpread(360);
    useAllSliders(s1, s2, s3);
    if (changed) {
        s1->setValue1(100);
        s2->setValue1(0);
        s3->setValue1(0);
        s3->setValue2(360);
    }
}

void DimenAnimPosePanel::distributeCylinder(qrSlider* s1, qrSlider* s2, qrSlider* s3)
{
    // Here the first slider's title marks the setup, since the second one becomes an unused
    // slider.
    const bool changed = std::strcmp(s1->title(), TimelineText(kTextBend)) != 0;
    Configure(s1, TimelineText(kTextBend), -100, 100, false);
    s1->setLimits(-100, 100);
    s1->enableLimits(true);
    s1->enable();
    Configure(s2, TimelineText(kTextUnusedSlider), 0, 100, false);
    s2->disable();
    s2->hide();
    UnusedSlider(s3);
    s3->setDual(false);
    s3->hide();
    // Comes with the two sliders hidden above; the other setups hide the bend items and show the
    // sliders again.
    showBendItems(true);
    if (changed) {
        s1->setValue1(25);
        s2->setValue1(0);
        s3->setValue1(0);
        SelectValue(w_, kBendMenu, kHorizontalBend);
        SetChecked(w_, kCylinderCenter, true);
    }
}

// Sets up the shared dial and value slider for the selected action. Controls are first put in
// their usual state, then the branch of the action changes what it needs. The offset sliders and
// the dial exclude each other.
void DimenAnimPosePanel::configureAction(bool actionChanged)
{
    const int action = MenuValue(w_, kAction);
    qrSlider* value = Slider(w_, kActionValue);
    qrAngleDial* dial = Dial(w_, kActionDial);
    ShowId(w_, kCommonCenter, false);
    Show(value, true);
    const bool offset = action == kOffset;
    ShowId(w_, kOffsetY, offset);
    ShowId(w_, kOffsetX, offset);
    Show(dial, !offset);
    // This frame is looked up by the numbers given here and not by an id; it is shown and hidden
    // together with the dial.
    Show(FrameAt(w_, w_->poseActionPane(), 60, 99, 126, 50), !offset);
    EnableId(w_, kActionTiming, true);
    // The former states are noted before the branches change them. They tell whether the present
    // value belongs to a like action and can be kept, or must start from 0.
    const bool dialWasDisabled = IsDisabled(w_, kActionDial);
    const bool valueWasDisabled = IsDisabled(w_, kActionValue);
    // A minimum of -500 marks the range shared by the offset and distance actions. Going from one
    // of them to another keeps the value; coming from Hold Still, whose range starts at 0, sets it
    // to 0.
    const bool valueWasOffsetRange = value && value->min() == -500;
    if (value && dial) {
        if (action == kHoldStill) {
            EnableId(w_, kActionTiming, false);
            dial->disable();
            Configure(value, TimelineText(kTextNoActionValue), 0, 100, false);
            value->setValue1(0);
            value->disable();
        } else if (IsTurning(action)) {
            dial->enable();
            // This happens on loading too, but show() writes the pose's angle afterwards.
            if (dialWasDisabled)
                dial->setAngle1(0);
            Configure(value, TimelineText(kTextNoActionValue), 0, 100, false);
            value->setValue1(0);
            value->disable();
            // Turning needs no value, so the slider is hidden and the common centre check box
            // appears.
            value->hide();
            ShowId(w_, kCommonCenter, true);
        } else if (offset) {
            dial->disable();
            Configure(value, "Offset Z", -500, 500, false);
            value->enable();
            // All three coordinates start from 0 together, but only after a choice by the user, so
            // a loaded offset is not lost.
            if (actionChanged && !valueWasOffsetRange) {
                value->setValue1(0);
                SetValue(w_, kOffsetY, 0);
                SetValue(w_, kOffsetX, 0);
            }
        } else if (action == kFreeOffset || IsTumbling(action)) {
            if (action == kFreeOffset)
                dial->disable();
            else
                dial->enable();
            if (actionChanged && dialWasDisabled)
                dial->setAngle1(0);
            Configure(value, TimelineText(kTextMaximumDistance), -500, 500, false);
            value->enable();
            if (actionChanged && !valueWasOffsetRange)
                value->setValue1(0);
        } else if (IsTitle(action)) {
            dial->disable();
            Configure(value, TimelineText(kTextRate), 0, 1000, false);
            value->enable();
            // A title rate starts from 0 only if the slider was not in use before, as after Hold
            // Still or a turning action.
            if (valueWasDisabled)
                value->setValue1(0);
        }
        value->redraw();
        dial->redraw();
        // Its typed-value field shows the angle it now has.
        dial->refreshFields();
    }
}

// ---- Reading the controls --------------------------------------------------------------------

void DimenAnimPosePanel::readSettings(AnimPoseSettings& s, int id)
{
    s.setMoveToCenter(Checked(w_, kStartAtCenter));
    s.setSpread(Value1(w_, kSpread));
    s.setDistributeType(MenuValue(w_, kDistribute));
    s.setDistributeSize(Value1(w_, kDistribute1));
    s.setDistributeParam1(Value1(w_, kDistribute2));
    s.setDistributeParam2(Value1(w_, kDistribute3));
    s.setDistributeParam2b(Value2(w_, kDistribute3));
    s.setDistributeMenu1(MenuValue(w_, kBendMenu));
    s.setDistributeCheck1(Checked(w_, kCylinderCenter));
    s.setRandomizeDistance(Value1(w_, kRandomize));
    s.setMoveXYZ(Checked(w_, kMoveXYZ));
    int shuffle = 0;
    if (ShuffleType(MenuValue(w_, kShuffle), &shuffle))
        s.setShuffleType(shuffle);
    // A seed of 0 marks the control just used and goes into the pose as it is. For other changes
    // the 1 makes onCommand put the pose's own seed back, so that moving another slider does not
    // alter the shuffle or the random placement.
    s.setShuffleSeed(id == kShuffle ? 0 : 1);
    s.setRandomizeSeed(id == kRandomize ? 0 : 1);

    auto* direction = Get<qrDirectionControl>(w_, kMoveDirection);
    if (id >= kMoveX && id <= kMoveZ) {
        double c[3] = {0, 0, 0};
        for (int k = 0; k < 3; ++k)
            if (auto* f = Get<qrEditField>(w_, kMoveX + k))
                c[k] = f->getDouble();
        const Vector3 v(-c[0], c[1], c[2]);
        // The length of the typed vector goes into the Move slider, from which the distance is
        // read below: coordinates 3, 4 and 0 give 5. The direction control takes the vector in the
        // same way, so this block must come before both are read.
        SetValue(w_, kMove, std::sqrt(v.x * v.x + v.y * v.y + v.z * v.z));
        if (direction) {
            direction->setDirection(v);
            direction->redraw();
        }
    }
    s.setMoveDistance(Value1(w_, kMove));
    if (direction) {
        double elevation = 0, azimuth = 0, x = 0, y = 0, z = 0;
        // The direction is stored twice, as angles and as a vector, both taken from the control so
        // that they agree.
        direction->getAngles(&elevation, &azimuth);
        direction->getDirection(&x, &y, &z);
        s.setMoveDirection(Vector3(elevation, azimuth, s.moveDirection().z));
        s.setMoveDirectionVector(Vector3(x, y, z));
    }
    if (auto* b = Get<qrScaleBox>(w_, kLocalScale))
        s.setLocalScale(b->values());
    if (auto* b = Get<qrScaleBox>(w_, kGlobalScale))
        s.setGlobalScale(b->values());
    if (auto* r = Get<qrRotationBall>(w_, kRotateCommon))
        s.setGlobalCenterRotation(r->rotation());
    if (auto* r = Get<qrRotationBall>(w_, kRotateLocal))
        s.setLocalCenterRotation(r->rotation());
}

// Sets only the values that the selected action uses; the others keep what the record came with.
void DimenAnimPosePanel::readAction(AnimPathAction& a, int id)
{
    a.setStartTime(static_cast<float>(Value1(w_, kActionTiming)));
    a.setEndTime(static_cast<float>(Value2(w_, kActionTiming)));
    const int action = MenuValue(w_, kAction);
    const float angle = static_cast<float>(Angle1(w_, kActionDial));
    const float value = static_cast<float>(Value1(w_, kActionValue));
    if (action == kHoldStill) {
        a.setTurnAngle(0);
    } else if (IsTurning(action)) {
        a.setTurnAngle(angle);
        a.setUseCommonCenter(Checked(w_, kCommonCenter));
    } else if (action == kOffset) {
        a.setWanderOffset(static_cast<float>(Value1(w_, kOffsetX)), static_cast<float>(Value1(w_, kOffsetY)),
                          value);
    } else if (action == kFreeOffset) {
        a.setWanderDistance(value);
    } else if (IsTumbling(action)) {
        a.setTurnAngle(angle);
        a.setWanderDistance(value);
    } else if (IsTitle(action)) {
        a.setTitleDistance(value);
    }
    // The seed is set only when the action menu was used, not when one of its values changes.
    if (id == kAction)
        a.setRandomSeed(1);
    a.setActionType(action);
}

void DimenAnimPosePanel::readVisibility(AnimVis& v)
{
    ReadVisibility(w_, v, kVisibility, kVisibilityTiming);
}

// ---- Commands --------------------------------------------------------------------------------

void DimenAnimPosePanel::resetSelected(int id)
{
    w_->recordTracksUndo();
    if (!w_->manager() || !w_->manager()->firstLaneWithCurrentSegment(nullptr, nullptr))
        return;
    w_->forEachSelectedObjectSegment([&](TimelineLane* lane, int k, AnimTrackSegment* s) {
        // Segments that are not poses have only tweaks to reset here, so the two larger resets
        // pass them by.
        if (id != kResetTweaks && s->segmentType() != 0)
            return;
        if (s->segmentType() == 0) {
            // The cast rests on segment type 0 being a pose, as tested just above.
            auto* pose = static_cast<AnimPose*>(s);
            if (id == kResetAll)
                pose->resetStartTransforms();
            if (id != kResetTweaks) {
                pose->resetLayout();
                pose->resetAction();
            }
            pose->resetTweaks();
            // With several poses selected, the panel ends up showing the last one visited.
            show(pose);
            configure(false);
        } else {
            s->resetTweaks();
        }
        w_->manager()->segmentChanged(lane, k);
    });
    // The frame number does not change; it is set again after the segments have been altered.
    w_->setCurrentFrame(w_->trackList()->ruler()->currentFrame(), false);
    w_->requestPreviewRedraw();
}

// Tabs, resets and the grouping and preset menus are handled completely in the first switch. Any
// other control goes through the same path: adapt the panel, record undo, read the controls into a
// fresh record and store that in the pose being edited.
void DimenAnimPosePanel::onCommand(qrEvent& event)
{
    const int id = event.id();
    const bool dragStarts = event.value() == kNotifyStartChange;
    TimelineLane* lane = nullptr;
    int index = -1;
    switch (id) {
    case kVisibilityTab:
        w_->poseActionPane()->hide();
        w_->poseVisibilityPane()->show();
        return;
    case kActionTab:
        w_->poseActionPane()->show();
        w_->poseVisibilityPane()->hide();
        return;
    case kResetTweaks:
    case kResetPose:
    case kResetAll: resetSelected(id); return;
    case kGrouping:
        w_->recordTracksUndo();
        w_->handleGroupingMenu(event);
        return;
    case kPosePresets:
        w_->recordTracksUndo();
        w_->handlePosePresetMenu(event);
        return;
    case kPoseActionPresets:
        w_->recordTracksUndo();
        w_->handlePoseActionPresetMenu(event);
        return;
    default: break;
    }

    if (id == kAction)
        configure(true);
    if (id == kVisibility) {
        // Recorded here, which is why the visibility menu is left out of the undo tests further
        // down.
        w_->recordTracksUndo();
        configure(true);
    }
    // The range covers the timing, the dial, the value slider, the two offsets and the common
    // centre check box, so their ids must stay consecutive.
    const bool action = id == kAction || (id >= kActionTiming && id <= kCommonCenter);
    const bool visibility = id == kVisibility || id == kVisibilityTiming;
    if (id == kDistribute)
        configure(false);
    // Menus, check boxes and typed coordinates record one step per change;
    // sliders and the other drag controls one per drag, at its notice.
    const bool stepPerChange = id == kDistribute || id == kStartAtCenter || id == kShuffle || id == kAction ||
                               id == kBendMenu || id == kCylinderCenter || id == kMoveXYZ ||
                               (id >= kMoveX && id <= kMoveZ);
    if (stepPerChange)
        w_->recordTracksUndo();
    else if (dragStarts && id != kVisibility) {
        // At the start of a drag only the undo step is taken, while the pose still has its former
        // values. The later notices of the same drag write the pose without recording another
        // step.
        w_->recordTracksUndo();
        return;
    }
    // Asks for a segment of type 0, a pose, which the cast relies on. The call also fills in the
    // lane and index needed by segmentEdited.
    auto* pose = static_cast<AnimPose*>(SegmentBeingEdited(w_, 0, &lane, &index));
    if (!pose)
        return;
    // Just one of the three parts of the pose is replaced, the one the control belongs to, so
    // moving a slider for the layout leaves the action and visibility alone.
    if (action) {
        AnimPathAction record;
        readAction(record, id);
        pose->setAction(record);
    } else if (visibility) {
        AnimVis record;
        readVisibility(record);
        pose->setVisibility(record);
    } else {
        AnimPoseSettings record;
        readSettings(record, id);
        // Any seed other than 0 gives way to the pose's own, which keeps its present arrangement.
        if (record.shuffleSeed() != 0)
            record.setShuffleSeed(pose->settings().shuffleSeed());
        if (record.randomizeSeed() != 0)
            record.setRandomizeSeed(pose->settings().randomizeSeed());
        pose->setSettings(record);
    }
    w_->segmentEdited(lane, index);
    if (id == kMoveXYZ)
        show(pose);
    if (id == kMove)
        if (qrCheckBox* box = Box(w_, kMoveXYZ))
            box->redraw();
}

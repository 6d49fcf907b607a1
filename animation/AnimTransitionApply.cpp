// The transition at a frame: each element's timing inside its launch
// window, its point on its path, its whole transform with the action and
// the fade, and the apply that writes every element into the scene.
#include <vector>

#include "animation/AnimKeywords.h"
#include "animation/AnimTransition.h"
#include "materials/Camera.h"
#include "objects/SceneObject.h"
#include "scene/SceneItem.h"

namespace {

// Below this a launch window or an action window counts as empty.
const double kNarrow = 0.00001;

void SetFade(SceneNode* node, double opacity)
{
    if (SceneObject* o = dynamic_cast<SceneObject*>(node))
        o->setAnimationFade(opacity);
}

// These action types get a second pass in apply, which turns the placed elements about the centre
// they share.
bool TurnsAboutCommonCenter(int type)
{
    return type == AnimPathAction::Pitch || type == AnimPathAction::Spin || type == AnimPathAction::Twirl ||
           type == AnimPathAction::FreeTumble;
}

// Path space: a quarter turn about y, (x, y, z) -> (z, y, -x).
Vector3 ToPathSpace(const Vector3& v)
{
    return Vector3(v.z, v.y, -v.x);
}

}  // namespace

// Exact comparison on z, then x, then y orders the two ends, so swapping distinct ends flips the
// answer. From z 0 to z 5 with reverseArch false gives true, and the way back gives false.
// Coinciding ends give reverseArch itself.
bool AnimTransition::archReversed(const Vector3& s, const Vector3& e, bool reverseArch)
{
    bool precedes;
    if (s.z != e.z)
        precedes = s.z < e.z;
    else if (s.x != e.x)
        precedes = s.x < e.x;
    else
        precedes = s.y < e.y;
    return precedes != reverseArch;
}

// local is read as well as written. With useGiven it brings in a progress inside the window and
// frame is ignored. On return t is the clock of the whole transition, while the other three are
// progress inside this element's window.
void AnimTransition::elementTiming(double frame, int i, double* t, double* local, double* actionFraction,
                                   double* fadeFraction, bool useGiven)
{
    const double S = launchStart_.item(i), E = launchEnd_.item(i);
    const bool eased = isEased();
    double c;
    if (useGiven) {
        double given = *local;
        // The easing is applied again further down, so the given value first goes back through the
        // curve; otherwise the caller would get an eased form of the progress it asked for.
        if (eased)
            given = easeCurve_.xAtY(given);
        c = S + (E - S) * given;
    } else {
        // Adding one above and below keeps the segment's own frames strictly between 0 and 1,
        // since the ends belong to the poses beside it. With frameCount_ 9 the first frame reads
        // 0.1 and the ninth 0.9.
        c = (frame - frameStart_ + 1.0) / (static_cast<double>(frameCount_) + 1.0);
    }
    *t = c;
    if (c <= S) {
        *local = *actionFraction = *fadeFraction = 0.0;
        return;
    }
    if (c >= E) {
        *local = *actionFraction = *fadeFraction = 1.0;
        return;
    }
    // A clock of 0.5 in a window from 0.4 to 0.8 gives 0.25. A window under kNarrow gives 0
    // instead of a division by almost nothing. The action and fade fractions below use the eased
    // value, so they follow the easing too.
    double p = E - S >= kNarrow ? (c - S) / (E - S) : 0.0;
    if (eased)
        p = easeCurve_.pointAtX(p).y;
    *local = p;
    *actionFraction = AnimVis::windowFraction(p, action_.startTime(), action_.endTime(), kNarrow);
    *fadeFraction = vis_.fadeFraction(p, kNarrow);
}

// A smooth path's point is already a position, while a preset point is an offset that the caller
// must carry through pathFrames_ and add to the start. Just the translation of the result is set;
// rotation and scale come from the caller.
Transform AnimTransition::pathPoint(AnimPath& path, const AnimElementPath& smooth, double local,
                                    Vector3* direction, Vector3* up, bool follow2D, double followAmount,
                                    bool launched, int slot, int slotCount, bool reverse)
{
    Vector3 point;
    if (doAutoSmooth_) {
        point = smooth.evaluateAtLength(local, direction, up);
    } else {
        if (launched) {
            point = path.pointOnPath(static_cast<float>(local), slot, slotCount, up, direction, follow2D,
                                     followAmount, reverse, 1.0);
        } else {
            point = Vector3(local, 0, 0);
            *direction = Vector3(0, 1, 0);
            *up = Vector3(0, 0, 1);
        }
        point = ToPathSpace(point);
        *direction = ToPathSpace(*direction);
        *up = ToPathSpace(*up);
    }
    Transform result("trs", "xyz");
    result.setTranslate(point);
    return result;
}

// The input holds addresses into the per-element arrays, so these must not be resized while the
// action runs. The started flag goes in by address because placeElement sets it itself just for
// elements that are not launched.
Transform AnimTransition::actionOn(const Transform& h, int i, double local, double actionFraction, bool centrePass,
                                   const Vector3* direction, const Vector3* up)
{
    PathActionInput in;
    in.scene = scene_;
    in.g = local;
    in.u = actionFraction;
    in.index = i;
    in.centreFromOther = centrePass;
    in.useOtherPosition = false;
    in.other = &h;
    in.current = &h;
    in.base = &startTransforms_.item(i);
    in.target = &endTransforms_.item(i);
    in.frame = &aimFrames_.item(i);
    in.normal = up;
    in.tangent = direction;
    in.captured = &actionState1_.item(i);
    in.quarterRotation = actionState2_.item(i);
    in.targetRotation = &actionState3_.item(i);
    in.capturedFlag = &actionStarted_.item(i);
    if (versionMajor_ > 3) {
        int centreUsed = 0;
        return action_.evaluateV4(in, &centreUsed);
    }
    return action_.evaluateV3(in);
}

// Above version 3 the priming pass puts the progress at 0.75 and derives the fractions from it; up
// to 3 it sets just the action fraction and leaves the rest as the caller had it. The last pass
// must come with priming false, or the frame is not looked at.
void AnimTransition::primeTiming(double frame, int i, bool priming, double* t, double* local,
                                 double* actionFraction, double* fadeFraction)
{
    if (!priming) {
        elementTiming(frame, i, t, local, actionFraction, fadeFraction, false);
    } else if (versionMajor_ > 3) {
        // The action first sees the element three quarters through, which
        // sets up its working vectors.
        *t = *local = 0.75;
        // With a window from 0.2 to 0.6 and no easing the clock becomes 0.2 + 0.4 * 0.75 = 0.5.
        // local is set again afterwards, because an empty window leaves 0 in it.
        elementTiming(frame, i, t, local, actionFraction, fadeFraction, true);
        *local = 0.75;
    } else {
        *actionFraction = 0.75;
    }
}

Transform AnimTransition::elementTransform(double frame, AnimElementCache* cache, int i, bool holdStart,
                                           bool applyFades)
{
    if (launchStart_.count() == 0 || i < 0 || i >= launchStart_.count())
        return Transform("trs", "xyz");
    reparentElements(elements_, groups_);
    return placeElement(frame, cache, i, holdStart, applyFades);
}

Transform AnimTransition::placeElement(double frame, AnimElementCache* cache, int i, bool holdStart,
                                       bool applyFades)
{
    const bool bySelf = movesByItself(cache);
    Camera* camera = static_cast<Camera*>(cache->cameraItem());

    double t = 0.0, local = 0.0, actionFraction = 0.0, fadeFraction = 0.0;
    Transform result = startTransforms_.item(i);
    // An element whose action has not started is first evaluated at the
    // priming progress; the last pass always takes the frame's timing.
    const int passes = actionStarted_.item(i) ? 1 : 2;
    for (int pass = 0; pass < passes; ++pass) {
        primeTiming(frame, i, pass + 1 < passes, &t, &local, &actionFraction, &fadeFraction);
        if (applyFades) {
            double opacity = vis_.opacityAt(fadeFraction);
            if (SceneNode* node = cache->groupItem()) {
                for (int k = 0; k < node->childCount(); ++k)
                    SetFade(node->child(k), opacity);
            } else if (SceneNode* object = cache->objectItem()) {
                SetFade(object, opacity);
            }
        }
        // Members of a hard group are carried by their group node, so they stay at their start
        // too. The loop goes on instead of leaving, so that the last pass still writes the frame's
        // own fade over the priming one.
        if (holdStart || !cache->isAnimated() || !bySelf) {
            result = startTransforms_.item(i);
            continue;
        }
        const Transform& start = startTransforms_.item(i);
        const Transform& end = endTransforms_.item(i);
        Transform h;
        Vector3 direction(0, 1, 0), up(0, 0, 1);
        if (local >= 0.999999) {
            h = end;
        } else {
            h = Transform::interpolate(start, end, local);
            const bool reverse = archReversed(start.translate(), end.translate(), cache->isReverseArch());
            const int base = smoothBase_.count() > i ? smoothBase_.item(i) : 0;
            const bool hasSmooth = base >= 0 && base < smoothPaths_.count();
            AnimElementPath none;
            const AnimElementPath& smooth = hasSmooth ? smoothPaths_.item(base) : none;
            Transform v = pathPoint(elementPaths_.item(i), smooth, local, &direction, &up,
                                    action_.actionType() == AnimPathAction::Follow2D, followAmount_,
                                    launched_.item(i), launchIndex_.item(i), launchCount_, reverse);
            if (!doAutoSmooth_) {
                h.setTranslate(start.translate() + pathFrames_.item(i).matrix().transformPoint(v.translate()));
            } else if (camera && base + 5 < smoothPaths_.count()) {
                // A camera follows six paths: eye, target, distance, the two
                // tumbles and the roll.
                CameraState state;
                // Saving first fills the state fields that no path replaces. The state then goes
                // back into the live camera and the transform is read from it, so evaluating a
                // camera element moves the camera even when the caller just wants the transform.
                camera->saveState(&state, false);
                state.eye = smoothPaths_.item(base).evaluateAtLength(local, &direction, &up);
                state.target = smoothPaths_.item(base + 1).evaluateAtLength(local);
                state.distance = smoothPaths_.item(base + 2).evaluateAtLength(local).x;
                state.tumbleLeftRight = smoothPaths_.item(base + 3).evaluateAtLength(local).x;
                state.tumbleUpDown = smoothPaths_.item(base + 4).evaluateAtLength(local).x;
                state.roll = smoothPaths_.item(base + 5).evaluateAtLength(local).x;
                camera->restoreState(state, false);
                h = Transform(camera->transform());
            } else {
                h = Transform::interpolate(smooth.startTransform(), smooth.endTransform(), local);
                h.setTranslate(v.translate());
            }
        }
        if (launched_.item(i))
            h = actionOn(h, i, local, actionFraction, false, &direction, &up);
        else
            actionStarted_.item(i) = true;
        // The pivot moves from the start origin to the end origin with the action.
        const Vector3 o = start.origin() * (1.0 - actionFraction) + end.origin() * actionFraction;
        // Start origin x 0, end origin x 4 and an action fraction of 0.5 put the pivot at 2 and
        // take 2 off the translation. At fraction 1 the whole 4 comes off.
        h.setTranslate(h.translate() - (o - start.origin()));
        h.setOrigin(o);
        result = h;
    }
    return result;
}

bool AnimTransition::isActive(AnimElementCache* element)
{
    if (SceneNode* node = element->groupItem())
        return node->isSelected() || node->isEnabled();
    if (SceneNode* object = element->objectItem())
        return object->isSelected() || object->isEnabled();
    return true;
}

void AnimTransition::applyAboutCommonCenter(double frame)
{
    SceneItemList objects(0, 10);
    elementObjects(&objects);
    // The centre is taken from the objects where apply has just placed them; before that it would
    // belong to an earlier frame.
    action_.setCommonCenter(itemsCenter(scene_, objects));
    double t = 0.0, local = 0.0, actionFraction = 0.0, fadeFraction = 0.0;
    const int n = placedCount();
    for (int p = 0; p < processOrder_.count(); ++p) {
        const int e = processOrder_.item(p);
        if (e < 0 || e >= n)
            continue;
        AnimElementCache* cache = elements_.item(e);
        if (!isActive(cache))
            continue;
        Transform& live = cache->elementTransform();
        const int passes = actionStarted_.item(e) ? 1 : 2;
        for (int pass = 0; pass < passes; ++pass) {
            primeTiming(frame, e, pass + 1 < passes, &t, &local, &actionFraction, &fadeFraction);
            // No path point is worked out in this pass, so the action gets null for direction and
            // up. Its result replaces the placed transform in the scene.
            if (launched_.item(e))
                live = actionOn(Transform(live), e, local, actionFraction, true, nullptr, nullptr);
        }
    }
}

int AnimTransition::placedCount() const
{
    // Elements beyond the launch windows have no working data yet: five elements and three windows
    // give 3.
    return elements_.count() < launchStart_.count() ? elements_.count() : launchStart_.count();
}

int AnimTransition::apply(double frame, bool startOnly)
{
    if (frameEnd() < frameStart_ || processOrder_.count() == 0)
        return 0;
    reparentElements(elements_, groups_);
    // Every element is written at every frame, so that no frame shows what
    // an earlier one left: each position for the element it handles (tested
    // on that element), then any element no position handles at its start.
    const int n = placedCount();
    std::vector<char> written(static_cast<size_t>(n), 0);
    auto place = [&](int e, bool holdStart) {
        AnimElementCache* cache = elements_.item(e);
        written[static_cast<size_t>(e)] = 1;
        if (!isActive(cache))
            return;
        Transform placed = placeElement(frame, cache, e, holdStart, true);
        if (cache->objectItem() || cache->cameraItem() || cache->groupItem())
            cache->elementTransform() = placed;
    };
    for (int p = 0; p < processOrder_.count() && p < elements_.count(); ++p) {
        const int e = processOrder_.item(p);
        // An order of 2, 2, 0 over three elements places 2 and 0 once, and the loop below holds 1
        // at its start.
        if (e >= 0 && e < n && !written[static_cast<size_t>(e)])
            place(e, startOnly);
    }
    for (int e = 0; e < n; ++e) {
        if (!written[static_cast<size_t>(e)])
            place(e, true);
    }
    if (!action_.useCommonCenter() || !TurnsAboutCommonCenter(action_.actionType()))
        return 0;
    applyAboutCommonCenter(frame);
    return 0;
}

// The transition's launch order, its launch slots and launch windows, and
// the easing curve.
#include <cmath>
#include <utility>
#include <vector>

#include "animation/AnimKeywords.h"
#include "animation/AnimTransition.h"
#include "core/Random.h"
#include "platform/win/win_system.h"
#include "scene/SceneItem.h"

namespace {

// Positions closer than this count as level in the spatial orders.
const double kLevel = 0.01;

// The world bounds of an element: its object's, or the union of its group
// node's children; empty when it has neither.
Box3 ElementBounds(AnimElementCache* element)
{
    Box3 box;
    box.setEmpty();
    if (SceneNode* object = element->objectItem()) {
        object->worldBounds(&box);
    } else if (SceneNode* node = element->groupItem()) {
        for (int i = 0; i < node->childCount(); ++i) {
            Box3 b;
            b.setEmpty();
            if (SceneNode* child = node->child(i)) {
                child->worldBounds(&b);
                box.extend(b);
            }
        }
    }
    return box;
}

// Whether the element of box b goes before the element of box c.
bool GoesBefore(int type, const Box3& b, const Box3& c)
{
    // The leading edge decides, and edges within kLevel count as level and fall to the other axis:
    // TopBottom with tops 5.004 and 5 takes the one further left first. The opposite type breaks
    // ties the opposite way. Two equal boxes give false both ways round, so neither is moved.
    switch (type) {
    case AnimSequenceParams::TopBottom: {
        double d = b.y.max - c.y.max;
        return d >= kLevel || (std::fabs(d) < kLevel && b.x.min < c.x.min);
    }
    case AnimSequenceParams::BottomTop: {
        double d = b.y.min - c.y.min;
        return d <= -kLevel || (std::fabs(d) < kLevel && b.x.max > c.x.max);
    }
    case AnimSequenceParams::LeftRight: {
        double d = b.x.min - c.x.min;
        return d <= -kLevel || (std::fabs(d) < kLevel && b.y.max > c.y.max);
    }
    case AnimSequenceParams::RightLeft: {
        double d = b.x.max - c.x.max;
        return d >= kLevel || (std::fabs(d) < kLevel && b.y.min < c.y.min);
    }
    default: return false;
    }
}

bool IsSpatial(int type)
{
    return type == AnimSequenceParams::TopBottom || type == AnimSequenceParams::BottomTop ||
           type == AnimSequenceParams::LeftRight || type == AnimSequenceParams::RightLeft;
}

bool IsSelectionOrder(int type)
{
    return type == AnimSequenceParams::Selection || type == AnimSequenceParams::RevSelection;
}

// The y of the line through (x1, y1) with the slope at x.
double OnLine(double slope, double x1, double y1, double x)
{
    return slope * x + (y1 - slope * x1);
}

}  // namespace

// The parent is compared with the scene root, so the answer depends on reparentElements having put
// group members under their nodes. An element with neither a group node nor an object gives false.
bool AnimTransition::isTopLevel(AnimElementCache* element)
{
    if (element->groupItem())
        return true;
    SceneNode* object = element->objectItem();
    return object && object->parent() == scene_->root();
}

// A group of type 0 leaves its members to move one by one. Members of another type are carried by
// the group node, so they are not timed and are held at their start.
bool AnimTransition::movesByItself(AnimElementCache* element)
{
    if (element->groupItem())
        return true;
    AnimGroup* group = findGroupContaining(groups_, element->objectItem());
    return !group || group->groupType() == 0;
}

// ---- Launch order -------------------------------------------------------------------------

void AnimTransition::buildLaunchOrder()
{
    reparentElements(elements_, groups_);
    const int type = sequence_.launchType();
    // A selection order once stored is kept after the repair, so a later change of selection does
    // not reorder the launch. It is built anew when the repair leaves it empty.
    if (IsSelectionOrder(type)) {
        // A stored order names every top-level element once, so that each
        // position of the precomputation handles an element of its own.
        repairLaunchOrder([](AnimTransition* t, int e) { return t->isTopLevel(t->elements_.item(e)); });
        if (launchOrder_.count() > 0)
            return;
    }
    if (sequence_.launchSeed() <= 1) {
        // The clock's milliseconds; a clock reading 0 or 1 would leave the
        // seed to be drawn again at every precomputation.
        int tick = static_cast<int>(GetTickCount() & 0x7fffffff);
        sequence_.setLaunchSeed(tick > 1 ? tick : tick + 2);
    }
    launchOrder_.clear();
    const int n = elements_.count();
    if (!IsSelectionOrder(type)) {
        for (int i = 0; i < n; ++i) {
            if (isTopLevel(elements_.item(i)))
                launchOrder_.append(i);
        }
    }
    const int m = launchOrder_.count();
    if (type == AnimSequenceParams::RevBirth) {
        for (int i = 0; i < m / 2; ++i)
            std::swap(launchOrder_.item(i), launchOrder_.item(m - 1 - i));
    } else if (type == AnimSequenceParams::Random) {
        RandomFraction(SeedPlus(sequence_.launchSeed(), 1));
        for (int i = 1; i < m; ++i) {
            // k runs from 0 to i, so entry i can stay or trade with an entry before it: at i 3 a
            // draw of 0.5 gives k 2 and swaps entries 3 and 1. The test on i - k covers a draw of
            // exactly 1.
            int k = TruncToInt(RandomFraction(0) * (i + 1));
            if (k != 0 && i - k >= 0)
                std::swap(launchOrder_.item(i), launchOrder_.item(i - k));
        }
    } else if (IsSelectionOrder(type)) {
        const bool reverse = type == AnimSequenceParams::RevSelection;
        std::vector<char> placed(n, 0);
        auto place = [&](int i) {
            if (!placed[i] && isTopLevel(elements_.item(i))) {
                placed[i] = 1;
                launchOrder_.append(i);
            }
        };
        const int selected = scene_->selectionCount();
        for (int q = 0; q < selected; ++q) {
            SceneItem* item = scene_->selectedItem(reverse ? selected - 1 - q : q);
            if (!item)
                continue;
            int index = -1;
            if (item->itemKind() == kItemGroup)
                findElementByGroup(elements_, item, &index);
            else
                findElementByObject(elements_, item, &index);
            if (index >= 0)
                place(index);
        }
        // Elements left unselected follow the selected ones, so the order names each top-level
        // element once. With 2 then 0 selected of four, Selection gives 2, 0, 1, 3 and
        // RevSelection gives 0, 2, 3, 1.
        for (int q = 0; q < n; ++q)
            place(reverse ? n - 1 - q : q);
    } else if (IsSpatial(type)) {
        std::vector<Box3> boxes;
        for (int i = 0; i < m; ++i)
            boxes.push_back(ElementBounds(elements_.item(launchOrder_.item(i))));
        for (int p = 0; p + 1 < m; ++p) {
            for (int q = p + 1; q < m; ++q) {
                // The boxes trade places with the entries, so boxes[p] stays the box of entry p.
                // They were measured once, in the pose the scene held when the order was asked
                // for.
                if (GoesBefore(type, boxes[q], boxes[p])) {
                    std::swap(launchOrder_.item(p), launchOrder_.item(q));
                    std::swap(boxes[p], boxes[q]);
                }
            }
        }
    }
}

// ---- Launch slots -------------------------------------------------------------------------

void AnimTransition::assignLaunchSlots()
{
    const int n = elements_.count();
    launched_.clear();
    for (int i = 0; i < n; ++i) {
        AnimElementCache* e = elements_.item(i);
        bool takesPart = false;
        if (e->isAnimated()) {
            if (SceneNode* node = e->groupItem()) {
                AnimGroup* group = findGroupByNode(groups_, node);
                takesPart = group && group->memberCount() > 0;
            } else {
                takesPart = findGroupContaining(groups_, e->objectItem()) == nullptr;
            }
        }
        launched_.append(takesPart);
    }

    // The position of a top-level element takes the next valid entry of the
    // launch order; an entry naming no element leaves the position its own.
    processOrder_.clear();
    int j = 0;
    // The order may be shorter than the element list, since group members are not in it and keep
    // their own position. With element 1 a member and an order of 2, 0, the positions handle 2, 1,
    // 0.
    for (int i = 0; i < n; ++i) {
        int w = i;
        if (launchOrder_.count() > 0 && isTopLevel(elements_.item(i)) && j < launchOrder_.count()) {
            int entry = launchOrder_.item(j++);
            if (entry >= 0 && entry < n)
                w = entry;
        }
        processOrder_.append(w);
    }

    launchIndex_.setCount(n);
    for (int i = 0; i < n; ++i)
        launchIndex_.item(i) = -1;
    int s = -1;
    for (int p = 0; p < n; ++p) {
        int w = processOrder_.item(p);
        launchIndex_.item(w) = -1;
        if (elements_.item(w)->isAnimated() && launched_.item(w))
            launchIndex_.item(w) = ++s;
    }
    launchCount_ = s + 1;

    // Members of a launched group share its slot.
    for (int p = 0; p < n; ++p) {
        // A second walk is needed because a member can stand before its group in the process
        // order, when the group's slot is not known yet.
        int w = processOrder_.item(p);
        AnimElementCache* e = elements_.item(w);
        if (!e->isAnimated() || launchIndex_.item(w) != -1 || !e->objectItem())
            continue;
        AnimGroup* group = findGroupContaining(groups_, e->objectItem());
        int g = -1;
        if (group && findElementByGroup(elements_, group->groupNode(), &g))
            launchIndex_.item(w) = launchIndex_.item(g);
    }
}

// ---- Launch windows -----------------------------------------------------------------------

AnimTransition::LaunchClock AnimTransition::startLaunchClock() const
{
    // The count comes from launched_, so a clock started before assignLaunchSlots would size the
    // windows for the wrong number of elements.
    LaunchClock clock;
    for (int i = 0; i < launched_.count(); ++i) {
        if (launched_.item(i))
            ++clock.participants;
    }
    return clock;
}

void AnimTransition::timeLaunch(int position, int w, LaunchClock* clock)
{
    // No launched element counts as one, so the slot length stays finite.
    const double N = clock->participants < 1 ? 1.0 : clock->participants;
    const double D = static_cast<double>(frameCount_) + 1.0;
    const double o = (100.0 - sequence_.overlap()) * 0.01;
    // Windows of this length, sharing lead with their neighbours, fill D exactly. overlap() at 100
    // makes o 0 and the windows run end to end; at 0 they coincide. With D 100, N 3 and o 0.5 the
    // length is 50 and lead is 25.
    const double length = SafeDivide(D, N * (1.0 - o) + o);
    const double lead = o * length;
    const int u = launchIndex_.item(w);
    double start = 0.0, end = 1.0;
    // Those numbers give the windows 0 to 0.5, 0.25 to 0.75 and 0.5 to 1. Without a slot the
    // window is the whole transition.
    if (u >= 0) {
        start = SafeDivide(u * (length - lead), D);
        end = SafeDivide((u + 1) * length - u * lead, D);
    }
    // The seed comes from the position, so the same position draws the same gap at each
    // recomputation. At 100 percent the shift runs from half of lead later to half of lead
    // earlier, and the result is clamped to the transition.
    auto gap = [&](int seed, double percent, double value) {
        RandomFraction(seed);
        double r = RandomFraction(0);
        double shifted = value + SafeDivide((0.5 - r * percent * 0.01) * lead, D);
        return shifted < 0.0 ? 0.0 : (shifted > 1.0 ? 1.0 : shifted);
    };
    if (sequence_.startGaps() > 0.0)
        start = gap(SeedPlus(position, 1000), sequence_.startGaps(), start);
    if (sequence_.endGaps() > 0.0)
        end = gap(SeedPlus(position, 2000), sequence_.endGaps(), end);
    if (sequence_.clumps() > 1.0) {
        // The first element of a clump keeps its start and sets the size: clumps 4 and a draw of
        // 0.5 give 4, so three more follow. A follower moves to a quarter of its distance, from
        // 0.6 to 0.3 behind a leader at 0.2. Its end stays where it was.
        if (clock->counter > 0) {
            start = clock->clumpStart + (start - clock->clumpStart) * 0.25;
        } else {
            RandomFraction(SeedPlus(position, 100000));
            double r = RandomFraction(0);
            clock->counter = TruncToInt(sequence_.clumps() * (0.5 * r + 0.75));
            clock->clumpStart = start;
        }
        --clock->counter;
    }
    launchStart_.item(w) = start;
    launchEnd_.item(w) = end;
}

void AnimTransition::computeLaunchTimes()
{
    const int n = elements_.count();
    launchStart_.setCount(n);
    launchEnd_.setCount(n);
    LaunchClock clock = startLaunchClock();
    for (int p = 0; p < processOrder_.count(); ++p) {
        int w = processOrder_.item(p);
        AnimElementCache* e = elements_.item(w);
        if (e->isAnimated() && movesByItself(e))
            timeLaunch(p, w, &clock);
    }
}

// ---- Easing -------------------------------------------------------------------------------

void AnimTransition::buildEaseCurve(double startEase, double endEase, double easeAmount)
{
    easeCurve_.clearPoints();
    easeCurve_.setType(Curve2::Bezier);
    // Clearing comes first, so both early returns leave a curve without points. The negated tests
    // also send NaN this way.
    if (!(startEase > 0.0) && !(endEase > 0.0))
        return;
    const double s = startEase * 0.0099, e = endEase * 0.0099, a = easeAmount * 0.0099;
    // One straight line runs from (a * s, 0) to (1 - a * e, 1), and the joints (x1, y1) and (x2,
    // y2) lie on it, so the eases meet the middle without a kink. s and e of 0.3 with a of 0.5
    // give a rise of 0.7, y1 0.214 and y2 0.786.
    const double rise = 1.0 - a * e - a * s;
    // A line that does not rise would make the curve infinite or inverted:
    // no easing then.
    if (!(rise > 0.00001))
        return;
    const double k = a <= 0.5 ? 0.33333 : (a >= 0.66666 ? 0.25 : 0.33333 - (a - 0.5) * 0.5);
    const double g = 1.0 / rise;
    const double x1 = s, y1 = (s - a * s) * g;
    const double x2 = 1.0 - e, y2 = (1.0 - e - a * s) * g;
    const double middle = x2 - x1;
    const double slope = std::fabs(middle) < 0.00001 ? 1.0 : (y2 - y1) / middle;
    auto linePoint = [&](double x) { return Vector2(x, OnLine(slope, x1, y1, x)); };
    if (s > 0.0) {
        easeCurve_.addPoint(Vector2(0.0, 0.0));
        easeCurve_.addPoint(Vector2(a * s, 0.0));
        easeCurve_.addPoint(linePoint(x1 - (x1 - a * s) * k));
        easeCurve_.addPoint(Vector2(x1, y1));
    }
    if (middle > 0.0) {
        // Neighbouring segments share a joint, so the middle adds an end just where no ease does.
        // With both eases the list is 4 + 2 + 4 points, three cubic segments.
        if (s == 0.0)
            easeCurve_.addPoint(Vector2(x1, y1));
        easeCurve_.addPoint(linePoint(x1 + middle * 0.33333333));
        easeCurve_.addPoint(linePoint(x2 - middle * 0.33333333));
        if (e == 0.0)
            easeCurve_.addPoint(Vector2(x2, y2));
    }
    if (e > 0.0) {
        easeCurve_.addPoint(Vector2(x2, y2));
        easeCurve_.addPoint(linePoint(x2 + (1.0 - a * e - x2) * k));
        easeCurve_.addPoint(Vector2(1.0 - a * e, 1.0));
        easeCurve_.addPoint(Vector2(1.0, 1.0));
    }
}

/*
 * Builds, merges, orients, hands out and stores loops of linked entries. An entry names a vertex
 * and its successor, so most operations rewrite links or vertex IDs and leave the positions where
 * they are. A deleted entry keeps its slot, which keeps other indices valid until compact
 * renumbers entries and vertices together. Methods that look at a whole loop first list it with
 * walkLoop and then work on that list. Handing out is destructive: nextLoop and loopFrom delete
 * entries as they copy them, and remember between calls where a long loop was interrupted.
 */
#include "geometry2d/PolyShape2.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <string>

PolyShape2::PolyShape2() : gridEntries(0, 10), prec(0, 20), positions(0, 20), normals(0, 20)
{
}

PolyShape2::PolyShape2(const PolyShape2& other)
    : BucketGrid2(other),
      gridEntries(other.gridEntries),
      prec(other.prec),
      positions(other.positions),
      normals(other.normals)
{
}

PolyShape2& PolyShape2::operator=(const PolyShape2& other)
{
    if (this == &other)
        return *this;
    BucketGrid2::operator=(other);
    gridEntries = other.gridEntries;
    prec = other.prec;
    positions = other.positions;
    normals = other.normals;
    // The hand-out position goes along, so the assigned shape resumes an interrupted loop at the
    // same entry.
    continueFlag_ = other.continueFlag_;
    resumeEntry_ = other.resumeEntry_;
    return *this;
}

PolyShape2::~PolyShape2()
{
}

void PolyShape2::clear()
{
    prec.clear();
    positions.clear();
    normals.clear();
    // A remembered resume entry would point into the emptied list.
    continueFlag_ = false;
    resumeEntry_ = -1;
}

// Appends the points as new vertices, shared with no other loop, and links them in a ring: with 4
// entries present, three points become 4 -> 5 -> 6 -> 4. A single point links to itself. Supplying
// fewer normals than points leaves the two lists unequal, and hasNormals then reports false.
void PolyShape2::addLoop(const qrqrArray<Vector2>& points, const qrqrArray<Vector2>& loopNormals)
{
    int k = points.count();
    if (k == 0)
        return;
    int base = prec.count();
    for (int i = 0; i < k; ++i) {
        int v = positions.append(points.item(i));
        if (i < loopNormals.count())
            normals.append(loopNormals.item(i));
        PrecEntry e;
        e.vertexID = v;
        e.next = base + i + 1;
        prec.append(e);
    }
    // The loop above gave the last entry a link one past the end; here it is closed onto the
    // first.
    prec.item(base + k - 1).next = base;
}

// Lists the entries of the loop through `entry` in order of travel, stopping
// at a removed link, a deleted entry, or after as many steps as there are
// entries (a corrupted cycle). Returns 1 when the walk came back to its start.
int PolyShape2::walkLoop(int entry, qrqrArray<int>& entries) const
{
    entries.clear();
    if (!isLive(entry))
        return 0;
    int cur = entry;
    for (int steps = 0; steps < prec.count(); ++steps) {
        entries.append(cur);
        int nx_ = nextOf(cur);
        if (nx_ == entry)
            return 1;
        if (!isLive(nx_))
            return 0;
        cur = nx_;
    }
    return 0;
}

// Gives the x range of each edge at the index of its entry, so that pairs coming from an
// IntervalSweep are entry indices. Entries without a whole edge get an empty range.
void PolyShape2::edgeIntervals(qrqrArray<Interval>& out) const
{
    int n = prec.count();
    out.setCount(n);
    for (int i = 0; i < n; ++i) {
        out.item(i).setEmpty();
        if (!isLive(i))
            continue;
        int j = nextOf(i);
        if (!isLive(j))
            continue;
        const Vector2& a = positionOf(i);
        const Vector2& b = positionOf(j);
        out.item(i).set(std::min(a.x, b.x), std::max(a.x, b.x));
    }
}

// Works in two stages: entries closer than the tolerance are given the same vertex ID, then
// neighbours in a loop with equal IDs are collapsed into one entry. An angle above zero makes the
// call do nothing. Positions are not moved or removed.
int PolyShape2::mergeDuplicates(double tolerance, double angle)
{
    if (angle > 0.0)
        return 0;
    int n = prec.count();
    qrqrArray<Interval> xs(0, 10);
    xs.setCount(n);
    for (int i = 0; i < n; ++i) {
        if (isLive(i)) {
            double x = positionOf(i).x;
            // Widening by the tolerance on both sides lets ranges overlap up to twice the
            // tolerance apart, hence the exact distance test later.
            xs.item(i).set(x - tolerance, x + tolerance);
        } else {
            xs.item(i).setEmpty();
        }
    }
    IntervalSweep sweep(xs);
    int a, b;
    while (sweep.nextPair(&a, &b)) {
        if (!isLive(a) || !isLive(b))
            continue;
        if (!(tolerance > 0.0))
            continue;
        if (Vector2::distance(positionOf(a), positionOf(b)) <= tolerance) {
            int va = prec.item(a).vertexID;
            int vb = prec.item(b).vertexID;
            // The smaller ID wins, whichever way round the pair arrives.
            if (va < vb)
                prec.item(b).vertexID = va;
            else
                prec.item(a).vertexID = vb;
        }
    }
    for (;;) {
        int removed = 0;
        for (int e = 0; e < n; ++e) {
            // Entry e swallows its successor for as long as both name the same vertex. With 3 -> 4
            // -> 5 -> 3 and IDs 7, 7, 9, entry 3 takes over the link to 5 and entry 4 is deleted;
            // 9 differs from 7, so it stops there.
            while (isLive(e)) {
                int f = nextOf(e);
                if (f < 0 || prec.item(f).vertexID != prec.item(e).vertexID)
                    break;
                prec.item(e).next = prec.item(f).next;
                // A link back to itself means the loop has shrunk to one point, so its last entry
                // goes too.
                if (prec.item(e).next == e)
                    prec.item(e).vertexID = -1;
                prec.item(f).vertexID = -1;
                ++removed;
            }
        }
        printf("%d duplicate vertices.\n", removed);
        if (removed == 0)
            break;
    }
    return 0;
}

// Counts the edges crossed by the horizontal line through the vertex, separately on each side; the
// vertex is inside when both counts are odd. For a square from 0 to 4, the point (1,2) has one
// crossing on each side, while (5,2) has two on the left and none on the right.
int PolyShape2::loopContainsPoint(int entry, int vertex) const
{
    if (vertex < 0 || vertex >= positions.count())
        return 0;
    qrqrArray<int> loop(0, 10);
    walkLoop(entry, loop);
    const Vector2 q = positions.item(vertex);
    int right = 0, left = 0;
    int k = loop.count();
    for (int i = 0; i < k; ++i) {
        int ea = loop.item(i);
        int eb = nextOf(ea);
        if (!isLive(eb))
            break;
        const Vector2& s = positionOf(ea);
        const Vector2& e = positionOf(eb);
        if (e.y - s.y == 0.0)
            continue;
        // The lower end belongs to an edge and the upper end does not, so a corner at exactly this
        // height is counted once where the outline passes through and zero or two times where it
        // turns back.
        bool counts = e.y > s.y ? (s.y <= q.y && q.y < e.y) : (e.y <= q.y && q.y < s.y);
        if (!counts)
            continue;
        double u = (q.y - s.y) / (e.y - s.y);
        double x = (1.0 - u) * s.x + u * e.x;
        if (x > q.x)
            ++right;
        else
            ++left;
    }
    // A closed outline is crossed an even number of times, so an odd total points to an open
    // chain.
    if ((right + left) % 2 != 0) {
        printf("PolyShape2::loopContainsPoint exception:\n");
        printf("right_crossings %d left_crossings %d\n", right, left);
        return 0;
    }
    return (right % 2 == 1 && left % 2 == 1) ? 1 : 0;
}

bool PolyShape2::isClockwise(int entry) const
{
    qrqrArray<int> loop(0, 10);
    walkLoop(entry, loop);
    double sum = 0.0;
    for (int i = 0; i < loop.count(); ++i) {
        int ea = loop.item(i);
        int eb = nextOf(ea);
        if (!isLive(eb))
            break;
        // Subtracting the cross products gives minus twice the signed area, positive for clockwise
        // travel. For (0,0), (1,0), (1,1) the sum is -1: counter-clockwise. Zero area counts as
        // not clockwise.
        sum -= positionOf(ea).cross(positionOf(eb));
    }
    return sum > 0.0;
}

void PolyShape2::reverseLoop(int entry)
{
    qrqrArray<int> loop(0, 10);
    if (!walkLoop(entry, loop))
        return;  // only whole cycles are reversed
    int k = loop.count();
    // Entries keep their vertices and only the links turn round: 4 -> 5 -> 6 -> 4 becomes 4 -> 6
    // -> 5 -> 4. The links can be overwritten at once because the order is already listed.
    for (int i = 0; i < k; ++i)
        prec.item(loop.item(i)).next = loop.item(i == 0 ? k - 1 : i - 1);
}

void PolyShape2::orientLoops()
{
    qrqrArray<int> starts(0, 10), depths(0, 10);
    orientLoops(starts, depths);
}

// Finds how many other loops enclose each loop and turns it to suit: even depth counter-clockwise,
// odd depth clockwise. Both output lists run in order of the loops' lowest entries, not of size.
// One vertex stands for its whole loop, so the loops must not cross.
void PolyShape2::orientLoops(qrqrArray<int>& loopStarts, qrqrArray<int>& depths)
{
    int n = prec.count();
    loopStarts.clear();
    depths.clear();
    qrqrArray<int> assigned(0, 10);
    assigned.setCount(n);
    for (int i = 0; i < n; ++i)
        assigned.item(i) = 0;
    qrqrArray<Box2> boxes(0, 10);
    qrqrArray<int> loop(0, 10);
    for (int i = 0; i < n; ++i) {
        if (!isLive(i) || assigned.item(i))
            continue;
        loopStarts.append(i);
        Box2 box;
        walkLoop(i, loop);
        for (int k = 0; k < loop.count(); ++k) {
            assigned.item(loop.item(k)) = 1;
            box.extend(positionOf(loop.item(k)));
        }
        boxes.append(box);
    }
    int loops = loopStarts.count();
    depths.setCount(loops);
    qrqrArray<double> areas(0, 10);
    qrqrArray<int> order(0, 10);
    areas.setCount(loops);
    order.setCount(loops);
    for (int l = 0; l < loops; ++l) {
        const Box2& b = boxes.item(l);
        areas.item(l) = (b.x.max - b.x.min) * (b.y.max - b.y.min);
        order.item(l) = l;
    }
    // Sorted by box area, a loop needs comparing only with those after it, since a smaller box
    // cannot enclose it.
    std::sort(order.data(), order.data() + loops,
              [&areas](int a, int b) { return LessWithNaNLast(areas.item(a), areas.item(b)); });
    for (int oi = 0; oi < loops; ++oi) {
        int l = order.item(oi);
        const Box2& lb = boxes.item(l);
        int firstVertex = prec.item(loopStarts.item(l)).vertexID;
        int depth = 0;
        for (int oj = oi + 1; oj < loops; ++oj) {
            int m = order.item(oj);
            const Box2& mb = boxes.item(m);
            bool inside = mb.x.min <= lb.x.min && lb.x.max <= mb.x.max && mb.y.min <= lb.y.min &&
                          lb.y.max <= mb.y.max;
            if (inside && loopContainsPoint(loopStarts.item(m), firstVertex) == 1)
                ++depth;
        }
        depths.item(l) = depth;
        bool clockwise = isClockwise(loopStarts.item(l));
        // True when the direction is the wrong one: clockwise at even depth or counter-clockwise
        // at odd depth.
        if ((depth % 2 == 0) == clockwise)
            reverseLoop(loopStarts.item(l));
    }
}

// Hands out at most n vertex IDs per call and returns 0 once no entry is left. The return value,
// not an empty list, marks the end: a loop of exactly n entries fills one call, and the next
// returns 1 with no IDs.
int PolyShape2::nextLoop(qrqrArray<int>& vertexIDs, int n)
{
    int start;
    if (continueFlag_) {
        start = resumeEntry_;
    } else {
        start = -1;
        for (int i = 0; i < prec.count(); ++i) {
            if (prec.item(i).vertexID != -1) {
                start = i;
                break;
            }
        }
        if (start < 0) {
            vertexIDs.clear();
            return 0;
        }
    }
    return loopFrom(start, vertexIDs, n);
}

int PolyShape2::loopFrom(int entry, qrqrArray<int>& vertexIDs, int n)
{
    vertexIDs.clear();
    int cur = entry;
    for (int k = 0; k < n; ++k) {
        if (cur < 0 || cur >= prec.count() || prec.item(cur).vertexID == -1) {
            continueFlag_ = false;
            return 1;
        }
        vertexIDs.append(prec.item(cur).vertexID);
        int nx_ = prec.item(cur).next;
        // Deleting the entry also marks the end of the loop, since the walk stops when it gets
        // back to a deleted start.
        prec.item(cur).vertexID = -1;
        cur = nx_;
    }
    continueFlag_ = true;
    resumeEntry_ = cur;
    return 1;
}

// Drops deleted entries and those without an outgoing link, along with the vertices they alone
// used. Entry and vertex indices held elsewhere are stale afterwards. Normals survive only if
// there was one for every position.
void PolyShape2::compact()
{
    int n = prec.count();
    int nv = positions.count();
    bool withNormals = normals.count() == nv;
    qrqrArray<int> entryMap(0, 10), vertexMap(0, 10);
    entryMap.setCount(n);
    vertexMap.setCount(nv);
    for (int v = 0; v < nv; ++v)
        vertexMap.item(v) = -1;
    qrqrArray<PrecEntry> newPrec(0, 20);
    for (int i = 0; i < n; ++i) {
        entryMap.item(i) = -1;
        if (isLive(i) && nextOf(i) >= 0)
            entryMap.item(i) = newPrec.append(prec.item(i));
    }
    qrqrArray<Vector2> newPositions(0, 20), newNormals(0, 20);
    for (int k = 0; k < newPrec.count(); ++k) {
        int old = newPrec.item(k).vertexID;
        int v = newPositions.append(positions.item(old));
        if (withNormals)
            newNormals.append(normals.item(old));
        vertexMap.item(old) = v;
    }
    // Runs after both maps are complete, because a link may lead to a later entry. A link to a
    // dropped entry becomes -1.
    for (int k = 0; k < newPrec.count(); ++k) {
        PrecEntry& e = newPrec.item(k);
        e.vertexID = vertexMap.item(e.vertexID);
        int nx_ = e.next;
        e.next = (nx_ >= 0 && nx_ < n) ? entryMap.item(nx_) : -1;
    }
    prec = newPrec;
    positions = newPositions;
    normals = newNormals;
}

int PolyShape2::dump(const char* folder) const
{
    std::string path = folder ? folder : "";
    if (path.empty())
        return 0;  // never the process's current folder
    if (path.back() != '/')
        path += '/';
    path += "objName";
    std::remove(path.c_str());
    FILE* f = std::fopen(path.c_str(), "w");
    if (!f)
        return 0;
    for (int v = 0; v < positions.count(); ++v)
        fprintf(f, "v %lf %lf 0.0\n", positions.item(v).x, positions.item(v).y);
    for (int i = 0; i < prec.count(); ++i) {
        if (!isLive(i))
            continue;
        int j = nextOf(i);
        if (!isLive(j))
            continue;
        // OBJ numbers vertices from 1.
        fprintf(f, "l %d %d\n", prec.item(i).vertexID + 1, prec.item(j).vertexID + 1);
    }
    std::fclose(f);
    return 0;
}

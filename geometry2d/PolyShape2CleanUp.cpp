// Overlap resolution: turns loops that cross, overlap or touch into the
// outline of the region they cover (winding +1 against winding 0).

#include "geometry2d/PolyShape2.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>

#include "core/Random.h"

namespace {

// Most passes of the vertex jiggle: near-coincident edges can keep moving
// each other for ever.
const int kMaxJigglePasses = 50;

// One crossing on one edge, a node in that edge's list sorted by ascending parameter. A crossing
// of two edges makes two records with the same vertex, side 0 for the first edge of the pair and 1
// for the second.
struct CrossingRecord {
    double parameter;
    int vertex;
    int side;
    CrossingRecord* next;
};

// Hands out crossing records from blocks of 1024 and frees them together.
class CrossingPool {
public:
    CrossingPool() : blocks_(0, 10) {}
    ~CrossingPool()
    {
        for (int b = 0; b < blocks_.count(); ++b) {
            MemoryLogFree(blocks_.item(b), static_cast<int>(kBlock * sizeof(CrossingRecord)));
            std::free(blocks_.item(b));
        }
    }
    CrossingPool(const CrossingPool&) = delete;
    CrossingPool& operator=(const CrossingPool&) = delete;

    // The record comes from raw memory, so the caller must fill in every field. Blocks are not
    // moved once allocated, so the pointer holds until the pool is destroyed.
    CrossingRecord* take()
    {
        if (used_ == kBlock || blocks_.count() == 0) {
            void* block = std::malloc(kBlock * sizeof(CrossingRecord));
            if (!block)
                ThrowOutOfMemory();
            MemoryLogAlloc(block, static_cast<int>(kBlock * sizeof(CrossingRecord)));
            blocks_.append(static_cast<CrossingRecord*>(block));
            used_ = 0;
        }
        return blocks_.item(blocks_.count() - 1) + used_++;
    }

private:
    static const int kBlock = 1024;
    qrqrArray<CrossingRecord*> blocks_;
    int used_ = 0;
};

// An edge as the line y = slope * x + intercept over its x range. The direction is 1 when the edge
// runs towards smaller x and -1 towards larger x.
struct EdgeSpan {
    Interval range;
    double slope;
    double intercept;
    int direction;
    int entry;
};

struct SweepEvent {
    double x;
    int edge;
    int kind;  // 0 start, 1 sample, 2 end
};

bool SweepEventLess(const SweepEvent& a, const SweepEvent& b)
{
    // Comparing through LessWithNaNLast keeps the order consistent even when an x is NaN, which
    // std::sort relies on. At equal x, starts come before samples and samples before ends.
    if (LessWithNaNLast(a.x, b.x))
        return true;
    if (LessWithNaNLast(b.x, a.x))
        return false;
    return a.kind < b.kind;
}

// The edges of a shape during a sweep that moves or adds vertices but keeps
// the links: whether two edges may be compared is read once, and each edge's
// line is made again only after one of its vertices moved.
class SweptEdges {
public:
    explicit SweptEdges(const PolyShape2& shape) : edges_(0, 10), lastMove_(0, 10)
    {
        const int n = shape.prec.count();
        edges_.setCount(n);
        for (int e = 0; e < n; ++e) {
            Edge& edge = edges_.item(e);
            const int next = shape.isLive(e) ? shape.nextOf(e) : -1;
            // The successor must itself link on, so the last edge of an open chain is not usable.
            edge.usable = shape.isLive(next) && shape.nextOf(next) >= 0;
            if (edge.usable) {
                edge.from = shape.prec.item(e).vertexID;
                edge.to = shape.prec.item(next).vertexID;
            }
        }
        lastMove_.setCount(shape.positions.count());
        for (int v = 0; v < lastMove_.count(); ++v)
            lastMove_.item(v) = 0;
    }

    // Whether two edges can be tested against each other: both whole (their
    // entries live, linked to a live entry that links on) and no vertex shared.
    bool usablePair(int a, int b) const
    {
        const Edge& ea = edges_.item(a);
        const Edge& eb = edges_.item(b);
        return ea.usable && eb.usable && ea.from != eb.from && ea.from != eb.to && ea.to != eb.from &&
               ea.to != eb.to;
    }
    int from(int e) const { return edges_.item(e).from; }
    int to(int e) const { return edges_.item(e).to; }

    // The line of a usable edge through the vertices' present positions.
    const Line2& line(int e, const qrqrArray<Vector2>& positions)
    {
        Edge& edge = edges_.item(e);
        // Moves and rebuilds draw on the same clock, so their stamps are distinct and a line older
        // than the last move of either end is known to be stale.
        if (edge.madeAt == 0 || edge.madeAt < lastMove_.item(edge.from) || edge.madeAt < lastMove_.item(edge.to)) {
            edge.line.set(positions.item(edge.from), positions.item(edge.to));
            edge.madeAt = ++clock_;
        }
        return edge.line;
    }
    void vertexMoved(int v) { lastMove_.item(v) = ++clock_; }
    // The clock now, and whether a vertex of an edge moved after the clock showed `when`.
    long long now() const { return clock_; }
    // Requires a usable edge, since the others have no vertex numbers to look up.
    bool movedSince(int e, long long when) const
    {
        return lastMove_.item(edges_.item(e).from) > when || lastMove_.item(edges_.item(e).to) > when;
    }

private:
    struct Edge {
        bool usable = false;
        int from = -1;
        int to = -1;
        Line2 line;
        long long madeAt = 0;  // the clock when the line was made, 0 never
    };
    qrqrArray<Edge> edges_;
    qrqrArray<long long> lastMove_;  // the clock at each vertex's last move, 0 never
    long long clock_ = 0;
};

}  // namespace

int CompareSweepEvents(const void* a, const void* b)
{
    const SweepEvent& ea = *static_cast<const SweepEvent*>(a);
    const SweepEvent& eb = *static_cast<const SweepEvent*>(b);
    if (SweepEventLess(ea, eb))
        return -1;
    if (SweepEventLess(eb, ea))
        return 1;
    return 0;
}

// Shifts vertices that lie almost on an edge they do not belong to by small random amounts until a
// pass finds none, or the pass limit is reached. This comes before splitting, where a vertex
// touching an edge or two edges lying on each other would give unclear crossings.
int PolyShape2::jiggleVertices(double tolerance)
{
    SweptEdges edges(*this);
    qrqrArray<Interval> xs(0, 10);
    long long lastPassStart = 0;
    for (int pass = 0; pass < kMaxJigglePasses; ++pass) {
        // Read before the pass moves anything, so that the next pass recognises every move made
        // during this one.
        const long long passStart = edges.now();
        // The ranges are taken anew in each pass because the vertices may have moved.
        edgeIntervals(xs);
        IntervalSweep sweep(xs);
        bool moved = false;
        int a, b;
        while (sweep.nextPair(&a, &b)) {
            if (!edges.usablePair(a, b))
                continue;
            // Two edges whose vertices stayed put since the last pass began met then as
            // well, moved nothing, and would move nothing now.
            if (pass > 0 && !edges.movedSince(a, lastPassStart) && !edges.movedSince(b, lastPassStart))
                continue;
            const int ids[4] = {edges.from(a), edges.to(a), edges.from(b), edges.to(b)};
            // Both lines as they stand before this pair moves anything: a line is
            // made again only when asked for after a move.
            const Line2& la = edges.line(a, positions);
            const Line2& lb = edges.line(b, positions);
            // B and B2 against the line of a, then A and A2 against that of b.
            const int tested[4] = {ids[2], ids[3], ids[0], ids[1]};
            for (int k = 0; k < 4; ++k) {
                const Line2& line = k < 2 ? la : lb;
                Vector2& p = positions.item(tested[k]);
                double t = line.parameterOf(p);
                // Near the line is not enough: the parameter from 0 to 1 requires the vertex to
                // lie beside the segment itself, not on its extension.
                if (std::fabs(line.signedDistance(p)) < tolerance && t >= 0.0 && t <= 1.0) {
                    // A fraction of 0.75 with a tolerance of 0.001 shifts the coordinate by
                    // 0.0005.
                    p.x += (RandomFraction(0) - 0.5) * 2.0 * tolerance;
                    p.y += (RandomFraction(0) - 0.5) * 2.0 * tolerance;
                    edges.vertexMoved(tested[k]);
                    moved = true;
                }
            }
        }
        if (!moved)
            break;
        lastPassStart = passStart;
    }
    return 0;
}

// Finds the crossings of the original edges first and links them in afterwards, so each edge is
// tested whole and its parameters refer to its full length. A crossing gets one new vertex but two
// new entries, one in each edge's chain; cleanUp relies on this pair to change from one loop to
// the other.
int PolyShape2::splitAtIntersections()
{
    int count = prec.count();
    // Must be read before positions are appended, because it compares the two list lengths.
    bool withNormals = hasNormals();
    qrqrArray<Interval> xs(0, 10);
    edgeIntervals(xs);
    CrossingPool pool;
    qrqrArray<CrossingRecord*> heads(0, 10);
    heads.setCount(count);
    for (int i = 0; i < count; ++i)
        heads.item(i) = nullptr;

    // Goes past records with a smaller or equal parameter, so the list stays ascending and equal
    // ones keep the order of arrival. Working on the link itself spares a special case for the
    // head.
    auto insert = [&heads](int entry, CrossingRecord* r) {
        CrossingRecord** link = &heads.item(entry);
        while (*link && !((*link)->parameter > r->parameter))
            link = &(*link)->next;
        r->next = *link;
        *link = r;
    };

    SweptEdges edges(*this);
    IntervalSweep sweep(xs);
    int a, b;
    while (sweep.nextPair(&a, &b)) {
        if (!edges.usablePair(a, b))
            continue;
        const Line2& la = edges.line(a, positions);
        const Line2& lb = edges.line(b, positions);
        double u = 0.0;
        if (!la.intersectSegment(lb, &u))
            continue;
        Vector2 g = la.pointAt(u);
        int v = positions.append(g);
        // The normal is added directly after the position, so both lists keep the same numbering.
        appendInterpolatedNormal(edges.from(a), edges.to(a), u, withNormals);
        CrossingRecord* ra = pool.take();
        ra->parameter = u;
        ra->vertex = v;
        ra->side = 0;
        insert(a, ra);
        CrossingRecord* rb = pool.take();
        // The intersection gives the parameter along the first edge only; for the second it is
        // worked out from the point.
        rb->parameter = lb.parameterOf(g);
        rb->vertex = v;
        rb->side = 1;
        insert(b, rb);
    }
    for (int i = 0; i < count; ++i) {
        int current = i;
        // Each new entry goes in behind the previous one. If entry 2 leads to 3 and has two
        // crossings, which become entries 8 and 9, the chain ends as 2 -> 8 -> 9 -> 3.
        for (CrossingRecord* r = heads.item(i); r; r = r->next) {
            PrecEntry fresh;
            fresh.vertexID = r->vertex;
            fresh.next = prec.item(current).next;
            int e = prec.append(fresh);
            prec.item(current).next = e;
            current = e;
        }
    }
    return 0;
}

// Gives each edge the winding number of the area on its right, found at the edge's midpoint; 0
// means that side lies outside and the edge belongs to the outline. The edges must be split at
// their crossings beforehand, or one midpoint could not speak for the whole edge. An edge of zero
// length keeps the value -999.
int PolyShape2::classifyEdges(qrqrArray<int>& values)
{
    int n = prec.count();
    values.setCount(n);
    for (int i = 0; i < n; ++i)
        values.item(i) = -999;
    qrqrArray<EdgeSpan> spans(0, 10);
    qrqrArray<SweepEvent> events(0, 10);
    qrqrArray<int> active(0, 10);
    qrqrArray<int> activeSlot(0, 10);
    // The first pass samples edges with a slope of at most 1 either way, the second the remaining
    // ones after a quarter turn. A slope of 4 becomes -0.25 and a vertical edge horizontal, so the
    // vertical test line does not meet a sampled edge at a steep angle.
    for (int pass = 0; pass < 2; ++pass) {
        spans.clear();
        events.clear();
        for (int i = 0; i < n; ++i) {
            if (!isLive(i))
                continue;
            int j = nextOf(i);
            if (!isLive(j))
                continue;
            Vector2 s = positionOf(i), e = positionOf(j);
            if (pass == 1) {
                s = Vector2(-s.y, s.x);
                e = Vector2(-e.y, e.x);
            }
            EdgeSpan span;
            if (s.x > e.x)
                span.direction = 1;
            else if (s.x < e.x)
                span.direction = -1;
            else
                continue;
            span.slope = (e.y - s.y) / (e.x - s.x);
            span.intercept = s.y - s.x * span.slope;
            span.range.set(std::min(s.x, e.x), std::max(s.x, e.x));
            span.entry = i;
            spans.append(span);
        }
        // Unsampled edges still get start and end events, because they count as crossings for the
        // others.
        for (int k = 0; k < spans.count(); ++k) {
            const EdgeSpan& sp = spans.item(k);
            events.append(SweepEvent{sp.range.min, k, 0});
            events.append(SweepEvent{sp.range.max, k, 2});
            bool sample = pass == 0 ? std::fabs(sp.slope) <= 1.0 : values.item(sp.entry) == -999;
            if (sample)
                events.append(SweepEvent{(sp.range.min + sp.range.max) / 2.0, k, 1});
        }
        std::sort(events.data(), events.data() + events.count(), SweepEventLess);
        active.clear();
        activeSlot.setCount(spans.count());
        for (int k = 0; k < spans.count(); ++k)
            activeSlot.item(k) = -1;
        for (int ev = 0; ev < events.count(); ++ev) {
            const SweepEvent& event = events.item(ev);
            if (event.kind == 0) {
                activeSlot.item(event.edge) = active.append(event.edge);
            } else if (event.kind == 2) {
                int slot = activeSlot.item(event.edge);
                if (slot < 0)
                    continue;
                int lastSpan = active.item(active.count() - 1);
                // The last active edge fills the gap, which makes removal quick at the price of
                // order. The slot of the ending edge is reset last, since it may be that same last
                // edge.
                active.item(slot) = lastSpan;
                activeSlot.item(lastSpan) = slot;
                active.setCount(active.count() - 1);
                activeSlot.item(event.edge) = -1;
            } else {
                const EdgeSpan& s = spans.item(event.edge);
                double xm = (s.range.min + s.range.max) / 2.0;
                double ym = xm * s.slope + s.intercept;
                int up = 0, down = 0;
                for (int k = 0; k < active.count(); ++k) {
                    int other = active.item(k);
                    if (other == event.edge)
                        continue;
                    const EdgeSpan& a = spans.item(other);
                    // The range is half-open, so where two edges join at exactly this x only one
                    // of them is counted.
                    if (!(a.range.min <= xm && xm < a.range.max))
                        continue;
                    double ya = xm * a.slope + a.intercept;
                    // An edge lying on the sampled one is neither above nor below it and is left
                    // out.
                    if (std::fabs(ya - ym) < 0.001 && std::fabs(a.slope - s.slope) < 0.001 &&
                        std::fabs(a.intercept - s.intercept) < 0.001)
                        continue;
                    if (ya > ym)
                        up += a.direction;
                    else
                        down += a.direction;
                }
                // For closed loops the directions met along the test line, the edge's own
                // included, add up to 0. Then up is the winding just above the edge and -down that
                // just below. An edge towards larger x has its right side below and takes -down,
                // one towards smaller x takes up. Example: squares from (0,0) to (4,4) and (2,1)
                // to (6,3), both counter-clockwise. At x = 3 the second one's lower edge has up =
                // 2 and down = -1, so its value is 1 and it is inside.
                int value;
                if (up == 0)
                    value = s.direction == -1 ? -1 : 0;
                else if (down == 0)
                    value = -s.direction < 0 ? -s.direction : 0;
                else
                    value = s.direction == -1 ? -down : up;
                values.item(s.entry) = value;
            }
        }
    }
    return 0;
}

// Removes the middle one of three consecutive points when it lies nearly on the line through the
// other two: (5, 0.0005) between (0,0) and (10,0) goes at a tolerance of 0.001. Passes repeat
// because a removal brings new neighbours together, and they end because each change deletes an
// entry.
int PolyShape2::removeCollinear(double tolerance)
{
    int n = prec.count();
    bool changed = true;
    while (changed) {
        changed = false;
        for (int i = 0; i < n; ++i) {
            if (!isLive(i) || nextOf(i) < 0)
                continue;
            int b = nextOf(i);
            if (!isLive(b) || nextOf(b) < 0)
                continue;
            int c = nextOf(b);
            if (!isLive(c) || nextOf(c) < 0)
                continue;
            Line2 ac(positionOf(i), positionOf(c));
            if (std::fabs(ac.signedDistance(positionOf(b))) < tolerance) {
                prec.item(i).next = prec.item(b).next;
                prec.item(b).vertexID = -1;
                prec.item(b).next = -1;
                // Only two entries are left, which enclose nothing, so the whole loop is deleted.
                if (prec.item(c).next == i) {
                    prec.item(i).vertexID = -1;
                    prec.item(i).next = -1;
                    prec.item(c).vertexID = -1;
                    prec.item(c).next = -1;
                }
                changed = true;
            }
        }
    }
    return 0;
}

// The steps build on each other: jiggling makes crossings distinct, splitting makes every edge
// uniform along its length, classifying picks the outline, and stitching joins the kept edges into
// loops again. Entry and vertex numbers from before the call are invalid afterwards.
int PolyShape2::cleanUp()
{
    jiggleVertices(0.001);
    splitAtIntersections();
    qrqrArray<int> values(0, 10);
    classifyEdges(values);
    int n = prec.count();
    for (int i = 0; i < n; ++i) {
        // This also cuts the edges left at -999.
        if (values.item(i) != 0)
            prec.item(i).next = -1;
    }
    // Stitch shared vertices: hand the kept outgoing edge to the entry that
    // the kept incoming edge reaches.
    qrqrArray<int> order(0, 10);
    order.setCount(n);
    for (int i = 0; i < n; ++i)
        order.item(i) = i;
    // Sorting by vertex brings the two entries of a crossing next to each other; deleted entries,
    // with ID -1, come first and are skipped.
    std::sort(order.data(), order.data() + n,
              [this](int a, int b) { return prec.item(a).vertexID < prec.item(b).vertexID; });
    for (int k = 0; k + 1 < n; ++k) {
        int x = order.item(k), y = order.item(k + 1);
        if (!isLive(x) || prec.item(x).vertexID != prec.item(y).vertexID)
            continue;
        PrecEntry& ex = prec.item(x);
        PrecEntry& ey = prec.item(y);
        // Say entries 20 and 21 share a vertex, 20 has lost its outgoing edge and 21 still leads
        // to 5. Entry 20 then leads to 5, so the path arriving at 20 carries on along the other
        // loop, and 21 is left without a link.
        if (ex.next == -1 && ey.next != -1) {
            ex.next = ey.next;
            ey.next = -1;
        } else if (ex.next != -1 && ey.next == -1) {
            ey.next = ex.next;
            ex.next = -1;
        } else if (ex.next != -1 && ey.next != -1) {
            printf("vertex %d shared without merge.\n", ex.vertexID);
            printf("  prec[%d].vertexID = %d, .next = %d\n", x, ex.vertexID, ex.next);
            printf("  prec[%d].vertexID = %d, .next = %d\n", y, ey.vertexID, ey.next);
        }
    }
    for (int i = 0; i < n; ++i) {
        // Entries still without a link after the stitching are cut edges or emptied partners. This
        // must wait until then, because before it such an entry may yet receive a link.
        if (prec.item(i).next == -1)
            prec.item(i).vertexID = -1;
    }
    removeCollinear(0.001);
    // Comes last, to clear away the entries deleted by the steps before it.
    compact();
    return 0;
}

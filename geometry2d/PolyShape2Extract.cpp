// Convex extraction, diagonals and cutting of polygon sets.

#include "geometry2d/PolyShape2.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <memory>
#include <vector>

namespace {

// The prec list size at which extraction stops splitting.
const int kExtractionEntryLimit = 10240;
// Most grid lines a cut may apply in one direction.
const double kMaxGridLines = 4096.0;

// Side test of extraction: on or left of the line. An edge shorter than the
// line's degenerate limit carries the placeholder normal (1, 0), which says
// nothing about its sides; its direction still does.
bool LeftOrOn(const Line2& line, const Vector2& q)
{
    double l2 = line.lengthSquared();
    if (l2 > 0.0 && l2 <= 0.00001)
        return line.d.cross(q - line.p) >= 0.0;
    return line.isOnPositiveSide(q);
}

// A cut moves a crossing that falls within this fraction of an edge's
// length from one of its ends onto that end.
const double kCrossingSnap = 0.001;

// True when a live vertex of the shape lies within the tolerance of the line.
// Such a line would snap its crossings onto vertices beside it and cut
// slivers of no area along the outline, so the grid leaves it out.
bool LineGrazesVertex(const PolyShape2& shape, const Line2& line, double tolerance)
{
    for (int i = 0; i < shape.prec.count(); ++i) {
        if (shape.isLive(i) && std::fabs(line.signedDistance(shape.positionOf(i))) <= tolerance)
            return true;
    }
    return false;
}

// The length of the longest live edge of the shape.
double LongestEdge(const PolyShape2& shape)
{
    double longest = 0.0;
    for (int i = 0; i < shape.prec.count(); ++i) {
        int j = shape.nextOf(i);
        if (shape.isLive(i) && j >= 0 && shape.isLive(j))
            longest = std::max(longest, (shape.positionOf(j) - shape.positionOf(i)).length());
    }
    return longest;
}

}  // namespace

int CompareCutSites(const void* a, const void* b)
{
    double pa = static_cast<const CutSite*>(a)->parameter;
    double pb = static_cast<const CutSite*>(b)->parameter;
    if (LessWithNaNLast(pa, pb))
        return -1;
    if (LessWithNaNLast(pb, pa))
        return 1;
    return 0;
}

int PolyShape2::rebuildGrid()
{
    gridEntries.clear();
    qrqrArray<Vector2> points(0, 10);
    for (int i = 0; i < prec.count(); ++i) {
        if (isLive(i) && nextOf(i) >= 0) {
            gridEntries.append(i);
            points.append(positionOf(i));
        }
    }
    build(points, 50, 50);
    return 0;
}

// The links of the prec list while one extraction splits it again and again
// (a large cap may split thousands of times in one call, and each split asks
// for a predecessor): for every entry, how many live entries link to it and
// one of them.  It answers only for an entry that exactly one live entry
// links to, which is then also the lowest; for any other entry, and for a
// list that links past its end, the search walks the list as before.
class PredecessorIndex {
public:
    explicit PredecessorIndex(const PolyShape2& shape) : shape_(shape)
    {
        const int n = shape.prec.count();
        links_.assign(static_cast<std::size_t>(n), 0);
        one_.assign(static_cast<std::size_t>(n), -1);
        for (int i = 0; i < n && usable_; ++i)
            link(i, shape.prec.item(i).next);
    }
    int find(int b) const
    {
        if (usable_ && b >= 0 && b < size() && links_[static_cast<std::size_t>(b)] == 1) {
            const int p = one_[static_cast<std::size_t>(b)];
            if (p >= 0 && shape_.isLive(p) && shape_.prec.item(p).next == b)
                return p;
        }
        return shape_.findPredecessor(b);
    }
    // Entries appended to the list link nowhere until link() says so.
    void grow()
    {
        links_.resize(static_cast<std::size_t>(shape_.prec.count()), 0);
        one_.resize(static_cast<std::size_t>(shape_.prec.count()), -1);
    }
    // A live entry now links to `to`.
    void link(int entry, int to)
    {
        if (to < 0 || !shape_.isLive(entry))
            return;
        if (to >= size()) {
            usable_ = false;
            return;
        }
        const std::size_t t = static_cast<std::size_t>(to);
        if (links_[t]++ == 0 || one_[t] < 0)
            one_[t] = entry;
    }
    // A live entry no longer links to `from` (called before the change).
    void unlink(int entry, int from)
    {
        if (from < 0 || from >= size() || !shape_.isLive(entry))
            return;
        const std::size_t f = static_cast<std::size_t>(from);
        --links_[f];
        if (one_[f] == entry)
            one_[f] = -1;
    }

private:
    int size() const { return static_cast<int>(links_.size()); }

    const PolyShape2& shape_;
    std::vector<int> links_;
    std::vector<int> one_;
    bool usable_ = true;
};

int PolyShape2::findPredecessor(int b) const
{
    // Every split of a large cap walks the whole list: the links are compared
    // first, and only an entry that points at b is tested for being live.
    const PrecEntry* entries = prec.data();
    const int n = prec.count();
    for (int i = 0; i < n; ++i) {
        if (entries[i].next == b && isLive(i))
            return i;
    }
    return -1;
}

void PolyShape2::splitByDiagonal(int a, int b)
{
    splitByDiagonal(a, b, nullptr);
}

void PolyShape2::splitByDiagonal(int a, int b, PredecessorIndex* index)
{
    if (a < 0 || a >= prec.count() || b < 0 || b >= prec.count())
        return;
    int p = index ? index->find(b) : findPredecessor(b);
    if (p == -1)
        return;
    PrecEntry aCopy = prec.item(a);
    int aPrime = prec.append(aCopy);
    PrecEntry bCopy = prec.item(b);
    bCopy.next = aPrime;
    int bPrime = prec.append(bCopy);
    const int aNext = prec.item(a).next;
    const int pNext = prec.item(p).next;
    prec.item(a).next = b;
    prec.item(p).next = bPrime;
    if (index) {
        // The old links go first, so that an entry left with one link knows which it is.
        index->grow();
        index->unlink(a, aNext);
        if (p != a)
            index->unlink(p, pNext);
        index->link(a, prec.item(a).next);
        if (p != a)
            index->link(p, bPrime);
        index->link(aPrime, aCopy.next);
        index->link(bPrime, aPrime);
    }
}

int PolyShape2::extractConvexPolygon(qrqrArray<int>& out, int n)
{
    qrqrArray<int> chain(0, 10);
    qrqrArray<Line2> lines(0, 10);
    qrqrArray<int> found(0, 10);
    // Made at the first split of this call.
    std::unique_ptr<PredecessorIndex> index;
    int start = 0;
    while (start < prec.count()) {
        // New attempt.
        chain.clear();
        lines.clear();
        Box2 box;
        while (start < prec.count() && prec.item(start).vertexID == -1)
            ++start;
        if (start >= prec.count())
            return 0;
        if (!isLive(start)) {
            ++start;
            continue;
        }
        chain.append(start);
        const Vector2 d = positionOf(start);
        box.extend(d);
        int cur = nextOf(start);
        bool restart = false;
        // A corrupted cycle that never returns to its start ends the walk
        // after as many steps as there are entries.
        for (int steps = 0; steps <= prec.count(); ++steps) {
            if (cur == start)
                break;
            if (!isLive(cur)) {
                printf("ASSERTION: prec list contains deleted entry.\n");
                return -1;
            }
            chain.append(cur);
            const Vector2 m = positionOf(cur);
            box.extend(m);
            bool convex = true;
            for (int k = 0; k < lines.count(); ++k) {
                if (!LeftOrOn(lines.item(k), m)) {
                    convex = false;
                    break;
                }
            }
            if (!convex) {
                chain.setCount(chain.count() - 1);
                break;
            }
            const Vector2 e = positionOf(chain.item(chain.count() - 2));
            if (Vector2::distanceSquared(e, m) > 0.0 && chain.count() > 2) {
                // A fan triangle without area, or one that turns clockwise
                // (the loop folds back inside the fan, around a hole's
                // vertex), would make the piece non-convex: the piece ends
                // before m. Its doubled area is negative when it runs
                // counter-clockwise.
                if (!(Triangle2(d, e, m).doubledArea < 0.0)) {
                    chain.setCount(chain.count() - 1);
                    break;
                }
                Line2 l1(d, e), l2(e, m), l3(m, d);
                const Line2& last = lines.item(lines.count() - 1);
                double xmin = std::min(d.x, std::min(e.x, m.x));
                double xmax = std::max(d.x, std::max(e.x, m.x));
                double ymin = std::min(d.y, std::min(e.y, m.y));
                double ymax = std::max(d.y, std::max(e.y, m.y));
                query(xmin, xmax, ymin, ymax, found);
                double best = 1e20;
                int bestEntry = -1;
                for (int k = 0; k < found.count(); ++k) {
                    int g = found.item(k);
                    if (g < 0 || g >= gridEntries.count())
                        continue;
                    int f = gridEntries.item(g);
                    if (!isLive(f))
                        continue;
                    const Vector2& h = positionOf(f);
                    if (!box.contains(h))
                        continue;
                    if (!(Vector2::distanceSquared(h, e) >= 0.001 && Vector2::distanceSquared(h, m) >= 0.001 &&
                          Vector2::distanceSquared(h, d) >= 0.001))
                        continue;
                    if (!LeftOrOn(l1, h) || !LeftOrOn(l2, h) || !LeftOrOn(l3, h))
                        continue;
                    double key = last.signedDistance(h);
                    if (key < best) {
                        best = key;
                        bestEntry = f;
                    }
                }
                if (bestEntry >= 0) {
                    // At the limit the list grows no further: the caller
                    // hands out whole loops instead.
                    if (prec.count() >= kExtractionEntryLimit)
                        return 0;
                    int before = prec.count();
                    if (!index)
                        index.reset(new PredecessorIndex(*this));
                    splitByDiagonal(chain.item(chain.count() - 2), bestEntry, index.get());
                    // A split that could not be made, or a list grown to its
                    // limit: give up, the caller hands out whole loops instead.
                    if (prec.count() == before || prec.count() >= kExtractionEntryLimit)
                        return 0;
                    restart = true;
                    break;
                }
            }
            if (nextOf(cur) == start || chain.count() == n)
                break;
            lines.append(Line2(e, m));
            cur = nextOf(cur);
        }
        if (restart)
            continue;
        // Finish the attempt.
        if (chain.count() == 2) {
            int a = chain.item(0), b = chain.item(1);
            if (nextOf(a) == b && nextOf(b) == a) {
                if (index) {
                    index->unlink(a, b);
                    index->unlink(b, a);
                }
                prec.item(a).vertexID = -1;
                prec.item(b).vertexID = -1;
            }
            ++start;
            continue;
        }
        out.clear();
        for (int k = 0; k < chain.count(); ++k)
            out.append(prec.item(chain.item(k)).vertexID);
        int last = chain.item(chain.count() - 1);
        if (nextOf(last) == start) {
            for (int k = 0; k < chain.count(); ++k)
                prec.item(chain.item(k)).vertexID = -1;
        } else {
            prec.item(start).next = last;
            for (int k = 1; k < chain.count() - 1; ++k)
                prec.item(chain.item(k)).vertexID = -1;
        }
        return 1;
    }
    return 0;
}

void PolyShape2::appendInterpolatedNormal(int va, int vb, double t, bool withNormals)
{
    if (!withNormals)
        return;
    normals.append(normals.item(va) * (1.0 - t) + normals.item(vb) * t);
}

bool PolyShape2::edgeCrossesLine(int i, const Line2& line, int* va, int* vb, double* t) const
{
    if (!isLive(i))
        return false;
    int j = nextOf(i);
    if (!isLive(j))
        return false;
    *va = prec.item(i).vertexID;
    *vb = prec.item(j).vertexID;
    double sa = line.signedDistance(positions.item(*va));
    double sb = line.signedDistance(positions.item(*vb));
    if (!((sa > 0.0 && sb <= 0.0) || (sb > 0.0 && sa <= 0.0)))
        return false;
    *t = sa / (sa - sb);
    return true;
}

int PolyShape2::clipByLine(const Line2& line)
{
    int count = prec.count();
    bool withNormals = hasNormals();
    qrqrArray<CutSite> down(0, 10), up(0, 10);
    for (int i = 0; i < count; ++i) {
        int va, vb;
        double t;
        if (!edgeCrossesLine(i, line, &va, &vb, &t))
            continue;
        const Vector2 a = positions.item(va);
        const Vector2 b = positions.item(vb);
        Vector2 g = a * (1.0 - t) + b * t;
        CutSite site;
        site.parameter = line.parameterOf(g);
        if (t < kCrossingSnap) {
            PrecEntry fresh;
            fresh.vertexID = va;
            fresh.next = i;
            int nEntry = prec.append(fresh);
            for (int k = 0; k < prec.count(); ++k) {
                if (k != nEntry && prec.item(k).next == i)
                    prec.item(k).next = nEntry;
            }
            site.entry = nEntry;
        } else if (t > 1.0 - kCrossingSnap) {
            PrecEntry fresh;
            fresh.vertexID = vb;
            fresh.next = prec.item(i).next;
            int nEntry = prec.append(fresh);
            prec.item(i).next = nEntry;
            site.entry = nEntry;
        } else {
            int v = positions.append(g);
            appendInterpolatedNormal(va, vb, t, withNormals);
            int oldNext = prec.item(i).next;
            int n1 = prec.count();
            PrecEntry e1, e2;
            e1.vertexID = v;
            e1.next = n1 + 1;
            e2.vertexID = v;
            e2.next = oldNext;
            prec.append(e1);
            prec.append(e2);
            prec.item(i).next = n1;
            site.entry = n1;
        }
        if (line.signedDistance(a) > 0.0)  // the edge leaves the positive side
            down.append(site);
        else
            up.append(site);
    }
    if (down.count() == 0 && up.count() == 0)
        return 0;
    if (down.count() != up.count()) {
        printf("exception:  number of cuts sites differs in 2d clip.\n");
        return -1;
    }
    auto byParameter = [](const CutSite& a, const CutSite& b) {
        return LessWithNaNLast(a.parameter, b.parameter);
    };
    std::sort(down.data(), down.data() + down.count(), byParameter);
    std::sort(up.data(), up.data() + up.count(), byParameter);
    for (int k = 0; k < down.count(); ++k) {
        int a = down.item(k).entry;
        int b = up.item(k).entry;
        std::swap(prec.item(a).next, prec.item(b).next);
    }
    return 0;
}

int PolyShape2::insertCrossings(const Line2& line)
{
    int count = prec.count();
    bool withNormals = hasNormals();
    for (int i = 0; i < count; ++i) {
        int va, vb;
        double t;
        if (!edgeCrossesLine(i, line, &va, &vb, &t))
            continue;
        const Vector2 a = positions.item(va);
        const Vector2 b = positions.item(vb);
        if (!(t >= kCrossingSnap && t <= 1.0 - kCrossingSnap))
            continue;
        int v = positions.append(a * (1.0 - t) + b * t);
        appendInterpolatedNormal(va, vb, t, withNormals);
        PrecEntry fresh;
        fresh.vertexID = v;
        fresh.next = prec.item(i).next;
        prec.item(i).next = prec.append(fresh);
    }
    return 0;
}

int PolyShape2::cutByGrid(double stepX, double stepY, double originX, double originY, int mode)
{
    Box2 box;
    for (int i = 0; i < prec.count(); ++i) {
        if (isLive(i))
            box.extend(positionOf(i));
    }
    bool any[2] = {stepX > 0.0, stepY > 0.0};
    double step[2] = {stepX, stepY};
    double origin[2] = {originX, originY};
    const Interval* range[2] = {&box.x, &box.y};
    double first[2] = {0.0, 0.0}, last[2] = {-1.0, -1.0};
    // Check both directions before anything changes: bounds that are not
    // numbers, or a step so small that it would need too many lines, refuse.
    for (int axis = 0; axis < 2; ++axis) {
        if (!any[axis] || range[axis]->isEmpty())
            continue;
        double lo = std::trunc((range[axis]->min - origin[axis]) / step[axis]);
        double hi = std::trunc((range[axis]->max - origin[axis]) / step[axis]);
        if (!std::isfinite(lo) || !std::isfinite(hi) || !std::isfinite(origin[axis]))
            return -1;
        if (hi - lo + 1.0 > kMaxGridLines)
            return -1;
        first[axis] = lo;
        last[axis] = hi;
    }
    // A line that keeps clear of every vertex by this much crosses no
    // outline edge close enough to an end to be snapped there, so the cap
    // (mode 0) and the sides (mode 1) get the same crossings of the outline.
    double clearance = kCrossingSnap * LongestEdge(*this);
    for (int axis = 0; axis < 2; ++axis) {
        if (!any[axis] || range[axis]->isEmpty())
            continue;
        int lo = static_cast<int>(first[axis]);
        int hi = static_cast<int>(last[axis]);
        for (int i = lo; i <= hi; ++i) {
            double c = origin[axis] + i * step[axis];
            Line2 line = axis == 0 ? Line2(Vector2(c, 0.0), Vector2(c, 1.0))
                                   : Line2(Vector2(0.0, c), Vector2(1.0, c));
            if (LineGrazesVertex(*this, line, clearance))
                continue;
            if (mode == 0) {
                if (clipByLine(line) < 0)
                    return -1;
            } else {
                insertCrossings(line);
            }
        }
    }
    return 0;
}

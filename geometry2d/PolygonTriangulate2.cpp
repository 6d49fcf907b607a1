// Outline triangulation: a plane sweep into y-monotone pieces, the stack
// walk down each piece, ear clipping where the sweep cannot serve, and the
// join of triangles into convex pieces.
#include "geometry2d/PolygonTriangulate2.h"

#include "geometry2d/OutlineRegion2.h"
#include "geometry2d/RegionLoops2.h"

#include "core/KeyTable.h"

#include <algorithm>
#include <climits>
#include <cmath>
#include <cstdint>
#include <numeric>
#include <set>
#include <unordered_map>
#include <utility>

namespace {

// Coordinates beyond this size could overflow the sweep's products.
const double kLargestCoordinate = 1e100;
// Corner tests the ear clipping may spend before it cuts the rest as a fan.
const long kEarTestBudget = 4000000;

// Positive when the walk a -> b -> c turns left at b.
double Turn(const Vector2& a, const Vector2& b, const Vector2& c)
{
    return (b - a).cross(c - b);
}

double DoubledArea(const std::vector<Vector2>& p)
{
    double sum = 0.0;
    size_t n = p.size();
    for (size_t i = 0; i < n; ++i)
        sum += p[i].cross(p[(i + 1) % n]);
    return sum;
}

bool Usable(const std::vector<Vector2>& p)
{
    for (const Vector2& q : p)
        if (!(std::fabs(q.x) <= kLargestCoordinate && std::fabs(q.y) <= kLargestCoordinate))
            return false;
    return true;
}

// The y-monotone split of a region bounded by closed loops that keep the
// inside on their left (one counter-clockwise simple outline, or outer loops
// counter-clockwise and holes clockwise) and the triangulation of its pieces.
class MonotoneSweep {
public:
    // One loop: corners 0 .. n-1.
    explicit MonotoneSweep(const std::vector<Vector2>& points)
        : p_(points), n_(static_cast<int>(points.size())), next_(points.size()), prev_(points.size())
    {
        linkLoop(0, n_);
    }
    // Several loops, one after the other in points: loop k has sizes[k]
    // corners.
    MonotoneSweep(const std::vector<Vector2>& points, const std::vector<int>& sizes)
        : p_(points), n_(static_cast<int>(points.size())), next_(points.size()), prev_(points.size())
    {
        int first = 0;
        for (int size : sizes) {
            linkLoop(first, size);
            first += size;
        }
    }

    // Appends the triangles (n - 2 for one loop; in general n, less two for
    // each counter-clockwise loop, more two for each clockwise one), or
    // answers false when the loops turned out not to be ones the sweep can
    // split.
    bool triangulate(std::vector<int>& triangles);

    // The x where the status edge starting at corner e crosses the sweep
    // line; the probe (-1) stands for the corner being swept.
    double xAt(int e) const
    {
        if (e < 0)
            return sweepX_;
        const Vector2& a = p_[static_cast<size_t>(e)];
        const Vector2& b = p_[static_cast<size_t>(next(e))];
        if (a.y == b.y)
            return std::min(std::max(sweepX_, std::min(a.x, b.x)), std::max(a.x, b.x));
        double t = std::min(std::max((a.y - sweepY_) / (a.y - b.y), 0.0), 1.0);
        return a.x + t * (b.x - a.x);
    }

private:
    enum Kind { Start, End, SplitCorner, MergeCorner, Regular };

    struct EdgeOrder {
        const MonotoneSweep* sweep;
        bool operator()(int a, int b) const
        {
            double xa = sweep->xAt(a), xb = sweep->xAt(b);
            if (xa != xb)
                return xa < xb;
            return a < b;
        }
    };

    void linkLoop(int first, int size)
    {
        for (int k = 0; k < size; ++k) {
            next_[static_cast<size_t>(first + k)] = first + (k + 1) % size;
            prev_[static_cast<size_t>(first + k)] = first + (k + size - 1) % size;
        }
    }
    int next(int i) const { return next_[static_cast<size_t>(i)]; }
    int prev(int i) const { return prev_[static_cast<size_t>(i)]; }
    const Vector2& at(int i) const { return p_[static_cast<size_t>(i)]; }
    // True when corner a is swept before corner b: higher, or as high and
    // further left (the index settles coincident corners).
    bool before(int a, int b) const
    {
        const Vector2& pa = at(a);
        const Vector2& pb = at(b);
        if (pa.y != pb.y)
            return pa.y > pb.y;
        if (pa.x != pb.x)
            return pa.x < pb.x;
        return a < b;
    }
    Kind kindOf(int v) const;
    bool findDiagonals(std::vector<std::pair<int, int>>& diagonals);
    bool walkPieces(const std::vector<std::pair<int, int>>& diagonals,
                    std::vector<std::vector<int>>& pieces) const;
    bool triangulatePiece(const std::vector<int>& piece, std::vector<char>& left,
                          std::vector<int>& triangles) const;

    const std::vector<Vector2>& p_;
    int n_;
    std::vector<int> next_, prev_;
    double sweepX_ = 0.0;
    double sweepY_ = 0.0;
};

MonotoneSweep::Kind MonotoneSweep::kindOf(int v) const
{
    int a = prev(v), b = next(v);
    bool convex = Turn(at(a), at(v), at(b)) > 0.0;
    if (before(v, a) && before(v, b))
        return convex ? Start : SplitCorner;
    if (before(a, v) && before(b, v))
        return convex ? End : MergeCorner;
    return Regular;
}

// The diagonals that cut the outline into y-monotone pieces: the status
// holds the edges with the inside on their right, each with its helper.
bool MonotoneSweep::findDiagonals(std::vector<std::pair<int, int>>& diagonals)
{
    std::vector<int> order(static_cast<size_t>(n_));
    std::iota(order.begin(), order.end(), 0);
    std::sort(order.begin(), order.end(), [this](int a, int b) { return before(a, b); });
    std::vector<Kind> kind(static_cast<size_t>(n_));
    for (int v = 0; v < n_; ++v)
        kind[static_cast<size_t>(v)] = kindOf(v);

    using Status = std::set<int, EdgeOrder>;
    Status status(EdgeOrder{this});
    std::vector<Status::iterator> where(static_cast<size_t>(n_), status.end());
    std::vector<int> helper(static_cast<size_t>(n_), -1);
    auto insert = [&](int e, int v) {
        where[static_cast<size_t>(e)] = status.insert(e).first;
        helper[static_cast<size_t>(e)] = v;
    };
    auto remove = [&](int e) {
        Status::iterator& it = where[static_cast<size_t>(e)];
        if (it != status.end()) {
            status.erase(it);
            it = status.end();
        }
    };
    auto connectToMerge = [&](int v, int e) {
        int h = helper[static_cast<size_t>(e)];
        if (h >= 0 && kind[static_cast<size_t>(h)] == MergeCorner)
            diagonals.emplace_back(v, h);
    };
    auto edgeLeftOf = [&]() {
        Status::iterator it = status.lower_bound(-1);
        return it == status.begin() ? -1 : *--it;
    };
    // The edge left of v gets v as its helper (joined to a merge corner
    // helping it before); false when there is no such edge.
    auto helpLeftEdge = [&](int v) {
        int e = edgeLeftOf();
        if (e < 0)
            return false;
        connectToMerge(v, e);
        helper[static_cast<size_t>(e)] = v;
        return true;
    };
    for (int v : order) {
        sweepX_ = at(v).x;
        sweepY_ = at(v).y;
        switch (kind[static_cast<size_t>(v)]) {
        case Start: insert(v, v); break;
        case End:
            connectToMerge(v, prev(v));
            remove(prev(v));
            break;
        case SplitCorner: {
            int e = edgeLeftOf();
            if (e < 0 || helper[static_cast<size_t>(e)] < 0)
                return false;
            diagonals.emplace_back(v, helper[static_cast<size_t>(e)]);
            helper[static_cast<size_t>(e)] = v;
            insert(v, v);
            break;
        }
        case MergeCorner:
            connectToMerge(v, prev(v));
            remove(prev(v));
            if (!helpLeftEdge(v))
                return false;
            break;
        case Regular:
            if (before(prev(v), v)) {  // the inside lies to the right
                connectToMerge(v, prev(v));
                remove(prev(v));
                insert(v, v);
            } else if (!helpLeftEdge(v)) {
                return false;
            }
            break;
        }
    }
    for (const auto& d : diagonals)
        if (d.first == d.second || d.first == next(d.second) || d.second == next(d.first))
            return false;
    return true;
}

// The faces of the outline cut by the diagonals, counter-clockwise: at each
// corner the walk leaves by the neighbour next clockwise from where it came.
bool MonotoneSweep::walkPieces(const std::vector<std::pair<int, int>>& diagonals,
                               std::vector<std::vector<int>>& pieces) const
{
    std::vector<std::vector<std::pair<double, int>>> around(static_cast<size_t>(n_));
    auto link = [&](int a, int b) {
        Vector2 d = at(b) - at(a);
        around[static_cast<size_t>(a)].emplace_back(std::atan2(d.y, d.x), b);
    };
    for (int v = 0; v < n_; ++v) {
        link(v, next(v));
        link(v, prev(v));
    }
    for (const auto& d : diagonals) {
        link(d.first, d.second);
        link(d.second, d.first);
    }
    std::vector<size_t> offset(static_cast<size_t>(n_) + 1, 0);
    for (int v = 0; v < n_; ++v) {
        auto& list = around[static_cast<size_t>(v)];
        std::sort(list.begin(), list.end());
        offset[static_cast<size_t>(v) + 1] = offset[static_cast<size_t>(v)] + list.size();
    }
    // The slot of neighbour u in v's list, or -1.
    auto slotOf = [&](int v, int u) -> int {
        const auto& list = around[static_cast<size_t>(v)];
        Vector2 d = at(u) - at(v);
        auto it = std::lower_bound(list.begin(), list.end(), std::make_pair(std::atan2(d.y, d.x), -1));
        for (; it != list.end(); ++it)
            if (it->second == u)
                return static_cast<int>(it - list.begin());
        return -1;
    };
    std::vector<char> used(offset.back(), 0);
    size_t limit = offset.back();
    auto walk = [&](int u, int v) -> bool {
        int su = slotOf(u, v);
        if (su < 0)
            return false;
        if (used[offset[static_cast<size_t>(u)] + static_cast<size_t>(su)])
            return true;
        std::vector<int> piece;
        int a = u, b = v;
        for (size_t steps = 0;; ++steps) {
            if (steps > limit)
                return false;
            int sa = slotOf(a, b);
            if (sa < 0)
                return false;
            char& mark = used[offset[static_cast<size_t>(a)] + static_cast<size_t>(sa)];
            if (mark)
                break;
            mark = 1;
            piece.push_back(a);
            // Leave b by the neighbour next clockwise from a.
            const auto& list = around[static_cast<size_t>(b)];
            int sb = slotOf(b, a);
            if (sb < 0)
                return false;
            int c = list[static_cast<size_t>(sb == 0 ? static_cast<int>(list.size()) - 1 : sb - 1)].second;
            a = b;
            b = c;
        }
        if (a != u || b != v)
            return false;
        pieces.push_back(std::move(piece));
        return true;
    };
    for (int v = 0; v < n_; ++v)
        if (!walk(v, next(v)))
            return false;
    for (const auto& d : diagonals)
        if (!walk(d.first, d.second) || !walk(d.second, d.first))
            return false;
    return true;
}

// The stack walk down one y-monotone counter-clockwise piece.
bool MonotoneSweep::triangulatePiece(const std::vector<int>& piece, std::vector<char>& left,
                                     std::vector<int>& triangles) const
{
    size_t m = piece.size();
    if (m < 3)
        return false;
    size_t top = 0, bottom = 0;
    for (size_t k = 1; k < m; ++k) {
        if (before(piece[k], piece[top]))
            top = k;
        if (before(piece[bottom], piece[k]))
            bottom = k;
    }
    // Forward from the top the outline runs down its left chain to the
    // bottom, and back up the right chain; anything else is not monotone.
    for (int v : piece)
        left[static_cast<size_t>(v)] = 0;
    for (size_t k = top; k != bottom; k = (k + 1) % m) {
        size_t j = (k + 1) % m;
        if (!before(piece[k], piece[j]))
            return false;
        left[static_cast<size_t>(piece[k])] = 1;
    }
    for (size_t k = bottom; k != top; k = (k + 1) % m)
        if (!before(piece[(k + 1) % m], piece[k]))
            return false;
    std::vector<int> order(piece);
    std::sort(order.begin(), order.end(), [this](int a, int b) { return before(a, b); });
    auto emit = [&](int a, int b, int c) {
        if (Turn(at(a), at(b), at(c)) < 0.0)
            std::swap(b, c);
        triangles.push_back(a);
        triangles.push_back(b);
        triangles.push_back(c);
    };
    std::vector<int> stack{order[0], order[1]};
    for (size_t j = 2; j + 1 < m; ++j) {
        int u = order[j];
        bool onLeft = left[static_cast<size_t>(u)] != 0;
        if (onLeft != (left[static_cast<size_t>(stack.back())] != 0)) {
            while (stack.size() > 1) {
                int v = stack.back();
                stack.pop_back();
                emit(u, v, stack.back());
            }
            stack.assign({order[j - 1], u});
        } else {
            int last = stack.back();
            stack.pop_back();
            while (!stack.empty()) {
                int t = stack.back();
                bool inside = onLeft ? Turn(at(t), at(last), at(u)) > 0.0 : Turn(at(u), at(last), at(t)) > 0.0;
                if (!inside)
                    break;
                emit(u, last, t);
                last = t;
                stack.pop_back();
            }
            stack.push_back(last);
            stack.push_back(u);
        }
    }
    int u = order[m - 1];
    while (stack.size() > 1) {
        int v = stack.back();
        stack.pop_back();
        emit(u, v, stack.back());
    }
    return true;
}

bool MonotoneSweep::triangulate(std::vector<int>& triangles)
{
    std::vector<std::pair<int, int>> diagonals;
    if (!findDiagonals(diagonals))
        return false;
    std::vector<std::vector<int>> pieces;
    if (!walkPieces(diagonals, pieces))
        return false;
    size_t first = triangles.size();
    std::vector<char> left(static_cast<size_t>(n_), 0);
    for (const auto& piece : pieces)
        if (!triangulatePiece(piece, left, triangles))
            return false;
    // Sound only when the triangles tile the region: as many as its loops
    // call for, none turning the other way, their areas adding up to the
    // region's.
    long expected = n_;
    double area = 0.0;
    std::vector<char> seen(static_cast<size_t>(n_), 0);
    for (int v = 0; v < n_; ++v) {
        if (seen[static_cast<size_t>(v)])
            continue;
        double loopArea = 0.0;
        int w = v;
        do {
            seen[static_cast<size_t>(w)] = 1;
            loopArea += at(w).cross(at(next(w)));
            w = next(w);
        } while (w != v);
        area += loopArea;
        expected += loopArea > 0.0 ? -2 : 2;
    }
    if (expected < 1 || triangles.size() - first != 3 * static_cast<size_t>(expected))
        return false;
    double sum = 0.0, scale = 0.0;
    for (size_t k = first; k < triangles.size(); k += 3) {
        double a = Turn(at(triangles[k]), at(triangles[k + 1]), at(triangles[k + 2]));
        if (a < 0.0)
            return false;
        sum += a;
    }
    for (int v = 0; v < n_; ++v)
        scale = std::max(scale, at(v).lengthSquared());
    return std::fabs(sum - area) <= 1e-9 * std::max(area, scale);
}

// Directed edge a -> b as one key.
uint64_t EdgeKey(int a, int b)
{
    return (static_cast<uint64_t>(static_cast<uint32_t>(a)) << 32) | static_cast<uint32_t>(b);
}

// The corners laid aside on an edge, in their order from its start, keyed by
// the edge's directed ends.
using EdgeCorners = std::unordered_map<uint64_t, std::vector<int>>;

// True when q lies within tol of the line through a and b (a and b apart).
bool NearLine(const Vector2& a, const Vector2& b, const Vector2& q, double tol)
{
    return std::fabs((b - a).cross(q - a)) <= tol * (b - a).length();
}

// True when v lies on the straight way from a to c: within tol of their
// line and between them, away from both.
bool Straight(const Vector2& a, const Vector2& v, const Vector2& c, double tol)
{
    Vector2 d = c - a;
    double t = (v - a).dot(d), l = d.lengthSquared();
    return l > 0.0 && NearLine(a, c, v, tol) && t > tol * std::sqrt(l) && l - t > tol * std::sqrt(l);
}

// True when the walk a -> v -> c turns the way of sign and no corner of the
// triangle lies within tol of the line through the other two.
bool Fat(const Vector2& a, const Vector2& v, const Vector2& c, double sign, double tol)
{
    double turn = Turn(a, v, c) * sign;
    double longest = std::max(
        {Vector2::distanceSquared(a, v), Vector2::distanceSquared(v, c), Vector2::distanceSquared(c, a)});
    return turn > 0.0 && turn * turn > tol * tol * longest;
}

// A closed loop of corners cut into ears in its own turning sense (sign).
// Corners at one place (equal coordinates) are one place the loop passes
// through more than once (a corner where it touches itself, a bridge to a
// hole, a slit).  Three corners make an ear when the middle one stands more
// than tol off the line of the others, and no other corner lies in the
// triangle or within tol of it, unless it sits at a corner of the triangle
// and the loop leaves it outside that corner's angle.  A corner on the
// straight way between its neighbours is laid aside onto the edge that joins
// them: no piece is made of corners on one line, and the corner comes back
// on the side of the piece that takes that edge.
class EarLoop {
public:
    EarLoop(const std::vector<Vector2>& p, double sign, double tol)
        : p_(p),
          n_(static_cast<int>(p.size())),
          sign_(sign),
          tol_(tol),
          next_(p.size()),
          prev_(p.size()),
          asideFirst_(p.size(), -1),
          asideLast_(p.size(), -1),
          asideNext_(p.size(), -1)
    {
        for (int i = 0; i < n_; ++i) {
            next_[static_cast<size_t>(i)] = (i + 1) % n_;
            prev_[static_cast<size_t>(i)] = (i + n_ - 1) % n_;
        }
        remaining_ = n_;
    }

    // Lays aside every corner on the straight way between its neighbours
    // (the sign of the turn does not matter there), but those marked in
    // keep.
    void layAsideStraightCorners(const std::vector<char>& keep = {})
    {
        std::vector<int> work;
        for (int v = 0; v < n_; ++v)
            work.push_back(v);
        std::vector<char> gone(static_cast<size_t>(n_), 0);
        while (!work.empty() && remaining_ > 3) {
            int v = work.back();
            work.pop_back();
            if (gone[static_cast<size_t>(v)] || (!keep.empty() && keep[static_cast<size_t>(v)]) || !straight(v))
                continue;
            gone[static_cast<size_t>(v)] = 1;
            work.push_back(prev(v));
            work.push_back(next(v));
            layAside(v);
        }
    }
    // The corners left, in loop order from any of them.
    std::vector<int> corners() const
    {
        std::vector<int> left;
        int v = cur_;
        for (int k = 0; k < remaining_; ++k, v = next(v))
            left.push_back(v);
        return left;
    }
    // The corners laid aside on the edge from corner v to the next one, in
    // their order from v.
    std::vector<int> after(int v) const
    {
        std::vector<int> list;
        for (int a = asideFirst_[static_cast<size_t>(v)]; a >= 0; a = asideNext_[static_cast<size_t>(a)])
            list.push_back(a);
        return list;
    }

    // Cuts the loop into ears, appending the triangles.  With sides, corners
    // that the cutting leaves on a straight way are laid aside too, and the
    // laid aside corners of each triangle's sides go to sides.  Where no ear
    // is left the corner at hand is cut off when fallBack is set; otherwise
    // the answer is false.
    bool clip(bool fallBack, std::vector<int>& triangles, EdgeCorners* sides);

private:
    int next(int i) const { return next_[static_cast<size_t>(i)]; }
    int prev(int i) const { return prev_[static_cast<size_t>(i)]; }
    const Vector2& at(int i) const { return p_[static_cast<size_t>(i)]; }
    bool straight(int v) const { return Straight(at(prev(v)), at(v), at(next(v)), tol_); }
    bool samePlace(int a, int b) const { return at(a).x == at(b).x && at(a).y == at(b).y; }
    void unlink(int v)
    {
        int a = prev(v), c = next(v);
        next_[static_cast<size_t>(a)] = c;
        prev_[static_cast<size_t>(c)] = a;
        if (cur_ == v)
            cur_ = c;
        --remaining_;
    }
    // The edge before v takes v and the corners laid aside after it, in a
    // time that does not grow with them (a long straight side lays its
    // corners aside one onto the next).
    void layAside(int v)
    {
        const size_t self = static_cast<size_t>(v), before = static_cast<size_t>(prev(v));
        asideNext_[self] = asideFirst_[self];
        const int last = asideLast_[self] >= 0 ? asideLast_[self] : v;
        if (asideFirst_[before] < 0)
            asideFirst_[before] = v;
        else
            asideNext_[static_cast<size_t>(asideLast_[before])] = v;
        asideLast_[before] = last;
        asideFirst_[self] = asideLast_[self] = -1;
        unlink(v);
    }
    bool fat(int a, int v, int c) const;
    bool isEar(int v);
    void emit(int a, int v, int c, bool last, std::vector<int>& triangles, EdgeCorners* sides);

    const std::vector<Vector2>& p_;
    int n_;
    double sign_, tol_;
    std::vector<int> next_, prev_;
    // The corners laid aside on the edge after each corner, as a list linked
    // through the laid aside corners (each is laid aside once): its first
    // and last corner (-1 for none) and the one after each.
    std::vector<int> asideFirst_, asideLast_, asideNext_;
    int remaining_ = 0;
    int cur_ = 0;
    long budget_ = kEarTestBudget;
};

bool EarLoop::fat(int a, int v, int c) const
{
    return Fat(at(a), at(v), at(c), sign_, tol_);
}

bool EarLoop::isEar(int v)
{
    int a = prev(v), c = next(v);
    if (!fat(a, v, c))
        return false;
    // The triangle's corners in its turning order, each with the directions
    // to the corners after and before it.
    const int corner[3] = {a, v, c};
    for (int w = next(c); w != a; w = next(w)) {
        if (--budget_ < 0)
            return false;
        const Vector2& q = at(w);
        bool atCorner = false;
        for (int k = 0; k < 3; ++k) {
            int x = corner[k];
            if (!samePlace(w, x))
                continue;
            // The loop passes here again: it must leave the triangle's angle
            // at this corner alone.
            atCorner = true;
            Vector2 toNext = at(corner[(k + 1) % 3]) - at(x), toPrev = at(corner[(k + 2) % 3]) - at(x);
            for (int u : {prev(w), next(w)}) {
                Vector2 d = at(u) - at(x);
                if (toNext.cross(d) * sign_ > tol_ * toNext.length() &&
                    d.cross(toPrev) * sign_ > tol_ * toPrev.length())
                    return false;
            }
        }
        if (atCorner)
            continue;
        bool inside = true;
        for (int k = 0; k < 3 && inside; ++k) {
            const Vector2& x = at(corner[k]);
            const Vector2& y = at(corner[(k + 1) % 3]);
            inside = (y - x).cross(q - x) * sign_ >= -tol_ * (y - x).length();
        }
        if (inside)
            return false;
    }
    return true;
}

void EarLoop::emit(int a, int v, int c, bool last, std::vector<int>& triangles, EdgeCorners* sides)
{
    triangles.insert(triangles.end(), {a, v, c});
    if (!sides)
        return;
    for (int x : last ? std::vector<int>{a, v, c} : std::vector<int>{a, v}) {
        if (asideFirst_[static_cast<size_t>(x)] >= 0)
            (*sides)[EdgeKey(x, next(x))] = after(x);
        asideFirst_[static_cast<size_t>(x)] = asideLast_[static_cast<size_t>(x)] = -1;
    }
}

bool EarLoop::clip(bool fallBack, std::vector<int>& triangles, EdgeCorners* sides)
{
    while (remaining_ > 3) {
        int ear = -1;
        for (int k = 0, v = cur_; k < remaining_ && ear < 0; ++k, v = next(v))
            if (isEar(v))
                ear = v;
        if (ear < 0 && sides && budget_ >= 0) {
            // Corners the cutting has left on a straight way are laid aside
            // onto it, and the search begins again.
            int v = cur_;
            for (int k = 0; k < remaining_ && !straight(v); ++k)
                v = next(v);
            if (straight(v)) {
                layAside(v);
                continue;
            }
        }
        if (ear < 0 && !fallBack)
            return false;
        if (ear < 0)
            ear = cur_;
        int a = prev(ear), c = next(ear);
        emit(a, ear, c, false, triangles, sides);
        unlink(ear);
        cur_ = c;
    }
    int a = prev(cur_), c = next(cur_);
    if (!fallBack && !fat(a, cur_, c))
        return false;
    emit(a, cur_, c, true, triangles, sides);
    return true;
}

// Ear clipping of the outline in its own turning sense (sign); where no ear
// is found, or the test budget is spent, the corner at hand is cut off.
void ClipEars(const std::vector<Vector2>& p, double sign, std::vector<int>& triangles)
{
    EarLoop loop(p, sign, 0.0);
    loop.clip(true, triangles, nullptr);
}

// Triangles whose three corners lie nearly on one line (the middle one off
// the line through the others by at most a millionth of their distance, as
// rounding or a font's own coordinates leave them) are flipped away: the
// sliver and the triangle beyond its longest edge become the two triangles
// on either side of the line from the middle corner.  (A sliver has next to
// no area to show, but its long edge runs along the region's border past a
// corner, so what is built on the edge stands up out of the plane.)  A
// sliver whose middle corner sits on an end of the edge, whose long edge has
// no triangle beyond it, or whose flip would turn a triangle over, stays.
void FlipSlivers(const std::vector<Vector2>& p, std::vector<int>& triangles)
{
    auto at = [&](int i) -> const Vector2& { return p[static_cast<size_t>(i)]; };
    size_t count = triangles.size() / 3;
    KeyTable<size_t> byEdge(3 * count);  // directed edge -> its triangle
    for (size_t t = 0; t < count; ++t)
        for (size_t k = 0; k < 3; ++k)
            byEdge[EdgeKey(triangles[3 * t + k], triangles[3 * t + (k + 1) % 3])] = t;
    auto set = [&](size_t t, int a, int b, int c) {
        int corners[3] = {a, b, c};
        for (size_t k = 0; k < 3; ++k) {
            triangles[3 * t + k] = corners[k];
            byEdge[EdgeKey(corners[k], corners[(k + 1) % 3])] = t;
        }
    };
    // Each flip takes one sliver away and makes none that was not there
    // before unless the triangle beyond was nearly one too; only the
    // triangles a flip makes and their neighbours are looked at again.  The
    // bound only guards
    // against rounding going round in circles.
    size_t budget = 4 * count + 16;
    std::vector<size_t> queue(count);
    for (size_t t = 0; t < count; ++t)
        queue[t] = count - 1 - t;
    while (!queue.empty() && budget > 0) {
        size_t t = queue.back();
        queue.pop_back();
        int c[3] = {triangles[3 * t], triangles[3 * t + 1], triangles[3 * t + 2]};
        // The longest edge runs from c[k+1] to c[k+2], across corner c[k].
        size_t k = 0;
        double longest = -1.0;
        for (size_t m = 0; m < 3; ++m) {
            double l = Vector2::distanceSquared(at(c[(m + 1) % 3]), at(c[(m + 2) % 3]));
            if (l > longest) {
                longest = l;
                k = m;
            }
        }
        int q = c[k], r = c[(k + 1) % 3], pp = c[(k + 2) % 3];  // edge r -> pp, middle corner q
        if (!(std::fabs(Turn(at(pp), at(q), at(r))) <= 1e-6 * longest))
            continue;
        Vector2 d = at(pp) - at(r);
        double along = (at(q) - at(r)).dot(d) / longest;
        if (!(along > 1e-9 && along < 1.0 - 1e-9))
            continue;
        const size_t* beyond = byEdge.find(EdgeKey(pp, r));
        if (!beyond || *beyond == t)
            continue;
        size_t u = *beyond;
        int s = -1;
        for (size_t m = 0; m < 3; ++m)
            if (triangles[3 * u + m] != pp && triangles[3 * u + m] != r)
                s = triangles[3 * u + m];
        if (s < 0 || !(Turn(at(q), at(r), at(s)) > 0.0) || !(Turn(at(pp), at(q), at(s)) > 0.0))
            continue;
        byEdge.erase(EdgeKey(r, pp));
        byEdge.erase(EdgeKey(pp, r));
        // The triangle beyond, pp -> r -> s, becomes q -> r -> s and
        // pp -> q -> s, which take over the sliver's edges q -> r and
        // pp -> q.
        set(t, q, r, s);
        set(u, pp, q, s);
        --budget;
        // The two new triangles, and those beyond their sides, whose flip
        // may have waited on the triangle beyond.
        for (size_t w : {t, u})
            for (size_t m = 0; m < 3; ++m) {
                const size_t* side = byEdge.find(EdgeKey(triangles[3 * w + (m + 1) % 3], triangles[3 * w + m]));
                if (side)
                    queue.push_back(*side);
            }
        queue.push_back(u);
        queue.push_back(t);
    }
}

}  // namespace

bool TriangulateOutline2(const std::vector<Vector2>& points, std::vector<int>& triangles)
{
    size_t n = points.size();
    if (n < 3)
        return false;
    double area = Usable(points) ? DoubledArea(points) : 0.0;
    if (n == 3 || !(std::fabs(area) > 0.0) || !std::isfinite(area)) {
        if (n == 3)
            triangles.insert(triangles.end(), {0, 1, 2});
        else
            ClipEars(points, area < 0.0 ? -1.0 : 1.0, triangles);
        return n == 3;
    }
    // The sweep works on a counter-clockwise outline: a clockwise one is
    // mirrored, which keeps its corner order and so the triangles' turn.
    std::vector<Vector2> ccw(points);
    if (area < 0.0)
        for (Vector2& q : ccw)
            q.x = -q.x;
    size_t first = triangles.size();
    MonotoneSweep sweep(ccw);
    if (sweep.triangulate(triangles))
        return true;
    triangles.resize(first);
    ClipEars(points, area < 0.0 ? -1.0 : 1.0, triangles);
    return false;
}

bool TriangulateRegion2(const std::vector<std::vector<Vector2>>& loops, std::vector<int>& triangles)
{
    // Corners that repeat the one before them are left out; `original`
    // takes the sweep's corners back to the callers' numbering.
    std::vector<Vector2> points;
    std::vector<int> sizes, original;
    int base = 0;
    for (const std::vector<Vector2>& loop : loops) {
        size_t before = points.size();
        for (size_t i = 0; i < loop.size(); ++i) {
            const Vector2& q = loop[i];
            const Vector2& last = loop[i == 0 ? loop.size() - 1 : i - 1];
            if (q.x == last.x && q.y == last.y)
                continue;
            points.push_back(q);
            original.push_back(base + static_cast<int>(i));
        }
        base += static_cast<int>(loop.size());
        if (points.size() - before < 3)
            return false;
        sizes.push_back(static_cast<int>(points.size() - before));
    }
    if (points.empty() || !Usable(points) || LoopsCross2(loops))
        return false;
    std::vector<int> found;
    MonotoneSweep sweep(points, sizes);
    if (!sweep.triangulate(found))
        return false;
    FlipSlivers(points, found);
    for (int corner : found)
        triangles.push_back(original[static_cast<size_t>(corner)]);
    return true;
}

namespace {

// JoinConvexPieces2 for triangles turning the way of sign.
void JoinTurningPieces(const std::vector<Vector2>& points, const std::vector<int>& triangles, int maxCorners,
                       double sign, std::vector<std::vector<int>>& pieces)
{
    size_t halves = triangles.size() / 3 * 3;
    int n = static_cast<int>(points.size());
    // Half-edge k runs from corner triangles[k] to the next corner of its
    // triangle; next and prev follow the piece it bounds.
    std::vector<size_t> nextHalf(halves), prevHalf(halves);
    std::vector<char> alive(halves, 1);
    std::vector<size_t> piece(halves / 3), size(halves / 3, 3);
    KeyTable<size_t> byEnds(halves);
    for (size_t t = 0; t < halves / 3; ++t) {
        piece[t] = t;
        for (size_t k = 0; k < 3; ++k) {
            nextHalf[3 * t + k] = 3 * t + (k + 1) % 3;
            prevHalf[3 * t + k] = 3 * t + (k + 2) % 3;
            byEnds.emplace(EdgeKey(triangles[3 * t + k], triangles[3 * t + (k + 1) % 3]), 3 * t + k);
        }
    }
    auto root = [&](size_t t) {
        while (piece[t] != t)
            t = piece[t] = piece[piece[t]];
        return t;
    };
    auto from = [&](size_t h) { return triangles[h]; };
    auto to = [&](size_t h) { return triangles[nextHalf[h]]; };
    auto at = [&](int i) -> const Vector2& { return points[static_cast<size_t>(i)]; };
    for (size_t h = 0; h < halves; ++h) {
        int a = from(h), b = to(h);
        if (a > b || (a + 1) % n == b || (b + 1) % n == a)
            continue;  // each diagonal once; outline edges stay
        const size_t* found = byEnds.find(EdgeKey(b, a));
        if (!found || !alive[*found] || !alive[h])
            continue;
        size_t t = *found;
        size_t ph = root(h / 3), pt = root(t / 3);
        if (ph == pt || size[ph] + size[pt] - 2 > static_cast<size_t>(maxCorners))
            continue;
        // The joined piece turns w -> a -> x and y -> b -> z.
        int w = from(prevHalf[h]), x = to(nextHalf[t]);
        int y = from(prevHalf[t]), z = to(nextHalf[h]);
        if (!(Turn(at(w), at(a), at(x)) * sign > 0.0) || !(Turn(at(y), at(b), at(z)) * sign > 0.0))
            continue;
        nextHalf[prevHalf[h]] = nextHalf[t];
        prevHalf[nextHalf[t]] = prevHalf[h];
        nextHalf[prevHalf[t]] = nextHalf[h];
        prevHalf[nextHalf[h]] = prevHalf[t];
        alive[h] = alive[t] = 0;
        piece[pt] = ph;
        size[ph] += size[pt] - 2;
    }
    std::vector<char> seen(halves, 0);
    for (size_t h = 0; h < halves; ++h) {
        if (!alive[h] || seen[h])
            continue;
        std::vector<int> corners;
        for (size_t k = h; !seen[k]; k = nextHalf[k]) {
            seen[k] = 1;
            corners.push_back(from(k));
        }
        pieces.push_back(std::move(corners));
    }
}

}  // namespace

void JoinConvexPieces2(const std::vector<Vector2>& points, const std::vector<int>& triangles, int maxCorners,
                       std::vector<std::vector<int>>& pieces)
{
    JoinTurningPieces(points, triangles, maxCorners, DoubledArea(points) < 0.0 ? -1.0 : 1.0, pieces);
}

namespace {

// The corners of a region's loops for the sweep: each corner a place of the
// face, the corners laid aside on the edge after it, and the corner after
// it along its loop.
class RegionCorners {
public:
    // Takes the loops with the corners on straight ways laid aside.
    RegionCorners(const OutlineRegion2& region, double straight)
    {
        // A place where loops touch stays a corner of each.
        std::unordered_map<int, int> uses;
        for (const std::vector<int>& loop : region.loops)
            for (int id : loop)
                ++uses[id];
        std::vector<Vector2> q;
        std::vector<char> keep;
        for (const std::vector<int>& loop : region.loops) {
            q.clear();
            keep.clear();
            for (int id : loop) {
                q.push_back(region.grid[static_cast<size_t>(id)]);
                keep.push_back(uses[id] > 1);
            }
            EarLoop ear(q, 1.0, straight);
            ear.layAsideStraightCorners(keep);
            std::vector<int> left = ear.corners();
            int base = static_cast<int>(at_.size()), size = static_cast<int>(left.size());
            for (int r = 0; r < size; ++r) {
                int c = left[static_cast<size_t>(r)];
                at_.push_back(q[static_cast<size_t>(c)]);
                id_.push_back(loop[static_cast<size_t>(c)]);
                next_.push_back(base + (r + 1) % size);
                aside_.emplace_back();
                for (int a : ear.after(c))
                    aside_.back().push_back(loop[static_cast<size_t>(a)]);
            }
        }
    }

    // Where loops pass one place more than once (touch at a corner), each
    // edge leaving the place is joined to the edge that comes in next
    // counter-clockwise round it (the region lies between them), and that
    // corner is moved a hair into the region along the middle of the angle:
    // the sweep meets loops that do not touch.  The places stay.
    void separateTouchingLoops()
    {
        int n = static_cast<int>(at_.size());
        std::vector<int> prev(static_cast<size_t>(n));
        for (int v = 0; v < n; ++v)
            prev[static_cast<size_t>(next(v))] = v;
        std::unordered_map<int, std::vector<int>> byPlace;
        for (int v = 0; v < n; ++v)
            byPlace[id_[static_cast<size_t>(v)]].push_back(v);
        std::vector<std::pair<double, int>> round;  // angle, corner (out) or ~corner (in)
        for (const auto& place : byPlace) {
            const std::vector<int>& corners = place.second;
            if (corners.size() < 2)
                continue;
            round.clear();
            for (int v : corners) {
                round.emplace_back(angle(v, next(v)), v);
                round.emplace_back(angle(v, prev[static_cast<size_t>(v)]), ~v);
            }
            std::sort(round.begin(), round.end());
            std::vector<std::pair<int, int>> joins;  // corner, the corner its new edge comes from
            for (size_t k = 0; k < round.size(); ++k) {
                const auto& in = round[(k + 1) % round.size()];
                if (round[k].second < 0)
                    continue;
                if (in.second >= 0)
                    return;  // not a region's loops: left as they are
                double wide = in.first - round[k].first;
                if (wide <= 0.0)
                    wide += 2.0 * M_PI;
                joins.emplace_back(round[k].second, prev[static_cast<size_t>(~in.second)]);
                moved_.emplace_back(round[k].second, round[k].first + 0.5 * wide);
            }
            for (const auto& j : joins)
                next_[static_cast<size_t>(j.second)] = j.first;
        }
        for (const auto& m : moved_) {
            Vector2& q = at_[static_cast<size_t>(m.first)];
            q = q + Vector2(std::cos(m.second), std::sin(m.second)) * kHair;
        }
    }

    // The loops one after the other as the sweep takes them: points and
    // sizes, and order, the corner each point is.
    void loops(std::vector<Vector2>& points, std::vector<int>& sizes, std::vector<int>& order) const
    {
        std::vector<char> seen(at_.size(), 0);
        for (int v = 0; v < static_cast<int>(at_.size()); ++v) {
            int size = 0;
            for (int w = v; !seen[static_cast<size_t>(w)]; w = next(w), ++size) {
                seen[static_cast<size_t>(w)] = 1;
                points.push_back(at_[static_cast<size_t>(w)]);
                order.push_back(w);
            }
            if (size > 0)
                sizes.push_back(size);
        }
    }

    int next(int v) const { return next_[static_cast<size_t>(v)]; }
    int place(int v) const { return id_[static_cast<size_t>(v)]; }
    const std::vector<int>& aside(int v) const { return aside_[static_cast<size_t>(v)]; }

private:
    // How far a corner where loops touch is moved, in grid steps (the
    // nearest edge not through its place is a grid step or more away).
    static constexpr double kHair = 1e-3;

    double angle(int from, int to) const
    {
        Vector2 d = at_[static_cast<size_t>(to)] - at_[static_cast<size_t>(from)];
        return std::atan2(d.y, d.x);
    }

    std::vector<Vector2> at_;
    std::vector<int> id_, next_;
    std::vector<std::vector<int>> aside_;
    std::vector<std::pair<int, double>> moved_;
};

}  // namespace

namespace {

// The corners of the sweep's pieces as places: piece corner k is the corner
// corners.place(order[k]) of the outline's points (a crossing after them).
class PiecePlaces {
public:
    PiecePlaces(const std::vector<Vector2>& points, const std::vector<int>& order, const RegionCorners& corners,
                const OutlineRegion2& region)
        : points_(points), order_(order), corners_(corners), region_(region)
    {
    }
    // Where corner k lies in the outline's coordinates, and on the grid.
    const Vector2& at(int k) const
    {
        size_t id = place(k);
        return id < points_.size() ? points_[id] : region_.crossings[id - points_.size()];
    }
    const Vector2& grid(int k) const { return region_.grid[place(k)]; }
    // Half a grid step in the outline's coordinates.
    double halfStep() const { return 0.5 / region_.stepsPerUnit; }

private:
    size_t place(int k) const { return static_cast<size_t>(corners_.place(order_[static_cast<size_t>(k)])); }

    const std::vector<Vector2>& points_;
    const std::vector<int>& order_;
    const RegionCorners& corners_;
    const OutlineRegion2& region_;
};

// A side of a piece: the piece, and where the side starts in it.
struct PieceSide {
    size_t piece = 0;
    size_t at = 0;
};

// Which pieces lie on one line on the grid: all their corners within half a
// grid step of the line of their longest side, or no area on the grid.
// Tables every side of every piece by its directed ends.
std::vector<char> FindFlatPieces(const PiecePlaces& places, const std::vector<std::vector<int>>& pieces,
                                 KeyTable<PieceSide>& bySide)
{
    std::vector<char> flat(pieces.size(), 0);
    for (size_t i = 0; i < pieces.size(); ++i) {
        const std::vector<int>& piece = pieces[i];
        // The grid's places are whole numbers below 2^31: their products
        // are exact in 128 bits.
        __int128 onGrid = 0;
        size_t longest = 0;
        for (size_t j = 0; j < piece.size(); ++j) {
            int a = piece[j], b = piece[(j + 1) % piece.size()];
            const Vector2 &ga = places.grid(a), &gb = places.grid(b);
            onGrid += static_cast<__int128>(static_cast<int64_t>(ga.x)) * static_cast<int64_t>(gb.y) -
                      static_cast<__int128>(static_cast<int64_t>(gb.x)) * static_cast<int64_t>(ga.y);
            if (Vector2::distanceSquared(places.at(a), places.at(b)) >
                Vector2::distanceSquared(places.at(piece[longest]),
                                         places.at(piece[(longest + 1) % piece.size()])))
                longest = j;
            bySide[EdgeKey(a, b)] = PieceSide{i, j};
        }
        const Vector2 &a = places.at(piece[longest]), &b = places.at(piece[(longest + 1) % piece.size()]);
        bool near = true;
        for (int k : piece)
            near = near && NearLine(a, b, places.at(k), places.halfStep());
        flat[i] = onGrid == 0 || near;
    }
    return flat;
}

// The flat pieces that lie side by side, each group joined into one piece
// along the sides they share (where the sides shared close a ring, one pair
// of them stays in the joined piece, walked both ways).
std::vector<std::vector<int>> JoinFlatPieces(const std::vector<std::vector<int>>& pieces,
                                             const std::vector<char>& flat, const KeyTable<PieceSide>& bySide)
{
    // Every side of every piece numbered, each piece's sides in a run;
    // the corner each starts at and the side after it in its piece.
    std::vector<size_t> first(pieces.size() + 1, 0);
    for (size_t i = 0; i < pieces.size(); ++i)
        first[i + 1] = first[i] + pieces[i].size();
    const size_t sides = first.back();
    std::vector<int> from(sides);
    std::vector<size_t> after(sides);
    for (size_t i = 0; i < pieces.size(); ++i)
        for (size_t j = 0; j < pieces[i].size(); ++j) {
            from[first[i] + j] = pieces[i][j];
            after[first[i] + j] = first[i] + (j + 1) % pieces[i].size();
        }
    // The sides taken out, each with the side it shared (none: kKept).
    const size_t kKept = SIZE_MAX;
    std::vector<size_t> shared(sides, kKept);
    std::vector<size_t> group(pieces.size());
    std::iota(group.begin(), group.end(), 0);
    auto root = [&](size_t i) {
        while (group[i] != i)
            i = group[i] = group[group[i]];
        return i;
    };
    for (size_t i = 0; i < pieces.size(); ++i) {
        if (!flat[i])
            continue;
        for (size_t s = first[i]; s < first[i + 1]; ++s) {
            const PieceSide* beyond = bySide.find(EdgeKey(from[after[s]], from[s]));
            if (!beyond || !flat[beyond->piece])
                continue;
            size_t t = first[beyond->piece] + beyond->at, a = root(i), b = root(beyond->piece);
            if (a == b || shared[s] != kKept || shared[t] != kKept)
                continue;
            group[b] = a;
            shared[s] = t;
            shared[t] = s;
        }
    }
    // Each group's outline: from a side kept, on past the sides taken out
    // (from one into the side after the one it shared).
    std::vector<std::vector<int>> joined;
    std::vector<char> seen(sides, 0);
    for (size_t i = 0; i < pieces.size(); ++i) {
        if (!flat[i])
            continue;
        for (size_t s = first[i]; s < first[i + 1]; ++s) {
            if (seen[s] || shared[s] != kKept)
                continue;
            std::vector<int> piece;
            for (size_t k = s; !seen[k];) {
                seen[k] = 1;
                piece.push_back(from[k]);
                k = after[k];
                // Only sides taken out lie between two kept ones: fewer
                // than there are sides.
                for (size_t steps = 0; shared[k] != kKept && steps < sides; ++steps)
                    k = after[shared[k]];
            }
            joined.push_back(std::move(piece));
        }
    }
    return joined;
}

// The corners of the flat pieces that stand between the ends of one of their
// sides, put into the side of the piece beyond it (not flat), in their order
// along it; a corner the piece has already is not put in again.
void PutFlatCornersOnSides(const PiecePlaces& places, const std::vector<std::vector<int>>& flatPieces,
                           const std::vector<char>& flat, const KeyTable<PieceSide>& bySide,
                           std::vector<std::vector<int>>& pieces)
{
    // The corners put after the corner at `at` of a piece: put[first ..
    // first + count).
    struct Insertion {
        size_t piece, at, first, count;
    };
    std::vector<Insertion> insertions;
    std::vector<int> put;
    KeyTable<char> inPiece;  // a piece and a corner it has
    std::vector<char> tabled(pieces.size(), 0);
    std::vector<std::pair<double, int>> byPlace, between;
    for (const std::vector<int>& piece : flatPieces) {
        // The piece's corners by where they lie along the line of its
        // longest side (u), and how far off it they lie at most: a side's
        // corners between its ends are looked for among those whose place
        // along u lies within reach of the side's, not among all.
        Vector2 u(0.0, 0.0);
        for (size_t j = 0; j < piece.size(); ++j) {
            Vector2 e = places.at(piece[(j + 1) % piece.size()]) - places.at(piece[j]);
            if (e.lengthSquared() > u.lengthSquared())
                u = e;
        }
        const double uLength = u.length();
        if (uLength > 0.0)
            u = u * (1.0 / uLength);
        const Vector2 origin = places.at(piece[0]);
        byPlace.clear();
        double off = 0.0, span = 0.0;
        for (int k : piece) {
            Vector2 q = places.at(k) - origin;
            byPlace.emplace_back(q.dot(u), k);
            off = std::max(off, std::fabs(u.cross(q)));
            span = std::max(span, std::fabs(q.dot(u)));
        }
        std::sort(byPlace.begin(), byPlace.end());
        for (size_t j = 0; j < piece.size(); ++j) {
            int x = piece[j], y = piece[(j + 1) % piece.size()];
            const PieceSide* beyond = bySide.find(EdgeKey(y, x));
            if (!beyond || flat[beyond->piece])
                continue;
            // The piece's corners between y and x, in their order from y.
            // With the side d = du u + dw w and a corner b across u from
            // y (|b| <= 2 off), its way along d is a du + b dw for its way a
            // along u: between 0 and |d|^2 only where a lies within
            // (dw^2 + 2 off |dw|) / |du| beyond the side's ends along u.
            const Vector2 &from = places.at(y), to = places.at(x);
            Vector2 d = to - from;
            const double du = d.dot(u), dw = u.cross(d), start = (from - origin).dot(u);
            const double reach = (dw * dw + 2.0 * off * std::fabs(dw)) / std::fabs(du) + 1e-9 * (span + uLength);
            auto low = byPlace.begin(), high = byPlace.end();
            if (std::isfinite(reach) && std::fabs(du) > 0.0) {
                low = std::lower_bound(byPlace.begin(), byPlace.end(),
                                       std::make_pair(std::min(start, start + du) - reach, INT_MIN));
                high = std::upper_bound(low, byPlace.end(),
                                        std::make_pair(std::max(start, start + du) + reach, INT_MAX));
            }
            between.clear();
            for (auto c = low; c != high; ++c) {
                double along = (places.at(c->second) - from).dot(d);
                if (along > 0.0 && along < d.lengthSquared())
                    between.emplace_back(along, c->second);
            }
            if (between.empty())
                continue;
            std::sort(between.begin(), between.end());
            const size_t o = beyond->piece;
            if (!tabled[o]) {
                tabled[o] = 1;
                for (int c : pieces[o])
                    inPiece[EdgeKey(static_cast<int>(o), c)] = 1;
            }
            Insertion insertion{o, beyond->at, put.size(), 0};
            for (const auto& b : between)
                if (inPiece.emplace(EdgeKey(static_cast<int>(o), b.second), 1).second) {
                    put.push_back(b.second);
                    ++insertion.count;
                }
            if (insertion.count > 0)
                insertions.push_back(insertion);
        }
    }
    // Each piece rebuilt once; of the corners put after one corner, those
    // put last come first (each went in right after it).
    std::sort(insertions.begin(), insertions.end(), [](const Insertion& a, const Insertion& b) {
        if (a.piece != b.piece)
            return a.piece < b.piece;
        return a.at != b.at ? a.at < b.at : a.first > b.first;
    });
    std::vector<int> out;
    for (size_t r = 0; r < insertions.size();) {
        std::vector<int>& piece = pieces[insertions[r].piece];
        const size_t o = insertions[r].piece;
        out.clear();
        for (size_t j = 0; j < piece.size(); ++j) {
            out.push_back(piece[j]);
            for (; r < insertions.size() && insertions[r].piece == o && insertions[r].at == j; ++r) {
                auto begin = put.begin() + static_cast<long>(insertions[r].first);
                out.insert(out.end(), begin, begin + static_cast<long>(insertions[r].count));
            }
        }
        piece.swap(out);
    }
}

// Every piece keeps its area, however thin (the long thin triangles that
// tile a thin strip stand less than a grid step off their longest sides):
// only a piece whose corners lie on one line on the grid (all within half a
// grid step of the line of its longest side, or of no area on it) is left
// out, its corners that stand between the ends of one of its sides put into
// the side of the piece beyond it (so that no corner lies inside a piece's
// side).  Flat pieces side by side are taken as one, so that a corner
// reaches the piece beyond across any number of them.
void LeaveOutPiecesOnALine(const PiecePlaces& places, std::vector<std::vector<int>>& pieces)
{
    size_t sides = 0;
    for (const std::vector<int>& piece : pieces)
        sides += piece.size();
    KeyTable<PieceSide> bySide(sides);
    const std::vector<char> flat = FindFlatPieces(places, pieces, bySide);
    PutFlatCornersOnSides(places, JoinFlatPieces(pieces, flat, bySide), flat, bySide, pieces);
    size_t kept = 0;
    for (size_t i = 0; i < pieces.size(); ++i)
        if (!flat[i] && !pieces[i].empty())
            pieces[kept++].swap(pieces[i]);
    pieces.resize(kept);
}

// SplitFaceOutline2 with the region found at the given tolerance.
bool SplitRegion(const std::vector<Vector2>& points, double tolerance, int maxCorners, FaceSplit2& split)
{
    split = FaceSplit2();
    OutlineRegion2 region;
    if (!FindOutlineRegion2(points, tolerance, region) || region.loops.empty())
        return false;
    // Corners within the tolerance (or a grid step) of the straight way
    // between their neighbours are laid aside onto the edge that joins them
    // and come back on the sides of the pieces.
    RegionCorners corners(region, tolerance * region.stepsPerUnit + 1.0);
    corners.separateTouchingLoops();
    std::vector<Vector2> p;
    std::vector<int> sizes, order, found;
    corners.loops(p, sizes, order);
    MonotoneSweep sweep(p, sizes);
    if (!sweep.triangulate(found))
        return false;
    FlipSlivers(p, found);
    JoinTurningPieces(p, found, maxCorners, 1.0, split.pieces);
    LeaveOutPiecesOnALine(PiecePlaces(points, order, corners, region), split.pieces);
    // The pieces turn the way the outline turns as a whole.
    bool clockwise = DoubledArea(points) < 0.0;
    for (std::vector<int>& piece : split.pieces) {
        std::vector<int> out;
        for (size_t j = 0; j < piece.size(); ++j) {
            int v = order[static_cast<size_t>(piece[j])];
            out.push_back(corners.place(v));
            if (corners.next(v) == order[static_cast<size_t>(piece[(j + 1) % piece.size()])])
                out.insert(out.end(), corners.aside(v).begin(), corners.aside(v).end());
        }
        if (clockwise)
            std::reverse(out.begin(), out.end());
        piece.swap(out);
    }
    split.added = region.crossings;
    split.nearest = region.nearest;
    return !split.pieces.empty();
}

}  // namespace

bool SplitFaceOutline2(const std::vector<Vector2>& points, double tolerance, int maxCorners, FaceSplit2& split)
{
    // Where corners merged within the tolerance leave loops the sweep
    // cannot take (parts thinner than it, meeting along a stretch), the
    // region is found again with only the places the grid makes one.
    double tol = tolerance >= 0.0 && std::isfinite(tolerance) ? tolerance : 0.0;
    if (SplitRegion(points, tol, maxCorners, split) || (tol > 0.0 && SplitRegion(points, 0.0, maxCorners, split)))
        return true;
    split = FaceSplit2();
    return false;
}

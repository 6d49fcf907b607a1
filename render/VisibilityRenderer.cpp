/*
 * Turns a scene into depth-sorted lists of fragments, one list a subpixel, and reduces the lists
 * of a pixel to samples with a triangle id, a coverage and surface weights. The renderer's
 * constructor projects the faces of visible objects, cuts them at the near plane and files the
 * triangles in the tiles their boxes touch. renderTile readies a tile, whose bands of rows are
 * scanned when fragments or queryPixel first needs them. Tiles use the renderer's fragment pool
 * and its single set of line segments, so a tile cannot outlive its renderer. A query's samples
 * last until the next query on that tile.
 */
#include "render/VisibilityRenderer.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <new>

#include "materials/Camera.h"
#include "materials/MaterialX.h"
#include "objects/RenderVertexTable.h"
#include "objects/SceneObject.h"
#include "render/RenderSettings.h"
#include "scene/SceneX.h"

namespace {

constexpr int kFragmentBlock = VisibilityTile::kBlockFragments;
// Longest list a pixel query reads. It also limits how many surfaces resolve can step behind in
// one subpixel.
constexpr int kMaxListLength = 257;
// Subpixels a band of rows holds at least: its lists stay in the cache
// between their rasterising and their reading.
constexpr int kBandSubpixels = 8192;

// Row or column index of a screen coordinate, safe for values far outside
// the frame (and for values that are not numbers, which give a huge index).
long long Floor(double v)
{
    // The test is negated so that a NaN, which fails every comparison, leaves here and does not
    // reach the cast, where its result would be undefined.
    if (!(v > -1e12))
        return -1000000000000LL;
    if (!(v < 1e12))
        return 1000000000000LL;
    return static_cast<long long>(std::floor(v));
}

// Compares in 64 bits before narrowing, so the limits returned by Floor cannot overflow an int.
// scanTriangle passes bounds one step outside the valid range, which makes an interval lying
// wholly outside come out empty: for rows 0 to 9, a start of 50 becomes 10, past the last end of
// 9.
int ClampIndex(long long v, int lo, int hi)
{
    return v < lo ? lo : (v > hi ? hi : static_cast<int>(v));
}

// Planes over the screen are held as the slopes in x and y and a constant in z, so a step of one
// subpixel to the right adds p.x to the value.
double PlaneAt(const Vector3& p, double x, double y)
{
    return p.x * x + p.y * y + p.z;
}

}  // namespace

// ---- VisibilityTile ----------------------------------------------------------------------------

VisibilityTile::VisibilityTile(VisibilityRenderer* renderer, int x0, int x1, int y0, int y1, int n)
    : subX0(x0), subX1(x1), subY0(y0), subY1(y1), subsamples(n), renderer_(renderer)
{
    // The pixels the tile touches, both ends included: subpixels 40 to 79 at n = 2 are pixels 20
    // to 39. A pixel cut by a tile border is counted by the tiles on both sides.
    pixelX0 = x0 / n;
    pixelX1 = x1 / n;
    pixelY0 = y0 / n;
    pixelY1 = y1 / n;
    triangles_.reserve(10);
}

VisibilityTile::~VisibilityTile()
{
    giveBackBlocks();
}

// Ends the life of all fragments of the current band. The pointers in heads_ and the lists
// returned by fragments point into these blocks, so heads_ must be refilled before a list is read
// again.
void VisibilityTile::giveBackBlocks()
{
    // The first block taken goes back last, to be taken first by the next tile.
    for (size_t i = blocks_.size(); i-- > 0;)
        renderer_->pool_->giveBack(blocks_[i]);
    blocks_.clear();
    block_ = nullptr;
    // With no block open, the count stands at a full one.
    blockUsed_ = kFragmentBlock;
}

// Opens a block and hands out its first fragment, which is why the used count starts at 1.
Fragment* VisibilityTile::newBlock()
{
    // Room is made before a block is taken, so the push_back below cannot fail to allocate and
    // lose a block that the pool has already handed over.
    if (blocks_.size() == blocks_.capacity())
        blocks_.reserve(blocks_.size() + 256);
    blocks_.push_back(renderer_->pool_->take());
    block_ = blocks_.back();
    blockUsed_ = 1;
    return block_;
}

// The sorted list of one subpixel in frame coordinates; null outside the tile, before rasterise
// has run, or where nothing was hit. Asking for a row of another band gives the blocks back, so a
// list must be read before that happens.
Fragment* VisibilityTile::fragments(int x, int y)
{
    if (x < subX0 || x > subX1 || y < subY0 || y > subY1 || !rasterised_)
        return nullptr;
    rasteriseBand(y);
    return heads_[static_cast<size_t>(y - bandY0_) * (subX1 - subX0 + 1) + (x - subX0)];
}

// Files a fragment by depth, nearest first, and drops what a solid surface hides. With glass at
// depth 2 and a solid surface at 5, a new unfaded fragment at 7 is dropped, while a solid one at 3
// goes in after the glass and cuts off the one at 5. Solid here means opaque and not faded.
void VisibilityTile::insert(Fragment** head, int* inserted, double depth, const Fragment& f)
{
    Fragment** link = head;
    // Equal depths pass on, so the earlier fragment stays in front. Of two solid surfaces at the
    // same depth, the one filed first is kept.
    while (*link && (*link)->depth <= depth) {
        if ((*link)->opaque && !(*link)->faded && !f.faded)
            return;
        link = &(*link)->next;
    }
    // Counts insertions and is not lowered when fragments are unlinked, so it is an upper bound of
    // the list's length, which is enough for CutList.
    if (inserted)
        ++*inserted;
    Fragment* n = newFragment(depth, f);
    // A transparent surface hides nothing, so the rest of the list stays linked behind it.
    if (!f.opaque) {
        n->next = *link;
        *link = n;
        return;
    }
    // The list ends at a solid surface. The fragments cut off stay in their blocks until the band
    // is given back.
    if (!f.faded) {
        n->next = nullptr;
        *link = n;
        return;
    }
    n->next = *link;
    *link = n;
    // A fading object shows only its nearest surface.
    Fragment** walk = head;
    // The list is sorted, so the first fragment found with this object's index is its nearest one
    // and later ones are unlinked. The new fragment itself may be the one removed.
    bool seen = false;
    while (*walk) {
        if ((*walk)->objectIndex == f.objectIndex) {
            if (seen) {
                *walk = (*walk)->next;
                continue;
            }
            seen = true;
        }
        walk = &(*walk)->next;
    }
}

// Prepares the tile without scanning a triangle: it drops the old fragments, asks for both kinds
// of weights for each triangle and fixes the height of a band. The scan itself waits for
// rasteriseBand.
void VisibilityTile::rasterise()
{
    giveBackBlocks();
    weights_.assign(triangles_.size(), WeightsCentre | WeightsCorners);
    rasterised_ = true;
    // The column and row sums of a pixel's subpixels, as the partition adds them.
    wholeSumCol_ = wholeSumRow_ = 0.0;
    for (int j = 0; j < subsamples; ++j)
        for (int i = 0; i < subsamples; ++i) {
            wholeSumCol_ += i;
            wholeSumRow_ += j;
        }
    const double whole = static_cast<double>(subsamples * subsamples);
    // Mean column and row of a fully covered pixel. For 3 x 3 subpixels the column sum is 9 and
    // the mean 9 / 9 = 1, which with the half added in wholeSample gives 1.5, the pixel's middle.
    wholeMeanCol_ = wholeSumCol_ / whole;
    wholeMeanRow_ = wholeSumRow_ / whole;
    // A band from 0 to -1 contains no row, so the first request scans one.
    bandY0_ = 0;
    bandY1_ = -1;
    // Whole pixel rows, at least kBandSubpixels subpixels.
    const int width = subX1 - subX0 + 1, n = subsamples;
    // Rounds up to whole pixel rows. A width of 100 at n = 2 gives (4096 + 99) / 100 = 41 pixel
    // rows, that is 82 rows or 8200 subpixels. A very wide tile still gets one pixel row.
    const int pixelRows = (kBandSubpixels / n + width - 1) / width;
    bandRows_ = (pixelRows > 0 ? pixelRows : 1) * n;
}

// Makes the band holding row y the current one. The tile keeps a single band, so reading rows in
// order scans each band once, while jumping back and forth repeats the work.
void VisibilityTile::rasteriseBand(int y)
{
    if (y >= bandY0_ && y <= bandY1_)
        return;
    giveBackBlocks();
    // Bands are counted from the tile's first row: with 82 rows a band and subY0 = 0, row 100
    // falls in the band starting at 100 / 82 * 82 = 82. The last band may be shorter.
    bandY0_ = subY0 + (y - subY0) / bandRows_ * bandRows_;
    bandY1_ = std::min(bandY0_ + bandRows_ - 1, subY1);
    const size_t rows = static_cast<size_t>(bandY1_ - bandY0_ + 1);
    const size_t count = static_cast<size_t>(subX1 - subX0 + 1) * rows;
    heads_.assign(count, nullptr);
    // A list takes at most one fragment a triangle: only a tile of more
    // triangles than a list may hold counts them.
    counting_ = triangles_.size() > static_cast<size_t>(kMaxListLength);
    if (counting_)
        inserted_.assign(count, 0);
    rowSpans_.assign(rows, Interval());
    // No polygon counts as current, so the first triangle with a line style builds its segments
    // anew and does not use those left by another band or tile.
    renderer_->segmentObject_ = nullptr;
    renderer_->segmentPolygon_ = -1;
    // Triangles are scanned in the order they were filed, which decides between equal depths in
    // insert.
    for (int i = 0; i < static_cast<int>(triangles_.size()); ++i)
        scanTriangle(i);
}

namespace {

// Whether the subpixel centre p lies on one of the line segments.
bool OnLine(const std::vector<LineSegment>& segments, const Vector2& p)
{
    // Each segment is a strip with round ends. The box test comes first as it rejects most simply;
    // the distance tests then trim the corners. With half width 2, a point at along -1.5 and
    // across 1.5 is inside the box, but its squared distance 4.5 exceeds 4, so it is off the line.
    for (const LineSegment& s : segments) {
        Vector2 d(p.x - s.origin.x, p.y - s.origin.y);
        double along = s.direction.dot(d), across = s.normal.dot(d);
        if (along < -s.halfWidth || along > s.length + s.halfWidth || std::fabs(across) > s.halfWidth)
            continue;
        if (along < 0.0 && d.lengthSquared() > s.halfWidth * s.halfWidth)
            continue;
        if (along > s.length) {
            Vector2 e(p.x - (s.origin.x + s.direction.x * s.length),
                      p.y - (s.origin.y + s.direction.y * s.length));
            if (e.lengthSquared() > s.halfWidth * s.halfWidth)
                continue;
        }
        return true;
    }
    return false;
}

// Calls fill(x, depth) for the subpixels x0 .. x1 of a row whose depth plane
// gives value at x0 and grows by step a subpixel: the depth is the value, or
// its inverse for a perspective camera (none for a value of 0); with clip,
// only depths between the clipping planes.
template <bool kPerspective, bool kClip, typename Fill>
inline void SpanDepths(int x0, int x1, double value, double step, double nearClip, double farClip, Fill& fill)
{
    // The value advances in the loop header, so a subpixel skipped by continue still moves the
    // plane on by one step.
    for (int x = x0; x <= x1; ++x, value += step) {
        double depth = value;
        if (kPerspective) {
            if (value == 0.0)
                continue;
            depth = 1.0 / value;
        }
        if (kClip && (depth < nearClip || depth > farClip))
            continue;
        fill(x, depth);
    }
}

// SpanDepths with the camera's kind and the clipping chosen once for the row.
template <typename Fill>
inline void ForSpanDepths(bool perspective, bool clip, int x0, int x1, double value, double step, double nearClip,
                          double farClip, Fill& fill)
{
    if (perspective) {
        if (clip)
            SpanDepths<true, true>(x0, x1, value, step, nearClip, farClip, fill);
        else
            SpanDepths<true, false>(x0, x1, value, step, nearClip, farClip, fill);
    } else {
        if (clip)
            SpanDepths<false, true>(x0, x1, value, step, nearClip, farClip, fill);
        else
            SpanDepths<false, false>(x0, x1, value, step, nearClip, farClip, fill);
    }
}

}  // namespace

// Files the fragments of one triangle in the current band. Its edges are first walked to find the
// span of each row, then each span is filled with depths from the triangle's plane. For the two
// line styles, each subpixel is also tested against the polygon's segments.
void VisibilityTile::scanTriangle(int index)
{
    VisibilityRenderer& r = *renderer_;
    const TileTriangle& t = triangles_[index];
    // A row counts when its centre, row + 0.5, lies above the minimum and at or below the maximum.
    // A range of 2.3 to 5.5 gives rows 2 to 5. A centre exactly on a border shared by two
    // triangles thus goes to one of them and is not filed twice.
    int rowLo = ClampIndex(Floor(t.yRange.min + 0.5), bandY0_, bandY1_ + 1);
    int rowHi = ClampIndex(Floor(t.yRange.max - 0.5), bandY0_ - 1, bandY1_);
    if (rowLo > rowHi)
        return;
    MaterialX* material = r.polygonMaterial(t);
    int style = material ? material->style() : MaterialStandard;
    bool wire = style == MaterialWireframe;
    bool hidden = style == MaterialHiddenLine;
    bool hiddenFill = hidden && material->useHiddenFillMaterial();
    double halfWidth = material ? material->lineWidth() * r.subsamples_ * 0.5 : 0.0;
    if (wire || hidden) {
        // The triangles of one polygon share its segments. They are filed one after another, so
        // remembering the last polygon is enough to avoid building them again for each.
        if (t.info.object != r.segmentObject_ || t.info.polygonIndex != r.segmentPolygon_)
            r.buildSegments(t, halfWidth, material->thickenSilhouette());
    }
    const Vector2* v[3] = {&t.s0, &t.s1, &t.s2};
    for (int row = rowLo; row <= rowHi; ++row)
        rowSpans_[row - bandY0_].setEmpty();
    const int pairs[3][2] = {{0, 1}, {0, 2}, {1, 2}};
    for (const auto& p : pairs) {
        const Vector2* a = v[p[0]];
        const Vector2* b = v[p[1]];
        // A horizontal edge has no slope to divide by, and the other two edges already give the
        // extent of the rows it touches.
        if (a->y == b->y)
            continue;
        if (a->y > b->y)
            std::swap(a, b);
        // The same centre rule as for the whole triangle, now for the rows this edge crosses.
        int lo = ClampIndex(Floor(a->y + 0.5), rowLo, rowHi + 1);
        int hi = ClampIndex(Floor(b->y - 0.5), rowLo - 1, rowHi);
        double slope = (b->x - a->x) / (b->y - a->y);
        // Where the edge crosses the row's centre line. Two edges normally meet each row, and the
        // interval grows to hold both crossings.
        for (int row = lo; row <= hi; ++row)
            rowSpans_[row - bandY0_].extend(a->x + (row + 0.5 - a->y) * slope);
    }
    const int flags = t.info.flags;
    Fragment f;
    f.opaque = (flags & TriangleOpaque) ? 1 : 0;
    f.faded = (flags & TriangleFaded) ? 1 : 0;
    f.objectIndex = t.info.objectIndex;
    // The id is the triangle's index in this tile, so ids of different tiles cannot be compared.
    f.id = index;
    f.next = nullptr;
    const bool perspective = r.perspective_ != 0;
    const bool lines = wire || hidden;
    // Fragments beyond the clipping planes are not filed.
    const bool clip = r.farClip_ > 0.0;
    const double nearClip = r.nearClip_, farClip = r.farClip_;
    const size_t stride = static_cast<size_t>(subX1 - subX0 + 1);
    for (int row = rowLo; row <= rowHi; ++row) {
        const Interval& span = rowSpans_[row - bandY0_];
        if (span.isEmpty())
            continue;
        // Columns follow the centre rule of the rows, so triangles sharing an edge do not both
        // claim a centre that lies on it.
        int x0 = ClampIndex(Floor(span.min + 0.5), subX0, subX1 + 1);
        int x1 = ClampIndex(Floor(span.max - 0.5), subX0 - 1, subX1);
        const size_t rowAt = static_cast<size_t>(row - bandY0_) * stride;
        double cy = row + 0.5;
        // The plane is read at the centre of the first subpixel; the span then adds depthPlane.x
        // for each further one.
        const double value = PlaneAt(t.depthPlane, x0 + 0.5, cy);
        if (!lines) {
            auto fill = [&](int x, double depth) { file(rowAt + static_cast<size_t>(x - subX0), depth, f); };
            ForSpanDepths(perspective, clip, x0, x1, value, t.depthPlane.x, nearClip, farClip, fill);
            continue;
        }
        // A subpixel on a line gets the triangle's own fragment. Between the lines, wireframe
        // files nothing, so what lies behind shows through, while hidden line files a fill.
        auto fillLines = [&](int x, double depth) {
            const size_t at = rowAt + static_cast<size_t>(x - subX0);
            if (OnLine(r.segments_, Vector2(x + 0.5, cy))) {
                file(at, depth, f);
            } else if (!wire) {
                Fragment fill = f;
                // Negative ids mark fills. Triangle 0 becomes -2, triangle 1 becomes -3, and -1
                // names no triangle. Plain fills share the id -1, so resolve joins neighbouring
                // ones into one sample.
                fill.id = hiddenFill ? -(index + 2) : -1;
                // With occlusion on, the fill is opaque whatever the triangle's own flag says,
                // which is how it hides the lines behind it.
                fill.opaque = r.occlusion_ ? 1 : 0;
                file(at, depth, fill);
            }
        };
        ForSpanDepths(perspective, clip, x0, x1, value, t.depthPlane.x, nearClip, farClip, fillLines);
    }
}

// Weights of the triangle's first two corners at a screen point. Under perspective the planes hold
// weight / depth, which is linear on the screen, and the depth plane holds 1 / depth, so the
// quotient is the true weight. An orthographic camera needs no division.
inline void VisibilityTile::baryAt(const TileTriangle& t, double x, double y, double* u, double* v) const
{
    double a = PlaneAt(t.baryA, x, y), b = PlaneAt(t.baryB, x, y);
    if (renderer_->perspective_) {
        double d = PlaneAt(t.depthPlane, x, y);
        if (d != 0.0) {
            a /= d;
            b /= d;
        }
    }
    *u = a;
    *v = b;
}

// Splits the subpixels by the id of the first non-empty list: those that show it form one sample,
// the others are resolved beside it, and the lists behind the counted ones are resolved one
// fragment further on. With four lists A-B, A, C and empty, A covers 2 of 4, its others lead to C
// with 1 and its behind leads to B with 1. Returns the sample's index, or -1 when all lists are
// empty. Each call uses up at least one fragment, so the recursion ends.
int VisibilityTile::resolve(Fragment** heads, const int* cols, const int* rows, int count, int pixelX, int pixelY)
{
    int first = 0;
    while (first < count && !heads[first])
        ++first;
    if (first == count)
        return -1;
    const int id = heads[first]->id;
    // Stack room for a pixel of 5 x 5 subpixels; larger counts take the vectors below, so usual
    // settings allocate nothing here.
    constexpr int kLocal = 25;
    Fragment* localA[kLocal];
    Fragment* localB[kLocal];
    int colsA[kLocal], rowsA[kLocal], colsB[kLocal], rowsB[kLocal];
    std::vector<Fragment*> bigA, bigB;
    std::vector<int> bigColsA, bigRowsA, bigColsB, bigRowsB;
    Fragment** counted = localA;
    Fragment** rest = localB;
    int *cc = colsA, *cr = rowsA, *rc = colsB, *rr = rowsB;
    if (count > kLocal) {
        bigA.resize(count);
        bigB.resize(count);
        bigColsA.resize(count);
        bigRowsA.resize(count);
        bigColsB.resize(count);
        bigRowsB.resize(count);
        counted = bigA.data();
        rest = bigB.data();
        cc = bigColsA.data();
        cr = bigRowsA.data();
        rc = bigColsB.data();
        rr = bigRowsB.data();
    }
    // The lists before the first one are empty: they go to the rest.
    int n = 0, m = 0;
    for (int i = 0; i < first; ++i) {
        rest[m] = nullptr;
        rc[m] = cols[i];
        rr[m] = rows[i];
        ++m;
    }
    double sumCol = 0.0, sumRow = 0.0;
    for (int i = first; i < count; ++i) {
        Fragment* h = heads[i];
        if (h && h->id == id) {
            // Only this call's copy of the head moves on. The tile's lists stay as they are and
            // the pixel can be queried again.
            counted[n] = h->next;
            cc[n] = cols[i];
            cr[n] = rows[i];
            // The sums are taken over the counted subpixels only and give the middle of the
            // visible part in addSample.
            sumCol += cols[i];
            sumRow += rows[i];
            ++n;
        } else {
            rest[m] = h;
            rc[m] = cols[i];
            rr[m] = rows[i];
            ++m;
        }
    }
    // Both halves are finished before this sample is added, so its links point to lower indices
    // and the pixel's first sample is the last one in the array. Links are indices because the
    // vector may move while it grows.
    const int others = m > 0 ? resolve(rest, rc, rr, m, pixelX, pixelY) : -1;
    const int behind = resolve(counted, cc, cr, n, pixelX, pixelY);
    return addSample(id, n, sumCol, sumRow, others, behind, pixelX, pixelY);
}

// Reserves a large first block, then adds one slot a call. The vector is not shrunk between
// pixels; sampleCount_ tells how many slots are in use.
void VisibilityTile::growSamples()
{
    if (samples_.capacity() < 6400)
        samples_.reserve(6400);
    samples_.emplace_back();
}

// A reused slot still holds the values of an earlier pixel, so whoever takes one must write each
// field that is read later. The reference is good only until the next sample is taken.
inline PixelSample& VisibilityTile::newSample()
{
    if (sampleCount_ == samples_.size())
        growSamples();
    return samples_[sampleCount_++];
}

// Fills the weights that are wanted for this triangle and writes zeros for the others, as the slot
// may hold old values.
inline void VisibilityTile::setWeights(PixelSample& s, int tri, double cx, double cy, int pixelX, int pixelY) const
{
    s.u = s.v = 0.0;
    const int wanted = weightsOf(tri);
    // When no weight is wanted the pointer stays null, and neither branch below reads it.
    const TileTriangle* t = wanted ? &triangles_[static_cast<size_t>(tri)] : nullptr;
    if (wanted & WeightsCentre)
        baryAt(*t, cx, cy, &s.u, &s.v);
    if (wanted & WeightsCorners) {
        double left = pixelX * subsamples, bottom = pixelY * subsamples;
        double right = left + subsamples, top = bottom + subsamples;
        // Corners go left bottom, left top, right top, right bottom. They are those of the whole
        // pixel, even if the triangle covers part of it, so weights below 0 or above 1 are
        // possible.
        const double corners[4][2] = {{left, bottom}, {left, top}, {right, top}, {right, bottom}};
        for (int k = 0; k < 4; ++k)
            baryAt(*t, corners[k][0], corners[k][1], &s.cornerU[k], &s.cornerV[k]);
        return;
    }
    for (int k = 0; k < 4; ++k)
        s.cornerU[k] = s.cornerV[k] = 0.0;
}

int VisibilityTile::addSample(int id, int n, double sumCol, double sumRow, int others, int behind, int pixelX,
                              int pixelY)
{
    PixelSample& s = newSample();
    s.id = id;
    // The share is of the whole pixel, also when the tile holds only some of its subpixels: 2
    // counted ones at 3 samples an axis give 2 / 9.
    s.coverage = static_cast<double>(n) / (static_cast<double>(subsamples) * subsamples);
    s.others = others;
    s.behind = behind;
    const double left = pixelX * subsamples, bottom = pixelY * subsamples;
    // The centre is the mean of the counted subpixel centres. In pixel 10 at 3 samples an axis,
    // columns 0 and 1 give 30 + 0.5 + 0.5 = 31. The count n is at least 1, as resolve found a
    // fragment.
    setWeights(s, SampleTriangle(id), left + sumCol / n + 0.5, bottom + sumRow / n + 0.5, pixelX, pixelY);
    return static_cast<int>(sampleCount_) - 1;
}

// Shortcut for a pixel filled by one surface with nothing behind: it gives what resolve would,
// using the means worked out once in rasterise.
const PixelSample* VisibilityTile::wholeSample(int id, int pixelX, int pixelY)
{
    PixelSample& s = newSample();
    s.id = id;
    // Every subpixel of n x n: n * n / (n * n).
    s.coverage = 1.0;
    s.others = -1;
    s.behind = -1;
    const double left = pixelX * subsamples, bottom = pixelY * subsamples;
    setWeights(s, SampleTriangle(id), left + wholeMeanCol_ + 0.5, bottom + wholeMeanRow_ + 0.5, pixelX, pixelY);
    return &s;
}

namespace {

// Cuts an overlong list after its 257th fragment (a list that never had that
// many inserted is not walked).
void CutList(Fragment* head, int inserted)
{
    if (inserted <= kMaxListLength)
        return;
    // The loop takes 256 steps from the first fragment and so stops at the 257th, or at null if
    // unlinking has made the list shorter. Cutting the same list again changes nothing.
    Fragment* w = head;
    for (int k = 1; w && k < kMaxListLength; ++k)
        w = w->next;
    if (w)
        w->next = nullptr;
}

}  // namespace

// The first sample of a pixel, from which the others and behind indices lead to the rest; null
// when the pixel is outside the tile or nothing covers it. Starting a query reuses the sample
// slots, so the former result is lost.
const PixelSample* VisibilityTile::queryPixel(int x, int y)
{
    sampleCount_ = 0;
    if (!rasterised_ || x < pixelX0 || x > pixelX1 || y < pixelY0 || y > pixelY1)
        return nullptr;
    const int n = subsamples;
    // Bands are made of whole pixel rows, so for a tile that starts on a pixel border, finding the
    // pixel's first row in the band means that all its rows are there.
    if (y * n < bandY0_ || y * n > bandY1_)
        rasteriseBand(y * n);
    if (n == 1 && x >= subX0 && x <= subX1 && y >= subY0 && y <= subY1) {
        // One subpixel: a list of one fragment is the pixel's one sample.
        const size_t at = static_cast<size_t>(y - bandY0_) * static_cast<size_t>(subX1 - subX0 + 1) +
                          static_cast<size_t>(x - subX0);
        if (counting_)
            CutList(heads_[at], inserted_[at]);
        const Fragment* head = heads_[at];
        if (!head)
            return nullptr;
        // A longer list goes on to resolve below, which also finds the surfaces behind.
        if (!head->next)
            return wholeSample(head->id, x, y);
    }
    constexpr int kLocal = 25;
    Fragment* localHeads[kLocal];
    int localCols[kLocal], localRows[kLocal];
    Fragment** heads = localHeads;
    int* cols = localCols;
    int* rows = localRows;
    // The heap arrays are members and keep their storage from pixel to pixel; up to 5 x 5
    // subpixels the local ones do.
    if (n * n > kLocal) {
        pixelHeads_.resize(static_cast<size_t>(n) * n);
        pixelCols_.resize(static_cast<size_t>(n) * n);
        pixelRows_.resize(static_cast<size_t>(n) * n);
        heads = pixelHeads_.data();
        cols = pixelCols_.data();
        rows = pixelRows_.data();
    }
    const size_t stride = static_cast<size_t>(subX1 - subX0 + 1);
    int count = 0;
    if (x * n >= subX0 && x * n + n - 1 <= subX1 && y * n >= subY0 && y * n + n - 1 <= subY1) {
        // Every subpixel of the pixel lies in the tile, row after row.
        for (int j = 0; j < n; ++j) {
            const size_t at = static_cast<size_t>(y * n + j - bandY0_) * stride +
                              static_cast<size_t>(x * n - subX0);
            Fragment* const* rowHeads = &heads_[at];
            for (int i = 0; i < n; ++i) {
                if (counting_)
                    CutList(rowHeads[i], inserted_[at + i]);
                cols[count] = i;
                rows[count] = j;
                heads[count++] = rowHeads[i];
            }
        }
        // A pixel whose every subpixel holds one fragment of one triangle is
        // one sample with nothing behind it.
        const Fragment* first = heads[0];
        // Ids must match as well as lengths: two triangles side by side each leave lists of one
        // fragment, but need separate samples.
        bool uniform = first && !first->next;
        for (int k = 1; uniform && k < count; ++k)
            uniform = heads[k] && !heads[k]->next && heads[k]->id == first->id;
        if (uniform)
            return wholeSample(first->id, x, y);
    } else {
        for (int j = 0; j < n; ++j) {
            const int sy = y * n + j;
            // A pixel on a tile border gives only the subpixels that lie in this tile. Their
            // columns and rows are still counted from the pixel's own corner, as addSample
            // expects.
            if (sy < subY0 || sy > subY1)
                continue;
            for (int i = 0; i < n; ++i) {
                const int sx = x * n + i;
                if (sx < subX0 || sx > subX1)
                    continue;
                const size_t at = static_cast<size_t>(sy - bandY0_) * stride + static_cast<size_t>(sx - subX0);
                if (counting_)
                    CutList(heads_[at], inserted_[at]);
                cols[count] = i;
                rows[count] = j;
                heads[count++] = heads_[at];
            }
        }
    }
    int first = resolve(heads, cols, rows, count, x, y);
    return first >= 0 ? &samples_[first] : nullptr;
}

// ---- VisibilityRenderer ----------------------------------------------------------------------------

int VisibilityRenderer::TileSide(const RenderSettings& settings)
{
    const int subsamples = settings.samplesPerAxis < 1 ? 1 : settings.samplesPerAxis;
    // A limit of 400 has the root 20, which at 2 samples an axis makes a side of 40 subpixels. The
    // side is then a multiple of the samples, so tile borders fall on pixel borders. A limit below
    // 1 gives a side of 1 subpixel.
    const int side = settings.limit > 0 ? static_cast<int>(std::sqrt(static_cast<double>(settings.limit))) : 0;
    return side * subsamples < 1 ? 1 : side * subsamples;
}

double VisibilityRenderer::TileMemory(const RenderSettings& settings, int width, int height)
{
    // As the constructor cuts the frame: the tiles' grid over the subpixels.
    const double subsamples = settings.samplesPerAxis < 1 ? 1 : settings.samplesPerAxis;
    const double side = TileSide(settings);
    // Rounding up counts the narrower tiles at the right and top: 650 pixels at 2 samples an axis
    // and a side of 40 make 1300 / 40 = 32.5, so 33 columns. Doubles keep large frames from
    // overflowing.
    const double columns = std::ceil(subsamples * width / side), rows = std::ceil(subsamples * height / side);
    // Each tile, its place in the grid and in the active list, and the room it keeps for its triangles.
    const double tile = sizeof(VisibilityTile) + sizeof(VisibilityTile*) + sizeof(int) + 10 * sizeof(TileTriangle);
    return columns * rows * tile;
}

VisibilityRenderer::VisibilityRenderer(SceneX* scene, const RenderSettings* settings, Camera* camera,
                                       bool shadowPass, FragmentPool* pool)
    : shadowPass_(shadowPass)
{
    // Without a pool from the caller the renderer makes and owns one. A pool passed in stays the
    // caller's and must outlive the renderer, as tiles give their blocks back when they are
    // deleted.
    if (!pool) {
        ownPool_.reset(new FragmentPool());
        pool = ownPool_.get();
    }
    pool_ = pool;
    std::printf("creating visibility tiles...\n");
    subsamples_ = settings->samplesPerAxis < 1 ? 1 : settings->samplesPerAxis;
    double w = settings->width, h = settings->height;
    // A size that is zero, negative, too large or NaN fails the test and becomes 0, which ends the
    // setup below before any tile is made.
    widthSub_ = (w > 0.0 && w < 1e6) ? static_cast<int>(subsamples_ * w) : 0;
    heightSub_ = (h > 0.0 && h < 1e6) ? static_cast<int>(subsamples_ * h) : 0;
    pixelAspect_ = settings->pixelAspect;
    camera_ = camera;
    if (!camera_ && scene)
        camera_ = dynamic_cast<Camera*>(scene->findCamera("dflt_cam"));
    occlusion_ = settings->mode2;
    if (!camera_ || widthSub_ < 1 || heightSub_ < 1) {
        std::printf("setup done...\n");
        return;
    }
    lens_ = camera_->lens();
    nearClip_ = camera_->nearClip();
    farClip_ = camera_->farClip();

    double r = static_cast<double>(widthSub_) / heightSub_;
    double A = settings->cameraAspect != 0.0 ? settings->cameraAspect : camera_->aspect();
    perspective_ = camera_->projection() == CameraPerspective ? 1 : 0;
    bool scalesOk = true;
    if (perspective_) {
        double ap = camera_->aperture();
        // The aperture spans the width of the frame. With square pixels both branches give the
        // same scales: 1280 x 960 subpixels and an aperture of 1.6 make 800 on both axes. The
        // aspects only decide which axis takes the pixel aspect.
        if (r >= A) {
            scaleX_ = widthSub_ / (ap * pixelAspect_);
            scaleY_ = heightSub_ / (ap / r);
        } else {
            scaleX_ = widthSub_ / ap;
            scaleY_ = heightSub_ * r * pixelAspect_ / ap;
        }
    } else {
        double ow = camera_->orthoWidth();
        // A camera framed on a single point has no width: it sees nothing.
        if (!(ow > 0.0) || !(A > 0.0)) {
            scalesOk = false;
        } else if (camera_->scaleVertically()) {
            // Width and height are fitted separately, so the picture is stretched when the frame's
            // shape differs from the camera's.
            scaleX_ = widthSub_ / ow;
            scaleY_ = heightSub_ / (ow / A);
        } else if (A >= r) {
            // The camera's shape is wider than the frame's, so its height is fitted and the sides
            // fall outside. With width 10, aspect 2 and a frame of 100 x 100, the scale is 100 / 5
            // = 20 and 5 units of the width are seen. The other branch fits the width instead.
            scaleX_ = scaleY_ = heightSub_ / (ow / A);
        } else {
            scaleX_ = scaleY_ = widthSub_ / ow;
        }
    }
    // The scales and, for perspective, the lens are divisors below. If one of them cannot be used,
    // the tiles are still made but no object is filed, so none becomes active.
    if (!std::isfinite(scaleX_) || !std::isfinite(scaleY_) || scaleX_ == 0.0 || scaleY_ == 0.0 ||
        (perspective_ && !(lens_ != 0.0 && std::isfinite(lens_))))
        scalesOk = false;

    std::printf("Maximum Tile Area set to %d subpixels.\n", settings->limit);
    tileSide_ = TileSide(*settings);
    // Rounds up in whole numbers: 1300 subpixels with a side of 40 give 1299 / 40 + 1 = 33
    // columns.
    columns_ = (widthSub_ - 1) / tileSide_ + 1;
    rows_ = (heightSub_ - 1) / tileSide_ + 1;
    std::printf("Screen tiled to %d sections.\n", columns_ * rows_);
    tiles_.assign(static_cast<size_t>(columns_) * rows_, nullptr);
    for (int c = 0; c < columns_; ++c)
        for (int row = 0; row < rows_; ++row) {
            int x0 = c * tileSide_, y0 = row * tileSide_;
            int x1 = std::min(x0 + tileSide_ - 1, widthSub_ - 1);
            int y1 = std::min(y0 + tileSide_ - 1, heightSub_ - 1);
            // Tiles are stored column by column; fileTriangle uses the same c * rows_ + row. The
            // last column and row may be narrower.
            tiles_[c * rows_ + row] = new VisibilityTile(this, x0, x1, y0, y1, subsamples_);
        }

    triangleCount_ = 0;
    quality_ = settings->shadowFlag ? 1 : 0;
    if (scalesOk && scene) {
        valid_ = true;
        cameraInverse_ = camera_->worldMatrix().inverse();
        invScaleX_ = 1.0 / scaleX_;
        invScaleY_ = 1.0 / scaleY_;
        halfWOverScaleX_ = widthSub_ / (2.0 * scaleX_);
        halfHOverScaleY_ = heightSub_ / (2.0 * scaleY_);
        invScaleXLens_ = invScaleX_ / lens_;
        invScaleYLens_ = invScaleY_ / lens_;
        halfWOverScaleXLens_ = halfWOverScaleX_ / lens_;
        halfHOverScaleYLens_ = halfHOverScaleY_ / lens_;
        SceneItem* only = nullptr;
        // With nothing selected this stays null, no object equals it, and the picture is empty.
        if (settings->renderSelectedOnly)
            only = scene->selectionCount() > 0 ? scene->selectedItem(0) : nullptr;
        for (int i = 0; i < scene->objectCount(); ++i) {
            SceneObject* object = dynamic_cast<SceneObject*>(scene->object(i));
            if (!object || !object->isVisible() || object->opacity() == 0.0)
                continue;
            if (settings->renderSelectedOnly && object != only)
                continue;
            addObject(object, i);
        }
    }
    std::printf("Scene contains %d triangles.\n", triangleCount_);
    // Lists the tiles that received a triangle, so it must come after the last addObject. Tile
    // numbers seen by callers count along this list, not along the grid.
    for (int k = 0; k < static_cast<int>(tiles_.size()); ++k)
        if (!tiles_[k]->isEmpty())
            activeTiles_.push_back(k);
    std::printf("setup done...\n");
}

VisibilityRenderer::~VisibilityRenderer()
{
    // Tiles must go while the pool still exists, since their destructors give blocks back. The
    // renderer's own pool is a member and is destroyed after this body. Entries that releaseTile
    // has set to null are harmless to delete.
    for (VisibilityTile* t : tiles_)
        delete t;
}

// Readies the i-th active tile; the renderer keeps ownership. Null is returned for an index out of
// range and for a tile already released.
VisibilityTile* VisibilityRenderer::renderTile(int i)
{
    if (i < 0 || i >= tileCount())
        return nullptr;
    std::printf("getting tile %d\n", i);
    VisibilityTile* tile = tiles_[activeTiles_[i]];
    if (tile)
        tile->rasterise();
    return tile;
}

// Frees a tile with its triangles and fragments. The index stays in place so that the numbers of
// the other tiles do not shift; pointers to the tile or its lists end here.
void VisibilityRenderer::releaseTile(int i)
{
    if (i < 0 || i >= tileCount())
        return;
    delete tiles_[activeTiles_[i]];
    tiles_[activeTiles_[i]] = nullptr;
}

// Takes a camera-space point to subpixels, with the view axis at the middle of the frame. The
// camera looks along negative z, so d is the positive distance ahead of it, returned in z. A point
// at d = 0 is not divided by it.
Vector3 VisibilityRenderer::project(const Vector3& p) const
{
    double d = -p.z;
    double x = p.x, y = p.y;
    if (perspective_ && d != 0.0) {
        x *= lens_ / d;
        y *= lens_ / d;
    }
    return Vector3(x * scaleX_ + widthSub_ / 2.0, y * scaleY_ + heightSub_ / 2.0, d);
}

MaterialX* VisibilityRenderer::polygonMaterial(const TileTriangle& t) const
{
    return t.info.object ? t.info.object->faceMaterial(t.info.polygonIndex, true) : nullptr;
}

// Files the visible faces of one object as triangles, working out for each the planes that later
// give depth and weights at any subpixel. Points are projected once for the whole mesh, then faces
// are checked and split.
void VisibilityRenderer::addObject(SceneObject* object, int objectIndex)
{
    int stamp = 0;
    PolyMesh* mesh = object->mesh(quality_, &stamp);
    if (!mesh)
        return;
    // The product applies the object's world matrix first and the camera's inverse second.
    Matrix4 toCamera = Matrix4Multiply(object->worldMatrix(), cameraInverse_);
    const int np = mesh->pointCount();
    std::vector<Vector3> cam(static_cast<size_t>(np));
    qrqrArray<Vector3> screen(np, 10);
    screen.setCount(np);
    for (int i = 0; i < np; ++i) {
        cam[i] = toCamera.transformPoint(mesh->point(i));
        screen.item(i) = project(cam[i]);
    }
    // The line styles need the edge lists.
    bool lines = false, thicken = false;
    for (int i = 0; i < object->materialCount(true); ++i) {
        MaterialX* m = object->material(i, true);
        if (m && (m->style() == MaterialWireframe || m->style() == MaterialHiddenLine)) {
            lines = true;
            thicken = thicken || m->thickenSilhouette();
        }
    }
    // Must run before tiles are scanned, as buildSegments reads these lists from the object. The
    // outline also depends on the projected points, so it is built for this camera.
    if (lines)
        object->buildGroupEdges(*mesh);
    if (thicken)
        object->buildOutlineEdges(*mesh, screen);

    // Faces on a line but for their rounding, lying on the surface of others, are left out
    // (found again only when the mesh changes: the object's render cache keeps them).
    std::vector<char> found;
    RenderVertexTable* cache = object->renderTable(nullptr, nullptr);
    if (!cache)
        mesh->unseenFaces(found);
    // Face by face flags, either kept by the object's cache or held in the local vector, which
    // therefore lives as long as this reference.
    const std::vector<char>& unseen = cache ? cache->unseenFaces(*mesh, stamp) : found;
    const double opacity = object->opacity();
    for (int face = 0; face < mesh->polygonCount(); ++face) {
        const MeshFace& f = mesh->face(face);
        if (f.kind != MeshFaceKind || f.count < 3 || !f.vertexIndices || unseen[static_cast<size_t>(face)])
            continue;
        MaterialX* m = object->faceMaterial(face, true);
        if (shadowPass_ && m && m->style() == MaterialMatte)
            continue;
        // Opaque triangles let insert drop what is behind them, so any doubt rules it out: a
        // missing material, some transparency, a transparency map or wireframe, which has gaps.
        bool opaque = occlusion_ && m && m->transparency() == 0.0 && !m->hasMapFlag(MaterialTransparencyMapFlag) &&
                      m->style() != MaterialWireframe;
        bool indicesOk = true;
        // One index outside the mesh rejects the whole face, before its indices are used to read
        // the point arrays.
        for (int k = 0; k < f.count; ++k)
            if (f.vertexIndices[k] < 0 || f.vertexIndices[k] >= np)
                indicesOk = false;
        if (!indicesOk)
            continue;
        // Faces are split as a fan around their first vertex: five vertices give 0-1-2, 0-2-3 and
        // 0-3-4.
        for (int i = 0; i + 2 < f.count; ++i) {
            const int vi[3] = {f.vertexIndices[0], f.vertexIndices[i + 1], f.vertexIndices[i + 2]};
            const Vector3 P[3] = {cam[vi[0]], cam[vi[1]], cam[vi[2]]};
            const Vector3 S[3] = {screen.item(vi[0]), screen.item(vi[1]), screen.item(vi[2])};
            // A triangle wholly before the near plane is dropped here; one that crosses it is cut
            // in fileTriangle.
            if (S[0].z < nearClip_ && S[1].z < nearClip_ && S[2].z < nearClip_)
                continue;
            TriangleInfo info;
            info.object = object;
            info.objectIndex = objectIndex;
            info.polygonIndex = face;
            info.fanIndex = i;
            if (opaque) {
                info.flags |= TriangleOpaque;
                // Only opaque triangles are marked faded, and only for an object opacity strictly
                // between 0 and 1. insert then keeps just the object's nearest surface in a
                // subpixel.
                if (opacity > 0.0 && opacity < 1.0)
                    info.flags |= TriangleFaded;
            }
            Vector3 n = NormalizeVector3((P[1] - P[0]).cross(P[2] - P[0]));
            // The plane is n . P + pd = 0 in camera space, taken through the first corner.
            double pd = -n.dot(P[0]);
            Vector3 depthPlane;
            if (perspective_) {
                // The plane passes through the eye, so the triangle is seen edge-on and would need
                // a division by zero.
                if (pd == 0.0)
                    continue;
                // This plane gives 1 / depth. Writing a camera point as its screen position times
                // depth and dividing the plane equation by depth leaves an expression linear in
                // the screen position, which a span can step through by addition.
                depthPlane = Vector3(-n.x / (pd * scaleX_ * lens_), -n.y / (pd * scaleY_ * lens_),
                                     (n.z + n.x * halfWOverScaleXLens_ + n.y * halfHOverScaleYLens_) / pd);
            } else {
                // For parallel rays a plane with n.z = 0 is edge-on. Otherwise the depth itself is
                // linear on the screen and the plane below holds it directly.
                if (n.z == 0.0)
                    continue;
                depthPlane = Vector3(n.x / (n.z * scaleX_), n.y / (n.z * scaleY_),
                                     (pd - n.x * halfWOverScaleX_ - n.y * halfHOverScaleY_) / n.z);
            }
            if (!std::isfinite(depthPlane.x) || !std::isfinite(depthPlane.y) || !std::isfinite(depthPlane.z))
                continue;
            Vector2 s0(S[0].x, S[0].y), s1(S[1].x, S[1].y), s2(S[2].x, S[2].y);
            Vector2 r(s1.x - s2.x, s1.y - s2.y), s(s0.x - s2.x, s0.y - s2.y);
            // nA is perpendicular to the edge from s2 to s1 and nB to the edge from s2 to s0, so
            // each weight is zero along its opposite edge.
            Vector2 nA(r.y, -r.x), nB(-s.y, s.x);
            // Both products equal twice the signed area on the screen; zero means the triangle has
            // collapsed to a line or point.
            double bA = nA.dot(s), bB = nB.dot(r);
            if (bA == 0.0 || bB == 0.0)
                continue;
            double kA = 1.0, kB = 1.0;
            if (perspective_) {
                // Scales each weight by 1 / depth at its own corner. At s0 plane A then equals the
                // depth plane, and the quotient in baryAt is 1.
                kA = PlaneAt(depthPlane, s0.x, s0.y);
                kB = PlaneAt(depthPlane, s1.x, s1.y);
                if (kA == 0.0)
                    kA = 1.0;
                if (kB == 0.0)
                    kB = 1.0;
            }
            Vector2 gA(nA.x * kA / bA, nA.y * kA / bA), gB(nB.x * kB / bB, nB.y * kB / bB);
            // The constants make both planes zero at s2, the corner whose weight is what remains,
            // 1 - u - v.
            Vector3 baryA(gA.x, gA.y, -gA.dot(s2)), baryB(gB.x, gB.y, -gB.dot(s2));
            if (!std::isfinite(baryA.z) || !std::isfinite(baryB.z))
                continue;
            // The normal points towards the eye: under perspective the eye is on the plane's
            // positive side, and for parallel rays the camera looks along negative z.
            if (perspective_ ? pd > 0.0 : n.z > 0.0)
                info.flags |= TriangleFacesCamera;
            const Vector2 unclipped[3] = {s0, s1, s2};
            fileTriangle(P, unclipped, info, depthPlane, baryA, baryB);
        }
    }
}

// Cuts a triangle at the near plane, projects the one or two pieces and adds a copy of each to the
// tiles under its box. Nothing is filed if fewer than three corners remain.
void VisibilityRenderer::fileTriangle(const Vector3* P, const Vector2*, const TriangleInfo& info,
                                      const Vector3& depthPlane, const Vector3& baryA, const Vector3& baryB)
{
    // Near clipping in camera space.
    Vector3 pts[4];
    int count = 0;
    for (int k = 0; k < 3; ++k) {
        const Vector3& V = P[k];
        const Vector3& W = P[(k + 2) % 3];
        bool vIn = -V.z >= nearClip_, wIn = -W.z >= nearClip_;
        // Corner V is compared with the corner before it, and the crossing is added before V so
        // the outline stays in order. With near 1, V.z = -3 and W.z = 0, t = (1 - 3) / (-3 - 0) =
        // 2 / 3, which puts the new point at z = -1.
        if (vIn != wIn) {
            double t = (nearClip_ + V.z) / (V.z - W.z);
            pts[count++] = V * (1.0 - t) + W * t;
        }
        if (vIn)
            pts[count++] = V;
    }
    if (count < 3)
        return;
    // One corner cut off leaves four points and two triangles; two cut off leave three points and
    // one.
    const int tris = count == 4 ? 2 : 1;
    const int order[2][3] = {{0, 1, 2}, {0, 2, 3}};
    for (int k = 0; k < tris; ++k) {
        ++triangleCount_;
        TileTriangle t;
        Vector3 a = project(pts[order[k][0]]), b = project(pts[order[k][1]]), c = project(pts[order[k][2]]);
        t.s0 = Vector2(a.x, a.y);
        t.s1 = Vector2(b.x, b.y);
        t.s2 = Vector2(c.x, c.y);
        t.info = info;
        t.yRange.set(std::min({a.y, b.y, c.y}), std::max({a.y, b.y, c.y}));
        // Both pieces keep the planes of the uncut triangle. Depth and weights are functions of
        // the screen position, so they still refer to the original corners and no weights are
        // needed for the cut points.
        t.depthPlane = depthPlane;
        t.baryA = baryA;
        t.baryB = baryB;
        double xmin = std::min({a.x, b.x, c.x}), xmax = std::max({a.x, b.x, c.x});
        long long x0 = Floor(xmin + 0.5), x1 = Floor(xmax - 0.5);
        long long y0 = Floor(t.yRange.min + 0.5), y1 = Floor(t.yRange.max - 0.5);
        // Drops a piece outside the frame, and one whose box lies between subpixel centres: x from
        // 3.6 to 4.4 gives x0 = 4 and x1 = 3.
        if (x1 < 0 || y1 < 0 || x0 > widthSub_ - 1 || y0 > heightSub_ - 1 || x0 > x1 || y0 > y1)
            continue;
        // Clamping to the frame comes before the division, so the tile indices are valid. With a
        // side of 40, subpixels 35 to 85 touch columns 0 to 2.
        int c0 = ClampIndex(x0, 0, widthSub_ - 1) / tileSide_, c1 = ClampIndex(x1, 0, widthSub_ - 1) / tileSide_;
        int r0 = ClampIndex(y0, 0, heightSub_ - 1) / tileSide_, r1 = ClampIndex(y1, 0, heightSub_ - 1) / tileSide_;
        // The box decides, so a tile may get a triangle that crosses only its neighbours.
        // scanTriangle then finds empty spans there.
        for (int col = c0; col <= c1; ++col)
            for (int row = r0; row <= r1; ++row)
                tiles_[col * rows_ + row]->addTriangle(t);
    }
}

// Builds the screen lines for the polygon of triangle t into the list shared by all tiles. The
// polygon is noted first, so one that yields no lines is not tried again for its other triangles.
void VisibilityRenderer::buildSegments(const TileTriangle& t, double halfWidth, bool thicken)
{
    segments_.clear();
    segmentObject_ = t.info.object;
    segmentPolygon_ = t.info.polygonIndex;
    SceneObject* object = t.info.object;
    int stamp = 0;
    PolyMesh* mesh = object->mesh(quality_, &stamp);
    if (!mesh || t.info.polygonIndex >= mesh->polygonCount())
        return;
    Matrix4 toCamera = Matrix4Multiply(object->worldMatrix(), cameraInverse_);
    const MeshFace& f = mesh->face(t.info.polygonIndex);
    const int np = mesh->pointCount();
    auto screenOf = [&](int index) {
        Vector3 s = project(toCamera.transformPoint(mesh->point(index)));
        return Vector2(s.x, s.y);
    };
    // The polygon's outline on the screen, used below to drop lines that cannot touch it.
    std::vector<Vector2> polygon;
    for (int k = 0; k < f.count; ++k)
        if (f.vertexIndices[k] >= 0 && f.vertexIndices[k] < np)
            polygon.push_back(screenOf(f.vertexIndices[k]));
    auto makeSegment = [&](int ia, int ib, const Vector2& a, const Vector2& b, bool cull) {
        Vector2 d(b.x - a.x, b.y - a.y);
        double length = d.length();
        // An edge seen end-on has no direction to normalise, and the negated test also drops a NaN
        // length.
        if (!(length > 0.0))
            return;
        LineSegment s;
        s.direction = Vector2(d.x / length, d.y / length);
        s.normal = Vector2(-s.direction.y, s.direction.x);
        s.origin = a;
        s.length = length;
        s.halfWidth = halfWidth;
        if (cull) {
            // Drops a line if all corners lie beyond the same side of its strip. Corners beyond
            // different sides keep it, since the polygon may still cross the strip.
            bool allBefore = true, allAfter = true, allBelow = true, allAbove = true;
            for (const Vector2& p : polygon) {
                Vector2 q(p.x - a.x, p.y - a.y);
                double along = s.direction.dot(q), across = s.normal.dot(q);
                allBefore = allBefore && along < -halfWidth;
                allAfter = allAfter && along > length + halfWidth;
                allBelow = allBelow && across < -halfWidth;
                allAbove = allAbove && across > halfWidth;
            }
            if (allBefore || allAfter || allBelow || allAbove)
                return;
        }
        // Moving the origin by half a width along the normal puts the edge on the strip's border:
        // with half width 1.5 the line covers 0 to 3 subpixels on one side instead of 1.5 on each.
        if (thicken && ia >= 0 && object->hasOutlineEdge(ia, ib)) {
            s.origin = Vector2(a.x + s.normal.x * halfWidth, a.y + s.normal.y * halfWidth);
        }
        segments_.push_back(s);
    };
    int group = f.smoothingGroup;
    // A face without a listed group draws its own outline. Each corner is joined to the one before
    // it, and corner 0 to the last, which closes the loop.
    if (group < 0 || group >= object->groupEdgeListCount()) {
        int n = f.count;
        for (int k = 0; k < n; ++k) {
            int from = k == 0 ? n - 1 : k - 1;
            int ia = f.vertexIndices[from], ib = f.vertexIndices[k];
            if (ia < 0 || ia >= np || ib < 0 || ib >= np)
                continue;
            makeSegment(ia, ib, screenOf(ia), screenOf(ib), false);
        }
    } else {
        const qrqrArray<GroupEdge>& edges = object->groupEdges(group);
        for (int k = 0; k < edges.count(); ++k) {
            const GroupEdge& e = edges.item(k);
            if (e.from < 0 || e.from >= np || e.to < 0 || e.to >= np)
                continue;
            // The list holds the edges of a whole group, many of them perhaps far from this
            // polygon, so culling is on here. It shortens the list that OnLine walks for each
            // subpixel.
            makeSegment(e.from, e.to, screenOf(e.from), screenOf(e.to), true);
        }
    }
}

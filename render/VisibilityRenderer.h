// The software visibility renderer: cuts the frame into square tiles of
// subpixels, files the camera-space triangles of the visible objects in the
// tiles their screen boxes touch, rasterises a tile on demand into per-
// subpixel fragment lists sorted front to back, and merges the lists of one
// pixel into coverage samples with the barycentric weights of each visible
// piece.  The main renderer shades the samples; the shadow pass reads the
// fragment lists of a light's view.
#pragma once

#include <memory>
#include <vector>

#include "core/Matrix4.h"
#include "core/Vector.h"
#include "render/FragmentPool.h"

class Camera;
class MaterialX;
class PolyMesh;
class SceneObject;
class SceneX;
struct RenderSettings;

// Bits of TriangleInfo::flags.
enum { TriangleOpaque = 0x1, TriangleFacesCamera = 0x2, TriangleFaded = 0x4 };

struct TriangleInfo {
    SceneObject* object = nullptr;
    int objectIndex = 0;
    int polygonIndex = 0;
    int fanIndex = 0;
    int flags = 0;
};

struct TileTriangle {
    Vector2 s0, s1, s2;
    TriangleInfo info;
    Interval yRange;
    // a x + b y + c: inverse depth (perspective) or depth (orthographic).
    Vector3 depthPlane;
    // Barycentric weights of the first and second vertex of the whole triangle
    // (premultiplied by the inverse depth for a perspective camera).
    Vector3 baryA, baryB;
};

struct Fragment {
    double depth;
    Fragment* next;
    int id;
    int objectIndex;
    unsigned char opaque;
    unsigned char faded;
};

// One visible piece of one surface in one pixel.  others and behind are
// indices into the tile's sample array, -1 for none.
struct PixelSample {
    int id = -1;
    double coverage = 0.0;
    double u = 0.0, v = 0.0;
    double cornerU[4] = {0, 0, 0, 0};
    double cornerV[4] = {0, 0, 0, 0};
    int others = -1;
    int behind = -1;
};

struct LineSegment {
    Vector2 direction;
    Vector2 normal;
    Vector2 origin;
    double length = 0.0;
    double halfWidth = 0.0;
};

class VisibilityRenderer;

class VisibilityTile {
public:
    // Fragments a block of the pool holds.
    static constexpr int kBlockFragments = FragmentPool::kBlockFragments;

    VisibilityTile(VisibilityRenderer* renderer, int subX0, int subX1, int subY0, int subY1, int subsamples);
    ~VisibilityTile();
    VisibilityTile(const VisibilityTile&) = delete;
    VisibilityTile& operator=(const VisibilityTile&) = delete;

    // The coverage samples of pixel (x, y) of the tile's pixel rectangle: the
    // first sample, or null when nothing covers the pixel.  Valid until the
    // next call.  The tile's fragment lists are made a band of whole pixel
    // rows at a time, when a query first reaches the band.
    const PixelSample* pixel(int x, int y)
    {
        // One subpixel a pixel, in the band already made: a list of one
        // fragment is the pixel's one sample.
        if (subsamples == 1 && rasterised_ && !counting_ && y >= bandY0_ && y <= bandY1_ && x >= subX0 &&
            x <= subX1) {
            const Fragment* head =
                heads_[static_cast<size_t>(y - bandY0_) * static_cast<size_t>(subX1 - subX0 + 1) +
                       static_cast<size_t>(x - subX0)];
            if (head && !head->next) {
                sampleCount_ = 0;
                return wholeSample(head->id, x, y);
            }
        }
        return queryPixel(x, y);
    }
    // The fragment lists of row y's pixels at one subpixel a pixel, from
    // pixelX0 on (the band made when not made), valid until a query reaches
    // another band; null for more subpixels a pixel, before rasterising and
    // for rows outside the tile.
    Fragment* const* pixelRow(int y)
    {
        if (subsamples != 1 || !rasterised_ || y < subY0 || y > subY1)
            return nullptr;
        if (y < bandY0_ || y > bandY1_)
            rasteriseBand(y);
        return &heads_[static_cast<size_t>(y - bandY0_) * static_cast<size_t>(subX1 - subX0 + 1)];
    }
    // What covers a pixel of pixelRow whose list is head: nothing, one
    // fragment whose triangle's samples take no weights (so that the sample
    // pixel() makes holds only its id, coverage 1 and zeros), or more (ask
    // pixel()).
    enum PixelCover { CoverNone, CoverWhole, CoverMixed };
    PixelCover cover(const Fragment* head) const
    {
        if (!head)
            return CoverNone;
        return head->next || weightsOf(SampleTriangle(head->id)) != 0 ? CoverMixed : CoverWhole;
    }
    // Sample i of the last pixel query (the targets of others and behind).
    const PixelSample* sample(int i) const
    {
        return i >= 0 && static_cast<size_t>(i) < sampleCount_ ? &samples_[i] : nullptr;
    }
    int sampleCount() const { return static_cast<int>(sampleCount_); }
    const TileTriangle& triangle(int index) const { return triangles_[index]; }
    int triangleCount() const { return static_cast<int>(triangles_.size()); }
    // The fragment list of subpixel (x, y), or null.  Valid until a query
    // reaches another band of rows.
    Fragment* fragments(int x, int y);
    // The triangle of sample id: a triangle's own or its fill's (-2 - triangle),
    // -1 for none.
    static int SampleTriangle(int id) { return id >= 0 ? id : (id <= -2 ? -2 - id : -1); }
    // An id no sample has.
    static constexpr int kNoSample = -1 - 0x3fffffff;
    // Bits of the weights a triangle's samples are given.
    enum { WeightsCentre = 1, WeightsCorners = 2 };
    // Limits the weights of each triangle's samples to the bits of its entry
    // (the centre's u and v, the corners' cornerU and cornerV); the weights
    // left out stay zero.  Until the tile is rasterised again; every weight
    // before the first call.
    void limitWeights(const std::vector<unsigned char>& wanted)
    {
        for (size_t i = 0; i < weights_.size(); ++i)
            weights_[i] = i < wanted.size() ? wanted[i] : 0;
    }
    bool isEmpty() const { return triangles_.empty(); }

    int pixelX0, pixelX1, pixelY0, pixelY1;
    int subX0, subX1, subY0, subY1;
    int subsamples;

private:
    friend class VisibilityRenderer;

    void addTriangle(const TileTriangle& t) { triangles_.push_back(t); }
    // pixel(x, y) in every case.
    const PixelSample* queryPixel(int x, int y);
    // Starts a rasterising of the tile: no band made yet.
    void rasterise();
    // Makes the lists of the band holding subpixel row y, when not made.
    void rasteriseBand(int y);
    // Files triangle index's fragments in the band's rows.
    void scanTriangle(int index);
    // Files a fragment like f at depth in the list at head, counting it in
    // *inserted (when not null) when it goes in.
    void insert(Fragment** head, int* inserted, double depth, const Fragment& f);
    // Files a fragment like f at depth in the list of subpixel at of the
    // band: an empty list takes it at once.
    void file(size_t at, double depth, const Fragment& f)
    {
        Fragment** head = &heads_[at];
        if (*head) {
            insert(head, counting_ ? &inserted_[at] : nullptr, depth, f);
            return;
        }
        if (counting_)
            ++inserted_[at];
        *head = newFragment(depth, f);
    }
    // A new fragment like f at depth, the end of its list.
    Fragment* newFragment(double depth, const Fragment& f)
    {
        Fragment* n = blockUsed_ < kBlockFragments ? &block_[blockUsed_++] : newBlock();
        n->depth = depth;
        n->next = nullptr;
        n->id = f.id;
        n->objectIndex = f.objectIndex;
        n->opaque = f.opaque;
        n->faded = f.faded;
        return n;
    }
    // Takes a block from the pool and answers its first fragment.
    Fragment* newBlock();
    int resolve(Fragment** heads, const int* cols, const int* rows, int count, int pixelX, int pixelY);
    // Appends the sample of triangle id covering n subpixels whose columns
    // and rows sum to sumCol and sumRow; answers its index.
    int addSample(int id, int n, double sumCol, double sumRow, int others, int behind, int pixelX, int pixelY);
    // The one sample of triangle id covering every subpixel of the pixel,
    // as addSample makes it, the first of the pixel.
    const PixelSample* wholeSample(int id, int pixelX, int pixelY);
    // A sample slot after the pixel's others, every field to be written.
    PixelSample& newSample();
    // Adds a slot to the samples.
    void growSamples();
    // The weights limitWeights gives triangle tri's samples (none for no triangle).
    int weightsOf(int tri) const
    {
        return static_cast<unsigned>(tri) < weights_.size() ? weights_[static_cast<size_t>(tri)] : 0;
    }
    // Sets s's weights for triangle tri (ids of no triangle get zeros): the
    // centre's at subpixel (cx, cy), the corners' at the pixel's corners.
    void setWeights(PixelSample& s, int tri, double cx, double cy, int pixelX, int pixelY) const;
    void baryAt(const TileTriangle& t, double x, double y, double* u, double* v) const;

    VisibilityRenderer* renderer_;
    void giveBackBlocks();

    std::vector<Fragment*> blocks_;
    // The last block taken and the fragments used of it.
    Fragment* block_ = nullptr;
    int blockUsed_ = kBlockFragments;
    bool rasterised_ = false;
    // The column and row sums over all subpixels of a pixel.
    double wholeSumCol_ = 0.0, wholeSumRow_ = 0.0;
    // The same sums over the subpixel count: a whole pixel's mean column and row.
    double wholeMeanCol_ = 0.0, wholeMeanRow_ = 0.0;
    // The subpixel rows whose lists are made, and a band's height.
    int bandY0_ = 0, bandY1_ = -1, bandRows_ = 1;
    // The lists of the band's subpixels, row by row.
    std::vector<Fragment*> heads_;
    // Fragments inserted into each subpixel's list, a bound of its length,
    // when counting.
    bool counting_ = false;
    std::vector<int> inserted_;
    // The samples of the last pixel query are the first sampleCount_; the
    // slots beyond are kept for the next queries.
    std::vector<PixelSample> samples_;
    size_t sampleCount_ = 0;
    // The subpixel lists of the pixel being resolved, with their columns and rows.
    std::vector<Fragment*> pixelHeads_;
    std::vector<int> pixelCols_, pixelRows_;
    std::vector<Interval> rowSpans_;
    std::vector<TileTriangle> triangles_;
    // The weights each triangle's samples get.
    std::vector<unsigned char> weights_;
};

class VisibilityRenderer {
public:
    // Tiles the frame and files every visible object's triangles; without a
    // camera the scene's "dflt_cam" is used.  The tiles' fragments come from
    // pool, which outlives the renderer (without one, from a pool of the
    // renderer's own).
    VisibilityRenderer(SceneX* scene, const RenderSettings* settings, Camera* camera, bool shadowPass,
                       FragmentPool* pool = nullptr);
    ~VisibilityRenderer();
    VisibilityRenderer(const VisibilityRenderer&) = delete;
    VisibilityRenderer& operator=(const VisibilityRenderer&) = delete;

    // The side of the square tiles the settings cut the frame into, in subpixels.
    static int TileSide(const RenderSettings& settings);
    // The memory of the tiles of a width x height frame before any triangle is filed in them.
    static double TileMemory(const RenderSettings& settings, int width, int height);

    int tileCount() const { return static_cast<int>(activeTiles_.size()); }
    // Rasterises active tile i and answers it (null when released).
    VisibilityTile* renderTile(int i);
    void releaseTile(int i);

    Camera* camera() const { return camera_; }
    int widthSub() const { return widthSub_; }
    int heightSub() const { return heightSub_; }
    int triangleTotal() const { return triangleCount_; }
    int tileColumns() const { return columns_; }
    int tileRows() const { return rows_; }
    // Tile k of the column-major grid (null when released).
    VisibilityTile* gridTile(int k) const { return tiles_[k]; }
    int activeTileIndex(int i) const { return activeTiles_[i]; }
    bool isPerspective() const { return perspective_ != 0; }
    double scaleX() const { return scaleX_; }
    double scaleY() const { return scaleY_; }
    // Camera-space point to screen position (subpixels) with its depth.
    Vector3 project(const Vector3& p) const;

private:
    friend class VisibilityTile;

    void addObject(SceneObject* object, int objectIndex);
    void fileTriangle(const Vector3* camPts, const Vector2* screenUnclipped, const TriangleInfo& info,
                      const Vector3& depthPlane, const Vector3& baryA, const Vector3& baryB);
    // Material of a filed triangle's polygon.
    MaterialX* polygonMaterial(const TileTriangle& t) const;
    // Segment list of a filed triangle's polygon for the line styles.
    void buildSegments(const TileTriangle& t, double halfWidth, bool thicken);

    std::unique_ptr<FragmentPool> ownPool_;
    FragmentPool* pool_ = nullptr;
    int occlusion_ = 1;
    double pixelAspect_ = 1.0;
    std::vector<VisibilityTile*> tiles_;
    std::vector<int> activeTiles_;
    double invScaleX_ = 0, invScaleY_ = 0, halfWOverScaleX_ = 0, halfHOverScaleY_ = 0;
    double invScaleXLens_ = 0, invScaleYLens_ = 0, halfWOverScaleXLens_ = 0, halfHOverScaleYLens_ = 0;
    double scaleX_ = 1, scaleY_ = 1;
    int widthSub_ = 0, heightSub_ = 0;
    int perspective_ = 1;
    double lens_ = 50, nearClip_ = 1, farClip_ = 0;
    Camera* camera_ = nullptr;

    bool shadowPass_ = false;
    bool valid_ = false;
    int triangleCount_ = 0;
    int quality_ = 1;
    int subsamples_ = 1;
    int columns_ = 0, rows_ = 0, tileSide_ = 1;
    Matrix4 cameraInverse_;

    // The polygon being drawn with lines.
    std::vector<LineSegment> segments_;
    SceneObject* segmentObject_ = nullptr;
    int segmentPolygon_ = -1;
};

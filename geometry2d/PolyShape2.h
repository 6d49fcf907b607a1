#pragma once

// Planar polygon sets with holes: closed loops stored as circular linked
// lists over one shared list of entries, so that loops can be split, joined,
// cut and handed out without moving data. After orientation outer loops run
// counter-clockwise and holes clockwise: the filled region lies on the left
// of every edge. The per-vertex normals point outwards.

#include "core/Vector.h"
#include "core/qrqrArray.h"
#include "geometry2d/Planar2.h"

// One entry of the prec list: the edge from its vertex to the vertex of the
// entry `next`. vertexID -1 marks a deleted entry, next -1 a removed edge.
struct PrecEntry {
    int vertexID = -1;
    int next = -1;
};

// Triangle from three points a, b, c, kept as two edges from the apex c.
struct Triangle2 {
    Vector2 edgeA;
    Vector2 edgeB;
    Vector2 apex;
    double doubledArea = 0.0;

    Triangle2(const Vector2& a, const Vector2& b, const Vector2& c)
        : edgeA(a - c), edgeB(b - c), apex(c), doubledArea((b - c).cross(a - c))
    {
    }
    double area() const { return 0.5 * (doubledArea < 0.0 ? -doubledArea : doubledArea); }
};

// A place where a loop crosses a cutting line: the entry whose outgoing edge
// leaves the crossing point and the crossing's parameter along the line.
struct CutSite {
    int entry = -1;
    double parameter = 0.0;
};
int CompareCutSites(const void* a, const void* b);

class PredecessorIndex;

class PolyShape2 : public BucketGrid2 {
public:
    qrqrArray<int> gridEntries;
    qrqrArray<PrecEntry> prec;
    qrqrArray<Vector2> positions;
    qrqrArray<Vector2> normals;

    PolyShape2();
    PolyShape2(const PolyShape2& other);
    PolyShape2& operator=(const PolyShape2& other);
    ~PolyShape2();

    // Empties the prec list, the positions and the normals (the grid stays).
    void clear();

    // ---- loops, merging, orientation, hand-out
    void addLoop(const qrqrArray<Vector2>& points, const qrqrArray<Vector2>& loopNormals);
    int mergeDuplicates(double tolerance, double angle);
    int loopContainsPoint(int entry, int vertex) const;
    bool isClockwise(int entry) const;
    void reverseLoop(int entry);
    void orientLoops();
    void orientLoops(qrqrArray<int>& loopStarts, qrqrArray<int>& depths);
    int nextLoop(qrqrArray<int>& vertexIDs, int n);
    int loopFrom(int entry, qrqrArray<int>& vertexIDs, int n);
    void compact();
    // Writes the set as "objName" (OBJ vertices and lines) into the folder.
    int dump(const char* folder) const;

    // ---- convex extraction and cutting
    int rebuildGrid();
    int extractConvexPolygon(qrqrArray<int>& vertexIDs, int n);
    void splitByDiagonal(int a, int b);
    int findPredecessor(int b) const;
    int clipByLine(const Line2& line);
    int insertCrossings(const Line2& line);
    int cutByGrid(double stepX, double stepY, double originX, double originY, int mode);

    // ---- overlap resolution
    int cleanUp();
    int jiggleVertices(double tolerance);
    int splitAtIntersections();
    int classifyEdges(qrqrArray<int>& values);
    int removeCollinear(double tolerance);

    // ---- corners
    int sharpenCorners(double angle, double cutDistance);

    // True when the entry index is in range and not deleted.
    bool isLive(int e) const
    {
        return e >= 0 && e < prec.count() && prec.item(e).vertexID >= 0 &&
               prec.item(e).vertexID < positions.count();
    }
    // The next link of a live entry, or -1 when it is removed or out of range.
    int nextOf(int e) const
    {
        int nx_ = prec.item(e).next;
        return (nx_ >= 0 && nx_ < prec.count()) ? nx_ : -1;
    }
    const Vector2& positionOf(int e) const { return positions.item(prec.item(e).vertexID); }
    // True when every position has its normal.
    bool hasNormals() const { return normals.count() > 0 && normals.count() == positions.count(); }

private:
    int walkLoop(int entry, qrqrArray<int>& entries) const;
    void appendInterpolatedNormal(int va, int vb, double t, bool withNormals);
    // Whether the live edge from entry i to its live successor has one end
    // strictly on the positive side of the line and the other not; then the
    // two vertex IDs and the crossing's parameter t along the edge.
    bool edgeCrossesLine(int i, const Line2& line, int* va, int* vb, double* t) const;
    void edgeIntervals(qrqrArray<Interval>& out) const;

    // A split that keeps the index (when given) up to date.
    void splitByDiagonal(int a, int b, PredecessorIndex* index);

    bool continueFlag_ = false;
    int resumeEntry_ = -1;
};

// Closed polylines read out of a polygon set and written back with computed
// normals.
class PolyLineSet {
public:
    qrqrArray<qrqrArray<Vector2>> lines;

    PolyLineSet();
    explicit PolyLineSet(const PolyShape2& set);
    PolyLineSet(const PolyLineSet& other);
    PolyLineSet& operator=(const PolyLineSet& other);
    ~PolyLineSet();

    int fromPolyShape(const PolyShape2& set);
    int toPolyShape(PolyShape2& set) const;
    int thin(double distance, int keepCorners);
};

// Outward unit normal at every point of a closed counter-clockwise polyline.
void ComputeVertexNormals(const qrqrArray<Vector2>& points, qrqrArray<Vector2>& normals);

// 1 when the short edge from point i to point i + 1 is the tip of a convex
// corner no wider than the limit; a and b receive the cut-back points.
int IsShortSharpCorner(const qrqrArray<Vector2>& points, const qrqrArray<int>& flags, int i, double cosLimit,
                       double cutDistance, Vector2* a, Vector2* b);

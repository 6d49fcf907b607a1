// The mesh build of extruded objects: the cap outline, the caps and the
// bevel rings swept along every outline loop.
#include "objects/ObjectX.h"

#include "geometry2d/PolyShape2.h"
#include "objects/ObjectXStyle.h"
#include "objects/Profile.h"

#include <cmath>
#include <cstdio>
#include <cstring>

namespace {

// Tile numbers are kept within this range, so the group numbers stay far
// from the int limits.
const double kMaxTileIndex = 20000.0;

// Rounds toward zero, so 2.7 gives 2 and -2.7 gives -2, and holds the result within kMaxTileIndex
// either way.
double TruncTile(double v)
{
    // Only a NaN differs from itself. It becomes tile 0 here because the callers cast the result
    // to an integer, which is undefined for a NaN.
    if (!(v == v))
        return 0.0;
    double t = std::trunc(v);
    if (t > kMaxTileIndex)
        return kMaxTileIndex;
    if (t < -kMaxTileIndex)
        return -kMaxTileIndex;
    return t;
}

}  // namespace

// ---- The rebuild test ---------------------------------------------------------------------

bool ObjectX::needsRebuild(int quality)
{
    if (buildFlags_ & RebuildMesh)
        return true;
    Profile* face = profile();
    ObjectXStyle* s = style();
    // A missing profile or style counts as out of date, so the caller goes into rebuild, which
    // handles the failure, and the stamps below are read only from objects that exist.
    if (!face || !s)
        return true;
    // The stamps are refreshed in different places: stamps_[0] through the geometry call in
    // buildCapShape, 1 and 2 in markBuilt, 3 and 4 in rebuild itself. A new build path has to
    // cover them all or the mesh keeps looking stale.
    if (face->stamp() != stamps_[0])
        return true;
    if (s->changeCount(0) != stamps_[1] || s->changeCount(1) != stamps_[2])
        return true;
    if (s->perimStamp() != stamps_[3] || s->holeStamp() != stamps_[4])
        return true;
    // The quality must match, not just suffice: a mesh built at best quality is rebuilt for
    // quality 0, and one without the flag is rebuilt for any other quality.
    bool best = (buildFlags_ & BuiltAtBestQuality) != 0;
    return quality == 0 ? best : !best;
}

// ---- The cap outline --------------------------------------------------------------------------

int ObjectX::buildCapShape(int quality, PolyShape2& shape)
{
    shape.clear();
    if (!face_.resolve() || !face_.object()) {
        std::printf("profile '%s' not found.\n", face_.name());
        return -1;
    }
    SceneItem* item = static_cast<SceneItem*>(face_.object());
    Profile* p = AsProfile(item);
    if (!p) {
        std::printf("'%s' is not a profile.\n", item->name());
        return -1;
    }
    // Half the setting is used: with the defaults, quality 1 flattens at 0.5 * 0.5 = 0.25 and any
    // other quality at 3.0 * 0.5 = 1.5.
    double flatness = (quality == 1 ? flatRender_ : flatPreview_) * 0.5;
    // This call is handed stamps_[0] to update, so a test of whether the profile changed has to
    // come before buildCapShape, as it does in rebuild.
    Path2* geometry = p->geometry(flatness, creaseAngle(), &stamps_[0]);
    if (!geometry) {
        std::printf("'%s' has no geometry.\n", item->name());
        return -1;
    }
    qrqrArray<Vector2> points(0, 64);
    qrqrArray<Vector2> normals(0, 64);
    qrqrArray<Vector2> rotatedPoints(0, 64);
    qrqrArray<Vector2> rotatedNormals(0, 64);
    for (int s = 0; s < geometry->segments.count(); ++s) {
        const PathSegment& seg = geometry->segments.item(s);
        int n = seg.pointIndices.count();
        if (n < 3)
            continue;
        if (seg.normalIndices.count() != n) {
            std::printf("missing normals on profile.\n");
            continue;
        }
        points.clear();
        normals.clear();
        for (int k = 0; k < n; ++k) {
            int pi = seg.pointIndices.item(k);
            int ni = seg.normalIndices.item(k);
            // A bad index drops the point and its normal together, which keeps the two arrays
            // parallel. The count is therefore taken again after the loop, and the minimum of
            // three is tested a second time.
            if (pi < 0 || pi >= geometry->points.count() || ni < 0 || ni >= geometry->normals.count())
                continue;
            points.append(geometry->points.item(pi));
            Vector2 nrm = NormalizeVector2(geometry->normals.item(ni));
            normals.append(Vector2(-nrm.x, -nrm.y));
        }
        n = points.count();
        if (n < 3)
            continue;
        // Finds the lowest point, the leftmost one on a tie, to start the loop there whatever
        // point the profile starts with. For (2,0), (0,0), (0,3) it is index 1, and the loop
        // becomes (0,0), (0,3), (2,0). The cyclic order is kept.
        int lowest = 0;
        for (int k = 1; k < n; ++k) {
            const Vector2& a = points.item(k);
            const Vector2& b = points.item(lowest);
            if (a.y < b.y || (a.y == b.y && a.x < b.x))
                lowest = k;
        }
        rotatedPoints.clear();
        rotatedNormals.clear();
        for (int k = 0; k < n; ++k) {
            rotatedPoints.append(points.item((lowest + k) % n));
            rotatedNormals.append(normals.item((lowest + k) % n));
        }
        shape.addLoop(rotatedPoints, rotatedNormals);
    }
    // No segment gave a usable loop. rebuild turns this -1 into a finished empty mesh rather than
    // a failure.
    if (shape.prec.count() == 0)
        return -1;
    ObjectXStyle* s = style();
    // Without a style the outline is still built, with no corner sharpening and an offset setting
    // of zero.
    double spike = s ? s->spikeAngle() : 0.0;
    double pullBack = s ? s->pullBackDistance() : 0.1;
    double offset = s ? s->frontFaceOffset() : 0.0;
    // The order matters: the offset works on oriented loops, and the sharpening comes last so that
    // it acts on the corners of the offset outline, not on those of the profile.
    shape.orientLoops();
    offsetFaceOutline(shape, FrontOffsetDistance(offset), creaseAngle());
    if (spike != 0.0)
        shape.sharpenCorners(spike, pullBack);
    return 0;
}

// ---- Caps ----------------------------------------------------------------------------------------

void ObjectX::tileResolution(double* tx, double* ty) const
{
    // The draft flag decides here, not the build quality. rebuild cuts the caps with this size and
    // extractCap numbers the tiles with it, so the flag must not change between the two or the
    // groups would not match the cuts.
    const Vector2& v = DraftMeshing() ? draftTileResolution_ : bestTileResolution_;
    *tx = v.x;
    *ty = v.y;
}

// Appends the caps to the mesh: first one set of points, UVs and normals per face, then the
// polygons that index them. Answers 0 without adding anything when the style has neither cap, and
// -1 without a style.
int ObjectX::extractCap(PolyShape2& source, double depth, PolyMesh& cap)
{
    ObjectXStyle* s = style();
    if (!s)
        return -1;
    int parts = s->parts();
    if (!(parts & (StyleFrontPart | StyleBackPart)))
        return 0;
    // The extraction uses up the edges of the shape, so it runs on a copy and the caller's shape
    // stays whole.
    PolyShape2 shape(source);
    Box2 box;
    for (int i = 0; i < shape.positions.count(); ++i)
        box.extend(shape.positions.item(i));
    double minX = box.x.min, maxX = box.x.max, minY = box.y.min, maxY = box.y.max;
    // Indices are counted from what the mesh already holds, so the caps can be added to a mesh
    // that is not empty.
    int base = cap.pointCount();
    int uvBase = cap.uvCount();
    int normalBase = cap.normalCount();
    int count = shape.positions.count();
    for (int i = 0; i < count; ++i) {
        const Vector2& p = shape.positions.item(i);
        // UVs run from 0 to 1 over the bounding box of the outline. A box without width or height
        // gives 0 instead of a division by zero.
        double u = maxX != minX ? (p.x - minX) / (maxX - minX) : 0.0;
        double v = maxY != minY ? (p.y - minY) / (maxY - minY) : 0.0;
        cap.addPoint(Vector3(p.x, p.y, depth / 2.0));
        cap.addUV(Vector3(u, v, 0.0));
        cap.addNormal(Vector3(0.0, 0.0, 1.0));
    }
    // The back copy of point i sits F entries after its front copy, in the points, the UVs and the
    // normals alike. The polygon code below relies on this.
    int F = count;
    if (depth > 0.0) {
        for (int i = 0; i < count; ++i) {
            const Vector2& p = shape.positions.item(i);
            double u = maxX != minX ? (p.x - minX) / (maxX - minX) : 0.0;
            double v = maxY != minY ? (p.y - minY) / (maxY - minY) : 0.0;
            cap.addPoint(Vector3(p.x, p.y, -depth / 2.0));
            // u is mirrored, so a front value of 0.25 becomes 0.75 and a texture is not reversed
            // when the back is seen from behind.
            cap.addUV(Vector3(1.0 - u, v, 0.0));
            cap.addNormal(Vector3(0.0, 0.0, -1.0));
        }
    }
    // Tiles: an axis whose resolution is not positive is one tile.
    double tx = 0.0, ty = 0.0;
    tileResolution(&tx, &ty);
    bool splitX = tx > 0.0 && count > 0;
    bool splitY = ty > 0.0 && count > 0;
    // The half tile moves each end outward before truncation. With tx = 15 and x from -40 to 40,
    // -2.67 - 0.5 truncates to -3 and 2.67 + 0.5 to 3, which makes 7 columns.
    double colFirst = splitX ? TruncTile(minX / tx - 0.5) : 0.0;
    double colLast = splitX ? TruncTile(maxX / tx + 0.5) : 0.0;
    double rowFirst = splitY ? TruncTile(minY / ty - 0.5) : 0.0;
    double rowLast = splitY ? TruncTile(maxY / ty + 0.5) : 0.0;
    long long cols = static_cast<long long>(colLast - colFirst) + 1;
    long long rows = static_cast<long long>(rowLast - rowFirst) + 1;
    if (cols < 1)
        cols = 1;
    if (rows < 1)
        rows = 1;
    long long tiles = cols * rows;

    int e0 = shape.prec.count();
    shape.rebuildGrid();
    qrqrArray<int> ids(0, 64);
    qrqrArray<int> kept(0, 64);
    qrqrArray<int> corners(0, 64);
    qrqrArray<int> reversed(0, 64);
    // Two limits make the loop end even if the extraction keeps adding edges or makes no progress:
    // with 10 edges at the start, it stops once there are more than 33 edges or after 200 passes.
    for (int guard = 0; shape.prec.count() <= 3 * e0 + 3 && guard < 10 * e0 + 100; ++guard) {
        int got = shape.extractConvexPolygon(ids, 256);
        // Getting nothing means either that the shape is used up or that the extraction is stuck.
        // Live edges that still have a successor tell the two apart, and only then is nextLoop
        // asked for the remainder.
        if (got < 1) {
            bool left = false;
            for (int e = 0; e < shape.prec.count() && !left; ++e)
                left = shape.isLive(e) && shape.nextOf(e) >= 0;
            if (!left)
                break;  // everything is extracted
            std::printf("extractPolygon exception, extractLoop called.\n");
            shape.nextLoop(ids, shape.prec.count());
            if (ids.count() == 0)
                break;
        }
        int c = ids.count();
        if (c < 3)
            continue;
        // Flattens spikes, where the path goes to a point and straight back. In 1 2 3 2 4 the 3 is
        // overwritten, giving 1 2 2 2 4, and the pass below removes the repeats to leave 1 2 4.
        for (int i = 0; i < c; ++i)
            if (ids.item(i) == ids.item((i + 2) % c))
                ids.item((i + 1) % c) = ids.item(i);
        kept.clear();
        kept.append(ids.item(0));
        for (int i = 1; i < c; ++i) {
            const Vector2& a = shape.positions.item(ids.item(i));
            const Vector2& b = shape.positions.item(ids.item(i - 1));
            if (Vector2::distanceSquared(a, b) > 0.0)
                kept.append(ids.item(i));
        }
        // The ring is closed, so the last corner must differ from the first as well.
        if (kept.count() > 1 && Vector2::distanceSquared(shape.positions.item(kept.item(kept.count() - 1)),
                                                         shape.positions.item(kept.item(0))) == 0.0)
            kept.setCount(kept.count() - 1);
        if (kept.count() < 3)
            continue;
        long long g = 1;
        // With meshing on, a piece is grouped by the tile its mean corner lies in, numbered row by
        // row from 1. With 7 columns, column 2 of row 3 gets 3 * 7 + 2 + 1 = 24. With meshing off,
        // all front pieces share group 1.
        if (meshingOn_) {
            Vector2 centre;
            for (int i = 0; i < kept.count(); ++i)
                centre = centre + shape.positions.item(kept.item(i));
            centre = centre * (1.0 / kept.count());
            double col = splitX ? TruncTile((centre.x - colFirst * tx) / tx) : 0.0;
            double row = splitY ? TruncTile((centre.y - rowFirst * ty) / ty) : 0.0;
            g = static_cast<long long>(row) * cols + static_cast<long long>(col) + 1;
        }
        corners.clear();
        for (int i = 0; i < kept.count(); ++i)
            corners.append(kept.item(i));
        int n = corners.count();
        if (parts & StyleFrontPart) {
            qrqrArray<int> v(n, 10), t(n, 10), nn(n, 10);
            for (int i = 0; i < n; ++i) {
                v.append(base + corners.item(i));
                t.append(uvBase + corners.item(i));
                nn.append(normalBase + corners.item(i));
            }
            cap.addPolygon(MeshFaceKind, s->frontMtlIdx(), n, v.data(), n, t.data(), n, nn.data(),
                           static_cast<int>(g));
        }
        // Back groups follow after all the front ones, so a front and a back piece never share a
        // number: with 49 tiles, front group 24 faces back group 73.
        g += tiles;
        // The depth argument is tested too because the back points were only added when it is
        // positive; without them the indices plus F would run past the end.
        if ((parts & StyleBackPart) && s->depth() > 0.0 && depth > 0.0) {
            qrqrArray<int> v(n, 10), t(n, 10), nn(n, 10);
            // The corners are taken in reverse so that the winding agrees with the back normal,
            // which points along negative z.
            for (int i = n - 1; i >= 0; --i) {
                v.append(base + corners.item(i) + F);
                t.append(uvBase + corners.item(i) + F);
                nn.append(normalBase + corners.item(i) + F);
            }
            cap.addPolygon(MeshFaceKind, s->backMtlIdx(), n, v.data(), n, t.data(), n, nn.data(),
                           static_cast<int>(g));
        }
    }
    return 0;
}

// ---- Tangent frames ------------------------------------------------------------------------------

void ObjectX::computeTangentFrames()
{
    // Tangents are kept per UV index, not per point, so the arrays get one zero entry for each UV
    // to sum into.
    int nuv = fullMesh_.uvCount();
    uvTangents_.clear();
    uvBitangents_.clear();
    for (int i = 0; i < nuv; ++i) {
        uvTangents_.append(Vector3());
        uvBitangents_.append(Vector3());
    }
    for (int f = 0; f < fullMesh_.polygonCount(); ++f) {
        const MeshFace& face = fullMesh_.face(f);
        if (face.count < 3 || !face.uvIndices || fullMesh_.isPolygonDegenerate(f, 1e-6))
            continue;
        // Splits the polygon into a fan around its first corner: five corners give (0,1,2),
        // (0,2,3) and (0,3,4).
        for (int j = 0; j + 2 < face.count; ++j) {
            int c[3] = {0, j + 1, j + 2};
            Vector3 p[3], uv[3];
            bool ok = true;
            for (int k = 0; k < 3; ++k) {
                int vi = face.vertexIndices[c[k]];
                int ti = face.uvIndices[c[k]];
                if (vi < 0 || vi >= fullMesh_.pointCount() || ti < 0 || ti >= nuv) {
                    ok = false;
                    break;
                }
                p[k] = fullMesh_.point(vi);
                uv[k] = fullMesh_.uv(ti);
            }
            if (!ok)
                continue;
            Vector3 tangent, binormal;
            // A triangle that yields no frame is left out, so it adds nothing to the sums of its
            // corners.
            if (TriangleTangentFrame(p[0], p[1], p[2], uv[0], uv[1], uv[2], &tangent, &binormal) != 0)
                continue;
            for (int k = 0; k < 3; ++k) {
                int ti = face.uvIndices[c[k]];
                // Triangles that share a UV index add up here, and the normalising pass at the end
                // turns the sums into a blended direction.
                uvTangents_.item(ti) += tangent;
                uvBitangents_.item(ti) += binormal;
            }
        }
    }
    for (int i = 0; i < nuv; ++i) {
        uvTangents_.item(i) = NormalizeVector3(uvTangents_.item(i));
        uvBitangents_.item(i) = NormalizeVector3(uvBitangents_.item(i));
    }
}

// ---- The rebuild ----------------------------------------------------------------------------------

void ObjectX::markBuilt(int quality, ObjectXStyle* s)
{
    buildFlags_ &= ~RebuildMesh;
    // The bounds are marked stale here, so a caller that sets bounds_ itself has to clear the flag
    // after this call, not before it.
    buildFlags_ |= BoundsStale | WorldCacheStale;
    if (quality == 1)
        buildFlags_ |= BuiltAtBestQuality;
    else
        buildFlags_ &= ~BuiltAtBestQuality;
    stamps_[1] = s->changeCount(0);
    stamps_[2] = s->changeCount(1);
}

// Expects the full mesh to be cleared already. The 0 counts as success, so mesh() hands out an
// empty mesh instead of null, and the new change count tells its users that the content changed.
int ObjectX::finishEmpty(int quality, ObjectXStyle* s)
{
    markBuilt(quality, s);
    bounds_.set(Vector3(0.0, 0.0, 0.0), Vector3(0.0, 0.0, 0.0));
    buildFlags_ &= ~BoundsStale;
    BumpChangeCount(meshChangeCount_);
    return 0;
}

int ObjectX::rebuild(int quality)
{
    fullMesh_.clear();
    fullMesh_.setPlaceRounding(PlaceRounding::Exact());  // computed here, not read from a file
    worldPoints_.setGrowBy(100);
    worldNormals_.setGrowBy(100);
    uvTangents_.setGrowBy(100);
    uvBitangents_.setGrowBy(100);
    ObjectXStyle* s = style();
    if (!s)
        return -1;
    Profile* face = profile();
    bool builtBest = (buildFlags_ & BuiltAtBestQuality) != 0;
    // Has to be worked out before buildCapShape updates stamps_[0]. changeCount(1) and the
    // perimeter and hole stamps are left out on purpose of the test: when only those changed, the
    // caps in capMesh_ are used again.
    bool capChanged = !face || face->stamp() != stamps_[0] || s->changeCount(0) != stamps_[1] ||
                      (quality == 1) != builtBest || (buildFlags_ & RebuildMesh);
    PolyShape2 outline;
    if (buildCapShape(quality, outline) != 0)
        return finishEmpty(quality, s);
    int parts = s->parts();
    double depth = s->depth();
    double tx = 0.0, ty = 0.0;
    tileResolution(&tx, &ty);

    if (parts & (StyleFrontPart | StyleBackPart)) {
        // Merging and grid cutting change the shape, so the caps get their own copy and the sides
        // are swept along the uncut outline.
        PolyShape2 capShape(outline);
        capShape.mergeDuplicates(0.001, 0);
        if (capChanged) {
            if (meshingOn_)
                capShape.cutByGrid(tx, ty, 0.0, 0.0, 0);
            capMesh_.clear();
            capMesh_.setPlaceRounding(PlaceRounding::Exact());
            extractCap(capShape, depth, capMesh_);
        }
        // Copied even when the caps did not change, because the full mesh was emptied at the
        // start. The sides are then added behind the caps.
        fullMesh_.copyFrom(capMesh_);
    }

    if (depth != 0.0 && (parts & (StylePerimPart | StyleHolePart)) && sweepSides(quality, outline, depth) != 0)
        return -1;

    // Damaged settings (a depth, offset or scale that is not a number or
    // overflows) must not hand out points the renderer cannot place.
    for (int i = 0; i < fullMesh_.pointCount(); ++i) {
        const Vector3& p = fullMesh_.point(i);
        if (!std::isfinite(p.x) || !std::isfinite(p.y) || !std::isfinite(p.z)) {
            std::printf("'%s' has geometry out of range.\n", name());
            // One bad coordinate discards the whole mesh. The two side stamps are stored here
            // because finishEmpty does not store them; otherwise needsRebuild would ask for the
            // same failing build every time.
            fullMesh_.clear();
            stamps_[3] = s->perimStamp();
            stamps_[4] = s->holeStamp();
            return finishEmpty(quality, s);
        }
    }

    // Runs after the caps and sides are both in, since the tangent arrays are sized by the final
    // UV count.
    computeTangentFrames();
    markBuilt(quality, s);
    stamps_[3] = s->perimStamp();
    stamps_[4] = s->holeStamp();
    Box3 box;
    for (int i = 0; i < fullMesh_.pointCount(); ++i)
        box.extendByPoint(fullMesh_.point(i));
    bounds_ = box;
    buildFlags_ &= ~BoundsStale;

    // Re-pivot on the bounds centre without moving the object; a text character keeps its pivot.
    if (!(face && std::strcmp(face->typeTag(), "ProfileT") == 0) && !bounds_.x.isEmpty()) {
        rebasePivot(bounds_);
    } else {
        // The matrix is saved and put back around the change of transform order, so the object
        // stays where it is.
        Matrix4 kept = transform().matrix();
        transform().setTransformOrder("trs");
        transform().setMatrix(kept);
    }

    BumpChangeCount(meshChangeCount_);
    worldPoints_.compact();
    worldNormals_.compact();
    uvTangents_.compact();
    uvBitangents_.compact();
    return 0;
}

int ObjectX::updateBounds(int quality)
{
    if (needsRebuild(quality)) {
        int r = rebuild(quality);
        if (r != 0)
            return r;
    }
    // rebuild leaves the bounds current, so this runs when the bounds alone were invalidated and
    // the mesh is still good.
    if (buildFlags_ & BoundsStale) {
        Box3 box;
        for (int i = 0; i < fullMesh_.pointCount(); ++i)
            box.extendByPoint(fullMesh_.point(i));
        bounds_ = box;
        buildFlags_ &= ~BoundsStale;
    }
    return 0;
}

// The pointer is to the object's own mesh, which the next rebuild clears and refills, so callers
// should compare the stamp before relying on anything derived from it. On null the stamp is not
// written.
PolyMesh* ObjectX::mesh(int quality, int* stamp)
{
    if (!face_.resolve() || !face_.object() || !style()) {
        std::printf("ObjectX: bad profile input.\n");
        return nullptr;
    }
    if (needsRebuild(quality) && rebuild(quality) != 0)
        return nullptr;
    if (stamp)
        *stamp = meshChangeCount_;
    return &fullMesh_;
}

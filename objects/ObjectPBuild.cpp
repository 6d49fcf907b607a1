// Primitive mesh generation: grids of points with texture coordinates,
// stitched into quadrilaterals and triangle fans, then smoothed.
#include "objects/ObjectP.h"

#include <cmath>
#include <functional>

namespace {

// This is rounded slightly above pi, so std::sin(Pi) comes out near -4.6e-8 rather than 0. Closed
// surfaces therefore join by reusing point indices, not by relying on equal positions.
const double Pi = 3.1415927;
const double TwoPi = 6.2831854;

// Appends points, UVs and faces to the mesh it refers to. Points and UVs must stay equal in
// number, because the index returned for a point also serves as the index of its UV; adding one
// without the other would shift the texture of all later faces.
struct Builder {
    PolyMesh& mesh;
    bool mirror;

    // A point and its texture coordinate, added in lockstep.
    int add(const Vector3& p, double u, double v)
    {
        int index = mesh.addPoint(p);
        mesh.addUV(Vector3(u, mirror ? 1.0 - v : v, 0.0));
        return index;
    }
    // A cap centre: its UV is not mirrored.
    int addCentre(const Vector3& p)
    {
        int index = mesh.addPoint(p);
        mesh.addUV(Vector3(0.5, 0.5, 0.0));
        return index;
    }
    // Uses the same four indices for points and UVs, which holds only where no seam is being
    // closed. Seams need the overload with separate lists.
    void quad(int part, int a, int b, int c, int d)
    {
        int v[4] = {a, b, c, d};
        mesh.addPolygon(0, part, 4, v, 4, v, 0, nullptr, -1);
    }
    void quad(int part, const int v[4], const int t[4]) { mesh.addPolygon(0, part, 4, v, 4, t, 0, nullptr, -1); }
    void triangle(int part, int a, int b, int c)
    {
        int v[3] = {a, b, c};
        mesh.addPolygon(0, part, 3, v, 3, v, 0, nullptr, -1);
    }

    // A grid of rows 0..g and columns 0..g (u = j / g, v = i / g), stitched
    // in corner order A or B.  The callback gives the point and the UV.
    void grid(int g, int part, bool orderB,
              const std::function<void(double u, double v, Vector3& p, double& tu, double& tv)>& at,
              bool pollHook = false)
    {
        // Taken before any point is added, so a grid can follow others in the same mesh. Each grid
        // adds (g + 1) * (g + 1) points of its own, so neighbouring faces of a solid share none
        // along their common edge.
        int p = mesh.pointCount();
        int n = g;
        for (int i = 0; i <= g; ++i) {
            if (pollHook)
                PollProgressHook(i, g);
            for (int j = 0; j <= g; ++j) {
                double u = static_cast<double>(j) / g, v = static_cast<double>(i) / g;
                Vector3 point(0.0, 0.0, 0.0);
                double tu = u, tv = v;
                // tu and tv start as u and v, so a callback writes them only when its texture has
                // to run differently.
                at(u, v, point, tu, tv);
                add(point, tu, tv);
            }
        }
        for (int i = 1; i <= g; ++i)
            for (int j = 1; j <= g; ++j) {
                // With p = 0 and g = 2, the cell i = 1, j = 1 gives a = 4, b = 3, c = 0, d = 1.
                // Order A is then 4, 3, 0, 1, counter-clockwise when u points right and v up;
                // order B is 1, 0, 3, 4, the same cell facing the other way.
                int a = p + (n + 1) * i + j, b = p + (n + 1) * i + j - 1;
                int c = p + (n + 1) * (i - 1) + j - 1, d = p + (n + 1) * (i - 1) + j;
                if (orderB)
                    quad(part, d, c, b, a);
                else
                    quad(part, a, b, c, d);
            }
    }
};

// x / (2 r) + 0.5 of a cap's rim UV; a zero radius puts the rim at the centre.
double CapCoordinate(double x, double r)
{
    // Maps -r .. r to 0 .. 1: with r = 100, x = -100 gives 0, x = 0 gives 0.5 and x = 100 gives 1.
    return r != 0.0 ? x / (2.0 * r) + 0.5 : 0.5;
}

}  // namespace

// Flatness 3 gives t = 8, hence g = 8, N = 20, H = 17, L = 10, K = 52. Flatness 0.5 gives t = 14,
// hence g = 14, N = 32, H = 29, L = 16, K = 88.
PrimitiveDivisions DivisionsForFlatness(double f)
{
    double t = f >= 1.0 ? 11.0 - f : 2.0 / f + 10.0;
    // Must precede the limits: a NaN fails both comparisons and would reach the cast to int, which
    // is undefined for it.
    if (std::isnan(t))
        t = 1.0;
    if (t < 1.0)
        t = 1.0;
    // Flatness 0 divides to infinity and ends here, as does any positive value below 0.01. The
    // limit keeps the point count finite.
    if (t > 210.0)
        t = 210.0;
    PrimitiveDivisions d;
    d.g = static_cast<int>(t);
    // The integer divisions are deliberate steps, not rounding noise: N and K come out as
    // multiples of 4, so points fall on each quarter turn, and L is even, so the sphere has a row
    // at its equator.
    d.N = 4 * ((2 * d.g) / 4) + 4;
    d.H = 4 * ((2 * d.g) / 4) + 1;
    d.L = 2 * (d.g / 2) + 2;
    d.K = 4 * ((6 * d.g) / 4) + 4;
    return d;
}

// Clears the mesh, adds the points and faces of the chosen shape, then smooths normals and brings
// flags, pivot and change stamp up to date. Only quality 1 uses the render flatness; any other
// value uses the preview one. The result is 0 even when the mesh stays empty.
int ObjectP::buildPrimitiveMesh(int quality)
{
    mesh_.clear();
    mesh_.setPlaceRounding(PlaceRounding::Exact());  // computed here, not read from a file
    worldPoints_.setGrowBy(100);
    worldNormals_.setGrowBy(100);
    uvTangents_.setGrowBy(100);
    uvBitangents_.setGrowBy(100);
    PrimitiveDivisions div = DivisionsForFlatness(quality == 1 ? flatRender_ : flatPreview_);
    const int g = div.g, N = div.N, H = div.H, L = div.L, K = div.K;
    Builder b{mesh_, mapMirrorY()};
    // Types above 10 become a sphere, while negative ones pass through to the default case.
    int type = primitiveType_ > 10 ? static_cast<int>(PrimitiveSphere) : primitiveType_;
    const double w = primVal_[0], h = primVal_[1], d = primVal_[2];

    switch (type) {
    case PrimitiveSphere: {
        const double r1 = primVal_[0], r2 = primVal_[1], r3 = primVal_[2];
        const int X = N + 1;
        // Rows run from the bottom pole (y = -r2) to the top pole, with N + 1 columns each. The
        // last column exists for its UVs, as the faces take their points from column 0 instead.
        for (int i = 0; i <= L; ++i) {
            double v = static_cast<double>(i) / L;
            double y = -r2 * std::cos(Pi * v);
            double rx = std::sin(Pi * v) * r1, rz = std::sin(Pi * v) * r3;
            for (int j = 0; j <= N; ++j) {
                double u = static_cast<double>(j) / N, a = u;
                if (u > 0.99)
                    u = 1.0, a = 0.0;
                b.add(Vector3(-rx * std::sin(TwoPi * a), y, -rz * std::cos(TwoPi * a)), u, v);
            }
        }
        // Sends column N back to column 0 so the surface closes on shared points. Indices start at
        // 0 here, which relies on the mesh having been cleared.
        auto wrap = [&](int k, int j) { return X * k + (j == N ? 0 : j); };
        for (int i = 1; i <= L; ++i)
            for (int j = 1; j <= N; ++j) {
                // UV indices are never wrapped, so the texture runs on to its far edge at the
                // seam. With N = 20 (X = 21), the quad i = 1, j = 20 has points 0, 0, 21, 40 but
                // UVs 19, 20, 41, 40.
                int t[4] = {X * (i - 1) + j - 1, X * (i - 1) + j, X * i + j, X * i + j - 1};
                int v[4];
                // At the poles two corners collapse onto the row's first point. The face remains a
                // four-corner polygon with four separate UVs.
                if (i == 1) {
                    v[0] = 0, v[1] = 0, v[2] = wrap(1, j), v[3] = X + j - 1;
                } else if (i == L) {
                    v[0] = X * (i - 1) + j - 1, v[1] = wrap(i - 1, j), v[2] = X * i, v[3] = X * i;
                } else {
                    v[0] = X * (i - 1) + j - 1, v[1] = wrap(i - 1, j), v[2] = wrap(i, j), v[3] = X * i + j - 1;
                }
                b.quad(0, v, t);
            }
        break;
    }
    case PrimitivePlane:
        b.grid(
            g, 0, false,
            [&](double u, double v, Vector3& p, double&, double&) {
                p = Vector3(w * u - w / 2, h * v - h / 2, 0.0);
            },
            true);
        break;
    // The part number belongs to the face, not to the build order, so switching a face off does
    // not renumber the others. Each callback picks the signs of its axes so that u cross v points
    // out of the cube, which lets all six use order A.
    case PrimitiveCube: {
        // Built in the order 1, 4, 2, 5, 6, 3 of the switches.
        if (faceOn_[0])
            b.grid(g, 0, false, [&](double u, double v, Vector3& p, double&, double&) {
                p = Vector3(w * u - w / 2, h * v - h / 2, d / 2);
            });
        if (faceOn_[3])
            b.grid(g, 1, false, [&](double u, double v, Vector3& p, double&, double&) {
                p = Vector3(-(w * u - w / 2), h * v - h / 2, -d / 2);
            });
        if (faceOn_[1])
            b.grid(g, 2, false, [&](double u, double v, Vector3& p, double&, double&) {
                p = Vector3(w * u - w / 2, h / 2, -(d * v - d / 2));
            });
        if (faceOn_[4])
            b.grid(g, 3, false, [&](double u, double v, Vector3& p, double&, double&) {
                p = Vector3(w * u - w / 2, -h / 2, d * v - d / 2);
            });
        if (faceOn_[5])
            b.grid(g, 5, false, [&](double u, double v, Vector3& p, double&, double&) {
                p = Vector3(w / 2, h * v - h / 2, -(d * u - d / 2));
            });
        if (faceOn_[2])
            b.grid(g, 4, false, [&](double u, double v, Vector3& p, double&, double&) {
                p = Vector3(-w / 2, h * v - h / 2, d * u - d / 2);
            });
        break;
    }
    case PrimitiveCylinder:
    case PrimitiveCone: {
        const bool cone = type == PrimitiveCone;
        const double r1 = primVal_[0], hh = primVal_[1], r3 = primVal_[2];
        const int S = N + 1;
        if (faceOn_[0]) {
            int p0 = mesh_.pointCount();
            for (int i = 0; i <= H; ++i) {
                double v = static_cast<double>(i) / H;
                // A cone's radius falls to 0 at the top row, leaving N + 1 coincident but separate
                // points there.
                double shrink = cone ? 1.0 - v : 1.0;
                for (int j = 0; j <= N; ++j) {
                    double t = static_cast<double>(j) / N;
                    b.add(Vector3(-(r1 * shrink) * std::sin(TwoPi * t), hh * v - hh / 2,
                                  -(r3 * shrink) * std::cos(TwoPi * t)),
                          t, v);
                }
            }
            auto wrap = [&](int k, int j) { return p0 + S * k + (j == N ? 0 : j); };
            for (int i = 1; i <= H; ++i)
                for (int j = 1; j <= N; ++j) {
                    int v[4] = {p0 + S * (i - 1) + j - 1, wrap(i - 1, j), wrap(i, j), p0 + S * i + j - 1};
                    int t[4] = {p0 + S * (i - 1) + j - 1, p0 + S * (i - 1) + j, p0 + S * i + j,
                                p0 + S * i + j - 1};
                    b.quad(0, v, t);
                }
        }
        // Caps: the cylinder's top (switch 2, part 1) and bottom (switch 3,
        // part 2); the cone's bottom (switch 2, part 1).
        for (int cap = 0; cap < 2; ++cap) {
            // A cone has a single cap, made in the first pass; its second pass is always skipped.
            bool top = !cone && cap == 0;
            bool on = cone ? (cap == 0 && faceOn_[1]) : faceOn_[cap + 1];
            if (!on)
                continue;
            int part = cone ? 1 : cap + 1;
            double y = top ? hh / 2 : -hh / 2;
            // The rim points follow the centre directly, so rim column j is c + 1 + j and the fan
            // below uses c + j and c + j + 1. The rim is not shared with the side wall.
            int c = b.addCentre(Vector3(0.0, y, 0.0));
            for (int j = 0; j <= N; ++j) {
                double t = static_cast<double>(j) / N;
                double x = -r1 * std::sin(TwoPi * t), z = -r3 * std::cos(TwoPi * t);
                double u = CapCoordinate(x, r1);
                double v = top ? 1.0 - CapCoordinate(z, r3) : CapCoordinate(z, r3);
                b.add(Vector3(x, y, z), u, v);
            }
            for (int j = 1; j <= N; ++j) {
                if (top)
                    b.triangle(part, c, c + j, c + j + 1);
                else if (cone)
                    b.triangle(part, c + j + 1, c + j, c);
                else
                    b.triangle(part, c, c + j + 1, c + j);
            }
        }
        break;
    }
    case PrimitiveTorus: {
        const double ra = primVal_[0], rb = primVal_[1], r = primVal_[2];
        const int T = N + 1;
        for (int i = 0; i <= K; ++i) {
            double s = static_cast<double>(i) / K;
            // The tube's section is turned about y and its centre set on an ellipse of radii ra in
            // x and rb in z. rotationEuler is given degrees, std::sin and std::cos radians.
            Matrix4 W = Matrix4Multiply(
                Matrix4::rotationEuler(0.0, 360.0 * s, 0.0),
                Matrix4::translationMatrix(-ra * std::sin(TwoPi * s), 0.0, -rb * std::cos(TwoPi * s)));
            for (int j = 0; j <= N; ++j) {
                double t = static_cast<double>(j) / N;
                Vector3 local(0.0, -r * std::cos(TwoPi * t), -r * std::sin(TwoPi * t));
                b.add(W.transformPoint(local), s, t);
            }
        }
        auto wrap = [&](int k, int j) { return T * k + (j == N ? 0 : j); };
        for (int i = 1; i <= K; ++i)
            for (int j = 1; j <= N; ++j) {
                int t[4] = {T * i + j - 1, T * i + j, T * (i - 1) + j, T * (i - 1) + j - 1};
                int v[4];
                // The last ring joins row 0 for its points while its UVs stay in row K. With N =
                // 20 and K = 52, the quad i = 52, j = 1 has points 0, 1, 1072, 1071 and UVs 1092,
                // 1093, 1072, 1071.
                if (i < K) {
                    v[0] = T * i + j - 1, v[1] = wrap(i, j), v[2] = wrap(i - 1, j), v[3] = T * (i - 1) + j - 1;
                } else {
                    v[0] = j - 1, v[1] = wrap(0, j), v[2] = wrap(i - 1, j), v[3] = T * (i - 1) + j - 1;
                }
                b.quad(0, v, t);
            }
        break;
    }
    case PrimitivePyramid3: {
        // Half the base's width. For w = d = 200, k is about 86.6 and the base corners in x, z are
        // (0, 100), (86.6, -50) and (-86.6, -50), an equilateral triangle.
        const double k = std::sqrt(0.75 * (w / 2) * (w / 2));
        auto side = [&](int which) {
            // which is copied because it ends when side returns; the dimensions outlive the grid
            // calls and can be referenced.
            return [&, which](double u, double v, Vector3& p, double& tu, double&) {
                // q shrinks each row towards the apex, where the whole row v = 1 meets in one
                // position.
                double q = 1.0 - v, y = h * v - h / 2;
                switch (which) {
                case 0: p = Vector3(q * u * k, y, q * d * (0.5 - 0.75 * u)); break;
                case 1:
                    p = Vector3(-q * u * k, y, q * d * (0.5 - 0.75 * u));
                    tu = 1.0 - u;
                    break;
                case 2: p = Vector3(q * k * (1.0 - 2.0 * u), y, -q * d / 4); break;
                default: p = Vector3(q * k * (2.0 * u - 1.0), -h / 2, d / 2 - 0.75 * d * q); break;
                }
            };
        };
        // Side 1 mirrors side 0 in x, which would turn it inwards; order B turns it back, and its
        // reversed tu keeps the texture from reading backwards.
        for (int f = 0; f < 4; ++f)
            if (faceOn_[f])
                b.grid(g, f, f == 1, side(f));
        break;
    }
    case PrimitivePyramid4: {
        auto side = [&](int which) {
            return [&, which](double u, double v, Vector3& p, double& tu, double&) {
                double q = 1.0 - v, y = h * v - h / 2;
                switch (which) {
                case 0: p = Vector3(q * w * (u - 0.5), y, q * d / 2); break;
                case 1: p = Vector3(q * w * (0.5 - u), y, -q * d / 2); break;
                case 2:
                    p = Vector3(q * w / 2, y, q * d * (u - 0.5));
                    tu = 1.0 - u;
                    break;
                case 3: p = Vector3(-q * w / 2, y, q * d * (u - 0.5)); break;
                default: p = Vector3(w * u - w / 2, -h / 2, d * v - d / 2); break;
                }
            };
        };
        // Here side 2 is the one whose u cross v points inwards, hence order B.
        for (int f = 0; f < 5; ++f)
            if (faceOn_[f])
                b.grid(g, f, f == 2, side(f));
        break;
    }
    // PrimitiveCustom arrives here too, so calling this for a custom object discards its mesh.
    default:  // DISK, NULL and negative types: an empty mesh
        break;
    }

    mesh_.smoothNormals(hardShadingAngle_, false);
    // The flags are set before updateMesh so that it sees the new mesh as built but its bounds as
    // stale. rebasePivot reads bounds_ and so has to come after it.
    meshFlags_ &= ~RebuildMesh;
    meshFlags_ |= BoundsStale | WorldCacheStale;
    if (quality == 1)
        meshFlags_ |= BuiltAtBestQuality;
    else
        meshFlags_ &= ~BuiltAtBestQuality;
    updateMesh(quality);
    rebasePivot(bounds_);
    BumpChangeCount(changeStamp_);
    return 0;
}

// Smoothing groups where many faces meet at one point: the groups are those of the plain walk
// (every face at a point measured against every direction met there before it, a face
// facing the way of one met before joining that one's group alone), whatever way the mesh finds
// them.
#include "objects/mesh/MeshBuilder.h"
#include "MeshFixtures.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <random>
#include <set>
#include <tuple>
#include <vector>

namespace {

// The smoothing groups of the plain walk, through the mesh's public faces: at each point, the
// faces that draw in the order of their corners there (by corner position, then face), each
// once; a face facing the way of a direction met before (its dot product with it at least
// 1 - 1e-12 and the threshold; the first such) joins that one's group; any other is a direction
// of its own, joined to every direction before it within the threshold.  Each group is numbered
// by its lowest face.
std::vector<int> WalkedGroups(const PolyMesh& m, double creaseAngle)
{
    const double threshold = std::cos((creaseAngle < 0.0 ? 89.9 : creaseAngle) * 0.01745329278);
    const int faces = m.polygonCount();
    std::vector<Vector3> normal(static_cast<size_t>(faces));
    std::vector<char> draws(static_cast<size_t>(faces));
    std::vector<std::tuple<int, int, int>> corners;  // point, corner position, face
    for (int i = 0; i < faces; ++i) {
        normal[static_cast<size_t>(i)] = m.polygonNormal(i);
        draws[static_cast<size_t>(i)] = !m.drawsNothing(i);
        for (int k = 0; k < m.face(i).count; ++k)
            corners.emplace_back(m.face(i).vertexIndices[k], k, i);
    }
    std::sort(corners.begin(), corners.end());
    std::vector<int> parent(static_cast<size_t>(faces));
    for (int i = 0; i < faces; ++i)
        parent[static_cast<size_t>(i)] = i;
    auto root = [&](int f) {
        while (parent[static_cast<size_t>(f)] != f)
            f = parent[static_cast<size_t>(f)] = parent[static_cast<size_t>(parent[static_cast<size_t>(f)])];
        return f;
    };
    auto join = [&](int a, int b) {
        const int ra = root(a), rb = root(b);
        parent[static_cast<size_t>(std::max(ra, rb))] = std::min(ra, rb);
    };
    for (size_t c = 0; c < corners.size();) {
        const int point = std::get<0>(corners[c]);
        std::vector<int> atPoint;
        std::set<int> met;
        for (; c < corners.size() && std::get<0>(corners[c]) == point; ++c) {
            const int f = std::get<2>(corners[c]);
            if (draws[static_cast<size_t>(f)] && met.insert(f).second)
                atPoint.push_back(f);
        }
        std::vector<int> directions;
        for (int a : atPoint) {
            const Vector3& na = normal[static_cast<size_t>(a)];
            auto same = std::find_if(directions.begin(), directions.end(), [&](int d) {
                const double dot = na.dot(normal[static_cast<size_t>(d)]);
                return dot >= 1.0 - 1e-12 && dot >= threshold;
            });
            if (same != directions.end()) {
                join(a, *same);
                continue;
            }
            for (int b : directions)
                if (na.dot(normal[static_cast<size_t>(b)]) >= threshold)
                    join(a, b);
            directions.push_back(a);
        }
    }
    std::vector<int> groups;
    for (int i = 0; i < faces; ++i)
        groups.push_back(root(i));
    return groups;
}

std::vector<int> Groups(PolyMesh m, double creaseAngle)
{
    m.computeSmoothingGroups(creaseAngle);
    std::vector<int> groups;
    for (int i = 0; i < m.polygonCount(); ++i)
        groups.push_back(m.face(i).smoothingGroup);
    return groups;
}

int GroupCount(const std::vector<int>& groups)
{
    return static_cast<int>(std::set<int>(groups.begin(), groups.end()).size());
}

// A triangle at `hub` facing `n` (a unit vector), its other corners new points.
void FaceAt(PolyMesh& m, int hub, const Vector3& n, double size = 1.0)
{
    const Vector3 across = std::fabs(n.x) < 0.9 ? Vector3(1, 0, 0) : Vector3(0, 1, 0);
    const Vector3 p = NormalizeVector3(n.cross(across)), q = n.cross(p);
    const Vector3 o = m.point(hub);
    AddFace(m, {hub, m.addPoint(o + p * size), m.addPoint(o + q * size)});
}

// A mesh of several crowded points: at each, faces whose directions gather round a few centres,
// spread by about `spread` radians (as a crease angle of that size would join them and not), or
// where `sparse`, by that much times the square root of the faces there (their nearest
// neighbours about as far apart as the crease angle), with faces facing exactly and nearly the
// way of others, faces that draw nothing and faces that pass the point twice among them; and
// faces joining neighbouring points, so that groups run on from point to point.
void CrowdedMesh(PolyMesh& m, std::mt19937& random, double spread, bool sparse)
{
    std::normal_distribution<double> normal(0.0, 1.0);
    std::uniform_real_distribution<double> unit(0.0, 1.0);
    auto direction = [&]() { return NormalizeVector3(Vector3(normal(random), normal(random), normal(random))); };
    std::vector<int> hubs;
    for (int h = 0; h < 3; ++h)
        hubs.push_back(m.addPoint(Vector3(3.0 * h, 0.5 * h, 0.0)));
    for (size_t h = 0; h < hubs.size(); ++h) {
        const int hub = hubs[h];
        std::vector<Vector3> centres;
        for (int c = 0; c < 1 + static_cast<int>(h) * 2; ++c)
            centres.push_back(direction());
        const int faces = 30 + static_cast<int>(unit(random) * 1500.0);
        const double spreadHere = sparse ? spread * std::sqrt(faces / static_cast<double>(centres.size()))
                                         : spread;
        std::vector<Vector3> met;
        for (int i = 0; i < faces; ++i) {
            const double pick = unit(random);
            Vector3 n;
            if (pick < 0.1 && !met.empty())  // the way of one met before, exactly or nearly
                n = NormalizeVector3(met[static_cast<size_t>(unit(random) * met.size())] +
                                     (pick < 0.05 ? Vector3(0, 0, 0) : direction() * 1e-9));
            else if (pick < 0.97)
                n = NormalizeVector3(centres[static_cast<size_t>(i) % centres.size()] +
                                     direction() * (spreadHere * 3.0 * unit(random)));
            else
                n = direction();
            met.push_back(n);
            FaceAt(m, hub, n, 0.5 + unit(random));
            if (unit(random) < 0.03) {  // on a line through the hub
                const int far = m.addPoint(m.point(hub) + n.cross(Vector3(0, 0, 1)) * 2.0);
                AddFace(m, {hub, m.addPoint((m.point(hub) + m.point(far)) * 0.5), far});
            }
            if (unit(random) < 0.02) {  // passing the hub twice
                const int last = m.pointCount() - 1;
                AddFace(m, {hub, last - 1, last, hub, last - 2});
            }
        }
        if (h > 0)  // a strip from the hub before
            AddFace(m, {hubs[h - 1], hub, m.addPoint(m.point(hub) + direction() * 0.25)});
    }
}

TEST(SmoothingGroups, CrowdedPointsGroupAsThePlainWalkDoes)
{
    const double angles[] = {-1.0, 89.9, 40.0, 10.0, 1.0, 0.5, 0.01, 1e-3, 3e-4, 1e-5, 0.0};
    int runs = 0;
    for (double angle : angles)
        for (int seed = 1; seed <= 8; ++seed) {
            std::mt19937 random(static_cast<unsigned>(seed * 131 + runs));
            // Spreads at the angle's own scale, well below and above it, and sparse.
            const double radians = (angle < 0.0 ? 89.9 : std::max(angle, 1e-6)) * 0.01745329278;
            const double spread = radians * (seed % 4 == 0   ? 0.05
                                             : seed % 4 == 1 ? 0.7
                                             : seed % 4 == 2 ? 3.0
                                                             : 0.3);
            PolyMesh m;
            CrowdedMesh(m, random, spread, seed % 4 == 3);
            SCOPED_TRACE(testing::Message()
                         << "angle " << angle << ", seed " << seed << ", " << m.polygonCount() << " faces");
            const std::vector<int> walked = WalkedGroups(m, angle);
            ASSERT_EQ(Groups(m, angle), walked);
            ++runs;
        }
}

// Two clusters of directions at a point whose nearest pair lies just outside the crease angle
// (and one inside), many faces each: they stay apart (come together) as in the walk.
TEST(SmoothingGroups, ClustersJustApartAtACrowdedPointStayApart)
{
    for (const double gap : {1.02, 0.98}) {
        SCOPED_TRACE(testing::Message() << "nearest pair " << gap << " of the angle apart");
        const double angle = 1.0, radians = angle * 0.01745329278;
        std::mt19937 random(7);
        std::uniform_real_distribution<double> unit(0.0, 1.0);
        PolyMesh m;
        const int hub = m.addPoint(Vector3(0, 0, 0));
        for (int i = 0; i < 4000; ++i) {
            // Caps of radius 0.4 of the angle, their near edges gap apart.
            const double side = i % 2 ? 1.0 : -1.0;
            const double r = 0.4 * radians * std::sqrt(unit(random)), a = 6.283185307179586 * unit(random);
            const double x = side * (0.4 + gap / 2.0) * radians + r * std::cos(a);
            FaceAt(m, hub, NormalizeVector3(Vector3(std::tan(x), std::tan(r * std::sin(a)), 1.0)));
        }
        const std::vector<int> groups = Groups(m, angle);
        EXPECT_EQ(groups, WalkedGroups(m, angle));
        EXPECT_EQ(GroupCount(groups), gap > 1.0 ? 2 : 1);
    }
}

// Pairs of directions scattered over every way round a point, the two of each pair a little more
// or a little less than the crease angle apart, across every way (among them the diagonals of the
// axes, along which any cells of a grid are widest): each pair stays two groups or becomes one as
// in the walk, however near the grid's cells bring them.
TEST(SmoothingGroups, PairsNearTheCreaseAngleApartAtCrowdedPoints)
{
    for (const double angle : {10.0, 1.0, 0.01}) {
        SCOPED_TRACE(testing::Message() << "angle " << angle);
        const double radians = angle * 0.01745329278;
        std::mt19937 random(11);
        std::normal_distribution<double> normal(0.0, 1.0);
        std::uniform_real_distribution<double> unit(0.0, 1.0);
        auto direction = [&]() {
            return NormalizeVector3(Vector3(normal(random), normal(random), normal(random)));
        };
        PolyMesh m;
        for (int hub = 0; hub < 12; ++hub) {
            const int point = m.addPoint(Vector3(hub, 0, 0));
            for (int i = 0; i < 400; ++i) {
                Vector3 n = direction(), across = NormalizeVector3(n.cross(direction()));
                if (i % 2 && i % 5 > 0) {
                    // Across a diagonal of a cube (or of a square), n square to it.
                    const auto sign = [&]() { return unit(random) < 0.5 ? -1.0 : 1.0; };
                    across = NormalizeVector3(Vector3(sign(), sign(), i % 5 > 1 ? sign() : 0.0));
                    n = NormalizeVector3(across.cross(direction()));
                }
                const double apart = radians * (i % 2 ? 1.0 + 0.03 * unit(random) : 1.0 - 0.1 * unit(random));
                FaceAt(m, point, n);
                FaceAt(m, point, NormalizeVector3(n * std::cos(apart) + across * std::sin(apart)));
            }
        }
        const std::vector<int> groups = Groups(m, angle);
        ASSERT_EQ(groups, WalkedGroups(m, angle));
        // At the narrower angles most pairs lie alone among the directions at their point: the
        // pairs less than the angle apart are one group, the others two.
        if (angle > 1.0)
            continue;
        int asApart = 0;
        for (size_t i = 0; i < groups.size(); i += 2)
            asApart += (i / 2 % 2 == 0) == (groups[i] == groups[i + 1]);
        EXPECT_GT(asApart, 4500);
    }
}

// At a crease angle so small that only directions facing one way join (1e-5 degrees, within
// 1 - 1e-12 of a dot product of 1), a face facing the way of two directions met before it, which
// do not face each other's way, joins the first of them alone: in each of many triples round a
// point, directions 0 and 1.2 of the angle along one way, then one between them.
TEST(SmoothingGroups, AFaceFacingTheWayOfTwoDirectionsJoinsTheFirst)
{
    const double angle = 1e-5, radians = angle * 0.01745329278;
    std::mt19937 random(3);
    std::normal_distribution<double> normal(0.0, 1.0);
    auto direction = [&]() { return NormalizeVector3(Vector3(normal(random), normal(random), normal(random))); };
    PolyMesh m;
    const int hub = m.addPoint(Vector3(0, 0, 0));
    const int triples = 100;
    for (int i = 0; i < triples; ++i) {
        const Vector3 n = direction(), across = NormalizeVector3(n.cross(direction()));
        for (const double along : {0.0, 1.2, 0.6})
            FaceAt(m, hub, NormalizeVector3(n + across * (along * radians)));
    }
    const std::vector<int> groups = Groups(m, angle);
    EXPECT_EQ(groups, WalkedGroups(m, angle));
    for (int i = 0; i < 3 * triples; i += 3) {
        EXPECT_EQ(groups[static_cast<size_t>(i) + 2], i) << i;
        EXPECT_EQ(groups[static_cast<size_t>(i) + 1], i + 1) << i;
    }
}

// The cone of cone-of-n-triangles.py: n triangles round one apex, each facing its own way, its
// rim points written with six decimals.
TEST(SmoothingGroups, ACone)
{
    const int n = 8000;
    PolyMesh m;
    m.addPoint(Vector3(0, 2, 0));
    for (int k = 0; k < n; ++k) {
        const double a = 6.283185307179586 * k / n;
        m.addPoint(Vector3(std::round(std::cos(a) * 1e6) / 1e6, 0, std::round(std::sin(a) * 1e6) / 1e6));
    }
    for (int k = 0; k < n; ++k)
        AddFace(m, {0, 1 + (k + 1) % n, 1 + k});
    for (const double angle : {1.0, 0.05, 1e-4, -1.0}) {
        SCOPED_TRACE(testing::Message() << "angle " << angle);
        const std::vector<int> groups = Groups(m, angle);
        EXPECT_EQ(groups, WalkedGroups(m, angle));
        // A crease angle wider than a triangle's turn (0.04 degrees) joins them all.
        if (angle >= 1.0 || angle < 0.0) {
            EXPECT_EQ(GroupCount(groups), 1);
        }
        if (angle == 1e-4) {
            EXPECT_GT(GroupCount(groups), n / 2);
        }
    }
}

}  // namespace

// The exact shape tests against independent oracles: Bullet's GJK/EPA signed distance
// (an axis-by-axis separation for two boxes) for overlaps, and a march along the ray with point containment for ray
// casts.
#include <functional>
#include <BulletCollision/NarrowPhaseCollision/btGjkEpa2.h>
#include <btBulletCollisionCommon.h>
#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <optional>
#include <random>
#include <vector>

#include "engine/physics/Shapes.h"

namespace engine {
namespace {

// Seeded source of random shapes. One engine feeds each draw, so adding, removing or reordering a
// draw changes the shapes that follow, and a failing case number then points at a different pair.
class ShapeGen {
public:
    explicit ShapeGen(uint32_t seed) : _rng(seed) {}
    float U(float lo, float hi) { return std::uniform_real_distribution<float>(lo, hi)(_rng); }
    Vector3 Point(float extent) { return {U(-extent, extent), U(-extent, extent), U(-extent, extent)}; }
    // Four independent normal values, normalised, give a uniformly spread rotation, because the
    // normal distribution favours no direction. Uniform values in a cube would crowd toward its
    // corners.
    Quaternion Rotation() {
        std::normal_distribution<float> n;
        return glm::normalize(Quaternion(n(_rng), n(_rng), n(_rng), n(_rng)));
    }
    WorldShape Make(ShapeType type, float extent) {
        switch (type) {
            case ShapeType::Sphere:
                return WorldShape::Sphere(Point(extent), U(0.1f, 1.2f));
            case ShapeType::Capsule: {
                // The half segment is a vertical vector of length 0 to 1, turned at random, so the
                // core segment is up to 2 long and may shrink almost to a point, which also
                // exercises nearly spherical capsules.
                Vector3 c = Point(extent), half = Rotation() * Vector3(0, U(0.0f, 1.0f), 0);
                return WorldShape::Capsule(c - half, c + half, U(0.1f, 0.8f));
            }
            case ShapeType::Box:
                return WorldShape::Box(Point(extent), Rotation(), Vector3(U(0.1f, 1.2f), U(0.1f, 1.2f), U(0.1f, 1.2f)));
        }
        return {};
    }

private:
    std::mt19937 _rng;
};

btVector3 Bt(const Vector3& v) { return {v.x, v.y, v.z}; }

std::string NameOf(ShapeType t) {
    return t == ShapeType::Sphere ? "Sphere" : t == ShapeType::Capsule ? "Capsule" : "Box";
}

// Returns the Bullet shape in its own local frame and writes its placement to t, so the two must
// be used together. Each known type sets t before returning.
std::unique_ptr<btConvexShape> ToBullet(const WorldShape& s, btTransform& t) {
    switch (s.type) {
        case ShapeType::Sphere:
            t = btTransform(btQuaternion::getIdentity(), Bt(s.center));
            return std::make_unique<btSphereShape>(s.radius);
        case ShapeType::Capsule: {
            Vector3 axis = s.p1 - s.p0;
            float len = glm::length(axis);
            // So short a segment has no usable direction and dividing by its length could divide
            // by zero. A sphere of the same radius differs from it by less than the test's
            // tolerance.
            if (len < 1e-6f) {
                t = btTransform(btQuaternion::getIdentity(), Bt(s.center));
                return std::make_unique<btSphereShape>(s.radius);
            }
            // Bullet's capsule lies along its local Y, hence the shortest turn from Y to the
            // segment's direction. Its height argument is the distance between the cap centres,
            // without the caps, which is exactly len.
            t = btTransform(shortestArcQuat(btVector3(0, 1, 0), Bt(axis / len)), Bt(s.center));
            return std::make_unique<btCapsuleShape>(s.radius, len);
        }
        case ShapeType::Box: {
            const auto& a = s.axes;
            // btMatrix3x3 takes its values row by row, so the box axes go in as columns: local X
            // then maps to a[0]. Passing them as rows would give the inverse rotation.
            btMatrix3x3 basis(a[0].x, a[1].x, a[2].x, a[0].y, a[1].y, a[2].y, a[0].z, a[1].z, a[2].z);
            t = btTransform(basis, Bt(s.center));
            auto box = std::make_unique<btBoxShape>(Bt(s.halfExtents));
            // With no margin the box's core is the full box, so the subtraction in SignedDistance
            // takes nothing off for it. Bullet's default margin would leave a shrunken core
            // instead.
            box->setMargin(0);
            return box;
        }
    }
    return nullptr;
}

// Two boxes apart by the largest gap along any of the 15 candidate axes, written out
// axis by axis (Bullet's GJK stops short on some flat box-box contacts).
float BoxSeparation(const WorldShape& a, const WorldShape& b) {
    // The candidates are three face normals of each box and up to nine cross products of their
    // edges. The sign of the result is exact, but for separated boxes the size can fall short of
    // the real distance: unit boxes offset by (3, 3, 0) give 1, while their edges are 1.414 apart.
    std::vector<Vector3> axes;
    for (int i = 0; i < 3; ++i) axes.push_back(a.axes[i]), axes.push_back(b.axes[i]);
    for (int i = 0; i < 3; ++i)
        for (int j = 0; j < 3; ++j) {
            Vector3 c = glm::cross(a.axes[i], b.axes[j]);
            // Parallel edges give a cross product near zero that cannot be normalised. Dropping it
            // loses nothing, as the face normals already cover that arrangement.
            if (glm::length(c) > 1e-4f) axes.push_back(glm::normalize(c));
        }
    float gap = -1e9f;
    for (const Vector3& l : axes) {
        float ra = 0, rb = 0;
        for (int k = 0; k < 3; ++k) {
            // Sums up half the width of the box's projection on l. A box with half extents of 1,
            // seen along a diagonal halfway between its X and Y axes, gives 0.707 + 0.707 = 1.414.
            ra += a.halfExtents[k] * std::fabs(glm::dot(a.axes[k], l));
            rb += b.halfExtents[k] * std::fabs(glm::dot(b.axes[k], l));
        }
        // One axis with a positive gap is enough to separate the boxes, so the largest gap
        // decides. If they overlap, each gap is negative and the largest is the shallowest
        // penetration.
        gap = std::max(gap, std::fabs(glm::dot(b.center - a.center, l)) - ra - rb);
    }
    return gap;
}

// GJK works on the shapes' cores (a sphere's centre, a capsule's segment; boxes get no
// margin): the distance between cores less both margins, or negative when the cores meet.
float SignedDistance(const WorldShape& a, const WorldShape& b) {
    if (a.type == ShapeType::Box && b.type == ShapeType::Box) return BoxSeparation(a, b);
    btTransform ta, tb;
    auto sa = ToBullet(a, ta), sb = ToBullet(b, tb);
    btGjkEpaSolver2::sResults r;
    // The solver measures between cores, so two spheres of radius 1 and 0.5 with centres 2 apart
    // give 2 - 1 - 0.5 = 0.5. The vector is only its starting guess.
    if (btGjkEpaSolver2::Distance(sa.get(), ta, sb.get(), tb, btVector3(1, 0, 0), r))
        return r.distance - sa->getMargin() - sb->getMargin();
    // Stands for a clear overlap, not a measured depth. At least one shape here is a sphere or
    // capsule, and the generated radii start at 0.1, so meeting cores are far beyond the 2e-3 band
    // that callers skip.
    return -1.0f;
}

struct TypePair {
    ShapeType a, b;
};
// GoogleTest finds this by argument-dependent lookup, so it must stay in the type's namespace.
// Without it a failing parameter prints as raw bytes.
void PrintTo(const TypePair& p, std::ostream* os) { *os << NameOf(p.a) << NameOf(p.b); }
class OverlapOracle : public ::testing::TestWithParam<TypePair> {};

// Overlap against GJK for 4000 pairs drawn by `draw`, both ways round; plenty of either answer.
void ExpectAgreesWithGjkAwayFromContact(const std::function<std::pair<WorldShape, WorldShape>()>& draw) {
    int overlapping = 0, apart = 0;
    for (int i = 0; i < 4000; ++i) {
        const auto [a, b] = draw();
        float d = SignedDistance(a, b);
        if (std::fabs(d) < 2e-3f) continue;  // too close to call for either side
        bool expected = d < 0.0f;
        ASSERT_EQ(Overlap(a, b), expected) << "case " << i << " distance " << d;
        ASSERT_EQ(Overlap(b, a), expected) << "case " << i << " reversed";
        (expected ? overlapping : apart)++;
    }
    // Guards against an empty success: if nearly all pairs were skipped or fell on one side, an
    // Overlap that gives a constant answer could pass the loop above.
    EXPECT_GT(overlapping, 500);
    EXPECT_GT(apart, 500);
}

TEST_P(OverlapOracle, AgreesWithGjkAwayFromContact) {
    // The seed depends only on the pair of types, so a rerun draws the same cases. The braces of
    // std::pair below also fix the order of the two draws, which plain function arguments would
    // not.
    ShapeGen gen(1234u + uint32_t(GetParam().a) * 7u + uint32_t(GetParam().b));
    ExpectAgreesWithGjkAwayFromContact(
        [&] { return std::pair{gen.Make(GetParam().a, 1.5f), gen.Make(GetParam().b, 1.5f)}; });
}

INSTANTIATE_TEST_SUITE_P(
    AllPairs, OverlapOracle,
    ::testing::Values(TypePair{ShapeType::Sphere, ShapeType::Sphere}, TypePair{ShapeType::Sphere, ShapeType::Capsule},
                      TypePair{ShapeType::Sphere, ShapeType::Box}, TypePair{ShapeType::Capsule, ShapeType::Capsule},
                      TypePair{ShapeType::Capsule, ShapeType::Box}, TypePair{ShapeType::Box, ShapeType::Box}),
    [](const auto& info) { return NameOf(info.param.a) + NameOf(info.param.b); });

// Boxes turned about the vertical only, as most of the game's are: both upright, their
// test takes a shorter way that must give the same answers.
TEST(Overlap, UprightBoxesAgreeWithGjkAwayFromContact) {
    ShapeGen gen(4321u);
    auto upright = [&] {
        WorldShape box = WorldShape::Box(gen.Point(1.5f), Quat::AngleAxis(gen.U(-180.0f, 180.0f), Vec3::up),
                                         Vector3(gen.U(0.1f, 1.2f), gen.U(0.1f, 1.2f), gen.U(0.1f, 1.2f)));
        // The comparison is exact, so an up axis that is off by mere rounding fails here, before
        // the boxes could be taken for upright ones.
        EXPECT_EQ(box.axes[1], Vector3(0, 1, 0));
        return box;
    };
    ExpectAgreesWithGjkAwayFromContact([&] { return std::pair{upright(), upright()}; });
}

// Contact at zero distance counts as overlap: two unit spheres 2 apart touch, at 2.01 they do not.
// In the last two rows the first box reaches 1.414 along X and the second 1, together 2.414, so
// centres 2.8 apart are clear and 2.3 apart overlap.
TEST(Overlap, TouchingCountsAndParallelCasesAreExact) {
    const Quaternion id = Quat::identity;
    struct Case {
        WorldShape a, b;
        bool overlap;
    } cases[] = {
        {WorldShape::Sphere({0, 0, 0}, 1), WorldShape::Sphere({2, 0, 0}, 1), true},
        {WorldShape::Sphere({0, 0, 0}, 1), WorldShape::Sphere({2.01f, 0, 0}, 1), false},
        {WorldShape::Box({0, 0, 0}, id, {1, 1, 1}), WorldShape::Box({2, 0, 0}, id, {1, 1, 1}), true},
        {WorldShape::Box({0, 0, 0}, id, {1, 1, 1}), WorldShape::Box({2.01f, 0.5f, 0}, id, {1, 1, 1}), false},
        // Parallel capsules side by side, and a capsule lying flat just above a box.
        {WorldShape::Capsule({0, -1, 0}, {0, 1, 0}, 0.5f), WorldShape::Capsule({1, -3, 0}, {1, 3, 0}, 0.5f), true},
        {WorldShape::Capsule({0, -1, 0}, {0, 1, 0}, 0.5f), WorldShape::Capsule({1.02f, -3, 0}, {1.02f, 3, 0}, 0.5f),
         false},
        {WorldShape::Capsule({-3, 1.5f, 0}, {3, 1.5f, 0}, 0.5f), WorldShape::Box({0, 0, 0}, id, {1, 1, 1}), true},
        {WorldShape::Capsule({-3, 1.52f, 0}, {3, 1.52f, 0}, 0.5f), WorldShape::Box({0, 0, 0}, id, {1, 1, 1}), false},
        // Box corner toward a sphere: the corner at distance sqrt(3) - 1 from the surface.
        {WorldShape::Sphere({2, 2, 2}, 1.7f), WorldShape::Box({0, 0, 0}, id, {1, 1, 1}), false},
        {WorldShape::Sphere({2, 2, 2}, 1.74f), WorldShape::Box({0, 0, 0}, id, {1, 1, 1}), true},
        // Edge to edge: two boxes turned 45 degrees about different axes.
        {WorldShape::Box({0, 0, 0}, Quat::Euler(0, 45, 0), {1, 1, 1}),
         WorldShape::Box({2.8f, 0, 0}, Quat::Euler(45, 0, 0), {1, 1, 1}), false},
        {WorldShape::Box({0, 0, 0}, Quat::Euler(0, 45, 0), {1, 1, 1}),
         WorldShape::Box({2.3f, 0, 0}, Quat::Euler(45, 0, 0), {1, 1, 1}), true},
    };
    for (size_t i = 0; i < std::size(cases); ++i) {
        EXPECT_EQ(Overlap(cases[i].a, cases[i].b), cases[i].overlap) << "case " << i;
        EXPECT_EQ(Overlap(cases[i].b, cases[i].a), cases[i].overlap) << "case " << i << " reversed";
    }
}

// The first point along the ray inside the shape between `from` and `to`: a march in
// steps of `step`, then bisection.
std::optional<float> FirstInside(const WorldShape& s, const Vector3& o, const Vector3& d, float from, float to,
                                 float step) {
    for (float t = from; t <= to; t += step) {
        if (!s.Contains(o + d * t)) continue;
        // From here hi is inside and lo is the last sample outside, and the halving keeps it so.
        // If the very first sample is inside, both equal from and that is the answer.
        float lo = std::max(from, t - step), hi = t;
        for (int k = 0; k < 30; ++k) {
            float mid = 0.5f * (lo + hi);
            (s.Contains(o + d * mid) ? hi : lo) = mid;
        }
        return hi;
    }
    return std::nullopt;
}

class RayOracle : public ::testing::TestWithParam<ShapeType> {};

TEST_P(RayOracle, FindsTheFirstSurfacePointWithAnOutwardNormal) {
    ShapeGen gen(99u + uint32_t(GetParam()));
    int hits = 0, misses = 0;
    for (int i = 0; i < 1500; ++i) {
        WorldShape s = gen.Make(GetParam(), 0.5f);
        Vector3 o = gen.Point(4.0f);
        // Raycast reports no hit for a start inside the shape, whereas the march would answer 0,
        // so such starts cannot be compared.
        if (s.Contains(o)) continue;
        // Aiming up to 1.2 per axis off the centre gives both hits and near misses. The aim point
        // is at most 4 + 0.5 + 1.2 = 5.7 away per axis, about 9.87 in all, so a ray of length 10
        // reaches it.
        Vector3 d = glm::normalize(s.center + gen.Point(1.2f) - o);
        float t;
        Vector3 n;
        bool hit = Raycast(s, o, d, 10.0f, t, n);
        std::optional<float> expected = FirstInside(s, o, d, 0.0f, 10.0f, 0.005f);
        // A corner clip can be shorter than the march step: look closer around the hit.
        if (!expected && hit) expected = FirstInside(s, o, d, t - 0.005f, t + 0.005f, 1e-5f);
        if (expected) {
            ASSERT_TRUE(hit) << "case " << i;
            ASSERT_NEAR(t, *expected, 1e-3f) << "case " << i;
            Vector3 p = o + d * t;
            ASSERT_NEAR(glm::length(n), 1.0f, 1e-4f);
            // The normal must face the ray. The small slack allows for a grazing hit, where the
            // two are almost perpendicular.
            ASSERT_LE(glm::dot(n, d), 1e-4f) << "case " << i;
            // The hit point itself may fall on either side through rounding, so the check steps
            // 2e-3 out along the normal, more than the error allowed in t.
            ASSERT_FALSE(s.Contains(p + n * 2e-3f)) << "case " << i << ": the normal points inward";
            ++hits;
        } else {
            ASSERT_FALSE(hit) << "case " << i << " at " << t;
            ++misses;
        }
    }
    EXPECT_GT(hits, 300);
    EXPECT_GT(misses, 100);
}

INSTANTIATE_TEST_SUITE_P(Shapes, RayOracle, ::testing::Values(ShapeType::Sphere, ShapeType::Capsule, ShapeType::Box),
                         [](const auto& info) { return NameOf(info.param); });

TEST(Raycast, StartsInsideOrFallsShortMisses) {
    WorldShape box = WorldShape::Box({0, 0, 0}, Quat::identity, {1, 1, 1});
    float t;
    Vector3 n;
    EXPECT_FALSE(Raycast(box, {0, 0, 0}, {1, 0, 0}, 10, t, n));
    // The face at x = -1 is 4 away from x = -5, so 3.9 falls short, while the limit of exactly 4.0
    // below still counts as a hit.
    EXPECT_FALSE(Raycast(box, {-5, 0, 0}, {1, 0, 0}, 3.9f, t, n));
    ASSERT_TRUE(Raycast(box, {-5, 0, 0}, {1, 0, 0}, 4.0f, t, n));
    EXPECT_FLOAT_EQ(t, 4.0f);
    EXPECT_EQ(n, Vector3(-1, 0, 0));
}

TEST(Bounds, EncloseTurnedShapes) {
    ShapeGen gen(7);
    for (ShapeType type : {ShapeType::Sphere, ShapeType::Capsule, ShapeType::Box})
        for (int i = 0; i < 200; ++i) {
            WorldShape s = gen.Make(type, 2.0f);
            Aabb b = s.Bounds();
            for (int k = 0; k < 400; ++k) {
                // The sampling cube covers the largest shape that Make can draw: a box reaches at
                // most 1.2 * sqrt(3) = 2.08 from its centre, a capsule 1 + 0.8 = 1.8.
                Vector3 p = s.center + gen.Point(2.5f);
                if (!s.Contains(p)) continue;
                ASSERT_TRUE(glm::all(glm::greaterThanEqual(p, b.min - 1e-5f)) &&
                            glm::all(glm::lessThanEqual(p, b.max + 1e-5f)));
            }
        }
}

}  // namespace
}  // namespace engine

/*
 * Checks the generated primitive meshes by geometry and not against stored vertices. Closed solids
 * are compared with the volume and bounds of their ideal shape and must have outward faces and
 * unit normals; flat ones are checked for facing and extent.
 */
#include "engine/render/Meshes.h"

#include <gtest/gtest.h>

#include <cmath>

namespace engine::render {
namespace {

constexpr float kPi = 3.14159265f;

// Volume enclosed by a triangle mesh (divergence theorem); negative when the
// triangles wind inwards.
float SignedVolume(const MeshData& m) {
    double v = 0;
    for (size_t i = 0; i < m.indices.size(); i += 3) {
        const Vector3& a = m.vertices[m.indices[i]].position;
        const Vector3& b = m.vertices[m.indices[i + 1]].position;
        const Vector3& c = m.vertices[m.indices[i + 2]].position;
        // Each triangle forms a tetrahedron with the origin, of signed volume a·(b×c)/6. On a
        // closed mesh the parts outside the solid cancel, so a missing or flipped triangle changes
        // the sum.
        v += glm::dot(a, glm::cross(b, c)) / 6.0;
    }
    return float(v);
}

// Expected values for one solid. x and z are centred on the origin, so only y needs a centre.
struct ClosedCase {
    Primitive kind;
    float volume;      // of the ideal solid
    Vector3 halfSize;  // of its bounds
    float centreY;     // of its bounds
};

class ClosedMeshes : public ::testing::TestWithParam<ClosedCase> {};

TEST_P(ClosedMeshes, EncloseTheirSolidWithOutwardFaces) {
    const ClosedCase& c = GetParam();
    MeshData m = MakePrimitive(c.kind, 48);
    ASSERT_EQ(m.indices.size() % 3, 0u);
    // Checked first, because the loops below use the indices without a bounds check.
    for (uint16_t i : m.indices) ASSERT_LT(i, m.vertices.size());

    // Faceting loses a little volume; 48 steps keep it within 1.5 %.
    EXPECT_NEAR(SignedVolume(m), c.volume, c.volume * 0.015f);
    EXPECT_NEAR(m.boundsMax.x, c.halfSize.x, 1e-4f);
    EXPECT_NEAR(m.boundsMin.x, -c.halfSize.x, 1e-4f);
    EXPECT_NEAR(m.boundsMax.y, c.centreY + c.halfSize.y, 1e-4f);
    EXPECT_NEAR(m.boundsMin.y, c.centreY - c.halfSize.y, 1e-4f);
    EXPECT_NEAR(m.boundsMax.z, c.halfSize.z, 1e-4f);

    // Every solid here is convex around the origin, so each face must look away from it.
    for (size_t i = 0; i < m.indices.size(); i += 3) {
        const Vector3& a = m.vertices[m.indices[i]].position;
        const Vector3& b = m.vertices[m.indices[i + 1]].position;
        const Vector3& d = m.vertices[m.indices[i + 2]].position;
        Vector3 face = glm::cross(b - a, d - a);
        // A triangle without area, such as one collapsed at a pole, has no direction to test.
        if (glm::length(face) < 1e-9f) continue;
        // The cross product points to the side from which the triangle winds counter-clockwise; a
        // positive dot product with the centroid means that side is away from the origin.
        ASSERT_GT(glm::dot(face, (a + b + d) / 3.0f), 0.0f) << "triangle " << i / 3;
    }
    for (const MeshVertex& v : m.vertices) ASSERT_NEAR(glm::length(v.normal), 1.0f, 1e-4f);
}

// With radius 0.5 the base area is pi/4. The cylinder of height 2 has twice that, the capsule is a
// cylinder of height 1 plus a sphere of pi/6, and the cone of height 1 has a third.
INSTANTIATE_TEST_SUITE_P(
    Primitives, ClosedMeshes,
    ::testing::Values(ClosedCase{Primitive::Box, 1.0f, {0.5f, 0.5f, 0.5f}, 0.0f},
                      ClosedCase{Primitive::Sphere, kPi / 6.0f, {0.5f, 0.5f, 0.5f}, 0.0f},
                      ClosedCase{Primitive::Cylinder, kPi * 0.25f * 2.0f, {0.5f, 1.0f, 0.5f}, 0.0f},
                      ClosedCase{Primitive::Capsule, kPi * 0.25f + kPi / 6.0f, {0.5f, 1.0f, 0.5f}, 0.0f},
                      ClosedCase{Primitive::Cone, kPi * 0.25f / 3.0f, {0.5f, 0.5f, 0.5f}, 0.0f}));

TEST(FlatMeshes, PlaneFacesUpAndQuadFacesTheCamera) {
    struct Case {
        Primitive kind;
        Vector3 normal;
        Vector3 half;
    };
    for (const Case& c : {Case{Primitive::Plane, {0, 1, 0}, {5, 0, 5}}, Case{Primitive::Quad, {0, 0, -1}, {0.5f, 0.5f, 0}}}) {
        MeshData m = MakePrimitive(c.kind);
        ASSERT_EQ(m.indices.size(), 6u);
        for (size_t i = 0; i < m.indices.size(); i += 3) {
            const Vector3& a = m.vertices[m.indices[i]].position;
            Vector3 face = glm::normalize(glm::cross(m.vertices[m.indices[i + 1]].position - a,
                                                     m.vertices[m.indices[i + 2]].position - a));
            // Both vectors have length one, so a dot product of 1 means the same direction; a
            // flipped winding would give -1.
            EXPECT_NEAR(glm::dot(face, c.normal), 1.0f, 1e-5f);
        }
        EXPECT_NEAR(glm::length(m.boundsMax - c.half), 0.0f, 1e-5f);
        // Adding half to the minimum gives zero only if the mesh is centred on the origin.
        EXPECT_NEAR(glm::length(m.boundsMin + c.half), 0.0f, 1e-5f);
    }
}

TEST(ClosedMeshes, SmoothSidesHaveRadialNormals) {
    // A sphere's normal is its position's direction: lighting depends on it.
    MeshData m = MakePrimitive(Primitive::Sphere, 16);
    for (const MeshVertex& v : m.vertices) EXPECT_NEAR(glm::dot(v.normal, glm::normalize(v.position)), 1.0f, 1e-4f);
}

}  // namespace
}  // namespace engine::render

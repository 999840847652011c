/*
 * Builds the vertices, indices and bounds of the primitive shapes from a few reusable pieces.
 * MakePrimitive picks the pieces for a shape and lets a Builder append them to one mesh, then
 * turns the triangles outward and measures the box. The order matters: winding and bounds are
 * worked out from the finished vertices, so they come after the last piece. LocalBoundsOf runs the
 * same path once per primitive and keeps the resulting boxes for later calls.
 */
#include "engine/render/Meshes.h"

#include <algorithm>
#include <array>
#include <cmath>

namespace engine::render {

namespace {

constexpr float kTau = 2.0f * Mathf::PI;

// Collects one mesh. Each generator appends its own vertices and indexes them relative to the
// count at its start, so pieces can be combined in any order. They share no vertices, which keeps
// the edge between a cylinder's side and its caps sharp.
struct Builder {
    MeshData mesh;

    // Returns the new vertex's index. Indices have 16 bits, so a mesh must not exceed 65536
    // vertices. The normal may have any length except zero, which cannot be normalised.
    uint16_t Vertex(Vector3 p, Vector3 n, Vector2 uv) {
        mesh.vertices.push_back({p, glm::normalize(n), uv});
        return uint16_t(mesh.vertices.size() - 1);
    }
    void Triangle(uint16_t a, uint16_t b, uint16_t c) { mesh.indices.insert(mesh.indices.end(), {a, b, c}); }
    void QuadIdx(uint16_t a, uint16_t b, uint16_t c, uint16_t d) {
        Triangle(a, b, c);
        Triangle(a, c, d);
    }

    // A flat disc facing `up` (+1) or down (−1) at height y.
    void Cap(float y, float radius, float up, int segments) {
        uint16_t centre = Vertex({0, y, 0}, {0, up, 0}, {0.5f, 0.5f});
        uint16_t first = uint16_t(mesh.vertices.size());
        // The loop includes the last step, so the first rim point is stored twice and the
        // triangles need no wrap-around. With 20 segments that makes 22 vertices, centre included,
        // and 20 triangles.
        for (int i = 0; i <= segments; ++i) {
            float a = kTau * float(i) / float(segments);
            float s = std::sin(a), c = std::cos(a);
            Vertex({radius * s, y, radius * c}, {0, up, 0}, {0.5f + 0.5f * s, 0.5f + 0.5f * c});
        }
        for (int i = 0; i < segments; ++i) Triangle(centre, uint16_t(first + i), uint16_t(first + i + 1));
    }

    // A ring of quads around y between two circles (radius r0 at y0, r1 at y1) whose
    // normals tilt by `slope` (the cone's side) or lie flat (a cylinder).
    void Side(float y0, float r0, float y1, float r1, int segments, float v0, float v1) {
        float height = y1 - y0;
        // The normal is perpendicular to the slanted side: its y part is the radius difference
        // over the slant length. The cone, going from radius 0.5 to 0 over height 1, gives ny =
        // 0.5 / sqrt(1.25), about 0.447, and nr about 0.894; equal radii give 0 and 1. Height and
        // radius difference must not both be zero.
        float ny = (r0 - r1) / std::sqrt(height * height + (r0 - r1) * (r0 - r1));
        float nr = std::sqrt(1.0f - ny * ny);
        uint16_t first = uint16_t(mesh.vertices.size());
        // The seam is stored twice, once with u = 0 and once with u = 1; a shared vertex would
        // squeeze the whole texture back into the last quad.
        for (int i = 0; i <= segments; ++i) {
            float u = float(i) / float(segments);
            float a = kTau * u;
            float s = std::sin(a), c = std::cos(a);
            Vector3 n{nr * s, ny, nr * c};
            Vertex({r0 * s, y0, r0 * c}, n, {u, v0});
            Vertex({r1 * s, y1, r1 * c}, n, {u, v1});
        }
        for (int i = 0; i < segments; ++i) {
            // Vertices alternate between the two circles, so column i starts at first + 2i, and a
            // + 2 and a + 3 belong to the next column.
            uint16_t a = uint16_t(first + 2 * i);
            QuadIdx(a, uint16_t(a + 2), uint16_t(a + 3), uint16_t(a + 1));
        }
    }

    // A latitude band of a sphere of `radius` centred at (0, cy, 0), from polar angle
    // phi0 to phi1 (0 = top), with `rings` steps.
    void SphereBand(float cy, float radius, float phi0, float phi1, int rings, int segments, float v0, float v1) {
        // Lays out a grid of rings + 1 rows with segments + 1 vertices each, the seam column being
        // doubled for its u. The unit direction from the centre serves both as normal and, scaled
        // by the radius, as offset. v runs from v0 at phi0 to v1 at phi1.
        uint16_t first = uint16_t(mesh.vertices.size());
        for (int r = 0; r <= rings; ++r) {
            float t = float(r) / float(rings);
            float phi = phi0 + (phi1 - phi0) * t;
            float sp = std::sin(phi), cp = std::cos(phi);
            for (int i = 0; i <= segments; ++i) {
                float u = float(i) / float(segments);
                float a = kTau * u;
                Vector3 n{sp * std::sin(a), cp, sp * std::cos(a)};
                Vertex(Vector3(0, cy, 0) + radius * n, n, {u, v0 + (v1 - v0) * t});
            }
        }
        int row = segments + 1;
        for (int r = 0; r < rings; ++r)
            for (int i = 0; i < segments; ++i) {
                // `a` is a grid point and `b` the one below it in the next row. At the top pole a
                // and a + 1 coincide; at the bottom pole b and b + 1 do.
                uint16_t a = uint16_t(first + r * row + i);
                uint16_t b = uint16_t(a + row);
                // Skip the zero-area halves at the poles.
                if (r > 0 || phi0 > 0.0f) Triangle(a, uint16_t(a + 1), uint16_t(b + 1));
                // The comparison relies on callers passing Mathf::PI itself for a band that ends
                // at the bottom pole. A capsule's upper half ends at PI / 2 and so keeps both
                // triangles in its last row.
                if (r < rings - 1 || phi1 < Mathf::PI) Triangle(a, uint16_t(b + 1), b);
            }
    }

    // Each face has four vertices of its own, 24 in all, because neighbouring faces need different
    // normals at the same corner.
    void Box() {
        const Vector3 normals[6] = {{1, 0, 0}, {-1, 0, 0}, {0, 1, 0}, {0, -1, 0}, {0, 0, 1}, {0, 0, -1}};
        for (const Vector3& n : normals) {
            // Two axes spanning the face.
            Vector3 t = std::fabs(n.y) > 0.5f ? Vector3(1, 0, 0) : Vector3(0, 1, 0);
            // n and t are perpendicular unit vectors, so b also has length 1 and the half steps
            // below give a 1×1 face.
            Vector3 b = glm::cross(n, t);
            Vector3 c = n * 0.5f;
            uint16_t i0 = Vertex(c - 0.5f * t - 0.5f * b, n, {0, 0});
            uint16_t i1 = Vertex(c + 0.5f * t - 0.5f * b, n, {1, 0});
            uint16_t i2 = Vertex(c + 0.5f * t + 0.5f * b, n, {1, 1});
            uint16_t i3 = Vertex(c - 0.5f * t + 0.5f * b, n, {0, 1});
            QuadIdx(i0, i1, i2, i3);
        }
    }

    // The axes are half extents: an axis of length 5 makes a side of 10. The quad may come out
    // wound against `n`, as it does for both the plane and the quad, and relies on OrientOutward
    // to turn it.
    void FlatQuad(Vector3 centre, Vector3 axisU, Vector3 axisV, Vector3 n) {
        uint16_t i0 = Vertex(centre - axisU - axisV, n, {0, 0});
        uint16_t i1 = Vertex(centre + axisU - axisV, n, {1, 0});
        uint16_t i2 = Vertex(centre + axisU + axisV, n, {1, 1});
        uint16_t i3 = Vertex(centre - axisU + axisV, n, {0, 1});
        QuadIdx(i0, i1, i2, i3);
    }

    // The generators above do not track winding; fix each triangle so that its face
    // normal agrees with the (outward) vertex normals.
    void OrientOutward() {
        auto& v = mesh.vertices;
        for (size_t i = 0; i + 2 < mesh.indices.size(); i += 3) {
            const auto &a = v[mesh.indices[i]], &b = v[mesh.indices[i + 1]], &c = v[mesh.indices[i + 2]];
            Vector3 face = glm::cross(b.position - a.position, c.position - a.position);
            // Swapping two corners reverses the winding. Summing the three normals gives an
            // average direction for curved faces. The cone's zero-area triangles at the apex give
            // a dot product of 0 and stay as they are.
            if (glm::dot(face, a.normal + b.normal + c.normal) < 0.0f) std::swap(mesh.indices[i + 1], mesh.indices[i + 2]);
        }
    }

    // Starts from an inverted box that the first vertex replaces; without vertices it would stay
    // inverted, with the minimum above the maximum.
    void Bounds() {
        Vector3 lo(1e30f), hi(-1e30f);
        for (const auto& vert : mesh.vertices) {
            lo = glm::min(lo, vert.position);
            hi = glm::max(hi, vert.position);
        }
        mesh.boundsMin = lo;
        mesh.boundsMax = hi;
    }
};

}  // namespace

MeshData MakePrimitive(Primitive kind, int segments) {
    segments = std::max(segments, 3);
    // Half as many steps from pole to pole as around the axis, since that arc is half a circle: 20
    // segments give 10 rings, and 5 give 2.
    int rings = std::max(segments / 2, 2);
    Builder b;
    switch (kind) {
        case Primitive::Box: b.Box(); break;
        case Primitive::Sphere: b.SphereBand(0.0f, 0.5f, 0.0f, Mathf::PI, rings, segments, 1.0f, 0.0f); break;
        case Primitive::Cylinder:
            b.Side(-1.0f, 0.5f, 1.0f, 0.5f, segments, 0.0f, 1.0f);
            b.Cap(1.0f, 0.5f, 1.0f, segments);
            b.Cap(-1.0f, 0.5f, -1.0f, segments);
            break;
        case Primitive::Capsule: {
            // Each half sphere gets half the rings. Centred at y = 0.5 and y = -0.5 with radius
            // 0.5, they bring the total height to 2. The v ranges meet at 0.75 and 0.25, so the
            // texture continues across the joints.
            int half = std::max(rings / 2, 1);
            b.SphereBand(0.5f, 0.5f, 0.0f, Mathf::PI / 2, half, segments, 1.0f, 0.75f);
            b.Side(-0.5f, 0.5f, 0.5f, 0.5f, segments, 0.25f, 0.75f);
            b.SphereBand(-0.5f, 0.5f, Mathf::PI / 2, Mathf::PI, half, segments, 0.25f, 0.0f);
            break;
        }
        case Primitive::Cone:
            // The apex ring has zero radius; each side quad collapses to a triangle.
            b.Side(-0.5f, 0.5f, 0.5f, 0.0f, segments, 0.0f, 1.0f);
            b.Cap(-0.5f, 0.5f, -1.0f, segments);
            break;
        case Primitive::Plane: b.FlatQuad({0, 0, 0}, {5, 0, 0}, {0, 0, 5}, {0, 1, 0}); break;
        case Primitive::Quad: b.FlatQuad({0, 0, 0}, {0.5f, 0, 0}, {0, 0.5f, 0}, {0, 0, -1}); break;
    }
    b.OrientOutward();
    b.Bounds();
    // A member of a local object is not moved implicitly on return; without std::move the vertex
    // and index vectors would be copied.
    return std::move(b.mesh);
}

// The boxes are built on the first call, and the returned reference stays valid from then on. They
// come from the default 20 segments, whose vertices reach the full radius along x and z, so they
// also enclose the coarser levels. The cylinder, for example, has centre 0 and half size (0.5, 1,
// 0.5). `kind` is used as an index without a range check.
const LocalBox& LocalBoundsOf(Primitive kind) {
    static const auto boxes = [] {
        std::array<LocalBox, kPrimitiveCount> all;
        for (int k = 0; k < kPrimitiveCount; ++k) {
            MeshData m = MakePrimitive(Primitive(k));
            all[size_t(k)] = {(m.boundsMin + m.boundsMax) * 0.5f, (m.boundsMax - m.boundsMin) * 0.5f};
        }
        return all;
    }();
    return boxes[size_t(kind)];
}

}  // namespace engine::render

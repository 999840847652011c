#pragma once
// Primitive meshes, generated on the CPU in the game's frame (y up, +z forward).
// Sizes follow the usual editor primitives: box 1×1×1, sphere of diameter 1,
// cylinder and capsule of height 2 and radius 0.5 (along y), cone of height 1 and
// base radius 0.5, plane of 10×10 facing +y, quad of 1×1 facing −z.
// Triangles wind counter-clockwise seen from outside (cross(b − a, c − a) points out).
#include <cstdint>
#include <vector>

#include "engine/math/Math.h"
#include "engine/media/Renderer.h"

namespace engine::render {

using Primitive = PrimitiveType;
inline constexpr int kPrimitiveCount = int(PrimitiveType::Quad) + 1;

struct MeshVertex {
    Vector3 position;
    Vector3 normal;
    Vector2 uv;
};

struct MeshData {
    std::vector<MeshVertex> vertices;
    std::vector<uint16_t> indices;  // triangle list
    Vector3 boundsMin{0.0f};
    Vector3 boundsMax{0.0f};
};

// The mesh of a primitive. `segments` is the number of steps around the y axis
// (spheres, cylinders, capsules, cones); at least 3.
MeshData MakePrimitive(Primitive kind, int segments = 20);

// The box around a primitive's mesh, as centre and half size.
struct LocalBox {
    Vector3 centre{0.0f};
    Vector3 half{0.0f};
};
const LocalBox& LocalBoundsOf(Primitive kind);

// Steps around the axis of each detail level: fine for objects that cover a good part
// of the view, coarser for small or far ones, a handful of faces for a few pixels.
inline constexpr int kLodSegments[] = {20, 10, 5};
inline constexpr int kLodCount = 3;
// The level for a primitive whose widest horizontal half-extent covers that many
// pixels on screen. Boxes, planes and quads have one level only.
inline int LodFor(Primitive p, float pixels) {
    if (p == Primitive::Box || p == Primitive::Plane || p == Primitive::Quad) return 0;
    return pixels >= 20.0f ? 0 : pixels >= 7.0f ? 1 : 2;
}

}  // namespace engine::render

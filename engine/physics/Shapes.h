#pragma once
// Collider shapes placed in the world, and the exact tests the trigger system and ray
// casts use: overlap of any two of sphere, capsule and oriented box, ray casts and
// point containment. Pure geometry: no engine objects involved.
#include <cstdint>

#include "engine/math/Math.h"

namespace engine {

struct Aabb {
    Vector3 min{0.0f};
    Vector3 max{0.0f};
    bool Overlaps(const Aabb& o) const {
        return min.x <= o.max.x && o.min.x <= max.x && min.y <= o.max.y && o.min.y <= max.y && min.z <= o.max.z &&
               o.min.z <= max.z;
    }
};

enum class ShapeType : uint8_t { Sphere, Capsule, Box };

// A shape in world space. Spheres use `center` and `radius`; capsules the segment
// `p0`–`p1` and `radius`; boxes `center`, `axes` (unit, right-handed columns of the
// rotation) and `halfExtents`.
struct WorldShape {
    ShapeType type = ShapeType::Sphere;
    Vector3 center{0.0f};
    float radius = 0.0f;
    Vector3 p0{0.0f}, p1{0.0f};
    Vector3 axes[3] = {{1, 0, 0}, {0, 1, 0}, {0, 0, 1}};
    Vector3 halfExtents{0.0f};

    static WorldShape Sphere(const Vector3& center, float radius);
    static WorldShape Capsule(const Vector3& p0, const Vector3& p1, float radius);
    static WorldShape Box(const Vector3& center, const Quaternion& rotation, const Vector3& halfExtents);

    Aabb Bounds() const;
    bool Contains(const Vector3& point) const;
};

// Whether two shapes touch or overlap (touching counts). Callers that need results
// that agree to the bit pass each pair in the same order.
bool Overlap(const WorldShape& a, const WorldShape& b);

// The first hit of a ray (unit `direction`) on the shape's surface within
// `maxDistance`. A ray that starts inside the shape does not hit it.
bool Raycast(const WorldShape& s, const Vector3& origin, const Vector3& direction, float maxDistance, float& distance,
             Vector3& normal);

namespace geometry {
// Whether two positions, directions or lengths agree within `tolerance` (on every
// axis): a shape rebuilt from the same placement differs from itself by rounding only,
// far less than this.
inline constexpr float kNearTolerance = 1e-4f;
inline bool Near(const Vector3& a, const Vector3& b, float tolerance = kNearTolerance) {
    Vector3 d = glm::abs(a - b);
    return d.x <= tolerance && d.y <= tolerance && d.z <= tolerance;
}
inline bool Near(float a, float b, float tolerance = kNearTolerance) { return std::fabs(a - b) <= tolerance; }

// Squared distance between point p and segment a–b.
float SqDistPointSegment(const Vector3& p, const Vector3& a, const Vector3& b);
// Squared distance between segments p1–q1 and p2–q2.
float SqDistSegmentSegment(const Vector3& p1, const Vector3& q1, const Vector3& p2, const Vector3& q2);
// Squared distance between segment a–b and a box (shape of type Box).
float SqDistSegmentBox(const Vector3& a, const Vector3& b, const WorldShape& box);
// Squared distance between a point and a box.
float SqDistPointBox(const Vector3& p, const WorldShape& box);
// Separating-axis test of two boxes.
bool BoxesOverlap(const WorldShape& a, const WorldShape& b);
}  // namespace geometry

}  // namespace engine

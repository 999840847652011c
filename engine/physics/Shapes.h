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

    // Make this shape a sphere, capsule or box: only the fields of that type are set,
    // the others keep what they hold.
    void SetSphere(const Vector3& center, float radius);
    void SetCapsule(const Vector3& p0, const Vector3& p1, float radius);
    void SetBox(const Vector3& center, const Quaternion& rotation, const Vector3& halfExtents);

    Aabb Bounds() const;
    bool Contains(const Vector3& point) const;
};

// Inline: colliders are placed and bounded again in every step they move.
inline void WorldShape::SetSphere(const Vector3& c, float r) {
    type = ShapeType::Sphere;
    center = c;
    radius = r;
}

inline void WorldShape::SetCapsule(const Vector3& a, const Vector3& b, float r) {
    type = ShapeType::Capsule;
    p0 = a;
    p1 = b;
    center = (a + b) * 0.5f;
    radius = r;
}

inline void WorldShape::SetBox(const Vector3& c, const Quaternion& rotation, const Vector3& h) {
    type = ShapeType::Box;
    center = c;
    const glm::mat3 m = glm::mat3_cast(rotation);
    for (int i = 0; i < 3; ++i) axes[i] = m[i];
    halfExtents = h;
}

inline Aabb WorldShape::Bounds() const {
    switch (type) {
        case ShapeType::Sphere:
            return {center - Vector3(radius), center + Vector3(radius)};
        case ShapeType::Capsule:
            return {glm::min(p0, p1) - Vector3(radius), glm::max(p0, p1) + Vector3(radius)};
        case ShapeType::Box: {
            Vector3 e = glm::abs(axes[0]) * halfExtents.x + glm::abs(axes[1]) * halfExtents.y +
                        glm::abs(axes[2]) * halfExtents.z;
            return {center - e, center + e};
        }
    }
    return {};
}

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

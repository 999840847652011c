/*
 * Implements angle, vector and quaternion helpers that take and return angles in degrees and
 * convert to radians inside. Vec3::Normalize turns a vector too short to have a direction into
 * exact zero, and the quaternion builders that call it test for that zero and fall back to
 * identity. Euler and EulerAngles share one rotation order, so the second undoes the first up to
 * equivalent angles.
 */
#include "engine/math/Math.h"

#include <algorithm>

namespace engine {

namespace Mathf {
float DeltaAngle(float current, float target) {
    // Shifting the upper half down by a full turn picks the shorter way: from 10 to 350 the
    // difference 340 becomes -20.
    float delta = Repeat(target - current, 360.0f);
    if (delta > 180.0f) delta -= 360.0f;
    return delta;
}
float MoveTowardsAngle(float current, float target, float maxDelta) {
    float delta = DeltaAngle(current, target);
    // A target within reach is returned as given, not as current + delta, so the number may jump
    // by a turn: from 350 towards 10, a maxDelta of 30 gives 10, while 5 gives 355.
    if (-maxDelta < delta && delta < maxDelta) return target;
    target = current + delta;
    return MoveTowards(current, target, maxDelta);
}
float LerpAngle(float a, float b, float t) {
    float delta = Repeat(b - a, 360.0f);
    if (delta > 180.0f) delta -= 360.0f;
    return a + delta * Clamp01(t);
}
}  // namespace Mathf

namespace Vec3 {
Vector3 Lerp(const Vector3& a, const Vector3& b, float t) { return a + (b - a) * Mathf::Clamp01(t); }
Vector3 LerpUnclamped(const Vector3& a, const Vector3& b, float t) { return a + (b - a) * t; }
Vector3 MoveTowards(const Vector3& current, const Vector3& target, float maxDistanceDelta) {
    Vector3 d = target - current;
    float sq = glm::dot(d, d);
    // The zero test keeps the division below valid even for a negative maxDistanceDelta, which
    // moves the point away from the target.
    if (sq == 0.0f || (maxDistanceDelta >= 0.0f && sq <= maxDistanceDelta * maxDistanceDelta)) return target;
    float dist = std::sqrt(sq);
    return current + d / dist * maxDistanceDelta;
}
Vector3 Normalize(const Vector3& v) {
    float m = glm::length(v);
    return m > 1e-5f ? v / m : Vector3(0.0f);
}
float Magnitude(const Vector3& v) { return glm::length(v); }
float SqrMagnitude(const Vector3& v) { return glm::dot(v, v); }
float Distance(const Vector3& a, const Vector3& b) { return glm::length(a - b); }
float Dot(const Vector3& a, const Vector3& b) { return glm::dot(a, b); }
Vector3 Cross(const Vector3& a, const Vector3& b) { return glm::cross(a, b); }
Vector3 ClampMagnitude(const Vector3& v, float maxLength) {
    float sq = glm::dot(v, v);
    if (sq > maxLength * maxLength) return v / std::sqrt(sq) * maxLength;
    return v;
}
float Angle(const Vector3& from, const Vector3& to) {
    float denom = std::sqrt(glm::dot(from, from) * glm::dot(to, to));
    if (denom < 1e-15f) return 0.0f;
    // Rounding can push the cosine slightly past 1, where acos gives NaN.
    float c = std::clamp(glm::dot(from, to) / denom, -1.0f, 1.0f);
    return std::acos(c) * Mathf::Rad2Deg;
}
float SignedAngle(const Vector3& from, const Vector3& to, const Vector3& axis) {
    float a = Angle(from, to);
    return glm::dot(axis, glm::cross(from, to)) < 0.0f ? -a : a;
}
Vector3 ProjectOnPlane(const Vector3& v, const Vector3& n) {
    float sq = glm::dot(n, n);
    if (sq < Mathf::Epsilon) return v;
    // Dividing by the squared length lets n have any length, not just 1.
    return v - n * glm::dot(v, n) / sq;
}
}  // namespace Vec3

namespace Quat {
Quaternion AngleAxis(float angleDeg, const Vector3& axis) {
    Vector3 n = Vec3::Normalize(axis);
    if (n == Vector3(0.0f)) return identity;
    return glm::angleAxis(angleDeg * Mathf::Deg2Rad, n);
}
Quaternion Euler(float x, float y, float z) {
    // z first, then x, then y, all about the fixed axes: q = qy * qx * qz, multiplied
    // out from the half-angle sines and cosines (spins evaluate this every frame).
    const float hx = x * Mathf::Deg2Rad * 0.5f, hy = y * Mathf::Deg2Rad * 0.5f, hz = z * Mathf::Deg2Rad * 0.5f;
    const float cx = std::cos(hx), sx = std::sin(hx);
    const float cy = std::cos(hy), sy = std::sin(hy);
    const float cz = std::cos(hz), sz = std::sin(hz);
    return Quaternion(cx * cy * cz + sx * sy * sz,   // w
                      cy * sx * cz + cx * sy * sz,   // x
                      cx * sy * cz - cy * sx * sz,   // y
                      cx * cy * sz - sx * sy * cz);  // z
}
Quaternion Euler(const Vector3& e) { return Euler(e.x, e.y, e.z); }

static float Wrap360(float deg) {
    float r = std::fmod(deg, 360.0f);
    // fmod keeps the sign, so -90 becomes 270. Adding 360 to a tiny negative such as -1e-6 rounds
    // to exactly 360, which the next test brings back to 0.
    if (r < 0.0f) r += 360.0f;
    if (r >= 360.0f) r -= 360.0f;
    return r;
}

Vector3 EulerAngles(const Quaternion& qIn) {
    Quaternion q = glm::normalize(qIn);
    // Rotation matrix R = Ry * Rx * Rz. Element m[row][col] written out.
    float x = q.x, y = q.y, z = q.z, w = q.w;
    float m12 = 2.0f * (y * z - w * x);  // row 1, col 2
    // In this rotation order the element is -sin(x); the clamp keeps rounding from taking asin out
    // of its range.
    float sx = std::clamp(-m12, -1.0f, 1.0f);
    float ax = std::asin(sx);
    float ay, az;
    // Near x = 90 or -90, y and z turn about the same line and only their difference or sum can be
    // recovered: (90, 50, 20) comes back as (90, 30, 0).
    if (std::fabs(sx) < 0.9999f) {
        float m02 = 2.0f * (x * z + w * y);
        float m22 = 1.0f - 2.0f * (x * x + y * y);
        float m10 = 2.0f * (x * y + w * z);
        float m11 = 1.0f - 2.0f * (x * x + z * z);
        ay = std::atan2(m02, m22);
        az = std::atan2(m10, m11);
    } else {
        // Gimbal lock: put the whole remaining turn into y.
        float m01 = 2.0f * (x * y - w * z);
        float m00 = 1.0f - 2.0f * (y * y + z * z);
        ay = std::atan2(sx > 0 ? m01 : -m01, m00);
        az = 0.0f;
    }
    return {Wrap360(ax * Mathf::Rad2Deg), Wrap360(ay * Mathf::Rad2Deg), Wrap360(az * Mathf::Rad2Deg)};
}

Quaternion LookRotation(const Vector3& forward, const Vector3& up) {
    Vector3 f = Vec3::Normalize(forward);
    if (f == Vector3(0.0f)) return identity;
    Vector3 r = glm::cross(up, f);
    if (glm::dot(r, r) < 1e-12f) {
        // up parallel to forward: pick any perpendicular right.
        r = glm::cross(std::fabs(f.y) < 0.99f ? Vec3::up : Vec3::right, f);
    }
    r = glm::normalize(r);
    // f and r are perpendicular unit vectors, so u needs no normalising. It stands in for `up`,
    // which need not be perpendicular to forward.
    Vector3 u = glm::cross(f, r);
    glm::mat3 m(r, u, f);  // columns: right, up, forward
    return glm::normalize(glm::quat_cast(m));
}

Quaternion FromToRotation(const Vector3& from, const Vector3& to) {
    Vector3 a = Vec3::Normalize(from), b = Vec3::Normalize(to);
    if (a == Vector3(0.0f) || b == Vector3(0.0f)) return identity;
    float d = glm::dot(a, b);
    // Opposite directions have a cross product near zero, which gives no axis. Any perpendicular
    // of a serves for the half turn; the second choice covers a lying along right.
    if (d < -0.999999f) {
        Vector3 axis = glm::cross(Vec3::right, a);
        if (glm::dot(axis, axis) < 1e-6f) axis = glm::cross(Vec3::up, a);
        return glm::angleAxis(Mathf::PI, glm::normalize(axis));
    }
    Vector3 c = glm::cross(a, b);
    // Normalising (1 + cos, cross product) yields the half-angle quaternion without trigonometry:
    // for a right angle w is 1 / sqrt(2), the cosine of 45 degrees.
    return glm::normalize(Quaternion(1.0f + d, c.x, c.y, c.z));
}

Quaternion Lerp(const Quaternion& a, const Quaternion& bIn, float t) {
    t = Mathf::Clamp01(t);
    // q and -q are the same rotation; flipping the sign makes the blend take the shorter arc.
    Quaternion b = glm::dot(a, bIn) < 0.0f ? -bIn : bIn;
    Quaternion r(a.w + (b.w - a.w) * t, a.x + (b.x - a.x) * t, a.y + (b.y - a.y) * t, a.z + (b.z - a.z) * t);
    return glm::normalize(r);
}
Quaternion Slerp(const Quaternion& a, const Quaternion& b, float t) {
    return glm::normalize(glm::slerp(a, b, Mathf::Clamp01(t)));
}
float Angle(const Quaternion& a, const Quaternion& b) {
    float d = std::min(std::fabs(glm::dot(glm::normalize(a), glm::normalize(b))), 1.0f);
    // So close to 1, rounding noise would read as a small turn, so angles under about 0.16 degrees
    // count as zero. RotateTowards relies on that exact zero to avoid dividing by it.
    return d > 1.0f - 1e-6f ? 0.0f : std::acos(d) * 2.0f * Mathf::Rad2Deg;
}
Quaternion RotateTowards(const Quaternion& from, const Quaternion& to, float maxDegreesDelta) {
    float angle = Angle(from, to);
    if (angle == 0.0f) return to;
    // The fraction of the arc to cover: a step of 30 on an angle of 90 gives a third, and a step
    // beyond the angle stops at the target.
    return glm::normalize(glm::slerp(from, to, std::min(1.0f, maxDegreesDelta / angle)));
}
Quaternion Inverse(const Quaternion& q) { return glm::inverse(q); }
}  // namespace Quat

}  // namespace engine

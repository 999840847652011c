/*
 * Answers containment, overlap and ray questions for world-space spheres, capsules and boxes.
 * Round shapes are reduced to a point or a segment with a radius, so their overlap tests compare a
 * squared distance from the geometry helpers with a squared radius. Boxes are handled in their own
 * axes, which must be perpendicular and of unit length, or by searching for a separating axis.
 * Touching counts as overlapping. Overlap and Raycast choose the routine by shape type, and
 * nothing is kept between calls.
 */
#include "engine/physics/Shapes.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace engine {

namespace {

// Projecting on the axes undoes the box's rotation without a matrix inverse. Lengths are
// preserved, so the result compares directly with halfExtents.
inline Vector3 ToLocal(const WorldShape& box, const Vector3& world) {
    Vector3 d = world - box.center;
    return {glm::dot(d, box.axes[0]), glm::dot(d, box.axes[1]), glm::dot(d, box.axes[2])};
}

// Solves t² + 2bt + cc = 0, which holds only for a direction of unit length. From (-5, 0, 0) along
// +x at a sphere of radius 2 around the origin: b = -5, cc = 21, disc = 4, so t = 5 - 2 = 3.
bool RaySphere(const Vector3& c, float r, const Vector3& o, const Vector3& d, float& t) {
    Vector3 m = o - c;
    float b = glm::dot(m, d);
    float cc = glm::dot(m, m) - r * r;
    // Outside the sphere and heading away from it. An origin inside goes on and gets t = 0 from
    // the clamp below.
    if (cc > 0.0f && b > 0.0f) return false;
    float disc = b * b - cc;
    if (disc < 0.0f) return false;
    t = std::max(0.0f, -b - std::sqrt(disc));
    return true;
}

// The side of the cylinder between the capsule's end points (the caps are spheres).
bool RayCylinderSide(const WorldShape& s, const Vector3& o, const Vector3& d, float& t, Vector3& normal) {
    Vector3 axis = s.p1 - s.p0;
    float dd = glm::dot(axis, axis);
    // A capsule without length is a sphere, which the caps cover; going on would divide by zero.
    if (dd < 1e-12f) return false;
    Vector3 m = o - s.p0;
    float md = glm::dot(m, axis), nd = glm::dot(d, axis);
    // All three coefficients are scaled by dd, which saves normalising the axis. For axis
    // (0,0,0)-(0,2,0), radius 1 and a ray from (-3, 1, 0) along +x: dd = 4, a = 4, b = -12, c =
    // 32, disc = 16, so hit = (12 - 4) / 4 = 2.
    float a = dd * glm::dot(d, d) - nd * nd;
    if (a < 1e-9f * dd) return false;  // along the axis: only the caps can be hit
    float b = dd * glm::dot(m, d) - nd * md;
    float c = dd * (glm::dot(m, m) - s.radius * s.radius) - md * md;
    float disc = b * b - a * c;
    if (disc < 0.0f) return false;
    float hit = (-b - std::sqrt(disc)) / a;
    // The endless cylinder was entered behind the origin. Since the origin is outside the capsule,
    // only a cap can still be hit.
    if (hit < 0.0f) return false;
    // The position along the axis is scaled by dd too, so the ends lie at 0 and dd. Hits beyond
    // them belong to the caps.
    float along = md + hit * nd;
    if (along < 0.0f || along > dd) return false;
    Vector3 p = o + d * hit;
    normal = glm::normalize(p - (s.p0 + axis * (along / dd)));
    t = hit;
    return true;
}

// Tests the side and both full end spheres and keeps the nearest entry. The parts of the spheres
// inside the capsule can't win, as a ray from outside crosses the outer surface first.
bool RayCapsule(const WorldShape& s, const Vector3& o, const Vector3& d, float& best, Vector3& normal) {
    best = std::numeric_limits<float>::infinity();
    float t;
    Vector3 n;
    if (RayCylinderSide(s, o, d, t, n) && t < best) best = t, normal = n;
    for (const Vector3& c : {s.p0, s.p1})
        if (RaySphere(c, s.radius, o, d, t) && t < best) best = t, normal = glm::normalize(o + d * t - c);
    return std::isfinite(best);
}

// Clips the ray against the three pairs of parallel faces. It is inside the box where all three
// intervals overlap, from tmin to tmax.
bool RayBox(const WorldShape& s, const Vector3& o, const Vector3& d, float maxDistance, float& t, Vector3& normal) {
    Vector3 lo = ToLocal(s, o);
    Vector3 ld{glm::dot(d, s.axes[0]), glm::dot(d, s.axes[1]), glm::dot(d, s.axes[2])};
    float tmin = 0.0f, tmax = maxDistance;
    int axis = -1;
    for (int i = 0; i < 3; ++i) {
        float h = s.halfExtents[i];
        // Parallel to this pair of faces: the ray is between them for its whole length or never,
        // and the division below would blow up.
        if (std::fabs(ld[i]) < 1e-12f) {
            if (lo[i] < -h || lo[i] > h) return false;
            continue;
        }
        float t1 = (-h - lo[i]) / ld[i], t2 = (h - lo[i]) / ld[i];
        if (t1 > t2) std::swap(t1, t2);
        // The latest entry is the real one, and its axis names the face that was hit. From (-3, 0,
        // 0) along +x at a box of half size 1, x gives 2 to 4, so t = 2.
        if (t1 > tmin) tmin = t1, axis = i;
        tmax = std::min(tmax, t2);
        if (tmin > tmax) return false;
    }
    if (axis < 0) return false;  // the origin lies inside every slab
    t = tmin;
    // The normal faces against the ray: a ray moving along the positive axis enters through the
    // negative face.
    normal = s.axes[axis] * (ld[axis] > 0.0f ? -1.0f : 1.0f);
    return true;
}

bool SphereBox(const WorldShape& s, const WorldShape& b) {
    return geometry::SqDistPointBox(s.center, b) <= s.radius * s.radius;
}

}  // namespace

WorldShape WorldShape::Sphere(const Vector3& center, float radius) {
    WorldShape s;
    s.SetSphere(center, radius);
    return s;
}

WorldShape WorldShape::Capsule(const Vector3& p0, const Vector3& p1, float radius) {
    WorldShape s;
    s.SetCapsule(p0, p1, radius);
    return s;
}

WorldShape WorldShape::Box(const Vector3& center, const Quaternion& rotation, const Vector3& halfExtents) {
    WorldShape s;
    s.SetBox(center, rotation, halfExtents);
    return s;
}

// Points on the surface count as inside, which Raycast relies on to refuse rays that start there.
bool WorldShape::Contains(const Vector3& p) const {
    switch (type) {
        case ShapeType::Sphere:
            return glm::dot(p - center, p - center) <= radius * radius;
        case ShapeType::Capsule:
            return geometry::SqDistPointSegment(p, p0, p1) <= radius * radius;
        case ShapeType::Box: {
            // The box is symmetric about its centre, so absolute values let one comparison per
            // axis cover both faces.
            Vector3 l = glm::abs(ToLocal(*this, p));
            return l.x <= halfExtents.x && l.y <= halfExtents.y && l.z <= halfExtents.z;
        }
    }
    return false;
}

bool Overlap(const WorldShape& a, const WorldShape& b) {
    // Two boxes first: most pairs are.
    if (a.type == ShapeType::Box && b.type == ShapeType::Box) return geometry::BoxesOverlap(a, b);
    // Mixed pairs are handled with the simpler shape first.
    if (a.type > b.type) return Overlap(b, a);
    using geometry::SqDistPointSegment;
    using geometry::SqDistSegmentSegment;
    // Used only for pairs of round shapes. Against a box, the round shape's own radius is compared
    // instead.
    const float rr = (a.radius + b.radius) * (a.radius + b.radius);
    switch (a.type) {
        // The swap above leaves b never simpler than a, so each case only deals with its own type
        // and the later ones. This needs ShapeType to be ordered sphere, capsule, box.
        case ShapeType::Sphere:
            if (b.type == ShapeType::Sphere) return glm::dot(a.center - b.center, a.center - b.center) <= rr;
            if (b.type == ShapeType::Capsule) return SqDistPointSegment(a.center, b.p0, b.p1) <= rr;
            return SphereBox(a, b);
        case ShapeType::Capsule:
            if (b.type == ShapeType::Capsule) return SqDistSegmentSegment(a.p0, a.p1, b.p0, b.p1) <= rr;
            return geometry::SqDistSegmentBox(a.p0, a.p1, b) <= a.radius * a.radius;
        case ShapeType::Box:
            return geometry::BoxesOverlap(a, b);
    }
    return false;
}

// The direction must have unit length for t to be a distance. On false, distance is left as it
// was, but normal may have been overwritten by a hit that lay too far away.
bool Raycast(const WorldShape& s, const Vector3& origin, const Vector3& direction, float maxDistance, float& distance,
             Vector3& normal) {
    if (s.Contains(origin)) return false;
    float t = 0.0f;
    switch (s.type) {
        case ShapeType::Sphere:
            if (!RaySphere(s.center, s.radius, origin, direction, t)) return false;
            normal = glm::normalize(origin + direction * t - s.center);
            break;
        case ShapeType::Capsule:
            if (!RayCapsule(s, origin, direction, t, normal)) return false;
            break;
        case ShapeType::Box:
            if (!RayBox(s, origin, direction, maxDistance, t, normal)) return false;
            break;
    }
    // The sphere and capsule tests know no range, so their hits are limited here.
    if (t > maxDistance) return false;
    distance = t;
    return true;
}

namespace geometry {

// The distance is to an end point where the projection falls outside the segment, otherwise by
// Pythagoras. For p = (1, 3, 0) and a segment from the origin to (4, 0, 0): e = 4, f = 16, giving
// 10 - 16/16 = 9.
float SqDistPointSegment(const Vector3& p, const Vector3& a, const Vector3& b) {
    Vector3 ab = b - a, ap = p - a;
    float e = glm::dot(ap, ab);
    // Also catches a segment of zero length, where e is 0, before the division by f.
    if (e <= 0.0f) return glm::dot(ap, ap);
    float f = glm::dot(ab, ab);
    if (e >= f) {
        Vector3 bp = p - b;
        return glm::dot(bp, bp);
    }
    // Rounding can push the difference slightly below zero when p lies on the line.
    return std::max(0.0f, glm::dot(ap, ap) - e * e / f);
}

// Closest points of two segments after Ericson, "Real-Time Collision Detection" 5.1.9.
float SqDistSegmentSegment(const Vector3& p1, const Vector3& q1, const Vector3& p2, const Vector3& q2) {
    constexpr float kEps = 1e-12f;
    Vector3 d1 = q1 - p1, d2 = q2 - p2, r = p1 - p2;
    float a = glm::dot(d1, d1), e = glm::dot(d2, d2), f = glm::dot(d2, r);
    float s = 0.0f, t = 0.0f;
    if (a <= kEps && e <= kEps) return glm::dot(r, r);
    // The first segment is a point: s stays 0 and only t is sought. The branch below with e <=
    // kEps is the mirror case.
    if (a <= kEps) {
        t = std::clamp(f / e, 0.0f, 1.0f);
    } else {
        float c = glm::dot(d1, r);
        if (e <= kEps) {
            s = std::clamp(-c / a, 0.0f, 1.0f);
        } else {
            float b = glm::dot(d1, d2);
            float denom = a * e - b * b;
            // Parallel segments: any s works; 0 is then corrected through t.
            s = denom > 1e-7f * a * e ? std::clamp((b * f - c * e) / denom, 0.0f, 1.0f) : 0.0f;
            // The best t for the chosen s. If it falls outside 0 to 1, it is clamped and s is
            // found again for that end point, as the old s belonged to the unclamped t.
            t = (b * s + f) / e;
            if (t < 0.0f) {
                t = 0.0f;
                s = std::clamp(-c / a, 0.0f, 1.0f);
            } else if (t > 1.0f) {
                t = 1.0f;
                s = std::clamp((b - c) / a, 0.0f, 1.0f);
            }
        }
    }
    Vector3 diff = (p1 + d1 * s) - (p2 + d2 * t);
    return glm::dot(diff, diff);
}

float SqDistPointBox(const Vector3& p, const WorldShape& box) {
    Vector3 l = ToLocal(box, p);
    float sq = 0.0f;
    for (int i = 0; i < 3; ++i) {
        // Only the part beyond a face counts, so a point inside the box gets 0. At (3, 2, 0) with
        // half size 1 the excesses are 2 and 1, which gives 5.
        float excess = std::fabs(l[i]) - box.halfExtents[i];
        if (excess > 0.0f) sq += excess * excess;
    }
    return sq;
}

// The squared distance along the segment is a convex piecewise quadratic whose pieces
// change where the segment crosses a face plane. Minimising each piece exactly and
// taking the least gives the exact distance.
float SqDistSegmentBox(const Vector3& a, const Vector3& b, const WorldShape& box) {
    Vector3 p = ToLocal(box, a);
    Vector3 d = ToLocal(box, b) - p;
    const Vector3& h = box.halfExtents;
    // Room for both ends and at most two face crossings on each of three axes.
    float cuts[8];
    int n = 0;
    cuts[n++] = 0.0f;
    for (int i = 0; i < 3; ++i) {
        // No crossing to find on an axis along which the segment doesn't move.
        if (std::fabs(d[i]) < 1e-12f) continue;
        for (float side : {-h[i], h[i]}) {
            float t = (side - p[i]) / d[i];
            if (t > 0.0f && t < 1.0f) cuts[n++] = t;
        }
    }
    cuts[n++] = 1.0f;
    std::sort(cuts, cuts + n);
    float best = std::numeric_limits<float>::infinity();
    for (int k = 0; k + 1 < n; ++k) {
        // No face plane is crossed within a piece, so its midpoint tells for the whole piece which
        // axes lie outside the box.
        float t0 = cuts[k], t1 = cuts[k + 1], mid = 0.5f * (t0 + t1);
        float offs[3];
        bool active[3];
        float num = 0.0f, den = 0.0f;
        bool any = false;
        for (int i = 0; i < 3; ++i) {
            float x = p[i] + mid * d[i];
            active[i] = x > h[i] || x < -h[i];
            if (!active[i]) continue;
            // The signed offset from the nearer face at t = 0; offs + t * d is then the excess at
            // any t in this piece.
            offs[i] = x > h[i] ? p[i] - h[i] : p[i] + h[i];
            num += offs[i] * d[i];
            den += d[i] * d[i];
            any = true;
        }
        // Outside on no axis means this piece runs through the box, and no distance can be smaller
        // than 0.
        if (!any) return 0.0f;
        // The minimum of the quadratic, kept within the piece. With den = 0 the distance is
        // constant here, so any t will do. A segment from (-3, 2, 0) to (3, 2, 0) over a box of
        // half size 1 has such a middle piece, with f = 1.
        float t = den > 0.0f ? std::clamp(-num / den, t0, t1) : t0;
        float f = 0.0f;
        for (int i = 0; i < 3; ++i)
            if (active[i]) f += (offs[i] + t * d[i]) * (offs[i] + t * d[i]);
        best = std::min(best, f);
    }
    return best;
}

// Separating-axis test after Ericson, "Real-Time Collision Detection" 4.4.1. The small
// term added to |R| keeps near-parallel edge pairs from producing a false separation.
bool BoxesOverlap(const WorldShape& A, const WorldShape& B) {
    constexpr float kEps = 1e-6f;
    const Vector3& a = A.halfExtents;
    const Vector3& b = B.halfExtents;
    // Two upright boxes (most of them, on flat ground): the fifteen axes come down to the
    // vertical one and the four face axes on the ground, each with the same allowance.
    if (A.axes[1] == Vector3(0, 1, 0) && B.axes[1] == Vector3(0, 1, 0)) {
        const Vector3 tw = B.center - A.center;
        // The vertical test needs no projection, as both boxes have y as an axis.
        if (std::fabs(tw.y) > a.y + b.y) return false;
        const Vector2 d{tw.x, tw.z};
        const Vector2 ua[2] = {{A.axes[0].x, A.axes[0].z}, {A.axes[2].x, A.axes[2].z}};
        const Vector2 ub[2] = {{B.axes[0].x, B.axes[0].z}, {B.axes[2].x, B.axes[2].z}};
        const float ha[2] = {a.x, a.z}, hb[2] = {b.x, b.z};
        for (int i = 0; i < 2; ++i) {
            // How much of each of B's ground axes falls on this axis of A. With B turned 45° and
            // all half sizes 1, both are about 0.707, so the combined reach is about 2.414;
            // centres 2.3 apart along x aren't separated by this axis.
            const float r0 = std::fabs(glm::dot(ua[i], ub[0])) + kEps, r1 = std::fabs(glm::dot(ua[i], ub[1])) + kEps;
            if (std::fabs(glm::dot(d, ua[i])) > ha[i] + hb[0] * r0 + b.y * kEps + hb[1] * r1) return false;
        }
        for (int j = 0; j < 2; ++j) {
            const float r0 = std::fabs(glm::dot(ua[0], ub[j])) + kEps, r1 = std::fabs(glm::dot(ua[1], ub[j])) + kEps;
            if (std::fabs(glm::dot(d, ub[j])) > ha[0] * r0 + a.y * kEps + ha[1] * r1 + hb[j]) return false;
        }
        return true;
    }
    float R[3][3], AbsR[3][3];
    for (int i = 0; i < 3; ++i)
        for (int j = 0; j < 3; ++j) {
            // B's axes expressed in A's frame. The tests below reuse these products instead of
            // projecting corners.
            R[i][j] = glm::dot(A.axes[i], B.axes[j]);
            AbsR[i][j] = std::fabs(R[i][j]) + kEps;
        }
    Vector3 tw = B.center - A.center;
    float t[3] = {glm::dot(tw, A.axes[0]), glm::dot(tw, A.axes[1]), glm::dot(tw, A.axes[2])};
    for (int i = 0; i < 3; ++i) {
        // B's reach along a face axis of A: its half sizes weighted by how far each of its axes
        // leans that way. A gap wider than both reaches proves the boxes apart.
        float rb = b[0] * AbsR[i][0] + b[1] * AbsR[i][1] + b[2] * AbsR[i][2];
        if (std::fabs(t[i]) > a[i] + rb) return false;
    }
    for (int j = 0; j < 3; ++j) {
        float ra = a[0] * AbsR[0][j] + a[1] * AbsR[1][j] + a[2] * AbsR[2][j];
        // The centre offset is already in A's frame, so a column of R projects it on B's axis.
        if (std::fabs(t[0] * R[0][j] + t[1] * R[1][j] + t[2] * R[2][j]) > ra + b[j]) return false;
    }
    // The nine edge-edge axes A_i x B_j.
    for (int i = 0; i < 3; ++i) {
        int i1 = (i + 1) % 3, i2 = (i + 2) % 3;
        for (int j = 0; j < 3; ++j) {
            int j1 = (j + 1) % 3, j2 = (j + 2) % 3;
            // A_i is perpendicular to the cross product, so only A's other two axes add to its
            // reach; the same goes for B_j. The axis isn't normalised, which is harmless since
            // both sides of the comparison scale alike.
            float ra = a[i1] * AbsR[i2][j] + a[i2] * AbsR[i1][j];
            float rb = b[j1] * AbsR[i][j2] + b[j2] * AbsR[i][j1];
            if (std::fabs(t[i2] * R[i1][j] - t[i1] * R[i2][j]) > ra + rb) return false;
        }
    }
    // For two boxes these fifteen axes are sufficient: if none separates them, they overlap or
    // touch.
    return true;
}

}  // namespace geometry

}  // namespace engine

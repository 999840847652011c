#pragma once
// The few pose operations a transform does on every change, four lanes at a time. Each
// gives the same floats, bit for bit, as the glm expression named beside it: the same
// operations in the same order per lane, only packed (no fused or reordered arithmetic;
// a NaN may come out with another sign or payload, as it may from glm itself).
#include <cmath>

#include "engine/math/Math.h"

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace engine::pose {

// The first three world columns of parent * translate * rotate(q) * scale(s), for the
// parent's world matrix `a` (a's columns summed as glm::mat4's product sums them).
struct Basis {
    Vector4 c[3];
};

#if defined(__SSE2__)

namespace simd {
inline __m128 Load(const Quaternion& q) { return _mm_loadu_ps(&q.x); }
inline __m128 Load(const Vector4& v) { return _mm_loadu_ps(&v.x); }
inline Quaternion ToQuat(__m128 v) {
    Quaternion q;
    _mm_storeu_ps(&q.x, v);
    return q;
}
inline Vector4 ToVec4(__m128 v) {
    Vector4 r;
    _mm_storeu_ps(&r.x, v);
    return r;
}
template <int I>
inline __m128 Splat(__m128 v) {
    return _mm_shuffle_ps(v, v, _MM_SHUFFLE(I, I, I, I));
}
// Lanes of a quaternion in memory: x, y, z, w. glm's dot sums (ww + xx) + (yy + zz).
inline __m128 Dot(__m128 a, __m128 b) {
    const __m128 m = _mm_mul_ps(a, b);
    const __m128 pairs = _mm_add_ps(m, _mm_shuffle_ps(m, m, _MM_SHUFFLE(0, 1, 2, 3)));  // xx+ww, yy+zz
    return _mm_add_ss(pairs, _mm_shuffle_ps(pairs, pairs, _MM_SHUFFLE(1, 1, 1, 1)));
}
inline __m128 SignMask(bool x, bool y, bool z, bool w) {
    const float n = -0.0f;
    return _mm_setr_ps(x ? n : 0.0f, y ? n : 0.0f, z ? n : 0.0f, w ? n : 0.0f);
}
// p * q (Hamilton product, glm's order of terms; a − b is a + (−b) exactly).
inline __m128 Mul(__m128 p, __m128 q) {
    const __m128 wLast = SignMask(false, false, false, true);
    __m128 r = _mm_mul_ps(Splat<3>(p), q);
    r = _mm_add_ps(r, _mm_xor_ps(_mm_mul_ps(_mm_shuffle_ps(p, p, _MM_SHUFFLE(0, 2, 1, 0)),
                                            _mm_shuffle_ps(q, q, _MM_SHUFFLE(0, 3, 3, 3))),
                                 wLast));
    r = _mm_add_ps(r, _mm_xor_ps(_mm_mul_ps(_mm_shuffle_ps(p, p, _MM_SHUFFLE(1, 0, 2, 1)),
                                            _mm_shuffle_ps(q, q, _MM_SHUFFLE(1, 1, 0, 2))),
                                 wLast));
    return _mm_sub_ps(r, _mm_mul_ps(_mm_shuffle_ps(p, p, _MM_SHUFFLE(2, 1, 0, 2)),
                                    _mm_shuffle_ps(q, q, _MM_SHUFFLE(2, 0, 2, 1))));
}
inline __m128 Normalize(__m128 q) {
    const float len = std::sqrt(_mm_cvtss_f32(Dot(q, q)));
    if (len <= 0.0f) return _mm_setr_ps(0.0f, 0.0f, 0.0f, 1.0f);
    return _mm_mul_ps(q, _mm_set1_ps(1.0f / len));
}
inline __m128 Inverse(__m128 q) {
    const __m128 conjugate = _mm_xor_ps(q, SignMask(true, true, true, false));
    return _mm_div_ps(conjugate, Splat<0>(Dot(q, q)));
}
}  // namespace simd

// glm::normalize(p * q)
inline Quaternion NormalizedProduct(const Quaternion& p, const Quaternion& q) {
    return simd::ToQuat(simd::Normalize(simd::Mul(simd::Load(p), simd::Load(q))));
}
// glm::normalize(glm::inverse(p) * q)
inline Quaternion NormalizedQuotient(const Quaternion& p, const Quaternion& q) {
    return simd::ToQuat(simd::Normalize(simd::Mul(simd::Inverse(simd::Load(p)), simd::Load(q))));
}
// glm::normalize(q)
inline Quaternion Normalized(const Quaternion& q) { return simd::ToQuat(simd::Normalize(simd::Load(q))); }

// a[0] * p.x + a[1] * p.y + a[2] * p.z + a[3]
inline Vector4 PlacePoint(const Matrix4x4& a, const Vector3& p) {
    __m128 r = _mm_mul_ps(simd::Load(a[0]), _mm_set1_ps(p.x));
    r = _mm_add_ps(r, _mm_mul_ps(simd::Load(a[1]), _mm_set1_ps(p.y)));
    r = _mm_add_ps(r, _mm_mul_ps(simd::Load(a[2]), _mm_set1_ps(p.z)));
    return simd::ToVec4(_mm_add_ps(r, simd::Load(a[3])));
}

// m * v: (m[0] * v.x + m[1] * v.y) + (m[2] * v.z + m[3] * v.w)
inline Vector4 Apply(const Matrix4x4& m, const Vector4& v) {
    const __m128 x = simd::Load(v);
    const __m128 lo = _mm_add_ps(_mm_mul_ps(simd::Load(m[0]), simd::Splat<0>(x)), _mm_mul_ps(simd::Load(m[1]), simd::Splat<1>(x)));
    const __m128 hi = _mm_add_ps(_mm_mul_ps(simd::Load(m[2]), simd::Splat<2>(x)), _mm_mul_ps(simd::Load(m[3]), simd::Splat<3>(x)));
    return simd::ToVec4(_mm_add_ps(lo, hi));
}

namespace simd {
// One column of glm::mat3_cast(q) times s in lanes 0-2, +0 in lane 3. `Diagonal` is
// the lane holding 1 − 2(..); the other two hold 2(..). The products are glm's qxx..qwz.
template <int Diagonal>
inline __m128 RotationColumn(__m128 a, __m128 b, __m128 sign, float s) {
    const __m128 twice = _mm_mul_ps(_mm_set1_ps(2.0f), _mm_add_ps(a, _mm_xor_ps(b, sign)));
    const __m128 diag = _mm_sub_ps(_mm_set1_ps(1.0f), twice);
    const __m128 pick = _mm_castsi128_ps(_mm_setr_epi32(Diagonal == 0 ? -1 : 0, Diagonal == 1 ? -1 : 0,
                                                        Diagonal == 2 ? -1 : 0, 0));
    const __m128 column = _mm_or_ps(_mm_and_ps(pick, diag), _mm_andnot_ps(pick, twice));
    const __m128 xyz = _mm_castsi128_ps(_mm_setr_epi32(-1, -1, -1, 0));
    return _mm_and_ps(_mm_mul_ps(column, _mm_set1_ps(s)), xyz);
}
#define FARMHERD_POSE_SHUF(v, a, b, c) _mm_shuffle_ps(v, v, _MM_SHUFFLE(3, c, b, a))
inline void LocalBasis(__m128 q, const Vector3& s, __m128 out[3]) {
    // col0: 1 − 2(yy + zz), 2(xy + wz), 2(xz − wy)
    out[0] = RotationColumn<0>(_mm_mul_ps(FARMHERD_POSE_SHUF(q, 1, 0, 0), FARMHERD_POSE_SHUF(q, 1, 1, 2)),
                               _mm_mul_ps(FARMHERD_POSE_SHUF(q, 2, 3, 3), FARMHERD_POSE_SHUF(q, 2, 2, 1)),
                               SignMask(false, false, true, false), s.x);
    // col1: 2(xy − wz), 1 − 2(xx + zz), 2(yz + wx)
    out[1] = RotationColumn<1>(_mm_mul_ps(FARMHERD_POSE_SHUF(q, 0, 0, 1), FARMHERD_POSE_SHUF(q, 1, 0, 2)),
                               _mm_mul_ps(FARMHERD_POSE_SHUF(q, 3, 2, 3), FARMHERD_POSE_SHUF(q, 2, 2, 0)),
                               SignMask(true, false, false, false), s.y);
    // col2: 2(xz + wy), 2(yz − wx), 1 − 2(xx + yy)
    out[2] = RotationColumn<2>(_mm_mul_ps(FARMHERD_POSE_SHUF(q, 0, 1, 0), FARMHERD_POSE_SHUF(q, 2, 2, 0)),
                               _mm_mul_ps(FARMHERD_POSE_SHUF(q, 3, 3, 1), FARMHERD_POSE_SHUF(q, 1, 0, 1)),
                               SignMask(false, true, false, false), s.z);
}
#undef FARMHERD_POSE_SHUF
}  // namespace simd

// vec4(mat3_cast(q)[c] * s[c], 0) for each column c.
inline Basis LocalBasis(const Quaternion& q, const Vector3& s) {
    __m128 b[3];
    simd::LocalBasis(simd::Load(q), s, b);
    Basis out;
    for (int c = 0; c < 3; ++c) out.c[c] = simd::ToVec4(b[c]);
    return out;
}

// a[0] * b[c][0] + a[1] * b[c][1] + a[2] * b[c][2] for each column b[c] = local[c].
inline Basis PlaceBasis(const Matrix4x4& a, const Vector4 local[3]) {
    const __m128 a0 = simd::Load(a[0]), a1 = simd::Load(a[1]), a2 = simd::Load(a[2]);
    Basis out;
    for (int c = 0; c < 3; ++c) {
        const __m128 b = simd::Load(local[c]);
        __m128 r = _mm_mul_ps(a0, simd::Splat<0>(b));
        r = _mm_add_ps(r, _mm_mul_ps(a1, simd::Splat<1>(b)));
        r = _mm_add_ps(r, _mm_mul_ps(a2, simd::Splat<2>(b)));
        out.c[c] = simd::ToVec4(r);
    }
    return out;
}

#else  // the glm expressions themselves

inline Quaternion NormalizedProduct(const Quaternion& p, const Quaternion& q) { return glm::normalize(p * q); }
inline Quaternion NormalizedQuotient(const Quaternion& p, const Quaternion& q) {
    return glm::normalize(glm::inverse(p) * q);
}
inline Quaternion Normalized(const Quaternion& q) { return glm::normalize(q); }
inline Vector4 PlacePoint(const Matrix4x4& a, const Vector3& p) { return a[0] * p.x + a[1] * p.y + a[2] * p.z + a[3]; }
inline Vector4 Apply(const Matrix4x4& m, const Vector4& v) { return m * v; }
inline Basis LocalBasis(const Quaternion& q, const Vector3& s) {
    const glm::mat3 r = glm::mat3_cast(q);
    return Basis{{Vector4(r[0] * s.x, 0.0f), Vector4(r[1] * s.y, 0.0f), Vector4(r[2] * s.z, 0.0f)}};
}
inline Basis PlaceBasis(const Matrix4x4& a, const Vector4 local[3]) {
    Basis out;
    for (int c = 0; c < 3; ++c) out.c[c] = a[0] * local[c][0] + a[1] * local[c][1] + a[2] * local[c][2];
    return out;
}

#endif

// With `a` null: LocalBasis(q, s). Otherwise PlaceBasis(*a, LocalBasis(q, s)).
inline Basis MakeBasis(const Matrix4x4* a, const Quaternion& q, const Vector3& s) {
    const Basis local = LocalBasis(q, s);
    return a ? PlaceBasis(*a, local.c) : local;
}

}  // namespace engine::pose

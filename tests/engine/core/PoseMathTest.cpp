// The packed pose operations give glm's floats bit for bit, over random and awkward
// inputs (signed zeros, unnormalised and tiny quaternions, large and tiny scales).
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <random>

#include "engine/core/PoseMath.h"

using namespace engine;

namespace {

// Bit for bit, float by float; any NaN matches any NaN (its sign and payload carry no
// value, and glm's own expressions do not keep them from one compilation to the next).
template <class T>
bool Bits(const T& a, const T& b) {
    // T must hold nothing but tightly packed floats, since the whole object is walked as an array
    // from its first element.
    constexpr int n = int(sizeof(T) / sizeof(float));
    const float* x = &a[0];
    const float* y = &b[0];
    // Bytes are compared because == would call 0.0f and -0.0f equal.
    for (int i = 0; i < n; ++i)
        if (!(std::isnan(x[i]) && std::isnan(y[i])) && std::memcmp(&x[i], &y[i], sizeof(float)) != 0) return false;
    return true;
}

// Draws the operands from one generator with a fixed seed, so a build meets the same inputs on
// each run and a failing index can be reproduced. Adding, removing or reordering draws changes all
// later inputs.
struct Inputs {
    std::mt19937 rng{11};
    float Any() {
        // Each special case comes up about one time in eight; the remaining half of the draws are
        // ordinary values between -2 and 2.
        switch (rng() % 8) {
            case 0: return 0.0f;
            case 1: return -0.0f;
            case 2: return std::uniform_real_distribution<float>(-1e-20f, 1e-20f)(rng);
            case 3: return std::uniform_real_distribution<float>(-1e6f, 1e6f)(rng);
            default: return std::uniform_real_distribution<float>(-2.0f, 2.0f)(rng);
        }
    }
    Quaternion Quat() {
        Quaternion q(Any(), Any(), Any(), Any());
        // About half the quaternions stay unnormalised, so the operations can't rely on unit
        // length.
        return rng() % 2 ? glm::normalize(q) : q;
    }
    Vector3 Vec() { return {Any(), Any(), Any()}; }
    Matrix4x4 Affine() {
        const glm::mat3 r = glm::mat3_cast(glm::normalize(Quat()));
        const Vector3 s = Vec(), p = Vec();
        Matrix4x4 m(1.0f);
        // Each rotation column is scaled by its own factor, with w left at 0. A factor of zero
        // makes the matrix singular, so its inverse can hold infinities or NaNs, which Bits can
        // still compare.
        for (int c = 0; c < 3; ++c) m[c] = Vector4(r[c] * s[c], 0.0f);
        m[3] = Vector4(p, 1.0f);
        return m;
    }
};

TEST(PoseMathTest, EveryOperationMatchesGlmBitForBit) {
    Inputs in;
    for (int i = 0; i < 20000; ++i) {
        const Quaternion p = in.Quat(), q = in.Quat();
        const Vector3 s = in.Vec(), v = in.Vec();
        const Matrix4x4 a = in.Affine();

        ASSERT_TRUE(Bits(pose::NormalizedProduct(p, q), glm::normalize(p * q))) << i;
        ASSERT_TRUE(Bits(pose::NormalizedQuotient(p, q), glm::normalize(glm::inverse(p) * q))) << i;
        ASSERT_TRUE(Bits(pose::Normalized(q), glm::normalize(q))) << i;
        // The point counts as having w = 1, so column 3 is added unscaled. Float addition depends
        // on its order, so regrouping this sum could change the last bit.
        ASSERT_TRUE(Bits(pose::PlacePoint(a, v), Vector4(a[0] * v.x + a[1] * v.y + a[2] * v.z + a[3]))) << i;
        const Vector4 w(v, in.Any());
        ASSERT_TRUE(Bits(pose::Apply(a, w), a * w)) << i;
        ASSERT_TRUE(Bits(pose::Apply(glm::inverse(a), w), glm::inverse(a) * w)) << i;

        const glm::mat3 r = glm::mat3_cast(q);
        // The expected basis is built by hand: the rotation's columns, each times its scale,
        // without translation.
        const Vector4 b[3] = {Vector4(r[0] * s.x, 0.0f), Vector4(r[1] * s.y, 0.0f), Vector4(r[2] * s.z, 0.0f)};
        // A null parent asks for the local basis alone; passing a matrix gives the basis carried
        // through that parent.
        const pose::Basis local = pose::MakeBasis(nullptr, q, s);
        const pose::Basis world = pose::MakeBasis(&a, q, s);
        for (int c = 0; c < 3; ++c) {
            ASSERT_TRUE(Bits(local.c[c], b[c])) << i << " column " << c;
            // The term for a[3] is left out because w is zero here; adding it could still turn a
            // -0 into +0 and break the match.
            const Vector4 expected = a[0] * b[c][0] + a[1] * b[c][1] + a[2] * b[c][2];
            ASSERT_TRUE(Bits(world.c[c], expected)) << i << " column " << c;
        }
    }
}

TEST(PoseMathTest, AZeroQuaternionNormalisesToIdentityAsGlmDoes) {
    const Quaternion zero(0.0f, 0.0f, 0.0f, 0.0f), minusZero(-0.0f, 0.0f, -0.0f, 0.0f);
    for (const Quaternion& q : {zero, minusZero}) {
        EXPECT_TRUE(Bits(pose::Normalized(q), glm::normalize(q)));
        // Multiplying by identity keeps the length zero, so the product reaches the same fallback
        // as the plain call.
        EXPECT_TRUE(Bits(pose::NormalizedProduct(q, Quat::identity), glm::normalize(q * Quat::identity)));
    }
}

}  // namespace

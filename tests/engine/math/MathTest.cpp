/*
 * Pins down the conventions of the math helpers: axis directions, rotation signs and order, angle
 * ranges, clamping, and the colour text format. Angles are in degrees, forward is +z and right is
 * +x. Most checks rotate a known axis and compare the result within a tolerance, so they test what
 * a rotation does and not how its quaternion is stored.
 */
#include <gtest/gtest.h>

#include "engine/math/Color.h"
#include "engine/math/Math.h"

using namespace engine;

static void ExpectVec(const Vector3& a, const Vector3& b, float eps = 1e-4f) {
    EXPECT_NEAR(a.x, b.x, eps);
    EXPECT_NEAR(a.y, b.y, eps);
    EXPECT_NEAR(a.z, b.z, eps);
}

TEST(MathConventions, PositiveYawTurnsForwardTowardRight) {
    ExpectVec(Quat::Euler(0, 90, 0) * Vec3::forward, Vec3::right);
    ExpectVec(Quat::AngleAxis(90, Vec3::up) * Vec3::forward, Vec3::right);
    // Positive pitch about x tips forward downward, positive roll about z turns up toward left.
    ExpectVec(Quat::Euler(90, 0, 0) * Vec3::forward, Vec3::down);
    ExpectVec(Quat::Euler(0, 0, 90) * Vec3::up, Vec3::left);
}

TEST(MathConventions, EulerOrderIsZThenXThenY) {
    Quaternion q = Quat::Euler(30, 40, 50);
    // The rightmost factor acts first: 50 about z, then 30 about x, then 40 about y.
    Quaternion manual = Quat::AngleAxis(40, Vec3::up) * Quat::AngleAxis(30, Vec3::right) * Quat::AngleAxis(50, Vec3::forward);
    // q and -q are the same rotation, so a dot product of -1 is as good as 1.
    EXPECT_NEAR(std::fabs(glm::dot(q, manual)), 1.0f, 1e-5f);
}

TEST(MathConventions, EulerAnglesReadBackInZeroTo360) {
    struct Case {
        Vector3 in, out;
    } cases[] = {
        {{30, 40, 50}, {30, 40, 50}},
        {{-10, -20, -30}, {350, 340, 330}},
        {{0, 450, 0}, {0, 90, 0}},
        {{10, 200, 5}, {10, 200, 5}},
    };
    // Negative angles wrap upward, -10 to 350, and full turns drop out, 450 to 90.
    for (auto& c : cases) ExpectVec(Quat::EulerAngles(Quat::Euler(c.in)), c.out, 1e-2f);
}

TEST(MathConventions, LookRotation) {
    Quaternion q = Quat::LookRotation({1, 0, 0}, Vec3::up);
    ExpectVec(q * Vec3::forward, Vec3::right);
    ExpectVec(q * Vec3::up, Vec3::up);
    // This up is already perpendicular to forward, so it is reached exactly, as a roll about z.
    Quaternion tilted = Quat::LookRotation({0, 0, 1}, {1, 1, 0});  // up as close as possible
    ExpectVec(tilted * Vec3::forward, Vec3::forward);
    ExpectVec(tilted * Vec3::up, glm::normalize(Vector3(1, 1, 0)));
    // A zero direction has no heading to give; forward must stay where it is and not become NaN.
    ExpectVec(Quat::LookRotation(Vec3::zero) * Vec3::forward, Vec3::forward);
}

TEST(MathConventions, InterpolationClampsAndNeverOvershoots) {
    ExpectVec(Vec3::Lerp({0, 0, 0}, {10, 0, 0}, 2.0f), {10, 0, 0});
    ExpectVec(Vec3::Lerp({0, 0, 0}, {10, 0, 0}, -1.0f), {0, 0, 0});
    ExpectVec(Vec3::MoveTowards({0, 0, 0}, {1, 0, 0}, 5.0f), {1, 0, 0});
    ExpectVec(Vec3::MoveTowards({0, 0, 0}, {10, 0, 0}, 2.0f), {2, 0, 0});
    Quaternion a = Quat::identity, b = Quat::Euler(0, 90, 0);
    Quaternion l = Quat::Lerp(a, b, 3.0f);
    // Besides clamping 3 to 1, the blend must come back at unit length.
    EXPECT_NEAR(glm::length(l), 1.0f, 1e-5f);
    EXPECT_NEAR(Quat::Angle(l, b), 0.0f, 1e-2f);
    EXPECT_NEAR(Quat::Angle(Quat::Slerp(a, b, 0.5f), Quat::Euler(0, 45, 0)), 0.0f, 1e-2f);
    EXPECT_NEAR(Quat::Angle(Quat::RotateTowards(a, b, 30.0f), Quat::Euler(0, 30, 0)), 0.0f, 1e-2f);
    // Only 90 degrees lie between the two, so a 300 degree step stops at b.
    EXPECT_NEAR(Quat::Angle(Quat::RotateTowards(a, b, 300.0f), b), 0.0f, 1e-2f);
    EXPECT_FLOAT_EQ(Mathf::MoveTowards(0, 1, 5), 1);
    // The short way from 350 to 10 passes through 0: +20, not -340.
    EXPECT_FLOAT_EQ(Mathf::DeltaAngle(350, 10), 20);
}

TEST(ColorTest, HexParsing) {
    struct Case {
        const char* text;
        bool ok;
        // Without alpha digits the expected alpha is 1; the digits 80 are 128 of 255. Rejected
        // texts leave this unread.
        Color c;
    } cases[] = {
        {"#FF0000", true, {1, 0, 0, 1}},
        {"#00ff0080", true, {0, 1, 0, 128.0f / 255}},
        {"#FFF", true, {1, 1, 1, 1}},
        {"FF0000", false, {}},
        {"#GG0000", false, {}},
        {"#12345", false, {}},
    };
    for (auto& c : cases) {
        auto got = Color::FromHex(c.text);
        EXPECT_EQ(got.has_value(), c.ok) << c.text;
        // An empty result must not be dereferenced, even when the check above has just failed.
        if (got && c.ok) {
            EXPECT_NEAR(got->r, c.c.r, 1e-4f);
            EXPECT_NEAR(got->a, c.c.a, 1e-4f);
        }
    }
}

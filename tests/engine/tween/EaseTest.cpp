#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "engine/tween/Ease.h"

using namespace engine;

namespace {

constexpr Ease kAll[] = {
    Ease::Linear,     Ease::InSine,     Ease::OutSine,      Ease::InOutSine,  Ease::InQuad,    Ease::OutQuad,
    Ease::InOutQuad,  Ease::InCubic,    Ease::OutCubic,     Ease::InOutCubic, Ease::InQuart,   Ease::OutQuart,
    Ease::InOutQuart, Ease::InQuint,    Ease::OutQuint,     Ease::InOutQuint, Ease::InExpo,    Ease::OutExpo,
    Ease::InOutExpo,  Ease::InCirc,     Ease::OutCirc,      Ease::InOutCirc,  Ease::InBack,    Ease::OutBack,
    Ease::InOutBack,  Ease::InElastic,  Ease::OutElastic,   Ease::InOutElastic, Ease::InBounce, Ease::OutBounce,
    Ease::InOutBounce,
};

struct Point {
    Ease ease;
    float t;
    double expected;  // worked out by hand from the published formula
};

// Values at points away from the ends, where a wrong formula shows.
const Point kPoints[] = {
    {Ease::Linear, 0.25f, 0.25},
    {Ease::InSine, 0.5f, 1.0 - std::cos(M_PI / 4)},   // 0.2928932
    {Ease::InSine, 0.25f, 1.0 - std::cos(M_PI / 8)},  // 0.0761205
    {Ease::OutSine, 0.5f, 0.70710678},
    {Ease::InOutSine, 0.25f, 0.14644661},
    {Ease::OutQuart, 0.5f, 0.9375},      // 1 - 0.5^4
    {Ease::OutQuart, 0.25f, 0.68359375}, // 1 - 0.75^4
    {Ease::InQuad, 0.3f, 0.09},
    {Ease::InQuad, 0.5f, 0.25},
    {Ease::InExpo, 0.5f, 0.03125},       // 2^-5
    {Ease::InExpo, 0.9f, 0.5},           // 2^-1
    {Ease::InExpo, 0.1f, 0.001953125},   // 2^-9
    {Ease::OutQuad, 0.5f, 0.75},
    {Ease::InOutQuad, 0.25f, 0.125},
    {Ease::InOutQuad, 0.75f, 0.875},
    {Ease::OutCubic, 0.5f, 0.875},
    {Ease::InOutCubic, 0.25f, 0.0625},
    {Ease::InQuint, 0.5f, 0.03125},
    {Ease::OutExpo, 0.1f, 0.5},
    {Ease::InCirc, 0.6f, 0.2},           // 1 - sqrt(1 - 0.36)
    {Ease::OutBack, 0.5f, 1.0876975},    // 1 + 2.70158 * (-0.125) + 1.70158 * 0.25
    {Ease::InBack, 0.5f, -0.0876975},
    {Ease::OutBounce, 0.5f, 0.765625},
    {Ease::OutBounce, 0.2f, 0.3025},     // 7.5625 * 0.04
};

TEST(Ease, CurvesFollowTheirFormulas) {
    for (const auto& p : kPoints)
        EXPECT_NEAR(Easing::Evaluate(p.ease, p.t), p.expected, 1e-5) << Easing::Name(p.ease) << " at " << p.t;
}

TEST(Ease, EveryCurveStartsAtZeroEndsAtOneAndClamps) {
    for (Ease e : kAll) {
        EXPECT_EQ(Easing::Evaluate(e, 0.0f), 0.0f) << Easing::Name(e);
        EXPECT_EQ(Easing::Evaluate(e, 1.0f), 1.0f) << Easing::Name(e);
        EXPECT_EQ(Easing::Evaluate(e, -0.5f), 0.0f) << Easing::Name(e);
        EXPECT_EQ(Easing::Evaluate(e, 1.5f), 1.0f) << Easing::Name(e);
        // Continuous near the ends: no curve jumps at the pinned end points.
        EXPECT_NEAR(Easing::Evaluate(e, 1e-5f), 0.0f, 0.01f) << Easing::Name(e);
        EXPECT_NEAR(Easing::Evaluate(e, 1.0f - 1e-5f), 1.0f, 0.01f) << Easing::Name(e);
    }
}

// Each Out curve is its In curve turned about the centre, and each InOut curve is
// symmetric about (0.5, 0.5): a wrong sign or a swapped half breaks these.
TEST(Ease, OutMirrorsInAndInOutIsSymmetric) {
    const Ease triples[][3] = {
        {Ease::InSine, Ease::OutSine, Ease::InOutSine},       {Ease::InQuad, Ease::OutQuad, Ease::InOutQuad},
        {Ease::InCubic, Ease::OutCubic, Ease::InOutCubic},    {Ease::InQuart, Ease::OutQuart, Ease::InOutQuart},
        {Ease::InQuint, Ease::OutQuint, Ease::InOutQuint},    {Ease::InExpo, Ease::OutExpo, Ease::InOutExpo},
        {Ease::InCirc, Ease::OutCirc, Ease::InOutCirc},       {Ease::InBack, Ease::OutBack, Ease::InOutBack},
        {Ease::InElastic, Ease::OutElastic, Ease::InOutElastic}, {Ease::InBounce, Ease::OutBounce, Ease::InOutBounce},
    };
    for (const auto& tr : triples) {
        for (float t = 0.05f; t < 1.0f; t += 0.1f) {
            EXPECT_NEAR(Easing::Evaluate(tr[1], t), 1.0f - Easing::Evaluate(tr[0], 1.0f - t), 1e-5)
                << Easing::Name(tr[1]) << " at " << t;
            EXPECT_NEAR(Easing::Evaluate(tr[2], t) + Easing::Evaluate(tr[2], 1.0f - t), 1.0f, 1e-5)
                << Easing::Name(tr[2]) << " at " << t;
        }
        // The InOut curve is its In curve squeezed into the first half (Back and Elastic
        // use their own overshoot and period there).
        if (tr[0] != Ease::InBack && tr[0] != Ease::InElastic) {
            EXPECT_NEAR(Easing::Evaluate(tr[2], 0.2f), Easing::Evaluate(tr[0], 0.4f) / 2.0f, 1e-5) << Easing::Name(tr[2]);
        }
    }
}

}  // namespace

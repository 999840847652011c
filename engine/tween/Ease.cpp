/*
 * Turns an uneased progress into an eased one by a formula chosen per curve. Easing::Evaluate
 * settles the two ends and Linear itself and passes the rest to Curve, whose power curves share
 * three small templates and whose bounce curves share OutBounce. In both families Out is In run
 * backward, 1 - In(1 - t), and InOut puts a half-size In before a half-size Out. Nothing here
 * keeps state, which the tween pass relies on when it reuses a neighbour's result.
 */
#include "engine/tween/Ease.h"

#include <cmath>

namespace engine::Easing {

namespace {

constexpr float kPi = 3.14159265358979323846f;
// Penner's overshoot for Back: 10% past the end.
constexpr float kBack = 1.70158f;
// InOutBack halves the height of each half, so the larger constant is needed to keep its overshoot
// near 10% of the whole range.
constexpr float kBackInOut = kBack * 1.525f;

// Unrolled at compile time: the tweens phase evaluates a curve per tween per frame.
template <int N>
float Pow(float t) {
    // The test must be constexpr: with a plain if, Pow<0> would still instantiate Pow<-1> and the
    // recursion would never end.
    if constexpr (N == 0) {
        return 1.0f;
    } else {
        return t * Pow<N - 1>(t);
    }
}

template <int N>
float InPow(float t) {
    return Pow<N>(t);
}
// For N = 2, t = 0.25 gives 1 - 0.75 * 0.75 = 0.4375.
template <int N>
float OutPow(float t) {
    return 1.0f - Pow<N>(1.0f - t);
}
// N must be at least 1 for the shift. With N = 3, t = 0.25 gives 4 * 0.015625 = 0.0625 and t =
// 0.75 gives 0.9375; both halves meet at 0.5.
template <int N>
float InOutPow(float t) {
    // 2^(n-1) * t^n on the first half, mirrored on the second.
    return t < 0.5f ? float(1 << (N - 1)) * Pow<N>(t) : 1.0f - Pow<N>(-2.0f * t + 2.0f) / 2.0f;
}

// Four parabolas that touch 1 where they join. n1 is d1 squared, so the first reaches 1 at t = 1 /
// d1.
float OutBounce(float t) {
    constexpr float n1 = 7.5625f;
    constexpr float d1 = 2.75f;
    if (t < 1.0f / d1) return n1 * t * t;
    if (t < 2.0f / d1) {
        // Centres t on this arc's low point: t = 0.5 becomes about -0.045 and yields 0.015625 +
        // 0.75 = 0.765625.
        t -= 1.5f / d1;
        return n1 * t * t + 0.75f;
    }
    if (t < 2.5f / d1) {
        t -= 2.25f / d1;
        return n1 * t * t + 0.9375f;
    }
    t -= 2.625f / d1;
    return n1 * t * t + 0.984375f;
}

}  // namespace

// The circular curves need t within [0, 1], or their square roots become NaN. Back and Elastic
// results can leave that range, so a setter must accept such values or clamp them, as alpha fades
// do.
float detail::Curve(Ease ease, float t) {
    switch (ease) {
        case Ease::Linear: return t;
        case Ease::InSine: return 1.0f - std::cos(t * kPi / 2.0f);
        case Ease::OutSine: return std::sin(t * kPi / 2.0f);
        case Ease::InOutSine: return -(std::cos(kPi * t) - 1.0f) / 2.0f;
        case Ease::InQuad: return InPow<2>(t);
        case Ease::OutQuad: return OutPow<2>(t);
        case Ease::InOutQuad: return InOutPow<2>(t);
        case Ease::InCubic: return InPow<3>(t);
        case Ease::OutCubic: return OutPow<3>(t);
        case Ease::InOutCubic: return InOutPow<3>(t);
        case Ease::InQuart: return InPow<4>(t);
        case Ease::OutQuart: return OutPow<4>(t);
        case Ease::InOutQuart: return InOutPow<4>(t);
        case Ease::InQuint: return InPow<5>(t);
        case Ease::OutQuint: return OutPow<5>(t);
        case Ease::InOutQuint: return InOutPow<5>(t);
        case Ease::InExpo: return std::exp2(10.0f * t - 10.0f);
        case Ease::OutExpo: return 1.0f - std::exp2(-10.0f * t);
        case Ease::InOutExpo:
            // Both halves give 0.5 at t = 0.5, where each exponent is 0.
            return t < 0.5f ? std::exp2(20.0f * t - 10.0f) / 2.0f : (2.0f - std::exp2(-20.0f * t + 10.0f)) / 2.0f;
        case Ease::InCirc: return 1.0f - std::sqrt(1.0f - t * t);
        case Ease::OutCirc: return std::sqrt(1.0f - (t - 1.0f) * (t - 1.0f));
        case Ease::InOutCirc:
            return t < 0.5f ? (1.0f - std::sqrt(1.0f - 4.0f * t * t)) / 2.0f
                            : (std::sqrt(1.0f - Pow<2>(-2.0f * t + 2.0f)) + 1.0f) / 2.0f;
        // Dips to about -0.1 near t = 0.42 before rising.
        case Ease::InBack: return (kBack + 1.0f) * t * t * t - kBack * t * t;
        case Ease::OutBack: return 1.0f + (kBack + 1.0f) * Pow<3>(t - 1.0f) + kBack * Pow<2>(t - 1.0f);
        case Ease::InOutBack:
            return t < 0.5f ? (Pow<2>(2.0f * t) * ((kBackInOut + 1.0f) * 2.0f * t - kBackInOut)) / 2.0f
                            : (Pow<2>(2.0f * t - 2.0f) * ((kBackInOut + 1.0f) * (t * 2.0f - 2.0f) + kBackInOut) + 2.0f) / 2.0f;
        case Ease::InElastic: {
            // One swing takes 0.3 of the progress, and the -10.75 offset puts the sine at -1 when
            // t = 1, so the curve ends on a peak of 1.
            constexpr float c4 = 2.0f * kPi / 3.0f;
            return -std::exp2(10.0f * t - 10.0f) * std::sin((t * 10.0f - 10.75f) * c4);
        }
        case Ease::OutElastic: {
            constexpr float c4 = 2.0f * kPi / 3.0f;
            return std::exp2(-10.0f * t) * std::sin((t * 10.0f - 0.75f) * c4) + 1.0f;
        }
        case Ease::InOutElastic: {
            // A swing here takes 0.225 of the progress; at t = 0.5 the sine is -1, so both halves
            // give 0.5.
            constexpr float c5 = 2.0f * kPi / 4.5f;
            return t < 0.5f ? -(std::exp2(20.0f * t - 10.0f) * std::sin((20.0f * t - 11.125f) * c5)) / 2.0f
                            : (std::exp2(-20.0f * t + 10.0f) * std::sin((20.0f * t - 11.125f) * c5)) / 2.0f + 1.0f;
        }
        case Ease::InBounce: return 1.0f - OutBounce(1.0f - t);
        case Ease::OutBounce: return OutBounce(t);
        case Ease::InOutBounce:
            return t < 0.5f ? (1.0f - OutBounce(1.0f - 2.0f * t)) / 2.0f : (1.0f + OutBounce(2.0f * t - 1.0f)) / 2.0f;
    }
    // Reached only by a value outside the enumerators, which then eases linearly. Without a
    // default label, compilers can warn about an unhandled curve.
    return t;
}

// Returns string literals, which the caller must not free; a value outside the enumerators gives
// "?".
const char* Name(Ease ease) {
    switch (ease) {
        case Ease::Linear: return "Linear";
        case Ease::InSine: return "InSine";
        case Ease::OutSine: return "OutSine";
        case Ease::InOutSine: return "InOutSine";
        case Ease::InQuad: return "InQuad";
        case Ease::OutQuad: return "OutQuad";
        case Ease::InOutQuad: return "InOutQuad";
        case Ease::InCubic: return "InCubic";
        case Ease::OutCubic: return "OutCubic";
        case Ease::InOutCubic: return "InOutCubic";
        case Ease::InQuart: return "InQuart";
        case Ease::OutQuart: return "OutQuart";
        case Ease::InOutQuart: return "InOutQuart";
        case Ease::InQuint: return "InQuint";
        case Ease::OutQuint: return "OutQuint";
        case Ease::InOutQuint: return "InOutQuint";
        case Ease::InExpo: return "InExpo";
        case Ease::OutExpo: return "OutExpo";
        case Ease::InOutExpo: return "InOutExpo";
        case Ease::InCirc: return "InCirc";
        case Ease::OutCirc: return "OutCirc";
        case Ease::InOutCirc: return "InOutCirc";
        case Ease::InBack: return "InBack";
        case Ease::OutBack: return "OutBack";
        case Ease::InOutBack: return "InOutBack";
        case Ease::InElastic: return "InElastic";
        case Ease::OutElastic: return "OutElastic";
        case Ease::InOutElastic: return "InOutElastic";
        case Ease::InBounce: return "InBounce";
        case Ease::OutBounce: return "OutBounce";
        case Ease::InOutBounce: return "InOutBounce";
    }
    return "?";
}

}  // namespace engine::Easing

#pragma once
// Easing curves: the standard (Penner) formulas, each mapping progress t in [0, 1] to
// an eased progress that starts at 0 and ends at 1 (Back and Elastic overshoot on the
// way).
#include <cstdint>

namespace engine {

enum class Ease : uint8_t {
    Linear,
    InSine, OutSine, InOutSine,
    InQuad, OutQuad, InOutQuad,
    InCubic, OutCubic, InOutCubic,
    InQuart, OutQuart, InOutQuart,
    InQuint, OutQuint, InOutQuint,
    InExpo, OutExpo, InOutExpo,
    InCirc, OutCirc, InOutCirc,
    InBack, OutBack, InOutBack,
    InElastic, OutElastic, InOutElastic,
    InBounce, OutBounce, InOutBounce,
};

namespace Easing {
namespace detail {
// The curve's formula, for t strictly between 0 and 1.
float Curve(Ease ease, float t);
}  // namespace detail

// The eased progress of `t`; t is clamped to [0, 1], and the ends map exactly to 0 and 1.
// The exponential and elastic curves only approach their ends (InExpo(0) is 2^-10);
// pinning both ends is what makes a finished tween land exactly on its target.
inline float Evaluate(Ease ease, float t) {
    if (!(t > 0.0f)) return 0.0f;
    if (t >= 1.0f) return 1.0f;
    return ease == Ease::Linear ? t : detail::Curve(ease, t);
}
// The curve's name as written above ("OutQuart"), for logs and tools.
const char* Name(Ease ease);
}  // namespace Easing

}  // namespace engine

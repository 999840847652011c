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
// The eased progress of `t`; t is clamped to [0, 1], and the ends map exactly to 0 and 1.
float Evaluate(Ease ease, float t);
// The curve's name as written above ("OutQuart"), for logs and tools.
const char* Name(Ease ease);
}  // namespace Easing

}  // namespace engine

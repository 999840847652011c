#pragma once
// Scaled and unscaled time of the current frame. The frame loop writes it; everyone
// else reads it.
#include <cstdint>

namespace engine {

namespace detail {
struct TimeState {
    double time = 0, unscaledTime = 0, fixedTime = 0, realtime = 0;
    float deltaTime = 0, unscaledDeltaTime = 0, fixedDeltaTime = 0.02f, maximumDeltaTime = 1.0f / 3.0f;
    float timeScale = 1.0f;
    int frameCount = 0;
    bool inFixed = false;
};
// The process's clock, set up before any code runs: the getters below read it with a
// plain load, as every component reads the frame's delta.
inline constinit TimeState g_timeState{};
inline TimeState& TimeData() { return g_timeState; }
}  // namespace detail

class Time {
public:
    // Scaled frame delta, capped at maximumDeltaTime; inside FixedUpdate the fixed step.
    static float deltaTime() {
        const auto& t = detail::TimeData();
        return t.inFixed ? t.fixedDeltaTime : t.deltaTime;
    }
    static float unscaledDeltaTime() { return detail::TimeData().unscaledDeltaTime; }
    static float fixedDeltaTime();
    static void SetFixedDeltaTime(float v);
    static float maximumDeltaTime();
    static float timeScale();
    static void SetTimeScale(float v);  // negative values clamp to 0
    // Game time since start (scaled); inside FixedUpdate the fixed clock.
    static float time();
    static double timeAsDouble() {
        const auto& t = detail::TimeData();
        return t.inFixed ? t.fixedTime : t.time;
    }
    static float unscaledTime();
    static double unscaledTimeAsDouble();
    static float fixedTime();
    static float realtimeSinceStartup();
    static double realtimeSinceStartupAsDouble() { return detail::TimeData().realtime; }
    static int frameCount() { return detail::TimeData().frameCount; }
    static bool inFixedTimeStep();

    // Whether a clock that reads `now` has reached `target` (both in seconds): the one
    // rule for waits, timers, tweens and the frame loop. Frame deltas are floats, so a
    // sum of them lands a hair short of the round number it stands for (60 frames of
    // 1/60 s against 1 s, 12 of them against 0.2 s); the tolerance absorbs that and is far
    // below any frame length, so nothing is reached a frame early.
    static constexpr double kTolerance = 1e-5;
    static constexpr bool Reached(double now, double target) { return now + kTolerance >= target; }
};

}  // namespace engine

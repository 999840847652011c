#include "engine/core/Time.h"

namespace engine {

namespace detail {
TimeState& TimeData() {
    static TimeState t;
    return t;
}
}  // namespace detail

using detail::TimeData;

float Time::deltaTime() { return TimeData().inFixed ? TimeData().fixedDeltaTime : TimeData().deltaTime; }
float Time::unscaledDeltaTime() { return TimeData().unscaledDeltaTime; }
float Time::fixedDeltaTime() { return TimeData().fixedDeltaTime; }
void Time::SetFixedDeltaTime(float v) { TimeData().fixedDeltaTime = v > 0.0001f ? v : 0.0001f; }
float Time::maximumDeltaTime() { return TimeData().maximumDeltaTime; }
float Time::timeScale() { return TimeData().timeScale; }
void Time::SetTimeScale(float v) { TimeData().timeScale = v < 0 ? 0 : v; }
float Time::time() { return float(timeAsDouble()); }
double Time::timeAsDouble() { return TimeData().inFixed ? TimeData().fixedTime : TimeData().time; }
float Time::unscaledTime() { return float(TimeData().unscaledTime); }
double Time::unscaledTimeAsDouble() { return TimeData().unscaledTime; }
float Time::fixedTime() { return float(TimeData().fixedTime); }
float Time::realtimeSinceStartup() { return float(TimeData().realtime); }
double Time::realtimeSinceStartupAsDouble() { return TimeData().realtime; }
int Time::frameCount() { return TimeData().frameCount; }
bool Time::inFixedTimeStep() { return TimeData().inFixed; }

}  // namespace engine

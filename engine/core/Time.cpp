/*
 * Reads and writes the one process-wide clock state; both setters clamp their input before storing
 * it.
 */
#include "engine/core/Time.h"

namespace engine {

using detail::TimeData;

float Time::fixedDeltaTime() { return TimeData().fixedDeltaTime; }
// NaN fails the comparison too, so it, zero and negatives all store 0.0001 and the step stays
// positive.
void Time::SetFixedDeltaTime(float v) { TimeData().fixedDeltaTime = v > 0.0001f ? v : 0.0001f; }
float Time::maximumDeltaTime() { return TimeData().maximumDeltaTime; }
float Time::timeScale() { return TimeData().timeScale; }
void Time::SetTimeScale(float v) { TimeData().timeScale = v < 0 ? 0 : v; }
// Follows the fixed clock inside a fixed step; from 65536 s on, neighbouring floats are 1/128 s
// apart.
float Time::time() { return float(timeAsDouble()); }
float Time::unscaledTime() { return float(TimeData().unscaledTime); }
double Time::unscaledTimeAsDouble() { return TimeData().unscaledTime; }
float Time::fixedTime() { return float(TimeData().fixedTime); }
float Time::realtimeSinceStartup() { return float(TimeData().realtime); }
bool Time::inFixedTimeStep() { return TimeData().inFixed; }

}  // namespace engine

/*
 * Changes the global time scale step by step in one coroutine, which Scale and Reset stop first so
 * that two easings never compete.
 */
#include "game/core/TimeScaler.h"

#include "engine/core/Time.h"
#include "engine/math/Math.h"

using engine::Time;

void TimeScaler::Scale(float timeScale, float time) {
    StopAllCoroutines();
    StartCoroutine(Ease(timeScale, time));
}

void TimeScaler::Reset() {
    StopAllCoroutines();
    Time::SetTimeScale(1.0f);
}

engine::Routine TimeScaler::Ease(float target, float rate) {
    while (Time::timeScale() != target) {
        // From 1 toward 0 with rate 5 and frames of 0.02 s, each step covers a tenth of the rest:
        // 0.9, then 0.81.
        Time::SetTimeScale(engine::Mathf::Lerp(Time::timeScale(), target, rate * Time::unscaledDeltaTime()));
        co_await engine::NextFrame{};
    }
}

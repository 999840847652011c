/*
 * Runs callbacks after a wait in a coroutine; the keyed timers also store the coroutine's handle
 * so that it can be stopped.
 */
#include "game/core/TimersHelper.h"

void TimersHelper::DelayedCall(float time, engine::Callback callback) { StartCoroutine(Delayed(time, std::move(callback))); }

void TimersHelper::StartTimer(const std::string& key, int seconds, engine::Callback callback) {
    // The old timer must stop before its handle is overwritten, or its callback would still run
    // with no handle left to stop it.
    StopTimer(key);
    _timers[key] = StartCoroutine(Delayed(float(seconds), std::move(callback)));
}

void TimersHelper::StopTimer(const std::string& key) {
    auto it = _timers.find(key);
    if (it != _timers.end()) StopCoroutine(it->second);
}

engine::Routine TimersHelper::Delayed(float seconds, engine::Callback callback) {
    co_await engine::WaitForSeconds{seconds};
    engine::Invoke(callback);
}

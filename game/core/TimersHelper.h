#pragma once
// Delayed calls on game time, and timers kept under a key so that they can be replaced
// or stopped. One instance for the run.
#include <string>
#include <unordered_map>

#include "app/Singletons.h"
#include "engine/core/Callback.h"
#include "engine/core/Routine.h"

class TimersHelper : public CrossSceneSingelton<TimersHelper> {
public:
    // Calls `callback` (if given) `time` seconds of game time from now.
    void DelayedCall(float time, engine::Callback callback);
    // Stops the timer under `key` and starts a new one there that calls `callback`
    // `seconds` from now.
    void StartTimer(const std::string& key, int seconds, engine::Callback callback);
    // Stops the timer under `key`, if any; the key stays known.
    void StopTimer(const std::string& key);

    std::unordered_map<std::string, engine::RoutineHandle> _timers;

private:
    engine::Routine Delayed(float seconds, engine::Callback callback);
};

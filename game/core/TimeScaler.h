#pragma once
// Eases the game's time scale toward a target on real time. One instance for the run.
#include "app/Singletons.h"
#include "engine/core/Routine.h"

class TimeScaler : public CrossSceneSingelton<TimeScaler> {
public:
    // Stops an easing under way and starts one toward `timeScale`: every frame the scale
    // moves by the fraction `time` × the unscaled frame time (at most all the way) of
    // what is left. The approach is geometric, so the routine runs on until the scale
    // equals the target exactly, or until the next Scale or Reset.
    void Scale(float timeScale, float time);
    // Stops the easing and sets the time scale to 1.
    void Reset();

private:
    engine::Routine Ease(float target, float rate);
};

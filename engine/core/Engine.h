#pragma once
// The frame loop. One frame, in order:
//   input → scene operations and notifications → Start of new components →
//   fixed steps (each: FixedUpdate, physics step and trigger hooks, fixed-update waits) →
//   Update → resumed routines → timers → tweens → LateUpdate → render →
//   end-of-frame destruction → frame end (preferences commit).
// Modules (physics, tweens, timers, the renderer, the preferences store) add their
// work to a phase; the order is fixed here and nowhere else.
#include <chrono>
#include <functional>
#include <memory>
#include <string>

#include "engine/core/RunState.h"

namespace engine {

enum class Phase {
    Input,        // frame start: window events, scripted input
    Physics,      // once per fixed step, after FixedUpdate
    Timers,       // after the routines
    Tweens,       // after the timers
    Render,       // after LateUpdate
    FrameEnd,     // after destruction
    Count
};

// Where the frame loop takes its time from.
class Clock {
public:
    virtual ~Clock() = default;
    // Seconds since the clock started.
    virtual double Now() = 0;
    // Called once at the end of every frame.
    virtual void EndFrame() {}
};

// A clock that advances by a fixed frame length each frame: repeatable runs.
class VirtualClock : public Clock {
public:
    explicit VirtualClock(double frameLength = 1.0 / 60.0) : _frame(frameLength) {}
    double Now() override { return _now; }
    void EndFrame() override { _now += _frame; }
    void Advance(double seconds) { _now += seconds; }
    double frameLength() const { return _frame; }

private:
    double _frame;
    double _now = 0.0;
};

// Wall-clock time.
class RealClock : public Clock {
public:
    RealClock() : _start(std::chrono::steady_clock::now()) {}
    double Now() override {
        return std::chrono::duration<double>(std::chrono::steady_clock::now() - _start).count();
    }

private:
    std::chrono::steady_clock::time_point _start;
};

struct EngineConfig {
    std::unique_ptr<Clock> clock;  // none: a VirtualClock of 1/60 s
    float fixedDeltaTime = 0.02f;
    int sceneLoadFrames = 4;
};

class Engine {
public:
    static void Init(EngineConfig config = {});
    // Ends the run: destroys every object (OnDisable/OnDestroy run), then every module's
    // per-run state (PerRun<T>), newest first, then the phases.
    static void Shutdown();
    static bool IsRunning();

    static void Frame();
    static void RunFrames(int frames);
    // Runs frames until `seconds` of clock time have passed.
    static void RunSeconds(double seconds);
    // Runs frames until pred() or the frame limit; answers whether pred() became true.
    static bool RunUntil(const std::function<bool()>& pred, int maxFrames = 100000);

    static Clock& clock();

    // Adds work to a phase, run in the order added, until the handle goes (or the run
    // ends). Keep the handle in the module's per-run state (PerRun<T>).
    [[nodiscard]] static Scoped AddPhase(Phase phase, std::function<void()> work);

    // Application notifications, delivered to every active component that overrides
    // the matching hook (at once, on the calling thread: call from the main thread).
    static void SendApplicationPause(bool paused);
    static void SendApplicationFocus(bool focused);
    static void SendApplicationQuit();
    static bool IsPaused();

    // Asks the program to end after this frame.
    static void RequestQuit();
    static bool QuitRequested();
};

}  // namespace engine

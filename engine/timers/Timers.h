#pragma once
// One-shot timers on game time, called back on the main thread.
//
//   _pending = Timers::After(15.0f, [this] { OnEndTimer(); });
//   ...
//   _pending.Dispose();   // cancels it if it has not fired yet
//
// A timer counts the scaled frame delta of every frame after the one it was created in
// (so it follows the time scale and stands still at a scale of 0) and skips frames while
// the application is paused (Engine::IsPaused()). It fires in the frame loop's timers
// phase of the first frame by whose end its delay has passed; a delay of zero or less
// fires in the next frame. Timers due in the same frame fire in creation order; a timer
// created by a callback never fires in the pass that created it.
#include <cstdint>
#include <functional>

namespace engine {

// The subscription of one pending timer, in the manner of a disposable. Copies refer to
// the same timer. Dropping the handle does not cancel the timer; Dispose() does.
class TimerSubscription {
public:
    TimerSubscription() = default;
    // Cancels the timer if it has not fired yet, and empties this handle. Safe to call
    // twice, on an empty handle, or from the timer's own callback.
    void Dispose();
    // The timer is still waiting to fire.
    bool IsPending() const;
    explicit operator bool() const { return IsPending(); }

private:
    friend class Timers;
    explicit TimerSubscription(uint64_t id) : _id(id) {}
    uint64_t _id = 0;
};

class Timers {
public:
    // Calls `callback` once, `seconds` of game time from now. An empty callback makes
    // an empty subscription; so does a call without a running engine.
    static TimerSubscription After(float seconds, std::function<void()> callback);
    // Cancels every pending timer.
    static void DisposeAll();
    static int PendingCount();
};

}  // namespace engine

#pragma once
// Timed routines: C++20 coroutines written as member functions of the component that
// runs them.
//
//   Routine Blink() {
//       for (;;) { co_await WaitForSeconds{0.5f}; Toggle(); }
//   }
//   StartCoroutine(Blink());
//
// A routine runs at once up to its first co_await. Game-time, real-time, frame and
// condition waits resume after Update (in the routines phase of the frame loop);
// WaitForFixedUpdate resumes after the physics of the next fixed step. A routine never
// resumes in the frame it suspended in. Destroying or deactivating the owner, or
// stopping it, ends the routine and frees its frame. `co_await OtherRoutine()` runs a
// nested routine to its end. A lambda with captures is never a coroutine.
#include <coroutine>
#include <cstdint>
#include <functional>
#include <utility>

namespace engine {

class Component;

namespace detail {
struct RoutineRecord;
}

class Routine {
public:
    struct promise_type;
    using Handle = std::coroutine_handle<promise_type>;

    struct promise_type {
        std::coroutine_handle<> continuation;  // the routine awaiting this one, if nested
        Routine get_return_object() { return Routine(Handle::from_promise(*this)); }
        std::suspend_always initial_suspend() noexcept { return {}; }
        struct FinalAwaiter {
            bool await_ready() noexcept { return false; }
            std::coroutine_handle<> await_suspend(Handle h) noexcept;
            void await_resume() noexcept {}
        };
        FinalAwaiter final_suspend() noexcept { return {}; }
        void return_void() {}
        void unhandled_exception();
    };

    Routine() = default;
    explicit Routine(Handle h) : _h(h) {}
    Routine(Routine&& o) noexcept : _h(std::exchange(o._h, {})) {}
    Routine& operator=(Routine&& o) noexcept {
        if (this != &o) {
            Reset();
            _h = std::exchange(o._h, {});
        }
        return *this;
    }
    ~Routine() { Reset(); }
    explicit operator bool() const { return bool(_h); }
    Handle Release() { return std::exchange(_h, {}); }

    // Awaiting a routine runs it nested; the awaiting routine resumes when it ends.
    bool await_ready() const noexcept { return !_h || _h.done(); }
    std::coroutine_handle<> await_suspend(std::coroutine_handle<> awaiting) noexcept;
    void await_resume() const noexcept {}

private:
    void Reset() {
        if (_h) _h.destroy();
        _h = {};
    }
    Handle _h;
};

// A started routine; stays valid (and reads as not running) after the routine ends.
struct RoutineHandle {
    uint32_t index = 0;
    uint32_t generation = 0;
    explicit operator bool() const { return generation != 0; }
    bool IsRunning() const;
};

struct WaitForSeconds {
    float seconds;
    bool await_ready() const noexcept { return false; }
    void await_suspend(std::coroutine_handle<> h) const;
    void await_resume() const noexcept {}
};
struct WaitForSecondsRealtime {
    float seconds;
    bool await_ready() const noexcept { return false; }
    void await_suspend(std::coroutine_handle<> h) const;
    void await_resume() const noexcept {}
};
struct NextFrame {
    bool await_ready() const noexcept { return false; }
    void await_suspend(std::coroutine_handle<> h) const;
    void await_resume() const noexcept {}
};
struct WaitForFixedUpdate {
    bool await_ready() const noexcept { return false; }
    void await_suspend(std::coroutine_handle<> h) const;
    void await_resume() const noexcept {}
};
// Resumes in the first routines phase (from the next frame on) in which pred() is true.
struct WaitUntil {
    std::function<bool()> pred;
    bool await_ready() const noexcept { return false; }
    void await_suspend(std::coroutine_handle<> h) const;
    void await_resume() const noexcept {}
};
struct WaitWhile {
    std::function<bool()> pred;
    bool await_ready() const noexcept { return false; }
    void await_suspend(std::coroutine_handle<> h) const;
    void await_resume() const noexcept {}
};

namespace Routines {
RoutineHandle Start(Component* owner, Routine r);
void Stop(RoutineHandle h);
void StopAll(Component* owner);
// Frame-loop phases.
void ResumeFrameWaits();
void ResumeFixedWaits();
size_t RunningCount();
void Clear();
}  // namespace Routines

}  // namespace engine

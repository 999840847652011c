#pragma once
// Per-run state and the handles that undo a registration.
//
// A module keeps everything that lives for one engine run in a struct of its own and
// reaches it with PerRun<State>::Get(). The state is made on its first use (its
// constructor is the place to subscribe to phases and notifications), belongs to the
// engine run that is going on (or, before Init, to the one that follows), and is
// destroyed at Engine::Shutdown after every object, in reverse order of creation: a
// state made while another was being constructed (a dependency) outlives it. Nothing of
// it survives into the next run, so a restart in one process starts every module fresh.
// Main thread only.
#include <functional>
#include <utility>

namespace engine {

// Undoes one registration (a phase, a handler) when it goes out of scope or is reset.
class [[nodiscard]] Scoped {
public:
    Scoped() = default;
    explicit Scoped(std::function<void()> undo) : _undo(std::move(undo)) {}
    Scoped(Scoped&& o) noexcept : _undo(std::exchange(o._undo, nullptr)) {}
    Scoped& operator=(Scoped&& o) noexcept {
        if (this != &o) {
            Reset();
            _undo = std::exchange(o._undo, nullptr);
        }
        return *this;
    }
    Scoped(const Scoped&) = delete;
    Scoped& operator=(const Scoped&) = delete;
    ~Scoped() { Reset(); }

    // Undoes the registration now; a second call does nothing.
    void Reset() {
        if (auto undo = std::exchange(_undo, nullptr)) undo();
    }
    explicit operator bool() const { return bool(_undo); }

private:
    std::function<void()> _undo;
};

namespace detail {
// Adds a made state to the current run; `destroy` deletes it and clears its slot.
void AdoptRunState(void (*destroy)());
// Destroys every state of the run, newest first (Engine::Shutdown).
void DestroyRunStates();
}  // namespace detail

template <class T>
class PerRun {
public:
    static T& Get() {
        if (!_state) {
            T* made = new T();
            _state = made;
            detail::AdoptRunState(&Destroy);
        }
        return *_state;
    }
    // The state if it was made in this run, otherwise none (makes nothing).
    static T* Find() { return _state; }

private:
    static void Destroy() { delete std::exchange(_state, nullptr); }
    static inline T* _state = nullptr;
};

}  // namespace engine

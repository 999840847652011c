#include "engine/timers/Timers.h"

#include <algorithm>
#include <utility>
#include <vector>

#include "engine/core/Engine.h"
#include "engine/core/Time.h"

namespace engine {

namespace {

// Frame deltas summed in float fall a hair short of an exact delay (60 frames of 1/60 s
// against 1 s); the slack keeps such a timer from firing one frame late. It is far below
// any frame length, so no timer fires a frame early.
constexpr double kTimeSlack = 1e-5;

struct TimerData {
    uint64_t id;
    double delay;    // seconds to wait; zero or less fires in the next frame
    double elapsed;  // scaled time counted so far
    int createdFrame;
    bool dead;
    std::function<void()> callback;
};

struct Store {
    std::vector<TimerData> timers;  // ascending ids: new timers are appended, removal keeps order
    size_t deadCount = 0;
    uint64_t installedGeneration = 0;
};

Store& S() {
    static Store s;
    return s;
}

// Never reset, so a subscription from an earlier engine run never finds a later timer.
uint64_t g_nextId = 1;

void Clear() {
    S().timers.clear();
    S().deadCount = 0;
}

TimerData* Find(uint64_t id) {
    auto& timers = S().timers;
    auto it = std::lower_bound(timers.begin(), timers.end(), id,
                               [](const TimerData& t, uint64_t v) { return t.id < v; });
    return (it != timers.end() && it->id == id && !it->dead) ? &*it : nullptr;
}

void Retire(TimerData& t) {
    t.dead = true;
    t.callback = nullptr;
    ++S().deadCount;
}

void Compact() {
    Store& s = S();
    if (s.deadCount == 0) return;
    std::erase_if(s.timers, [](const TimerData& t) { return t.dead; });
    s.deadCount = 0;
}

void RunTimers() {
    Store& s = S();
    if (Engine::IsPaused()) return;
    const int frame = Time::frameCount();
    const double dt = Time::deltaTime();
    // Timers added by callbacks are stamped with this frame and skipped below, so the
    // pass only needs to cover the entries that existed when it began.
    const size_t count = s.timers.size();
    for (size_t i = 0; i < count; ++i) {
        TimerData& t = s.timers[i];
        if (t.dead || t.createdFrame >= frame) continue;
        t.elapsed += dt;
        if (t.delay > 0.0 && t.elapsed + kTimeSlack < t.delay) continue;
        auto callback = std::move(t.callback);
        Retire(t);
        // May add timers (the array can grow): `t` is not used past this point.
        callback();
    }
    Compact();
}

bool EnsureInstalled() {
    if (!Engine::IsRunning()) return false;
    Store& s = S();
    const uint64_t generation = Engine::Generation();
    if (s.installedGeneration == generation) return true;
    Clear();
    s.installedGeneration = generation;
    Engine::AddPhase(Phase::Timers, &RunTimers);
    Engine::OnShutdown(&Clear);
    return true;
}

}  // namespace

void TimerSubscription::Dispose() {
    if (TimerData* t = Find(_id)) Retire(*t);
    _id = 0;
}

bool TimerSubscription::IsPending() const { return _id != 0 && Find(_id) != nullptr; }

TimerSubscription Timers::After(float seconds, std::function<void()> callback) {
    if (!callback || !EnsureInstalled()) return {};
    const uint64_t id = g_nextId++;
    S().timers.push_back({id, double(seconds), 0.0, Time::frameCount(), false, std::move(callback)});
    return TimerSubscription(id);
}

void Timers::DisposeAll() {
    for (auto& t : S().timers)
        if (!t.dead) Retire(t);
}

int Timers::PendingCount() { return int(S().timers.size() - S().deadCount); }

}  // namespace engine

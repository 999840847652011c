#include "engine/timers/Timers.h"

#include <algorithm>
#include <utility>
#include <vector>

#include "engine/core/Engine.h"
#include "engine/core/RunState.h"
#include "engine/core/Time.h"

namespace engine {

namespace {

struct TimerData {
    uint64_t id;
    double delay;    // seconds to wait; zero or less fires in the next frame
    double elapsed;  // scaled time counted so far
    int createdFrame;
    bool dead;
    std::function<void()> callback;
};

void RunTimers();

// The run's timers; made by the first timer of a run.
struct Store {
    std::vector<TimerData> timers;  // ascending ids: new timers are appended, removal keeps order
    size_t deadCount = 0;
    Scoped phase = Engine::AddPhase(Phase::Timers, &RunTimers);
};

Store& S() { return PerRun<Store>::Get(); }

// Never reset, so a subscription from an earlier engine run never finds a later timer.
uint64_t g_nextId = 1;

TimerData* Find(uint64_t id) {
    Store* s = PerRun<Store>::Find();
    if (!s) return nullptr;
    auto& timers = s->timers;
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
        if (t.delay > 0.0 && !Time::Reached(t.elapsed, t.delay)) continue;
        auto callback = std::move(t.callback);
        Retire(t);
        // May add timers (the array can grow): `t` is not used past this point.
        callback();
    }
    Compact();
}

}  // namespace

void TimerSubscription::Dispose() {
    if (TimerData* t = Find(_id)) Retire(*t);
    _id = 0;
}

bool TimerSubscription::IsPending() const { return _id != 0 && Find(_id) != nullptr; }

TimerSubscription Timers::After(float seconds, std::function<void()> callback) {
    if (!callback || !Engine::IsRunning()) return {};
    const uint64_t id = g_nextId++;
    S().timers.push_back({id, double(seconds), 0.0, Time::frameCount(), false, std::move(callback)});
    return TimerSubscription(id);
}

void Timers::DisposeAll() {
    if (Store* s = PerRun<Store>::Find())
        for (auto& t : s->timers)
            if (!t.dead) Retire(t);
}

int Timers::PendingCount() {
    Store* s = PerRun<Store>::Find();
    return s ? int(s->timers.size() - s->deadCount) : 0;
}

}  // namespace engine

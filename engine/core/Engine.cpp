/*
 * Drives a run from Init to Shutdown. Frame takes the time from the clock, then passes through
 * phases and component hooks in one fixed order, while modules hang work on a phase with AddPhase
 * and take it off by dropping the returned handle. All of this shares one EngineState, so Init
 * must come before Frame or clock(), which use the clock without a check.
 */
#include "engine/core/Engine.h"

#include <algorithm>
#include <array>
#include <vector>

#include "engine/core/Guard.h"
#include "engine/core/Log.h"
#include "engine/core/Routine.h"
#include "engine/core/RunState.h"
#include "engine/core/Time.h"
#include "engine/core/World.h"

namespace engine {

namespace {
struct PhaseWork {
    uint64_t id;
    std::function<void()> work;  // empty once removed
};

struct PhaseList {
    std::vector<PhaseWork> items;
    // Depth of nested passes over this list; entries are erased only while it is 0, because a pass
    // holds an index into items.
    int running = 0;
    bool holes = false;
};

struct EngineState {
    bool running = false;
    std::unique_ptr<Clock> clock;
    double lastNow = 0;
    std::array<PhaseList, size_t(Phase::Count)> phases;
    uint64_t nextPhaseId = 1;
    bool paused = false;
    bool quit = false;
};
// Never freed: per-run states may still remove their phases at process exit.
EngineState& E() {
    static auto* e = new EngineState;
    return *e;
}

void RunPhase(Phase p) {
    auto& list = E().phases[size_t(p)];
    ++list.running;
    // Index loop: work may add more work to the same phase, which runs in this pass.
    for (size_t i = 0; i < list.items.size(); ++i) {
        if (!list.items[i].work) continue;
        // A copy, because the work may add items and reallocate the vector, or remove itself and
        // so clear the stored function while it is still executing.
        auto work = list.items[i].work;
        work();
    }
    if (--list.running == 0 && list.holes) {
        std::erase_if(list.items, [](const PhaseWork& w) { return !w.work; });
        list.holes = false;
    }
}

void RemovePhaseWork(Phase p, uint64_t id) {
    auto& list = E().phases[size_t(p)];
    auto it = std::find_if(list.items.begin(), list.items.end(), [&](const PhaseWork& w) { return w.id == id; });
    if (it == list.items.end()) return;
    if (list.running > 0) {
        it->work = nullptr;
        list.holes = true;
    } else {
        list.items.erase(it);
    }
}

template <class Fn>
void ForEachAppHook(uint32_t hook, const char* hookName, Fn fn) {
    // Snapshot: handlers may create or destroy components.
    std::vector<Ref<Component>> targets;
    for (Component* c : detail::AllComponents())
        if (c && (c->HookMask() & hook) && c->isActiveAndEnabled()) targets.emplace_back(c);
    // A target whose Ref has gone empty since the snapshot is skipped; one that was merely
    // disabled by an earlier handler is still called.
    for (auto& r : targets)
        if (Component* c = r.Get()) Guarded(hookName, c->name(), [&] { fn(c); });
}
}  // namespace


void Engine::Init(EngineConfig config) {
    auto& e = E();
    if (e.running) Shutdown();
    e.running = true;
    e.clock = config.clock ? std::move(config.clock) : std::make_unique<VirtualClock>();
    // The first frame measures from here, so a clock that was already running causes no jump.
    e.lastNow = e.clock->Now();
    e.paused = false;
    e.quit = false;
    detail::TimeData() = {};
    Time::SetFixedDeltaTime(config.fixedDeltaTime);
    SceneManager::SetLoadFrames(config.sceneLoadFrames);
    detail::W();
}

void Engine::Shutdown() {
    auto& e = E();
    if (!e.running) return;
    // Objects first (their OnDestroy may still use a module), then the modules.
    detail::ResetWorld();
    detail::DestroyRunStates();
    for (auto& p : e.phases) p = {};
    e.running = false;
}

bool Engine::IsRunning() { return E().running; }
Clock& Engine::clock() { return *E().clock; }

Scoped Engine::AddPhase(Phase phase, std::function<void()> work) {
    auto& e = E();
    // Ids go on counting across runs, so a handle left over from an ended run finds no match and
    // cannot remove newer work.
    const uint64_t id = e.nextPhaseId++;
    e.phases[size_t(phase)].items.push_back({id, std::move(work)});
    return Scoped([phase, id] { RemovePhaseWork(phase, id); });
}

void Engine::Frame() {
    auto& e = E();
    auto& t = detail::TimeData();
    auto& w = detail::W();

    double now = e.clock->Now();
    // A clock that steps backwards gives a delta of 0, not a negative one.
    double dt = std::max(0.0, now - e.lastNow);
    e.lastNow = now;
    t.realtime = now;
    t.unscaledDeltaTime = float(dt);
    t.unscaledTime += dt;
    // The cap comes before the scale: with a maximum of 0.1 and a scale of 0.5, a 0.4 s hitch
    // moves game time by 0.05 s, while unscaledTime gains the full 0.4.
    t.deltaTime = float(std::min(dt, double(t.maximumDeltaTime)) * t.timeScale);
    t.time += t.deltaTime;
    ++t.frameCount;

    RunPhase(Phase::Input);
    SceneManager::RunSceneOperations();
    detail::RunStarts();

    // Fixed steps are fed by scaled time: none run while the time scale is 0.
    while (Time::Reached(t.time, t.fixedTime + t.fixedDeltaTime)) {
        // With steps of 0.02, a frame that takes time from 0 to 0.05 runs steps at 0.02 and 0.04;
        // the remaining 0.01 carries over to the next frame.
        t.fixedTime += t.fixedDeltaTime;
        t.inFixed = true;
        detail::RunPass(w.fixed, &Component::FixedUpdate, "FixedUpdate");
        RunPhase(Phase::Physics);
        Routines::ResumeFixedWaits();
        t.inFixed = false;
    }

    // Runs again so that components enabled during the fixed steps get Start before their first
    // Update.
    detail::RunStarts();
    detail::RunPass(w.update, &Component::Update, "Update");
    Routines::ResumeFrameWaits();
    RunPhase(Phase::Timers);
    RunPhase(Phase::Tweens);
    detail::RunPass(w.late, &Component::LateUpdate, "LateUpdate");
    RunPhase(Phase::Render);
    detail::ProcessDestroys();
    RunPhase(Phase::FrameEnd);
    // VirtualClock moves on here, so the whole frame sees one time; RunSeconds relies on this
    // advance to end.
    e.clock->EndFrame();
}

void Engine::RunFrames(int frames) {
    for (int i = 0; i < frames && !E().quit; ++i) Frame();
}

void Engine::RunSeconds(double seconds) {
    const double end = E().clock->Now() + seconds;
    while (!Time::Reached(E().clock->Now(), end) && !E().quit) Frame();
}

bool Engine::RunUntil(const std::function<bool()>& pred, int maxFrames) {
    for (int i = 0; i < maxFrames; ++i) {
        // Tested before each frame and once more after the last, so a limit of 0 still tests once.
        // A quit request does not stop this loop.
        if (pred()) return true;
        Frame();
    }
    return pred();
}

void Engine::SendApplicationPause(bool paused) {
    // Stored first, so handlers that ask IsPaused see the new state.
    E().paused = paused;
    ForEachAppHook(Hook::AppPause, "OnApplicationPause", [&](Component* c) { c->OnApplicationPause(paused); });
}

void Engine::SendApplicationFocus(bool focused) {
    ForEachAppHook(Hook::AppFocus, "OnApplicationFocus", [&](Component* c) { c->OnApplicationFocus(focused); });
}

void Engine::SendApplicationQuit() {
    ForEachAppHook(Hook::AppQuit, "OnApplicationQuit", [&](Component* c) { c->OnApplicationQuit(); });
}

bool Engine::IsPaused() { return E().paused; }
void Engine::RequestQuit() { E().quit = true; }
bool Engine::QuitRequested() { return E().quit; }

}  // namespace engine

#include "engine/core/Engine.h"

#include <algorithm>
#include <array>
#include <vector>

#include "engine/core/Log.h"
#include "engine/core/Routine.h"
#include "engine/core/RunState.h"
#include "engine/core/Time.h"
#include "engine/core/World.h"

namespace engine {

namespace {
struct EngineState {
    bool running = false;
    uint64_t generation = 0;
    std::unique_ptr<Clock> clock;
    double lastNow = 0;
    std::array<std::vector<std::function<void()>>, size_t(Phase::Count)> phases;
    std::vector<std::function<void()>> onShutdown;
    bool paused = false;
    bool quit = false;
};
EngineState& E() {
    static EngineState e;
    return e;
}

void RunPhase(Phase p) {
    auto& list = E().phases[size_t(p)];
    // Index loop: work may add more work to the same phase.
    for (size_t i = 0; i < list.size(); ++i) {
        auto fn = list[i];
        fn();
    }
}

template <class Fn>
void ForEachAppHook(uint32_t hook, Fn fn) {
    // Snapshot: handlers may create or destroy components.
    std::vector<Ref<Component>> targets;
    for (Component* c : detail::AllComponents())
        if (c && (c->HookMask() & hook) && c->isActiveAndEnabled()) targets.emplace_back(c);
    for (auto& r : targets)
        if (Component* c = r.Get()) fn(c);
}
}  // namespace

namespace detail {
World& W() {
    static World w;
    return w;
}

void DestroyAllObjects() {
    auto& w = W();
    for (auto* s : std::vector<SceneData*>(w.loaded)) DestroySceneObjects(s);
    if (w.keepScene) DestroySceneObjects(w.keepScene);
}

void ResetWorld() {
    auto& w = W();
    DestroyAllObjects();
    Routines::Clear();
    w.update.items.clear();
    w.fixed.items.clear();
    w.late.items.clear();
    w.startQueue.clear();
    w.all.clear();
    w.allHoles = 0;
    w.destroyObjects.clear();
    w.destroyComponents.clear();
    w.delayed.clear();
    w.pendingAwake.clear();
    w.constructionDepth = 0;
    w.buildingScene = nullptr;
    w.loaded.clear();
    w.scenes.clear();
    w.keepScene = nullptr;
    w.activeScene = 0;
}
}  // namespace detail

void Engine::Init(EngineConfig config) {
    auto& e = E();
    if (e.running) Shutdown();
    e.running = true;
    ++e.generation;
    e.clock = config.clock ? std::move(config.clock) : std::make_unique<VirtualClock>();
    e.lastNow = e.clock->Now();
    e.paused = false;
    e.quit = false;
    detail::TimeData() = {};
    Time::SetFixedDeltaTime(config.fixedDeltaTime);
    SceneManager::SetLoadFrames(config.sceneLoadFrames);

    auto& w = detail::W();
    // The keep-across-loads scene is never in the loaded list.
    auto keep = std::make_unique<detail::SceneData>();
    keep->handle = int(w.scenes.size() + 1);
    keep->name = "DontDestroyOnLoad";
    keep->loaded = true;
    keep->keepAcrossLoads = true;
    w.keepScene = keep.get();
    w.scenes.push_back(std::move(keep));
}

void Engine::Shutdown() {
    auto& e = E();
    if (!e.running) return;
    auto hooks = std::move(e.onShutdown);
    e.onShutdown.clear();
    for (auto& fn : hooks) fn();
    detail::ResetWorld();
    detail::DestroyRunStates();
    for (auto& p : e.phases) p.clear();
    SceneManager::Reset();
    e.running = false;
}

bool Engine::IsRunning() { return E().running; }
uint64_t Engine::Generation() { return E().generation; }
Clock& Engine::clock() { return *E().clock; }

void Engine::AddPhase(Phase phase, std::function<void()> work) { E().phases[size_t(phase)].push_back(std::move(work)); }
void Engine::OnShutdown(std::function<void()> work) { E().onShutdown.push_back(std::move(work)); }

void Engine::Frame() {
    auto& e = E();
    auto& t = detail::TimeData();
    auto& w = detail::W();

    double now = e.clock->Now();
    double dt = std::max(0.0, now - e.lastNow);
    e.lastNow = now;
    t.realtime = now;
    t.unscaledDeltaTime = float(dt);
    t.unscaledTime += dt;
    t.deltaTime = float(std::min(dt, double(t.maximumDeltaTime)) * t.timeScale);
    t.time += t.deltaTime;
    ++t.frameCount;

    RunPhase(Phase::Input);
    SceneManager::RunSceneOperations();
    detail::RunStarts();

    // Fixed steps are fed by scaled time: none run while the time scale is 0.
    while (t.fixedTime + t.fixedDeltaTime <= t.time + 1e-9) {
        t.fixedTime += t.fixedDeltaTime;
        t.inFixed = true;
        detail::RunPass(w.fixed, &Component::FixedUpdate);
        RunPhase(Phase::Physics);
        Routines::ResumeFixedWaits();
        t.inFixed = false;
    }

    detail::RunStarts();
    detail::RunPass(w.update, &Component::Update);
    Routines::ResumeFrameWaits();
    RunPhase(Phase::Timers);
    RunPhase(Phase::Tweens);
    detail::RunPass(w.late, &Component::LateUpdate);
    RunPhase(Phase::Render);
    detail::ProcessDestroys();
    RunPhase(Phase::FrameEnd);
    e.clock->EndFrame();
}

void Engine::RunFrames(int frames) {
    for (int i = 0; i < frames && !E().quit; ++i) Frame();
}

void Engine::RunSeconds(double seconds) {
    double end = E().clock->Now() + seconds - 1e-9;
    while (E().clock->Now() < end && !E().quit) Frame();
}

bool Engine::RunUntil(const std::function<bool()>& pred, int maxFrames) {
    for (int i = 0; i < maxFrames; ++i) {
        if (pred()) return true;
        Frame();
    }
    return pred();
}

void Engine::SendApplicationPause(bool paused) {
    E().paused = paused;
    ForEachAppHook(Hook::AppPause, [&](Component* c) { c->OnApplicationPause(paused); });
}

void Engine::SendApplicationFocus(bool focused) {
    ForEachAppHook(Hook::AppFocus, [&](Component* c) { c->OnApplicationFocus(focused); });
}

void Engine::SendApplicationQuit() {
    ForEachAppHook(Hook::AppQuit, [&](Component* c) { c->OnApplicationQuit(); });
}

bool Engine::IsPaused() { return E().paused; }
void Engine::RequestQuit() { E().quit = true; }
bool Engine::QuitRequested() { return E().quit; }

}  // namespace engine

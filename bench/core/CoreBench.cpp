// The engine's own costs: hook dispatch, routine resumption, scene build and teardown.
#include <benchmark/benchmark.h>

#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Resources.h"
#include "engine/core/Time.h"

using namespace engine;

namespace {

class Ticker : public Component {
public:
    int updates = 0, fixed = 0;
    void Update() override { ++updates; }
    void FixedUpdate() override { ++fixed; }
};

void InitEngine(float fixedDelta) {
    EngineConfig cfg;
    cfg.clock = std::make_unique<VirtualClock>(1.0 / 60.0);
    cfg.fixedDeltaTime = fixedDelta;
    Engine::Init(std::move(cfg));
    Log::SetConsole(nullptr);
}

// 2,000 components with Update and FixedUpdate, one fixed step per frame.
void BM_FrameDispatch2000(benchmark::State& state) {
    InitEngine(1.0f / 60.0f);
    for (int i = 0; i < 2000; ++i) GameObject::Create("t")->AddComponent<Ticker>();
    Engine::RunFrames(3);
    for (auto _ : state) Engine::Frame();
    state.SetItemsProcessed(state.iterations() * 2000);
    Engine::Shutdown();
}
BENCHMARK(BM_FrameDispatch2000)->Unit(benchmark::kMicrosecond);

class Waiter : public Component {
public:
    Routine Game(float s) {
        for (;;) co_await WaitForSeconds{s};
    }
    Routine Real(float s) {
        for (;;) co_await WaitForSecondsRealtime{s};
    }
    Routine Frames() {
        for (;;) co_await NextFrame{};
    }
};

// 10,000 routines waiting on a mix of game-time, real-time and frame waits.
void BM_Routines10000(benchmark::State& state) {
    InitEngine(0.02f);
    auto* w = GameObject::Create("w")->AddComponent<Waiter>();
    for (int i = 0; i < 10000; ++i) {
        float s = 0.05f + float(i % 97) * 0.01f;
        switch (i % 3) {
            case 0: w->StartCoroutine(w->Game(s)); break;
            case 1: w->StartCoroutine(w->Real(s)); break;
            default: w->StartCoroutine(w->Frames()); break;
        }
    }
    Engine::RunFrames(5);
    for (auto _ : state) {
        // Time the resume phase alone: advance the clocks as a frame would.
        state.PauseTiming();
        auto& t = detail::TimeData();
        t.time += 1.0 / 60.0;
        t.realtime += 1.0 / 60.0;
        ++t.frameCount;
        state.ResumeTiming();
        Routines::ResumeFrameWaits();
    }
    Engine::Shutdown();
}
BENCHMARK(BM_Routines10000)->Unit(benchmark::kMicrosecond);

class Leaf : public Component {
public:
    void Update() override {}
};

// Instantiating a 2,000-object scene (templates of parent + child with components) and
// destroying it again.
void BM_Scene2000(benchmark::State& state) {
    InitEngine(0.02f);
    Resources::RegisterTemplate("Bench/Thing", [](GameObject& root) {
        root.AddComponent<Leaf>();
        GameObject::Create("child", &root.transform())->AddComponent<Leaf>();
    });
    Template t = Resources::LoadTemplate("Bench/Thing");
    SceneManager::RegisterScene("Bench", 0, [t](Scene) {
        for (int i = 0; i < 1000; ++i) Instantiate(t, Vector3(float(i), 0, 0), Quat::identity);
    });
    for (auto _ : state) {
        SceneManager::LoadScene("Bench");
        Engine::Frame();  // unloads the previous copy, builds this one
    }
    Engine::Shutdown();
}
BENCHMARK(BM_Scene2000)->Unit(benchmark::kMillisecond);

}  // namespace

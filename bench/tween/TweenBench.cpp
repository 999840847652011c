// Cost of the tweens phase: one frame of the engine with N running tweens, against the
// same frame with the objects but no tweens. Target: 1,000 tweens in at most 100 µs.
#include <benchmark/benchmark.h>

#include <vector>

#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/timers/Timers.h"
#include "engine/tween/Tween.h"

using namespace engine;

namespace {

class Tint : public Component {
public:
    Color c;
    Color color() const { return c; }
    void SetColor(Color v) { c = v; }
};

// N objects; with `tweens` each gets one endless tween, the kinds and curves mixed the
// way the game mixes them (moves, spins, scales, fades).
void Populate(int n, bool tweens) {
    EngineConfig cfg;
    cfg.clock = std::make_unique<VirtualClock>(1.0 / 60.0);
    Engine::Init(std::move(cfg));
    Log::SetConsole(nullptr);
    for (int i = 0; i < n; ++i) {
        GameObject* go = GameObject::Create("o");
        Tint* tint = go->AddComponent<Tint>();
        if (!tweens) continue;
        Transform& t = go->transform();
        switch (i % 4) {
            case 0:
                Tween::LocalMove(t, {float(i), 3, 0}, 1.0f).SetEase(Ease::OutQuart).SetLoops(-1, LoopType::Yoyo);
                break;
            case 1: Tween::RotateBy(t, {1, -1, 1}, 5.0f).SetLoops(-1, LoopType::Incremental); break;
            case 2: Tween::Scale(t, 0.5f, 2.0f).SetEase(Ease::InQuad).SetLoops(-1, LoopType::Yoyo); break;
            case 3: Tween::Fade(*tint, 0.0f, 0.7f).SetEase(Ease::InSine).SetLoops(-1, LoopType::Yoyo); break;
        }
    }
    Engine::RunFrames(2);
}

void BM_FrameWithTweens(benchmark::State& state) {
    const int n = int(state.range(0));
    Populate(n, true);
    for (auto _ : state) Engine::Frame();
    state.counters["tweens"] = double(Tween::ActiveCount());
    state.SetItemsProcessed(state.iterations() * n);
    Engine::Shutdown();
}
BENCHMARK(BM_FrameWithTweens)->Arg(100)->Arg(1000)->Arg(5000)->Unit(benchmark::kMicrosecond);

void BM_FrameWithoutTweens(benchmark::State& state) {
    Populate(int(state.range(0)), false);
    for (auto _ : state) Engine::Frame();
    Engine::Shutdown();
}
BENCHMARK(BM_FrameWithoutTweens)->Arg(1000)->Unit(benchmark::kMicrosecond);

// Short tweens created and finished all the time: 1,000 one-frame moves per frame.
void BM_TweenChurn(benchmark::State& state) {
    Populate(1000, false);
    std::vector<GameObject*> objects;
    for (Tint* t : FindObjectsOfType<Tint>()) objects.push_back(&t->gameObject());
    int done = 0;
    for (auto _ : state) {
        for (GameObject* go : objects) Tween::LocalMove(go->transform(), {1, 2, 3}, 0.0f).OnComplete([&done] { ++done; });
        Engine::Frame();
    }
    benchmark::DoNotOptimize(done);
    state.SetItemsProcessed(state.iterations() * int64_t(objects.size()));
    Engine::Shutdown();
}
BENCHMARK(BM_TweenChurn)->Unit(benchmark::kMicrosecond);

// 1,000 pending timers, one of which fires and is replaced every frame.
void BM_FrameWithTimers(benchmark::State& state) {
    Populate(0, false);
    for (int i = 0; i < 1000; ++i) Timers::After(1000.0f + float(i), [] {});
    for (auto _ : state) {
        Timers::After(0.0f, [] {});
        Engine::Frame();
    }
    Engine::Shutdown();
}
BENCHMARK(BM_FrameWithTimers)->Unit(benchmark::kMicrosecond);

}  // namespace

// Physics step costs on the herding scene (see BenchScene.h):
//   FixedStep             400 moving triggers and 100 tumbling bodies, hooks dispatched
//   Triggers/Engine       the trigger scene through the engine's physics world
//   Triggers/BruteForce   (a) every pair with the exact shape tests
//   Triggers/BulletWorld  (b) Bullet's collision world in its default way
//   TriggerIdentity       the engine's hook sequence against (a) over 1,000 steps
// Only the physics work is timed; moving the Transforms is the game's part.
#include <benchmark/benchmark.h>

#include <chrono>
#include <memory>

#include "bench/physics/BenchScene.h"
#include "bench/physics/BulletTriggers.h"
#include "engine/core/Engine.h"
#include "tests/engine/physics/BruteForceTriggers.h"

namespace bench {
namespace {

using Clock = std::chrono::steady_clock;

// An engine with the scene built and settled for one second.
struct Session {
    explicit Session(bool withBodies) {
        Engine::Init();
        scene.Build(withBodies);
        for (int s = 0; s < 50; ++s) {
            scene.Move(step++);
            Physics::Simulate(kStep);
        }
        Hooks() = {};
    }
    ~Session() { Engine::Shutdown(); }
    BenchScene scene;
    int step = 0;
};

template <class Work>
void Timed(benchmark::State& state, Session& s, Work work) {
    for (auto _ : state) {
        s.scene.Move(s.step++);
        auto t0 = Clock::now();
        work();
        state.SetIterationTime(std::chrono::duration<double>(Clock::now() - t0).count());
    }
}

void FixedStep(benchmark::State& state) {
    Session s(true);
    Timed(state, s, [] { Physics::Simulate(kStep); });
    state.counters["hooks/step"] =
        benchmark::Counter(double(Hooks().enters + Hooks().stays + Hooks().exits) / double(state.iterations()));
}
BENCHMARK(FixedStep)->UseManualTime()->Unit(benchmark::kMicrosecond)->MinTime(2.0);

void TriggersEngine(benchmark::State& state) {
    Session s(false);
    Timed(state, s, [] { Physics::Simulate(kStep); });
    state.counters["hooks/step"] =
        benchmark::Counter(double(Hooks().enters + Hooks().stays + Hooks().exits) / double(state.iterations()));
}
BENCHMARK(TriggersEngine)->Name("Triggers/Engine")->UseManualTime()->Unit(benchmark::kMicrosecond)->MinTime(2.0);

std::vector<engine::testing::RefCollider> RefColliders(const BenchScene& scene) {
    std::vector<engine::testing::RefCollider> out;
    for (size_t i = 0; i < scene.colliders.size(); ++i) {
        Collider* c = scene.colliders[i];
        out.push_back({c->ComputeWorldShape(), c->gameObject().layer(), c->isTrigger(), int(i), -1});
    }
    return out;
}

bool LayersCollide(int a, int b) { return !Physics::GetIgnoreLayerCollision(a, b); }

void TriggersBruteForce(benchmark::State& state) {
    Session s(false);
    engine::testing::BruteForceTriggers reference;
    std::vector<engine::testing::RefEvent> events;
    long total = 0;
    Timed(state, s, [&] {
        events.clear();
        reference.Step(RefColliders(s.scene), LayersCollide, events);
        total += long(events.size());
    });
    state.counters["pairs/step"] = benchmark::Counter(double(total) / double(state.iterations()));
}
BENCHMARK(TriggersBruteForce)
    ->Name("Triggers/BruteForce")
    ->UseManualTime()
    ->Unit(benchmark::kMicrosecond)
    ->MinTime(2.0);

void TriggersBulletWorld(benchmark::State& state) {
    Session s(false);
    BulletTriggers bullet;
    for (Collider* c : s.scene.colliders) bullet.Add(c);
    std::vector<std::array<int, 3>> events;
    long total = 0;
    Timed(state, s, [&] {
        events.clear();
        bullet.Step(events);
        total += long(events.size());
    });
    state.counters["pairs/step"] = benchmark::Counter(double(total) / double(state.iterations()));
}
BENCHMARK(TriggersBulletWorld)
    ->Name("Triggers/BulletWorld")
    ->UseManualTime()
    ->Unit(benchmark::kMicrosecond)
    ->MinTime(2.0);

// The hooks the engine delivered in one step, against the reference's pairs, each pair
// seen from both sides in the same order.
bool SameAsReference(const std::vector<std::array<int, 3>>& hooks, const std::vector<engine::testing::RefEvent>& ref) {
    if (hooks.size() != 2 * ref.size()) return false;
    for (size_t i = 0; i < ref.size(); ++i) {
        int phase = ref[i].phase == 'E' ? 0 : ref[i].phase == 'S' ? 1 : 2;
        std::array<int, 3> ab{phase, ref[i].a, ref[i].b}, ba{phase, ref[i].b, ref[i].a};
        if (hooks[2 * i] != ab || hooks[2 * i + 1] != ba) return false;
    }
    return true;
}

void TriggerIdentity(benchmark::State& state) {
    for (auto _ : state) {
        Session s(false);
        engine::testing::BruteForceTriggers reference;
        std::vector<engine::testing::RefEvent> ref;
        reference.Step(RefColliders(s.scene), LayersCollide, ref);  // the pairs already overlapping
        Hooks().record = true;
        long mismatches = 0, events = 0;
        for (int i = 0; i < 1000; ++i) {
            s.scene.Move(s.step++);
            Hooks().events.clear();
            Physics::Simulate(kStep);
            ref.clear();
            reference.Step(RefColliders(s.scene), LayersCollide, ref);
            mismatches += !SameAsReference(Hooks().events, ref);
            events += long(ref.size());
        }
        state.counters["steps"] = 1000;
        state.counters["pair events"] = double(events);
        state.counters["mismatched steps"] = double(mismatches);
        if (mismatches) state.SkipWithError("the engine's trigger events differ from the all-pairs reference");
    }
}
BENCHMARK(TriggerIdentity)->Iterations(1)->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace bench

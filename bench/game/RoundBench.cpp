// The game scene's logic headless (everything but drawing): a minute of a round of the
// heaviest level of the table played by the bot, the cost of each of its frames, and
// the reload of the game scene.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <vector>

#include "content/Content.h"
#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "engine/core/Random.h"
#include "engine/core/Scene.h"
#include "engine/prefs/PlayerPrefs.h"
#include "game/core/AutoPlay.h"
#include "game/core/GameController.h"
#include "game/core/LevelController.h"

using namespace engine;

namespace {

// The first level of the range that puts the most on the map.
int HeaviestLevel() {
    std::string error;
    auto table = BalanceData::Load(error);
    int best = 1, most = -1;
    for (const LevelData& d : table->levelsData) {
        int items = d.MaxAnimalsAtStart() + d.MaxYardGroupAtStart() + d.MaxHayAtStart() + d.TimersInBox() +
                    d.BombInBox() + d.CoinInBox() + d.MaxTractorCount;
        if (items > most) most = items, best = d.FromLevel;
    }
    return best;
}

// A fresh engine on the game scene of `level`, its round started by the bot.
AutoPlay StartRound(int level) {
    Random::InitState(1);
    Engine::Init();
    Log::SetConsole(nullptr);
    (void)PlayerPrefs::Open(":memory:");
    PlayerPrefs::SetInt(LevelController::PPK_LEVEL, level);
    content::RegisterContent();
    SceneManager::LoadScene(content::kGameIndex);
    AutoPlay bot(1 << 20);
    while (!(GameController::instance && GameController::instance->isGameStarted)) {
        bot.BeforeFrame();
        Engine::Frame();
    }
    return bot;
}

double Percentile(std::vector<double> v, double p) {
    std::sort(v.begin(), v.end());
    return v[std::min(v.size() - 1, size_t(p * double(v.size())))];
}

// The timed part, apart so that a profiler can be told to count only it.
[[gnu::noinline]] void PlayMinute(AutoPlay& bot, std::vector<double>& frames) {
    for (int i = 0; i < 60 * 60; ++i) {
        auto start = std::chrono::steady_clock::now();
        bot.BeforeFrame();
        Engine::Frame();
        frames.push_back(std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count());
    }
}

void BM_HeaviestLevelMinute(benchmark::State& state) {
    const int level = HeaviestLevel();
    std::vector<double> frames;
    for (auto _ : state) {
        state.PauseTiming();
        AutoPlay bot = StartRound(level);
        state.ResumeTiming();
        PlayMinute(bot, frames);
        state.PauseTiming();
        Engine::Shutdown();
        state.ResumeTiming();
    }
    state.counters["level"] = level;
    state.counters["frame_p50_ms"] = Percentile(frames, 0.50);
    state.counters["frame_p99_ms"] = Percentile(frames, 0.99);
    state.counters["frame_max_ms"] = Percentile(frames, 1.0);
}
BENCHMARK(BM_HeaviestLevelMinute)->Unit(benchmark::kMillisecond)->Iterations(5);

void BM_GameSceneReload(benchmark::State& state) {
    AutoPlay bot = StartRound(HeaviestLevel());
    for (auto _ : state) {
        // Single mode by build index: the next frame unloads the scene and builds it anew.
        SceneManager::LoadScene(content::kGameIndex);
        Engine::Frame();
    }
    Engine::Shutdown();
}
BENCHMARK(BM_GameSceneReload)->Unit(benchmark::kMillisecond);

}  // namespace

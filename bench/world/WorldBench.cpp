// The world's costs: building the game scene on the largest map with its full fill,
// and one tractor spawn pass over that map's fill points.
#include <benchmark/benchmark.h>

#include <filesystem>
#include <string>

#include "content/Content.h"
#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Random.h"
#include "engine/core/Scene.h"
#include "engine/prefs/PlayerPrefs.h"
#include "game/core/LevelController.h"
#include "game/core/Player.h"
#include "game/world/MapController.h"
#include "game/world/MapFillController.h"
#include "game/world/SpawnMapHelper.h"
#include "game/world/TractorBehaviour.h"

using namespace engine;

namespace {

// The heaviest level of the table: the largest map and the most items.
constexpr int kHeaviestLevel = 101;

struct Run {
    explicit Run(int location) {
        Engine::Init();
        Log::SetConsole(nullptr);
        std::string dir = (std::filesystem::temp_directory_path() / "farmherd-bench-world").string();
        std::filesystem::remove_all(dir);
        std::filesystem::create_directories(dir);
        (void)PlayerPrefs::Open(dir + "/prefs.sqlite");
        content::RegisterContent();
        Random::InitState(1);
        PlayerPrefs::SetInt(LevelController::PPK_LEVEL, kHeaviestLevel);
        PlayerPrefs::SetInt(SpawnMapHelper::kSelectedLocation, location);
        for (int k = 0; k < 18; ++k) PlayerPrefs::SetInt("AnimalIndex _" + std::to_string(k), 1);
    }
    ~Run() { Engine::Shutdown(); }
};

void BM_BuildGameSceneOnTheLargestMap(benchmark::State& state) {
    Run run(int(state.range(0)));
    SceneManager::RegisterScene("BenchEmpty", 90, [](Scene) {});
    for (auto _ : state) {
        // The old scene goes while the clock is stopped; the new one is built and runs its
        // first frame on it.
        state.PauseTiming();
        SceneManager::LoadScene("BenchEmpty");
        Engine::Frame();
        state.ResumeTiming();
        SceneManager::LoadScene(content::kGameIndex);
        Engine::Frame();
        benchmark::DoNotOptimize(MapFillController::Instance());
    }
    state.counters["points"] = double(MapFillController::Instance()->GetAllPoints().size());
    state.counters["components"] = double(detail::AllComponents().size());
    state.counters["items"] = double(MapFillController::Instance()->FilledSpawnPoints.size());
}
BENCHMARK(BM_BuildGameSceneOnTheLargestMap)->Arg(0)->Arg(4)->Unit(benchmark::kMillisecond);

// A pass that scans every point and finds none in the band (the longest scan), and one
// that spawns a tractor at the last point of the list.
void BM_TractorSpawnPass(benchmark::State& state) {
    Run run(4);
    SceneManager::LoadScene(content::kGameIndex);
    Engine::RunFrames(2);
    MapController* map = MapController::Instance();
    auto& points = MapFillController::Instance()->GetAllPoints();
    Player* herd = Player::getPlayer();
    map->_levelData.MaxTractorCount = 1 << 20;
    bool spawn = state.range(0) == 1;
    for (size_t i = 0; i < points.size(); ++i)
        points[i]->transform().SetPosition({float(i) * 0.01f, 0, 200.0f + float(i)});
    if (spawn) points.back()->transform().SetPosition({20, 0, 0});
    herd->transform().SetPosition({0, 0, 0});
    for (auto _ : state) {
        TractorBehaviour* t = map->SpawnTractorPass();
        benchmark::DoNotOptimize(t);
        if (t) {
            state.PauseTiming();
            DestroyImmediate(&t->gameObject());
            map->SpawnedTractors.clear();
            state.ResumeTiming();
        }
    }
    state.counters["points"] = double(points.size());
}
BENCHMARK(BM_TractorSpawnPass)->Arg(0)->Arg(1)->Unit(benchmark::kMicrosecond);

}  // namespace

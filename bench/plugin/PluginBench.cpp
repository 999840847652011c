// What an analytics event costs on its way to the plug-in: an ads event through the
// plug-in logger into the simulated runtime (lookup by argument types, record), and the
// same event off Android, where no Java call is made.
#include <benchmark/benchmark.h>

#include "ads/AdsLogger.h"
#include "ads/plugin/Logger.h"
#include "engine/app/Application.h"
#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "engine/prefs/PlayerPrefs.h"
#include "platform/java/AndroidSim.h"

namespace {

using engine::Application;
using engine::RuntimePlatform;

struct Run {
    explicit Run(RuntimePlatform platform) {
        engine::Engine::Init();
        engine::Log::SetConsole(nullptr);
        (void)engine::PlayerPrefs::Open(":memory:");
        Application::SetPlatform(platform);
        sim = java::sim::InstallAndroidSim();
        KarvonaSDK::Logger::SetEnabled(true);
        KarvonaSDK::Logger::Init();
    }
    ~Run() { engine::Engine::Shutdown(); }
    std::shared_ptr<java::sim::AndroidSim> sim;
};

void Forward(benchmark::State& state, RuntimePlatform platform) {
    Run run(platform);
    const std::optional<std::string> placement = "sim-admob-inter";
    int64_t n = 0;
    for (auto _ : state) {
        KarvonaSDK::Logger::LogAdWithPlacementEvent("ADMOB", "INTER", "LOADED", placement);
        // Keeps the record from growing for the whole run.
        if (++n % 4096 == 0) run.sim->ClearCalls();
    }
    state.SetItemsProcessed(state.iterations());
}

void BM_AdEventToThePlugin(benchmark::State& state) { Forward(state, RuntimePlatform::Android); }
void BM_AdEventOffAndroid(benchmark::State& state) { Forward(state, RuntimePlatform::Desktop); }

// The whole way from the ads event log: the engine log line, the event and the forward.
void BM_AdsLoggerLineAndForward(benchmark::State& state) {
    Run run(RuntimePlatform::Android);
    int64_t n = 0;
    for (auto _ : state) {
        AdsSystem::AdsLogger::LogEvent(AdsSystem::AD_SOURCE::ADMOB, AdsSystem::AD_TYPE::INTER,
                                       AdsSystem::AD_EVENT::LOADED, std::string("sim-admob-inter"));
        if (++n % 4096 == 0) run.sim->ClearCalls();
    }
    state.SetItemsProcessed(state.iterations());
}

BENCHMARK(BM_AdEventToThePlugin);
BENCHMARK(BM_AdEventOffAndroid);
BENCHMARK(BM_AdsLoggerLineAndForward);

}  // namespace

// Cross-promotion's two costs outside drawing: parsing and choosing from a large
// catalogue, and the memory a large promo video download takes (it is streamed to
// its file, so a 50 MB video must not raise peak memory by more than a few MB).
#include <benchmark/benchmark.h>

#include <nlohmann/json.hpp>

#include <filesystem>
#include <fstream>
#include <string>
#include <thread>

#include "crosspromo/AdInfoLoader.h"
#include "crosspromo/CrossPromo.h"
#include "crosspromo/VideoLoader.h"
#include "engine/app/Application.h"
#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "tests/platform/http/TestServer.h"

namespace {

using namespace CrossPromoSystem;

// 1,000 promos in 20 groups; the only in-cut is the last entry, so choosing it walks
// them all.
std::string BigCatalogue() {
    nlohmann::ordered_json groups = nlohmann::ordered_json::array();
    for (int g = 0; g < 20; ++g) {
        nlohmann::ordered_json group = nlohmann::ordered_json::array();
        for (int i = 0; i < 50; ++i) {
            // n runs from 0 to 999 over all groups: the last entry has g = 19 and i = 49, so 19 *
            // 50 + 49 = 999, and it alone gets the type "small", with id 1999.
            const int n = g * 50 + i;
            group.push_back({{"id", std::to_string(1000 + n)},
                             {"type", n == 999 ? "small" : "big"},
                             {"name", "Game number " + std::to_string(n)},
                             {"appUrl", "https://play.google.com/store/apps/details?id=com.example.game" + std::to_string(n)},
                             {"packageName", "com.example.game" + std::to_string(n)},
                             {"videoUrl", "https://cdn.example.com/videos/game" + std::to_string(n) + ".mp4"},
                             {"callToAction", "PLAY NOW"},
                             {"btnColor", "FFC83D"},
                             {"btnTextColor", "3A2A00"},
                             {"title", {"Line one of " + std::to_string(n), "Line two", "Line three"}}});
        }
        groups.push_back(group);
    }
    // The outer braces hold one key and value pair, so this becomes an object whose key EN holds
    // the array of groups.
    return nlohmann::ordered_json{{"EN", groups}}.dump();
}

// Ties the engine's life to a scope, so it is shut down on every way out of a benchmark. Declare
// it before the loader and the server: locals are destroyed in reverse order, so those go while
// the engine is still up.
struct Run {
    explicit Run(const std::string& dir) {
        engine::Engine::Init();
        engine::Log::SetConsole(nullptr);
        engine::AppOptions o;
        o.dataDir = dir;
        (void)engine::Application::Configure(o);
    }
    ~Run() { engine::Engine::Shutdown(); }
};

std::string BenchDir(const char* name) {
    auto dir = std::filesystem::temp_directory_path() / ("farmherd-bench-" + std::to_string(getpid())) / name;
    // Emptied first, so files left by an earlier call with the same name can't affect the result;
    // the process id keeps simultaneous runs apart.
    std::filesystem::remove_all(dir);
    std::filesystem::create_directories(dir);
    return dir.string();
}

void ParseAndChoose(benchmark::State& state) {
    Run run(BenchDir("parse"));
    const std::string catalogue = BigCatalogue();
    AdInfoLoader loader;
    // Argument 0 asks for an interstitial and argument 1 for the in-cut.
    const CROSS_TYPE type = state.range(0) ? CROSS_TYPE::INCUT : CROSS_TYPE::INTER;
    for (auto _ : state) {
        auto promo = loader.Choose(type, catalogue);
        if (!promo) state.SkipWithError("no promo chosen");
        benchmark::DoNotOptimize(promo);
    }
    state.counters["bytes"] = double(catalogue.size());
}
BENCHMARK(ParseAndChoose)->ArgName("incut")->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);

long StatusKb(const char* field) {
    std::ifstream in("/proc/self/status");
    std::string line;
    // Only a line that begins with the field counts. For "VmRSS:    5120 kB" the rest is "    5120
    // kB", from which stol skips the blanks and stops at the unit, giving 5120. A field that isn't
    // found gives -1.
    while (std::getline(in, line))
        if (line.rfind(field, 0) == 0) return std::stol(line.substr(std::string(field).size()));
    return -1;
}

// Peak resident memory is reset before the download, then read after it.
void Fetch50MbVideo(benchmark::State& state) {
    const std::string dir = BenchDir("fetch");
    Run run(dir);
    farmherd::testing::TestServer server;
    constexpr uint64_t kSize = 50ull << 20;
    server.ServeGenerated("/video.mp4", kSize);
    double worstKb = 0;
    for (auto _ : state) {
        // Each iteration must download afresh, so the previous file goes first. Its name joins the
        // Id, LanguageCode and Name set below with INTER; changing one of them means changing the
        // name here and in the size check.
        std::filesystem::remove(dir + "/1ENBigINTER.mp4");
        // On Linux, writing 5 here sets the peak (VmHWM) back to the current resident size. The
        // temporary stream closes at the end of the statement, so the reset has happened before
        // VmRSS is read.
        std::ofstream("/proc/self/clear_refs") << "5";
        const long before = StatusKb("VmRSS:");
        auto data = std::make_shared<AdData>();
        data->Id = "1";
        data->LanguageCode = "EN";
        data->Name = "Big";
        data->VideoUrl = server.Url("/video.mp4");
        VideoLoader loader;
        bool done = false, ok = false;
        loader.Load(data, [&](bool r) { done = true, ok = r; });
        // The callback captures done and ok by reference, so the iteration can't be left before it
        // has run. The short sleep keeps the wait from spinning and counts towards the measured
        // time.
        while (!done) {
            engine::Engine::Frame();
            std::this_thread::sleep_for(std::chrono::microseconds(200));
        }
        const long peak = StatusKb("VmHWM:");
        // ok is tested first because file_size throws when the file doesn't exist.
        if (!ok || std::filesystem::file_size(dir + "/1ENBigINTER.mp4") != kSize) state.SkipWithError("download failed");
        worstKb = std::max(worstKb, double(peak - before));
    }
    state.counters["peak_rise_MB"] = worstKb / 1024.0;
    // Megabytes over all iterations, divided by elapsed time: three downloads are 150 MB, so 1.5 s
    // in total would give 100 MB/s.
    state.counters["MB_per_s"] = benchmark::Counter(double(kSize) / (1 << 20) * double(state.iterations()),
                                                    benchmark::Counter::kIsRate);
}
// Real time is used because CPU time would leave out the sleeps and the waiting for data.
BENCHMARK(Fetch50MbVideo)->Unit(benchmark::kMillisecond)->Iterations(3)->UseRealTime();

}  // namespace

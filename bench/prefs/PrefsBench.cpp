// The preferences store under the game's load: writes spread over frames, each frame
// ending in one commit. Target: 10,000 integer writes over 100 frames in at most 10 ms.
//
// A commit writes each changed key once, however often it was set in the frame, so
// the cost follows the rows written per frame rather than the calls. The game rewrites
// a few keys many times (coins, counters): the 10-key case. The 1000-key case writes a
// different row for every call and measures SQLite's cost per row.
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <filesystem>
#include <string>
#include <vector>

#include "engine/core/Engine.h"
#include "engine/prefs/PlayerPrefs.h"

namespace {

namespace fs = std::filesystem;

// A fresh database file for one benchmark.
std::string FreshDatabase(const std::string& name) {
    const fs::path dir = fs::temp_directory_path() / ("farmherd-bench-" + std::to_string(getpid()));
    fs::create_directories(dir);
    const fs::path file = dir / (name + ".sqlite");
    for (const char* suffix : {"", "-wal", "-shm"}) fs::remove(file.string() + suffix);
    return file.string();
}

void RemoveDatabase(const std::string& file) {
    std::error_code ec;
    fs::remove_all(fs::path(file).parent_path(), ec);
}

std::vector<std::string> Keys(int count) {
    std::vector<std::string> keys;
    for (int i = 0; i < count; ++i) keys.push_back("AnimalIndex _" + std::to_string(i));
    return keys;
}

// 100 frames of 100 SetInt calls each; range(0) distinct keys share the writes.
void BM_10kWritesOver100Frames(benchmark::State& state) {
    engine::Engine::Init();
    const std::string file = FreshDatabase("frames");
    if (!engine::PlayerPrefs::Open(file)) state.SkipWithError("cannot open the store");
    const auto keys = Keys(int(state.range(0)));
    int value = 0;
    for (auto _ : state) {
        for (int frame = 0; frame < 100; ++frame) {
            for (int w = 0; w < 100; ++w) engine::PlayerPrefs::SetInt(keys[size_t(frame * 100 + w) % keys.size()], ++value);
            engine::Engine::Frame();
        }
    }
    state.counters["writes/s"] = benchmark::Counter(double(state.iterations()) * 10000, benchmark::Counter::kIsRate);
    engine::PlayerPrefs::Close();
    engine::Engine::Shutdown();
    RemoveDatabase(file);
}
BENCHMARK(BM_10kWritesOver100Frames)->Arg(1000)->Arg(10)->Unit(benchmark::kMillisecond);

// One changed key and its commit: the cost a typical frame pays.
void BM_OneWriteCommit(benchmark::State& state) {
    const std::string file = FreshDatabase("one");
    if (!engine::PlayerPrefs::Open(file)) state.SkipWithError("cannot open the store");
    int value = 0;
    for (auto _ : state) {
        engine::PlayerPrefs::SetInt("COINS_COUNT", ++value);
        engine::PlayerPrefs::Save();
    }
    engine::PlayerPrefs::Close();
    RemoveDatabase(file);
}
BENCHMARK(BM_OneWriteCommit)->Unit(benchmark::kMicrosecond);

// Reads come from memory.
void BM_GetInt(benchmark::State& state) {
    const std::string file = FreshDatabase("read");
    if (!engine::PlayerPrefs::Open(file)) state.SkipWithError("cannot open the store");
    const auto keys = Keys(1000);
    for (const auto& k : keys) engine::PlayerPrefs::SetInt(k, 1);
    engine::PlayerPrefs::Save();
    size_t i = 0;
    for (auto _ : state) benchmark::DoNotOptimize(engine::PlayerPrefs::GetInt(keys[i++ % keys.size()]));
    engine::PlayerPrefs::Close();
    RemoveDatabase(file);
}
BENCHMARK(BM_GetInt);

}  // namespace

// The bot plays from the first scene as the program's --autoplay does: the report of a
// seed is the same on every run, and the levels carry on in the next run.
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include "content/Content.h"
#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "engine/core/Random.h"
#include "engine/core/Scene.h"
#include "engine/prefs/PlayerPrefs.h"
#include "game/core/AutoPlay.h"
#include "tests/support/EngineFixture.h"

using namespace engine;

namespace {

// One engine run of `rounds` rounds on the preferences in `dir`; answers the report.
std::string PlayRun(const std::string& dir, int rounds, uint64_t seed) {
    Random::InitState(seed);
    Engine::Init();
    Log::SetConsole(nullptr);
    EXPECT_TRUE(PlayerPrefs::Open(dir + "/prefs.sqlite"));
    content::RegisterContent();
    SceneManager::LoadScene(content::kAppPreLoadingIndex);
    AutoPlay bot(rounds);
    for (int frame = 0; frame < 60 * 60 * 20 && !bot.Done() && bot.stalled().empty(); ++frame) {
        bot.BeforeFrame();
        Engine::Frame();
    }
    EXPECT_TRUE(bot.Done()) << bot.stalled();
    std::string report = bot.ReportJson();
    Engine::Shutdown();
    Log::SetConsole(stderr);
    return report;
}

TEST(AutoplayTest, TheSameSeedGivesTheSameReportAndLevelsCarryOverToTheNextRun) {
    std::string a = engine::testing::FreshTempDir("a"), b = engine::testing::FreshTempDir("b");
    std::string first = PlayRun(a, 3, 0);
    EXPECT_EQ(PlayRun(b, 3, 0), first);

    auto rounds = nlohmann::json::parse(first);
    ASSERT_EQ(rounds.size(), 3u);
    EXPECT_EQ(rounds[0]["level"], 1);
    EXPECT_EQ(rounds[0]["outcome"], "passed");
    EXPECT_LE(rounds[0]["seconds"].get<double>(), 60.0);
    EXPECT_EQ(rounds[0]["herd"], rounds[0]["goal"]);
    EXPECT_EQ(rounds[1]["level"], 2);
    int expectedNext = 1;
    for (const auto& r : rounds) {
        EXPECT_EQ(r["level"], expectedNext);
        if (r["outcome"] == "passed") ++expectedNext;
        EXPECT_TRUE(r["outcome"] == "passed" || r["outcome"] == "lost_time" || r["outcome"] == "lost") << r;
    }
    // A second run on the same preferences starts where the first one ended.
    auto next = nlohmann::json::parse(PlayRun(a, 1, 1));
    EXPECT_EQ(next[0]["level"], expectedNext);
}

}  // namespace

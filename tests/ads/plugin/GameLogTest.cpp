// The game's analytics calls: an engine line each, and the plug-in logger's event.
#include <gtest/gtest.h>

#include "ads/plugin/GameLog.h"
#include "ads/plugin/Logger.h"
#include "engine/prefs/PlayerPrefs.h"
#include "tests/ads/plugin/PluginFixture.h"

using namespace engine;
using namespace GameAnalytics;

namespace {

// Checks that the game's analytics calls write their line to the engine log and, on Android with
// the logger started, send one matching call to the plug-in. The fixture chooses the platform and
// gives access to the captured log and to the simulator's list of calls. The logger must be
// enabled and initialised before the events, or only the log lines and the stored level remain.
class GameLogTest : public plugintest::PluginTest {};

TEST_F(GameLogTest, EachCallWritesItsLineAndReachesThePlugin) {
    Android();
    // Enabling comes before Init, since an Init with the logger off subscribes nothing.
    KarvonaSDK::Logger::SetEnabled(true);
    KarvonaSDK::Logger::Init();
    struct Case {
        std::function<void()> call;
        std::string line;
        std::string sent;
    };
    // Level and mission events end in the same plug-in method and differ only in the order of
    // arguments: a level sends the number first, a mission the event name first.
    const Case cases[] = {
        {[] { GameLog::LogLevelEvent(GAME_EVENT::PASSLEVEL, 3); }, "GAME LEVEL: PASSLEVEL: 3",
         "logLevelEvent(GameActivity, 3, \"PASSLEVEL\")"},
        {[] { GameLog::LogLevelEvent(GAME_EVENT::RESTART, 4); }, "GAME LEVEL: RESTART: 4",
         "logLevelEvent(GameActivity, 4, \"RESTART\")"},
        {[] { GameLog::LogMissionEvent(GAME_EVENT::PASSLEVEL, 2); }, "GAME MISSION: PASSLEVEL: 2",
         "logLevelEvent(GameActivity, \"PASSLEVEL\", 2)"},
        {[] { GameLog::LogActionEvent(GAME_ACTION::CLICK_EXIT_VIRT_BTN); }, "GAME ACTION: CLICK_EXIT_VIRT_BTN",
         "logGameEvent(GameActivity, \"CLICK_EXIT_VIRT_BTN\")"},
        {[] { GameLog::LogActionEvent(GAME_EVENT::RESTART); }, "GAME ACTION: RESTART",
         "logGameEvent(GameActivity, \"RESTART\")"},
        {[] { GameLog::LogActionEvent(std::string("OPEN_SHOP")); }, "GAME ACTION: OPEN_SHOP",
         "logGameEvent(GameActivity, \"OPEN_SHOP\")"},
    };
    for (const auto& c : cases) {
        // Emptied for each case, so that the single call counted below belongs to this case.
        sim->ClearCalls();
        c.call();
        EXPECT_EQ(LogLines().back(), c.line);
        // Asserted because the next line reads the first element.
        ASSERT_EQ(sim->CallCount(), 1u) << c.line;
        EXPECT_EQ(sim->Calls()[0].ToString(), plugintest::LoggerCall(c.sent));
    }
    // The two level events stored 3 and then 4. The mission event with 2 came later and left the
    // stored level alone.
    EXPECT_EQ(KarvonaSDK::Logger::_currentLevel(), 4);
    sim->ClearCalls();
    GameLog::LocalLog("just a line");
    EXPECT_EQ(LogLines().back(), "just a line");
    EXPECT_EQ(sim->CallCount(), 0u);
}

TEST_F(GameLogTest, OffAndroidOnlyTheLinesAndTheStoredLevelRemain) {
    Desktop();
    GameLog::LogLevelEvent(GAME_EVENT::PASSLEVEL, 7);
    GameLog::LogActionEvent(GAME_ACTION::SESSION);
    EXPECT_TRUE(Logged("GAME LEVEL: PASSLEVEL: 7"));
    EXPECT_TRUE(Logged("GAME ACTION: SESSION"));
    EXPECT_EQ(PlayerPrefs::GetInt("LOG_LEVEL_CURRENT"), 7);
    EXPECT_EQ(sim->CallCount(), 0u);
}

}  // namespace

#pragma once
// The game's own analytics calls: each writes its engine log line and goes on to the
// publisher's logger.
#include <string>
#include <string_view>

namespace GameAnalytics {

enum class GAME_EVENT { RESTART = 0, PASSLEVEL = 1 };
enum class GAME_ACTION { CLICK_EXIT_UI_BTN = 1, CLICK_EXIT_VIRT_BTN = 2, CLICK_CLOSE_GAME = 3, SESSION = 4 };

// The enumerator's name ("PASSLEVEL", "SESSION").
const char* ToString(GAME_EVENT e);
const char* ToString(GAME_ACTION a);

class GameLog {
public:
    static void LogActionEvent(GAME_EVENT event);
    static void LogActionEvent(GAME_ACTION event);
    // "GAME ACTION: " + event
    static void LogActionEvent(const std::string& event);
    static void LogLevelEvent(GAME_EVENT event, int level);
    // "GAME LEVEL: " + event + ": " + level
    static void LogLevelEvent(const std::string& event, int level);
    static void LogMissionEvent(GAME_EVENT event, int mission);
    // "GAME MISSION: " + event + ": " + mission
    static void LogMissionEvent(const std::string& event, int mission);
    static void LocalLog(std::string_view massage);
};

}  // namespace GameAnalytics

/*
 * Writes game events to two places: the plug-in's Logger first, then the engine log with a prefix
 * for the kind of event. The overloads that take an enum turn it into text and pass it to the
 * string overload, where both writes happen.
 */
#include "ads/plugin/GameLog.h"

#include "ads/plugin/Logger.h"
#include "engine/core/Log.h"

namespace GameAnalytics {

const char* ToString(GAME_EVENT e) {
    switch (e) {
        case GAME_EVENT::RESTART: return "RESTART";
        case GAME_EVENT::PASSLEVEL: return "PASSLEVEL";
    }
    // Reached only by a value outside the enumerators, which gives an empty name rather than
    // undefined behaviour.
    return "";
}

const char* ToString(GAME_ACTION a) {
    switch (a) {
        // This text also goes to Logger, so editing it changes what is reported there as well.
        case GAME_ACTION::CLICK_EXIT_UI_BTN: return "CLICK_EXIT_UI_BTN";
        case GAME_ACTION::CLICK_EXIT_VIRT_BTN: return "CLICK_EXIT_VIRT_BTN";
        case GAME_ACTION::CLICK_CLOSE_GAME: return "CLICK_CLOSE_GAME";
        case GAME_ACTION::SESSION: return "SESSION";
    }
    return "";
}

void GameLog::LogActionEvent(GAME_EVENT event) { LogActionEvent(std::string(ToString(event))); }
void GameLog::LogActionEvent(GAME_ACTION event) { LogActionEvent(std::string(ToString(event))); }

void GameLog::LogActionEvent(const std::string& event) {
    KarvonaSDK::Logger::LogGameActionEvent(event);
    engine::Log::Message("GAME ACTION: " + event);
}

void GameLog::LogLevelEvent(GAME_EVENT event, int level) { LogLevelEvent(std::string(ToString(event)), level); }

void GameLog::LogLevelEvent(const std::string& event, int level) {
    KarvonaSDK::Logger::LogLevelEvent(event, level);
    // PASSLEVEL with level 3 is written as "GAME LEVEL: PASSLEVEL: 3".
    engine::Log::Message("GAME LEVEL: " + event + ": " + std::to_string(level));
}

void GameLog::LogMissionEvent(GAME_EVENT event, int mission) {
    LogMissionEvent(std::string(ToString(event)), mission);
}

void GameLog::LogMissionEvent(const std::string& event, int mission) {
    KarvonaSDK::Logger::LogMissionEvent(event, mission);
    engine::Log::Message("GAME MISSION: " + event + ": " + std::to_string(mission));
}

// Goes to the engine log alone and is not passed to Logger.
void GameLog::LocalLog(std::string_view massage) { engine::Log::Message(massage); }

}  // namespace GameAnalytics

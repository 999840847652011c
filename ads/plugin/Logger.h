#pragma once
// The program's end of the publisher plug-in's logger. Init subscribes it to the event
// logs of the ads, the cross-promotion, the error tracker, the rate prompt and the
// sessions; every operation forwards to the plug-in logger's static method of the same
// meaning, on Android and while Enabled only. LogLevelEvent also remembers the level
// ("LOG_LEVEL_CURRENT", on every platform), which every cross-promotion event carries.
#include <cstdint>
#include <optional>
#include <string>

namespace KarvonaSDK {

class Logger {
public:
    // Off Android or while disabled: logs "Logger Disabled" and subscribes nothing.
    static void Init();
    static bool Enabled();
    static void SetEnabled(bool value);

    // "LOG_LEVEL_CURRENT" (default 1).
    static int _currentLevel();
    static void Set_currentLevel(int level);

    static void LogSessionEvent(const std::string& sessionAllParam, const std::string& sessionDayParam,
                                const std::string& numberDayParam);
    static void LogGameRetentionEvent();
    static void LogFacebookEvent(const std::string& action);
    // logAdEvent(activity, [source, adType, adEvent, placementId]); an absent id is null.
    static void LogAdWithPlacementEvent(const std::string& source, const std::string& adType,
                                        const std::string& adEvent, const std::optional<std::string>& placementId);
    // logAdEvent(activity, [source, adType, adEvent, eventMessage, placementId]).
    static void LogAdErrorAndPlacementEvent(const std::string& source, const std::string& adType,
                                            const std::string& adEvent,
                                            const std::optional<std::string>& eventMessage,
                                            const std::optional<std::string>& placementId);
    // logGameSession(activity, type, event): `track` is not sent.
    static void LogGameSessionEvent(const std::string& type, const std::string& track, const std::string& event);
    static void LogGameSessionEvent(const std::string& type, const std::string& track, const std::string& event,
                                    int64_t length);
    // Stores the level, then logLevelEvent(activity, level, gameEvent).
    static void LogLevelEvent(const std::string& gameEvent, int level);
    // logLevelEvent(activity, gameEvent, mission).
    static void LogMissionEvent(const std::string& gameEvent, int mission);
    static void LogGameActionEvent(const std::string& action);
    // logCrossPromoEvent(activity, type, cross_event, appName, _currentLevel()).
    static void LogCrossEvent(const std::string& type, const std::string& cross_event, const std::string& appName);
    static void LogErrorEvent(const std::string& type, const std::string& error, const std::string& stackTrace);
    static void LogFpsEvent(int fps);
};

}  // namespace KarvonaSDK

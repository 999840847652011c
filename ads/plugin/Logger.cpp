/*
 * Forwards the program's analytics events to static methods of the plug-in's Java logger. Init
 * makes the logger object and subscribes the Log methods to the event sources; from then on an
 * event calls its Log method, which passes its arguments to Send. Send is the common gate and
 * drops the call off Android, while disabled, or without a logger object. Enabling must come
 * before Init. The current level is kept in the player preferences, so it outlasts the run.
 */
#include "ads/plugin/Logger.h"

#include <vector>

#include "ads/AdsLogger.h"
#include "ads/plugin/Android.h"
#include "ads/plugin/VeltaErrorTracker.h"
#include "crosspromo/CrossPromoLogger.h"
#include "rate/RateUsLogger.h"
#include "session/SessionLogger.h"
#include "engine/core/Log.h"
#include "engine/core/RunState.h"
#include "engine/prefs/PlayerPrefs.h"

namespace KarvonaSDK {

namespace {

constexpr const char* kLevelKey = "LOG_LEVEL_CURRENT";

struct LoggerState {
    java::Class _veltaPlayerClass{java::kPlayerClass};
    java::Object _veltaActivity;
    java::Object _logger;
    bool Enabled = false;
    // The subscriptions end with the run, so a later run does not forward twice.
    std::vector<engine::Scoped> subscriptions;
};

LoggerState& L() { return engine::PerRun<LoggerState>::Get(); }

// Subscribes `handler` to `event` for the rest of the run.
template <class E, class H>
void Forward(E& event, H handler) {
    // The event is captured by reference for the later Unsubscribe, so it must outlive this run's
    // state; the events passed here are static ones.
    auto sub = event.Subscribe(std::move(handler));
    L().subscriptions.emplace_back([&event, sub] { event.Unsubscribe(sub); });
}

// The plug-in logger's static method, on Android while enabled, once the logger object
// exists (a failure to make it was reported at Init).
template <class... A>
void Send(const char* method, A&&... args) {
    // The arguments are already evaluated when this check runs, so a caller whose arguments are
    // costly or have effects must test first, as LogCrossEvent does.
    auto& s = L();
    if (!OnAndroid() || !s.Enabled || s._logger.IsNull()) return;
    (void)s._logger.CallStatic(method, std::forward<A>(args)...);
}

}  // namespace

void Logger::Init() {
    auto& s = L();
    // Returning here leaves the logger object null and nothing subscribed, so SetEnabled(true)
    // afterwards is not enough: Init has to run again.
    if (!OnAndroid() || !s.Enabled) {
        engine::Log::Message("Logger Disabled");
        return;
    }
    ActivityRef ref = ActivityRef::Fetch();
    s._veltaActivity = ref.activity;
    // The activity answers the logger's class name and the object is made from it. On failure the
    // object is null; the subscriptions below are still made, but Send drops what they bring.
    auto name = s._veltaActivity.CallStatic<std::string>("getLogger");
    s._logger = name ? java::Object::New(name.value()) : java::Object();

    // Nothing here guards against a second call, which would add a second set of handlers and send
    // each event twice. Karvona::Init keeps it to once a run through its own flag.
    Forward(AdsSystem::AdsLogger::OnLogEventWithErrorAndPlacement(), &Logger::LogAdErrorAndPlacementEvent);
    Forward(AdsSystem::AdsLogger::OnLogEventWithPlacement(), &Logger::LogAdWithPlacementEvent);
    Forward(CrossPromoSystem::Log::CrossPromoLogger::OnLogTypedEventWithAppName, &Logger::LogCrossEvent);
    // The tracker is an object that may be missing now or gone before the run ends, unlike the
    // static events. So it is held by Ref, which is tested before unsubscribing.
    if (auto* tracker = VeltaErrorTracker::Instance()) {
        auto sub = tracker->OnLogError.Subscribe(&Logger::LogErrorEvent);
        engine::Ref<VeltaErrorTracker> ref(tracker);
        s.subscriptions.emplace_back([ref, sub] {
            if (ref) ref->OnLogError.Unsubscribe(sub);
        });
    }
    Forward(RateUsLogger::OnLogEvent, &Logger::LogGameActionEvent);
    Forward(SessionSystem::SessionLogger::OnLogEvent, &Logger::LogSessionEvent);
    Forward(SessionSystem::SessionLogger::OnLogRetentionEvent, &Logger::LogGameRetentionEvent);
}

bool Logger::Enabled() { return L().Enabled; }
void Logger::SetEnabled(bool value) { L().Enabled = value; }

// Reads 1 until a level has been stored.
int Logger::_currentLevel() { return engine::PlayerPrefs::GetInt(kLevelKey, 1); }
void Logger::Set_currentLevel(int level) { engine::PlayerPrefs::SetInt(kLevelKey, level); }

void Logger::LogSessionEvent(const std::string& sessionAllParam, const std::string& sessionDayParam,
                             const std::string& numberDayParam) {
    Send("logSessionEvent", L()._veltaActivity, sessionAllParam, sessionDayParam, numberDayParam);
}

void Logger::LogGameRetentionEvent() { Send("logGameRetention", L()._veltaActivity); }

// The one call that does not pass the activity first.
void Logger::LogFacebookEvent(const std::string& action) { Send("logFacebookEvent", action); }

void Logger::LogAdWithPlacementEvent(const std::string& source, const std::string& adType, const std::string& adEvent,
                                     const std::optional<std::string>& placementId) {
    // Four elements, with the placement id last. The error variant sends five to the same Java
    // method, with the message in fourth place, so the order and length of both arrays must stay
    // as they are.
    Send("logAdEvent", L()._veltaActivity, java::StringArray{source, adType, adEvent, placementId});
}

void Logger::LogAdErrorAndPlacementEvent(const std::string& source, const std::string& adType,
                                         const std::string& adEvent, const std::optional<std::string>& eventMessage,
                                         const std::optional<std::string>& placementId) {
    Send("logAdEvent", L()._veltaActivity, java::StringArray{source, adType, adEvent, eventMessage, placementId});
}

void Logger::LogGameSessionEvent(const std::string& type, const std::string&, const std::string& event) {
    Send("logGameSession", L()._veltaActivity, type, event);
}

void Logger::LogGameSessionEvent(const std::string& type, const std::string&, const std::string& event,
                                 int64_t length) {
    // Same Java method name as the shorter overload, with a 64-bit length as one more argument.
    Send("logGameSession", L()._veltaActivity, type, event, length);
}

void Logger::LogLevelEvent(const std::string& gameEvent, int level) {
    // Stored before Send and outside its gate, so the level is kept even when nothing is sent.
    // After level 7 is logged, the next cross-promotion event carries 7.
    Set_currentLevel(level);
    Send("logLevelEvent", L()._veltaActivity, int32_t(level), gameEvent);
}

void Logger::LogMissionEvent(const std::string& gameEvent, int mission) {
    // Shares the Java method name with LogLevelEvent but puts the text before the number; the
    // argument order is what tells the two calls apart. The stored level is not touched.
    Send("logLevelEvent", L()._veltaActivity, gameEvent, int32_t(mission));
}

void Logger::LogGameActionEvent(const std::string& action) { Send("logGameEvent", L()._veltaActivity, action); }

// Repeats Send's platform and enabled checks because _currentLevel() would be evaluated before
// Send could refuse.
void Logger::LogCrossEvent(const std::string& type, const std::string& cross_event, const std::string& appName) {
    if (!OnAndroid() || !L().Enabled) return;  // the stored level is read only for a call that is made
    Send("logCrossPromoEvent", L()._veltaActivity, type, cross_event, appName, int32_t(_currentLevel()));
}

void Logger::LogErrorEvent(const std::string& type, const std::string& error, const std::string& stackTrace) {
    Send("logVeltaCrash", L()._veltaActivity, type, error, stackTrace);
}

void Logger::LogFpsEvent(int fps) { Send("logFps", L()._veltaActivity, int32_t(fps)); }

}  // namespace KarvonaSDK

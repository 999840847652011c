/*
 * Writes the session messages to the engine's log and passes the reports on to the subscribers of
 * two separate events.
 */
#include "session/SessionLogger.h"

#include "engine/core/Log.h"
#include "fmt/format.h"

namespace SessionSystem {

void SessionLogger::LogEvent(std::string_view text) { engine::Log::Message(text); }

// Leaves no line in the log; only subscribers notice it.
void SessionLogger::LogRetentionEvent() { OnLogRetentionEvent.Raise(); }

// For 12, 3 and 2 the log gets "sessionAll=12&sessionDay=3&numberDay=2", and subscribers receive
// "12", "3" and "2".
void SessionLogger::LogTimeEvent(int sessionAll, int sessionDay, int numberDay) {
    engine::Log::Message(fmt::format("sessionAll={}&sessionDay={}&numberDay={}", sessionAll, sessionDay, numberDay));
    OnLogEvent.Raise(std::to_string(sessionAll), std::to_string(sessionDay), std::to_string(numberDay));
}

engine::Subscription SessionLogger::SubscribeLogEvent(LogEventHandler handler) {
    return OnLogEvent.Subscribe(std::move(handler));
}

void SessionLogger::UnsubscribeLogEvent(engine::Subscription sub) { OnLogEvent.Unsubscribe(sub); }

engine::Subscription SessionLogger::SubscribeRetentionEvent(std::function<void()> handler) {
    return OnLogRetentionEvent.Subscribe(std::move(handler));
}

// `sub` has to come from SubscribeRetentionEvent, since the other event keeps its own
// subscriptions.
void SessionLogger::UnsubscribeRetentionEvent(engine::Subscription sub) { OnLogRetentionEvent.Unsubscribe(sub); }

}  // namespace SessionSystem

#pragma once
// The session reports: log lines, and the two events through which the publisher's
// analytics receive them. Both events start without subscribers.
#include <string>
#include <string_view>

#include "engine/core/Event.h"

namespace SessionSystem {

class SessionLogger {
public:
    // (total count, day count, report number), each as decimal text.
    using LogEventHandler = std::function<void(const std::string&, const std::string&, const std::string&)>;

    // Writes the text to the engine's log only.
    static void LogEvent(std::string_view text);
    // Raises OnLogRetentionEvent.
    static void LogRetentionEvent();
    // Writes "sessionAll=<all>&sessionDay=<day>&numberDay=<number>" to the engine's log
    // and raises OnLogEvent with the three numbers.
    static void LogTimeEvent(int sessionAll, int sessionDay, int numberDay);

    static engine::Subscription SubscribeLogEvent(LogEventHandler handler);
    static void UnsubscribeLogEvent(engine::Subscription sub);
    static engine::Subscription SubscribeRetentionEvent(std::function<void()> handler);
    static void UnsubscribeRetentionEvent(engine::Subscription sub);

    static inline engine::Event<const std::string&, const std::string&, const std::string&> OnLogEvent;
    static inline engine::Event<> OnLogRetentionEvent;
};

}  // namespace SessionSystem

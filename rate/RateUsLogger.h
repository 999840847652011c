#pragma once
// The rate prompt's analytics: a log line "RATE US: <event>" and an event that the
// publisher's diagnostics log subscribes to. The event starts with a handler that does
// nothing, so raising it never meets an empty list.
#include <string>

#include "engine/core/Event.h"

class RateUsLogger {
public:
    static void LogEvent(const std::string& event);

    static engine::Subscription SubscribeLogEvent(std::function<void(const std::string&)> handler);
    static void UnsubscribeLogEvent(engine::Subscription sub);

    static engine::Event<const std::string&> OnLogEvent;
};

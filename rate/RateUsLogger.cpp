/*
 * Sends each rating event first to the engine's log and then to the subscribers of OnLogEvent.
 */
#include "rate/RateUsLogger.h"

#include "engine/core/Log.h"

// Must stay above kDoNothing, whose initialiser already subscribes to it.
engine::Event<const std::string&> RateUsLogger::OnLogEvent;

namespace {
// Made right after the event, in this file's order of initialisation.
const engine::Subscription kDoNothing = RateUsLogger::OnLogEvent.Subscribe([](const std::string&) {});
}  // namespace

void RateUsLogger::LogEvent(const std::string& event) {
    engine::Log::Message("RATE US: " + event);
    OnLogEvent.Raise(event);
}

engine::Subscription RateUsLogger::SubscribeLogEvent(std::function<void(const std::string&)> handler) {
    return OnLogEvent.Subscribe(std::move(handler));
}

// `sub` is the value that SubscribeLogEvent returned.
void RateUsLogger::UnsubscribeLogEvent(engine::Subscription sub) { OnLogEvent.Unsubscribe(sub); }

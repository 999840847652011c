/*
 * Writes each ad step to the engine log and then raises one event for analytics listeners. The
 * overload chosen decides which of the three events fires: plain, with a placement, or with an
 * error and a placement. All of them build the same line prefix, and the log line is written
 * before listeners run.
 */
#include "ads/AdsLogger.h"

#include "engine/core/Log.h"

namespace AdsSystem {

namespace {
// The statics exist once per event type, so two events of the same type would share one subscriber
// list. The three handler types differ in their parameters, which keeps them apart.
template <class E>
E& WithDoNothing() {
    static E event;
    // The comma expression makes the subscription part of a static's initialisation, so it runs
    // once however often the event is fetched.
    static const bool seeded = (event.Subscribe([](auto&&...) {}), true);
    (void)seeded;
    return event;
}

std::string Line(AD_SOURCE source, AD_TYPE type, AD_EVENT event) {
    std::string line(ToString(source));
    line += ": ";
    line += ToString(type);
    line += " : ";
    line += ToString(event);
    return line;
}
}  // namespace

AdsEventHandler& AdsLogger::OnLogEvent() { return WithDoNothing<AdsEventHandler>(); }
AdsEventHandlerWithPlacement& AdsLogger::OnLogEventWithPlacement() {
    return WithDoNothing<AdsEventHandlerWithPlacement>();
}
AdsEventHandlerWithError& AdsLogger::OnLogEventWithErrorAndPlacement() {
    return WithDoNothing<AdsEventHandlerWithError>();
}

void AdsLogger::LogEvent(AD_SOURCE source, AD_TYPE type, AD_EVENT event) {
    LocalLog(Line(source, type, event));
    OnLogEvent().Raise(std::string(ToString(source)), std::string(ToString(type)), std::string(ToString(event)));
}

void AdsLogger::LogEvent(AD_SOURCE source, AD_TYPE type, AD_EVENT event, OptionalText placementId) {
    LocalLog(Line(source, type, event));
    OnLogEventWithPlacement().Raise(std::string(ToString(source)), std::string(ToString(type)),
                                    std::string(ToString(event)), placementId);
}

void AdsLogger::LogEvent(AD_SOURCE source, AD_TYPE type, AD_EVENT event, OptionalText error,
                         OptionalText placementId) {
    std::string line = Line(source, type, event);
    line += " = ";
    // An absent error leaves the line ending in " = ", while listeners still receive it as absent.
    // The placement goes to the listeners but not into the line.
    if (error) line += *error;
    LocalLog(line);
    OnLogEventWithErrorAndPlacement().Raise(std::string(ToString(source)), std::string(ToString(type)),
                                            std::string(ToString(event)), error, placementId);
}

void AdsLogger::LocalLog(const std::string& massage) { engine::Log::Message(massage); }

}  // namespace AdsSystem

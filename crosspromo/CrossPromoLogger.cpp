/*
 * Turns cross-promo events into log lines and raises them for listeners. Each LogEvent form builds
 * its text from the enum names, writes it through LocalLog, then raises the event that matches its
 * arguments.
 */
#include "crosspromo/CrossPromoLogger.h"

#include "engine/core/Log.h"

namespace CrossPromoSystem {

// These names are part of stored preference keys such as "FirstRequestINCUT", so renaming one
// would orphan the saved values.
const char* CrossTypeName(CROSS_TYPE type) { return type == CROSS_TYPE::INCUT ? "INCUT" : "INTER"; }

namespace Log {

namespace {
constexpr const char* kPrefix = "CROSS PROM: ";
}

const char* CrossEventName(CROSS_EVENT e) {
    // Without a default case, compilers can warn when a new event has no name here; a value
    // outside the enum gives an empty string.
    switch (e) {
        case CROSS_EVENT::SHOWED: return "SHOWED";
        case CROSS_EVENT::CLICKED: return "CLICKED";
        case CROSS_EVENT::CLOSED: return "CLOSED";
        case CROSS_EVENT::REQUEST: return "REQUEST";
        case CROSS_EVENT::LOADED: return "LOADED";
        case CROSS_EVENT::FAILED_LOAD: return "FAILED_LOAD";
        case CROSS_EVENT::HIDED: return "HIDED";
        case CROSS_EVENT::INITED: return "INITED";
        case CROSS_EVENT::FAILED_INIT: return "FAILED_INIT";
    }
    return "";
}

void CrossPromoLogger::LogEvent(CROSS_EVENT e) {
    // Copied into a std::string because kPrefix is a plain pointer, and two pointers cannot be
    // joined with +.
    const std::string event = CrossEventName(e);
    LocalLog(kPrefix + event);
    OnLogEvent.Raise(event);
}

void CrossPromoLogger::LogEvent(CROSS_TYPE t, CROSS_EVENT e) {
    const std::string type = CrossTypeName(t), event = CrossEventName(e);
    LocalLog(kPrefix + type + ": " + event);
    OnLogTypedEvent.Raise(type, event);
}

void CrossPromoLogger::LogEvent(CROSS_TYPE t, CROSS_EVENT e, const std::string& appName) {
    const std::string type = CrossTypeName(t), event = CrossEventName(e);
    LocalLog(kPrefix + type + ": " + event + ": " + appName);
    OnLogTypedEventWithAppName.Raise(type, event, appName);
}

void CrossPromoLogger::LogErrorEvent(CROSS_TYPE t, const std::string& error) {
    const std::string type = CrossTypeName(t);
    LocalLog(kPrefix + type + ": ERROR: " + error);
    OnLogTypedWithError.Raise(type, error);
}

void CrossPromoLogger::LocalLog(const std::string& message) { engine::Log::Message(message); }

}  // namespace Log
}  // namespace CrossPromoSystem

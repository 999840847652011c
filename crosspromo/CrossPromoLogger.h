#pragma once
// The cross-promo event log: every step of cross-promotion is written to the engine's
// log with the prefix "CROSS PROM: " and raised as an event for analytics bridges.
// Each event starts with one handler that does nothing, so raising never fails.
#include <cstdint>
#include <string>

#include "crosspromo/AdData.h"
#include "engine/core/Event.h"

namespace CrossPromoSystem::Log {

enum class CROSS_EVENT : int32_t {
    SHOWED = 0,
    CLICKED = 1,
    CLOSED = 2,
    REQUEST = 3,
    LOADED = 4,
    FAILED_LOAD = 5,
    HIDED = 6,
    INITED = 7,
    FAILED_INIT = 8,
};

const char* CrossEventName(CROSS_EVENT e);

// An event list made with one empty handler.
template <class... Args>
class LogEventList : public engine::Event<Args...> {
public:
    LogEventList() { this->Subscribe({}); }
};

class CrossPromoLogger {
public:
    // "CROSS PROM: " + e
    static void LogEvent(CROSS_EVENT e);
    // "CROSS PROM: " + t + ": " + e
    static void LogEvent(CROSS_TYPE t, CROSS_EVENT e);
    // "CROSS PROM: " + t + ": " + e + ": " + appName
    static void LogEvent(CROSS_TYPE t, CROSS_EVENT e, const std::string& appName);
    // "CROSS PROM: " + t + ": ERROR: " + error
    static void LogErrorEvent(CROSS_TYPE t, const std::string& error);
    // One line to the engine's log.
    static void LocalLog(const std::string& message);

    // (event name)
    static inline LogEventList<const std::string&> OnLogEvent;
    // (format name, event name)
    static inline LogEventList<const std::string&, const std::string&> OnLogTypedEvent;
    // (format name, event name, promo name)
    static inline LogEventList<const std::string&, const std::string&, const std::string&> OnLogTypedEventWithAppName;
    // (format name, error text)
    static inline LogEventList<const std::string&, const std::string&> OnLogTypedWithError;
};

}  // namespace CrossPromoSystem::Log

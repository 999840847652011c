#pragma once
// The ads event log: every step of every ad becomes a line in the engine log
// ("ADMOB: INTER : LOADED", "FB: REWARDED : FAILED = <error>") and one of three events.
// Each event starts with one do-nothing subscriber, so raising never fails.
#include <optional>
#include <string>

#include "ads/AdTypes.h"
#include "engine/core/Event.h"

namespace AdsSystem {

// An absent placement id or error text stays absent (std::nullopt) all the way.
using OptionalText = std::optional<std::string>;

using AdsEventHandler = engine::Event<const std::string&, const std::string&, const std::string&>;
using AdsEventHandlerWithPlacement =
    engine::Event<const std::string&, const std::string&, const std::string&, const OptionalText&>;
using AdsEventHandlerWithError = engine::Event<const std::string&, const std::string&, const std::string&,
                                               const OptionalText&, const OptionalText&>;

class AdsLogger {
public:
    // (source, type, event)
    static AdsEventHandler& OnLogEvent();
    // (source, type, event, placementId)
    static AdsEventHandlerWithPlacement& OnLogEventWithPlacement();
    // (source, type, event, error, placementId)
    static AdsEventHandlerWithError& OnLogEventWithErrorAndPlacement();

    static void LogEvent(AD_SOURCE source, AD_TYPE type, AD_EVENT event);
    static void LogEvent(AD_SOURCE source, AD_TYPE type, AD_EVENT event, OptionalText placementId);
    static void LogEvent(AD_SOURCE source, AD_TYPE type, AD_EVENT event, OptionalText error,
                         OptionalText placementId);
    static void LocalLog(const std::string& massage);
};

}  // namespace AdsSystem

/*
 * Runs one load per format from catalogue to stored video. Load clears the old promo and asks
 * AdInfoLoader; AdInfoLoaded keeps the answer and fetches its video if needed; Finish logs,
 * unlocks the format and reports.
 */
#include "crosspromo/LoadController.h"

#include "crosspromo/CrossPromoLogger.h"

namespace CrossPromoSystem {

using Log::CROSS_EVENT;
using Log::CrossPromoLogger;

LoadController::LoadController()
    : _adInfoLoader(std::make_unique<AdInfoLoader>()), _videoLoader(std::make_unique<VideoLoader>()) {
    _adInfoLoader->OnLoaded.Subscribe([this](const std::shared_ptr<AdData>& data) { AdInfoLoaded(data); });
    _adInfoLoader->OnFailed.Subscribe([this](CROSS_TYPE type, const std::string& error) { AdInfoFailed(type, error); });
}

void LoadController::Load(CROSS_TYPE type) {
    bool& loading = type == CROSS_TYPE::INCUT ? _inLoadingVideoIncut : _inLoadingInterstitial;
    if (loading) return;
    (type == CROSS_TYPE::INCUT ? VideoIncutData : InterstitialData).reset();
    // Set before the call, because a built-in promo finishes inside it and clears the flag;
    // setting it afterwards would block all later loads.
    loading = true;
    _adInfoLoader->Load(type);
    // After Load: a built-in promo answers inside it, so LOADED comes before REQUEST.
    CrossPromoLogger::LogEvent(type, CROSS_EVENT::REQUEST);
}

void LoadController::AdInfoLoaded(const std::shared_ptr<AdData>& data) {
    const CROSS_TYPE type = data->Type;
    (type == CROSS_TYPE::INCUT ? VideoIncutData : InterstitialData) = data;
    if (data->Id == "null") {
        Finish(type, false);
    } else if (!data->VideoLoaded) {
        _videoLoader->Load(data, [this, type](bool ok) { Finish(type, ok); });
    } else {
        Finish(type, true);
    }
}

void LoadController::Finish(CROSS_TYPE type, bool ready) {
    // The flag below is cleared before raising, so a handler can start the next load at once.
    CrossPromoLogger::LogEvent(type, ready ? CROSS_EVENT::LOADED : CROSS_EVENT::FAILED_LOAD);
    (type == CROSS_TYPE::INCUT ? _inLoadingVideoIncut : _inLoadingInterstitial) = false;
    OnLoaded.Raise(type, ready);
}

void LoadController::AdInfoFailed(CROSS_TYPE type, const std::string& error) {
    // Logs only; the load itself ends through OnLoaded.
    CrossPromoLogger::LogErrorEvent(type, error);
}

}  // namespace CrossPromoSystem

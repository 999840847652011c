#pragma once
// The standard cross-promo collaborators of the global ad controllers: requests, prepares,
// shows and closes go to CrossPromo, and its load, show and close events answer the
// callbacks of the last request or show of each format.
#include <memory>
#include <vector>

#include "ads/GlobalAds.h"
#include "engine/core/RunState.h"

namespace GlobalAdsService {

class BaseCrossPromoRequestController : public ICrossPromoRequestController {
public:
    // Listens to the promo load events for as long as it lives.
    BaseCrossPromoRequestController();

    // The callback replaces the stored one and stays stored: every later load or failure
    // of that format answers it again, until the next request.
    void RequestInterstitial(BoolCallback onLoaded) override;
    void RequestVideoInCut(BoolCallback onLoaded) override;
    void PrepareVideoInCut(Callback onPrepared) override;
    void PrepareInterstitial(Callback onPrepared) override;

    void InterstitialLoaded();
    void VideoInCutLoaded();
    void InterstitialFailedLoaded();
    void VideoInCutFailedLoaded();

    BoolCallback OnVideoInCutLoaded;
    BoolCallback OnInterstitialLoaded;

private:
    std::vector<engine::Scoped> _subscriptions;
};

class BaseCrossPromoShowController : public ICrossPromoShowController {
public:
    // Listens to the promo show and close events for as long as it lives.
    BaseCrossPromoShowController();

    // The in-cut is hidden with its close event, the interstitial without one.
    void CloseVideoInCut() override;
    void CloseInterstitial() override;
    // The two callbacks replace the stored ones of the format.
    void ShowInterstitial(Callback onShow, Callback onClose) override;
    void ShowVideoInCut(Callback onShow, Callback onClose) override;

    void InterstitialShown();
    void VideoInCutShown();
    void InterstitialClose();
    void VideoInCutClose();

    Callback OnInterstitialShown, OnInterstitialClose;
    Callback OnVideoInCutShown, OnVideoInCutClose;

private:
    std::vector<engine::Scoped> _subscriptions;
};

// A new pair of the standard collaborators, for a controller's Init.
void InstallStandardCrossPromo(std::shared_ptr<ICrossPromoRequestController>& request,
                               std::shared_ptr<ICrossPromoShowController>& show);

}  // namespace GlobalAdsService

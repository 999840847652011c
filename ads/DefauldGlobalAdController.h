#pragma once
// The global ad controller that start-up installs: it starts the publisher SDK layer
// and the ads manager, preloads a banner, an interstitial and a rewarded video, gates
// the game's requests on the plug-in's trust answer, requests the next full-screen ad
// after each one closes and tells the application-state tracker about shown ads.
// Derived controllers (plug-in, splash and mixed) override its operations; the four
// cross-promo queries are final.
#include <memory>

#include "ads/GlobalAds.h"

namespace GlobalAdsService {

class DefauldGlobalAdController : public IGlobalAdController {
public:
    // Counts runs, not reads: the first read of a run raises "SESSION" by one.
    int Session() override;
    bool IsInterstitialAdLoaded() override;
    bool IsRewardAdLoaded() override;
    bool IsBannerAdLoaded() override { return false; }
    bool IsInterstitialCrossPromoLoaded() final;
    bool IsVideoInCutCrossPromoLoaded() final;
    bool IsInterstitialCrossPromoShown() final;
    bool IsVideoInCutCrossPromoShown() final;
    AdsSystem::AD_SOURCE CurrentInterstitialSource() override;
    AdsSystem::AD_SOURCE CurrentRewardedSource() override;
    void Init() override;
    void RequestInterstitialAd(BoolCallback onLoaded) override;
    void RequestRewardAd(BoolCallback onLoaded) override;
    void RequestBannerAd(AdsSystem::BannerSize size, AdsSystem::BannerPosition position,
                         BoolCallback loadedCallback) override;
    void ShowInterstitialAd(Callback onShow, Callback onClose) override;
    void ShowRewardAd(Callback onShow, Callback onRewarded, Callback onClosed) override;
    void ShowBannerAd(Callback onShow, Callback onClose) override;
    void HideBannerAd() override;
    void RequestVideoInCutCrossPromo(BoolCallback onLoaded) override;
    void RequestInterstitialCrossPromo(BoolCallback onLoaded) override;
    // A loaded rewarded video first; else a loaded interstitial stands in for it and its
    // closing invokes onRewarded; else nothing.
    void ShowRewardOrInterAd(Callback onShow, Callback onRewarded, Callback onClosed) override;
    void PrepareVideoInCut(Callback onPrepared) override;
    void PrepareInterstitial(Callback onPrepared) override;
    void ShowInterstitialCrossPromo(Callback onShow, Callback onClose) override;
    void ShowVideoInCutCrossPromo(Callback onShow, Callback onClose) override;
    void CloseInterstitialCrossPromo() override;
    void CloseVideoInCutCrossPromo() override;
    void SetVideoInСutCrossPromoPosition(Vector2 position, Vector2 size, Vector2 anchorMin,
                                         Vector2 anchorMax) override;

    bool inited() const { return _inited; }

protected:
    // "IS_FIRST_START" (default 1): true exactly when the stored value is 1.
    static bool _isFirstStart() { return detail::ReadFirstStart(); }
    static void Set_isFirstStart(bool value) { detail::WriteFirstStart(value); }

    // Set only by the Init of derived controllers; the cross-promo operations do
    // nothing while they are unset.
    std::shared_ptr<ICrossPromoRequestController> _crossPromoRequest;
    std::shared_ptr<ICrossPromoShowController> _crossPromoShow;
    bool _inited = false;
};

}  // namespace GlobalAdsService

#pragma once
// A global ad controller that takes every ad from the publisher's plug-in
// (AdManagerKarvona) instead of the ads manager. The plug-in loads by itself: a request
// is answered at once when the ad is ready, and otherwise by every later load
// notification of its kind. It starts cross-promotion too, and on the first start of
// an install shows a promo interstitial before the first banner.
#include <memory>
#include <vector>

#include "ads/DefauldGlobalAdController.h"
#include "engine/core/RunState.h"

namespace KarvonaSDK {

class KarvonaGlobalAdsDefauld : public GlobalAdsService::DefauldGlobalAdController {
public:
    KarvonaGlobalAdsDefauld();
    ~KarvonaGlobalAdsDefauld() override;

    void Init() override;
    void RequestInterstitialAd(GlobalAdsService::BoolCallback onLoaded) override;
    void RequestRewardAd(GlobalAdsService::BoolCallback onLoaded) override;
    // `size` and `position` are the plug-in's business.
    void RequestBannerAd(AdsSystem::BannerSize size, AdsSystem::BannerPosition position,
                         GlobalAdsService::BoolCallback loadedCallback) override;
    // `onShow` is not used: the opening is reported when an ad is ready.
    void ShowInterstitialAd(GlobalAdsService::Callback onShow, GlobalAdsService::Callback onClose) override;
    void ShowRewardAd(GlobalAdsService::Callback onShow, GlobalAdsService::Callback onRewarded,
                      GlobalAdsService::Callback onClosed) override;
    // The plug-in may show an interstitial in place of the rewarded video.
    void ShowRewardOrInterAd(GlobalAdsService::Callback onShow, GlobalAdsService::Callback onRewarded,
                             GlobalAdsService::Callback onClosed) override;
    void ShowBannerAd(GlobalAdsService::Callback onShow, GlobalAdsService::Callback onClose) override;
    void HideBannerAd() override;
    bool IsInterstitialAdLoaded() override;
    bool IsRewardAdLoaded() override;
    bool IsBannerAdLoaded() override;
    AdsSystem::AD_SOURCE CurrentInterstitialSource() override;
    AdsSystem::AD_SOURCE CurrentRewardedSource() override;

protected:
    // Installs the standard cross-promo collaborators (called by Init).
    virtual void InstallCrossPromoCollaborators();

    GlobalAdsService::Callback _onInterstitialLoaded;
    GlobalAdsService::Callback _onInterstitialClosed;
    GlobalAdsService::Callback _onBannerLoaded;
    GlobalAdsService::Callback _onRewordLoaded;
    GlobalAdsService::Callback _onRewordClosed;
    GlobalAdsService::Callback _onReworded;

private:
    void ShowPromoThenBanner();
    void RequestAndShowBanner();

    // Callbacks held by others (the plug-in's listener, the cross-promo collaborators)
    // check it, so that none reaches a controller that is gone.
    std::shared_ptr<bool> _alive = std::make_shared<bool>(true);
    std::vector<engine::Scoped> _listening;
};

}  // namespace KarvonaSDK

#pragma once
// Global ad controllers that change the default controller's start-up or ad route:
//   SplashAdInter                  an AdMob interstitial at application start, within 96
//                                  hours of the first start, at most one per 15 minutes
//                                  and only if it loads within 8 seconds;
//   SplashCrossInter               on the first start, a promo interstitial before the
//                                  banner is shown;
//   CrossVideoInCutAndAds          the default preloading plus a video in-cut;
//   IronSourceAdAndIncutController ads through the ironSource manager, plus cross-promo.
// Any of them can be handed to GlobalAds::Init in place of the default controller.
#include <memory>
#include <string>
#include <vector>

#include "ads/DefauldGlobalAdController.h"
#include "session/DateTracker.h"

namespace GlobalAdsService {

class SplashAdInter : public DefauldGlobalAdController {
public:
    void Init() override;

    // End of the period in which splash interstitials may be shown.
    SessionSystem::DateTracker DayTracker{"SHOW_INTER_TIME"};
    // Earliest time of the next splash interstitial.
    SessionSystem::DateTracker ReloadAppTracker{"SHOW_INTER_RELOAD_TIME"};
    // Deadline for the splash interstitial to load.
    SessionSystem::DateTracker LoadInterTracker{"LOAD_INTER_TIME"};

private:
    void RequestSplash();
    std::string _id;  // the splash placement
};

class SplashCrossInter : public DefauldGlobalAdController {
public:
    // The first-start marker is cleared only once the promo interstitial has been shown
    // and closed; until then every start shows the promo first and the banner after it.
    void Init() override;

private:
    void ShowPromoThenBanner();
    std::shared_ptr<bool> _alive = std::make_shared<bool>(true);
};

class CrossVideoInCutAndAds : public DefauldGlobalAdController {
public:
    void Init() override;
};

// The ads manager is never initialised here: its sources answer NONE and hiding the
// banner does nothing unless something else has started it.
class IronSourceAdAndIncutController : public DefauldGlobalAdController {
public:
    void Init() override;
    bool IsInterstitialAdLoaded() override;
    bool IsRewardAdLoaded() override;
    AdsSystem::AD_SOURCE CurrentInterstitialSource() override;
    AdsSystem::AD_SOURCE CurrentRewardedSource() override;
    // Ungated: no trust check and no placement refresh.
    void RequestInterstitialAd(BoolCallback onLoaded) override;
    void RequestRewardAd(BoolCallback onLoaded) override;
    void RequestBannerAd(AdsSystem::BannerSize size, AdsSystem::BannerPosition position,
                         BoolCallback loadedCallback) override;
    // Not reported to the application-state tracker; no re-request after a close.
    void ShowInterstitialAd(Callback onShow, Callback onClose) override;
    void ShowRewardAd(Callback onShow, Callback onRewarded, Callback onClosed) override;
    void ShowBannerAd(Callback onShow, Callback onClose) override;
    void HideBannerAd() override;
};

// The names of the controllers start-up can install, the default one last.
const std::vector<std::string>& GlobalAdControllerNames();
// A new controller of that name, or none for a name not in the list.
std::shared_ptr<IGlobalAdController> MakeGlobalAdController(const std::string& name);

}  // namespace GlobalAdsService

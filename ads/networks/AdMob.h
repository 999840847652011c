#pragma once
// The AdMob family, the reference network: a controller and three adapters over the
// AdMob client library. Library notifications are handed to the main thread first.
#include <memory>

#include "ads/networks/AdDisable.h"
#include "ads/networks/MainThreadRelay.h"
#include "platform/adsdk/GoogleMobileAds.h"

namespace AdsSystem {

class AdMobController : public AdControllerBase {
public:
    AD_SOURCE Source() override { return AD_SOURCE::ADMOB; }
    // Disabled: "ADMOB: DISABLED" and the do-nothing adapters; otherwise "ADMOB: INITED",
    // the library started with the application id, and the three adapters. Then Ids.
    void Init(AdIdsPtr ids) override;
    void OnAdsEnabled() override;
};

class AdMobBanner : public IAdBunner {
public:
    bool IsLoaded() override { return _isLoaded; }
    bool InRequesting() override { return _inRequesting; }
    bool Disabled() override { return _disabled; }
    void SetDisabled(bool value) override { _disabled = value; }
    void Show(Callback shownCalback, Callback hidedCalback) override;
    void Request(const std::string& id, BannerSize size, BannerPosition position, BoolCallback loadedCallback) override;
    void Unsubscribe() override;
    void Dispose() override;

    bool IsShown() const { return _isShown; }

private:
    void OnAdLoaded();
    void OnAdFailedToLoad(const std::string& message);

    bool _disabled = false, _inRequesting = false, _isLoaded = false, _isShown = false;
    bool _firstImpression = true;
    std::string _id;
    BoolCallback OnLoaded;
    Callback OnShown, OnHided;
    std::unique_ptr<adsdk::admob::BannerView> _bannerView;
    MainThreadRelay _relay;
};

class AdMobInterstitial : public IAdInterstitial {
public:
    // An object exists and the library reports it loaded.
    bool IsLoaded() override { return _interstitial && _interstitial->IsLoaded(); }
    bool Disabled() override { return _disabled; }
    void SetDisabled(bool value) override { _disabled = value; }
    bool InRequesting() override { return _inRequesting; }
    void Show(Callback shownCalback, Callback hidedCalback) override;
    void Request(const std::string& id, BoolCallback loadedCallback) override;
    void Unsubscribe() override;

private:
    bool _disabled = false, _inRequesting = false;
    std::string _id;
    BoolCallback OnLoaded;
    Callback OnOpened, OnClosed;
    std::unique_ptr<adsdk::admob::InterstitialAd> _interstitial;
    MainThreadRelay _relay;
};

// Over the library's one shared rewarded-video object, subscribed once at creation.
class AdMobReward : public IAdReward {
public:
    AdMobReward();
    bool Disabled() override { return _disabled; }
    void SetDisabled(bool value) override { _disabled = value; }
    bool InRequesting() override { return _inRequesting; }
    bool IsLoaded() override { return adsdk::admob::RewardBasedVideoAd::Instance().IsLoaded(); }
    void Show(Callback shownCallback, Callback closedCallback, Callback watchedCallback) override;
    void Request(const std::string& id, BoolCallback loadedCallback) override;
    void Unsubscribe() override;

private:
    void OnAdClosed();

    bool _disabled = false, _inRequesting = false, _isShown = false, _whatched = false;
    std::string _id;
    BoolCallback OnLoaded;
    Callback OnShown, OnClosed, OnWatched;
    MainThreadRelay _relay;
};

}  // namespace AdsSystem

#pragma once
// The Velta Ads and ironSource families: placeholders that call no library. Every load
// fails at once and nothing is ever shown. IronSourceAds is the small manager of the
// ironSource family.
#include "ads/networks/AdDisable.h"
#include "app/Singletons.h"

namespace AdsSystem {

class VeltaAdsController : public AdControllerBase {
public:
    AD_SOURCE Source() override { return AD_SOURCE::VELTA; }
    // Always the disabled set-up ("VELTA: DISABLED"), whatever Disabled says; then Ids.
    void Init(AdIdsPtr ids) override;
    void OnAdsEnabled() override;
};

// A placeholder adapter: keeps the load callback and answers it with false at once.
template <class Self, class Interface>
class VeltaAdsAdapter : public CrossSceneSingelton<Self>, public Interface {
public:
    bool IsLoaded() override { return false; }
    bool InRequesting() override { return false; }
    bool Disabled() override { return _disabled; }
    void SetDisabled(bool value) override { _disabled = value; }
    void Unsubscribe() override { OnLoaded = nullptr; }

    bool InShowing = false;  // never set

protected:
    void Refuse(BoolCallback loadedCallback) {
        OnLoaded = std::move(loadedCallback);
        Answer(OnLoaded, false);
    }
    bool _disabled = false;
    BoolCallback OnLoaded;
};

class VeltaAdsBanner : public VeltaAdsAdapter<VeltaAdsBanner, IAdBunner> {
public:
    void Show(Callback, Callback) override {}
    void Request(const std::string&, BannerSize, BannerPosition position, BoolCallback loadedCallback) override {
        _bannerPosition = position;
        Refuse(std::move(loadedCallback));
    }
    void Dispose() override {}

private:
    BannerPosition _bannerPosition = BannerPosition::BOTTOM;
};

class VeltaAdsInterstitial : public VeltaAdsAdapter<VeltaAdsInterstitial, IAdInterstitial> {
public:
    void Show(Callback, Callback) override {}
    void Request(const std::string&, BoolCallback loadedCallback) override { Refuse(std::move(loadedCallback)); }
};

class VeltaAdsRewarded : public VeltaAdsAdapter<VeltaAdsRewarded, IAdReward> {
public:
    void Show(Callback, Callback, Callback) override {}
    void Request(const std::string&, BoolCallback loadedCallback) override { Refuse(std::move(loadedCallback)); }
};

// ---- ironSource -------------------------------------------------------------------------

class IronSourceController : public AdControllerBase {
public:
    AD_SOURCE Source() override { return AD_SOURCE::IRONSOURCE; }
    // Always the disabled set-up ("IRONSOURCE: DISABLED"); keeps `ids` without pushing flags.
    void Init(AdIdsPtr ids) override;
    void OnAdsEnabled() override;
    void SetIds(AdIdsPtr ids) override { SetIdsWithoutFlags(std::move(ids)); }
};

class IronSourceBanner : public AdDisableBanner {};
class IronSourceInterstitial : public AdDisableInterstitial {};

// Nothing creates one; it carries the fields an integration would need.
class IronSourceReward : public AdDisableReward {
public:
    bool IsShowing() const { return _isShowing; }
    bool _isWatched() const { return _watched; }
    const std::string& _id() const { return _placement; }

private:
    bool _isShowing = false;
    bool _watched = false;
    std::string _placement;
};

class IronSourceAds {
public:
    // Once: the controller over AdsConfig::IronSource(), then a banner (shown whatever
    // the answer), a rewarded video and an interstitial are requested.
    static void Init();
    static void RequestBanner(BannerSize size, BannerPosition position, BoolCallback loadedCallback);
    static void RequestRewarded(BoolCallback loadedCallback);
    static void RequestInterstitial(BoolCallback loadedCallback);
    static void ShowBanner(Callback shownCalback, Callback hidedCalback);
    static void ShowRewarded(Callback shownCallback, Callback closedCallback, Callback watchedCallback);
    static void ShowInterstitial(Callback shownCalback, Callback hidedCalback);
    // Requests a banner when none is loaded or loading, and shows it when answered.
    static void UpdateBanner();
    static bool IsInterstitialLoaded();
    static bool IsRewardLoaded();
    static bool HasInternet();

    static bool AutoRequesting();                // never read
    static AdsRequestType RequestType();         // never read
    static AdControllerPtr Controller();
};

}  // namespace AdsSystem

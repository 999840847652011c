#pragma once
// The Facebook (Audience Network) family. Its three adapters are run-wide singleton
// components; each ad they create is registered with their scene object. Library
// callbacks are handed to the main thread first.
#include <memory>
#include <vector>

#include "ads/networks/AdDisable.h"
#include "ads/networks/MainThreadRelay.h"
#include "app/Singletons.h"
#include "engine/core/Event.h"
#include "platform/adsdk/AudienceNetwork.h"

namespace SessionSystem {
class ApplicationStates;
}

namespace AdsSystem {

class FacebookController : public AdControllerBase {
public:
    AD_SOURCE Source() override { return AD_SOURCE::FB; }
    // Disabled: "FB: DISABLED" and the do-nothing adapters; otherwise "FB: INITED" and
    // the three singletons (no library start). Then Ids.
    void Init(AdIdsPtr ids) override;
    void OnAdsEnabled() override;
};

class FacebookBanner : public CrossSceneSingelton<FacebookBanner>, public IAdBunner {
public:
    bool IsLoaded() override { return _isLoaded; }
    bool InRequesting() override { return _inRequesting; }
    bool Disabled() override { return _disabled; }
    void SetDisabled(bool value) override { _disabled = value; }
    // Always the 50-point banner; size and position are remembered for the show.
    void Request(const std::string& id, BannerSize size, BannerPosition position, BoolCallback loadedCallback) override;
    void Show(Callback shownCalback, Callback hidedCalback) override;
    void Unsubscribe() override;
    void Dispose() override;

    bool IsShown() const { return _isShown; }
    // Replaces the singleton base's hook: destroying the banner does not end the run's
    // singletons, it only disposes its ad.
    void OnDestroy() override;

private:
    bool _disabled = false, _inRequesting = false, _isLoaded = false, _isShown = false;
    BannerSize _bannerSize = BannerSize::SMART_BANNER;
    BannerPosition _bannerPosition = BannerPosition::BOTTOM;
    std::string _id;
    BoolCallback OnLoaded;
    Callback OnShown, OnHided;
    adsdk::audience::AdView* _adView = nullptr;
    std::vector<std::unique_ptr<adsdk::audience::AdView>> _registered;  // every view made, until disposed
    MainThreadRelay _relay;
};

// What the two full-screen Facebook adapters share: the request, the failure while
// showing, and the clean-up of a show whose close never came.
template <class Ad>
class FacebookFullScreen {
public:
    bool IsLoaded() const { return _isLoaded; }
    bool InRequesting() const { return _inRequesting; }
    bool IsShowing() const { return _isShowing; }
    bool didClose() const { return _didClose; }

    // The game came back (paused false) while a show was up: its close was lost. The
    // adapter forgets the ad without invoking any callback.
    void OnGamePauseState(bool paused);

protected:
    // When created: the lost-close clean-up listens to the application-state tracker.
    void SubscribeToGamePause();
    // When destroyed: stops listening and disposes every ad made.
    void ForgetAds();
    void DisposeAd();

    bool _disabled = false, _inRequesting = false, _isLoaded = false, _isShowing = false, _didClose = false;
    std::string _id;
    BoolCallback OnLoaded;
    Ad* _ad = nullptr;
    std::vector<std::unique_ptr<Ad>> _registered;
    MainThreadRelay _relay;
    engine::Subscription _pauseSubscription;
    engine::Ref<SessionSystem::ApplicationStates> _states;
};

class FacebookInterstitial : public CrossSceneSingelton<FacebookInterstitial>,
                             public FacebookFullScreen<adsdk::audience::InterstitialAd>,
                             public IAdInterstitial {
public:
    bool IsLoaded() override { return _isLoaded; }
    bool Disabled() override { return _disabled; }
    void SetDisabled(bool value) override { _disabled = value; }
    bool InRequesting() override { return _inRequesting; }
    void Request(const std::string& id, BoolCallback loadedCallback) override;
    void Show(Callback shownCalback, Callback hidedCalback) override;
    void Unsubscribe() override;

    void Awake() override;
    void OnDestroy() override;

private:
    Callback OnOpened, OnClosed;
};

class FacebookRewarded : public CrossSceneSingelton<FacebookRewarded>,
                         public FacebookFullScreen<adsdk::audience::RewardedVideoAd>,
                         public IAdReward {
public:
    bool IsLoaded() override { return _isLoaded; }
    bool Disabled() override { return _disabled; }
    void SetDisabled(bool value) override { _disabled = value; }
    bool InRequesting() override { return _inRequesting; }
    void Request(const std::string& id, BoolCallback loadedCallback) override;
    void Show(Callback shownCallback, Callback closedCallback, Callback watchedCallback) override;
    void Unsubscribe() override;

    void Awake() override;
    void OnDestroy() override;

    bool _isWhatched = false;

private:
    Callback OnShown, OnClosed, OnWatched;
};

}  // namespace AdsSystem

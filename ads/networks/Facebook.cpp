/*
 * Runs banner, interstitial and rewarded ads on the Audience Network library through shared
 * components, which the controller refers to but does not own. Each started request builds a new
 * ad object, subscribes to its events, places it in _registered, which owns it, and keeps a plain
 * pointer to it as the current ad. Events pass through the relay, update the loaded, requesting
 * and showing flags, and answer the stored callbacks. Full-screen ads end either with their close
 * event or when the game resumes while one is marked as showing, and both paths dispose the ad so
 * that a new request can start.
 */
#include "ads/networks/Facebook.h"

#include "ads/AdsLogger.h"
#include "session/ApplicationStates.h"

namespace AdsSystem {

using adsdk::audience::AdView;
using adsdk::audience::InterstitialAd;
using adsdk::audience::RewardedVideoAd;

namespace {
constexpr AD_SOURCE kSource = AD_SOURCE::FB;
// Subtracted from the screen height to place a BOTTOM_SMART banner; it matches the 50-high size
// requested for each view.
constexpr float kBannerHeight = 50;

void Log(AD_TYPE type, AD_EVENT event, const std::string& id) { AdsLogger::LogEvent(kSource, type, event, id); }


// The adapter's answer to a request it cannot start: disabled, already loaded, or in flight.
// Answers true when the request is done with.
bool AnsweredAtOnce(AD_TYPE type, bool disabled, bool loaded, bool inRequesting,
                    const BoolCallback& onLoaded) {
    // Checked first, so a disabled format answers false even when an ad is already loaded.
    if (disabled) {
        AdsLogger::LogEvent(kSource, type, AD_EVENT::DISABLE);
        Answer(onLoaded, false);
        return true;
    }
    if (loaded) {
        Answer(onLoaded, true);
        return true;
    }
    // While a load is in flight this returns true without answering; the stored callback waits for
    // that load. False tells the caller to start one.
    return inRequesting;
}
}  // namespace

// ---- controller -------------------------------------------------------------------------

void FacebookController::Init(AdIdsPtr ids) {
    if (!ids) ids = std::make_shared<AdIds>();
    if (Disabled()) {
        DisabledSetUp();
    } else {
        LogInited();
        // Set here and not in OnAdsEnabled, which installs only the banner and interstitial.
        _reward.Refer(FacebookRewarded::Instance());
        OnAdsEnabled();
    }
    // Has to follow the installation above, since the disabled flags are written into the adapters
    // present at this moment.
    SetIds(std::move(ids));
}

void FacebookController::OnAdsEnabled() {
    _banner.Refer(FacebookBanner::Instance());
    _interstitial.Refer(FacebookInterstitial::Instance());
}

// ---- banner -----------------------------------------------------------------------------

void FacebookBanner::Request(const std::string& id, BannerSize size, BannerPosition position,
                             BoolCallback loadedCallback) {
    // Stored first, because the check below answers through it and a load in flight will answer
    // the latest caller.
    OnLoaded = std::move(loadedCallback);
    if (AnsweredAtOnce(AD_TYPE::BANNER, _disabled, _isLoaded, _inRequesting, OnLoaded)) return;
    // The position is kept for Show, which does the placing; the view itself is created at one
    // fixed size.
    _bannerSize = size;
    _bannerPosition = position;
    _isShown = false;
    _id = id;
    _inRequesting = true;
    Log(AD_TYPE::BANNER, AD_EVENT::REQUEST, _id);
    // A new view for every request; the previous one stays registered until disposed.
    auto view = std::make_unique<AdView>(id, adsdk::audience::AdSize::BANNER_HEIGHT_50);
    view->Register(&gameObject());
    // Keeps the callback after answering, so a further load event from the same view would answer
    // it again.
    view->AdViewDidLoad().Subscribe(_relay.Wrap([this] {
        _inRequesting = false;
        _isLoaded = true;
        Log(AD_TYPE::BANNER, AD_EVENT::LOADED, _id);
        Answer(OnLoaded, true);
    }));
    view->AdViewDidFailWithError().Subscribe(_relay.Wrap([this](const std::string& error) {
        _inRequesting = false;
        _isLoaded = false;
        AdsLogger::LogEvent(kSource, AD_TYPE::BANNER, AD_EVENT::FAILED, error, _id);
        Answer(OnLoaded, false);
    }));
    view->AdViewWillLogImpression().Subscribe(_relay.Wrap([this] { Log(AD_TYPE::BANNER, AD_EVENT::IMPRESSION, _id); }));
    view->AdViewDidClick().Subscribe(_relay.Wrap([this] { Log(AD_TYPE::BANNER, AD_EVENT::CLICKED, _id); }));
    // A plain pointer to the view that _registered owns from the next line on; whoever erases the
    // view must also clear this pointer.
    _adView = view.get();
    _registered.push_back(std::move(view));
    // Started last, after the handlers are attached and the state is set, so no outcome can arrive
    // before there is something to receive it.
    _adView->LoadAd();
}

void FacebookBanner::Show(Callback shownCalback, Callback hidedCalback) {
    // An ignored call neither stores nor runs the callbacks passed to it.
    if (!_isLoaded || _isShown || !_adView) return;
    Log(AD_TYPE::BANNER, AD_EVENT::SHOW, _id);
    _isShown = true;
    switch (_bannerPosition) {
        case BannerPosition::TOP:
        case BannerPosition::TOP_LEFT:
        case BannerPosition::TOP_RIGHT: _adView->ShowTop(); break;
        case BannerPosition::BOTTOM_SMART:
            // Puts the banner's top edge one banner height above the bottom: a height of 640 gives
            // 640 - 50 = 590.
            _adView->Show(0, adsdk::audience::AdUtility::Height() - kBannerHeight);
            break;
        default: _adView->ShowBottom(); break;
    }
    OnShown = std::move(shownCalback);
    OnHided = std::move(hidedCalback);
    Call(OnShown);
}

// Only a shown banner is disposed; one that is loaded but not shown stays available for Show.
void FacebookBanner::Dispose() {
    if (!_adView || !_isShown) return;
    AdsLogger::LogEvent(kSource, AD_TYPE::BANNER, AD_EVENT::CLOSED);
    _isLoaded = false;
    _isShown = false;
    _adView->Dispose();
    // Destroys the view. The match is made by pointer, so _adView must keep its value until this
    // is done.
    std::erase_if(_registered, [this](const auto& v) { return v.get() == _adView; });
    _adView = nullptr;
    // Called once the flags and the pointer are cleared, so the callback may request a new banner
    // straight away.
    Call(OnHided);
}

void FacebookBanner::Unsubscribe() {
    OnShown = nullptr;
    OnHided = nullptr;
    OnLoaded = nullptr;
}

// Unlike Dispose, this also releases a view that was never shown and the older ones still
// registered, and it runs no callback.
void FacebookBanner::OnDestroy() {
    if (_adView) _adView->Dispose();
    _adView = nullptr;
    _registered.clear();
}

// ---- full-screen ------------------------------------------------------------------------

template <class Ad>
void FacebookFullScreen<Ad>::DisposeAd() {
    // Makes repeated calls harmless: the close event, the resume handler and ForgetAds can each
    // get here after another has disposed the ad.
    if (!_ad) return;
    _ad->Dispose();
    // Erasing destroys the ad, so _ad dangles until the next line clears it.
    std::erase_if(_registered, [this](const auto& a) { return a.get() == _ad; });
    _ad = nullptr;
}

// Acts only on a resume while an ad is still marked as showing, and frees the adapter for a new
// request without waiting for the close event. If the close was handled first, _isShowing is
// already false and nothing happens. No stored callback is run from here.
template <class Ad>
void FacebookFullScreen<Ad>::OnGamePauseState(bool paused) {
    if (paused || !_isShowing) return;
    _isShowing = false;
    _isLoaded = false;
    _inRequesting = false;
    DisposeAd();
}

// Keeps both the reference and the subscription, because ForgetAds needs them to unsubscribe.
// Without an ApplicationStates instance there is no subscription, and only the close event ends a
// showing.
template <class Ad>
void FacebookFullScreen<Ad>::SubscribeToGamePause() {
    _states = SessionSystem::ApplicationStates::Instance();
    if (auto* states = _states.Get())
        _pauseSubscription = states->OnGamePauseStateChanged.Subscribe([this](bool paused) { OnGamePauseState(paused); });
}

// The reference is read again because the states component may have been destroyed first; in that
// case there is nothing to unsubscribe from.
template <class Ad>
void FacebookFullScreen<Ad>::ForgetAds() {
    if (auto* states = _states.Get()) states->OnGamePauseStateChanged.Unsubscribe(_pauseSubscription);
    DisposeAd();
    _registered.clear();
}

// The template's members are defined in this source file, so they must be instantiated here for
// each ad type that uses them; another ad type would need its own line.
template class FacebookFullScreen<InterstitialAd>;
template class FacebookFullScreen<RewardedVideoAd>;

// ---- interstitial -----------------------------------------------------------------------

void FacebookInterstitial::Awake() { SubscribeToGamePause(); }

void FacebookInterstitial::Request(const std::string& id, BoolCallback loadedCallback) {
    OnLoaded = std::move(loadedCallback);
    if (AnsweredAtOnce(AD_TYPE::INTER, _disabled, _isLoaded, _inRequesting, OnLoaded)) return;
    // Cleared so that a failure of this load is logged as FAILED and not as FAILEDONWATCH.
    _isShowing = false;
    _id = id;
    _inRequesting = true;
    Log(AD_TYPE::INTER, AD_EVENT::REQUEST, _id);
    auto ad = std::make_unique<InterstitialAd>(id);
    ad->Register(&gameObject());
    ad->InterstitialAdDidLoad().Subscribe(_relay.Wrap([this] {
        _didClose = false;
        _isLoaded = true;
        _inRequesting = false;
        Log(AD_TYPE::INTER, AD_EVENT::LOADED, _id);
        Answer(OnLoaded, true);
    }));
    ad->InterstitialAdDidFailWithError().Subscribe(_relay.Wrap([this](const std::string& error) {
        // Both flags are cleared whether loading or showing failed, so the next Request starts a
        // new load.
        _inRequesting = false;
        _isLoaded = false;
        AdsLogger::LogEvent(kSource, AD_TYPE::INTER, _isShowing ? AD_EVENT::FAILEDONWATCH : AD_EVENT::FAILED, error,
                            _id);
        Answer(OnLoaded, false);
    }));
    ad->InterstitialAdWillLogImpression().Subscribe(
        _relay.Wrap([this] { Log(AD_TYPE::INTER, AD_EVENT::IMPRESSION, _id); }));
    ad->InterstitialAdDidClick().Subscribe(_relay.Wrap([this] { Log(AD_TYPE::INTER, AD_EVENT::CLICKED, _id); }));
    // The ad is disposed and the flags are cleared before OnClosed runs, so a request made from
    // that callback starts a new load.
    ad->InterstitialAdDidClose().Subscribe(_relay.Wrap([this] {
        _didClose = true;
        DisposeAd();
        _isShowing = false;
        _isLoaded = false;
        Log(AD_TYPE::INTER, AD_EVENT::CLOSED, _id);
        Call(OnClosed);
    }));
    ad->InterstitialAdActivityDestroyed().Subscribe(_relay.Wrap([] {}));
    _ad = ad.get();
    _registered.push_back(std::move(ad));
    _ad->LoadAd();
}

void FacebookInterstitial::Show(Callback shownCalback, Callback hidedCalback) {
    if (!_isLoaded || !_ad) return;
    Log(AD_TYPE::INTER, AD_EVENT::SHOW, _id);
    _ad->Show();
    OnOpened = std::move(shownCalback);
    OnClosed = std::move(hidedCalback);
    // From here on a resume of the game disposes the ad, and a failure is logged as FAILEDONWATCH.
    _isShowing = true;
    Call(OnOpened);
}

void FacebookInterstitial::Unsubscribe() {
    OnOpened = nullptr;
    OnClosed = nullptr;
    OnLoaded = nullptr;
}

void FacebookInterstitial::OnDestroy() {
    // Comes before the base class's OnDestroy, so the pause handler is detached and the ads are
    // released first.
    ForgetAds();
    CrossSceneSingelton<FacebookInterstitial>::OnDestroy();
}

// ---- rewarded ---------------------------------------------------------------------------

void FacebookRewarded::Awake() { SubscribeToGamePause(); }

void FacebookRewarded::Request(const std::string& id, BoolCallback loadedCallback) {
    OnLoaded = std::move(loadedCallback);
    // Uses the flags kept here, not the library's state, so each event handler below has to keep
    // them correct.
    if (AnsweredAtOnce(AD_TYPE::REWARDED, _disabled, _isLoaded, _inRequesting, OnLoaded)) return;
    _isShowing = false;
    _id = id;
    _inRequesting = true;
    Log(AD_TYPE::REWARDED, AD_EVENT::REQUEST, _id);
    auto ad = std::make_unique<RewardedVideoAd>(id, adsdk::audience::RewardData{"USER_ID", "REWARD_ID"});
    ad->Register(&gameObject());
    ad->RewardedVideoAdDidLoad().Subscribe(_relay.Wrap([this] {
        _didClose = false;
        _isLoaded = true;
        _inRequesting = false;
        Log(AD_TYPE::REWARDED, AD_EVENT::LOADED, _id);
        Answer(OnLoaded, true);
    }));
    // A failure while showing leaves IsLoaded as it was.
    ad->RewardedVideoAdDidFailWithError().Subscribe(_relay.Wrap([this](const std::string& error) {
        _inRequesting = false;
        AdsLogger::LogEvent(kSource, AD_TYPE::REWARDED, _isShowing ? AD_EVENT::FAILEDONWATCH : AD_EVENT::FAILED,
                            error, _id);
        Answer(OnLoaded, false);
    }));
    // An impression already counts as watched, unless the reward is refused.
    ad->RewardedVideoAdWillLogImpression().Subscribe(_relay.Wrap([this] {
        Log(AD_TYPE::REWARDED, AD_EVENT::IMPRESSION, _id);
        _isWhatched = true;
    }));
    ad->RewardedVideoAdDidClick().Subscribe(_relay.Wrap([this] { Log(AD_TYPE::REWARDED, AD_EVENT::CLICKED, _id); }));
    ad->RewardedVideoAdDidSucceed().Subscribe(_relay.Wrap([this] { _isWhatched = true; }));
    ad->RewardedVideoAdDidFail().Subscribe(_relay.Wrap([this] { _isWhatched = false; }));
    ad->RewardedVideoAdDidClose().Subscribe(_relay.Wrap([this] {
        _didClose = true;
        _isLoaded = false;
        DisposeAd();
        _isShowing = false;
        // Reads and clears the mark in one step, so the next video starts as unwatched. An
        // impression followed by a close gives COMPLETED and OnWatched; an impression, a refused
        // reward and then a close give CLOSED and OnClosed.
        const bool watched = std::exchange(_isWhatched, false);
        if (watched) {
            Log(AD_TYPE::REWARDED, AD_EVENT::COMPLETED, _id);
            Call(OnWatched);
        } else {
            Log(AD_TYPE::REWARDED, AD_EVENT::CLOSED, _id);
            Call(OnClosed);
        }
    }));
    ad->RewardedVideoAdActivityDestroyed().Subscribe(_relay.Wrap([] {}));
    _ad = ad.get();
    _registered.push_back(std::move(ad));
    _ad->LoadAd();
}

void FacebookRewarded::Show(Callback shownCallback, Callback closedCallback, Callback watchedCallback) {
    // _isShowing stops a second Show from replacing the callbacks of the video being watched.
    if (!_isLoaded || _isShowing || !_ad) return;
    Log(AD_TYPE::REWARDED, AD_EVENT::SHOW, _id);
    _isShowing = true;
    // The callbacks are in place before the video starts, so its close event finds those of this
    // showing.
    OnShown = std::move(shownCallback);
    OnClosed = std::move(closedCallback);
    OnWatched = std::move(watchedCallback);
    _ad->Show();
    Call(OnShown);
}

// Only the callbacks are dropped; the ad, its flags and a load in flight are left as they are.
void FacebookRewarded::Unsubscribe() {
    OnShown = nullptr;
    OnClosed = nullptr;
    OnWatched = nullptr;
    OnLoaded = nullptr;
}

void FacebookRewarded::OnDestroy() {
    // Unsubscribes from the pause event and disposes the ads while this component is still
    // registered with its base class.
    ForgetAds();
    CrossSceneSingelton<FacebookRewarded>::OnDestroy();
}

}  // namespace AdsSystem

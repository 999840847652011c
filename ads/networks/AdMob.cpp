/*
 * Runs banner, interstitial and rewarded ads on the AdMob library behind the common adapter
 * interfaces. A request stores the caller's callback, answers at once when the format is disabled
 * or already loaded, and otherwise starts a load. The outcome comes back later as a library event
 * wrapped by the relay, which updates the state flags, writes a log entry and answers the stored
 * callback. Banner and interstitial build a new library object for each load, while the rewarded
 * adapter works on one shared object. The controller installs the adapters and then passes them
 * their disabled flags through SetIds.
 */
#include "ads/networks/AdMob.h"

#include "ads/AdsLogger.h"

namespace AdsSystem {

using adsdk::admob::AdPosition;
using adsdk::admob::AdRequest;
using adsdk::admob::AdSize;

namespace {
constexpr AD_SOURCE kSource = AD_SOURCE::ADMOB;

void Log(AD_TYPE type, AD_EVENT event, const std::string& id) { AdsLogger::LogEvent(kSource, type, event, id); }


// Sizes without a case of their own become a smart banner.
AdSize SizeOf(BannerSize size) {
    switch (size) {
        case BannerSize::BANNER_728X90: return AdSize::Leaderboard;
        case BannerSize::BANNER_300X250: return AdSize::MediumRectangle;
        case BannerSize::BANNER_320X50: return AdSize::Banner;
        default: return AdSize::SmartBanner;
    }
}

// Only the vertical half of the position survives: TOP_LEFT gives Top, and whatever is not a top
// position gives Bottom.
AdPosition PositionOf(BannerPosition position) {
    switch (position) {
        case BannerPosition::TOP:
        case BannerPosition::TOP_LEFT:
        case BannerPosition::TOP_RIGHT: return AdPosition::Top;
        default: return AdPosition::Bottom;
    }
}
}  // namespace

// ---- controller -------------------------------------------------------------------------

void AdMobController::Init(AdIdsPtr ids) {
    // Must come before CurrentAppID is read below; a null argument then behaves like default
    // identifiers.
    if (!ids) ids = std::make_shared<AdIds>();
    if (Disabled()) {
        DisabledSetUp();
    } else {
        LogInited();
        adsdk::admob::MobileAds::Initialize(ids->CurrentAppID());
        // Created here and not in OnAdsEnabled, because its constructor subscribes to the
        // library's shared video object. A later OnAdsEnabled call therefore leaves the rewarded
        // adapter and its subscriptions alone.
        _reward.Own(std::make_unique<AdMobReward>());
        OnAdsEnabled();
    }
    // Comes last because SetIds writes the disabled flags into the current adapters; run earlier,
    // it would miss the ones just installed.
    SetIds(std::move(ids));
}

// Replaces any earlier banner and interstitial adapters. The new ones start unloaded and take
// their disabled flags from the next SetIds.
void AdMobController::OnAdsEnabled() {
    _banner.Own(std::make_unique<AdMobBanner>());
    _interstitial.Own(std::make_unique<AdMobInterstitial>());
}

// ---- banner -----------------------------------------------------------------------------

void AdMobBanner::Request(const std::string& id, BannerSize size, BannerPosition position,
                          BoolCallback loadedCallback) {
    // Stored before any check, so the immediate answers below and a load already in flight both go
    // to the latest caller.
    OnLoaded = std::move(loadedCallback);
    if (_disabled) {
        AdsLogger::LogEvent(kSource, AD_TYPE::BANNER, AD_EVENT::DISABLE);
        Answer(OnLoaded, false);
        return;
    }
    if (_isLoaded) {
        Answer(OnLoaded, true);
        return;
    }
    // No answer is given here: the load in flight will answer the callback stored above.
    if (_inRequesting) return;
    _isShown = false;
    _id = id;
    _inRequesting = true;
    Log(AD_TYPE::BANNER, AD_EVENT::REQUEST, _id);
    // A view can remain from a load that failed, so it is destroyed before being replaced.
    if (_bannerView) _bannerView->Destroy();
    // The new generation has to start before the handlers below are wrapped, so that they belong
    // to it.
    _relay.NewGeneration();
    _bannerView = std::make_unique<adsdk::admob::BannerView>(id, SizeOf(size), PositionOf(position));
    _bannerView->OnAdLoaded().Subscribe(_relay.Wrap([this] { OnAdLoaded(); }));
    _bannerView->OnAdFailedToLoad().Subscribe(_relay.Wrap([this](const std::string& m) { OnAdFailedToLoad(m); }));
    // Show re-arms _firstImpression, so opening the same banner several times logs at most one
    // impression from this handler.
    _bannerView->OnAdOpening().Subscribe(_relay.Wrap([this] {
        if (!_firstImpression) return;
        _firstImpression = false;
        Log(AD_TYPE::BANNER, AD_EVENT::IMPRESSION, _id);
    }));
    _bannerView->OnAdClosed().Subscribe(_relay.Wrap([this] { Log(AD_TYPE::BANNER, AD_EVENT::CLOSED, _id); }));
    _bannerView->OnAdLeavingApplication().Subscribe(
        _relay.Wrap([this] { Log(AD_TYPE::BANNER, AD_EVENT::CLICKED, _id); }));
    _bannerView->LoadAd(AdRequest{});
}

// The library reloads a shown banner by itself; every reload arrives here too.
void AdMobBanner::OnAdLoaded() {
    _inRequesting = false;
    _isLoaded = true;
    Log(AD_TYPE::BANNER, AD_EVENT::LOADED, _id);
    if (_isShown) {
        Log(AD_TYPE::BANNER, AD_EVENT::IMPRESSION, _id);
        if (_firstImpression) {
            _firstImpression = false;
            Log(AD_TYPE::BANNER, AD_EVENT::IMPRESSION, _id);
        }
    }
    // The callback is kept after the answer, so a self-reload answers it again until a new request
    // replaces it or Unsubscribe clears it.
    Answer(OnLoaded, true);
}

// Clearing the loaded and requesting flags lets the next Request start a fresh load instead of
// answering true or waiting.
void AdMobBanner::OnAdFailedToLoad(const std::string& message) {
    _isLoaded = false;
    _isShown = false;
    _inRequesting = false;
    AdsLogger::LogEvent(kSource, AD_TYPE::BANNER, AD_EVENT::FAILED, message, _id);
    Answer(OnLoaded, false);
}

// When the banner is not loaded or is already shown, the call is ignored: neither callback is
// stored or run, and those of the current showing stay in place.
void AdMobBanner::Show(Callback shownCalback, Callback hidedCalback) {
    if (!_isLoaded || _isShown) return;
    _isShown = true;
    _firstImpression = true;
    OnShown = std::move(shownCalback);
    OnHided = std::move(hidedCalback);
    Log(AD_TYPE::BANNER, AD_EVENT::SHOW, _id);
    if (_bannerView) _bannerView->Show();
    Call(OnShown);
}

// Acts only on a shown banner; one that is loaded but not yet shown is kept for a later Show.
void AdMobBanner::Dispose() {
    if (!_bannerView || !_isShown) return;
    AdsLogger::LogEvent(kSource, AD_TYPE::BANNER, AD_EVENT::DISPOSED);
    _bannerView->Destroy();
    _bannerView.reset();
    _relay.NewGeneration();
    _isLoaded = false;
    _isShown = false;
    // Runs after the state is reset, so a request made from inside the callback starts a new load
    // instead of being told the old banner is loaded.
    Call(OnHided);
}

void AdMobBanner::Unsubscribe() {
    OnShown = nullptr;
    OnHided = nullptr;
    OnLoaded = nullptr;
}

// ---- interstitial -----------------------------------------------------------------------

void AdMobInterstitial::Request(const std::string& id, BoolCallback loadedCallback) {
    OnLoaded = std::move(loadedCallback);
    if (_disabled) {
        AdsLogger::LogEvent(kSource, AD_TYPE::INTER, AD_EVENT::DISABLE);
        Answer(OnLoaded, false);
        return;
    }
    // The library is asked each time instead of a local flag, so an ad it no longer reports as
    // loaded is requested anew.
    if (IsLoaded()) {
        Answer(OnLoaded, true);
        return;
    }
    if (_inRequesting) return;
    _id = id;
    _inRequesting = true;
    Log(AD_TYPE::INTER, AD_EVENT::REQUEST, _id);
    // The object of an earlier showing is not destroyed when it closes; it stays until this point.
    if (_interstitial) _interstitial->Destroy();
    _relay.NewGeneration();
    _interstitial = std::make_unique<adsdk::admob::InterstitialAd>(id);
    _interstitial->OnAdLoaded().Subscribe(_relay.Wrap([this] {
        _inRequesting = false;
        Log(AD_TYPE::INTER, AD_EVENT::LOADED, _id);
        Answer(OnLoaded, true);
    }));
    _interstitial->OnAdFailedToLoad().Subscribe(_relay.Wrap([this](const std::string& message) {
        _inRequesting = false;
        AdsLogger::LogEvent(kSource, AD_TYPE::INTER, AD_EVENT::FAILED, message, _id);
        Answer(OnLoaded, false);
    }));
    _interstitial->OnAdOpening().Subscribe(_relay.Wrap([this] { Log(AD_TYPE::INTER, AD_EVENT::IMPRESSION, _id); }));
    _interstitial->OnAdClosed().Subscribe(_relay.Wrap([this] {
        Log(AD_TYPE::INTER, AD_EVENT::CLOSED, _id);
        Call(OnClosed);
    }));
    _interstitial->OnAdLeavingApplication().Subscribe(
        _relay.Wrap([this] { Log(AD_TYPE::INTER, AD_EVENT::CLICKED, _id); }));
    _interstitial->LoadAd(AdRequest{});
}

void AdMobInterstitial::Show(Callback shownCalback, Callback hidedCalback) {
    if (!IsLoaded()) return;
    // Stored before the library's Show call, so a close event finds the callback of this showing.
    OnClosed = std::move(hidedCalback);
    OnOpened = std::move(shownCalback);
    Log(AD_TYPE::INTER, AD_EVENT::SHOW, _id);
    _interstitial->Show();
    // Runs right after the library call, not on the opening event; that event only logs the
    // impression.
    Call(OnOpened);
}

void AdMobInterstitial::Unsubscribe() {
    OnOpened = nullptr;
    OnClosed = nullptr;
    OnLoaded = nullptr;
}

// ---- rewarded ---------------------------------------------------------------------------

AdMobReward::AdMobReward() {
    // The video object outlives single requests, so the handlers are attached once and log
    // whichever _id the latest started request stored.
    auto& video = adsdk::admob::RewardBasedVideoAd::Instance();
    video.OnAdLoaded().Subscribe(_relay.Wrap([this] {
        _inRequesting = false;
        Log(AD_TYPE::REWARDED, AD_EVENT::LOADED, _id);
        Answer(OnLoaded, true);
    }));
    video.OnAdFailedToLoad().Subscribe(_relay.Wrap([this](const std::string& message) {
        _inRequesting = false;
        AdsLogger::LogEvent(kSource, AD_TYPE::REWARDED, AD_EVENT::FAILED, message, _id);
        Answer(OnLoaded, false);
    }));
    video.OnAdOpening().Subscribe(_relay.Wrap([this] { Log(AD_TYPE::REWARDED, AD_EVENT::IMPRESSION, _id); }));
    video.OnAdStarted().Subscribe(_relay.Wrap([] {}));
    // Only records the reward. The outcome is reported on close, when the player is back from the
    // video.
    video.OnAdRewarded().Subscribe(_relay.Wrap([this] { _whatched = true; }));
    video.OnAdClosed().Subscribe(_relay.Wrap([this] { OnAdClosed(); }));
    video.OnAdLeavingApplication().Subscribe(_relay.Wrap([this] { Log(AD_TYPE::REWARDED, AD_EVENT::CLICKED, _id); }));
}

void AdMobReward::Request(const std::string& id, BoolCallback loadedCallback) {
    OnLoaded = std::move(loadedCallback);
    if (_disabled) {
        AdsLogger::LogEvent(kSource, AD_TYPE::REWARDED, AD_EVENT::DISABLE);
        Answer(OnLoaded, false);
        return;
    }
    if (IsLoaded()) {
        Answer(OnLoaded, true);
        return;
    }
    if (_inRequesting) return;
    _id = id;
    // Lets Show accept the ad this request will load.
    _isShown = false;
    _inRequesting = true;
    Log(AD_TYPE::REWARDED, AD_EVENT::REQUEST, _id);
    adsdk::admob::RewardBasedVideoAd::Instance().LoadAd(AdRequest{}, id);
}

void AdMobReward::Show(Callback shownCallback, Callback closedCallback, Callback watchedCallback) {
    // _isShown blocks a second Show even if the shared object still reports a loaded video.
    if (!IsLoaded() || _isShown) return;
    _isShown = true;
    OnShown = std::move(shownCallback);
    OnClosed = std::move(closedCallback);
    OnWatched = std::move(watchedCallback);
    Log(AD_TYPE::REWARDED, AD_EVENT::SHOW, _id);
    adsdk::admob::RewardBasedVideoAd::Instance().Show();
    Call(OnShown);
}

// Calls exactly one of two callbacks. A reward event followed by a close logs COMPLETED and runs
// OnWatched; a close without one logs CLOSED and runs OnClosed.
void AdMobReward::OnAdClosed() {
    _isShown = false;
    if (_whatched) {
        Log(AD_TYPE::REWARDED, AD_EVENT::COMPLETED, _id);
        // Reset before the callback runs, so the next video starts as unwatched.
        _whatched = false;
        Call(OnWatched);
    } else {
        Log(AD_TYPE::REWARDED, AD_EVENT::CLOSED, _id);
        Call(OnClosed);
    }
}

// Drops the callbacks only; a load in flight goes on and its events still update the flags.
void AdMobReward::Unsubscribe() {
    OnShown = nullptr;
    OnClosed = nullptr;
    OnWatched = nullptr;
    OnLoaded = nullptr;
}

}  // namespace AdsSystem

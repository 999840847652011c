/*
 * Maps the AdMob ad classes onto the sandbox's units. Each object owns a shared Impl that joins a
 * unit to its notifications; calls go down through the detail functions and the answers return
 * through Deliver on the library's thread. Banners and interstitials are separate objects, each
 * bound to one ad unit, while the rewarded video is one object per run that gets its ad unit with
 * every load. The application id and that object live in the run's state.
 */
#include "platform/adsdk/GoogleMobileAds.h"

#include "engine/core/RunState.h"
#include "platform/adsdk/SandboxInternal.h"

namespace adsdk::admob {

using detail::Notice;

namespace {
// Kept per run rather than in plain statics, so a new run begins with an empty id and no rewarded
// object.
struct AdMobState {
    std::string appId;
    std::unique_ptr<RewardBasedVideoAd> rewarded;
};
AdMobState& S() { return engine::PerRun<AdMobState>::Get(); }
}  // namespace

void MobileAds::Initialize(const std::string& appId) { S().appId = appId; }
const std::string& MobileAds::AppId() { return S().appId; }

// The five notifications of banners and interstitials; the rewarded video adds two.
struct FullNotifications {
    Notification onLoaded, onOpening, onStarted, onRewarded, onClosed, onLeaving;
    FailedNotification onFailed;

    // An impression is reported as opening and a click as leaving the application. A refused
    // reward has no notification here: the listener sees onClosed without an onRewarded before it.
    void Raise(Notice notice, const std::string& text) {
        switch (notice) {
            case Notice::Loaded: onLoaded.Raise(); break;
            case Notice::Failed: onFailed.Raise(text); break;
            case Notice::Impression: onOpening.Raise(); break;
            case Notice::Started: onStarted.Raise(); break;
            case Notice::Rewarded: onRewarded.Raise(); break;
            case Notice::RewardRefused: break;
            case Notice::Clicked: onLeaving.Raise(); break;
            case Notice::Closed: onClosed.Raise(); break;
        }
    }
};

// ---- banner ---------------------------------------------------------------------------

struct BannerView::Impl : detail::Unit, FullNotifications {
    Impl() : Unit(Network::AdMob, Format::Banner) {}
    void Deliver(Notice notice, const std::string& text) override {
        // A tap on a banner opens the ad and leaves the application.
        if (notice == Notice::Clicked) onOpening.Raise();
        Raise(notice, text);
    }
};

// The ad unit goes into the shared Impl, where the sandbox reads it; size and position stay in the
// view, and position is read again at every Show.
BannerView::BannerView(const std::string& adUnitId, AdSize size, AdPosition position)
    : _impl(std::make_shared<Impl>()), _size(size), _position(position) {
    _impl->placement = adUnitId;
}
BannerView::~BannerView() { detail::Destroy(_impl); }

Notification& BannerView::OnAdLoaded() { return _impl->onLoaded; }
FailedNotification& BannerView::OnAdFailedToLoad() { return _impl->onFailed; }
Notification& BannerView::OnAdOpening() { return _impl->onOpening; }
Notification& BannerView::OnAdClosed() { return _impl->onClosed; }
Notification& BannerView::OnAdLeavingApplication() { return _impl->onLeaving; }

void BannerView::LoadAd(const AdRequest&) {
    if (!_impl->destroyed) detail::Load(_impl);
}
// Loading is not required: the strip appears at once even if no load has been answered yet. A
// banner that is already on screen is left as it is.
void BannerView::Show() {
    if (!_impl->destroyed)
        detail::ShowBanner(_impl, _position == AdPosition::Top ? detail::StripPlace::Top : detail::StripPlace::Bottom);
}
// Takes the strip away but leaves the unit alive and its loaded flag unchanged, so Show can bring
// it back. Destroy is final: later LoadAd and Show calls do nothing.
void BannerView::Hide() { detail::Remove(_impl); }
void BannerView::Destroy() { detail::Destroy(_impl); }

// ---- interstitial ---------------------------------------------------------------------

struct InterstitialAd::Impl : detail::Unit, FullNotifications {
    Impl() : Unit(Network::AdMob, Format::Interstitial) {}
    void Deliver(Notice notice, const std::string& text) override { Raise(notice, text); }
};

InterstitialAd::InterstitialAd(const std::string& adUnitId) : _impl(std::make_shared<Impl>()) {
    _impl->placement = adUnitId;
}
InterstitialAd::~InterstitialAd() { detail::Destroy(_impl); }

Notification& InterstitialAd::OnAdLoaded() { return _impl->onLoaded; }
FailedNotification& InterstitialAd::OnAdFailedToLoad() { return _impl->onFailed; }
Notification& InterstitialAd::OnAdOpening() { return _impl->onOpening; }
Notification& InterstitialAd::OnAdClosed() { return _impl->onClosed; }
Notification& InterstitialAd::OnAdLeavingApplication() { return _impl->onLeaving; }

void InterstitialAd::LoadAd(const AdRequest&) {
    if (!_impl->destroyed) detail::Load(_impl);
}
// The flag is atomic because the delivery thread sets it while the game asks from its own thread.
bool InterstitialAd::IsLoaded() const { return _impl->loaded.load(); }
void InterstitialAd::Show() {
    // Gives no answer: if the ad is not loaded or another full-screen ad is open, nothing happens
    // and no notification follows.
    if (!_impl->destroyed) detail::ShowFullScreen(_impl);
}
void InterstitialAd::Destroy() { detail::Destroy(_impl); }

// ---- rewarded video ---------------------------------------------------------------------

struct RewardBasedVideoAd::Impl : detail::Unit, FullNotifications {
    Impl() : Unit(Network::AdMob, Format::Rewarded) {}
    void Deliver(Notice notice, const std::string& text) override { Raise(notice, text); }
};

RewardBasedVideoAd::RewardBasedVideoAd() : _impl(std::make_shared<Impl>()) {}
RewardBasedVideoAd::~RewardBasedVideoAd() { detail::Destroy(_impl); }

// Created at the first call. The reference is good only as long as the run's state, so it must not
// be kept for the next run.
RewardBasedVideoAd& RewardBasedVideoAd::Instance() {
    auto& s = S();
    if (!s.rewarded) s.rewarded = std::make_unique<RewardBasedVideoAd>();
    return *s.rewarded;
}

Notification& RewardBasedVideoAd::OnAdLoaded() { return _impl->onLoaded; }
FailedNotification& RewardBasedVideoAd::OnAdFailedToLoad() { return _impl->onFailed; }
Notification& RewardBasedVideoAd::OnAdOpening() { return _impl->onOpening; }
Notification& RewardBasedVideoAd::OnAdStarted() { return _impl->onStarted; }
Notification& RewardBasedVideoAd::OnAdRewarded() { return _impl->onRewarded; }
Notification& RewardBasedVideoAd::OnAdClosed() { return _impl->onClosed; }
Notification& RewardBasedVideoAd::OnAdLeavingApplication() { return _impl->onLeaving; }

void RewardBasedVideoAd::LoadAd(const AdRequest&, const std::string& adUnitId) {
    // The placement changes with every load, since one object serves all rewarded ad units. It
    // must be set before Load, so that the shown ad carries the new one.
    _impl->placement = adUnitId;
    detail::Load(_impl);
}
bool RewardBasedVideoAd::IsLoaded() const { return _impl->loaded.load(); }
// No destroyed test is needed as in the other classes, because only the destructor destroys this
// unit.
void RewardBasedVideoAd::Show() { detail::ShowFullScreen(_impl); }

}  // namespace adsdk::admob

/*
 * Maps the Audience Network ad classes onto the sandbox's units. Each ad object owns a shared Impl
 * that is both the unit the sandbox works on and the holder of the callbacks. Calls go down
 * through the detail functions; notices come back through Deliver, on the library's thread, and
 * Raise turns each into the matching callback. The loaded and destroyed flags of the unit decide
 * whether a call is passed on, so an ad must have reported its load before Show does anything.
 */
#include "platform/adsdk/AudienceNetwork.h"

#include "platform/adsdk/SandboxInternal.h"

namespace adsdk::audience {

using detail::Notice;

float AdUtility::Height() { return detail::ScreenHeightPoints(); }

// The callbacks every Audience Network ad has; the full-screen ones add a close and an
// activity notification, the rewarded video its reward answers.
struct Callbacks {
    Callback didLoad, impression, click, close, activityDestroyed, rewardSucceeded, rewardFailed;
    ErrorCallback failed;

    // Only the failure callback receives the text. Started has no callback in this library and is
    // dropped.
    void Raise(Notice notice, const std::string& text) {
        switch (notice) {
            case Notice::Loaded: didLoad.Raise(); break;
            case Notice::Failed: failed.Raise(text); break;
            case Notice::Impression: impression.Raise(); break;
            case Notice::Started: break;
            case Notice::Rewarded: rewardSucceeded.Raise(); break;
            case Notice::RewardRefused: rewardFailed.Raise(); break;
            case Notice::Clicked: click.Raise(); break;
            case Notice::Closed: close.Raise(); break;
        }
    }
};

// Fixes the network and the format of a unit at compile time and joins it to its callbacks, so
// each Impl below needs no code of its own.
template <Format F>
struct UnitOf : detail::Unit, Callbacks {
    UnitOf() : Unit(Network::AudienceNetwork, F) {}
    void Deliver(Notice notice, const std::string& text) override { Raise(notice, text); }
};

// ---- banner ---------------------------------------------------------------------------

struct AdView::Impl : UnitOf<Format::Banner> {};

// The Impl is shared because waiting routines and queued notices hold it too; it can outlive the
// ad object.
AdView::AdView(const std::string& placementId, AdSize) : _impl(std::make_shared<Impl>()) {
    _impl->placement = placementId;
}
// Marks the unit as destroyed, so notices still in the queue are dropped instead of reaching
// callbacks whose owner is gone.
AdView::~AdView() { detail::Destroy(_impl); }

Callback& AdView::AdViewDidLoad() { return _impl->didLoad; }
ErrorCallback& AdView::AdViewDidFailWithError() { return _impl->failed; }
Callback& AdView::AdViewWillLogImpression() { return _impl->impression; }
Callback& AdView::AdViewDidClick() { return _impl->click; }

void AdView::LoadAd() {
    if (!_impl->destroyed) detail::Load(_impl);
}

bool AdView::Show(float y) {
    if (_impl->destroyed || !_impl->loaded) return false;
    // Only the sign of y counts: -1 gives the bottom, while 0 and 200 both give the top.
    detail::ShowBanner(_impl, y < 0 ? detail::StripPlace::Bottom : detail::StripPlace::Top);
    return true;
}

bool AdView::Show(float x, float y) {
    if (_impl->destroyed || !_impl->loaded) return false;
    // Here x and y are library points counted from the left and the top edge of the screen.
    detail::ShowBanner(_impl, detail::StripPlace::At, x, y);
    return true;
}

// Disposing twice, or disposing and then destructing, is harmless: the flags are set again and
// there is nothing left to remove.
void AdView::Dispose() { detail::Destroy(_impl); }

// ---- interstitial ---------------------------------------------------------------------

struct InterstitialAd::Impl : UnitOf<Format::Interstitial> {};

InterstitialAd::InterstitialAd(const std::string& placementId) : _impl(std::make_shared<Impl>()) {
    _impl->placement = placementId;
}
InterstitialAd::~InterstitialAd() { detail::Destroy(_impl); }

Callback& InterstitialAd::InterstitialAdDidLoad() { return _impl->didLoad; }
ErrorCallback& InterstitialAd::InterstitialAdDidFailWithError() { return _impl->failed; }
Callback& InterstitialAd::InterstitialAdWillLogImpression() { return _impl->impression; }
Callback& InterstitialAd::InterstitialAdDidClick() { return _impl->click; }
Callback& InterstitialAd::InterstitialAdDidClose() { return _impl->close; }
Callback& InterstitialAd::InterstitialAdActivityDestroyed() { return _impl->activityDestroyed; }

void InterstitialAd::LoadAd() {
    if (!_impl->destroyed) detail::Load(_impl);
}
// Tells only that the ad was not disposed; it can be true before the ad has loaded.
bool InterstitialAd::IsValid() const { return !_impl->destroyed; }
bool InterstitialAd::Show() {
    // Showing uses up the load, so another Show answers false until a new LoadAd has succeeded.
    if (_impl->destroyed || !_impl->loaded) return false;
    detail::ShowFullScreen(_impl);
    return true;
}
void InterstitialAd::Dispose() { detail::Destroy(_impl); }

// ---- rewarded video ---------------------------------------------------------------------

struct RewardedVideoAd::Impl : UnitOf<Format::Rewarded> {};

// The reward data stays in this object for rewardData(); the sandbox unit receives only the
// placement.
RewardedVideoAd::RewardedVideoAd(const std::string& placementId, RewardData rewardData)
    : _impl(std::make_shared<Impl>()), _rewardData(std::move(rewardData)) {
    _impl->placement = placementId;
}
RewardedVideoAd::~RewardedVideoAd() { detail::Destroy(_impl); }

Callback& RewardedVideoAd::RewardedVideoAdDidLoad() { return _impl->didLoad; }
ErrorCallback& RewardedVideoAd::RewardedVideoAdDidFailWithError() { return _impl->failed; }
Callback& RewardedVideoAd::RewardedVideoAdWillLogImpression() { return _impl->impression; }
Callback& RewardedVideoAd::RewardedVideoAdDidClick() { return _impl->click; }
// Raised when the countdown has run to its end and the verify setting is on. The ad is still open
// then, so this comes before the close callback.
Callback& RewardedVideoAd::RewardedVideoAdDidSucceed() { return _impl->rewardSucceeded; }
// Raised when the ad is closed before the countdown ends, again only with verify on. With verify
// off neither reward callback comes.
Callback& RewardedVideoAd::RewardedVideoAdDidFail() { return _impl->rewardFailed; }
Callback& RewardedVideoAd::RewardedVideoAdDidClose() { return _impl->close; }
Callback& RewardedVideoAd::RewardedVideoAdActivityDestroyed() { return _impl->activityDestroyed; }

void RewardedVideoAd::LoadAd() {
    if (!_impl->destroyed) detail::Load(_impl);
}
bool RewardedVideoAd::IsValid() const { return !_impl->destroyed; }
bool RewardedVideoAd::Show() {
    if (_impl->destroyed || !_impl->loaded) return false;
    detail::ShowFullScreen(_impl);
    return true;
}
void RewardedVideoAd::Dispose() { detail::Destroy(_impl); }

}  // namespace adsdk::audience

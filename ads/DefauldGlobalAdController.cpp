/*
 * Runs the game's ads through the Ads manager and its cross-promo through two optional helper
 * controllers. A full-screen show wraps the caller's callbacks so that the application-state
 * tracker hears of the opening and closing first; once the ad closes, the wrapper also sets up the
 * ad ids and requests the next one, so the cycle continues without the game. Init must come before
 * ad requests and shows, since it starts Karvona and then Ads. The session flag belongs to the run
 * and not to a controller, so swapping controllers does not count a run twice.
 */
#include "ads/DefauldGlobalAdController.h"

#include "ads/Ads.h"
#include "ads/plugin/Karvona.h"
#include "crosspromo/CrossPromo.h"
#include "engine/core/RunState.h"
#include "engine/prefs/PlayerPrefs.h"
#include "session/ApplicationStates.h"

using namespace AdsSystem;
using CrossPromoSystem::CrossPromo;
using KarvonaSDK::Karvona;
using KarvonaSDK::Utils;
using engine::Invoke;
using engine::PlayerPrefs;

namespace GlobalAdsService {

namespace {

// Preferences key of the stored run count; under another name the count would start again from 0.
constexpr const char* kSessionKey = "SESSION";

// Shared by every controller of the run.
struct SessionState {
    bool _incresedSession = false;
};

// The application-state tracker hears of every covering ad; it is none once the run is
// quitting.
void ReportShowAd() {
    // The pointer is fetched on each report rather than kept, because the tracker can disappear
    // between an ad's opening and its closing.
    if (auto* states = SessionSystem::ApplicationStates::Instance()) states->OnShowAd();
}
void ReportCloseAd() {
    if (auto* states = SessionSystem::ApplicationStates::Instance()) states->OnCloseAd();
}

// The caller's show callback, after the tracker hears of the opening.
Callback Opened(Callback onShow) {
    return [onShow] {
        ReportShowAd();
        Invoke(onShow);
    };
}
// The caller's close callback, after the tracker hears of the closing; then `next`.
Callback Closed(Callback onClose, Callback next = nullptr) {
    return [onClose, next] {
        ReportCloseAd();
        Invoke(onClose);
        Invoke(next);
    };
}

AD_SOURCE SourceOf(const AdControllerPtr& c) { return c ? c->Source() : AD_SOURCE::NONE; }

}  // namespace

int DefauldGlobalAdController::Session() {
    auto& s = engine::PerRun<SessionState>::Get();
    // With 4 stored, the first call of a run writes 5 and returns 5, and a second call returns 5
    // again. A missing key reads as 0, so the first counted run is 1. A run in which nothing calls
    // Session is not counted.
    if (!s._incresedSession) {
        s._incresedSession = true;
        PlayerPrefs::SetInt(kSessionKey, PlayerPrefs::GetInt(kSessionKey, 0) + 1);
    }
    return PlayerPrefs::GetInt(kSessionKey, 0);
}

bool DefauldGlobalAdController::IsInterstitialAdLoaded() { return Ads::IsInterstitialLoaded(); }
bool DefauldGlobalAdController::IsRewardAdLoaded() { return Ads::IsRewardLoaded(); }
bool DefauldGlobalAdController::IsInterstitialCrossPromoLoaded() { return CrossPromo::InterstitialLoaded(); }
bool DefauldGlobalAdController::IsVideoInCutCrossPromoLoaded() { return CrossPromo::VideoIncutLoaded(); }
bool DefauldGlobalAdController::IsInterstitialCrossPromoShown() { return CrossPromo::InterstitiaIsShown(); }
bool DefauldGlobalAdController::IsVideoInCutCrossPromoShown() { return CrossPromo::VideoIncutIsShown(); }
AD_SOURCE DefauldGlobalAdController::CurrentInterstitialSource() { return SourceOf(Ads::CurrentInterstitialController()); }
AD_SOURCE DefauldGlobalAdController::CurrentRewardedSource() { return SourceOf(Ads::CurrentRewardedController()); }

void DefauldGlobalAdController::Init() {
    if (_inited) return;
    Karvona::Init();
    Ads::Init();
    // The load result is ignored, so ShowBanner is called after a failed load too. These start-up
    // requests go straight to Ads, past the trust check of the Request methods.
    Ads::RequestBanner(BannerSize::SMART_BANNER, BannerPosition::BOTTOM, [](bool) { Ads::ShowBanner(nullptr, nullptr); });
    Ads::RequestInterstitial(nullptr);
    Ads::RequestRewarded(nullptr);
    _inited = true;
}

void DefauldGlobalAdController::RequestInterstitialAd(BoolCallback onLoaded) {
    // Without trust the call ends here and onLoaded is never invoked, so a caller must not wait
    // for it.
    if (!Utils::IsClientTrust()) return;
    // Runs before the request, so that the ids are in place when a requester reads them.
    Karvona::SetUpAdIds();
    Ads::RequestInterstitial(std::move(onLoaded));
}

void DefauldGlobalAdController::RequestRewardAd(BoolCallback onLoaded) {
    if (!Utils::IsClientTrust()) return;
    Karvona::SetUpAdIds();
    Ads::RequestRewarded(std::move(onLoaded));
}

void DefauldGlobalAdController::RequestBannerAd(BannerSize size, BannerPosition position, BoolCallback loadedCallback) {
    if (!Utils::IsClientTrust()) return;
    Karvona::SetUpAdIds();
    Ads::RequestBanner(size, position, std::move(loadedCallback));
}

// The re-requests after a closed ad are not gated by the trust check: preloading
// sustains itself.
void DefauldGlobalAdController::ShowInterstitialAd(Callback onShow, Callback onClose) {
    // On closing, the order is tracker, caller's onClose, then ids and next request, so the game
    // has its answer before preloading starts.
    Ads::ShowInterstitial(Opened(std::move(onShow)), Closed(std::move(onClose), [] {
                              Karvona::SetUpAdIds();
                              Ads::RequestInterstitial(nullptr);
                          }));
}

void DefauldGlobalAdController::ShowRewardAd(Callback onShow, Callback onRewarded, Callback onClosed) {
    // Given to both endings below, so the next video is requested whichever of them the ad layer
    // invokes.
    auto next = [] {
        Karvona::SetUpAdIds();
        Ads::RequestRewarded(nullptr);
    };
    // Ads takes the closed callback before the rewarded one, the reverse of this method's own
    // parameters.
    Ads::ShowRewarded(Opened(std::move(onShow)), Closed(std::move(onClosed), next), Closed(std::move(onRewarded), next));
}

void DefauldGlobalAdController::ShowRewardOrInterAd(Callback onShow, Callback onRewarded, Callback onClosed) {
    // These are virtual calls, so a derived controller's own load checks and shows are used. With
    // neither format loaded, no callback is invoked.
    if (IsRewardAdLoaded())
        ShowRewardAd(std::move(onShow), std::move(onRewarded), std::move(onClosed));
    else if (IsInterstitialAdLoaded())
        ShowInterstitialAd(std::move(onShow), std::move(onRewarded));
}

void DefauldGlobalAdController::ShowBannerAd(Callback onShow, Callback onClose) {
    Ads::ShowBanner(std::move(onShow), std::move(onClose));
}

void DefauldGlobalAdController::HideBannerAd() { Ads::HideBanner(); }

void DefauldGlobalAdController::RequestVideoInCutCrossPromo(BoolCallback onLoaded) {
    // Without a request controller the call is dropped and onLoaded is not invoked.
    if (!_crossPromoRequest) return;
    // The caller hears the result first, and preparing follows only on true. The lambda holds
    // this, so the controller must outlive the request.
    _crossPromoRequest->RequestVideoInCut([this, onLoaded](bool res) {
        Invoke(onLoaded, res);
        if (res) PrepareVideoInCut(nullptr);
    });
}

void DefauldGlobalAdController::RequestInterstitialCrossPromo(BoolCallback onLoaded) {
    if (!_crossPromoRequest) return;
    _crossPromoRequest->RequestInterstitial([this, onLoaded](bool res) {
        Invoke(onLoaded, res);
        if (res) PrepareInterstitial(nullptr);
    });
}

void DefauldGlobalAdController::PrepareVideoInCut(Callback onPrepared) {
    if (_crossPromoRequest) _crossPromoRequest->PrepareVideoInCut(std::move(onPrepared));
}

void DefauldGlobalAdController::PrepareInterstitial(Callback onPrepared) {
    if (_crossPromoRequest) _crossPromoRequest->PrepareInterstitial(std::move(onPrepared));
}

void DefauldGlobalAdController::ShowInterstitialCrossPromo(Callback onShow, Callback onClose) {
    if (!_crossPromoShow) return;
    // No follow-up is passed: unlike a closed ad, a closed promo is not requested again here.
    _crossPromoShow->ShowInterstitial(Opened(std::move(onShow)), Closed(std::move(onClose)));
}

// The video in-cut plays inside the game: it is not reported as a covering ad.
void DefauldGlobalAdController::ShowVideoInCutCrossPromo(Callback onShow, Callback onClose) {
    if (_crossPromoShow) _crossPromoShow->ShowVideoInCut(std::move(onShow), std::move(onClose));
}

void DefauldGlobalAdController::CloseInterstitialCrossPromo() {
    if (_crossPromoShow) _crossPromoShow->CloseInterstitial();
}

void DefauldGlobalAdController::CloseVideoInCutCrossPromo() {
    if (_crossPromoShow) _crossPromoShow->CloseVideoInCut();
}

void DefauldGlobalAdController::SetVideoInСutCrossPromoPosition(Vector2 position, Vector2 size, Vector2 anchorMin,
                                                                 Vector2 anchorMax) {
    // Goes straight to CrossPromo, like the loaded and shown queries, so it does not depend on
    // _crossPromoShow.
    CrossPromo::SetVideoInСutPosition(position, size, anchorMin, anchorMax);
}

}  // namespace GlobalAdsService

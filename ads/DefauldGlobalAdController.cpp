#include "ads/DefauldGlobalAdController.h"

#include "ads/Ads.h"
#include "ads/plugin/Karvona.h"
#include "engine/core/RunState.h"
#include "engine/prefs/PlayerPrefs.h"
#include "session/ApplicationStates.h"

using namespace AdsSystem;
using engine::Invoke;
using engine::PlayerPrefs;

namespace GlobalAdsService {

namespace {

constexpr const char* kSessionKey = "SESSION";

// Shared by every controller of the run.
struct SessionState {
    bool _incresedSession = false;
};

void KarvonaInit() { KarvonaSDK::Karvona::Init(); }
void KarvonaSetUpAdIds() { KarvonaSDK::Karvona::SetUpAdIds(); }
bool IsClientTrust() { return KarvonaSDK::Utils::IsClientTrust(); }
// The application-state tracker tells covered play time from active play.
void ReportShowAd() {
    if (auto* states = SessionSystem::ApplicationStates::Instance()) states->OnShowAd();
}
void ReportCloseAd() {
    if (auto* states = SessionSystem::ApplicationStates::Instance()) states->OnCloseAd();
}
// seam: CrossPromoSystem::CrossPromo (InterstitialLoaded, VideoIncutLoaded,
// InterstitiaIsShown, VideoIncutIsShown, SetVideoInСutPosition). Without the cross-promo
// controller nothing is loaded or shown.
bool CrossPromoAnswer() { return false; }

AD_SOURCE SourceOf(const AdControllerPtr& c) { return c ? c->Source() : AD_SOURCE::NONE; }

}  // namespace

int DefauldGlobalAdController::Session() {
    auto& s = engine::PerRun<SessionState>::Get();
    if (!s._incresedSession) {
        s._incresedSession = true;
        PlayerPrefs::SetInt(kSessionKey, PlayerPrefs::GetInt(kSessionKey, 0) + 1);
    }
    return PlayerPrefs::GetInt(kSessionKey, 0);
}

bool DefauldGlobalAdController::IsInterstitialAdLoaded() { return Ads::IsInterstitialLoaded(); }
bool DefauldGlobalAdController::IsRewardAdLoaded() { return Ads::IsRewardLoaded(); }
bool DefauldGlobalAdController::IsInterstitialCrossPromoLoaded() { return CrossPromoAnswer(); }
bool DefauldGlobalAdController::IsVideoInCutCrossPromoLoaded() { return CrossPromoAnswer(); }
bool DefauldGlobalAdController::IsInterstitialCrossPromoShown() { return CrossPromoAnswer(); }
bool DefauldGlobalAdController::IsVideoInCutCrossPromoShown() { return CrossPromoAnswer(); }
AD_SOURCE DefauldGlobalAdController::CurrentInterstitialSource() { return SourceOf(Ads::CurrentInterstitialController()); }
AD_SOURCE DefauldGlobalAdController::CurrentRewardedSource() { return SourceOf(Ads::CurrentRewardedController()); }

void DefauldGlobalAdController::Init() {
    if (_inited) return;
    KarvonaInit();
    Ads::Init();
    Ads::RequestBanner(BannerSize::SMART_BANNER, BannerPosition::BOTTOM, [](bool) { Ads::ShowBanner(nullptr, nullptr); });
    Ads::RequestInterstitial(nullptr);
    Ads::RequestRewarded(nullptr);
    _inited = true;
}

void DefauldGlobalAdController::RequestInterstitialAd(BoolCallback onLoaded) {
    if (!IsClientTrust()) return;
    KarvonaSetUpAdIds();
    Ads::RequestInterstitial(std::move(onLoaded));
}

void DefauldGlobalAdController::RequestRewardAd(BoolCallback onLoaded) {
    if (!IsClientTrust()) return;
    KarvonaSetUpAdIds();
    Ads::RequestRewarded(std::move(onLoaded));
}

void DefauldGlobalAdController::RequestBannerAd(BannerSize size, BannerPosition position, BoolCallback loadedCallback) {
    if (!IsClientTrust()) return;
    KarvonaSetUpAdIds();
    Ads::RequestBanner(size, position, std::move(loadedCallback));
}

// The re-requests after a closed ad are not gated by the trust check: preloading
// sustains itself.
void DefauldGlobalAdController::ShowInterstitialAd(Callback onShow, Callback onClose) {
    Ads::ShowInterstitial(
        [onShow] {
            ReportShowAd();
            Invoke(onShow);
        },
        [onClose] {
            ReportCloseAd();
            Invoke(onClose);
            KarvonaSetUpAdIds();
            Ads::RequestInterstitial(nullptr);
        });
}

void DefauldGlobalAdController::ShowRewardAd(Callback onShow, Callback onRewarded, Callback onClosed) {
    auto closedThen = [](Callback callback) {
        return [callback] {
            ReportCloseAd();
            Invoke(callback);
            KarvonaSetUpAdIds();
            Ads::RequestRewarded(nullptr);
        };
    };
    Ads::ShowRewarded(
        [onShow] {
            ReportShowAd();
            Invoke(onShow);
        },
        closedThen(onClosed), closedThen(onRewarded));
}

void DefauldGlobalAdController::ShowRewardOrInterAd(Callback onShow, Callback onRewarded, Callback onClosed) {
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
    if (!_crossPromoRequest) return;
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
    _crossPromoShow->ShowInterstitial(
        [onShow] {
            ReportShowAd();
            Invoke(onShow);
        },
        [onClose] {
            ReportCloseAd();
            Invoke(onClose);
        });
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

void DefauldGlobalAdController::SetVideoInСutCrossPromoPosition(Vector2, Vector2, Vector2, Vector2) {
    // seam: CrossPromoSystem::CrossPromo::SetVideoInСutPosition(position, size, anchorMin, anchorMax).
}

}  // namespace GlobalAdsService

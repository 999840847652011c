/*
 * Adapts the plug-in's ad manager to the game's ad controller interface. Init subscribes once to
 * the plug-in listener's events, and each event invokes whatever callback its slot member holds at
 * that moment. Requests and shows work by filling those slots, so a new request or show of a kind
 * replaces the earlier callback. Showing and closing are also reported to the session states. Init
 * ends by starting the first banner, after a promo on a first start.
 */
#include "ads/plugin/KarvonaGlobalAdsDefauld.h"

#include "ads/BaseCrossPromoControllers.h"
#include "ads/plugin/AdManagerKarvona.h"
#include "ads/plugin/Karvona.h"
#include "crosspromo/CrossPromo.h"
#include "session/ApplicationStates.h"

namespace KarvonaSDK {

using AdsSystem::AD_SOURCE;
using AdsSystem::BannerPosition;
using AdsSystem::BannerSize;
using engine::Invoke;
using GlobalAdsService::BoolCallback;
using GlobalAdsService::Callback;

namespace {

// Without an ApplicationStates instance the report is simply dropped.
void ReportShowAd() {
    if (auto* states = SessionSystem::ApplicationStates::Instance()) states->OnShowAd();
}

void ReportCloseAd() {
    if (auto* states = SessionSystem::ApplicationStates::Instance()) states->OnCloseAd();
}

// A request answered at once when the ad is ready; otherwise kept, and answered true by
// every later load notification of its kind.
void Request(bool loaded, Callback& pending, BoolCallback onLoaded) {
    // Drops the earlier request of this kind whether or not the ad is ready. It comes before the
    // Invoke below, so a new request made from inside the callback is not wiped afterwards.
    pending = nullptr;
    // A ready ad is answered before this function returns, and nothing is kept, so later loads do
    // not reach this callback.
    if (loaded) {
        Invoke(onLoaded, true);
        return;
    }
    // Only true is ever delivered; a load that fails leaves the callback waiting. The slot is not
    // emptied when it fires.
    pending = [onLoaded = std::move(onLoaded)] { Invoke(onLoaded, true); };
}

// Invokes `callback`, then reports the closing.
Callback ThenClose(Callback callback) {
    return [callback = std::move(callback)] {
        Invoke(callback);
        ReportCloseAd();
    };
}

}  // namespace

KarvonaGlobalAdsDefauld::KarvonaGlobalAdsDefauld() = default;
// Members are destroyed in reverse order of declaration, so the listener subscriptions go first,
// then _alive, and the callback slots after both.
KarvonaGlobalAdsDefauld::~KarvonaGlobalAdsDefauld() = default;

void KarvonaGlobalAdsDefauld::Init() {
    if (_inited) return;
    Karvona::Init();
    AdManagerKarvona::Init();
    CrossPromoSystem::CrossPromo::Init();

    if (auto listener = AdManagerKarvona::AdListener()) {
        // A weak pointer does not prolong the controller's life; once _alive is gone lock() fails,
        // and the handler stops before touching `this`.
        std::weak_ptr<bool> alive = _alive;
        // Captures a pointer to the member, not the callback in it, so one subscription serves
        // every callback stored later.
        auto forward = [&](engine::Event<>& event, Callback KarvonaGlobalAdsDefauld::*field) {
            auto sub = event.Subscribe([this, alive, field] {
                if (alive.lock()) Invoke(this->*field);
            });
            _listening.emplace_back([listener, &event, sub] { event.Unsubscribe(sub); });
        };
        forward(listener->OnReworded, &KarvonaGlobalAdsDefauld::_onReworded);
        forward(listener->OnRewordLoaded, &KarvonaGlobalAdsDefauld::_onRewordLoaded);
        forward(listener->OnRewordClosed, &KarvonaGlobalAdsDefauld::_onRewordClosed);
        forward(listener->OnBannerLoaded, &KarvonaGlobalAdsDefauld::_onBannerLoaded);
        forward(listener->OnInterstitialClosed, &KarvonaGlobalAdsDefauld::_onInterstitialClosed);
        forward(listener->OnInterstitialLoaded, &KarvonaGlobalAdsDefauld::_onInterstitialLoaded);
    }
    // Must precede the start below, which uses both collaborators and skips the promo when the
    // request one is null.
    InstallCrossPromoCollaborators();

    if (_isFirstStart()) {
        // Written before the promo is asked for, so that the next start takes the other
        // path even if this promo never loads.
        Set_isFirstStart(false);
        ShowPromoThenBanner();
    } else {
        RequestAndShowBanner();
    }
    // Asked for on both paths, first start or not.
    if (_crossPromoRequest) _crossPromoRequest->RequestVideoInCut(nullptr);
    _inited = true;
}

void KarvonaGlobalAdsDefauld::InstallCrossPromoCollaborators() {
    GlobalAdsService::InstallStandardCrossPromo(_crossPromoRequest, _crossPromoShow);
}

// A chain of callbacks: request the promo, show it once loaded, and ask for the banner from the
// promo's second callback. A promo that does not load ends the chain.
void KarvonaGlobalAdsDefauld::ShowPromoThenBanner() {
    if (!_crossPromoRequest) return;
    std::weak_ptr<bool> alive = _alive;
    _crossPromoRequest->RequestInterstitial([this, alive](bool loaded) {
        if (!loaded || !alive.lock()) return;
        ShowInterstitialCrossPromo(nullptr, [this, alive] {
            if (alive.lock()) RequestAndShowBanner();
        });
    });
}

void KarvonaGlobalAdsDefauld::RequestAndShowBanner() {
    std::weak_ptr<bool> alive = _alive;
    // The bool is ignored since RequestBannerAd answers only true. The callback stays in the
    // banner slot, so later banner loads show the banner again until another banner request
    // replaces it.
    RequestBannerAd(BannerSize::BANNER_300X250, BannerPosition::BOTTOM, [this, alive](bool) {
        if (alive.lock()) ShowBannerAd(nullptr, nullptr);
    });
}

void KarvonaGlobalAdsDefauld::RequestInterstitialAd(BoolCallback onLoaded) {
    Request(IsInterstitialAdLoaded(), _onInterstitialLoaded, std::move(onLoaded));
}

void KarvonaGlobalAdsDefauld::RequestRewardAd(BoolCallback onLoaded) {
    Request(IsRewardAdLoaded(), _onRewordLoaded, std::move(onLoaded));
}

void KarvonaGlobalAdsDefauld::RequestBannerAd(BannerSize, BannerPosition, BoolCallback loadedCallback) {
    Request(IsBannerAdLoaded(), _onBannerLoaded, std::move(loadedCallback));
}

void KarvonaGlobalAdsDefauld::ShowInterstitialAd(Callback, Callback onClose) {
    _onInterstitialClosed = ThenClose(std::move(onClose));
    // Readiness is tested before the show call, so the opening is reported only for an ad that was
    // there to be shown.
    if (IsInterstitialAdLoaded()) ReportShowAd();
    AdManagerKarvona::ShowInterstitial();
}

void KarvonaGlobalAdsDefauld::ShowRewardAd(Callback, Callback onRewarded, Callback onClosed) {
    // Both slots are emptied before the opening is reported, so no callback of an earlier show can
    // answer meanwhile.
    _onRewordClosed = nullptr;
    _onReworded = nullptr;
    if (IsRewardAdLoaded()) ReportShowAd();
    _onRewordClosed = ThenClose(std::move(onClosed));
    _onReworded = ThenClose(std::move(onRewarded));
    AdManagerKarvona::ShowReward(false);
}

void KarvonaGlobalAdsDefauld::ShowRewardOrInterAd(Callback, Callback onRewarded, Callback onClosed) {
    _onRewordClosed = nullptr;
    _onReworded = nullptr;
    // Either kind counts here. With an interstitial ready and no rewarded video, ShowRewardAd
    // would report nothing, while this reports an opening.
    if (IsInterstitialAdLoaded() || IsRewardAdLoaded()) ReportShowAd();
    _onRewordClosed = ThenClose(std::move(onClosed));
    _onReworded = ThenClose(std::move(onRewarded));
    AdManagerKarvona::ShowReward(true);
}

// Neither callback is kept or invoked, and a banner is not reported to the session states.
void KarvonaGlobalAdsDefauld::ShowBannerAd(Callback, Callback) { AdManagerKarvona::ShowBanner(); }
void KarvonaGlobalAdsDefauld::HideBannerAd() { AdManagerKarvona::HideBannerAd(); }

bool KarvonaGlobalAdsDefauld::IsInterstitialAdLoaded() { return AdManagerKarvona::IsInterstitialReady(); }
bool KarvonaGlobalAdsDefauld::IsRewardAdLoaded() { return AdManagerKarvona::IsRewardedReady(); }
bool KarvonaGlobalAdsDefauld::IsBannerAdLoaded() { return AdManagerKarvona::IsBannerReady(); }

// NONE stands for no listener.
AD_SOURCE KarvonaGlobalAdsDefauld::CurrentInterstitialSource() {
    auto listener = AdManagerKarvona::AdListener();
    return listener ? listener->InterstitialSource.load() : AD_SOURCE::NONE;
}

AD_SOURCE KarvonaGlobalAdsDefauld::CurrentRewardedSource() {
    auto listener = AdManagerKarvona::AdListener();
    return listener ? listener->RewardedSource.load() : AD_SOURCE::NONE;
}

}  // namespace KarvonaSDK

/*
 * A game call enters as a static function of GlobalAds and reaches the installed controller
 * through one virtual call, so ad behaviour can be exchanged without touching the callers. An
 * empty controller stands in until GlobalAds::Init installs another; calls made before that are
 * dropped, not queued. Callbacks are moved along the way, so what becomes of them is up to the
 * controller. Code that waits for a callback needs another way out, since a controller may ignore
 * a call.
 */
#pragma once
// The one door through which the game reaches ads and the cross-promo placements: a
// static facade that forwards every call, unchanged, to an exchangeable controller.
#include <memory>

#include "ads/AdTypes.h"
#include "engine/core/Callback.h"
#include "engine/math/Math.h"

namespace GlobalAdsService {

using engine::BoolCallback;
using engine::Callback;
using engine::Vector2;

// Loads and prepares cross-promo material for a controller. The default controller holds it
// through a shared_ptr that may be empty, and its own methods test that pointer before use.
class ICrossPromoRequestController {
public:
    virtual ~ICrossPromoRequestController() = default;
    // An implementation may keep onLoaded and invoke it again on later loads or failures, so the
    // callback should bear repeated calls.
    virtual void RequestInterstitial(BoolCallback onLoaded) = 0;
    virtual void RequestVideoInCut(BoolCallback onLoaded) = 0;
    // The default controller calls this itself, with a null callback, once a video in-cut request
    // has succeeded.
    virtual void PrepareVideoInCut(Callback onPrepared) = 0;
    virtual void PrepareInterstitial(Callback onPrepared) = 0;
};

// Shows and closes what the request side has loaded. The default controller tests this pointer
// apart from the request one, so either may be absent without the other.
class ICrossPromoShowController {
public:
    virtual ~ICrossPromoShowController() = default;
    virtual void CloseVideoInCut() = 0;
    virtual void CloseInterstitial() = 0;
    virtual void ShowInterstitial(Callback onShow, Callback onClose) = 0;
    virtual void ShowVideoInCut(Callback onShow, Callback onClose) = 0;
};

// The contract behind the facade. Its operations are pure virtual, so adding one here means adding
// it to the empty and the default controller as well. An implementation decides for itself whether
// to act, and may drop a call without invoking its callback.
class IGlobalAdController {
public:
    virtual ~IGlobalAdController() = default;
    virtual int Session() = 0;
    virtual bool IsInterstitialAdLoaded() = 0;
    virtual bool IsRewardAdLoaded() = 0;
    virtual bool IsBannerAdLoaded() = 0;
    virtual bool IsInterstitialCrossPromoLoaded() = 0;
    virtual bool IsVideoInCutCrossPromoLoaded() = 0;
    virtual bool IsInterstitialCrossPromoShown() = 0;
    virtual bool IsVideoInCutCrossPromoShown() = 0;
    virtual AdsSystem::AD_SOURCE CurrentInterstitialSource() = 0;
    virtual AdsSystem::AD_SOURCE CurrentRewardedSource() = 0;
    // Called by GlobalAds::Init once the controller is in place. The default controller returns at
    // once when already initialised, so installing the same object twice does not repeat its
    // start-up.
    virtual void Init() = 0;
    // In the default controller, a request refused by the trust check ends without invoking
    // onLoaded.
    virtual void RequestInterstitialAd(BoolCallback onLoaded) = 0;
    virtual void RequestRewardAd(BoolCallback onLoaded) = 0;
    virtual void RequestBannerAd(AdsSystem::BannerSize size, AdsSystem::BannerPosition position,
                                 BoolCallback loadedCallback) = 0;
    virtual void ShowInterstitialAd(Callback onShow, Callback onClose) = 0;
    virtual void ShowRewardAd(Callback onShow, Callback onRewarded, Callback onClosed) = 0;
    virtual void ShowBannerAd(Callback onShow, Callback onClose) = 0;
    virtual void HideBannerAd() = 0;
    virtual void RequestVideoInCutCrossPromo(BoolCallback onLoaded) = 0;
    virtual void RequestInterstitialCrossPromo(BoolCallback onLoaded) = 0;
    // On the interstitial path the default controller uses onShow and onRewarded only; onClosed
    // belongs to the rewarded video.
    virtual void ShowRewardOrInterAd(Callback onShow, Callback onRewarded, Callback onClosed) = 0;
    virtual void PrepareVideoInCut(Callback onPrepared) = 0;
    virtual void PrepareInterstitial(Callback onPrepared) = 0;
    virtual void ShowInterstitialCrossPromo(Callback onShow, Callback onClose) = 0;
    virtual void ShowVideoInCutCrossPromo(Callback onShow, Callback onClose) = 0;
    virtual void CloseInterstitialCrossPromo() = 0;
    virtual void CloseVideoInCutCrossPromo() = 0;
    // "Сut" is written with the Cyrillic capital Es (U+0421); callers bind to it as written.
    virtual void SetVideoInСutCrossPromoPosition(Vector2 position, Vector2 size, Vector2 anchorMin,
                                                 Vector2 anchorMax) = 0;
};

namespace detail {
// The first-start marker "IS_FIRST_START" (default 1) that the controllers read and write.
bool ReadFirstStart();
// Stores 1 for true and 0 for false, which ReadFirstStart turns back into the same answers. The
// controllers share this pair, so they cannot disagree about the key or its default.
void WriteFirstStart(bool value);
}  // namespace detail

// Has no data member: the controller lives in per-run storage reached through
// _globalAdController(). Each forwarder looks it up anew, so a replacement takes effect from the
// next call.
class GlobalAds {
public:
    // Installs the controller and initialises it; a later call replaces it (the old one
    // is left as it is).
    static void Init(std::shared_ptr<IGlobalAdController> globalAdController);
    // The reference is valid only while that controller stays installed or has another owner, so
    // do not keep it across a call to Init.
    static IGlobalAdController& Controller();

    static int Session() { return Controller().Session(); }
    static bool IsInterstitialAdLoaded() { return Controller().IsInterstitialAdLoaded(); }
    static bool IsRewardAdLoaded() { return Controller().IsRewardAdLoaded(); }
    static bool IsBannerAdLoaded() { return Controller().IsBannerAdLoaded(); }
    static bool IsInterstitialCrossPromoLoaded() { return Controller().IsInterstitialCrossPromoLoaded(); }
    static bool IsVideoInCutCrossPromoLoaded() { return Controller().IsVideoInCutCrossPromoLoaded(); }
    static bool IsInterstitialCrossPromoShown() { return Controller().IsInterstitialCrossPromoShown(); }
    static bool IsVideoInCutCrossPromoShown() { return Controller().IsVideoInCutCrossPromoShown(); }
    static AdsSystem::AD_SOURCE CurrentInterstitialSource() { return Controller().CurrentInterstitialSource(); }
    // The name differs from the controller's CurrentRewardedSource, which it forwards to.
    static AdsSystem::AD_SOURCE CurrentRewardSource() { return Controller().CurrentRewardedSource(); }
    static void RequestInterstitialAd(BoolCallback onLoaded) { Controller().RequestInterstitialAd(std::move(onLoaded)); }
    static void RequestRewardAd(BoolCallback onLoaded) { Controller().RequestRewardAd(std::move(onLoaded)); }
    static void RequestBannerAd(AdsSystem::BannerSize size, AdsSystem::BannerPosition position, BoolCallback cb) {
        Controller().RequestBannerAd(size, position, std::move(cb));
    }
    static void ShowInterstitialAd(Callback onShow, Callback onClose) {
        Controller().ShowInterstitialAd(std::move(onShow), std::move(onClose));
    }
    // The order is show, rewarded, closed; all three share one type, so a swapped pair still
    // compiles.
    static void ShowRewardAd(Callback onShow, Callback onRewarded, Callback onClosed) {
        Controller().ShowRewardAd(std::move(onShow), std::move(onRewarded), std::move(onClosed));
    }
    static void ShowBannerAd(Callback onShow, Callback onClose) {
        Controller().ShowBannerAd(std::move(onShow), std::move(onClose));
    }
    static void HideBannerAd() { Controller().HideBannerAd(); }
    static void RequestVideoInCutCrossPromo(BoolCallback onLoaded) {
        Controller().RequestVideoInCutCrossPromo(std::move(onLoaded));
    }
    static void RequestInterstitialCrossPromo(BoolCallback onLoaded) {
        Controller().RequestInterstitialCrossPromo(std::move(onLoaded));
    }
    static void ShowRewardOrInterAd(Callback onShow, Callback onRewarded, Callback onClosed) {
        Controller().ShowRewardOrInterAd(std::move(onShow), std::move(onRewarded), std::move(onClosed));
    }
    static void PrepareVideoInCut(Callback onPrepared) { Controller().PrepareVideoInCut(std::move(onPrepared)); }
    static void PrepareInterstitial(Callback onPrepared) { Controller().PrepareInterstitial(std::move(onPrepared)); }
    static void ShowInterstitialCrossPromo(Callback onShow, Callback onClose) {
        Controller().ShowInterstitialCrossPromo(std::move(onShow), std::move(onClose));
    }
    static void ShowVideoInCutCrossPromo(Callback onShow, Callback onClose) {
        Controller().ShowVideoInCutCrossPromo(std::move(onShow), std::move(onClose));
    }
    static void CloseInterstitialCrossPromo() { Controller().CloseInterstitialCrossPromo(); }
    static void CloseVideoInCutCrossPromo() { Controller().CloseVideoInCutCrossPromo(); }
    // The Cyrillic letter is part of this name too; a call typed wholly in Latin letters does not
    // compile.
    static void SetVideoInСutCrossPromoPosition(Vector2 position, Vector2 size, Vector2 anchorMin, Vector2 anchorMax) {
        Controller().SetVideoInСutCrossPromoPosition(position, size, anchorMin, anchorMax);
    }

private:
    // Returned by reference because Init assigns through it, while Controller reads the same slot.
    static std::shared_ptr<IGlobalAdController>& _globalAdController();
};

}  // namespace GlobalAdsService

// Installed before start-up: nothing is loaded, requests and shows are ignored and no
// callback is ever invoked.
class EmptyGlobalAdsController : public GlobalAdsService::IGlobalAdController {
public:
    // Stays 0, since nothing in this class changes _session; a read before installation neither
    // counts the run nor touches the stored number.
    int Session() override { return _session; }
    bool IsInterstitialAdLoaded() override { return false; }
    bool IsRewardAdLoaded() override { return false; }
    bool IsBannerAdLoaded() override { return false; }
    bool IsInterstitialCrossPromoLoaded() override { return false; }
    bool IsVideoInCutCrossPromoLoaded() override { return false; }
    bool IsInterstitialCrossPromoShown() override { return false; }
    bool IsVideoInCutCrossPromoShown() override { return false; }
    AdsSystem::AD_SOURCE CurrentInterstitialSource() override { return AdsSystem::AD_SOURCE::NONE; }
    AdsSystem::AD_SOURCE CurrentRewardedSource() override { return AdsSystem::AD_SOURCE::NONE; }
    // Only marks the object. The facade creates this controller without calling Init, so inited()
    // stays false unless someone initialises it explicitly.
    void Init() override { _inited = true; }
    void RequestInterstitialAd(engine::BoolCallback) override {}
    void RequestRewardAd(engine::BoolCallback) override {}
    void RequestBannerAd(AdsSystem::BannerSize, AdsSystem::BannerPosition, engine::BoolCallback) override {}
    void ShowInterstitialAd(engine::Callback, engine::Callback) override {}
    void ShowRewardAd(engine::Callback, engine::Callback, engine::Callback) override {}
    void ShowBannerAd(engine::Callback, engine::Callback) override {}
    void HideBannerAd() override {}
    void RequestVideoInCutCrossPromo(engine::BoolCallback) override {}
    void RequestInterstitialCrossPromo(engine::BoolCallback) override {}
    void ShowRewardOrInterAd(engine::Callback, engine::Callback, engine::Callback) override {}
    void PrepareVideoInCut(engine::Callback) override {}
    void PrepareInterstitial(engine::Callback) override {}
    void ShowInterstitialCrossPromo(engine::Callback, engine::Callback) override {}
    void ShowVideoInCutCrossPromo(engine::Callback, engine::Callback) override {}
    void CloseInterstitialCrossPromo() override {}
    void CloseVideoInCutCrossPromo() override {}
    void SetVideoInСutCrossPromoPosition(engine::Vector2, engine::Vector2, engine::Vector2, engine::Vector2) override {}

    bool inited() const { return _inited; }

protected:
    // "IS_FIRST_START" (default 1): true exactly when the stored value is 1.
    static bool _isFirstStart() { return GlobalAdsService::detail::ReadFirstStart(); }
    // Writes the same stored marker as the other controllers, so a value set here outlasts this
    // object.
    static void Set_isFirstStart(bool value) { GlobalAdsService::detail::WriteFirstStart(value); }

private:
    GlobalAdsService::ICrossPromoRequestController* _crossPromoRequest = nullptr;  // never set
    GlobalAdsService::ICrossPromoShowController* _crossPromoShow = nullptr;        // never set
    bool _inited = false;
    int _session = 0;
};

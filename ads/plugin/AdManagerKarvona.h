#pragma once
// Ads loaded and shown by the publisher's plug-in itself. The plug-in reports back
// through a VeltaAdListener: loads, closes and rewards, naming the network of each ad.
#include <atomic>
#include <memory>
#include <string>

#include "ads/AdTypes.h"
#include "engine/core/Event.h"
#include "platform/java/Java.h"

namespace KarvonaSDK {

// Implements the plug-in's com.karvona.ext.ads.game.ads.interfaces.VeltaAdCallback. Its
// notifications arrive on the plug-in's thread and raise the events there.
class VeltaAdListener : public java::Proxy {
public:
    static constexpr const char* kInterface = "com.karvona.ext.ads.game.ads.interfaces.VeltaAdCallback";

    VeltaAdListener();

    // "ADS: LOADED: <TYPE>"; the rewarded, banner and interstitial types of AdMob and
    // Facebook raise their event (and set the source), other types nothing more.
    void onLoaded(const std::string& adType);
    // "ADS: CLOSED: <TYPE>"; rewarded and interstitial types raise their event.
    void onClosed(const std::string& adType);
    // "ADS: REWARDED" and OnReworded.
    void onReward();

    engine::Event<> OnInterstitialLoaded;
    engine::Event<> OnInterstitialClosed;
    engine::Event<> OnBannerLoaded;
    engine::Event<> OnRewordLoaded;
    engine::Event<> OnRewordClosed;
    engine::Event<> OnReworded;
    std::atomic<AdsSystem::AD_SOURCE> InterstitialSource{AdsSystem::AD_SOURCE::FB};
    std::atomic<AdsSystem::AD_SOURCE> RewardedSource{AdsSystem::AD_SOURCE::FB};

protected:
    bool OnInvoke(const std::string& method, const java::Args& args) override;
};

class AdManagerKarvona {
public:
    static constexpr const char* KEY_BANNER = "KEY_BANNER";
    static constexpr const char* KEY_INTER = "KEY_INTER";
    static constexpr const char* KEY_REWARDED = "KEY_REWARDED";

    // Makes a new listener on every call; on Android the first one is registered with
    // the plug-in (setVeltaAdCallback), once.
    static void Init();
    static std::shared_ptr<VeltaAdListener> AdListener();

    static bool IsBannerReady() { return IsReady(KEY_BANNER); }
    static bool IsInterstitialReady() { return IsReady(KEY_INTER); }
    static bool IsRewardedReady() { return IsReady(KEY_REWARDED); }
    // False off Android or before the activity was fetched; else the plug-in's isAdReady.
    static bool IsReady(const std::string& key);

    // Android only; each writes its "ADS: TRY ..." line first.
    static void ShowReward(bool useInterstitial);
    static void ShowBanner();
    static void ShowInterstitial();
    static void HideBannerAd();

    // True on Android.
    static bool _enabled();
};

}  // namespace KarvonaSDK

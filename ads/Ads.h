#pragma once
// The ads manager: the three networks, the three requesters and the request order.
// Called by the global ad controllers only; main thread.
#include "ads/AdInterfaces.h"

namespace AdsSystem {

class Ads {
public:
    // Builds the networks and the request order from RequestType; once per run.
    static void Init();
    static bool Inited();

    static void RequestBanner(BannerSize size, BannerPosition position, BoolCallback loadedCallback);
    static void ShowBanner(Callback shownCalback, Callback hidedCalback);
    static void HideBanner();

    static void RequestInterstitial(BoolCallback loadedCallback);
    // Rebuilds the banner of the update provider first when an interstitial is loaded.
    static void ShowInterstitial(Callback shownCalback, Callback hidedCalback);
    // One network directly, outside the request order.
    static void RequestInterstitial(const std::string& id, const AdControllerPtr& adController,
                                    BoolCallback loadedCallback);
    static void ShowInterstitial(const AdControllerPtr& adController, Callback shownCalback, Callback hidedCalback);

    static void RequestRewarded(BoolCallback loadedCallback);
    static void ShowRewarded(Callback shownCallback, Callback closedCallback, Callback watchedCallback);

    static bool IsInterstitialLoaded();
    static bool IsRewardLoaded();
    static AdControllerPtr CurrentInterstitialController();
    static AdControllerPtr CurrentRewardedController();

    static AdControllerPtr AdMob();
    static AdControllerPtr Facebook();
    static AdControllerPtr Velta();

    // Read by Init; the plug-in bridge overwrites it before. Default FACEBOOK_ADMOB.
    static AdsRequestType RequestType();
    static void SetRequestType(AdsRequestType type);

    // The network whose banner is rebuilt before a full-screen ad. Default FB.
    static AD_SOURCE UpdateBannerProvider();
};

class RequestTypeController {
public:
    // Gives the three requesters the order of `requestType` (RANDOM resolved through
    // RandomProvider); types without a sequence give none.
    static void SetRequest(AdsRequestType requestType, IBannerRequester& bannerRequester,
                           IInterstitialRequester& interstitialRequester, IRewardRequester& rewardRequester);
    // The per-install pick stored in "MainAd": ADMOB, FB, or VELTA for any other text.
    static AD_SOURCE RandomProvider();
};

}  // namespace AdsSystem

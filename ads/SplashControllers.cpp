/*
 * Provides start-up variants of the default controller and a lookup that creates one by name. Each
 * Init starts Karvona first, then its ads manager and CrossPromo, makes its first requests and
 * sets _inited last; a repeated call returns at once. SplashAdInter chooses by stored time limits
 * between an ordinary preload and an AdMob interstitial shown on loading. SplashCrossInter puts a
 * cross-promo before the banner on a first start, while CrossVideoInCutAndAds requests the ad
 * formats and the video in-cut directly. The IronSource variant sends ad requests and shows to
 * IronSourceAds instead of Ads.
 */
#include "ads/SplashControllers.h"

#include "ads/Ads.h"
#include "ads/BaseCrossPromoControllers.h"
#include "ads/networks/Velta.h"
#include "ads/plugin/Karvona.h"
#include "crosspromo/CrossPromo.h"
#include "engine/core/Log.h"

using namespace AdsSystem;
using CrossPromoSystem::CrossPromo;
using KarvonaSDK::Karvona;
using SessionSystem::DateTracker;

namespace GlobalAdsService {

namespace {

void ShowBannerWhateverTheAnswer(bool) { Ads::ShowBanner(nullptr, nullptr); }

const char* TrueFalse(bool value) { return value ? "True" : "False"; }

}  // namespace

// ---- SplashAdInter ---------------------------------------------------------------------

void SplashAdInter::Init() {
    if (_inited) return;
    Karvona::Init();
    Ads::Init();
    CrossPromo::Init();
    Ads::RequestBanner(BannerSize::SMART_BANNER, BannerPosition::BOTTOM, ShowBannerWhateverTheAnswer);
    Ads::RequestRewarded(nullptr);

    // Starts the limit within which a splash must load; the callback in RequestSplash tests a copy
    // of this tracker.
    LoadInterTracker.SetEndTime(0, 0, 8);
    // The day limit is set only while the first-start marker holds, and the marker is cleared at
    // once, so later starts test the limit set here instead of moving it.
    if (_isFirstStart()) {
        Set_isFirstStart(false);
        DayTracker.SetEndTime(96, 0, 0);
    }
    engine::Log::Message(std::string("Time to show interstitial ended: ") + TrueFalse(DayTracker.TimeEnded()));
    engine::Log::Message(std::string("Time to app reload interstitial ended: ") +
                         TrueFalse(ReloadAppTracker.TimeEnded()));

    _id = Karvona::GetPlacementByKey("admob_inter_splash");
    // The splash needs a day limit that still runs and a reload limit that has ended. If the day
    // limit has ended, or the reload limit still runs, an ordinary interstitial is requested
    // instead.
    if (DayTracker.TimeEnded() || !ReloadAppTracker.TimeEnded())
        Ads::RequestInterstitial(nullptr);
    else
        RequestSplash();
    _inited = true;
}

// The splash goes to AdMob whatever the request order, and its show is not reported to
// the application-state tracker. The trackers keep nothing in memory, so copies of them
// read and write the same stored moments after this controller is gone.
void SplashAdInter::RequestSplash() {
    AdControllerPtr admob = Ads::AdMob();
    // The callback is kept by the network's interstitial, which AdMob's controller owns:
    // a strong reference here would keep both alive for ever.
    std::weak_ptr<AdControllerPtr::element_type> network = admob;
    Ads::RequestInterstitial(_id, admob, [network, reload = ReloadAppTracker, deadline = LoadInterTracker](bool res) mutable {
        AdControllerPtr admob = network.lock();
        // Showing takes a successful load, an AdMob controller that still exists and a limit not
        // yet passed. An ad that loads too late is not shown.
        if (res && admob && !deadline.TimeEnded()) {
            // Written before the show, so the reload limit already runs if the app is closed while
            // the ad is up.
            reload.SetEndTime(0, 15, 0);
            Ads::ShowInterstitial(admob, nullptr, [] { Ads::RequestInterstitial(nullptr); });
        } else {
            reload.SetEndTime(0, 0, 1);
        }
    });
}

// ---- SplashCrossInter ------------------------------------------------------------------

void SplashCrossInter::Init() {
    if (_inited) return;
    Karvona::Init();
    Ads::Init();
    CrossPromo::Init();
    InstallStandardCrossPromo(_crossPromoRequest, _crossPromoShow);
    if (_isFirstStart()) {
        // There is no callback here, so a load does not lead to ShowBanner; that waits for the
        // promo to close.
        Ads::RequestBanner(BannerSize::SMART_BANNER, BannerPosition::BOTTOM, nullptr);
        // Must follow InstallStandardCrossPromo, because it uses _crossPromoRequest without a
        // check.
        ShowPromoThenBanner();
    } else {
        Ads::RequestBanner(BannerSize::SMART_BANNER, BannerPosition::BOTTOM, ShowBannerWhateverTheAnswer);
    }
    CrossPromo::RequestVideoInCut();
    Ads::RequestInterstitial(nullptr);
    Ads::RequestRewarded(nullptr);
    _inited = true;
}

// The request callback stays with the collaborator: each later promo load or failure
// tries the show again, until the promo is shown and closed.
void SplashCrossInter::ShowPromoThenBanner() {
    // A weak token that expires with the controller: a late callback then returns before touching
    // this.
    std::weak_ptr<bool> alive = _alive;
    _crossPromoRequest->RequestInterstitial([this, alive](bool) {
        if (!alive.lock()) return;
        ShowInterstitialCrossPromo(nullptr, [] {
            // Cleared only when the promo has closed, so a run that ends earlier is followed by
            // another first start. This lambda captures nothing and so does not depend on the
            // controller.
            Set_isFirstStart(false);
            Ads::RequestBanner(BannerSize::SMART_BANNER, BannerPosition::BOTTOM, ShowBannerWhateverTheAnswer);
        });
    });
}

// ---- CrossVideoInCutAndAds -------------------------------------------------------------

void CrossVideoInCutAndAds::Init() {
    if (_inited) return;
    Karvona::Init();
    Ads::Init();
    CrossPromo::Init();
    InstallStandardCrossPromo(_crossPromoRequest, _crossPromoShow);
    Ads::RequestBanner(BannerSize::SMART_BANNER, BannerPosition::BOTTOM, ShowBannerWhateverTheAnswer);
    Ads::RequestInterstitial(nullptr);
    Ads::RequestRewarded(nullptr);
    CrossPromo::RequestVideoInCut();
    _inited = true;
}

// ---- IronSourceAdAndIncutController ----------------------------------------------------

void IronSourceAdAndIncutController::Init() {
    if (_inited) return;
    Karvona::Init();
    // The Ads manager is not started here, hence the Inited checks in the methods below. The only
    // request this Init makes itself is for the video in-cut.
    IronSourceAds::Init();
    CrossPromo::Init();
    InstallStandardCrossPromo(_crossPromoRequest, _crossPromoShow);
    CrossPromo::RequestVideoInCut();
    _inited = true;
}

bool IronSourceAdAndIncutController::IsInterstitialAdLoaded() { return IronSourceAds::IsInterstitialLoaded(); }
bool IronSourceAdAndIncutController::IsRewardAdLoaded() { return IronSourceAds::IsRewardLoaded(); }

// The ads manager answers only once something has started it; until then, as the empty
// controller does.
AD_SOURCE IronSourceAdAndIncutController::CurrentInterstitialSource() {
    return Ads::Inited() ? DefauldGlobalAdController::CurrentInterstitialSource() : AD_SOURCE::NONE;
}
AD_SOURCE IronSourceAdAndIncutController::CurrentRewardedSource() {
    return Ads::Inited() ? DefauldGlobalAdController::CurrentRewardedSource() : AD_SOURCE::NONE;
}
void IronSourceAdAndIncutController::HideBannerAd() {
    if (Ads::Inited()) DefauldGlobalAdController::HideBannerAd();
}

void IronSourceAdAndIncutController::RequestInterstitialAd(BoolCallback onLoaded) {
    // Unlike the default controller's request, this neither consults the trust check nor sets up
    // the Karvona ids.
    IronSourceAds::RequestInterstitial(std::move(onLoaded));
}
void IronSourceAdAndIncutController::RequestRewardAd(BoolCallback onLoaded) {
    IronSourceAds::RequestRewarded(std::move(onLoaded));
}
void IronSourceAdAndIncutController::RequestBannerAd(BannerSize size, BannerPosition position,
                                                     BoolCallback loadedCallback) {
    IronSourceAds::RequestBanner(size, position, std::move(loadedCallback));
}

void IronSourceAdAndIncutController::ShowInterstitialAd(Callback onShow, Callback onClose) {
    // The callbacks go on unwrapped: this class adds neither tracker reports nor a follow-up
    // request.
    IronSourceAds::ShowInterstitial(std::move(onShow), std::move(onClose));
}
void IronSourceAdAndIncutController::ShowRewardAd(Callback onShow, Callback onRewarded, Callback onClosed) {
    // The last two change places, because IronSourceAds takes closed before rewarded.
    IronSourceAds::ShowRewarded(std::move(onShow), std::move(onClosed), std::move(onRewarded));
}
void IronSourceAdAndIncutController::ShowBannerAd(Callback onShow, Callback onClose) {
    IronSourceAds::ShowBanner(std::move(onShow), std::move(onClose));
}

// ---- by name ---------------------------------------------------------------------------

const std::vector<std::string>& GlobalAdControllerNames() {
    // Keep in step with MakeGlobalAdController: each name here has a branch there.
    static const std::vector<std::string> names{"SplashAdInter", "SplashCrossInter", "CrossVideoInCutAndAds",
                                                "IronSourceAdAndIncutController", "DefauldGlobalAdController"};
    return names;
}

std::shared_ptr<IGlobalAdController> MakeGlobalAdController(const std::string& name) {
    if (name == "SplashAdInter") return std::make_shared<SplashAdInter>();
    if (name == "SplashCrossInter") return std::make_shared<SplashCrossInter>();
    if (name == "CrossVideoInCutAndAds") return std::make_shared<CrossVideoInCutAndAds>();
    if (name == "IronSourceAdAndIncutController") return std::make_shared<IronSourceAdAndIncutController>();
    if (name == "DefauldGlobalAdController") return std::make_shared<DefauldGlobalAdController>();
    // An unknown name, including one in another letter case, gives null. GlobalAds::Init ignores
    // null, so the controller in place stays.
    return nullptr;
}

}  // namespace GlobalAdsService

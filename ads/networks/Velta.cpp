/*
 * Sets up two ad families that call no ad library, and runs the static manager of the second one.
 * IronSourceAds::Init builds the controller, gives it its ids and sends the first three requests;
 * the other methods find that controller in one shared state object. Each request or show asks the
 * controller for its adapter and does nothing when there is none. Showing a loaded full-screen ad
 * first gives the banner another chance through UpdateBanner. Init has to come first, because
 * until then there is no controller.
 */
#include "ads/networks/Velta.h"

#include "ads/plugin/Karvona.h"
#include "engine/core/RunState.h"

namespace AdsSystem {

void VeltaAdsController::Init(AdIdsPtr ids) {
    DisabledSetUp();
    SetIds(ids ? std::move(ids) : std::make_shared<AdIds>());
}

void VeltaAdsController::OnAdsEnabled() {
    _banner.Refer(VeltaAdsBanner::Instance());
    _interstitial.Refer(VeltaAdsInterstitial::Instance());
}

void IronSourceController::Init(AdIdsPtr ids) {
    DisabledSetUp();
    // Null ids become a default AdIds, since the request methods below use c->Ids() without
    // testing it.
    SetIdsWithoutFlags(ids ? std::move(ids) : std::make_shared<AdIds>());
}

void IronSourceController::OnAdsEnabled() {
    // These adapters are made here and their ownership moves to the controller, whereas the Velta
    // ones above are singletons it merely refers to.
    _banner.Own(std::make_unique<IronSourceBanner>());
    _interstitial.Own(std::make_unique<IronSourceInterstitial>());
}

// ---- IronSourceAds ----------------------------------------------------------------------

namespace {
struct IronSourceState {
    bool _inited = false;
    std::shared_ptr<IronSourceController> _ironsource;
    bool AutoRequesting = false;
    AdsRequestType RequestType = AdsRequestType::IRONSOURCE;
};
IronSourceState& S() { return engine::PerRun<IronSourceState>::Get(); }
}  // namespace

void IronSourceAds::Init() {
    auto& s = S();
    if (s._inited) return;
    // Set before the requests go out, so a callback that calls Init again returns at the test
    // above and builds no second controller.
    s._inited = true;
    // Must be stored before the requests below, which reach the controller through S() and would
    // otherwise do nothing.
    s._ironsource = std::make_shared<IronSourceController>();
    s._ironsource->Init(AdsConfig::IronSource());
    RequestBanner(BannerSize::SMART_BANNER, BannerPosition::BOTTOM, [](bool) { ShowBanner(nullptr, nullptr); });
    RequestRewarded(nullptr);
    RequestInterstitial(nullptr);
}

void IronSourceAds::RequestBanner(BannerSize size, BannerPosition position, BoolCallback loadedCallback) {
    auto& c = S()._ironsource;
    if (auto* banner = c ? c->Banner() : nullptr)
        banner->Request(c->Ids()->CurrentBannerID(), size, position, std::move(loadedCallback));
}

void IronSourceAds::RequestRewarded(BoolCallback loadedCallback) {
    auto& c = S()._ironsource;
    if (auto* reward = c ? c->Reward() : nullptr) reward->Request(c->Ids()->CurrentRewardID(), std::move(loadedCallback));
}

void IronSourceAds::RequestInterstitial(BoolCallback loadedCallback) {
    auto& c = S()._ironsource;
    if (auto* inter = c ? c->Interstitial() : nullptr)
        inter->Request(c->Ids()->CurrentInterstitialID(), std::move(loadedCallback));
}

void IronSourceAds::ShowBanner(Callback shownCalback, Callback hidedCalback) {
    auto& c = S()._ironsource;
    if (auto* banner = c ? c->Banner() : nullptr) banner->Show(std::move(shownCalback), std::move(hidedCalback));
}

void IronSourceAds::ShowRewarded(Callback shownCallback, Callback closedCallback, Callback watchedCallback) {
    auto& c = S()._ironsource;
    auto* reward = c ? c->Reward() : nullptr;
    if (!reward) return;
    // The banner is refreshed only when a video is ready, but Show is called either way and the
    // adapter decides what to do.
    if (reward->IsLoaded()) UpdateBanner();
    reward->Show(std::move(shownCallback), std::move(closedCallback), std::move(watchedCallback));
}

void IronSourceAds::ShowInterstitial(Callback shownCalback, Callback hidedCalback) {
    auto& c = S()._ironsource;
    auto* inter = c ? c->Interstitial() : nullptr;
    if (!inter) return;
    if (inter->IsLoaded()) UpdateBanner();
    inter->Show(std::move(shownCalback), std::move(hidedCalback));
}

void IronSourceAds::UpdateBanner() {
    auto& c = S()._ironsource;
    auto* banner = c ? c->Banner() : nullptr;
    // A banner that is loaded or still loading is left alone, so repeated full-screen shows do not
    // pile up requests.
    if (!banner || banner->IsLoaded() || banner->InRequesting()) return;
    RequestBanner(BannerSize::SMART_BANNER, BannerPosition::BOTTOM, [](bool) { ShowBanner(nullptr, nullptr); });
}

bool IronSourceAds::IsInterstitialLoaded() {
    auto& c = S()._ironsource;
    auto* inter = c ? c->Interstitial() : nullptr;
    return inter && inter->IsLoaded();
}

bool IronSourceAds::IsRewardLoaded() {
    auto& c = S()._ironsource;
    auto* reward = c ? c->Reward() : nullptr;
    return reward && reward->IsLoaded();
}

bool IronSourceAds::HasInternet() { return KarvonaSDK::Karvona::HasInternet(); }

bool IronSourceAds::AutoRequesting() { return S().AutoRequesting; }
AdsRequestType IronSourceAds::RequestType() { return S().RequestType; }
AdControllerPtr IronSourceAds::Controller() { return S()._ironsource; }

}  // namespace AdsSystem

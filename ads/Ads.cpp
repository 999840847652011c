/*
 * Keeps the ad networks and the three requesters in one per-run state and forwards each ad call to
 * the requester of its format. Init must come first: it creates the networks, initialises them
 * with their identifiers and then hands the request order to the requesters. Until then requests
 * and shows do nothing and their callbacks are dropped. A full-screen show through the request
 * order first has the banner updated if an ad is ready. The random order rests on a pick kept in
 * the player prefs, so it stays the same between runs.
 */
#include "ads/Ads.h"

#include <string>

#include "ads/AdsLogger.h"
#include "ads/Requesters.h"
#include "ads/networks/AdMob.h"
#include "ads/networks/Facebook.h"
#include "ads/networks/Velta.h"
#include "engine/core/Random.h"
#include "engine/core/RunState.h"
#include "engine/prefs/PlayerPrefs.h"

namespace AdsSystem {

namespace {

constexpr const char* kMainAdKey = "MainAd";

// The controllers and requesters are null until Init. The request type has its default from the
// start, so it can be replaced before Init reads it.
struct AdsState {
    bool _inited = false;
    AD_SOURCE _updateBannerProvider = AD_SOURCE::FB;
    AdControllerPtr AdMob, Facebook, Velta;
    std::unique_ptr<DefauldBannerRequester> _bannerRequester;
    std::unique_ptr<DefauldInterstitialRequester> _interstitialRequester;
    std::unique_ptr<DefauldRewardRequester> _rewardRequester;
    AdsRequestType RequestType = AdsRequestType::FACEBOOK_ADMOB;
};
AdsState& S() { return engine::PerRun<AdsState>::Get(); }

// Reads the controllers from the state, so they must exist by now, or the sequence would hold null
// pointers. The first entry is the network asked first: FACEBOOK_ADMOB gives Facebook, then AdMob.
// Velta is in none of these orders; its controller is reached through Ads::Velta().
AdSequence OrderOf(AdsRequestType type) {
    auto& s = S();
    switch (type) {
        case AdsRequestType::ADMOB: return {s.AdMob};
        case AdsRequestType::FACEBOOK: return {s.Facebook};
        case AdsRequestType::ADMOB_FACEBOOK: return {s.AdMob, s.Facebook};
        case AdsRequestType::FACEBOOK_ADMOB: return {s.Facebook, s.AdMob};
        default: return {};
    }
}

}  // namespace

void Ads::Init() {
    auto& s = S();
    if (s._inited) return;
    s.AdMob = std::make_shared<AdMobController>();
    s.Facebook = std::make_shared<FacebookController>();
    s.Velta = std::make_shared<VeltaAdsController>();
    s._bannerRequester = std::make_unique<DefauldBannerRequester>();
    s._interstitialRequester = std::make_unique<DefauldInterstitialRequester>();
    s._rewardRequester = std::make_unique<DefauldRewardRequester>();
    // The three controllers are initialised before any requester receives them in a sequence.
    s.AdMob->Init(AdsConfig::AdMob());
    s.Facebook->Init(AdsConfig::Facebook());
    s.Velta->Init(AdsConfig::Velta());
    RequestTypeController::SetRequest(s.RequestType, *s._bannerRequester, *s._interstitialRequester,
                                      *s._rewardRequester);
    // Set last, so Inited() reports true once the networks, the requesters and the order are all
    // in place.
    s._inited = true;
}

bool Ads::Inited() { return S()._inited; }

// Before Init the requesters do not exist; the global controller always initialises
// the manager first, and a call that comes earlier anyway does nothing.
void Ads::RequestBanner(BannerSize size, BannerPosition position, BoolCallback loadedCallback) {
    if (auto& r = S()._bannerRequester) r->Request(size, position, std::move(loadedCallback));
}

void Ads::ShowBanner(Callback shownCalback, Callback hidedCalback) {
    if (auto& r = S()._bannerRequester) r->Show(std::move(shownCalback), std::move(hidedCalback));
}

void Ads::HideBanner() {
    if (auto& r = S()._bannerRequester) r->Hide();
}

void Ads::RequestInterstitial(BoolCallback loadedCallback) {
    if (auto& r = S()._interstitialRequester) r->Request(std::move(loadedCallback));
}

void Ads::ShowInterstitial(Callback shownCalback, Callback hidedCalback) {
    auto& s = S();
    if (!s._interstitialRequester) return;
    // Init creates the banner requester before the full-screen ones, so the null check above
    // covers it as well. With no interstitial loaded the banner is left alone, but Show is still
    // called and decides what happens to the callbacks.
    if (IsInterstitialLoaded()) s._bannerRequester->UpdateBanner(s._updateBannerProvider);
    s._interstitialRequester->Show(std::move(shownCalback), std::move(hidedCalback));
}

void Ads::RequestInterstitial(const std::string& id, const AdControllerPtr& adController,
                              BoolCallback loadedCallback) {
    if (auto& r = S()._interstitialRequester) r->Request(id, adController, std::move(loadedCallback));
}

// Unlike the overload that follows the request order, this one does not update the banner first.
void Ads::ShowInterstitial(const AdControllerPtr& adController, Callback shownCalback, Callback hidedCalback) {
    if (auto& r = S()._interstitialRequester) r->Show(adController, std::move(shownCalback), std::move(hidedCalback));
}

void Ads::RequestRewarded(BoolCallback loadedCallback) {
    if (auto& r = S()._rewardRequester) r->Request(std::move(loadedCallback));
}

void Ads::ShowRewarded(Callback shownCallback, Callback closedCallback, Callback watchedCallback) {
    auto& s = S();
    if (!s._rewardRequester) return;
    // Same rule as for the interstitial: the banner is updated ahead of Show, and only when a
    // rewarded ad is ready.
    if (IsRewardLoaded()) s._bannerRequester->UpdateBanner(s._updateBannerProvider);
    s._rewardRequester->Show(std::move(shownCallback), std::move(closedCallback), std::move(watchedCallback));
}

// False in three cases: before Init, when the requester has no current interstitial, and when the
// current one is not loaded.
bool Ads::IsInterstitialLoaded() {
    auto& r = S()._interstitialRequester;
    auto* inter = r ? r->CurrentInterstitial() : nullptr;
    return inter && inter->IsLoaded();
}

bool Ads::IsRewardLoaded() {
    auto& r = S()._rewardRequester;
    auto* reward = r ? r->CurrentReward() : nullptr;
    return reward && reward->IsLoaded();
}

AdControllerPtr Ads::CurrentInterstitialController() {
    auto& r = S()._interstitialRequester;
    return r ? r->CurrentController() : nullptr;
}

AdControllerPtr Ads::CurrentRewardedController() {
    auto& r = S()._rewardRequester;
    return r ? r->CurrentController() : nullptr;
}

AdControllerPtr Ads::AdMob() { return S().AdMob; }
AdControllerPtr Ads::Facebook() { return S().Facebook; }
AdControllerPtr Ads::Velta() { return S().Velta; }
AdsRequestType Ads::RequestType() { return S().RequestType; }
// Changes the stored value alone. After Init the requesters keep the sequences they were given,
// because a repeated Init returns at once.
void Ads::SetRequestType(AdsRequestType type) { S().RequestType = type; }
AD_SOURCE Ads::UpdateBannerProvider() { return S()._updateBannerProvider; }

// ---- request type -----------------------------------------------------------------------

void RequestTypeController::SetRequest(AdsRequestType requestType, IBannerRequester& bannerRequester,
                                       IInterstitialRequester& interstitialRequester,
                                       IRewardRequester& rewardRequester) {
    // The first RandomProvider call stores the pick if there is none, and the later calls read it
    // back, so the branches and the log line agree. The resolved type stays in this by-value
    // parameter: Ads::RequestType() still answers RANDOM.
    if (requestType == AdsRequestType::RANDOM) {
        if (RandomProvider() == AD_SOURCE::ADMOB)
            requestType = AdsRequestType::ADMOB_FACEBOOK;
        else
            requestType = RandomProvider() == AD_SOURCE::FB ? AdsRequestType::FACEBOOK_ADMOB
                                                            : AdsRequestType::VELTA_FACEBOOK;
        AdsLogger::LocalLog("Ad random provider: " + std::string(ToString(RandomProvider())));
    }
    // Types 4 and up leave the requesters' sequences untouched instead of clearing them. A VELTA
    // pick takes this path, since it resolves to VELTA_FACEBOOK, which is 9.
    if (int(requestType) < 0 || int(requestType) > 3) return;
    // OrderOf runs once for each requester, so each gets its own vector, but the controllers
    // inside are shared by all three.
    bannerRequester.SetSequences(OrderOf(requestType));
    interstitialRequester.SetSequences(OrderOf(requestType));
    rewardRequester.SetSequences(OrderOf(requestType));
}

AD_SOURCE RequestTypeController::RandomProvider() {
    using engine::PlayerPrefs;
    if (!PlayerPrefs::HasKey(kMainAdKey)) {
        // Random::Range(float) includes both bounds; 100 itself falls to VELTA like the
        // rest of the top third.
        const float draw = engine::Random::Range(0.0f, 100.0f);
        // Splits the draw into near-equal thirds: 20 picks ADMOB, 50 picks FB and 80 picks VELTA.
        const AD_SOURCE pick = draw < 33.3f ? AD_SOURCE::ADMOB : draw < 66.6f ? AD_SOURCE::FB : AD_SOURCE::VELTA;
        PlayerPrefs::SetString(kMainAdKey, ToString(pick));
    }
    // Any other stored text (empty, long, not UTF-8, another type) reads as VELTA.
    const std::string stored = PlayerPrefs::GetString(kMainAdKey);
    // Read back even right after storing, so the first run and later runs go through the same
    // mapping.
    if (stored == ToString(AD_SOURCE::ADMOB)) return AD_SOURCE::ADMOB;
    if (stored == ToString(AD_SOURCE::FB)) return AD_SOURCE::FB;
    return AD_SOURCE::VELTA;
}

}  // namespace AdsSystem

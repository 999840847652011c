/*
 * Turns the advertising enumerations into their log names and builds the identifier records of the
 * networks. Each ToString overload hands its own name table to one shared lookup, which answers an
 * out-of-range value with an empty view. The records of a run live in one per-run state and go out
 * as shared pointers, so a change made through one holder is seen by the others. An identifier is
 * chosen by the running platform when it is read, not when its record is built.
 */
#include "ads/AdTypes.h"

#include <array>

#include "engine/app/Application.h"
#include "engine/core/RunState.h"

namespace AdsSystem {

namespace {
// The enumerator's number is the index, so a table must list its names in enumerator order. A
// negative value becomes a huge size_t, so the single upper-bound test rejects it too:
// AD_SOURCE::VELTA (3) gives "VELTA", while AD_SOURCE(7) against 7 names gives an empty view.
template <class E, size_t N>
std::string_view NameOf(E v, const std::array<std::string_view, N>& names) {
    const auto i = size_t(v);
    return i < N ? names[i] : std::string_view{};
}
}  // namespace

std::string_view ToString(AD_SOURCE v) {
    // RandomProvider stores these names in the player prefs and compares with them on later runs,
    // so renaming ADMOB or FB here would make picks already stored read as VELTA.
    static constexpr std::array<std::string_view, 7> kNames{"ADMOB", "FB", "IRONSOURCE", "VELTA",
                                                            "APPLOVIN", "APPODEAL", "NONE"};
    return NameOf(v, kNames);
}

std::string_view ToString(AD_TYPE v) {
    static constexpr std::array<std::string_view, 4> kNames{"BANNER", "NATIVE", "REWARDED", "INTER"};
    return NameOf(v, kNames);
}

std::string_view ToString(BannerSize v) {
    static constexpr std::array<std::string_view, 5> kNames{"SMART_BANNER", "BANNER_728X90", "BANNER_300X250",
                                                            "FULLWIDTH", "BANNER_320X50"};
    return NameOf(v, kNames);
}

std::string_view ToString(BannerPosition v) {
    static constexpr std::array<std::string_view, 7> kNames{"TOP",         "BOTTOM",       "TOP_LEFT",    "TOP_RIGHT",
                                                            "BOTTOM_LEFT", "BOTTOM_RIGHT", "BOTTOM_SMART"};
    return NameOf(v, kNames);
}

std::string_view ToString(AdsRequestType v) {
    // Sized by the shared count: a name too many fails to compile, but a name too few compiles and
    // leaves the last slot empty.
    static constexpr std::array<std::string_view, kAdsRequestTypeCount> kNames{
        "ADMOB",         "FACEBOOK",      "ADMOB_FACEBOOK",       "FACEBOOK_ADMOB",       "IRONSOURCE",
        "VELTA",         "VELTA_ADMOB_FACEBOOK", "VELTA_FACEBOOK_ADMOB", "VELTA_ADMOB",   "VELTA_FACEBOOK",
        "ADMOB_VELTA",   "ADMOB_FACEBOOK_VELTA", "ADMOB_VELTA_FACEBOOK", "FACEBOOK_VELTA", "FACEBOOK_ADMOB_VELTA",
        "FACEBOOK_VELTA_ADMOB", "RANDOM"};
    return NameOf(v, kNames);
}

std::string_view ToString(AD_EVENT v) {
    static constexpr std::array<std::string_view, 13> kNames{
        "LOADED", "FAILED",  "IMPRESSION", "CLICKED",          "COMPLETED", "REQUEST", "SHOW",
        "CLOSED", "DISABLE", "FAILEDONWATCH", "INSTEAD_REWARDED", "LEVEL_3",  "DISPOSED"};
    return NameOf(v, kNames);
}

// Every record gets four Id objects of its own, so setting an id for one network does not change
// another's.
AdIds::AdIds()
    : AppPlatformID(std::make_shared<Id>()),
      RewardPlatformID(std::make_shared<Id>()),
      BannerPlatformID(std::make_shared<Id>()),
      InterstitialPlatformID(std::make_shared<Id>()) {}

AdIds::AdIds(std::shared_ptr<Id> appPlatformId, std::shared_ptr<Id> rewardPlatformId,
             std::shared_ptr<Id> bannerPlatformId, std::shared_ptr<Id> interstitialPlatformId, bool rewardDisabled,
             bool bannerDisabled, bool interstitialDisabled, bool testMode)
    : RewardDisabled(rewardDisabled),
      BannerDisabled(bannerDisabled),
      InterstitialDisabled(interstitialDisabled),
      TestMode(testMode),
      AppPlatformID(std::move(appPlatformId)),
      RewardPlatformID(std::move(rewardPlatformId)),
      BannerPlatformID(std::move(bannerPlatformId)),
      InterstitialPlatformID(std::move(interstitialPlatformId)) {
    // A record never holds a missing Id: the Current*ID reads stay safe.
    for (auto* id : {&AppPlatformID, &RewardPlatformID, &BannerPlatformID, &InterstitialPlatformID})
        if (!*id) *id = std::make_shared<Id>();
}

namespace {
struct ConfigState {
    AdIdsPtr facebook = std::make_shared<AdIds>();
    AdIdsPtr admob = std::make_shared<AdIds>();
    // The one-argument Id serves both mobile platforms: CurrentRewardID of this record gives
    // "rewardedVideo" on Android and on iOS, and "unexpected_platform" elsewhere.
    AdIdsPtr velta = std::make_shared<AdIds>(std::make_shared<Id>(""), std::make_shared<Id>("rewardedVideo"),
                                             std::make_shared<Id>("banner"), std::make_shared<Id>("video"), false,
                                             false, false, false);
    AdIdsPtr ironSource = std::make_shared<AdIds>();
};
ConfigState& Config() { return engine::PerRun<ConfigState>::Get(); }
}  // namespace

const AdIdsPtr& AdsConfig::Facebook() { return Config().facebook; }
const AdIdsPtr& AdsConfig::AdMob() { return Config().admob; }
const AdIdsPtr& AdsConfig::Velta() { return Config().velta; }
const AdIdsPtr& AdsConfig::IronSource() { return Config().ironSource; }

}  // namespace AdsSystem

std::string Id::CurrentPlatformId() const {
    switch (engine::Application::platform()) {
        case engine::RuntimePlatform::Android: return _androidId;
        case engine::RuntimePlatform::IPhonePlayer: return _iosId;
        default: return std::string(UnexpectedPlatformId);
    }
}

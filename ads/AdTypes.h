#pragma once
// Enumerations and identifier records of the advertising subsystem. The enumerators'
// value names travel into log lines and analytics events, so they are spelled in upper
// case as the networks know them.
#include <memory>
#include <optional>
#include <string>
#include <string_view>

namespace AdsSystem {

enum class AD_SOURCE { ADMOB = 0, FB = 1, IRONSOURCE = 2, VELTA = 3, APPLOVIN = 4, APPODEAL = 5, NONE = 6 };

enum class AD_TYPE { BANNER = 0, NATIVE = 1, REWARDED = 2, INTER = 3 };

enum class BannerSize { SMART_BANNER = 0, BANNER_728X90 = 1, BANNER_300X250 = 2, FULLWIDTH = 3, BANNER_320X50 = 4 };

enum class BannerPosition { TOP = 0, BOTTOM = 1, TOP_LEFT = 2, TOP_RIGHT = 3, BOTTOM_LEFT = 4, BOTTOM_RIGHT = 5, BOTTOM_SMART = 6 };

// The request order given to the three requesters; only 0 to 3 build a sequence, and
// RANDOM resolves to one of them (or to VELTA_FACEBOOK, which builds none).
enum class AdsRequestType {
    ADMOB = 0,
    FACEBOOK = 1,
    ADMOB_FACEBOOK = 2,
    FACEBOOK_ADMOB = 3,
    IRONSOURCE = 4,
    VELTA = 5,
    VELTA_ADMOB_FACEBOOK = 6,
    VELTA_FACEBOOK_ADMOB = 7,
    VELTA_ADMOB = 8,
    VELTA_FACEBOOK = 9,
    ADMOB_VELTA = 10,
    ADMOB_FACEBOOK_VELTA = 11,
    ADMOB_VELTA_FACEBOOK = 12,
    FACEBOOK_VELTA = 13,
    FACEBOOK_ADMOB_VELTA = 14,
    FACEBOOK_VELTA_ADMOB = 15,
    RANDOM = 16,
};
inline constexpr int kAdsRequestTypeCount = 17;

// Steps of an ad written to the ads event log.
enum class AD_EVENT {
    LOADED = 0,
    FAILED = 1,
    IMPRESSION = 2,
    CLICKED = 3,
    COMPLETED = 4,
    REQUEST = 5,
    SHOW = 6,
    CLOSED = 7,
    DISABLE = 8,
    FAILEDONWATCH = 9,
    INSTEAD_REWARDED = 10,
    LEVEL_3 = 11,
    DISPOSED = 12,
};

std::string_view ToString(AD_SOURCE v);
std::string_view ToString(AD_TYPE v);
std::string_view ToString(BannerSize v);
std::string_view ToString(BannerPosition v);
std::string_view ToString(AdsRequestType v);
std::string_view ToString(AD_EVENT v);

}  // namespace AdsSystem

// A pair of per-platform identifiers (an application id or a placement).
class Id {
public:
    static constexpr std::string_view UnexpectedPlatformId = "unexpected_platform";

    Id() = default;
    explicit Id(std::string sameIds) : _androidId(sameIds), _iosId(std::move(sameIds)) {}
    Id(std::string androidId, std::string iosId) : _androidId(std::move(androidId)), _iosId(std::move(iosId)) {}

    const std::string& AndroidId() const { return _androidId; }
    void SetAndroidId(std::string v) { _androidId = std::move(v); }
    const std::string& IosId() const { return _iosId; }
    void SetIosId(std::string v) { _iosId = std::move(v); }

    // The Android id on Android, the iOS id on iOS, "unexpected_platform" elsewhere.
    std::string CurrentPlatformId() const;

private:
    std::string _androidId;
    std::string _iosId;
};

namespace AdsSystem {

// The identifiers of one network. The Ids are shared: updating one (the plug-in
// bridge refreshes the Android placements) changes what every later request uses.
struct AdIds {
    AdIds();
    AdIds(std::shared_ptr<Id> appPlatformId, std::shared_ptr<Id> rewardPlatformId,
          std::shared_ptr<Id> bannerPlatformId, std::shared_ptr<Id> interstitialPlatformId, bool rewardDisabled,
          bool bannerDisabled, bool interstitialDisabled, bool testMode);

    bool RewardDisabled = false;
    bool BannerDisabled = false;
    bool InterstitialDisabled = false;
    bool TestMode = false;  // carried only; no adapter reads it
    std::shared_ptr<Id> AppPlatformID;
    std::shared_ptr<Id> RewardPlatformID;
    std::shared_ptr<Id> BannerPlatformID;
    std::shared_ptr<Id> InterstitialPlatformID;

    std::string CurrentAppID() const { return AppPlatformID->CurrentPlatformId(); }
    std::string CurrentRewardID() const { return RewardPlatformID->CurrentPlatformId(); }
    std::string CurrentBannerID() const { return BannerPlatformID->CurrentPlatformId(); }
    std::string CurrentInterstitialID() const { return InterstitialPlatformID->CurrentPlatformId(); }
};
using AdIdsPtr = std::shared_ptr<AdIds>;

// The networks' identifiers for this run, made on first use.
class AdsConfig {
public:
    static const AdIdsPtr& Facebook();
    static const AdIdsPtr& AdMob();
    static const AdIdsPtr& Velta();
    static const AdIdsPtr& IronSource();
};

}  // namespace AdsSystem

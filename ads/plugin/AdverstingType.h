/*
 * Holds the texts by which ad types are told apart when the plug-in reports a load or a close.
 * VeltaAdListener compares the reported text with six of them, the interstitial, rewarded and
 * banner keys of AdMob and Facebook, and only logs the rest. The match is exact, so changing a
 * letter or its case here silently stops the event for that type.
 */
#pragma once
// The publisher plug-in's ad-type keys: placement keys, and the ad type its load and
// close notifications name.

namespace KarvonaSDK {

// The members are plain character pointers, so == between two of them compares addresses; one side
// has to be a std::string to compare text, as the listener's parameter is.
class AdverstingType {
public:
    static constexpr const char* ADMOB_INTERSTITIAL = "admob_inter";
    // Differs from the plain interstitial key above, so a load reported under this text raises no
    // event.
    static constexpr const char* ADMOB_INTERSTITIAL_FOR_FB = "admob_inter_for_fb";
    static constexpr const char* ADMOB_INTERSTITIAL_FOR_ADMOB = "admob_inter_for_admob";
    static constexpr const char* ADMOB_REWARDED = "admob_rewarded";
    static constexpr const char* ADMOB_NATIVE = "admob_native";
    static constexpr const char* ADMOB_BANNER = "admob_banner";
    static constexpr const char* CHARTBOOST_INTERSTITIAL = "chartboost_inter";
    static constexpr const char* FACEBOOK_NATIVE = "facebook_native";
    static constexpr const char* FACEBOOK_NATIVE_FOR_FB = "facebook_native_for_fb";
    static constexpr const char* FACEBOOK_NATIVE_FOR_ADMOB = "facebook_native_for_admob";
    static constexpr const char* FACEBOOK_BANNER = "facebook_banner";
    static constexpr const char* FACEBOOK_INTERSTITIAL = "facebook_inter";
    static constexpr const char* FACEBOOK_REWARDED = "facebook_rewarded";
    static constexpr const char* APPLOVIN_INTERSTITIAL = "applovin_inter";
    static constexpr const char* APPLOVIN_BANNER = "applovin_banner";
    static constexpr const char* STARTAPP_INTERSTITIAL = "startapp_native";
    static constexpr const char* STARTAPP_BANNER = "startapp_banner";
    static constexpr const char* APPNEXT_INTERSTITIAL = "appnext_inter";
    static constexpr const char* APPNEXT_BANNER = "appnext_banner";
    static constexpr const char* IRONSOURCE_BANNER = "ironsource_banner";
    static constexpr const char* IRONSOURCE_INTERSTITIAL = "ironsource_inter";
    static constexpr const char* IRONSOURCE_REWARDED = "ironsource_rewarded";
    static constexpr const char* LEADBOLT_DIRECT = "leadbolt_direct";
    static constexpr const char* LEADBOT_INAPP = "leadbolt_inapp";
    static constexpr const char* OFFER_LINK = "offerlinks_other";
    static constexpr const char* OFFER = "offers";
    static constexpr const char* UNDEFINED = "";
    static constexpr const char* ADMOB_SPLASH_INTERSTITIAL = "admob_inter_splash";
};

}  // namespace KarvonaSDK

// Ads of the plug-in itself: the listener's notifications and the manager's calls.
#include <gtest/gtest.h>

#include "ads/plugin/AdManagerKarvona.h"
#include "tests/ads/plugin/PluginFixture.h"

using namespace engine;
using AdsSystem::AD_SOURCE;
using KarvonaSDK::AdManagerKarvona;
using KarvonaSDK::VeltaAdListener;

namespace {

// Checks the listener that turns the plug-in's Java notifications into events, and the manager
// that passes calls on to the Android activity. The listener tests feed it ad types and compare
// the raised events, the log and the two stored sources. The manager tests run against a simulated
// Java side, where the recorded calls show what reached the activity. Init has to come first
// there, because it fetches the activity; off Android it still makes a listener but calls nothing.
class AdManagerKarvonaTest : public plugintest::PluginTest {};

// Counts the raises of each of the listener's events.
struct Heard {
    // The handlers hold this object's address, so it must not be copied or moved, and the listener
    // must not raise events after it is gone.
    explicit Heard(VeltaAdListener& l) {
        l.OnInterstitialLoaded.Subscribe([this] { names.push_back("OnInterstitialLoaded"); });
        l.OnInterstitialClosed.Subscribe([this] { names.push_back("OnInterstitialClosed"); });
        l.OnBannerLoaded.Subscribe([this] { names.push_back("OnBannerLoaded"); });
        l.OnRewordLoaded.Subscribe([this] { names.push_back("OnRewordLoaded"); });
        l.OnRewordClosed.Subscribe([this] { names.push_back("OnRewordClosed"); });
        l.OnReworded.Subscribe([this] { names.push_back("OnReworded"); });
    }
    // Event names in the order raised, repeats included, so a double raise shows up as two
    // entries.
    std::vector<std::string> names;
};

TEST_F(AdManagerKarvonaTest, LoadNotificationsRaiseTheirEventAndSetTheSource) {
    struct Case {
        const char* adType;
        const char* line;
        const char* event;  // "" for none
        // The expected sources after the notification. Both start at FB, so only the AdMob cases
        // show a change: "admob_inter" moves the interstitial source and leaves the rewarded one
        // alone. Banners and unknown types move neither.
        AD_SOURCE interstitial, rewarded;
    };
    const Case cases[] = {
        {"admob_inter", "ADS: LOADED: ADMOB_INTER", "OnInterstitialLoaded", AD_SOURCE::ADMOB, AD_SOURCE::FB},
        {"facebook_inter", "ADS: LOADED: FACEBOOK_INTER", "OnInterstitialLoaded", AD_SOURCE::FB, AD_SOURCE::FB},
        {"admob_rewarded", "ADS: LOADED: ADMOB_REWARDED", "OnRewordLoaded", AD_SOURCE::FB, AD_SOURCE::ADMOB},
        {"facebook_rewarded", "ADS: LOADED: FACEBOOK_REWARDED", "OnRewordLoaded", AD_SOURCE::FB, AD_SOURCE::FB},
        {"admob_banner", "ADS: LOADED: ADMOB_BANNER", "OnBannerLoaded", AD_SOURCE::FB, AD_SOURCE::FB},
        {"facebook_banner", "ADS: LOADED: FACEBOOK_BANNER", "OnBannerLoaded", AD_SOURCE::FB, AD_SOURCE::FB},
        {"applovin_inter", "ADS: LOADED: APPLOVIN_INTER", "", AD_SOURCE::FB, AD_SOURCE::FB},
        {"admob_inter_splash", "ADS: LOADED: ADMOB_INTER_SPLASH", "", AD_SOURCE::FB, AD_SOURCE::FB},
    };
    for (const auto& c : cases) {
        // A fresh listener for each case, or the source set by an earlier AdMob case would carry
        // over into the next.
        auto listener = std::make_shared<VeltaAdListener>();
        Heard heard(*listener);
        // As the plug-in calls it, through the Java interface.
        EXPECT_TRUE(listener->Invoke("onLoaded", {c.adType}));
        EXPECT_EQ(LogLines().back(), c.line);
        std::vector<std::string> expected;
        // No event means an empty list: unknown types are logged but must raise nothing.
        if (*c.event) expected.push_back(c.event);
        EXPECT_EQ(heard.names, expected) << c.adType;
        EXPECT_EQ(listener->InterstitialSource.load(), c.interstitial) << c.adType;
        EXPECT_EQ(listener->RewardedSource.load(), c.rewarded) << c.adType;
    }
}

TEST_F(AdManagerKarvonaTest, CloseAndRewardNotifications) {
    // Banners and unknown types such as "offers" have no close event, though the notification is
    // still logged.
    const std::pair<const char*, const char*> cases[] = {
        {"admob_rewarded", "OnRewordClosed"}, {"facebook_rewarded", "OnRewordClosed"},
        {"admob_inter", "OnInterstitialClosed"}, {"facebook_inter", "OnInterstitialClosed"},
        {"admob_banner", ""}, {"offers", ""},
    };
    for (const auto& [type, event] : cases) {
        VeltaAdListener listener;
        Heard heard(listener);
        listener.onClosed(type);
        std::vector<std::string> expected;
        if (*event) expected.push_back(event);
        EXPECT_EQ(heard.names, expected) << type;
    }
    EXPECT_TRUE(Logged("ADS: CLOSED: OFFERS"));
    VeltaAdListener listener;
    Heard heard(listener);
    EXPECT_TRUE(listener.Invoke("onReward", {}));
    EXPECT_TRUE(listener.Invoke("onLoaded", {java::Value()})) << "a null ad type is an unknown one";
    // Invoke reports whether the method name is known. An unknown name returns false and raises
    // nothing, while a known one returns true even when its ad type is null.
    EXPECT_FALSE(listener.Invoke("onShown", {}));
    EXPECT_EQ(heard.names, std::vector<std::string>{"OnReworded"});
    EXPECT_TRUE(Logged("ADS: REWARDED"));
    // A null type adds no text after the prefix.
    EXPECT_TRUE(Logged("ADS: LOADED: "));
}

TEST_F(AdManagerKarvonaTest, InitRegistersTheFirstListenerOnceAndReplacesItEveryTime) {
    java::sim::Config c;
    // Automatic loads are switched off so that the load sent by hand below is the only one the
    // listener can hear.
    c.ads.autoLoad = false;
    Android(c);
    AdManagerKarvona::Init();
    // Kept before the second Init replaces it, because this is the object registered with the
    // plug-in.
    auto first = AdManagerKarvona::AdListener();
    AdManagerKarvona::Init();
    EXPECT_NE(AdManagerKarvona::AdListener(), first);
    // Two Init calls, one registration.
    EXPECT_EQ(CallsTo("setVeltaAdCallback"),
              std::vector<std::string>{std::string(java::sim::kActivityClass) + "#setVeltaAdCallback(proxy VeltaAdCallback)"});
    Heard heard(*first);
    sim->SendLoaded("admob_inter");
    EXPECT_EQ(heard.names, std::vector<std::string>{"OnInterstitialLoaded"}) << "the plug-in talks to the first one";
}

TEST_F(AdManagerKarvonaTest, ReadinessAndShowsGoToTheActivity) {
    java::sim::Config c;
    c.ads.autoLoad = false;
    Android(c);
    EXPECT_FALSE(AdManagerKarvona::IsInterstitialReady()) << "the activity was never fetched";
    // Asking before Init answers false without touching the Java side at all.
    EXPECT_EQ(sim->CallCount(), 0u);
    AdManagerKarvona::Init();
    // Only the interstitial is made ready, so the two checks after it prove that each format asks
    // for its own state.
    sim->SetReady("KEY_INTER", true);
    EXPECT_TRUE(AdManagerKarvona::IsInterstitialReady());
    EXPECT_FALSE(AdManagerKarvona::IsRewardedReady());
    EXPECT_FALSE(AdManagerKarvona::IsBannerReady());
    EXPECT_TRUE(AdManagerKarvona::_enabled());

    // Drops the calls made by Init and the readiness checks, leaving only the shows to compare.
    sim->ClearCalls();
    AdManagerKarvona::ShowReward(true);
    AdManagerKarvona::ShowBanner();
    AdManagerKarvona::ShowInterstitial();
    AdManagerKarvona::HideBannerAd();
    std::vector<std::string> calls;
    // Writes each call with its first argument, if it has one: ShowReward(true) becomes
    // "showRewarded(true)", and a call without arguments ends in "()".
    for (const auto& call : sim->Calls()) calls.push_back(call.member + "(" + (call.args.empty() ? "" : call.args[0].ToString()) + ")");
    EXPECT_EQ(calls, (std::vector<std::string>{"showRewarded(true)", "showBanner()", "showInter()", "hideBanner()"}));
    // The texts must match the manager's log lines letter for letter, unusual spellings included.
    for (const char* line : {"ADS: TRY SHOW REWARDED", "ADS: TRY SHOW BANNER", "ADS: TRY SHOW INERSTITIAL", "ADS: TRY HIDE BANNER"})
        EXPECT_TRUE(Logged(line)) << line;
}

TEST_F(AdManagerKarvonaTest, OffAndroidNothingIsAskedOrShown) {
    Desktop();
    AdManagerKarvona::Init();
    EXPECT_NE(AdManagerKarvona::AdListener(), nullptr) << "the listener is made on every platform";
    EXPECT_FALSE(AdManagerKarvona::IsRewardedReady());
    AdManagerKarvona::ShowInterstitial();
    EXPECT_FALSE(AdManagerKarvona::_enabled());
    // Even the TRY line is missing, so the platform is checked before anything is logged.
    EXPECT_FALSE(Logged("ADS: TRY SHOW INERSTITIAL"));
    EXPECT_EQ(sim->CallCount(), 0u);
}

}  // namespace

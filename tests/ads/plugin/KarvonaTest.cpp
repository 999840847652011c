// Start-up of the SDK layer and the plug-in's utilities: the plug-in's answers on
// Android, the local answers elsewhere, while off, and when a call fails.
#include <gtest/gtest.h>

#include "ads/Ads.h"
#include "ads/plugin/Karvona.h"
#include "ads/plugin/Logger.h"
#include "engine/app/Application.h"
#include "tests/ads/plugin/PluginFixture.h"

using namespace engine;
using AdsSystem::AdsConfig;
using AdsSystem::AdsRequestType;
using KarvonaSDK::Karvona;
using KarvonaSDK::Utils;

namespace {

// Checks the start-up of the SDK layer and the answers of its utilities in three situations: on
// Android with a working plug-in, where a local answer has to stand in, and on Android with calls
// that fail. The tests set up the simulator's configuration first, then the platform, then run
// Init, and finally compare the answers with the simulator's call list and the log. Ad ids and the
// request type are shared state outside the utilities, so they are read back from the ads classes
// to see what Init copied.
class KarvonaTest : public plugintest::PluginTest {
protected:
    // Each id is made from its own key, so "admob_inter" gives "id-admob_inter" and an id copied
    // into the wrong slot shows up at once.
    static java::sim::Config WithPlacements() {
        java::sim::Config c;
        for (const char* key : {"admob_rewarded", "admob_inter", "admob_banner", "facebook_banner", "facebook_inter",
                                "facebook_rewarded"})
            c.placements[key] = std::string("id-") + key;
        return c;
    }
    // The Android ids of the six placements the plug-in fills.
    static std::vector<std::string> AndroidIds() {
        // The order follows the one in which Init asks for the keys, with Facebook's banner before
        // its rewarded ad, so the result can be compared with the list of keys position by
        // position.
        auto admob = AdsConfig::AdMob(), fb = AdsConfig::Facebook();
        return {admob->RewardPlatformID->AndroidId(),   admob->InterstitialPlatformID->AndroidId(),
                admob->BannerPlatformID->AndroidId(),   fb->BannerPlatformID->AndroidId(),
                fb->InterstitialPlatformID->AndroidId(), fb->RewardPlatformID->AndroidId()};
    }
};

TEST_F(KarvonaTest, OnTheDesktopEveryAnswerIsLocalAndNoCallIsMade) {
    // Every simulated call would throw here, so a call made by mistake would leave an error in the
    // log as well as a count above 0.
    Desktop(java::sim::Config::FailingEverything(java::sim::FailKind::Exception));
    // Set to something other than the local answer FACEBOOK_ADMOB, so that a request type
    // overwritten by SetUpAdIds would be seen.
    AdsSystem::Ads::SetRequestType(AdsRequestType::ADMOB);
    auto before = AndroidIds();
    Karvona::Init();
    EXPECT_TRUE(Utils::Enabled());
    // The flag is on, yet the log says that the logger is disabled: off Android the platform alone
    // is enough to stop it.
    EXPECT_TRUE(KarvonaSDK::Logger::Enabled());
    EXPECT_TRUE(Logged("Logger Disabled"));
    EXPECT_EQ(Utils::GetAdRequestType(), AdsRequestType::FACEBOOK_ADMOB);
    EXPECT_EQ(Utils::GetPlacementByKey("admob_inter"), "");
    EXPECT_FALSE(Utils::IsClientTrust());
    EXPECT_FALSE(Utils::IsPackageInstalled("com.other"));
    EXPECT_EQ(Utils::GetDeviceId(), Application::deviceUniqueIdentifier());
    // The test does not fix the local time, so only the length is compared: ten characters of
    // date, a space and eight of time make 19.
    EXPECT_EQ(Utils::GetInitTime().size(), std::string("12/25/2026 13:00:00").size());
    Karvona::SetUpAdIds();
    EXPECT_EQ(AdsSystem::Ads::RequestType(), AdsRequestType::ADMOB) << "SetUpAdIds changes nothing";
    EXPECT_EQ(AndroidIds(), before);
    EXPECT_EQ(sim->CallCount(), 0u);
    EXPECT_TRUE(Errors().empty());
}

TEST_F(KarvonaTest, TheRandomAnswersAreLoggedAndFair) {
    Desktop();
    int internet = 0, fb = 0;
    for (int i = 0; i < 400; ++i) {
        internet += Utils::HasInternet();
        fb += Utils::IsFbCohort();
    }
    // With even odds, 400 draws give 200 on average with a standard deviation of 10. The limits
    // lie six deviations away on either side, so a fair source practically never fails here.
    EXPECT_GT(internet, 140);
    EXPECT_LT(internet, 260);
    EXPECT_GT(fb, 140);
    EXPECT_LT(fb, 260);
    // The two possible lines together must number 400, which means one line for each call.
    EXPECT_EQ(LogCount("Has internet: True") + LogCount("Has internet: False"), 400);
    EXPECT_EQ(LogCount("Fb cohort: True") + LogCount("Fb cohort: False"), 400);
}

TEST_F(KarvonaTest, InitOnAndroidStartsTheLoggerThenTheUtilitiesThenCopiesTheIds) {
    auto c = WithPlacements();
    // Mode 2 maps to ADMOB_FACEBOOK, which differs from the local answer, so the request type
    // checked below can only come from the plug-in.
    c.adMode = 2;
    Android(c);
    Karvona::Init();
    std::vector<std::string> order;
    // Only the calls that mark a stage of the start-up are kept. Where a call has two arguments,
    // the second is the key and is added in quotes, which makes the order of the placements
    // visible too.
    for (const auto& call : sim->Calls())
        if (call.member == "getLogger" || call.member == "getPlatformUtils" || call.member == "getPrefs" ||
            call.member == "getAdMode" || call.member == "getPlacementByKey")
            order.push_back(call.member + (call.args.size() == 2 ? " " + call.args[1].ToString() : ""));
    EXPECT_EQ(order, (std::vector<std::string>{
                         "getLogger", "getPlatformUtils", "getPrefs", "getAdMode",
                         "getPlacementByKey \"admob_rewarded\"", "getPlacementByKey \"admob_inter\"",
                         "getPlacementByKey \"admob_banner\"", "getPlacementByKey \"facebook_banner\"",
                         "getPlacementByKey \"facebook_inter\"", "getPlacementByKey \"facebook_rewarded\"",
                     }));
    EXPECT_EQ(AdsSystem::Ads::RequestType(), AdsRequestType::ADMOB_FACEBOOK);
    EXPECT_EQ(AndroidIds(), (std::vector<std::string>{"id-admob_rewarded", "id-admob_inter", "id-admob_banner",
                                                      "id-facebook_banner", "id-facebook_inter",
                                                      "id-facebook_rewarded"}));
    EXPECT_TRUE(Logged("GetAdMode return: 2"));
    size_t calls = sim->CallCount();
    // A repeated Init must add no calls at all, so the count taken just before has to stay the
    // same.
    Karvona::Init();
    EXPECT_EQ(sim->CallCount(), calls) << "once per run";
}

TEST_F(KarvonaTest, ThePluginsAdModeMapsToTheRequestType) {
    // Only 0 to 3 have a fixed order of their own; 4, larger numbers and negative ones all end in
    // RANDOM.
    const std::pair<int, AdsRequestType> cases[] = {
        {0, AdsRequestType::ADMOB},          {1, AdsRequestType::FACEBOOK}, {2, AdsRequestType::ADMOB_FACEBOOK},
        {3, AdsRequestType::FACEBOOK_ADMOB}, {4, AdsRequestType::RANDOM},   {7, AdsRequestType::RANDOM},
        {16, AdsRequestType::RANDOM},        {-1, AdsRequestType::RANDOM},
    };
    Android();
    Karvona::Init();
    for (auto [mode, type] : cases) {
        // The mode is changed after Init, which works because each query asks the plug-in anew
        // rather than keeping the first answer.
        sim->config().adMode = mode;
        EXPECT_EQ(Utils::GetAdRequestType(), type) << mode;
        EXPECT_TRUE(Logged("GetAdMode return: " + std::to_string(mode)));
    }
}

TEST_F(KarvonaTest, OnAndroidTheUtilitiesAnswerAsThePluginSays) {
    auto c = WithPlacements();
    // The values are chosen to be told apart from the local answers: client trust, for one, is
    // false locally and true here.
    c.hasInternet = true;
    c.fbCohort = true;
    c.installedPackages = {"com.farm.two"};
    c.deviceId = "plugin-device";
    c.clientTrust = true;
    c.initTime = "12/24/2026 08:00:00";
    Android(c);
    Karvona::Init();
    EXPECT_TRUE(Karvona::HasInternet());
    EXPECT_EQ(Karvona::Cohort(), AdsSystem::AD_SOURCE::FB);
    EXPECT_TRUE(Logged("Cohort: Facebook"));
    EXPECT_TRUE(Utils::IsPackageInstalled("com.farm.two"));
    EXPECT_TRUE(Logged("PACKAGE com.farm.two INSTALED : True"));
    EXPECT_FALSE(Utils::IsPackageInstalled("com.none"));
    EXPECT_TRUE(Logged("PACKAGE com.none INSTALED : False"));
    EXPECT_EQ(Utils::GetDeviceId(), "plugin-device");
    EXPECT_EQ(Karvona::GetPlacementByKey("admob_banner"), "id-admob_banner");
    EXPECT_TRUE(Utils::IsClientTrust());
    EXPECT_EQ(Utils::GetInitTime(), "12/24/2026 08:00:00");
    EXPECT_FALSE(Logged("Has internet: True")) << "the plug-in answered, no random answer";
    // Changed while running: the second Cohort call must ask again and give the other source.
    sim->config().fbCohort = false;
    EXPECT_EQ(Karvona::Cohort(), AdsSystem::AD_SOURCE::ADMOB);
    EXPECT_TRUE(Logged("Cohort: Admob"));
}

TEST_F(KarvonaTest, WithTheUtilitiesOffOnAndroidNoCallIsMade) {
    Android(WithPlacements());
    Karvona::Init();
    // Switched off only after a complete Init, so the plug-in's objects exist and it is the flag
    // alone that keeps the calls away.
    Karvona::SetEnableUtils(false);
    // Removes the calls of the start-up, which would otherwise hide whether the queries below made
    // one.
    sim->ClearCalls();
    EXPECT_EQ(Utils::GetPlacementByKey("admob_inter"), "");
    EXPECT_FALSE(Utils::IsClientTrust());
    EXPECT_EQ(Utils::GetAdRequestType(), AdsRequestType::FACEBOOK_ADMOB);
    EXPECT_EQ(Utils::GetDeviceId(), Application::deviceUniqueIdentifier());
    (void)Utils::GetInitTime();
    EXPECT_EQ(sim->CallCount(), 0u);
}

TEST_F(KarvonaTest, AFailingCallIsLoggedAndAnsweredAsOffAndroid) {
    const java::sim::FailKind kinds[] = {java::sim::FailKind::MissingClass, java::sim::FailKind::MissingMethod,
                                         java::sim::FailKind::Exception, java::sim::FailKind::WrongType,
                                         java::sim::FailKind::Null};
    for (auto kind : kinds) {
        auto c = WithPlacements();
        // The star covers all members of the preference class, while the next two entries name
        // single methods. The rest of the plug-in keeps working.
        c.failures["PreferenceUtils.*"] = kind;
        c.failures["getDeviceId"] = kind;
        c.failures["isClientTrust"] = kind;
        Android(c);
        std::string prefs = "Java call failed: " + std::string(java::sim::kPreferenceUtilsClass) + ".";
        std::string deviceId = "Java call failed: " + std::string(java::sim::kPlatformUtilsClass) + ".getDeviceId: ";
        // The log keeps growing over the loop, so the counts are taken before each round and only
        // the difference is checked.
        int prefsBefore = LogCount(prefs), deviceIdBefore = LogCount(deviceId);
        // The utilities are started directly, since Karvona::Init does its work once per run and
        // this loop needs a fresh start for each kind of failure.
        Utils::SetEnabled(true);
        Utils::Init();
        EXPECT_EQ(Utils::GetAdRequestType(), AdsRequestType::FACEBOOK_ADMOB);
        EXPECT_EQ(Utils::GetPlacementByKey("admob_inter"), "");
        EXPECT_FALSE(Utils::IsClientTrust());
        EXPECT_EQ(Utils::GetDeviceId(), Application::deviceUniqueIdentifier());
        // A preference object that could not be made was reported when Init made it, and
        // is not asked again.
        EXPECT_GE(LogCount(prefs), prefsBefore + 1) << int(kind);
        // The device id is asked for once in each round, so exactly one more report is expected.
        EXPECT_EQ(LogCount(deviceId), deviceIdBefore + 1) << int(kind);
    }
}

}  // namespace

// Off Android the bridge makes no Java call at all; on Android a runtime in which every
// call fails costs log lines, never the game.
#include <gtest/gtest.h>

#include "ads/GlobalAds.h"
#include "ads/plugin/AdManagerKarvona.h"
#include "ads/plugin/GameLog.h"
#include "ads/plugin/Karvona.h"
#include "ads/plugin/KarvonaGlobalAdsDefauld.h"
#include "ads/plugin/Logger.h"
#include "ads/plugin/PopupDialog.h"
#include "content/Content.h"
#include "engine/core/Scene.h"
#include "tests/ads/plugin/PluginFixture.h"

using namespace engine;
using namespace KarvonaSDK;
using java::sim::FailKind;

namespace {

// Holds the two sequences shared by the desktop test and the failing-runtime test, so both
// platforms go through the same start-up and the same bridge calls and differ only in what they
// expect afterwards.
class OffAndroidTest : public plugintest::PluginTest {
protected:
    void SetUp() override {
        PluginTest::SetUp();
        content::RegisterContent();
    }
    // Start-up as the program runs it, until the first scene is gone.
    void RunStartUp() {
        SceneManager::LoadScene(content::kAppPreLoadingIndex);
        // The wait is bounded by 600, so a start-up that never unloads the first scene fails here
        // instead of hanging the run.
        EXPECT_TRUE(Engine::RunUntil([&] { return Logged("UnLoading AppPreLoading"); }, 600));
        RunSeconds(2);
    }
    // Every operation of the bridge once, with the plug-in controller installed.
    void UseEverything() {
        Karvona::Init();
        Karvona::SetUpAdIds();
        (void)Karvona::Cohort();
        (void)Karvona::HasInternet();
        (void)Utils::IsPackageInstalled("com.other");
        (void)Utils::GetDeviceId();
        (void)Utils::GetPlacementByKey("admob_inter");
        (void)Utils::GetAdRequestType();
        (void)Utils::GetInitTime();
        (void)Utils::IsClientTrust();
        // The controller has to be installed before the requests below, since they go through the
        // static GlobalAds entry points and name no controller themselves.
        auto controller = std::make_shared<KarvonaGlobalAdsDefauld>();
        GlobalAdsService::GlobalAds::Init(controller);
        GlobalAdsService::GlobalAds::RequestInterstitialAd([](bool) {});
        GlobalAdsService::GlobalAds::RequestRewardAd([](bool) {});
        // The show calls get null callbacks on purpose: finishing or failing an ad must not depend
        // on the caller having passed a handler.
        GlobalAdsService::GlobalAds::ShowInterstitialAd(nullptr, nullptr);
        GlobalAdsService::GlobalAds::ShowRewardAd(nullptr, nullptr, nullptr);
        GlobalAdsService::GlobalAds::ShowRewardOrInterAd(nullptr, nullptr, nullptr);
        GlobalAdsService::GlobalAds::ShowBannerAd(nullptr, nullptr);
        GlobalAdsService::GlobalAds::HideBannerAd();
        (void)GlobalAdsService::GlobalAds::IsBannerAdLoaded();
        PopupDialog::Show("Quit?", nullptr, nullptr);
        PopupDialog::CloseApp();
        AndroidNativePopup::ShowAndroidToast("hello");
        Logger::LogSessionEvent("1", "1", "1");
        Logger::LogGameRetentionEvent();
        Logger::LogFacebookEvent("a");
        Logger::LogAdWithPlacementEvent("ADMOB", "INTER", "LOADED", std::string("p"));
        Logger::LogAdErrorAndPlacementEvent("ADMOB", "INTER", "FAILED", std::string("e"), std::string("p"));
        Logger::LogGameSessionEvent("t", "k", "e");
        Logger::LogGameSessionEvent("t", "k", "e", 5);
        Logger::LogMissionEvent("PASSLEVEL", 1);
        Logger::LogCrossEvent("INTER", "SHOWED", "x");
        Logger::LogErrorEvent("ERROR", "e", "s");
        Logger::LogFpsEvent(60);
        GameAnalytics::GameLog::LogLevelEvent(GameAnalytics::GAME_EVENT::PASSLEVEL, 1);
        GameAnalytics::GameLog::LogActionEvent(GameAnalytics::GAME_ACTION::SESSION);
        Log::Error("an error for the tracker");
        // Gives work that the calls above may have put off two seconds to run, so that the counts
        // the tests take afterwards include it.
        RunSeconds(2);
    }
};

TEST_F(OffAndroidTest, TheDesktopMakesNoJavaCallAtAll) {
    // A runtime is installed even though the platform is the desktop, and it fails everything. A
    // stray Java call would therefore show up twice, in the call count and as a failure line.
    Desktop(java::sim::Config::FailingEverything(FailKind::Exception));
    RunStartUp();
    UseEverything();
    EXPECT_EQ(sim->CallCount(), 0u);
    EXPECT_EQ(LogCount("Java call failed"), 0);
    // The next two lines show that logging itself went on: the logger reports itself disabled, yet
    // the level event still reaches the engine log.
    EXPECT_TRUE(Logged("Logger Disabled"));
    EXPECT_TRUE(Logged("GAME LEVEL: PASSLEVEL: 1"));
}

// The parameter is the way in which each Java call fails. Deriving from OffAndroidTest reuses its
// start-up and its list of operations unchanged.
class EveryCallFailsTest : public OffAndroidTest, public ::testing::WithParamInterface<FailKind> {};

TEST_P(EveryCallFailsTest, StartUpAndEveryOperationGoOnAsOffAndroid) {
    Android(java::sim::Config::FailingEverything(GetParam()));
    RunStartUp();
    // Start-up has to get as far as the Game scene with no Java call having succeeded.
    EXPECT_TRUE(SceneManager::GetSceneByName("Game").isLoaded());
    UseEverything();
    // Guards against an empty pass: if the bridge made no calls at all, the checks for missing
    // exceptions and for defaults would prove nothing.
    EXPECT_GT(sim->CallCount(), 0u);
    EXPECT_GT(LogCount("Java call failed: "), 0);
    // The engine logs a line with this prefix when a component's Update throws, so zero such lines
    // means the failures ended as log lines and did not escape into the engine.
    EXPECT_EQ(LogCount("Exception in "), 0) << "nothing threw";
    // From here on the getters must give their fallback values, because no Java result was
    // available: this request type, an untrusted client, an empty placement and no interstitial
    // ready.
    EXPECT_EQ(Utils::GetAdRequestType(), AdsSystem::AdsRequestType::FACEBOOK_ADMOB);
    EXPECT_FALSE(Utils::IsClientTrust());
    EXPECT_EQ(Utils::GetPlacementByKey("admob_inter"), "");
    EXPECT_FALSE(AdManagerKarvona::IsInterstitialReady());
}

// Runs the test once for each of the five kinds. WrongType and Null differ from the rest in that
// the call itself returns, but with a result the bridge cannot use.
INSTANTIATE_TEST_SUITE_P(Kinds, EveryCallFailsTest,
                         ::testing::Values(FailKind::MissingClass, FailKind::MissingMethod, FailKind::Exception,
                                           FailKind::WrongType, FailKind::Null));

}  // namespace

// The splash and mixed ad controllers and the standard cross-promo collaborators, on a
// settable wall clock that moves with the virtual clock: the splash window and its
// 15-minute spacing across starts, the 8-second load deadline, the first-start promo of
// SplashCrossInter, the stored promo callbacks, and the ironSource route.
#include <gtest/gtest.h>

#include <chrono>
#include <thread>

#include "ads/BaseCrossPromoControllers.h"
#include "ads/SplashControllers.h"
#include "ads/networks/Velta.h"
#include "crosspromo/CrossPromo.h"
#include "engine/prefs/PlayerPrefs.h"
#include "session/ApplicationStates.h"
#include "session/DateTracker.h"
#include "session/WallClock.h"
#include "tests/ads/AdsFixture.h"

using namespace AdsSystem;
using namespace GlobalAdsService;
using namespace std::chrono_literals;
using adsdk::Format;
using adsdk::Network;
using CrossPromoSystem::CrossPromo;
using engine::PlayerPrefs;
using SessionSystem::DateTime;
using SessionSystem::DateTracker;
using SessionSystem::SettableWallClock;
using SessionSystem::TimeSpan;
using SessionSystem::WallClock;

namespace {

constexpr TimeSpan kSecond = std::chrono::seconds(1);

// The ads sandbox, a preferences file of the test's own and a settable wall clock.
// Restart() ends the engine run and starts the next on the same file and clock, as the
// next launch of the application would.
class SplashTest : public ads_testing::AdsTest {
protected:
    void SetUp() override {
        AdsTest::SetUp();
        _prefs = engine::testing::FreshTempDir("prefs") + "/prefs.sqlite";
        ASSERT_TRUE(PlayerPrefs::Open(_prefs));
        BeginRun();
    }

    void Restart(TimeSpan after = {}) {
        engine::Engine::Shutdown();
        PlayerPrefs::Close();
        clock->Advance(after);
        engine::Engine::Init();
        engine::Log::SetConsole(nullptr);
        ASSERT_TRUE(PlayerPrefs::Open(_prefs));
        BeginRun();
    }

    // Settings of the sandbox networks for this run and the next ones.
    void Networks(const std::string& text) {
        _sandbox = text;
        Sandbox(text);
    }

    template <class Controller>
    std::shared_ptr<Controller> Install() {
        auto c = std::make_shared<Controller>();
        GlobalAds::Init(c);
        return c;
    }

    // Runs frames until `pred` holds, in wall time too (the promo download has a thread).
    bool WaitFor(const std::function<bool()>& pred, double seconds = 10.0) {
        auto until = std::chrono::steady_clock::now() + std::chrono::duration<double>(seconds);
        while (!pred()) {
            if (std::chrono::steady_clock::now() > until) return false;
            RunFrames(1);
            std::this_thread::sleep_for(1ms);
        }
        return true;
    }

    // Whole seconds from now to the tracker's stored end.
    static int64_t SecondsToEnd(const char* track) {
        return std::chrono::duration_cast<std::chrono::seconds>(DateTracker(track).TimeUntilSaveEnd()).count();
    }

    int Shows(Network n, Format f) const { return adsdk::Sandbox::ShowCount(n, f); }
    int Loads(Network n, Format f) const { return adsdk::Sandbox::LoadCount(n, f); }

    std::shared_ptr<SettableWallClock> clock =
        std::make_shared<SettableWallClock>(DateTime::FromUtc({2026, 5, 4, 9, 0, 0}), 7200);

private:
    void BeginRun() {
        WallClock::SetSource(clock);
        Sandbox(_sandbox);
        // Cross-promotion has no server here: every catalogue load fails at once.
        CrossPromo::SetServerBaseUrl("http://127.0.0.1:1");
        CrossPromo::SetFirstPreloadLocal(false);
        RunFrames(1);
    }

    std::string _prefs;
    std::string _sandbox;
};

// ---- SplashAdInter ---------------------------------------------------------------------

TEST_F(SplashTest, AFreshInstallShowsTheSplashAndOpensTheNinetySixHourWindow) {
    Networks("admob.inter.behaviour=manual");
    Install<SplashAdInter>();
    EXPECT_EQ(PlayerPrefs::GetInt("IS_FIRST_START", 1), 0);
    EXPECT_EQ(SecondsToEnd("SHOW_INTER_TIME"), 96 * 3600);
    EXPECT_EQ(SecondsToEnd("LOAD_INTER_TIME"), 8);
    EXPECT_TRUE(Logged("Time to show interstitial ended: False"));
    EXPECT_TRUE(Logged("Time to app reload interstitial ended: True"));  // never stored
    // The splash goes to AdMob although Facebook comes first in the request order.
    EXPECT_EQ(Loads(Network::AdMob, Format::Interstitial), 1);
    EXPECT_EQ(Loads(Network::AudienceNetwork, Format::Interstitial), 0);

    RunSeconds(1);
    EXPECT_EQ(Shows(Network::AdMob, Format::Interstitial), 1);
    EXPECT_EQ(SecondsToEnd("SHOW_INTER_RELOAD_TIME"), 15 * 60 - 1);
    EXPECT_FALSE(SessionSystem::ApplicationStates::Instance()->showAd());  // the splash is not reported
    adsdk::Sandbox::PressClose();
    RunFrames(2);
    EXPECT_EQ(Loads(Network::AudienceNetwork, Format::Interstitial), 1);  // the next one the normal way
}

struct LaterStart {
    const char* name;
    TimeSpan after;
    bool splash;
    const char* dayLine;
    const char* reloadLine;
};
void PrintTo(const LaterStart& c, std::ostream* os) { *os << c.name; }

class SplashLaterStartTest : public SplashTest, public ::testing::WithParamInterface<LaterStart> {};

TEST_P(SplashLaterStartTest, ALaterStartShowsASplashOnlyInsideTheWindowAndFifteenMinutesAfterTheLast) {
    const LaterStart& c = GetParam();
    Install<SplashAdInter>();
    RunSeconds(5);  // the first splash is shown and watched
    ASSERT_EQ(Shows(Network::AdMob, Format::Interstitial), 1);

    Restart(c.after);
    Install<SplashAdInter>();
    EXPECT_EQ(PlayerPrefs::GetInt("IS_FIRST_START", 1), 0);
    EXPECT_TRUE(Logged(c.dayLine));
    EXPECT_TRUE(Logged(c.reloadLine));
    RunSeconds(1);
    EXPECT_EQ(Loads(Network::AdMob, Format::Interstitial), c.splash ? 1 : 0);
    EXPECT_EQ(Shows(Network::AdMob, Format::Interstitial), c.splash ? 1 : 0);
    // Without a splash the interstitial is requested the normal way.
    EXPECT_EQ(Loads(Network::AudienceNetwork, Format::Interstitial), c.splash ? 0 : 1);
}

INSTANTIATE_TEST_SUITE_P(
    Starts, SplashLaterStartTest,
    ::testing::Values(
        LaterStart{"tenMinutes", std::chrono::minutes(10), false, "Time to show interstitial ended: False",
                   "Time to app reload interstitial ended: False"},
        LaterStart{"sixteenMinutes", std::chrono::minutes(16), true, "Time to show interstitial ended: False",
                   "Time to app reload interstitial ended: True"},
        LaterStart{"ninetySevenHours", std::chrono::hours(97), false, "Time to show interstitial ended: True",
                   "Time to app reload interstitial ended: True"}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(SplashTest, ASplashThatLoadsAfterTheDeadlineIsNotShownAndTheNextStartIsFreeAfterASecond) {
    Networks("admob.inter.latency=9");
    Install<SplashAdInter>();
    RunSeconds(10);
    ASSERT_TRUE(Logged("ADMOB: INTER : LOADED"));
    EXPECT_EQ(Shows(Network::AdMob, Format::Interstitial), 0);
    EXPECT_EQ(SecondsToEnd("SHOW_INTER_RELOAD_TIME"), 0);  // one second after the load, 1 s ago at most

    Networks("");
    Restart(2 * kSecond);
    Install<SplashAdInter>();
    EXPECT_TRUE(Logged("Time to app reload interstitial ended: True"));
    RunSeconds(1);
    EXPECT_EQ(Shows(Network::AdMob, Format::Interstitial), 1);
}

TEST_F(SplashTest, ASplashThatLoadsWithinTheDeadlineIsShownAndOneThatFailsIsNot) {
    Networks("admob.inter.latency=7.5");
    Install<SplashAdInter>();
    RunSeconds(8);
    EXPECT_EQ(Shows(Network::AdMob, Format::Interstitial), 1);

    Networks("admob.inter.fill=failed");
    Restart(std::chrono::minutes(20));
    Install<SplashAdInter>();
    RunSeconds(1);
    EXPECT_EQ(Shows(Network::AdMob, Format::Interstitial), 0);
    EXPECT_EQ(SecondsToEnd("SHOW_INTER_RELOAD_TIME"), 0);
}

// ---- SplashCrossInter ------------------------------------------------------------------

TEST_F(SplashTest, AFirstStartWhosePromoFailsStillTriesTheShowAndKeepsTheBannerForItsClose) {
    int failures = 0;
    auto sub = CrossPromo::OnInterstitialFailedLoad.Subscribe([&] { ++failures; });
    Install<SplashCrossInter>();
    ASSERT_TRUE(WaitFor([&] { return failures > 0; }));
    CrossPromo::OnInterstitialFailedLoad.Unsubscribe(sub);
    RunSeconds(2);
    EXPECT_TRUE(Logged("FB: BANNER : LOADED"));  // requested, not shown
    EXPECT_EQ(adsdk::Sandbox::BannersShown(), 0);
    EXPECT_EQ(PlayerPrefs::GetInt("IS_FIRST_START", 1), 1);

    // The promo screen opens and closes: the stored callbacks of the attempted show run.
    auto* states = SessionSystem::ApplicationStates::Instance();
    CrossPromo::OnInterstitialShow.Raise();
    EXPECT_TRUE(states->showAd());
    CrossPromo::OnInterstitialClose.Raise();
    EXPECT_FALSE(states->showAd());
    EXPECT_EQ(PlayerPrefs::GetInt("IS_FIRST_START", 1), 0);
    RunSeconds(1);
    EXPECT_EQ(adsdk::Sandbox::BannersShown(), 1);

    Restart();
    Install<SplashCrossInter>();
    RunSeconds(1);
    EXPECT_EQ(adsdk::Sandbox::BannersShown(), 1);  // the later-start path
}

TEST_F(SplashTest, APromoThatNeverClosesLeavesTheFirstStartMarkerForTheNextStart) {
    Install<SplashCrossInter>();
    RunSeconds(2);
    EXPECT_EQ(adsdk::Sandbox::BannersShown(), 0);

    Restart(std::chrono::hours(1));
    Install<SplashCrossInter>();
    RunSeconds(2);
    EXPECT_EQ(PlayerPrefs::GetInt("IS_FIRST_START", 1), 1);
    EXPECT_EQ(adsdk::Sandbox::BannersShown(), 0);  // the first-start path again
    EXPECT_EQ(Loads(Network::AudienceNetwork, Format::Interstitial), 1);
    EXPECT_EQ(Loads(Network::AudienceNetwork, Format::Rewarded), 1);
}

TEST_F(SplashTest, CrossVideoInCutAndAdsPreloadsAsTheDefaultDoesPlusAnInCut) {
    auto c = Install<CrossVideoInCutAndAds>();
    EXPECT_TRUE(CrossPromo::IsInited());
    RunSeconds(1);
    EXPECT_EQ(adsdk::Sandbox::BannersShown(), 1);
    EXPECT_EQ(Loads(Network::AudienceNetwork, Format::Interstitial), 1);
    EXPECT_EQ(Loads(Network::AudienceNetwork, Format::Rewarded), 1);
    // The standard collaborators are installed: a promo request is answered.
    std::vector<bool> answers;
    GlobalAds::RequestVideoInCutCrossPromo([&](bool r) { answers.push_back(r); });
    CrossPromo::OnVideoInСutFailedLoad.Raise();
    EXPECT_EQ(answers, std::vector<bool>{false});
}

// ---- the standard collaborators --------------------------------------------------------

TEST_F(SplashTest, AStoredRequestCallbackAnswersEveryLaterLoadEventUntilTheNextRequest) {
    auto request = std::make_shared<BaseCrossPromoRequestController>();
    std::vector<std::string> got;
    request->RequestInterstitial([&](bool r) { got.push_back(r ? "inter 1 true" : "inter 1 false"); });
    request->RequestVideoInCut([&](bool r) { got.push_back(r ? "incut true" : "incut false"); });
    CrossPromo::OnInterstitialLoaded.Raise();
    CrossPromo::OnInterstitialLoaded.Raise();
    CrossPromo::OnInterstitialFailedLoad.Raise();
    CrossPromo::OnVideoIncutLoaded.Raise();
    CrossPromo::OnVideoInСutFailedLoad.Raise();
    EXPECT_EQ(got, (std::vector<std::string>{"inter 1 true", "inter 1 true", "inter 1 false", "incut true",
                                             "incut false"}));

    // A callback that requests again replaces itself while it runs.
    got.clear();
    request->RequestInterstitial([&](bool) {
        got.push_back("inter 2");
        request->RequestInterstitial([&](bool) { got.push_back("inter 3"); });
    });
    CrossPromo::OnInterstitialLoaded.Raise();
    CrossPromo::OnInterstitialLoaded.Raise();
    EXPECT_EQ(got, (std::vector<std::string>{"inter 2", "inter 3"}));

    // Gone, it hears nothing more.
    got.clear();
    request.reset();
    CrossPromo::OnInterstitialLoaded.Raise();
    EXPECT_TRUE(got.empty());
}

TEST_F(SplashTest, TheShowCollaboratorAnswersTheCallbacksOfTheLastShowOfEachFormat) {
    auto show = std::make_shared<BaseCrossPromoShowController>();
    std::vector<std::string> got;
    auto note = [&](const char* what) { return [&got, what] { got.push_back(what); }; };
    show->ShowInterstitial(note("inter shown 1"), note("inter closed 1"));
    show->ShowInterstitial(note("inter shown"), note("inter closed"));
    show->ShowVideoInCut(note("incut shown"), note("incut closed"));
    CrossPromo::OnInterstitialShow.Raise();
    CrossPromo::OnVideoInСutShow.Raise();
    CrossPromo::OnVideoInСutClose.Raise();
    CrossPromo::OnInterstitialClose.Raise();
    EXPECT_EQ(got, (std::vector<std::string>{"inter shown", "incut shown", "incut closed", "inter closed"}));
}

// ---- IronSourceAdAndIncutController ----------------------------------------------------

// A rewarded video that is loaded and, when shown, is watched or closed early.
struct ScriptedReward : IAdReward {
    bool watch = true;
    int requests = 0;
    bool Disabled() override { return false; }
    void SetDisabled(bool) override {}
    bool InRequesting() override { return false; }
    bool IsLoaded() override { return true; }
    void Show(Callback shown, Callback closed, Callback watched) override {
        engine::Invoke(shown);
        engine::Invoke(watch ? watched : closed);
    }
    void Request(const std::string&, BoolCallback loaded) override {
        ++requests;
        engine::Invoke(loaded, true);
    }
    void Unsubscribe() override {}
};

// The ironSource network's reward slot, reached as a derived class may.
struct RewardSlot : AdControllerBase {
    static AdapterSlot<IAdReward>& Of(AdControllerBase& c) { return c.*(&RewardSlot::_reward); }
};

class IronSourceRewardTest : public SplashTest, public ::testing::WithParamInterface<bool> {};

TEST_P(IronSourceRewardTest, ShowRewardAdInvokesOnRewardedForAWatchedVideoAndOnClosedForAnEarlyClose) {
    const bool watch = GetParam();
    auto c = Install<IronSourceAdAndIncutController>();
    EXPECT_FALSE(Ads::Inited());  // the ads manager is left alone
    auto reward = std::make_unique<ScriptedReward>();
    ScriptedReward* r = reward.get();
    r->watch = watch;
    auto base = std::dynamic_pointer_cast<AdControllerBase>(IronSourceAds::Controller());
    ASSERT_TRUE(base);
    RewardSlot::Of(*base).Own(std::move(reward));

    EXPECT_TRUE(GlobalAds::IsRewardAdLoaded());
    std::vector<std::string> got;
    auto note = [&](const char* what) { return [&got, what] { got.push_back(what); }; };
    GlobalAds::ShowRewardAd(note("shown"), note("rewarded"), note("closed"));
    EXPECT_EQ(got, (std::vector<std::string>{"shown", watch ? "rewarded" : "closed"}));
    EXPECT_EQ(r->requests, 0);  // no re-request after the close
    EXPECT_FALSE(SessionSystem::ApplicationStates::Instance()->showAd());
    // Through the inherited choice as well.
    got.clear();
    GlobalAds::ShowRewardOrInterAd(note("shown"), note("rewarded"), note("closed"));
    EXPECT_EQ(got, (std::vector<std::string>{"shown", watch ? "rewarded" : "closed"}));
}

INSTANTIATE_TEST_SUITE_P(Video, IronSourceRewardTest, ::testing::Bool(),
                         [](const auto& info) { return info.param ? "watched" : "closedEarly"; });

TEST_F(SplashTest, IronSourceAnswersAsTheEmptyControllerWhereItMeetsTheUnstartedAdsManager) {
    Install<IronSourceAdAndIncutController>();
    RunSeconds(1);
    EXPECT_FALSE(Ads::Inited());
    EXPECT_EQ(GlobalAds::CurrentInterstitialSource(), AD_SOURCE::NONE);
    EXPECT_EQ(GlobalAds::CurrentRewardSource(), AD_SOURCE::NONE);
    GlobalAds::HideBannerAd();
    EXPECT_FALSE(GlobalAds::IsInterstitialAdLoaded());
    EXPECT_FALSE(GlobalAds::IsRewardAdLoaded());
    EXPECT_EQ(Loads(Network::AdMob, Format::Banner) + Loads(Network::AudienceNetwork, Format::Banner), 0);
    bool answered = false, loaded = true;
    GlobalAds::RequestInterstitialAd([&](bool r) { answered = true, loaded = r; });  // no trust gate
    EXPECT_TRUE(answered);
    EXPECT_FALSE(loaded);
}

}  // namespace

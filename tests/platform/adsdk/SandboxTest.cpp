// The sandbox networks: the settings text, the fill (scripted or seeded), the load
// latency in game time, the player's part, and notifications that leave from a thread
// of their own and reach the main thread through ToMainThread.
#include <gtest/gtest.h>

#include <atomic>
#include <thread>

#include "engine/core/Time.h"
#include "engine/ui/Graphic.h"
#include "platform/adsdk/AudienceNetwork.h"
#include "platform/adsdk/GoogleMobileAds.h"
#include "platform/adsdk/Sandbox.h"
#include "tests/support/EngineFixture.h"

using namespace adsdk;

namespace {

// ---- settings --------------------------------------------------------------------------------

TEST(SandboxSettingsTest, EntriesApplyInTurnAndWildcardsReachEveryMatch) {
    // One text covers the whole syntax: entries end at a newline or a semicolon, spaces around
    // them do not matter, and a # hides the rest of its line.
    auto r = ParseSettings(
        "seed=42\n"
        "*.*.latency=1.5   # every network and format\n"
        "admob.inter.fill=failed|loaded ; fb.rewarded.fill=0.25;fb.rewarded.error=Server busy\n"
        "*.rewarded.behaviour=close; fb.*.after=4; admob.banner.reload=0\n",
        DefaultSettings(false));
    ASSERT_TRUE(r) << r.error;
    const auto& s = r.settings;
    EXPECT_EQ(s.seed, 42u);
    EXPECT_FLOAT_EQ(s.Of(Network::AdMob, Format::Banner).latency, 1.5f);
    EXPECT_FLOAT_EQ(s.Of(Network::AudienceNetwork, Format::Interstitial).latency, 1.5f);
    // Outcome words make a script, here failed then loaded, while a plain number such as 0.25 sets
    // the fill rate instead.
    EXPECT_EQ(s.Of(Network::AdMob, Format::Interstitial).script, (std::vector<bool>{false, true}));
    EXPECT_TRUE(s.Of(Network::AdMob, Format::Rewarded).script.empty());
    EXPECT_FLOAT_EQ(s.Of(Network::AudienceNetwork, Format::Rewarded).fillRate, 0.25f);
    EXPECT_EQ(s.Of(Network::AudienceNetwork, Format::Rewarded).error, "Server busy");
    EXPECT_EQ(s.Of(Network::AdMob, Format::Rewarded).behaviour, Behaviour::Close);
    // The wildcard entry names only the rewarded format, so the interstitial keeps the default
    // behaviour.
    EXPECT_EQ(s.Of(Network::AdMob, Format::Interstitial).behaviour, Behaviour::Watch);
    EXPECT_FLOAT_EQ(s.Of(Network::AudienceNetwork, Format::Banner).after, 4.0f);
    EXPECT_FLOAT_EQ(s.Of(Network::AdMob, Format::Banner).reload, 0.0f);
    // The flag picks the default behaviour: true leaves every step of an interstitial to a person,
    // false lets the scripted player watch it.
    EXPECT_EQ(DefaultSettings(true).Of(Network::AdMob, Format::Interstitial).behaviour, Behaviour::Manual);
}

TEST(SandboxSettingsTest, AWrongEntryIsNamedWithItsFault) {
    // The first two entries hold the full message with the offending text quoted. The others hold
    // just the telling part, which is why the loop searches the error instead of comparing it.
    const std::vector<std::pair<std::string, std::string>> cases = {
        {"applovin.inter.fill=1", "ads setting 'applovin.inter.fill=1': unknown network 'applovin' (admob, fb or *)"},
        {"admob.video.fill=1", "ads setting 'admob.video.fill=1': unknown format 'video' (banner, inter, rewarded or *)"},
        {"fb.inter.behaviour=stare", "unknown behaviour 'stare' (watch, close, click or manual)"},
        {"fb.inter.volume=3", "unknown setting 'volume'"},
        {"fb.rewarded.verify=maybe", "unknown verify 'maybe' (on or off)"},
        {"fb.inter.fill=1.5", "fill rate '1.5' is above 1"},
        {"fb.inter.fill=loaded|later", "unknown fill 'later'"},
        {"fb.inter.latency=-1", "'-1' is not a number of seconds"},
        {"fb.inter.after=nan", "'nan' is not a number of seconds"},
        {"fb.inter=1", "expected network.format.setting=value"},
        {"seed=x", "seed is not a whole number"},
        {"fill", "expected name=value"},
    };
    for (const auto& [text, error] : cases) {
        auto r = ParseSettings(text, DefaultSettings(false));
        EXPECT_FALSE(r) << text;
        EXPECT_NE(r.error.find(error), std::string::npos) << r.error;
    }
    // Blank lines, comments and empty entries between semicolons are skipped, not refused.
    EXPECT_TRUE(ParseSettings("  \n# nothing but a comment\n;;", DefaultSettings(false)));
}

// ---- the networks ------------------------------------------------------------------------------

class SandboxTest : public engine::testing::EngineTest {
protected:
    // Each text is laid over fresh defaults, so nothing carries over from an earlier call. If the
    // text does not parse, the assertion leaves this helper before the sandbox is changed, and the
    // calling test goes on.
    void Configure(const std::string& text) {
        auto r = ParseSettings(text, DefaultSettings(false));
        ASSERT_TRUE(r) << r.error;
        Sandbox::Configure(r.settings);
    }
    // Loads an AdMob interstitial n times and answers the outcomes.
    std::vector<bool> Outcomes(int n) {
        std::vector<bool> out;
        for (int i = 0; i < n; ++i) {
            admob::InterstitialAd ad("placement");
            // Empty until the ad answers, so a failed load can be told from one that is still
            // pending. The next load starts only after this one is settled, which keeps the
            // outcomes in the order of the draws.
            std::optional<bool> got;
            // The handler runs on the notifying thread and only hands its work over. The variable
            // is thus written and read on the main thread alone and needs no lock.
            ad.OnAdLoaded().Subscribe([&] { Sandbox::ToMainThread([&] { got = true; }); });
            ad.OnAdFailedToLoad().Subscribe([&](const std::string&) { Sandbox::ToMainThread([&] { got = false; }); });
            ad.LoadAd({});
            engine::Engine::RunUntil([&] { return got.has_value(); }, 600);
            // If the wait reaches its bound without an answer, the load counts as failed.
            out.push_back(got.value_or(false));
        }
        return out;
    }
};

TEST_F(SandboxTest, AScriptIsPlayedInTurnAndThenAgain) {
    Configure("admob.inter.fill=failed|failed|loaded");
    // Seven loads run through the script of three twice and begin it again: loads 3 and 6 succeed,
    // and load 7 is back at the first entry.
    EXPECT_EQ(Outcomes(7), (std::vector<bool>{false, false, true, false, false, true, false}));
}

TEST_F(SandboxTest, ASeededFillRateRepeatsItsDrawsForTheSameSeed) {
    Configure("seed=7; admob.inter.fill=0.5");
    auto first = Outcomes(40);
    // Configuring again must restart the draws from the seed. If it did not, the next forty would
    // continue the sequence instead of repeating it.
    Configure("seed=7; admob.inter.fill=0.5");
    EXPECT_EQ(Outcomes(40), first);
    const auto filled = std::count(first.begin(), first.end(), true);
    // A rate of 0.5 over 40 loads gives 20 on average. The bounds are wide because only a
    // plausible mix is checked, not an exact count.
    EXPECT_GT(filled, 8);
    EXPECT_LT(filled, 32);
    Configure("seed=8; admob.inter.fill=0.5");
    EXPECT_NE(Outcomes(40), first);
}

TEST_F(SandboxTest, ALoadAnswersAfterItsLatencyInGameTime) {
    Configure("fb.inter.latency=2");
    audience::InterstitialAd ad("fb-placement");
    double loadedAt = -1;
    // Game time is read in the handed-over work, on the main thread. The -1 stays until the load
    // has answered.
    ad.InterstitialAdDidLoad().Subscribe([&] { Sandbox::ToMainThread([&] { loadedAt = engine::Time::timeAsDouble(); }); });
    ad.LoadAd();
    engine::Time::SetTimeScale(0.5f);  // game time runs at half speed
    // At half speed 3.9 s are 1.95 s of game time, just short of the latency of 2. The 0.3 s that
    // follow bring it to 2.1, so the answer must fall between 2.0 and 2.1.
    RunSeconds(3.9);
    EXPECT_LT(loadedAt, 0);
    RunSeconds(0.3);
    EXPECT_GE(loadedAt, 2.0);
    EXPECT_LT(loadedAt, 2.1);
    EXPECT_TRUE(ad.IsValid());
}

TEST_F(SandboxTest, NotificationsLeaveFromTheirOwnThreadAndWorkHandedOverRunsOnTheMainThread) {
    const auto main = std::this_thread::get_id();
    // Atomic because the notifying thread writes it and the main thread reads it. The thread id
    // below is written by handed-over work, so it can be plain.
    std::atomic<bool> offMain{false};
    std::thread::id ranOn;
    admob::InterstitialAd ad("placement");
    ad.OnAdLoaded().Subscribe([&] {
        offMain = std::this_thread::get_id() != main;
        Sandbox::ToMainThread([&] { ranOn = std::this_thread::get_id(); });
    });
    ad.LoadAd({});
    RunSeconds(1);
    EXPECT_TRUE(offMain);
    EXPECT_EQ(ranOn, main);
    EXPECT_TRUE(ad.IsLoaded());
}

TEST_F(SandboxTest, ADestroyedObjectHearsNothingMore) {
    int heard = 0;
    {
        admob::InterstitialAd ad("placement");
        ad.OnAdLoaded().Subscribe([&] { Sandbox::ToMainThread([&] { ++heard; }); });
        ad.LoadAd({});
        // Long enough for the load to be under way but too short for its answer. The full second
        // after Destroy() would have brought one, as the other tests here see a load finished
        // within 1 s.
        RunSeconds(0.2);
        ad.Destroy();
        RunSeconds(1);
    }
    EXPECT_EQ(heard, 0);
}

TEST_F(SandboxTest, TheScriptedPlayerWatchesARewardedVideoToItsRewardThenCloses) {
    // The reward is due after 3 s of watching. The ad is still up at about 2.5 s and gone by about
    // 3.5 s, so the setting of 1 for the close does not add a full second after the reward.
    Configure("admob.rewarded.reward=3; admob.rewarded.after=1");
    auto& video = admob::RewardBasedVideoAd::Instance();
    std::vector<std::string> heard;
    // Makes one handler for each event. It copies the label and refers to the shared list, which
    // grows only on the main thread, so the list shows the order in which the work was handed
    // over.
    auto note = [&](const char* what) {
        return [&heard, what] { Sandbox::ToMainThread([&heard, what] { heard.push_back(what); }); };
    };
    video.OnAdLoaded().Subscribe(note("loaded"));
    video.OnAdOpening().Subscribe(note("opening"));
    video.OnAdStarted().Subscribe(note("started"));
    video.OnAdRewarded().Subscribe(note("rewarded"));
    video.OnAdClosed().Subscribe(note("closed"));
    video.LoadAd({}, "rewarded-placement");
    RunSeconds(1);
    video.Show();
    EXPECT_FALSE(video.IsLoaded());  // used up by the show
    EXPECT_TRUE(Sandbox::IsShowingFullScreen());
    EXPECT_EQ(Sandbox::FullScreenCaption(), "AdMob test ad: Rewarded video");
    auto* countdown = engine::GameObject::Find("Countdown");
    ASSERT_NE(countdown, nullptr);
    // The countdown gets frames to write its text before it is read.
    RunFrames(2);
    EXPECT_EQ(countdown->GetComponent<engine::Text>()->text(), "Reward in 3");
    RunSeconds(2.5);
    EXPECT_TRUE(Sandbox::IsShowingFullScreen());
    RunSeconds(1);
    EXPECT_FALSE(Sandbox::IsShowingFullScreen());
    // Gives the work handed over by the close a frame to run before the list is compared.
    RunFrames(1);
    EXPECT_EQ(heard, (std::vector<std::string>{"loaded", "opening", "started", "rewarded", "closed"}));
}

TEST_F(SandboxTest, TheCloseButtonEndsAManualShowAtOnceWithoutTheReward) {
    // With manual behaviour nothing ends the show until PressClose(), which is why it is still up
    // after 30 s.
    Configure("fb.rewarded.behaviour=manual");
    audience::RewardedVideoAd ad("fb-rewarded", {"USER_ID", "REWARD_ID"});
    std::vector<std::string> heard;
    ad.RewardedVideoAdWillLogImpression().Subscribe([&] { Sandbox::ToMainThread([&] { heard.push_back("impression"); }); });
    ad.RewardedVideoAdDidSucceed().Subscribe([&] { Sandbox::ToMainThread([&] { heard.push_back("succeeded"); }); });
    // Subscribed so that a refused reward would appear in the list and make the final comparison
    // fail.
    ad.RewardedVideoAdDidFail().Subscribe([&] { Sandbox::ToMainThread([&] { heard.push_back("refused"); }); });
    ad.RewardedVideoAdDidClose().Subscribe([&] { Sandbox::ToMainThread([&] { heard.push_back("closed"); }); });
    ad.LoadAd();
    RunSeconds(1);
    ASSERT_TRUE(ad.Show());
    RunSeconds(30);
    EXPECT_TRUE(Sandbox::IsShowingFullScreen());  // the player has not decided yet
    EXPECT_EQ(ad.rewardData().UserId, "USER_ID");
    Sandbox::PressClose();
    RunFrames(2);
    EXPECT_FALSE(Sandbox::IsShowingFullScreen());
    // Thirty seconds were watched, past the reward's five: succeeded, then the close.
    EXPECT_EQ(heard, (std::vector<std::string>{"impression", "succeeded", "closed"}));
}

TEST_F(SandboxTest, OnlyOneFullScreenAdIsUpAtATime) {
    admob::InterstitialAd a("a"), b("b");
    a.LoadAd({});
    b.LoadAd({});
    RunSeconds(1);
    a.Show();
    // Refused because the first ad is up. The count stays at 1, and the second ad is not used up:
    // it remains loaded for a later show.
    b.Show();
    EXPECT_EQ(Sandbox::ShowCount(Network::AdMob, Format::Interstitial), 1);
    EXPECT_TRUE(b.IsLoaded());
}

}  // namespace

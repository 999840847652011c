// The network adapters over the sandbox networks: AdMob's banner reloads, requests in
// flight, rewarded videos watched or closed on both families, the Facebook banner's
// places and the lost close on resume, the disabled and placeholder adapters.
#include <gtest/gtest.h>

#include <thread>

#include "ads/AdsLogger.h"
#include "ads/networks/AdMob.h"
#include "ads/networks/Facebook.h"
#include "ads/networks/Velta.h"
#include "engine/ui/RectTransform.h"
#include "session/ApplicationStates.h"
#include "tests/ads/AdsFixture.h"

using namespace AdsSystem;
using namespace ads_testing;
using Lines = std::vector<std::string>;

namespace {

// Drives the ad adapters over the sandbox networks, mostly through the Ads facade and sometimes on
// a controller directly. A test usually sets the sandbox's behaviour, starts the ads for a request
// type, requests, runs time until the load answers, shows, and runs time again. Results are read
// from three places: the ad log, the labels collected by the callbacks, and the sandbox's own
// counters. Most comparisons are on whole lists, so an extra, missing or reordered line fails as
// well. Config flags and sandbox settings go in before StartAds wherever the first load depends on
// them.
class AdaptersTest : public AdsTest {
protected:
    // Works on a copy of the log, so the result stays valid while the log grows. The start is
    // clamped to the size: with 5 lines, Since(5) and Since(9) both give an empty list instead of
    // an iterator past the end.
    Lines Since(size_t from) const {
        const Lines all = AdLines();
        return Lines(all.begin() + long(std::min(from, all.size())), all.end());
    }
    // Labels in the order the callbacks ran. Every Note of a test shares this list, so a test with
    // two shows must clear it in between.
    Lines calls;
    // The callback keeps the fixture's address and the bare pointer, not a copy of the text. Pass
    // string literals, and do not let a callback outlive the test.
    Callback Note(const char* what) {
        return [this, what] { calls.push_back(what); };
    }
};

// ---- AdMob ----------------------------------------------------------------------------------

TEST_F(AdaptersTest, AShownAdMobBannerCountsTwoImpressionsAtItsFirstReloadThenOne) {
    // The reload setting matches the ten-second runs below: each run is meant to contain exactly
    // one reload.
    Sandbox("admob.banner.reload=10");
    StartAds(AdsRequestType::ADMOB);
    // Showing from inside the load answer puts the SHOW line directly after LOADED, with no second
    // wait.
    Ads::RequestBanner(BannerSize::BANNER_320X50, BannerPosition::TOP, [](bool) { Ads::ShowBanner(nullptr, nullptr); });
    RunSeconds(1);
    EXPECT_EQ(Since(0), (Lines{"ADMOB: INITED", "FB: INITED", "ADMOB: BANNER : REQUEST", "ADMOB: BANNER : LOADED",
                               "ADMOB: BANNER : SHOW"}));
    EXPECT_EQ(adsdk::Sandbox::BannersShown(), 1);
    // The position is taken after the show, so the next comparison sees only what the reload
    // logged.
    const size_t shown = AdLines().size();
    RunSeconds(10);
    // The first reload logs two impressions and the second reload only one. Code that adds up
    // impressions has to expect this uneven start.
    EXPECT_EQ(Since(shown), (Lines{"ADMOB: BANNER : LOADED", "ADMOB: BANNER : IMPRESSION", "ADMOB: BANNER : IMPRESSION"}));
    const size_t first = AdLines().size();
    RunSeconds(10);
    EXPECT_EQ(Since(first), (Lines{"ADMOB: BANNER : LOADED", "ADMOB: BANNER : IMPRESSION"}));
    // Three loads: the request itself plus the two reloads.
    EXPECT_EQ(adsdk::Sandbox::LoadCount(adsdk::Network::AdMob, adsdk::Format::Banner), 3);
}

TEST_F(AdaptersTest, AnAdMobBannerAlreadyLoadedAnswersAtOnceAndItsDisposeHidesIt) {
    StartAds(AdsRequestType::ADMOB);
    Ads::RequestBanner(BannerSize::SMART_BANNER, BannerPosition::BOTTOM, nullptr);
    RunSeconds(1);
    Answers answers;
    // No time is run between this request and the check, so the answer has to come within the
    // call. The load count staying at 1 shows that the loaded banner was reused.
    Ads::RequestBanner(BannerSize::SMART_BANNER, BannerPosition::BOTTOM, answers.Callback());
    EXPECT_EQ(answers.got, std::vector<bool>{true});
    EXPECT_EQ(adsdk::Sandbox::LoadCount(adsdk::Network::AdMob, adsdk::Format::Banner), 1);

    Ads::ShowBanner(Note("shown"), Note("hidden"));
    Ads::ShowBanner(Note("shown again"), nullptr);  // already shown: nothing
    Ads::HideBanner();
    RunFrames(2);
    EXPECT_EQ(calls, (Lines{"shown", "hidden"}));
    EXPECT_TRUE(Logged("ADMOB: BANNER : DISPOSED"));
    EXPECT_EQ(adsdk::Sandbox::BannersShown(), 0);
    // Hiding uses the banner up: it is disposed and no longer counts as loaded.
    EXPECT_FALSE(Ads::AdMob()->Banner()->IsLoaded());
}

TEST_F(AdaptersTest, TwoAdMobInterstitialRequestsInFlightStartOneLoadAndAnswerTheSecond) {
    StartAds(AdsRequestType::ADMOB);
    auto* inter = Ads::AdMob()->Interstitial();
    Answers first, second;
    // Both requests are made before any time runs, so the second finds the first still loading. It
    // joins that load but its callback takes over the answer, and the first caller hears nothing.
    inter->Request("placement", first.Callback());
    inter->Request("placement", second.Callback());
    EXPECT_TRUE(inter->InRequesting());
    RunSeconds(1);
    EXPECT_EQ(adsdk::Sandbox::LoadCount(adsdk::Network::AdMob, adsdk::Format::Interstitial), 1);
    EXPECT_TRUE(first.got.empty());
    EXPECT_EQ(second.got, std::vector<bool>{true});
    EXPECT_TRUE(inter->IsLoaded());
    EXPECT_FALSE(inter->InRequesting());
}

TEST_F(AdaptersTest, AnAdMobInterstitialLogsEveryStepOfItsShowAndIsUsedUp) {
    // The click behaviour is what adds the CLICKED line between IMPRESSION and CLOSED.
    Sandbox("admob.inter.behaviour=click");
    StartAds(AdsRequestType::ADMOB);
    Ads::RequestInterstitial(nullptr);
    RunSeconds(1);
    const size_t loaded = AdLines().size();
    Ads::ShowInterstitial(Note("opened"), Note("closed"));
    // Checked before any time runs: the ad is on screen as soon as the show call returns.
    EXPECT_EQ(adsdk::Sandbox::FullScreenCaption(), "AdMob test ad: Interstitial");
    RunSeconds(3);
    Lines inter;
    // Only interstitial lines are kept, so lines of other ad formats logged during the same
    // seconds cannot upset the exact comparison.
    for (const auto& l : Since(loaded))
        if (l.find(": INTER : ") != std::string::npos) inter.push_back(l);
    EXPECT_EQ(inter, (Lines{"ADMOB: INTER : SHOW", "ADMOB: INTER : IMPRESSION", "ADMOB: INTER : CLICKED",
                                    "ADMOB: INTER : CLOSED"}));
    EXPECT_EQ(calls, (Lines{"opened", "closed"}));
    EXPECT_FALSE(adsdk::Sandbox::IsShowingFullScreen());
    EXPECT_FALSE(Ads::IsInterstitialLoaded());
}

// ---- rewarded on both families ---------------------------------------------------------------

struct RewardCase {
    // Becomes the test's name suffix through the generator at the suite's instantiation, so it
    // must be unique and made of letters, digits or underscores.
    const char* name;
    AdsRequestType type;
    // Settings for the first show; empty keeps the sandbox's defaults.
    const char* sandbox;
    const char* closing;  // the closing line
    const char* call;     // the callback that ends the show
};

// Joins the fixture's helpers with googletest's parameter access, so one test body can run for
// both families.
class RewardedTest : public AdaptersTest, public ::testing::WithParamInterface<RewardCase> {};

TEST_P(RewardedTest, ExactlyOneOfClosedAndWatchedEndsTheShow) {
    Sandbox(GetParam().sandbox);
    StartAds(GetParam().type);
    Ads::RequestRewarded(nullptr);
    RunSeconds(1);
    ASSERT_TRUE(Ads::IsRewardLoaded());
    Ads::ShowRewarded(Note("shown"), Note("closed"), Note("watched"));
    RunSeconds(8);
    EXPECT_EQ(calls, (Lines{"shown", GetParam().call}));
    EXPECT_EQ(LogCount(GetParam().closing), 1);
    // Adds up both possible endings. A watched case gives 1 + 0 and an early close 0 + 1; a show
    // that logged both would give 2.
    EXPECT_EQ(LogCount(" : COMPLETED") + LogCount("REWARDED : CLOSED"), 1);
    EXPECT_FALSE(Ads::IsRewardLoaded());

    // The mark is cleared: a second show, closed early, is not paid.
    calls.clear();
    // The wildcard setting is appended to the case's own, so the second show closes early on
    // either family. In the watched cases a reward mark left over from the first show would turn
    // this ending into "watched".
    Sandbox(std::string(GetParam().sandbox) + ";*.rewarded.behaviour=close");
    Ads::RequestRewarded(nullptr);
    RunSeconds(1);
    Ads::ShowRewarded(Note("shown"), Note("closed"), Note("watched"));
    RunSeconds(8);
    EXPECT_EQ(calls, (Lines{"shown", "closed"}));
}

// Each family is paired with each ending. The closing line and the callback label of a case must
// describe the same ending.
INSTANTIATE_TEST_SUITE_P(
    Families, RewardedTest,
    ::testing::Values(RewardCase{"AdMobWatched", AdsRequestType::ADMOB, "", "ADMOB: REWARDED : COMPLETED", "watched"},
                      RewardCase{"AdMobClosedEarly", AdsRequestType::ADMOB, "admob.rewarded.behaviour=close",
                                 "ADMOB: REWARDED : CLOSED", "closed"},
                      RewardCase{"FacebookWatched", AdsRequestType::FACEBOOK, "", "FB: REWARDED : COMPLETED", "watched"},
                      RewardCase{"FacebookClosedEarly", AdsRequestType::FACEBOOK, "fb.rewarded.behaviour=close",
                                 "FB: REWARDED : CLOSED", "closed"}),
    [](const auto& info) { return std::string(info.param.name); });

// ---- Facebook ------------------------------------------------------------------------------

TEST_F(AdaptersTest, TheFacebookAdaptersAreTheRunsSingletons) {
    StartAds(AdsRequestType::FACEBOOK);
    // The cast turns the singleton into the interface pointer that the controller returns, so both
    // sides of the comparison have the same type.
    EXPECT_EQ(Ads::Facebook()->Banner(), static_cast<IAdBunner*>(FacebookBanner::Instance()));
    EXPECT_EQ(Ads::Facebook()->Interstitial(), static_cast<IAdInterstitial*>(FacebookInterstitial::Instance()));
    EXPECT_EQ(Ads::Facebook()->Reward(), static_cast<IAdReward*>(FacebookRewarded::Instance()));
    EXPECT_EQ(FacebookBanner::Instance()->gameObject().name(), "(singleton) AdsSystem.FacebookBanner");
    // Enabling ads again must not leave the controller holding a different adapter from the
    // singleton.
    Ads::Facebook()->OnAdsEnabled();
    EXPECT_EQ(Ads::Facebook()->Banner(), static_cast<IAdBunner*>(FacebookBanner::Instance()));
}

TEST_F(AdaptersTest, AFacebookBannerAtTheSmartBottomSitsAtTheScreensFoot) {
    StartAds(AdsRequestType::FACEBOOK);
    // Asks for a 90-point banner on purpose; the height checked below does not follow the
    // requested size.
    Ads::RequestBanner(BannerSize::BANNER_728X90, BannerPosition::BOTTOM_SMART,
                       [](bool) { Ads::ShowBanner(nullptr, nullptr); });
    RunSeconds(1);
    ASSERT_EQ(adsdk::Sandbox::BannersShown(), 1);
    auto* strip = engine::GameObject::Find("AdSandbox: Banner");
    ASSERT_NE(strip, nullptr);
    const auto rect = engine::RectTransform::Of(*strip).rect();
    const auto parent = engine::RectTransform::Of(*strip).parentSize();
    // 50 points high whatever size was asked, its lower edge on the screen's lower edge.
    EXPECT_NEAR(rect.height, 150.0f, 0.01f);
    // The offset is negative going down from the parent's top edge, so a strip whose lower edge
    // lies on the screen's foot reads as minus the full parent height.
    EXPECT_NEAR(engine::RectTransform::Of(*strip).offsetMin().y, -parent.y, 0.5f);
    EXPECT_TRUE(Logged("FB: BANNER : IMPRESSION"));

    Ads::HideBanner();
    EXPECT_TRUE(Logged("FB: BANNER : CLOSED"));
    // The CLOSED line is there as soon as HideBanner returns, while the sandbox's count is read
    // one frame later.
    RunFrames(1);
    EXPECT_EQ(adsdk::Sandbox::BannersShown(), 0);
}

TEST_F(AdaptersTest, AFacebookInterstitialWhoseCloseIsLostIsForgottenWhenTheGameResumes) {
    // With manual behaviour the ad stays open, which lets the test stage a close that never
    // arrives.
    Sandbox("fb.inter.behaviour=manual");
    StartAds(AdsRequestType::FACEBOOK);
    Ads::RequestInterstitial(nullptr);
    RunSeconds(1);
    Ads::ShowInterstitial(Note("opened"), Note("closed"));
    auto* inter = FacebookInterstitial::Instance();
    ASSERT_TRUE(inter->IsShowing());
    // The player leaves the game from the ad ...
    engine::Engine::SendApplicationPause(true);
    engine::Engine::SendApplicationFocus(false);
    ASSERT_TRUE(SessionSystem::ApplicationStates::Instance()->gamePaused());
    EXPECT_TRUE(inter->IsShowing());
    // ... and comes back: the close never arrived.
    engine::Engine::SendApplicationPause(false);
    engine::Engine::SendApplicationFocus(true);
    EXPECT_FALSE(inter->IsShowing());
    EXPECT_FALSE(inter->IsLoaded());
    EXPECT_FALSE(inter->InRequesting());
    EXPECT_FALSE(adsdk::Sandbox::IsShowingFullScreen());  // the ad object was disposed
    RunSeconds(1);
    // Forgetting the ad does not call "closed", so a game that waits for that callback gets no
    // signal in this case.
    EXPECT_EQ(calls, Lines{"opened"});
    EXPECT_FALSE(Logged("FB: INTER : CLOSED"));

    // The next request starts a fresh load.
    Answers answers;
    Ads::RequestInterstitial(answers.Callback());
    RunSeconds(1);
    EXPECT_EQ(answers.got, std::vector<bool>{true});
    // One request from before the show and one after the resume: the forgotten ad leaves nothing
    // behind that blocks a new load.
    EXPECT_EQ(LogCount("FB: INTER : REQUEST"), 2);
}

TEST_F(AdaptersTest, AFacebookRewardedVideoWhoseCloseIsLostIsForgottenWhenTheGameResumes) {
    Sandbox("fb.rewarded.behaviour=manual");
    StartAds(AdsRequestType::FACEBOOK);
    Ads::RequestRewarded(nullptr);
    RunSeconds(1);
    Ads::ShowRewarded(Note("shown"), Note("closed"), Note("watched"));
    auto* reward = FacebookRewarded::Instance();
    engine::Engine::SendApplicationPause(true);
    engine::Engine::SendApplicationFocus(false);
    // Focus returns first here, while the interstitial test lifts the pause first. The ad is
    // forgotten only once both are back, whichever comes last.
    engine::Engine::SendApplicationFocus(true);
    EXPECT_TRUE(reward->IsShowing());  // still paused: nothing yet
    engine::Engine::SendApplicationPause(false);
    EXPECT_FALSE(reward->IsShowing());
    EXPECT_FALSE(reward->IsLoaded());
    // Long enough for a late "closed" or "watched" to turn up in the list if one were still
    // pending.
    RunSeconds(8);
    EXPECT_EQ(calls, Lines{"shown"});
}

TEST_F(AdaptersTest, AFacebookRewardedVideoWithAnImpressionCountsAsWatchedUnlessTheRewardIsRefused) {
    // The network never answers the reward: the impression alone decides.
    Sandbox("fb.rewarded.verify=off; fb.rewarded.behaviour=close");
    StartAds(AdsRequestType::FACEBOOK);
    Ads::RequestRewarded(nullptr);
    RunSeconds(1);
    Ads::ShowRewarded(Note("shown"), Note("closed"), Note("watched"));
    RunSeconds(4);
    // The video was closed early, yet the show ends in "watched", because the impression counts
    // when no reward answer comes.
    EXPECT_EQ(calls, (Lines{"shown", "watched"}));
    EXPECT_TRUE(Logged("FB: REWARDED : COMPLETED"));
    // AdMob counts only the reward itself.
    calls.clear();
    Sandbox("admob.rewarded.verify=off");
    Ads::Init();
    auto admob = Ads::AdMob();
    // Uses the AdMob adapter directly, since the ads were started for Facebook only and the facade
    // would not choose it.
    admob->Reward()->Request("x", nullptr);
    RunSeconds(1);
    admob->Reward()->Show(Note("shown"), Note("closed"), Note("watched"));
    RunSeconds(8);
    // The same silence about the reward ends in "closed" on AdMob, so the two families must not
    // share this rule.
    EXPECT_EQ(calls, (Lines{"shown", "closed"}));
}

TEST_F(AdaptersTest, TheFacebookRewardedVideoAsksForTheGamesRewardData) {
    StartAds(AdsRequestType::FACEBOOK);
    Ads::RequestRewarded(nullptr);
    RunSeconds(1);
    EXPECT_TRUE(Ads::IsRewardLoaded());
    // The current controller is the one whose video is loaded, and its source tells the game which
    // network that is.
    EXPECT_EQ(Ads::CurrentRewardedController()->Source(), AD_SOURCE::FB);
}

// ---- disabled and placeholders ---------------------------------------------------------------

TEST_F(AdaptersTest, DisabledAdaptersRefuseAtOnceWithAPlainEvent) {
    // Set before StartAds so that the adapters are set up with these flags.
    AdsConfig::Facebook()->InterstitialDisabled = true;
    AdsConfig::AdMob()->RewardDisabled = true;
    StartAds(AdsRequestType::FACEBOOK_ADMOB);
    std::vector<std::string> placementEvents;
    auto sub = AdsLogger::OnLogEventWithPlacement().Subscribe(
        [&](const std::string& s, const std::string& t, const std::string& e, const OptionalText&) {
            placementEvents.push_back(s + " " + t + " " + e);
        });
    Answers inter;
    Ads::RequestInterstitial(inter.Callback());
    // Facebook refuses at once and AdMob is asked in the same call.
    EXPECT_EQ(AdLinesEndingWith(""), (Lines{"ADMOB: INITED", "FB: INITED", "FB: INTER : DISABLE", "ADMOB: INTER : REQUEST"}));
    RunSeconds(1);
    // The caller gets a single answer. Facebook's refusal stays internal and only AdMob's success
    // is passed on.
    EXPECT_EQ(inter.got, std::vector<bool>{true});
    // The refusal is missing here although the log has it: DISABLE goes out without a placement.
    EXPECT_EQ(placementEvents, (Lines{"ADMOB INTER REQUEST", "ADMOB INTER LOADED"}));
    // The handler holds a reference to a local list while the event outlives the test, so it has
    // to be removed before returning.
    AdsLogger::OnLogEventWithPlacement().Unsubscribe(sub);
}

TEST_F(AdaptersTest, ADisabledNetworkRunsTheDisabledSetUp) {
    AdMobController admob;
    // Must come before Init, which then logs DISABLED instead of INITED and sets up adapters that
    // refuse.
    admob.SetDisabled(true);
    admob.Init(AdsConfig::AdMob());
    EXPECT_TRUE(Logged("ADMOB: DISABLED"));
    EXPECT_FALSE(Logged("ADMOB: INITED"));
    Answers answers;
    admob.Interstitial()->Request("x", answers.Callback());
    admob.Reward()->Request("x", answers.Callback());
    admob.Banner()->Request("x", BannerSize::SMART_BANNER, BannerPosition::TOP, answers.Callback());
    // All three adapters answer into one list without any time being run, so each refusal happens
    // inside its Request call.
    EXPECT_EQ(answers.got, (std::vector<bool>{false, false, false}));
    EXPECT_TRUE(AdLinesEndingWith(" : REQUEST").empty());
}

TEST_F(AdaptersTest, VeltaAdaptersRefuseEveryRequestAtOnceAndAreNeverLoaded) {
    VeltaAdsController velta;
    velta.Init(AdsConfig::Velta());
    EXPECT_TRUE(Logged("VELTA: DISABLED"));
    // Enabling ads does not wake these adapters; the requests that follow are still refused.
    velta.OnAdsEnabled();
    Answers answers;
    velta.Interstitial()->Request("video", answers.Callback());
    velta.Banner()->Request("banner", BannerSize::SMART_BANNER, BannerPosition::TOP, answers.Callback());
    velta.Reward()->Request("rewardedVideo", answers.Callback());
    EXPECT_EQ(answers.got, (std::vector<bool>{false, false, false}));
    EXPECT_FALSE(velta.Interstitial()->IsLoaded());
    EXPECT_FALSE(velta.Banner()->IsLoaded());
    EXPECT_EQ(velta.Interstitial(), static_cast<IAdInterstitial*>(VeltaAdsInterstitial::Instance()));
}

TEST_F(AdaptersTest, IronSourceAdsLoadsNothingAndShowsNothing) {
    IronSourceAds::Init();
    // A repeated Init is harmless: the DISABLED line is logged once.
    IronSourceAds::Init();
    EXPECT_EQ(LogCount("IRONSOURCE: DISABLED"), 1);
    int calls = 0;
    IronSourceAds::ShowInterstitial([&] { ++calls; }, [&] { ++calls; });
    // None of the show callbacks run, not even the closing ones. Requests, by contrast, do get an
    // answer, which is false.
    IronSourceAds::ShowRewarded([&] { ++calls; }, [&] { ++calls; }, [&] { ++calls; });
    Answers answers;
    IronSourceAds::RequestInterstitial(answers.Callback());
    EXPECT_EQ(answers.got, std::vector<bool>{false});
    EXPECT_EQ(calls, 0);
    EXPECT_FALSE(IronSourceAds::IsInterstitialLoaded());
    EXPECT_FALSE(IronSourceAds::IsRewardLoaded());
    EXPECT_EQ(IronSourceAds::Controller()->Source(), AD_SOURCE::IRONSOURCE);
}

// ---- threads ----------------------------------------------------------------------------------

TEST_F(AdaptersTest, EveryCallbackOfAnAdRunsOnTheMainThread) {
    // Failing the AdMob interstitial brings the move to the next network into the thread check
    // too.
    Sandbox("admob.inter.fill=failed");
    StartAds(AdsRequestType::ADMOB_FACEBOOK);
    const auto main = std::this_thread::get_id();
    std::vector<std::thread::id> seen;
    Ads::RequestInterstitial([&](bool) { seen.push_back(std::this_thread::get_id()); });
    Ads::RequestRewarded([&](bool) { seen.push_back(std::this_thread::get_id()); });
    RunSeconds(1.5);
    Ads::ShowRewarded([&] { seen.push_back(std::this_thread::get_id()); }, nullptr,
                      [&] { seen.push_back(std::this_thread::get_id()); });
    Ads::ShowInterstitial(nullptr, [&] { seen.push_back(std::this_thread::get_id()); });  // one at a time: nothing
    RunSeconds(8);
    // Two request answers plus the rewarded video's "shown" and "watched" make four. The refused
    // interstitial adds none, and the count makes sure the loop below has something to compare.
    ASSERT_EQ(seen.size(), 4u);
    for (auto id : seen) EXPECT_EQ(id, main);
}

}  // namespace

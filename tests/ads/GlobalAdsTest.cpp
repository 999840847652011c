// The global ads facade and the default controller: the empty controller before
// start-up, the preloading and the trust gate, the re-requests after closed ads, the
// four situations of ShowRewardOrInterAd, and the session count.
#include <gtest/gtest.h>

#include "ads/AdsLogger.h"
#include "ads/DefauldGlobalAdController.h"
#include "engine/app/Application.h"
#include "ads/networks/Facebook.h"
#include "engine/app/Application.h"
#include "engine/prefs/PlayerPrefs.h"
#include "session/ApplicationStates.h"
#include "platform/adsdk/Sandbox.h"
#include "platform/java/AndroidSim.h"
#include "session/ApplicationStates.h"
#include "tests/ads/AdsFixture.h"

using namespace AdsSystem;
using namespace ads_testing;
using GlobalAdsService::DefauldGlobalAdController;
using GlobalAdsService::GlobalAds;
using Lines = std::vector<std::string>;

namespace {

// Drives the ads through the GlobalAds facade, as the game does. Nothing is installed by default,
// so a test that never calls Install meets the empty controller.
class GlobalAdsTest : public AdsTest {
protected:
    // The request type has to be set before Init, because the default controller starts the ads
    // manager there and the order cannot change afterwards.
    void Install(AdsRequestType type = AdsRequestType::FACEBOOK_ADMOB) {
        Ads::SetRequestType(type);
        controller = std::make_shared<DefauldGlobalAdController>();
        GlobalAds::Init(controller);
    }
    // Kept so that a test can also call the controller directly, past the facade.
    std::shared_ptr<DefauldGlobalAdController> controller;
    Lines calls;
    // Makes a callback that appends its name to calls, so one list shows which callbacks ran and
    // in what order. It keeps the pointer and this, so pass string literals and let it run only
    // while the fixture lives.
    engine::Callback Note(const char* what) {
        return [this, what] { calls.push_back(what); };
    }
};

TEST_F(GlobalAdsTest, BeforeStartUpNothingIsLoadedAndNothingIsCalled) {
    EXPECT_FALSE(GlobalAds::IsRewardAdLoaded());
    EXPECT_FALSE(GlobalAds::IsInterstitialAdLoaded());
    EXPECT_EQ(GlobalAds::CurrentInterstitialSource(), AD_SOURCE::NONE);
    EXPECT_EQ(GlobalAds::CurrentRewardSource(), AD_SOURCE::NONE);
    EXPECT_EQ(GlobalAds::Session(), 0);
    bool called = false;
    GlobalAds::RequestInterstitialAd([&](bool) { called = true; });
    GlobalAds::ShowRewardOrInterAd(Note("show"), Note("rewarded"), Note("closed"));
    RunSeconds(1);
    // The request is dropped, not answered with false, so code waiting for an answer before
    // start-up would wait forever.
    EXPECT_FALSE(called);
    EXPECT_TRUE(calls.empty());
    EXPECT_TRUE(AdLines().empty());
}

TEST_F(GlobalAdsTest, InitPreloadsABannerAnInterstitialAndARewardedVideoOnce) {
    Install();
    // Checked before any frame has run: Init itself sends the three requests, and with Facebook
    // first in the order only Facebook has been asked so far.
    EXPECT_EQ(AdLinesEndingWith(" : REQUEST"),
              (Lines{"FB: BANNER : REQUEST", "FB: INTER : REQUEST", "FB: REWARDED : REQUEST"}));
    RunSeconds(1);
    EXPECT_TRUE(Logged("FB: BANNER : SHOW"));  // shown whatever the answer
    EXPECT_EQ(adsdk::Sandbox::BannersShown(), 1);
    EXPECT_TRUE(GlobalAds::IsInterstitialAdLoaded());
    EXPECT_TRUE(GlobalAds::IsRewardAdLoaded());
    // False although the banner has loaded: once it is on screen it no longer counts as loaded and
    // waiting.
    EXPECT_FALSE(GlobalAds::IsBannerAdLoaded());
    EXPECT_EQ(GlobalAds::CurrentInterstitialSource(), AD_SOURCE::FB);
    EXPECT_EQ(GlobalAds::CurrentRewardSource(), AD_SOURCE::FB);

    // A second Init must not preload again, so the total stays at three requests after another
    // second.
    controller->Init();
    RunSeconds(1);
    EXPECT_EQ(AdLinesEndingWith(" : REQUEST").size(), 3u);
}

TEST_F(GlobalAdsTest, TheGamesRequestsAreDroppedWhileTheClientIsNotTrusted) {
    // With every load failing no ad is held that could answer a request at once, so a request that
    // got past the gate would have to appear in the log.
    Sandbox("*.*.fill=failed");
    Install();
    // The preload and its fallbacks must be over before the count is taken, or their late requests
    // would look like the game's.
    RunSeconds(2);
    const size_t before = AdLinesEndingWith(" : REQUEST").size();
    bool called = false;
    GlobalAds::RequestInterstitialAd([&](bool) { called = true; });
    GlobalAds::RequestRewardAd([&](bool) { called = true; });
    GlobalAds::RequestBannerAd(BannerSize::SMART_BANNER, BannerPosition::TOP, [&](bool) { called = true; });
    RunSeconds(2);
    EXPECT_FALSE(called);
    EXPECT_EQ(AdLinesEndingWith(" : REQUEST").size(), before);
}

TEST_F(GlobalAdsTest, AClosedInterstitialRequestsTheNextOneWithoutTheTrustGate) {
    Install();
    RunSeconds(1);
    ASSERT_TRUE(GlobalAds::IsInterstitialAdLoaded());
    GlobalAds::ShowInterstitialAd(Note("shown"), Note("closed"));
    // The shown callback runs inside the call, before any frame.
    EXPECT_EQ(calls, Lines{"shown"});
    EXPECT_TRUE(adsdk::Sandbox::IsShowingFullScreen());
    adsdk::Sandbox::PressClose();
    // Gives the close frames in which to arrive and to start the next request.
    RunFrames(2);
    EXPECT_EQ(calls, (Lines{"shown", "closed"}));
    // One request from the preload and one from the close. The second goes out although the client
    // is not trusted, because it comes from the controller and not from the game.
    EXPECT_EQ(LogCount("FB: INTER : REQUEST"), 2);
    RunSeconds(1);
    EXPECT_TRUE(GlobalAds::IsInterstitialAdLoaded());
}

TEST_F(GlobalAdsTest, ShownAndClosedFullScreenAdsReachTheApplicationStateTracker) {
    // With manual behaviour the ad stays up until PressClose, so the state can be read both while
    // it covers the game and afterwards.
    Sandbox("*.*.behaviour=manual");
    Install();
    RunSeconds(1);
    auto* states = SessionSystem::ApplicationStates::Instance();
    // Null callbacks on purpose: the tracker has to be told even when the caller does not listen.
    GlobalAds::ShowInterstitialAd(nullptr, nullptr);
    EXPECT_TRUE(states->showAd());
    adsdk::Sandbox::PressClose();
    RunFrames(2);
    EXPECT_FALSE(states->showAd());
    GlobalAds::ShowRewardAd(nullptr, nullptr, nullptr);
    EXPECT_TRUE(states->showAd());
    adsdk::Sandbox::PressClose();
    RunFrames(2);
    EXPECT_FALSE(states->showAd());
}

// A controller with the cross-promo collaborators in place, as the derived controllers
// install them.
struct PromoShow : GlobalAdsService::ICrossPromoShowController {
    // Kept instead of run, so that the test can raise them by hand and look at the tracker in
    // between.
    engine::Callback shown, closed;
    void CloseVideoInCut() override {}
    void CloseInterstitial() override {}
    void ShowInterstitial(engine::Callback onShow, engine::Callback onClose) override {
        shown = onShow;
        closed = onClose;
    }
    void ShowVideoInCut(engine::Callback onShow, engine::Callback onClose) override {
        shown = onShow;
        closed = onClose;
    }
};
// Answers at once, true for the interstitial and false for the video, so one object covers both
// outcomes of a load. The Prepare calls are recorded to show which outcome leads to one.
struct PromoRequest : GlobalAdsService::ICrossPromoRequestController {
    Lines calls;
    void RequestInterstitial(engine::BoolCallback onLoaded) override { onLoaded(true); }
    void RequestVideoInCut(engine::BoolCallback onLoaded) override { onLoaded(false); }
    void PrepareVideoInCut(engine::Callback) override { calls.push_back("prepare video"); }
    void PrepareInterstitial(engine::Callback) override { calls.push_back("prepare interstitial"); }
};
struct WithPromo : DefauldGlobalAdController {
    // The collaborators are set in the constructor, so they are already in place when
    // GlobalAds::Init starts the controller.
    WithPromo(std::shared_ptr<PromoRequest> r, std::shared_ptr<PromoShow> s) {
        _crossPromoRequest = std::move(r);
        _crossPromoShow = std::move(s);
    }
};

TEST_F(GlobalAdsTest, OnlyThePromoInterstitialCountsAsACoveringAd) {
    auto request = std::make_shared<PromoRequest>();
    auto show = std::make_shared<PromoShow>();
    GlobalAds::Init(std::make_shared<WithPromo>(request, show));
    auto* states = SessionSystem::ApplicationStates::Instance();

    GlobalAds::ShowVideoInCutCrossPromo(Note("shown"), Note("closed"));
    // This is the callback the controller handed on. Running it reaches the caller's note, but for
    // the video format it must leave the tracker alone.
    show->shown();
    EXPECT_FALSE(states->showAd());
    show->closed();
    GlobalAds::ShowInterstitialCrossPromo(Note("shown"), Note("closed"));
    show->shown();
    EXPECT_TRUE(states->showAd());
    show->closed();
    EXPECT_FALSE(states->showAd());
    EXPECT_EQ(calls, (Lines{"shown", "closed", "shown", "closed"}));

    // A loaded promo is prepared at once; a failed one is not.
    std::vector<bool> loaded;
    GlobalAds::RequestInterstitialCrossPromo([&](bool r) { loaded.push_back(r); });
    GlobalAds::RequestVideoInCutCrossPromo([&](bool r) { loaded.push_back(r); });
    EXPECT_EQ(loaded, (std::vector<bool>{true, false}));
    EXPECT_EQ(request->calls, Lines{"prepare interstitial"});
}

TEST_F(GlobalAdsTest, AClosedRewardedVideoRequestsTheNextOneWithoutTheTrustGate) {
    // The video closes by itself before it has been watched to the end, so the caller hears
    // "closed" and never "rewarded".
    Sandbox("*.rewarded.behaviour=close; *.rewarded.after=1");
    Install();
    RunSeconds(1);
    GlobalAds::ShowRewardAd(Note("shown"), Note("rewarded"), Note("closed"));
    RunSeconds(2);
    EXPECT_EQ(calls, (Lines{"shown", "closed"}));
    // The preload and the request made after the close; closing early does not prevent the second.
    EXPECT_EQ(LogCount("FB: REWARDED : REQUEST"), 2);
}

TEST_F(GlobalAdsTest, AShownAndClosedAdReachesTheApplicationStates) {
    Install();
    RunSeconds(1);
    auto* states = SessionSystem::ApplicationStates::Instance();
    std::vector<bool> covered;
    // Records every change and not just the current state, so a repeated or extra notification
    // would be noticed.
    states->OnAdShowStateChanged.Subscribe([&](bool c) { covered.push_back(c); });
    GlobalAds::ShowInterstitialAd(Note("shown"), Note("closed"));
    EXPECT_TRUE(states->showAd());
    // The ad's activity takes the front: the game is in the background under it.
    engine::Application::SetPaused(true);
    engine::Application::SetFocused(false);
    // The ad is closed while the game is still paused and unfocused, and the close has to get
    // through all the same.
    adsdk::Sandbox::PressClose();
    RunFrames(2);
    EXPECT_FALSE(states->showAd());
    engine::Application::SetPaused(false);
    engine::Application::SetFocused(true);
    // One change when the ad opens and one when it closes. Pausing, losing focus and coming back
    // add none of their own.
    EXPECT_EQ(covered, (std::vector<bool>{true, false}));
}

TEST_F(GlobalAdsTest, AShowWhoseCloseIsLostIsForgottenWhenTheGameComesBack) {
    Install();
    RunSeconds(1);
    GlobalAds::ShowInterstitialAd(Note("shown"), Note("closed"));
    auto* inter = FacebookInterstitial::Instance();
    ASSERT_TRUE(inter->IsShowing());
    engine::Application::SetPaused(true);
    engine::Application::SetFocused(false);
    // Going to the background is normal under a full-screen ad, so that alone must not end the
    // show; the return does.
    EXPECT_TRUE(inter->IsShowing());
    engine::Application::SetPaused(false);
    engine::Application::SetFocused(true);
    // All three flags are cleared. If the interstitial still counted as showing after its close
    // was lost, it would stay stuck in that state.
    EXPECT_FALSE(inter->IsShowing());
    EXPECT_FALSE(inter->IsLoaded());
    EXPECT_FALSE(inter->InRequesting());
    // The caller is not told about the lost close, so code that waits for "closed" must not count
    // on it coming.
    EXPECT_EQ(calls, Lines{"shown"});
}

TEST_F(GlobalAdsTest, OnAPhoneTheGateFollowsThePluginsTrustAndRequestsUseItsPlacements) {
    engine::Application::SetPlatform(engine::RuntimePlatform::Android);
    // The simulated plug-in has to be in place before Install, since its mode, trust and
    // placements are used when the controller starts.
    java::sim::Config config;
    config.adMode = 2;  // AdMob, then Facebook
    config.clientTrust = false;
    config.ads.autoLoad = false;
    auto sim = java::sim::InstallAndroidSim(config);
    Lines requested;
    auto sub = AdsLogger::OnLogEventWithPlacement().Subscribe(
        [&](const std::string& source, const std::string& type, const std::string& event, const OptionalText& id) {
            if (event == "REQUEST") requested.push_back(source + " " + type + " " + id.value_or(""));
        });
    Install(AdsRequestType::FACEBOOK);  // the plug-in's request mode wins
    // Install asked for Facebook, yet all three preloads go to AdMob with the plug-in's placement
    // ids, and they go out although the client is not trusted.
    EXPECT_EQ(requested, (Lines{"ADMOB BANNER sim-admob-banner", "ADMOB INTER sim-admob-inter",
                                "ADMOB REWARDED sim-admob-rewarded"}));
    RunSeconds(1);

    // Untrusted: the game's requests are dropped (even one a loaded ad would answer at once).
    bool answered = false;
    GlobalAds::ShowRewardAd(nullptr, nullptr, nullptr);
    // Long enough for the video to play, close and have its successor loaded, so the next request
    // would find an ad ready if it got past the gate.
    RunSeconds(8);
    GlobalAds::RequestRewardAd([&](bool) { answered = true; });
    RunSeconds(1);
    EXPECT_FALSE(answered);
    // ... but the closed video was requested again, and with a refreshed placement.
    ASSERT_EQ(requested.size(), 4u);
    EXPECT_EQ(requested[3], "ADMOB REWARDED sim-admob-rewarded");

    // Trusted: the placements are refreshed from the plug-in and the request goes out.
    sim->config().clientTrust = true;
    // Changed after start-up and before the show, so a request that still used the id read at
    // Install would log "sim-admob-inter" and fail the last check.
    sim->config().placements["admob_inter"] = "sim-admob-inter-2";
    GlobalAds::ShowInterstitialAd(nullptr, nullptr);
    RunSeconds(4);
    // Stores the result itself, so the check below needs a loaded ad and not merely an answer.
    GlobalAds::RequestInterstitialAd([&](bool r) { answered = r; });
    RunSeconds(1);
    EXPECT_TRUE(answered);
    EXPECT_EQ(requested.back(), "ADMOB INTER sim-admob-inter-2");
    // The handler refers to the local list, so it has to be removed before the test returns. The
    // platform is global and is put back as well.
    AdsLogger::OnLogEventWithPlacement().Unsubscribe(sub);
    engine::Application::SetPlatform(engine::RuntimePlatform::Desktop);
}

// ---- ShowRewardOrInterAd ------------------------------------------------------------------

struct OrCase {
    // Used as the test's name, so it may hold only letters, digits and underscores and must differ
    // between cases.
    const char* name;
    const char* sandbox;
    Lines calls;     // what the caller hears, in order
    const char* shown;  // the format on screen, or "" for none
};

class ShowRewardOrInterTest : public GlobalAdsTest, public ::testing::WithParamInterface<OrCase> {};

TEST_P(ShowRewardOrInterTest, ExactlyOneCallbackEndsTheOffer) {
    Sandbox(GetParam().sandbox);
    // AdMob alone, so that a failed fill in the sandbox text really leaves the format empty; with
    // a second network the fallback would load it.
    Install(AdsRequestType::ADMOB);
    RunSeconds(1);
    GlobalAds::ShowRewardOrInterAd(Note("show"), Note("rewarded"), Note("closed"));
    // Read before any frame runs: the choice between the video and the interstitial is made inside
    // the call, from what is loaded at that moment.
    EXPECT_EQ(adsdk::Sandbox::FullScreenCaption(), GetParam().shown);
    // Lets the ad run to its end, so that the final callback, or a wrong second one, is in the
    // list.
    RunSeconds(8);
    EXPECT_EQ(calls, GetParam().calls);
}

// The rewarded video wins when both formats are loaded, as in the first case. With neither loaded
// the caller hears nothing at all, not even "closed", so the offer should be made only while an ad
// is loaded.
INSTANTIATE_TEST_SUITE_P(
    Situations, ShowRewardOrInterTest,
    ::testing::Values(
        OrCase{"RewardedWatched", "", {"show", "rewarded"}, "AdMob test ad: Rewarded video"},
        OrCase{"RewardedClosedEarly", "admob.rewarded.behaviour=close", {"show", "closed"},
               "AdMob test ad: Rewarded video"},
        // The interstitial stands in: its closing pays the reward.
        OrCase{"OnlyAnInterstitial", "admob.rewarded.fill=failed", {"show", "rewarded"}, "AdMob test ad: Interstitial"},
        OrCase{"NothingLoaded", "admob.*.fill=failed", {}, ""}),
    [](const auto& info) { return std::string(info.param.name); });

// ---- session -------------------------------------------------------------------------------

TEST_F(GlobalAdsTest, SessionCountsRunsNotReads) {
    Install();
    // The first run of a fresh store counts as 1, and the second read returns 1 again: installing
    // the controller advances the count and reading does not.
    EXPECT_EQ(GlobalAds::Session(), 1);
    EXPECT_EQ(GlobalAds::Session(), 1);
    EXPECT_EQ(std::make_shared<DefauldGlobalAdController>()->Session(), 1);  // shared by every controller
    EXPECT_EQ(engine::PlayerPrefs::GetInt("SESSION"), 1);

    // The next run of the program, with the same store.
    engine::PlayerPrefs::Save();
    engine::Engine::Shutdown();
    engine::Engine::Init();
    EXPECT_EQ(GlobalAds::Session(), 0);  // the empty controller again
    Install();
    // The stored 1 plus this run gives 2, and reading it twice leaves it there.
    EXPECT_EQ(GlobalAds::Session(), 2);
    EXPECT_EQ(GlobalAds::Session(), 2);
    EXPECT_EQ(engine::PlayerPrefs::GetInt("SESSION"), 2);
}

// The default controller comes without cross-promo collaborators. Each operation then returns
// quietly and drops its callbacks, so a request is not even answered with false, and the two state
// queries read false.
TEST_F(GlobalAdsTest, CrossPromoOperationsWithoutCollaboratorsDoNothing) {
    Install();
    // One flag for every callback below, as none of them may run.
    bool called = false;
    GlobalAds::RequestInterstitialCrossPromo([&](bool) { called = true; });
    GlobalAds::RequestVideoInCutCrossPromo([&](bool) { called = true; });
    GlobalAds::PrepareInterstitial([&] { called = true; });
    GlobalAds::ShowInterstitialCrossPromo([&] { called = true; }, [&] { called = true; });
    GlobalAds::ShowVideoInCutCrossPromo([&] { called = true; }, [&] { called = true; });
    GlobalAds::CloseInterstitialCrossPromo();
    GlobalAds::CloseVideoInCutCrossPromo();
    RunSeconds(1);
    EXPECT_FALSE(called);
    EXPECT_FALSE(GlobalAds::IsInterstitialCrossPromoLoaded());
    EXPECT_FALSE(GlobalAds::IsVideoInCutCrossPromoShown());
}

}  // namespace

// The plug-in controller: requests answered by the plug-in's load notifications, shows
// ended by its close and reward notifications, and the first-start promo.
#include <gtest/gtest.h>

#include "ads/GlobalAds.h"
#include "ads/plugin/KarvonaGlobalAdsDefauld.h"
#include "engine/prefs/PlayerPrefs.h"
#include "session/ApplicationStates.h"
#include "tests/ads/plugin/PluginFixture.h"

using namespace engine;
using AdsSystem::AD_SOURCE;
using AdsSystem::BannerPosition;
using AdsSystem::BannerSize;
using KarvonaSDK::KarvonaGlobalAdsDefauld;

namespace {

// Cross-promo collaborators that record what is asked and answer by hand.
struct FakeRequest : GlobalAdsService::ICrossPromoRequestController {
    void RequestInterstitial(BoolCallback onLoaded) override {
        // The preference is read at the moment of the request, so the recorded text also proves
        // whether the flag was already cleared by then. An unset flag reads as 1, a first start.
        asked.push_back("interstitial, IS_FIRST_START=" + std::to_string(PlayerPrefs::GetInt("IS_FIRST_START", 1)));
        // Kept unanswered, so the test decides when the promo loads and whether it succeeds.
        interstitial = std::move(onLoaded);
    }
    // Only the fact of the request is recorded; its callback is dropped, so the in-cut video never
    // reports a result.
    void RequestVideoInCut(BoolCallback) override { asked.push_back("video in-cut"); }
    void PrepareVideoInCut(Callback) override {}
    void PrepareInterstitial(Callback) override {}
    std::vector<std::string> asked;
    BoolCallback interstitial;
};

struct FakeShow : GlobalAdsService::ICrossPromoShowController {
    void CloseVideoInCut() override {}
    void CloseInterstitial() override {}
    // Neither callback runs here. The promo stays open until the test calls closed itself, which
    // lets it check what happens in between.
    void ShowInterstitial(Callback onShow, Callback onClose) override {
        shown = std::move(onShow);
        closed = std::move(onClose);
    }
    void ShowVideoInCut(Callback, Callback) override {}
    Callback shown, closed;
};

// The real controller with only its cross-promotion partners exchanged. Both fakes are made
// together with the controller and are public, so a test can look into the very objects that the
// controller uses.
class TestController : public KarvonaGlobalAdsDefauld {
public:
    std::shared_ptr<FakeRequest> request = std::make_shared<FakeRequest>();
    std::shared_ptr<FakeShow> show = std::make_shared<FakeShow>();

protected:
    void InstallCrossPromoCollaborators() override {
        _crossPromoRequest = request;
        _crossPromoShow = show;
    }
};

class KarvonaGlobalAdsDefauldTest : public plugintest::PluginTest {
protected:
    // Everything that Init looks at must be in place before it runs: the platform, then the
    // first-start preference, then the controller. By default the start is not a first one, which
    // keeps the promo out of the other tests.
    std::shared_ptr<TestController> Start(bool firstStart = false) {
        java::sim::Config c;
        // With automatic loading off, an ad becomes ready only when a test sends its load
        // notification.
        c.ads.autoLoad = false;
        Android(c);
        PlayerPrefs::SetInt("IS_FIRST_START", firstStart ? 1 : 0);
        controller = std::make_shared<TestController>();
        GlobalAdsService::GlobalAds::Init(controller);
        return controller;
    }
    std::shared_ptr<TestController> controller;
};

TEST_F(KarvonaGlobalAdsDefauldTest, APendingRequestIsAnsweredOnEveryLaterLoad) {
    Start();
    int answers = 0;
    // Adding the flag counts successful answers only; a false one would leave the count unchanged.
    GlobalAdsService::GlobalAds::RequestInterstitialAd([&](bool ok) { answers += ok; });
    EXPECT_EQ(answers, 0) << "nothing ready, nothing sent: the plug-in loads by itself";
    sim->SendLoaded("admob_inter");
    sim->SendLoaded("facebook_inter");
    EXPECT_EQ(answers, 2);
    EXPECT_EQ(GlobalAdsService::GlobalAds::CurrentInterstitialSource(), AD_SOURCE::FB);

    int second = 0;
    // Two ads are loaded by now, so the answer comes inside the call. The load that follows must
    // leave both counts alone: the first callback has been replaced, and the second has already
    // had its answer.
    GlobalAdsService::GlobalAds::RequestInterstitialAd([&](bool ok) { second += ok; });
    EXPECT_EQ(second, 1) << "ready: answered at once";
    sim->SendLoaded("admob_inter");
    EXPECT_EQ(answers, 2) << "a later request replaced the first";
    EXPECT_EQ(second, 1);

    int rewarded = 0;
    GlobalAdsService::GlobalAds::RequestRewardAd([&](bool ok) { rewarded += ok; });
    sim->SendLoaded("admob_rewarded");
    EXPECT_EQ(rewarded, 1);
    EXPECT_EQ(GlobalAdsService::GlobalAds::CurrentRewardSource(), AD_SOURCE::ADMOB);
}

TEST_F(KarvonaGlobalAdsDefauldTest, ARewardedVideoWatchedToTheEndInvokesOnRewardedThenOnClosed) {
    Start();
    sim->SendLoaded("admob_rewarded");
    std::vector<std::string> heard;
    // Drops the calls made during start-up, so the list below holds only what the show causes.
    sim->ClearCalls();
    GlobalAdsService::GlobalAds::ShowRewardAd([&] { heard.push_back("shown"); }, [&] { heard.push_back("rewarded"); },
                                              [&] { heard.push_back("closed"); });
    // The argument tells the two kinds of show apart: false for a reward-only request, true
    // further down where an interstitial may stand in.
    EXPECT_EQ(CallsTo("showRewarded"),
              std::vector<std::string>{std::string(java::sim::kActivityClass) + "#showRewarded(false)"});
    sim->SendReward();
    sim->SendClosed("admob_rewarded");
    // The onShow callback was passed too, but it is not among the callbacks heard.
    EXPECT_EQ(heard, (std::vector<std::string>{"rewarded", "closed"}));

    heard.clear();
    sim->ClearCalls();
    GlobalAdsService::GlobalAds::ShowRewardOrInterAd(nullptr, [&] { heard.push_back("rewarded"); },
                                                     [&] { heard.push_back("closed"); });
    EXPECT_EQ(CallsTo("showRewarded"),
              std::vector<std::string>{std::string(java::sim::kActivityClass) + "#showRewarded(true)"});
    // Closed with no reward notification before it, as when the viewer leaves early: onClosed runs
    // and onRewarded does not. The close may name a different source from the ad that was loaded.
    sim->SendClosed("facebook_rewarded");
    EXPECT_EQ(heard, (std::vector<std::string>{"closed"}));
}

TEST_F(KarvonaGlobalAdsDefauldTest, AnInterstitialCloseInvokesOnCloseAndTheTrackerHearsBoth) {
    Start();
    sim->SendLoaded("admob_inter");
    auto* states = SessionSystem::ApplicationStates::Instance();
    ASSERT_NE(states, nullptr);
    int closes = 0;
    bool coveredAtClose = false;
    GlobalAdsService::GlobalAds::ShowInterstitialAd(nullptr, [&] {
        ++closes;
        // Sampled inside the callback, because this is the only moment that shows the order. Once
        // SendClosed has returned, the state is already back to false.
        coveredAtClose = states->showAd();
    });
    EXPECT_EQ(sim->CallsTo("showInter").size(), 1u);
    EXPECT_TRUE(Logged("ADS: TRY SHOW INERSTITIAL"));
    EXPECT_TRUE(states->showAd()) << "the opening is reported when an ad is ready";
    sim->SendClosed("admob_inter");
    EXPECT_EQ(closes, 1);
    EXPECT_TRUE(coveredAtClose) << "onClose comes before the closing is reported";
    EXPECT_FALSE(states->showAd());
    GlobalAdsService::GlobalAds::ShowBannerAd(nullptr, nullptr);
    GlobalAdsService::GlobalAds::HideBannerAd();
    EXPECT_EQ(sim->CallsTo("showBanner").size(), 1u);
    EXPECT_EQ(sim->CallsTo("hideBanner").size(), 1u);
}

TEST_F(KarvonaGlobalAdsDefauldTest, TheFirstStartShowsThePromoThenTheBanner) {
    Start(true);
    auto& req = *controller->request;
    // The flag is already 0 when the promo is asked for, so a run that ends before the promo
    // appears is not taken for a first start again.
    EXPECT_EQ(req.asked, (std::vector<std::string>{"interstitial, IS_FIRST_START=0", "video in-cut"}));
    EXPECT_TRUE(Logged("CROSS PROM: INITED")) << "cross-promotion is started";
    ASSERT_TRUE(req.interstitial);
    // Plays the part of the promo network reporting a successful load, which makes the controller
    // ask the fake to show it.
    req.interstitial(true);
    ASSERT_TRUE(controller->show->closed) << "the loaded promo is shown";
    // The banner has to wait while the promo is open.
    EXPECT_TRUE(sim->CallsTo("showBanner").empty());
    controller->show->closed();
    // Closing the promo lets the banner in, and this notification makes one ready; after both, it
    // is shown exactly once.
    sim->SendLoaded("admob_banner");
    EXPECT_EQ(sim->CallsTo("showBanner").size(), 1u) << "the banner follows the promo";
}

TEST_F(KarvonaGlobalAdsDefauldTest, APromoThatNeverLoadsLeavesNoBannerAndTheNextStartTakesTheOtherPath) {
    Start(true);
    // A failed load means that there is no promo to close, so the step that would let the banner
    // in never comes, even though a banner is loaded next.
    controller->request->interstitial(false);
    sim->SendLoaded("admob_banner");
    EXPECT_TRUE(sim->CallsTo("showBanner").empty());
    EXPECT_EQ(PlayerPrefs::GetInt("IS_FIRST_START", 1), 0);

    // A second controller on the same preferences and simulator stands for the next start. It
    // finds the flag at 0 and the banner already loaded.
    auto later = std::make_shared<TestController>();
    later->Init();
    EXPECT_EQ(later->request->asked, std::vector<std::string>{"video in-cut"}) << "no promo interstitial";
    EXPECT_EQ(sim->CallsTo("showBanner").size(), 1u) << "the banner loaded above is shown at once";
}

TEST_F(KarvonaGlobalAdsDefauldTest, AControllerThatIsGoneHearsNothing) {
    Start();
    int answers = 0;
    // The callback ignores the flag and counts every answer, so even a failed one would be
    // noticed.
    controller->RequestInterstitialAd([&](bool) { ++answers; });
    // Putting another controller in place takes the old one out of GlobalAds; the reset then gives
    // up the fixture's own reference. Both are needed for the controller to be destroyed before
    // the load arrives.
    GlobalAdsService::GlobalAds::Init(std::make_shared<EmptyGlobalAdsController>());
    controller.reset();
    sim->SendLoaded("admob_inter");
    EXPECT_EQ(answers, 0);
}

}  // namespace

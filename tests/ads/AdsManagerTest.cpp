// The ads manager: request orders, the two-network fallback, requests while a load is
// in flight, the per-install random pick and the banner rebuilt before a full-screen ad.
#include <gtest/gtest.h>

#include "ads/AdsLogger.h"
#include "engine/app/Application.h"
#include "engine/prefs/PlayerPrefs.h"
#include "tests/ads/AdsFixture.h"

using namespace AdsSystem;
using namespace ads_testing;
using engine::PlayerPrefs;
using Lines = std::vector<std::string>;

namespace {

// Every network fails every load: a request walks the whole order.
constexpr const char* kAllFail = "*.*.fill=failed";

// One line per network, in the order given, so an equality check pins the order and the number of
// requests together: Requests("INTER", {"ADMOB"}) is the single line "ADMOB: INTER : REQUEST".
Lines Requests(const std::string& format, std::initializer_list<const char*> sources) {
    Lines out;
    for (const char* s : sources) out.push_back(std::string(s) + ": " + format + " : REQUEST");
    return out;
}

// An empty order stands for a type that has no sequence, which the test checks along a branch of
// its own.
struct OrderCase {
    AdsRequestType type;
    std::vector<const char*> order;  // the networks asked, in turn
};

class RequestOrderTest : public AdsTest, public ::testing::WithParamInterface<OrderCase> {};

// The three formats are requested together and each has to walk the whole order by itself. Their
// log lines may interleave, so the log is filtered by format before it is compared with the order.
TEST_P(RequestOrderTest, EveryFormatAsksTheNetworksOfTheTypeInTurn) {
    Sandbox(kAllFail);
    StartAds(GetParam().type);
    Answers banner, inter, reward;
    Ads::RequestBanner(BannerSize::SMART_BANNER, BannerPosition::BOTTOM, banner.Callback());
    Ads::RequestInterstitial(inter.Callback());
    Ads::RequestRewarded(reward.Callback());
    // Loads are answered in later frames, and the second network is asked only after the first has
    // failed, so time has to pass before the log holds the whole walk.
    RunSeconds(3);

    const auto& order = GetParam().order;
    for (const char* format : {"BANNER", "INTER", "REWARDED"}) {
        Lines expected;
        for (const char* s : order) expected.push_back(std::string(s) + ": " + format + " : REQUEST");
        EXPECT_EQ(AdLinesEndingWith(std::string(format) + " : REQUEST"), expected) << format;
    }
    if (order.empty()) {
        // No sequence: nothing is asked and no callback is ever answered.
        EXPECT_TRUE(inter.got.empty());
        EXPECT_TRUE(reward.got.empty());
        EXPECT_TRUE(banner.got.empty());
    } else {
        // Only the last network's failure reaches the caller.
        EXPECT_EQ(inter.got, std::vector<bool>{false});
        EXPECT_EQ(reward.got, std::vector<bool>{false});
        EXPECT_EQ(banner.got, std::vector<bool>{false});
    }
    // Holds in both branches: a failed load leaves nothing to show, and a type without a sequence
    // never started one.
    EXPECT_FALSE(Ads::IsInterstitialLoaded());
}

// The four types that have a sequence are written out. The values 4 to 15 are cast from the number
// and each expect an empty order, which makes 16 cases in all.
std::vector<OrderCase> OrderCases() {
    std::vector<OrderCase> cases = {
        {AdsRequestType::ADMOB, {"ADMOB"}},
        {AdsRequestType::FACEBOOK, {"FB"}},
        {AdsRequestType::ADMOB_FACEBOOK, {"ADMOB", "FB"}},
        {AdsRequestType::FACEBOOK_ADMOB, {"FB", "ADMOB"}},
    };
    for (int t = 4; t <= 15; ++t) cases.push_back({AdsRequestType(t), {}});
    return cases;
}

// ToString supplies the test's name here, and GoogleTest needs those names to be unique and made
// of letters, digits and underscores. Two types with the same text would break the registration.
INSTANTIATE_TEST_SUITE_P(AllTypes, RequestOrderTest, ::testing::ValuesIn(OrderCases()),
                         [](const auto& info) { return std::string(ToString(info.param.type)); });

// The type is read when the ads start. A later SetRequestType does not touch the sequence already
// built, so the request still goes to AdMob and, with no second network in that sequence, ends
// there.
TEST_F(AdsTest, TheRequestOrderIsFixedAtInit) {
    Sandbox(kAllFail);
    StartAds(AdsRequestType::ADMOB);
    Ads::SetRequestType(AdsRequestType::FACEBOOK);
    Ads::RequestInterstitial(nullptr);
    RunSeconds(2);
    EXPECT_EQ(AdLinesEndingWith("INTER : REQUEST"), Requests("INTER", {"ADMOB"}));
}

// ---- the random provider ------------------------------------------------------------------

struct RandomCase {
    // Becomes the suffix of the test's name, because the stored text itself may hold characters
    // that GoogleTest does not accept there.
    const char* name;
    std::string stored;  // "MainAd"
    std::vector<const char*> order;
    const char* logged;  // the provider's name in "Ad random provider: "
};

class RandomProviderTest : public AdsTest, public ::testing::WithParamInterface<RandomCase> {};

TEST_P(RandomProviderTest, TheStoredPickDecidesTheOrder) {
    // Has to be stored before StartAds: the order is fixed at init, so a pick written afterwards
    // would not decide this run.
    PlayerPrefs::SetString("MainAd", GetParam().stored);
    Sandbox(kAllFail);
    StartAds(AdsRequestType::RANDOM);
    Ads::RequestInterstitial(nullptr);
    RunSeconds(2);
    Lines expected;
    for (const char* s : GetParam().order) expected.push_back(std::string(s) + ": INTER : REQUEST");
    EXPECT_EQ(AdLinesEndingWith("INTER : REQUEST"), expected);
    EXPECT_TRUE(Logged(std::string("Ad random provider: ") + GetParam().logged));
    EXPECT_EQ(PlayerPrefs::GetString("MainAd"), GetParam().stored);  // never rewritten
}

// The stored text is matched exactly. "ADMOB" and "FB" put the named network first and the other
// second; lower-case "admob", or bytes that merely contain "FB", read as VELTA. VELTA has no
// sequence, so those cases expect no request at all.
INSTANTIATE_TEST_SUITE_P(
    StoredTexts, RandomProviderTest,
    ::testing::Values(RandomCase{"AdMob", "ADMOB", {"ADMOB", "FB"}, "ADMOB"},
                      RandomCase{"Facebook", "FB", {"FB", "ADMOB"}, "FB"},
                      RandomCase{"Velta", "VELTA", {}, "VELTA"},
                      RandomCase{"Empty", "", {}, "VELTA"},
                      RandomCase{"LowerCase", "admob", {}, "VELTA"},
                      RandomCase{"VeryLong", std::string(100000, 'A'), {}, "VELTA"},
                      RandomCase{"NotUtf8", std::string("\xff\xfe\x80 FB", 6), {}, "VELTA"}),
    [](const auto& info) { return std::string(info.param.name); });

// A value of the wrong type counts as an unreadable pick, not as a missing one. If it were taken
// for missing, a network would be drawn at random and this check would fail on some runs.
TEST_F(AdsTest, ARandomPickStoredAsAnotherTypeReadsAsVelta) {
    PlayerPrefs::SetInt("MainAd", 0);
    EXPECT_EQ(RequestTypeController::RandomProvider(), AD_SOURCE::VELTA);
}

TEST_F(AdsTest, AFreshInstallPicksOnceAndKeepsThePick) {
    // With a pick left in the store the rest would only test reading it back, not the first draw.
    ASSERT_FALSE(PlayerPrefs::HasKey("MainAd"));
    const AD_SOURCE first = RequestTypeController::RandomProvider();
    const std::string stored = PlayerPrefs::GetString("MainAd");
    EXPECT_TRUE(stored == "ADMOB" || stored == "FB" || stored == "VELTA") << stored;
    EXPECT_EQ(stored, ToString(first));
    // If each call drew afresh from three networks, 20 draws in a row would match the first only
    // about once in 3.5 billion runs, so a pass means that the stored pick is used.
    for (int i = 0; i < 20; ++i) EXPECT_EQ(RequestTypeController::RandomProvider(), first);
    EXPECT_EQ(PlayerPrefs::GetString("MainAd"), stored);
}

TEST_F(AdsTest, TheRandomPickSpreadsOverTheThreeNetworks) {
    // Indexed by the numeric value of AD_SOURCE, so the sources that can be picked must have
    // values below 7.
    int counts[7] = {};
    for (int i = 0; i < 300; ++i) {
        // Removing the key makes every round a fresh install; otherwise the first pick would be
        // returned 300 times.
        PlayerPrefs::DeleteKey("MainAd");
        ++counts[int(RequestTypeController::RandomProvider())];
    }
    // An even draw gives about 100 picks per network out of 300, with a standard deviation near 8.
    // The bound of 60 lies almost five deviations below, so chance hardly ever fails it, while a
    // network that is left out or rare does.
    EXPECT_GT(counts[int(AD_SOURCE::ADMOB)], 60);
    EXPECT_GT(counts[int(AD_SOURCE::FB)], 60);
    EXPECT_GT(counts[int(AD_SOURCE::VELTA)], 60);
}

// ---- fallback and current network ----------------------------------------------------------

class FallbackTest : public AdsTest {
protected:
    void SetUp() override {
        AdsTest::SetUp();
        // Placements differ per network only on a phone.
        engine::Application::SetPlatform(engine::RuntimePlatform::Android);
        // Each network gets an id of its own, so the recorded requests show that the fallback uses
        // the second network's placement and does not carry over the first one's.
        AdsConfig::AdMob()->InterstitialPlatformID->SetAndroidId("admob-inter");
        AdsConfig::Facebook()->InterstitialPlatformID->SetAndroidId("fb-inter");
        // The handler captures this, so the subscription is kept for TearDown to end it before the
        // fixture is destroyed.
        _sub = AdsLogger::OnLogEventWithPlacement().Subscribe(
            [this](const std::string& source, const std::string&, const std::string& event, const OptionalText& id) {
                if (event == "REQUEST") requested.push_back(source + " " + id.value_or("<none>"));
            });
    }
    // The platform is global state and would leak into later tests, so it goes back to Desktop.
    // The base fixture is torn down last, in reverse of SetUp.
    void TearDown() override {
        AdsLogger::OnLogEventWithPlacement().Unsubscribe(_sub);
        engine::Application::SetPlatform(engine::RuntimePlatform::Desktop);
        AdsTest::TearDown();
    }
    // One entry per REQUEST event, as network and placement, for example "ADMOB admob-inter".
    Lines requested;
    engine::Subscription _sub;
};

TEST_F(FallbackTest, AFailedFirstNetworkHandsTheRequestToTheSecondWhichStaysCurrent) {
    Sandbox("admob.inter.fill=failed; admob.inter.error=No fill");
    StartAds(AdsRequestType::ADMOB_FACEBOOK);
    Answers answers;
    Ads::RequestInterstitial(answers.Callback());
    // Short enough that AdMob's load is still in flight: the current network moves on only when
    // the failure arrives.
    RunSeconds(0.2);
    EXPECT_EQ(Ads::CurrentInterstitialController()->Source(), AD_SOURCE::ADMOB);
    RunSeconds(1.5);
    // The entire ad log in order: both networks start before the first request, and Facebook is
    // asked only after AdMob's failure is logged.
    EXPECT_EQ(AdLinesEndingWith(""), (Lines{"ADMOB: INITED", "FB: INITED", "ADMOB: INTER : REQUEST",
                                          "ADMOB: INTER : FAILED = No fill", "FB: INTER : REQUEST",
                                          "FB: INTER : LOADED"}));
    EXPECT_EQ(requested, (Lines{"ADMOB admob-inter", "FB fb-inter"}));
    EXPECT_EQ(answers.got, std::vector<bool>{true});  // the first failure is not seen
    EXPECT_EQ(Ads::CurrentInterstitialController()->Source(), AD_SOURCE::FB);
    EXPECT_TRUE(Ads::IsInterstitialLoaded());
}

TEST_F(FallbackTest, BothNetworksFailingAnswersFalseOnceAndRetriesNothing) {
    Sandbox(kAllFail);
    StartAds(AdsRequestType::FACEBOOK_ADMOB);
    Answers answers;
    Ads::RequestInterstitial(answers.Callback());
    // Far longer than two failing loads take, so a retry would have time to show up as a third
    // request or a second answer.
    RunSeconds(5);
    EXPECT_EQ(answers.got, std::vector<bool>{false});
    EXPECT_EQ(requested, (Lines{"FB fb-inter", "ADMOB admob-inter"}));
    EXPECT_EQ(Ads::CurrentInterstitialController()->Source(), AD_SOURCE::ADMOB);
}

TEST_F(FallbackTest, ASecondRequestInFlightReplacesTheFirstAndDropsItsFallback) {
    Sandbox("admob.inter.fill=failed; admob.inter.latency=1");
    StartAds(AdsRequestType::ADMOB_FACEBOOK);
    Answers first, second;
    Ads::RequestInterstitial(first.Callback());
    // Half of AdMob's one-second latency, so the second request arrives while the first load is
    // still running.
    RunSeconds(0.5);
    Ads::RequestInterstitial(second.Callback());
    RunSeconds(3);
    // One load only; the older caller is never answered, and the newer callback took the
    // place of the fallback, so Facebook is never asked.
    EXPECT_EQ(requested, Lines{"ADMOB admob-inter"});
    EXPECT_TRUE(first.got.empty());
    EXPECT_EQ(second.got, std::vector<bool>{false});
    EXPECT_EQ(Ads::CurrentInterstitialController()->Source(), AD_SOURCE::ADMOB);
}

TEST_F(FallbackTest, EveryNetworkHoldingOrLoadingAnAdIsAskedAndTheLastStaysCurrent) {
    // The long latency keeps Facebook loading while AdMob already holds its ad, the mix of states
    // this test needs.
    Sandbox("fb.inter.latency=5");
    StartAds(AdsRequestType::ADMOB_FACEBOOK);
    Ads::RequestInterstitial(nullptr);
    RunSeconds(1);
    ASSERT_TRUE(Ads::IsInterstitialLoaded());
    // Facebook loads outside the order (as the splash placements do).
    Ads::RequestInterstitial("fb-inter", Ads::Facebook(), nullptr);
    // A request that names its placement and controller leaves the current network alone; only
    // walking the order moves it.
    EXPECT_EQ(Ads::CurrentInterstitialController()->Source(), AD_SOURCE::ADMOB);
    RunSeconds(0.5);

    Answers answers;
    Ads::RequestInterstitial(answers.Callback());
    EXPECT_EQ(answers.got, std::vector<bool>{true});  // AdMob answers at once
    EXPECT_EQ(Ads::CurrentInterstitialController()->Source(), AD_SOURCE::FB);
    EXPECT_FALSE(Ads::IsInterstitialLoaded());  // Facebook's is still loading
    // Facebook's load began half a second before this request, so about 4.5 of its 5 seconds
    // remain and this wait covers them.
    RunSeconds(5);
    EXPECT_EQ(answers.got, (std::vector<bool>{true, true}));  // and Facebook when its load ends
    // The last request adds no entry: AdMob answered from the ad it held and Facebook from the
    // load already running.
    EXPECT_EQ(requested, (Lines{"ADMOB admob-inter", "FB fb-inter"}));
}

// ---- the banner before a full-screen ad ------------------------------------------------------

TEST_F(AdsTest, ShowingAnInterstitialRebuildsAShownFacebookBannerFirst) {
    StartAds(AdsRequestType::FACEBOOK_ADMOB);
    // The banner is shown from its own load callback, so it is on screen before the interstitial
    // is shown.
    Ads::RequestBanner(BannerSize::SMART_BANNER, BannerPosition::BOTTOM, [](bool) { Ads::ShowBanner(nullptr, nullptr); });
    Ads::RequestInterstitial(nullptr);
    RunSeconds(1);
    ASSERT_TRUE(Logged("FB: BANNER : SHOW"));
    ASSERT_TRUE(Ads::IsInterstitialLoaded());
    // Marks the end of the log so far, so that the slice taken below holds only the lines added by
    // the show.
    const size_t before = AdLines().size();

    Ads::ShowInterstitial(nullptr, nullptr);
    const Lines all = AdLines();
    Lines after(all.begin() + long(before), all.end());
    // No frame runs between the show and this check: the old banner is closed and its replacement
    // requested inside the call, ahead of the interstitial.
    EXPECT_EQ(after, (Lines{"FB: BANNER : CLOSED", "FB: BANNER : REQUEST", "FB: INTER : SHOW"}));
    RunSeconds(1);
    EXPECT_TRUE(Logged("FB: BANNER : LOADED"));
    EXPECT_EQ(LogCount("FB: BANNER : SHOW"), 2);  // shown again once it has loaded
}

TEST_F(AdsTest, AnAdMobBannerIsLeftAloneBeforeAFullScreenAd) {
    StartAds(AdsRequestType::ADMOB);
    Ads::RequestBanner(BannerSize::SMART_BANNER, BannerPosition::BOTTOM, [](bool) { Ads::ShowBanner(nullptr, nullptr); });
    Ads::RequestRewarded(nullptr);
    RunSeconds(1);
    const size_t before = AdLines().size();
    Ads::ShowRewarded(nullptr, nullptr, nullptr);
    const Lines all = AdLines();
    Lines after(all.begin() + long(before), all.end());
    // The single line proves that the banner was neither closed nor requested again, unlike the
    // Facebook case above.
    EXPECT_EQ(after, (Lines{"ADMOB: REWARDED : SHOW"}));
}

TEST_F(AdsTest, ShowsWithNothingLoadedDoNothing) {
    StartAds(AdsRequestType::ADMOB_FACEBOOK);
    // One counter serves all the callbacks, since none of them may run. A caller is not told by
    // "closed" that there was nothing to show.
    int calls = 0;
    Ads::ShowInterstitial([&] { ++calls; }, [&] { ++calls; });
    Ads::ShowRewarded([&] { ++calls; }, [&] { ++calls; }, [&] { ++calls; });
    Ads::ShowBanner([&] { ++calls; }, [&] { ++calls; });
    Ads::HideBanner();
    RunSeconds(1);
    EXPECT_EQ(calls, 0);
    EXPECT_FALSE(Ads::IsRewardLoaded());
    // There is no current controller until a request has chosen one, so callers have to expect
    // null here.
    EXPECT_EQ(Ads::CurrentRewardedController(), nullptr);
    EXPECT_TRUE(AdLinesEndingWith(" : REQUEST").empty());
}

// Only CurrentPlatformId depends on the running platform; AndroidId and IosId answer the same
// everywhere. With two arguments the Android id comes first, and a single argument serves both
// platforms.
TEST_F(AdsTest, PlacementsOffAPhoneAreUnexpectedPlatform) {
    Id id("android", "ios");
    EXPECT_EQ(id.CurrentPlatformId(), "unexpected_platform");
    engine::Application::SetPlatform(engine::RuntimePlatform::IPhonePlayer);
    EXPECT_EQ(id.CurrentPlatformId(), "ios");
    engine::Application::SetPlatform(engine::RuntimePlatform::Android);
    EXPECT_EQ(id.CurrentPlatformId(), "android");
    // Restores the global platform for later tests, and the Velta check below relies on being off
    // a phone as well.
    engine::Application::SetPlatform(engine::RuntimePlatform::Desktop);
    EXPECT_EQ(Id("same").AndroidId(), "same");
    EXPECT_EQ(Id("same").IosId(), "same");
    EXPECT_EQ(AdsConfig::Velta()->CurrentRewardID(), "unexpected_platform");
    EXPECT_EQ(AdsConfig::Velta()->RewardPlatformID->AndroidId(), "rewardedVideo");
    EXPECT_EQ(AdsConfig::Velta()->InterstitialPlatformID->IosId(), "video");
}

}  // namespace

/*
 * Runs the rate prompt frame by frame and checks when it shows, what a rating saves, logs and
 * opens, and how it slows the game's time. The tests ask for the prompt through the static RateUS
 * calls, then press the controls of the screen RateUS holds and run frames until its animations
 * and waits are over. Frames advance real time at a fixed step, so waits are checked just before
 * and just after they end. A top rating destroys the screen, while a lower one or a close only
 * hides it, and the helpers tell these two states apart.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "content/Content.h"
#include "engine/app/Application.h"
#include "engine/core/Time.h"
#include "engine/prefs/PlayerPrefs.h"
#include "engine/ui/Button.h"
#include "rate/RateUIController.h"
#include "rate/RateUS.h"
#include "rate/RateUsLogger.h"
#include "tests/support/EngineFixture.h"

using namespace engine;
using namespace RateUsSystem;

namespace {

class RateTest : public engine::testing::EngineTest {
protected:
    // The popup has to be registered before a test asks for it, and occasions count only on
    // Android, so both are set up before the first frame.
    void SetUp() override {
        EngineTest::SetUp();
        content::RegisterRateUSPopup();
        Application::SetPlatform(RuntimePlatform::Android);
        RunFrames(1);
    }
    // Frames of 1/60 s of real time, whatever the time scale.
    void RealSeconds(double s) { RunFrames(int(s * 60.0 + 0.5)); }

    // Null until the first showing, and again once a top rating has destroyed the screen.
    RateUIController* Screen() const { return RateUS::_rateUiController(); }
    // A hidden prompt still exists but is inactive, so Up() can be false while Screen() is not
    // null.
    bool Up() const { return Screen() && Screen()->gameObject().activeInHierarchy(); }
    static bool Active(const Ref<GameObject>& go) { return go && go->activeInHierarchy(); }
    template <class T>
    static bool Active(const Ref<T>& c) {
        return c && c->gameObject().activeInHierarchy();
    }
    std::string Label() const { return Screen()->Rate->GetComponentInChildren<Text>(true)->text(); }
    // A star counts as filled when it carries the FillStar sprite; the result follows the order of
    // Stars.
    std::vector<bool> Filled() const {
        std::vector<bool> out;
        for (const auto& s : Screen()->Stars) out.push_back(s->sprite() == Screen()->FillStar);
        return out;
    }
};

TEST_F(RateTest, TheSecondCountedOccasionShowsThePromptAndNoOtherDoes) {
    RateUS::NextCountToRate();
    EXPECT_EQ(Screen(), nullptr);
    RateUS::NextCountToRate();
    ASSERT_TRUE(Up());
    Screen()->Hide();
    // 0.3 s is 18 frames, by which time the hide has finished and the object is inactive.
    RealSeconds(0.3);
    EXPECT_FALSE(Up());
    for (int i = 0; i < 5; ++i) RateUS::NextCountToRate();
    EXPECT_FALSE(Up());
}

TEST_F(RateTest, OffAndroidOccasionsAreNotEvenCounted) {
    Application::SetPlatform(RuntimePlatform::Desktop);
    RateUS::NextCountToRate();
    RateUS::NextCountToRate();
    EXPECT_EQ(Screen(), nullptr);
    Application::SetPlatform(RuntimePlatform::Android);
    // Had the two desktop calls been counted, the prompt would not need two fresh occasions here.
    RateUS::NextCountToRate();
    EXPECT_EQ(Screen(), nullptr);
    RateUS::NextCountToRate();
    EXPECT_TRUE(Up());
}

TEST_F(RateTest, WithResetCounterAndWithoutShowOnceItShowsEverySecondOccasion) {
    RateUS::ResetCounter = true;
    RateUS::ShowOnce = false;
    int shown = 0;
    for (int i = 1; i <= 6; ++i) {
        RateUS::NextCountToRate();
        if (Up()) {
            ++shown;
            EXPECT_EQ(i % 2, 0) << i;
            Screen()->Hide();
            // The hide must finish inside the loop: a prompt still closing would count as up on
            // the next, odd occasion. It shows at 2, 4 and 6.
            RealSeconds(0.3);
        }
    }
    EXPECT_EQ(shown, 3);
}

TEST_F(RateTest, TheShownPromptStandsAtFiveStarsWithNoStarDrawnAndNoCloseButton) {
    RateUS::ShowRatePopup();
    ASSERT_TRUE(Up());
    // The rating starts at five although no star is drawn filled, so pressing Rate untouched
    // counts as five stars.
    EXPECT_EQ(Screen()->starsCount(), 5);
    EXPECT_EQ(Label(), "GIVE US 5 STARS");
    EXPECT_EQ(Filled(), std::vector<bool>(5, false));
    EXPECT_FALSE(Active(Screen()->Close));
    EXPECT_TRUE(Active(Screen()->RateDescription));
    EXPECT_FALSE(Active(Screen()->ThanksDescription));
    EXPECT_EQ(Screen()->gameObject().name(), "RateUSPopup");
}

TEST_F(RateTest, RatingWithoutTouchingAStarRatesFiveAndOpensTheStore) {
    std::vector<std::string> events;
    auto sub = RateUsLogger::OnLogEvent.Subscribe([&](const std::string& e) { events.push_back(e); });
    RateUS::ShowRatePopup();
    RealSeconds(3);
    EXPECT_LT(Time::timeScale(), 0.01f);
    Screen()->Rate->Press();
    // The handler holds a reference to the local events vector, so it has to be removed before the
    // test returns.
    RateUsLogger::OnLogEvent.Unsubscribe(sub);
    // The log line carries the "RATE US: " prefix; subscribers get the bare event name.
    EXPECT_TRUE(Logged("RATE US: RATE_5_STARS"));
    EXPECT_EQ(events, std::vector<std::string>{"RATE_5_STARS"});
    EXPECT_EQ(PlayerPrefs::GetInt("Rated"), 1);
    EXPECT_TRUE(RateUS::Rated());
    EXPECT_TRUE(RateUS::Showed());
    ASSERT_FALSE(Application::OpenedUrls().empty());
    EXPECT_EQ(Application::OpenedUrls().back(), "market://details?id=" + Application::identifier());
    RunFrames(1);
    EXPECT_EQ(Screen(), nullptr);  // destroyed at the end of the frame
    // The easing back to 1 outlives the screen that started it, which is already destroyed here.
    RealSeconds(5);
    EXPECT_GT(Time::timeScale(), 0.99f);
    // Rated for good: neither trigger shows it again.
    RateUS::ShowRatePopup();
    RateUS::NextCountToRate();
    RateUS::NextCountToRate();
    EXPECT_EQ(Screen(), nullptr);
}

TEST_F(RateTest, ThreeStarsThankForOneSecondOfRealTimeAndDoNotMarkTheGameRated) {
    RateUS::ShowRatePopup();
    // StarClicked takes a zero-based index, so 2 means three stars.
    Screen()->StarClicked(2);
    EXPECT_EQ(Label(), "GIVE US 3 STARS");
    EXPECT_EQ(Filled(), (std::vector<bool>{true, true, true, false, false}));
    RealSeconds(2);  // the game's time is easing to a stop
    Screen()->Rate->Press();
    EXPECT_TRUE(Logged("RATE US: RATE_3_STARS"));
    EXPECT_FALSE(Active(Screen()->Rate));
    EXPECT_TRUE(Active(Screen()->ThanksDescription));
    EXPECT_FALSE(Active(Screen()->RateDescription));
    EXPECT_FALSE(Active(Screen()->Stars[0]));
    // 0.95 s is 57 frames and the next 0.1 s adds 6, so the two checks fall on either side of the
    // 60-frame thanks.
    RealSeconds(0.95);
    EXPECT_TRUE(Active(Screen()->ThanksDescription));
    EXPECT_FALSE(Screen()->RateShowed);
    RealSeconds(0.1);  // the thanks are over: the hide has begun
    RealSeconds(0.25);
    EXPECT_FALSE(Up());
    EXPECT_TRUE(Screen()->RateShowed);
    EXPECT_TRUE(RateUS::Showed());
    // A rating below the threshold leaves the key unwritten, not written as 0, and no store page
    // is opened.
    EXPECT_FALSE(PlayerPrefs::HasKey("Rated"));
    EXPECT_TRUE(Application::OpenedUrls().empty());
}

TEST_F(RateTest, WithTheThresholdAtFourAFourStarRatingLeadsToTheStore) {
    RateUS::StarsToRate = 4;
    RateUS::ShowRatePopup();
    Screen()->StarClicked(3);
    Screen()->Rate->Press();
    // A rating that reaches StarsToRate is logged as RATE_5_STARS whatever number was chosen, here
    // four.
    EXPECT_TRUE(Logged("RATE US: RATE_5_STARS"));
    EXPECT_FALSE(Logged("RATE US: RATE_4_STARS"));
    EXPECT_TRUE(RateUS::Rated());
    EXPECT_EQ(Application::OpenedUrls().size(), 1u);
}

TEST_F(RateTest, TheCloseButtonAppearsAfterOneAndAHalfSecondsOfRealTimeWhileTheGameStandsStill) {
    RateUS::ShowRatePopup();
    // With the scale at 0 game time cannot advance, so the close button can only appear through a
    // wait on real time. 1.45 s is 87 frames and 1.55 s is 93, around the 90 of the delay.
    Time::SetTimeScale(0.0f);
    const float gameTime = Time::time();
    RealSeconds(1.45);
    EXPECT_FALSE(Active(Screen()->Close));
    RealSeconds(0.1);
    EXPECT_TRUE(Active(Screen()->Close));
    EXPECT_EQ(Time::timeScale(), 0.0f);
    EXPECT_EQ(Time::time(), gameTime);
    Screen()->Close->Press();
    RealSeconds(0.3);
    EXPECT_FALSE(Up());
    EXPECT_TRUE(RateUS::Showed());
    EXPECT_FALSE(RateUS::Rated());
    // Closing eases the time scale back to 1: 1 - (1 - 2/60)^79 after 1.3 s.
    RealSeconds(1);
    // The 18 frames of the hide, these 60 and the immediate first step make 79 steps, which puts
    // the scale at about 0.93.
    EXPECT_GT(Time::timeScale(), 0.9f);
    EXPECT_LT(Time::timeScale(), 0.96f);
    RealSeconds(10);
    EXPECT_GT(Time::timeScale(), 0.9999f);
}

TEST_F(RateTest, WithoutPauseGameTheTimeScaleIsLeftAlone) {
    RateUS::PauseGame = false;
    RateUS::ShowRatePopup();
    // Long enough for the close button to appear, so both opening and closing are seen to leave
    // the scale at 1.
    RealSeconds(2);
    EXPECT_EQ(Time::timeScale(), 1.0f);
    Screen()->Close->Press();
    RealSeconds(1);
    EXPECT_EQ(Time::timeScale(), 1.0f);
}

TEST_F(RateTest, ShowRatePopupShowsOncePerRunAndNeverOnceRated) {
    EXPECT_FALSE(RateUS::Showed());
    RateUS::SetRated(true);
    RateUS::ShowRatePopup();
    EXPECT_EQ(Screen(), nullptr);
    // SetRated can only set the mark; ResetRated is the call that clears it.
    RateUS::SetRated(false);  // changes nothing
    EXPECT_TRUE(RateUS::Rated());
    RateUS::ResetRated();
    EXPECT_FALSE(RateUS::Rated());
    RateUS::ShowRatePopup();
    ASSERT_TRUE(Up());
    Screen()->Hide();
    RealSeconds(0.3);
    // The game is unrated again, so what blocks this call is that the prompt was already shown in
    // this run.
    RateUS::ShowRatePopup();
    EXPECT_FALSE(Up());
}

TEST_F(RateTest, AfterATopRatingTheNextShowingMakesANewScreen) {
    RateUS::ShowOnce = false;
    RateUS::ShowRatePopup();
    Screen()->Rate->Press();
    // The old screen goes at the end of the frame. The rating must also be reset, or the next call
    // would show nothing.
    RunFrames(1);
    RateUS::ResetRated();
    RateUS::ShowRatePopup();
    ASSERT_TRUE(Up());
    EXPECT_EQ(Label(), "GIVE US 5 STARS");
    Screen()->StarClicked(0);
    Screen()->Rate->Press();
    EXPECT_TRUE(Logged("RATE US: RATE_1_STARS"));
}

TEST_F(RateTest, TheStorePageOffAndroidIsTheAppStoreSetting) {
    EXPECT_EQ(RateUS::GetMarketURL(), "market://details?id=" + Application::identifier());
    Application::SetPlatform(RuntimePlatform::IPhonePlayer);
    RateUS::AppStoreURL = "https://apps.apple.com/app/id1234567890";
    EXPECT_EQ(RateUS::GetMarketURL(), "https://apps.apple.com/app/id1234567890");
}

TEST_F(RateTest, TheLogEventStartsWithAHandlerSoRaisingNeverMeetsAnEmptyList) {
    // This handler is present before the test subscribes anything of its own.
    EXPECT_EQ(RateUsLogger::OnLogEvent.SubscriberCount(), 1u);
    RateUsLogger::LogEvent("RATE_2_STARS");
    EXPECT_TRUE(Logged("RATE US: RATE_2_STARS"));
}

}  // namespace

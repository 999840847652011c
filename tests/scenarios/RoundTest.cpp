// Rounds of the game scene from the start control to passed or lost, and the reload
// that starts the next one.
#include "tests/scenarios/RoundFixture.h"

using namespace engine;

namespace farmherd::testing {
namespace {

TEST_F(RoundTest, TheTimerShowsThirtyAtTheStartAndZeroAtTheThirtiethSecondWhenTheRoundIsDecided) {
    UseTable(/*goal*/ 5, /*seconds*/ 30);
    LoadGame();
    StartRound();
    EXPECT_EQ(TextOf(Ui()->_game_TimerText), "0:30");
    EXPECT_EQ(TextOf(Ui()->_game_CatchAnimalsCount), "1");
    EXPECT_EQ(TextOf(Ui()->_game_MustCatchAnimalsCount), "5");
    EXPECT_TRUE(Ui()->_gamePlayWindow->activeInHierarchy());

    Circle(20.5);
    EXPECT_EQ(TextOf(Ui()->_game_TimerText), "0:10");
    Circle(1.0);
    EXPECT_EQ(TextOf(Ui()->_game_TimerText), "0:09");
    EXPECT_FALSE(Game()->inSecondChance);  // the circling herd has hit nothing

    ASSERT_TRUE(Circle(10.0, [&] { return Game()->GameOver; }));
    double decidedAfter = Time::timeAsDouble() - roundStart;
    EXPECT_NEAR(decidedAfter, 30.0, 1.5 / 60.0);
    EXPECT_EQ(TextOf(Ui()->_game_TimerText), "0:00");
    EXPECT_TRUE(GameController::isRestart());
    EXPECT_EQ(Level(), 1);  // short of the goal: lost, the level stays
    EXPECT_FALSE(Ui()->_gamePlayWindow->activeInHierarchy());

    // Lost by time: the scene reloads 5 s later and the next round is held, not delivered.
    Ref<GameController> lost(Game());
    Engine::RunUntil([&] { return !lost; });
    EXPECT_NEAR(Time::timeAsDouble() - roundStart, 35.0, 0.1);
}

TEST_F(RoundTest, WithAGoalOfOneTheLevelPassesOnlyWhenTheTimerRunsOut) {
    UseTable(/*goal*/ 1, /*seconds*/ 4);
    LoadGame();
    StartRound();
    Circle(2.0);
    EXPECT_FALSE(Game()->GameOver);  // the lead animal alone does not meet the goal at the start
    ASSERT_TRUE(Circle(3.0, [&] { return Game()->GameOver; }));
    EXPECT_NEAR(Time::timeAsDouble() - roundStart, 4.0, 1.5 / 60.0);
    EXPECT_EQ(Level(), 2);
    EXPECT_EQ(PlayerPrefs::GetInt("LEVEL_PREVIOUS"), 1);
    EXPECT_TRUE(Logged("GAME LEVEL: PASSLEVEL: 1"));
    EXPECT_FALSE(GameController::isRestart());
}

TEST_F(RoundTest, TheGoalReachedWhileTheTimerRunsPausesPassesAndReloadsSixSecondsLater) {
    UseTable(/*goal*/ 2, /*seconds*/ 30);
    LoadGame();
    Input::SetAxis("X", 0.0f);
    Input::SetAxis("Y", 0.0f);
    LooseAnimal(Ahead(4.0f));
    StartRound();
    ASSERT_TRUE(Engine::RunUntil([&] { return Game()->GameOver; }, 600));
    double passedAt = Time::timeAsDouble();
    EXPECT_LT(passedAt - roundStart, 3.0);
    EXPECT_EQ(Game()->CurrentCatchAnimalCount(), 2);
    EXPECT_EQ(TextOf(Ui()->_game_CatchAnimalsCount), "2");
    EXPECT_TRUE(Game()->isPause);
    EXPECT_FALSE(Game()->LetTakeAnimal);
    EXPECT_EQ(Level(), 2);
    EXPECT_EQ(LogCount("GAME LEVEL: PASSLEVEL: 1"), 1);

    int timerAtPass = Game()->TimerCurrentValue();
    RunSeconds(3.5);  // the timer stands; level 1 frees kind 1, whose unlock panel comes first
    EXPECT_EQ(Game()->TimerCurrentValue(), timerAtPass);
    EXPECT_TRUE(Game()->_openAnimals->FinishPanel->activeInHierarchy());
    EXPECT_EQ(Game()->_openAnimals->animalName->text(), "Dog");
    EXPECT_FALSE(Ui()->_winWindow->activeInHierarchy());
    RunSeconds(1.6);  // then the win window, 5 s after the pass
    EXPECT_TRUE(Ui()->_winWindow->activeInHierarchy());
    EXPECT_EQ(TextOf(Ui()->_win_LevelNumberPassedText), "LEVEL 1 PASSED!");

    Ref<GameController> passed(Game());
    Engine::RunUntil([&] { return !passed; });
    EXPECT_NEAR(Time::timeAsDouble() - passedAt, 6.0, 0.1);
    ASSERT_TRUE(Engine::RunUntil([] { return GameController::instance && Herd(); }, 60));
    RunFrames(2);
    EXPECT_EQ(TextOf(Ui()->_main_CurrentLevelText), "LEVEL 2");
    EXPECT_FALSE(Game()->isGameStarted);
    EXPECT_EQ(LogCount("GAME LEVEL: PASSLEVEL"), 1);
}

// Passing a level whose next level is 4 or more is an interstitial occasion 3.15 s later;
// an occasion shows one only once `_actionCount` (passes and occasions) has reached 4.
TEST_F(RoundTest, InterstitialsComeFromLevelFourOnPacedByTheActionCount) {
    UseTable(/*goal*/ 1, /*seconds*/ 1);
    PlayerPrefs::SetInt("LEVEL_CURRENT", 3);
    for (int round = 0; round < 2; ++round) {
        LoadGame();
        StartRound();
        ASSERT_TRUE(Engine::RunUntil([&] { return Game()->GameOver; }));
        double passedAt = Time::timeAsDouble();
        RunSeconds(3.0);
        EXPECT_EQ(ads->interstitialShows, 0) << "round " << round;
        Ref<GameController> done(Game());
        Engine::RunUntil([&] { return !done; });
        if (round == 0) {
            EXPECT_EQ(GameController::_actionCount(), 2);  // the pass and the occasion
        } else {
            EXPECT_EQ(ads->interstitialShows, 1);
            EXPECT_NEAR(ads->lastInterstitialAt - passedAt, 3.15, 1.5 / 60.0);
            EXPECT_EQ(GameController::_actionCount(), 0);
        }
    }
    EXPECT_EQ(Level(), 5);
    EXPECT_GE(ads->interstitialRequests, 2);  // every press of the start control asks for one
    EXPECT_GE(ads->rewardRequests, 2);
}

TEST_F(RoundTest, LevelsOneAndTwoOfferNoInterstitialAndAnUnloadedOneKeepsTheCount) {
    UseTable(/*goal*/ 1, /*seconds*/ 1);
    ads->interstitialLoaded = false;
    for (int round = 0; round < 4; ++round) {
        LoadGame();
        StartRound();
        ASSERT_TRUE(Engine::RunUntil([&] { return Game()->GameOver; }));
        Ref<GameController> done(Game());
        Engine::RunUntil([&] { return !done; });
    }
    // Passes of levels 1-4: four passes, and occasions after levels 3 and 4.
    EXPECT_EQ(GameController::_actionCount(), 6);
    EXPECT_EQ(ads->interstitialShows, 0);
    ads->interstitialLoaded = true;
    LoadGame();
    StartRound();
    ASSERT_TRUE(Engine::RunUntil([&] { return ads->interstitialShows == 1; }, 600));
    EXPECT_EQ(GameController::_actionCount(), 0);
}

TEST_F(RoundTest, TwoLeadLossesGiveTheSecondChanceThenGameOverAndARewardContinuesWithOneAnd50Coins) {
    UseTable(/*goal*/ 5, /*seconds*/ 30);
    LoadGame();
    Input::SetAxis("X", 0.0f);
    Input::SetAxis("Y", 0.0f);
    Obstacle(Ahead(4.0f));
    StartRound();
    ASSERT_TRUE(Engine::RunUntil([&] { return Game()->inSecondChance; }, 300));
    EXPECT_TRUE(Ui()->_secondChanceWindow->activeInHierarchy());
    EXPECT_EQ(Game()->CurrentCatchAnimalCount(), 0);
    EXPECT_TRUE(Game()->isPause);
    EXPECT_FALSE(Game()->GameOver);
    int timerAtLoss = Game()->TimerCurrentValue();
    RunSeconds(1.05);
    EXPECT_EQ(TextOf(SecondChanceEvents::Instance()->counter), "2");
    EXPECT_EQ(Game()->TimerCurrentValue(), timerAtLoss);

    ASSERT_TRUE(Tap("ContinueButton"));
    EXPECT_EQ(ads->rewardShows, 1);
    RunSeconds(0.2);
    EXPECT_TRUE(Game()->inSecondChance);  // the reward is paid 0.25 s after the ad
    RunSeconds(0.1);
    EXPECT_FALSE(Game()->inSecondChance);
    EXPECT_EQ(Game()->CurrentCatchAnimalCount(), 1);
    EXPECT_EQ(CoinController::Instance()->Coins(), 50);
    EXPECT_EQ(PlayerPrefs::GetInt("COINS_COUNT"), 50);
    EXPECT_TRUE(Ui()->_gamePlayWindow->activeInHierarchy());
    EXPECT_FALSE(Game()->isPause);

    // The herd runs on toward the map's centre; a second obstacle ends the round at once.
    RunSeconds(0.5);
    EXPECT_GT(Game()->TimerCurrentValue(), 0);
    EXPECT_LT(Game()->TimerCurrentValue(), timerAtLoss);
    Obstacle(Ahead(3.0f));
    ASSERT_TRUE(Engine::RunUntil([&] { return Game()->GameOver; }, 300));
    EXPECT_FALSE(Ui()->_secondChanceWindow->activeInHierarchy());
    EXPECT_TRUE(Ui()->_gameOverWindow->activeInHierarchy());
    EXPECT_EQ(ads->rewardShows, 1);
    double overAt = Time::timeAsDouble();
    Ref<GameController> lost(Game());
    Engine::RunUntil([&] { return !lost; });
    EXPECT_NEAR(Time::timeAsDouble() - overAt, 3.0, 0.1);

    // The next round holds the herd: the start control works at once.
    ASSERT_TRUE(Engine::RunUntil([] { return GameController::instance && Herd(); }, 60));
    EXPECT_TRUE(GameController::isRestart());
    EXPECT_TRUE(Game()->canStart());
    RunFrames(1);
    StartRound();
    EXPECT_EQ(Level(), 1);
}

TEST_F(RoundTest, ADeclinedOrUnpaidSecondChanceEndsTheRound) {
    struct Case {
        bool adLoaded, rewardPays;
        const char* control;
    } cases[] = {{true, false, "ContinueButton"}, {true, true, "NoThanksButton"}, {false, true, "ContinueButton"}};
    for (const Case& c : cases) {
        ads->rewardLoaded = ads->interstitialLoaded = c.adLoaded;
        ads->rewardPays = c.rewardPays;
        LoadGame();
        Obstacle(Ahead(4.0f));
        StartRound();
        ASSERT_TRUE(Engine::RunUntil([&] { return Game()->inSecondChance; }, 300));
        Tap(c.control);
        RunSeconds(0.5);
        if (!c.adLoaded) {
            // Nothing can pay: the window stays until its countdown ends the offer.
            EXPECT_TRUE(Game()->inSecondChance) << c.control;
            EXPECT_FALSE(Game()->GameOver);
            RunSeconds(4.0);
        }
        EXPECT_TRUE(Game()->GameOver) << c.control << " loaded " << c.adLoaded;
        EXPECT_TRUE(Ui()->_gameOverWindow->activeInHierarchy());
        EXPECT_EQ(CoinController::Instance()->Coins(), 0);
        Ref<GameController> lost(Game());
        Engine::RunUntil([&] { return !lost; });
    }
}

TEST_F(RoundTest, AClockAddsFiveSecondsAndPulsesTheTimer) {
    UseTable(/*goal*/ 5, /*seconds*/ 30);
    LoadGame();
    StartRound();
    RunSeconds(2.5);
    int before = Game()->TimerCurrentValue();
    Game()->AddTimeToTimer(5);
    EXPECT_EQ(Game()->TimerCurrentValue(), before + 5);
    EXPECT_EQ(TextOf(Ui()->_game_TimerText), Ui()->TimerText(before + 5));
    RunSeconds(0.5);
    EXPECT_GT(Ui()->_game_TimerText->transform().localScale().x, 1.05f);
    RunSeconds(1.5);
    EXPECT_FLOAT_EQ(Ui()->_game_TimerText->transform().localScale().x, 1.0f);
}

// Two animals that join in the same step past the goal, or the timer's end after a pass
// by count, decide the round once: the level rises by one, not two.
TEST_F(RoundTest, ARoundIsDecidedOnceWhateverArrivesAfterTheDecision) {
    UseTable(/*goal*/ 2, /*seconds*/ 3);
    LoadGame();
    StartRound();
    Game()->UpdateAnimalCount(+1);
    Game()->UpdateAnimalCount(+1);
    EXPECT_EQ(Game()->CurrentCatchAnimalCount(), 3);
    Game()->ActualStartGame();  // a second close of the start panel restarts nothing
    Circle(4.0);
    EXPECT_EQ(Level(), 2);
    EXPECT_EQ(LogCount("GAME LEVEL: PASSLEVEL"), 1);
    EXPECT_EQ(GameController::_actionCount(), 1);
}

}  // namespace
}  // namespace farmherd::testing

/*
 * Checks the easing of the time scale, which runs on real time, and the timers, which run on game
 * time. Both are stepped in frames of fixed length, so a wait or an easing step can be counted
 * exactly in frames. Timer callbacks write their names into a shared list, which shows what fired
 * and in which order.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/core/Time.h"
#include "game/core/TimeScaler.h"
#include "game/core/TimersHelper.h"
#include "tests/support/EngineFixture.h"

using namespace engine;

namespace {

class TimeHelpersTest : public engine::testing::EngineTest {
protected:
    void SetUp() override {
        EngineTest::SetUp();
        // The first frame of a run has no delta; from the second on every frame is 1/60 s.
        RunFrames(2);
    }
    std::vector<std::string> fired;
    // The callback keeps its own copy of the name but only a pointer to the fixture, so it must
    // not run after the test has ended.
    Callback Mark(std::string name) {
        return [this, name] { fired.push_back(name); };
    }
};

TEST_F(TimeHelpersTest, TheScaleApproachesItsTargetGeometricallyOnRealTime) {
    TimeScaler::Instance()->Scale(0.0f, 2.0f);
    EXPECT_FLOAT_EQ(Time::timeScale(), 1.0f - 2.0f / 60.0f);  // the first step at once
    // With the immediate first step these make 60 steps, each leaving 29/30 of the distance: about
    // 0.13.
    RunFrames(59);
    EXPECT_NEAR(Time::timeScale(), std::pow(1.0f - 2.0f / 60.0f, 60.0f), 1e-4);
    // Turned around while running: from wherever it was, back toward 1.
    const float was = Time::timeScale();
    // The new call takes over from the running one; two routines at once would pull the scale both
    // ways.
    TimeScaler::Instance()->Scale(1.0f, 2.0f);
    EXPECT_FLOAT_EQ(Time::timeScale(), was + (1.0f - was) * 2.0f / 60.0f);
    RunFrames(1);
    EXPECT_GT(Time::timeScale(), was);
    RunFrames(60 * 20);
    EXPECT_NEAR(Time::timeScale(), 1.0f, 1e-5);
}

TEST_F(TimeHelpersTest, AFactorOfOneOrMoreReachesTheTargetAndEnds) {
    // 120/60 would be a step of 2, which is held to 1. Unheld, it would overshoot from 1 to 0
    // instead of landing on 0.5.
    TimeScaler::Instance()->Scale(0.5f, 120.0f);
    EXPECT_EQ(Time::timeScale(), 0.5f);
    RunFrames(1);
    EXPECT_EQ(Time::timeScale(), 0.5f);
    Time::SetTimeScale(0.25f);  // the routine has ended: nothing pulls it back
    RunFrames(3);
    EXPECT_EQ(Time::timeScale(), 0.25f);
}

TEST_F(TimeHelpersTest, ResetStopsTheEasingAtOne) {
    TimeScaler::Instance()->Scale(0.0f, 2.0f);
    RunFrames(30);
    TimeScaler::Instance()->Reset();
    EXPECT_EQ(Time::timeScale(), 1.0f);
    RunFrames(30);
    EXPECT_EQ(Time::timeScale(), 1.0f);
}

TEST_F(TimeHelpersTest, ADelayedCallWaitsGameTime) {
    Time::SetTimeScale(0.5f);
    TimersHelper::Instance()->DelayedCall(1.0f, Mark("late"));
    TimersHelper::Instance()->DelayedCall(0.5f, {});  // no callback: nothing to call
    // At half scale a frame adds 1/120 s of game time, so the 1 s call is due around frame 120.
    RunFrames(119);
    EXPECT_TRUE(fired.empty());
    RunFrames(2);
    EXPECT_EQ(fired, std::vector<std::string>{"late"});
}

TEST_F(TimeHelpersTest, AKeyedTimerStartedAgainReplacesTheFirst) {
    auto* timers = TimersHelper::Instance();
    timers->StartTimer("bonus", 2, Mark("first"));
    RunFrames(60);
    // The restart counts from frame 60, so "second" is due near frame 180, after "other" near 120.
    timers->StartTimer("bonus", 2, Mark("second"));
    timers->StartTimer("other", 1, Mark("other"));
    RunFrames(200);
    EXPECT_EQ(fired, (std::vector<std::string>{"other", "second"}));
}

TEST_F(TimeHelpersTest, AStoppedTimerNeverCallsAndItsKeyStays) {
    auto* timers = TimersHelper::Instance();
    timers->StartTimer("bonus", 1, Mark("bonus"));
    timers->StopTimer("bonus");
    // Stopping a key that was never started must not create an entry for it.
    timers->StopTimer("unknown");
    RunFrames(120);
    EXPECT_TRUE(fired.empty());
    EXPECT_EQ(timers->_timers.count("bonus"), 1u);
    EXPECT_EQ(timers->_timers.count("unknown"), 0u);
}

}  // namespace

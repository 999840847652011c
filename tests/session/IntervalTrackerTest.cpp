/*
 * Runs IntervalTrackerController through start, pause, resume and stop, and counts the 15-second
 * intervals it reports. Two kinds of time matter: Seconds runs the engine, with its timers and the
 * wall clock following, while clock->AdvanceSeconds moves the wall clock alone. The rest of a
 * paused interval is worked out from stored wall-clock moments, then waited for on an engine
 * timer. Log lines show which transitions took effect, and Timers::PendingCount shows that no
 * timer is left over or doubled.
 */
#include <gtest/gtest.h>

#include "engine/prefs/PlayerPrefs.h"
#include "engine/timers/Timers.h"
#include "session/IntervalTrackerController.h"
#include "tests/session/SessionFixture.h"

using namespace engine;
using namespace SessionSystem;

namespace {

class IntervalTrackerTest : public session_testing::SessionTest {
protected:
    void SetUp() override {
        SessionTest::SetUp();
        tracker = std::make_unique<IntervalTrackerController>("sessionDay", true, true);
        tracker->OnInterval.Subscribe([this] { ++intervals; });
    }
    void TearDown() override {
        // The tracker goes before the base teardown because destroying it cancels its pending
        // timer, which needs the engine's timers still in place.
        tracker.reset();
        SessionTest::TearDown();
    }
    std::unique_ptr<IntervalTrackerController> tracker;
    int intervals = 0;
};

TEST_F(IntervalTrackerTest, EightyIntervalsOfFifteenSecondsThenItStops) {
    tracker->StartTrack();
    EXPECT_TRUE(Logged("START_TRACKING"));
    EXPECT_TRUE(tracker->IsStarted());
    Seconds(14.9);
    EXPECT_EQ(intervals, 0);
    Seconds(0.2);
    EXPECT_EQ(intervals, 1);
    // Brings the total to 1199.8 s, just short of 80 x 15 = 1200; the next 0.4 s crosses it. The
    // margin of 0.2 s also shows that lateness does not add up: a frame of 1/60 s lost in each
    // interval would come to about 1.3 s.
    Seconds(1200 - 15.1 - 0.2);
    EXPECT_EQ(intervals, 79);
    EXPECT_FALSE(Logged("STOP_TRACKING"));
    Seconds(0.4);
    EXPECT_EQ(intervals, 80);
    EXPECT_TRUE(Logged("STOP_TRACKING"));
    EXPECT_TRUE(tracker->IsStoped());
    EXPECT_FALSE(tracker->IsStarted());
    EXPECT_EQ(Timers::PendingCount(), 0);
    Seconds(100);
    EXPECT_EQ(intervals, 80);
    EXPECT_EQ(LogCount("STOP_TRACKING"), 1);
}

TEST_F(IntervalTrackerTest, ItStoresTheMomentsOfTheStartTheIntervalAndThePause) {
    tracker->StartTrack();
    DateTime start = WallClock::Now();
    EXPECT_EQ(PlayerPrefs::GetString("date_sessionDay_START"), DateTracker::ToBinaryText(start));
    EXPECT_EQ(PlayerPrefs::GetString("start_sessionDay_START"), DateTracker::ToBinaryText(start));
    Seconds(15.1);
    // The "start_" moment moves on to the beginning of the current interval, while the "date_"
    // moment, checked last, stays at the start of the tracking. The interval ends on a frame,
    // hence the tolerance of one frame.
    auto sinceStart = DateTracker("start_sessionDay").StartTime() - start;
    EXPECT_NEAR(std::chrono::duration<double>(sinceStart).count(), 15.0, 1.0 / 60 + 1e-6);
    tracker->PauseTrack();
    EXPECT_EQ(DateTracker("pause_sessionDay").StartTime(), WallClock::Now());
    EXPECT_EQ(DateTracker("date_sessionDay").StartTime(), start);
}

TEST_F(IntervalTrackerTest, APauseResumesWithTheRestOfTheInterval) {
    tracker->StartTrack();
    Seconds(3.7);
    tracker->PauseTrack();
    EXPECT_TRUE(tracker->IsPaused());
    Seconds(40);  // paused: no interval
    EXPECT_EQ(intervals, 0);
    clock->AdvanceSeconds(3600);  // however long the wall clock stood in the pause
    tracker->ResumeTrack();
    // Only whole seconds of the elapsed time count: 3.7 s is taken as 3, and 15 - 3 = 12. The
    // interval therefore ends 12 s after the resume, not 11.3 s, as the next two steps show.
    EXPECT_TRUE(Logged("RESUME_TRACKING 12"));
    Seconds(11.9);
    EXPECT_EQ(intervals, 0);
    Seconds(0.2);
    EXPECT_EQ(intervals, 1);
    // The next interval has its full length again.
    Seconds(14.8);
    EXPECT_EQ(intervals, 1);
    Seconds(0.3);
    EXPECT_EQ(intervals, 2);
}

// A resume does not move the stored start of the interval, so a later pause counts the earlier
// pause as elapsed time. The second pause comes 3 + 100 + 1 = 104 s after that start, and 15 - 104
// = -89. A negative rest does not fire inside ResumeTrack but on the next frame.
TEST_F(IntervalTrackerTest, ASecondPauseIsMeasuredFromTheIntervalsStart) {
    tracker->StartTrack();
    Seconds(3);
    tracker->PauseTrack();
    clock->AdvanceSeconds(100);
    tracker->ResumeTrack();
    EXPECT_TRUE(Logged("RESUME_TRACKING 12"));
    Seconds(1);  // 104 s after the interval's start
    tracker->PauseTrack();
    tracker->ResumeTrack();
    EXPECT_TRUE(Logged("RESUME_TRACKING -89"));
    EXPECT_EQ(intervals, 0);
    RunFrames(1);  // an overdue interval completes in the next frame
    EXPECT_EQ(intervals, 1);
    EXPECT_FALSE(tracker->IsPaused());
}

TEST_F(IntervalTrackerTest, TransitionsInTheWrongStateDoNothing) {
    tracker->PauseTrack();
    tracker->ResumeTrack();
    tracker->StopTrack();
    // Every transition's log line contains this word, so zero means that none of the three calls
    // did anything before the first start.
    EXPECT_EQ(LogCount("TRACKING"), 0);
    tracker->StartTrack();
    tracker->StartTrack();
    tracker->ResumeTrack();  // running
    Seconds(2);
    tracker->PauseTrack();
    tracker->PauseTrack();  // paused
    EXPECT_EQ(LogCount("START_TRACKING"), 1);
    EXPECT_EQ(LogCount("RESUME_TRACKING"), 0);
    EXPECT_EQ(LogCount("PAUSE_TRACKING"), 1);
    tracker->ResumeTrack();
    tracker->ResumeTrack();
    EXPECT_EQ(LogCount("RESUME_TRACKING"), 1);
    // One pending timer after the doubled calls: a repeated start or resume must not add a second
    // one, or intervals would be counted twice.
    EXPECT_EQ(Timers::PendingCount(), 1);
}

TEST_F(IntervalTrackerTest, AStopFromOutsideCancelsTheIntervalAndAStartBeginsANewCount) {
    tracker->StartTrack();
    // Stops 5 s into the second interval. Those 5 s are dropped: after the new start the next
    // interval takes its full 15 s, and repeatCount is back at zero.
    Seconds(20);
    EXPECT_EQ(intervals, 1);
    tracker->StopTrack();
    EXPECT_TRUE(Logged("STOP_TRACKING"));
    Seconds(30);
    EXPECT_EQ(intervals, 1);
    tracker->StartTrack();
    EXPECT_EQ(LogCount("START_TRACKING"), 2);
    EXPECT_EQ(tracker->repeatCount(), 0);
    Seconds(15.1);
    EXPECT_EQ(intervals, 2);
}

TEST_F(IntervalTrackerTest, AStopWhilePausedAddsUpThePausedTime) {
    tracker->StartTrack();
    Seconds(2);
    tracker->PauseTrack();
    clock->AdvanceSeconds(90);
    tracker->StopTrack();
    // The stop closes the open pause and adds its length. It is exactly 90 s because only the wall
    // clock moved between the pause and the stop.
    EXPECT_EQ(tracker->pauseTime(), std::chrono::seconds(90));
    EXPECT_FALSE(tracker->IsPaused());
    EXPECT_TRUE(tracker->IsStoped());
}

struct Notification {
    const char* name;
    bool useAdsPause, useAppPause;
    // Expected IsPaused after each step of the test: in the background alone, with an ad alone,
    // and in the background while the ad is still reported.
    bool pausedByBackground, pausedByAd, pausedByBackgroundDuringAd;
};
void PrintTo(const Notification& c, std::ostream* os) { *os << c.name; }


class IntervalTrackerNotificationTest : public IntervalTrackerTest,
                                        public ::testing::WithParamInterface<Notification> {};

TEST_P(IntervalTrackerNotificationTest, PausesOnlyForWhatItWasBuiltToHeed) {
    const Notification& n = GetParam();
    IntervalTrackerController t("game", n.useAdsPause, n.useAppPause);
    t.StartTrack();
    t.OnTrackPause(true);
    EXPECT_EQ(t.IsPaused(), n.pausedByBackground);
    t.OnTrackPause(false);
    EXPECT_FALSE(t.IsPaused());
    t.OnAdsShown(true);
    EXPECT_EQ(t.IsPaused(), n.pausedByAd);
    // While an ad is reported, a background notification changes nothing, and the state is the one
    // the ad left. NoAdsPause shows it: the background alone pauses that tracker, but during an ad
    // it runs on. NoAppPause stays paused because the ad had already paused it.
    t.OnTrackPause(true);  // while an ad is reported
    EXPECT_EQ(t.IsPaused(), n.pausedByBackgroundDuringAd);
    // The ad is ended first, so that the background's end is no longer judged as one during an ad.
    t.OnAdsShown(false);
    t.OnTrackPause(false);
    EXPECT_FALSE(t.IsPaused());
}

INSTANTIATE_TEST_SUITE_P(Flags, IntervalTrackerNotificationTest,
                         ::testing::Values(Notification{"Both", true, true, true, true, true},
                                           Notification{"NoAdsPause", false, true, true, false, false},
                                           Notification{"NoAppPause", true, false, false, true, true},
                                           Notification{"Neither", false, false, false, false, false}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(IntervalTrackerTest, DestroyingTheTrackerCancelsItsTimer) {
    tracker->StartTrack();
    tracker.reset();
    // A timer that outlived the tracker would call into a destroyed object; the 20 s that follow
    // are longer than an interval and would bring that out.
    EXPECT_EQ(Timers::PendingCount(), 0);
    Seconds(20);
    EXPECT_EQ(intervals, 0);
}

}  // namespace

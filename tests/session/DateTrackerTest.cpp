/*
 * Checks how DateTracker keeps a start and an end moment in PlayerPrefs under a name, and how
 * WallClock turns moments into local text and zone offsets. A tracker's moments are read back from
 * the prefs, which is why a second tracker of the same name, even after a restart, sees what the
 * first one stored. The tracker tests hold the clock still and move it by hand, so they can
 * compare times exactly. The two WallClock tests use no fixture and start and shut down the engine
 * themselves.
 */
#include <gtest/gtest.h>

#include <chrono>

#include "engine/prefs/PlayerPrefs.h"
#include "session/DateTracker.h"
#include "tests/session/SessionFixture.h"

using namespace engine;
using namespace SessionSystem;
using namespace std::chrono_literals;

namespace {

class DateTrackerTest : public session_testing::SessionTest {
protected:
    void SetUp() override {
        SessionTest::SetUp();
        // With the clock cut loose from the engine, time passes only through AdvanceSeconds or
        // SetLocal, and two calls of Now() in a row are equal.
        clock->SetFollowEngineClock(false);
    }
};

TEST_F(DateTrackerTest, WithNothingStoredBothMomentsAreNowAndTheTimeHasEnded) {
    DateTracker t("splash");
    EXPECT_TRUE(t.TimeEnded());
    EXPECT_EQ(t.StartTime(), WallClock::Now());
    EXPECT_EQ(t.EndTime(), WallClock::Now());
    EXPECT_EQ(t.TimeUntilSaveStart(), TimeSpan::zero());
    EXPECT_EQ(t.TimeUntilSaveEnd(), TimeSpan::zero());
    // Reading a missing moment gives the present but does not store it.
    EXPECT_FALSE(PlayerPrefs::HasKey("splash_START"));
}

TEST_F(DateTrackerTest, AMomentIsStoredAsItsUtcTicksWithTheLocalBit) {
    DateTracker t("splash");
    clock->SetLocal({2026, 3, 10, 10, 0, 0});  // 09:00 UTC
    t.SetStartTime();
    // 639087300000000000 ticks since 0001-01-01 UTC, with 2^63 added.
    EXPECT_EQ(PlayerPrefs::GetString("splash_START"), std::to_string(int64_t(639087300000000000ULL | (1ULL << 63))));
    // The same value as a signed number: 639087300000000000 - 9223372036854775808. The added top
    // bit is the sign bit, so a moment stored this way reads as negative.
    EXPECT_EQ(PlayerPrefs::GetString("splash_START"), "-8584284736854775808");
    EXPECT_EQ(t.StartTime().Utc(), (CalendarTime{2026, 3, 10, 9, 0, 0}));
}

TEST_F(DateTrackerTest, ReadsMomentsOfEitherKindAndRejectsWhatIsNoMoment) {
    const int64_t ticks = DateTime::FromUtc({2026, 3, 10, 9, 0, 0}).utcTicks;
    EXPECT_EQ(DateTracker::FromBinaryText(std::to_string(ticks))->utcTicks, ticks);  // unspecified kind
    EXPECT_EQ(DateTracker::FromBinaryText(std::to_string(ticks | (1LL << 62)))->utcTicks, ticks);  // UTC kind
    // Apart from text that is not purely a number, this covers a number too large for 64 bits and
    // one that fits but lies one tick past the end of year 9999.
    for (const char* bad : {"", "abc", "12x", " 12", "99999999999999999999", "3155378976000000000"})
        EXPECT_FALSE(DateTracker::FromBinaryText(bad)) << bad;
    // Unreadable text counts as nothing stored: the end is now, and so the time has ended.
    PlayerPrefs::SetString("splash_END", "not a number");
    DateTracker t("splash");
    EXPECT_EQ(t.EndTime(), WallClock::Now());
    EXPECT_TRUE(t.TimeEnded());
}

TEST_F(DateTrackerTest, TheTimeSinceTheStartAndUntilTheEnd) {
    DateTracker t("cooldown");
    t.SetStartTime();
    t.SetEndTime(1, 2, 3);
    clock->AdvanceSeconds(100);
    // The start is measured as now minus start and the end as end minus now, so both are positive
    // in the usual case. Neither is cut off at zero: a start 5 s ahead gives -5 s, an end 1 s ago
    // gives -1 s.
    EXPECT_EQ(t.TimeUntilSaveStart(), 100s);
    EXPECT_EQ(t.TimeUntilSaveEnd(), 1h + 2min + 3s - 100s);
    t.SaveStartTime(WallClock::Now() + 5s);
    EXPECT_EQ(t.TimeUntilSaveStart(), -5s);
    t.SetEndTime(WallClock::Now() - 1s);
    EXPECT_EQ(t.TimeUntilSaveEnd(), -1s);
    EXPECT_TRUE(t.TimeEnded());
}

TEST_F(DateTrackerTest, AnEndFifteenMinutesAheadHoldsAcrossARestartAndATimeZoneChange) {
    DateTracker("cooldown").SetEndTime(0, 15, 0);
    clock->AdvanceSeconds(14 * 60);
    EXPECT_FALSE(DateTracker("cooldown").TimeEnded());
    Restart();
    clock->SetFollowEngineClock(false);
    // The traveller's device now keeps the time of a zone five hours behind.
    clock->SetUtcOffset(-4 * 3600);
    DateTracker t("cooldown");
    // The end was set at 09:00 UTC, so it is 09:15 UTC, which is 05:15 at four hours behind. The
    // stored moment is absolute; only its local reading moves with the zone, and one minute is
    // still left.
    EXPECT_EQ(t.EndTime().Local(), (CalendarTime{2026, 3, 10, 5, 15, 0}));
    EXPECT_FALSE(t.TimeEnded());
    EXPECT_EQ(t.TimeUntilSaveEnd(), 1min);
    clock->AdvanceSeconds(59.9);
    EXPECT_FALSE(t.TimeEnded());
    // The end itself counts as ended: 59.9 s leaves a tenth of a second, and the last tenth brings
    // the rest to exactly zero.
    clock->AdvanceSeconds(0.1);
    EXPECT_TRUE(t.TimeEnded());
}

TEST_F(DateTrackerTest, EveryStoreIsSavedAtOnce) {
    DateTracker("saved").SetStartTime();
    // Without a frame end: what is on disk is what a crash leaves.
    PlayerPrefs::Close();
    ASSERT_TRUE(PlayerPrefs::Open(PlayerPrefs::Path()));
    EXPECT_TRUE(PlayerPrefs::HasKey("saved_START"));
}

TEST(WallClockTest, LocalTextRoundTripsAndRejectsWhatIsNoDate) {
    Engine::Init();
    auto clock = std::make_shared<SettableWallClock>(DateTime::FromUtc({2024, 2, 28, 23, 30, 0}), 3600);
    WallClock::SetSource(clock);
    DateTime now = WallClock::Now();
    EXPECT_EQ(FormatLocal(now), "2024-02-29 00:30:00");  // a leap day, in local time
    EXPECT_EQ(ParseLocal("2024-02-29 00:30:00"), now);
    EXPECT_TRUE(now.SameLocalDate(*ParseLocal("2024-02-29 23:59:59")));
    // At an offset of one hour this is 22:59:59 UTC on 28 February, the same UTC day as `now`
    // (23:30 UTC). Only a comparison of local dates tells them apart.
    EXPECT_FALSE(now.SameLocalDate(*ParseLocal("2024-02-28 23:59:59")));
    for (const char* bad : {"2023-02-29 00:00:00", "2024-13-01 00:00:00", "2024-01-01 24:00:00", "2024-01-01",
                            "2024-01-01T00:00:00", "+024-01-01 00:00:00", "0000-01-01 00:00:00"})
        EXPECT_FALSE(ParseLocal(bad)) << bad;
    Engine::Shutdown();
}

TEST(WallClockTest, TheSystemClockReadsTheTimeAndTheZoneOfTheDevice) {
    Engine::Init();
    auto before = std::chrono::system_clock::now();
    DateTime now = WallClock::Now();
    auto after = std::chrono::system_clock::now();
    // Converts to ticks since year 1, the unit of utcTicks. The cast drops what is finer than a
    // tick, so `before` cannot round up past `now`.
    auto ticks = [](auto t) {
        return std::chrono::duration_cast<TimeSpan>(t.time_since_epoch()).count() + DateTime::kUnixEpochTicks;
    };
    EXPECT_LE(ticks(before), now.utcTicks);
    EXPECT_GE(ticks(after), now.utcTicks);
    setenv("TZ", "Asia/Kolkata", 1);
    // The C library takes up a changed TZ for certain only after tzset. The half hour in this
    // zone's offset shows that it is not rounded to whole hours.
    tzset();
    EXPECT_EQ(WallClock::UtcOffsetSeconds(now), 5 * 3600 + 1800);
    // TZ belongs to the whole process and would otherwise carry over into later tests.
    unsetenv("TZ");
    tzset();
    Engine::Shutdown();
}

}  // namespace

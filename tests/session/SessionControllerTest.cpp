/*
 * Plays session runs on the virtual clock and checks what SessionContoller reports, logs and
 * stores. StartRun() opens a run, and Restart() from the base fixture shuts the engine down and
 * starts it again on the same preferences file, so the stored counts carry over. Restart() keeps
 * the captured log as well: Reports() spans the runs of a test, and its last entry is the newest
 * report. The interval is 15 s of play, with one more report at the start, so 45 s give 1 + 3 = 4
 * reports.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/app/Application.h"
#include "engine/prefs/PlayerPrefs.h"
#include "engine/timers/Timers.h"
#include "session/ApplicationStates.h"
#include "session/IntervalTrackerController.h"
#include "session/SessionContoller.h"
#include "session/SessionLogger.h"
#include "tests/session/SessionFixture.h"

using namespace engine;
using namespace SessionSystem;

namespace {

class SessionControllerTest : public session_testing::SessionTest {
protected:
    // Init() comes first and on its own leaves timeTracker() null; tracking begins with the second
    // call.
    void StartRun() {
        SessionContoller::Init();
        SessionContoller::StartTrackGamePlayEvent();
    }
    std::vector<std::string> Reports() const {
        std::vector<std::string> out;
        for (const auto& l : LogLines())
            if (l.rfind("sessionAll=", 0) == 0) out.push_back(l);
        return out;
    }
};

TEST_F(SessionControllerTest, TheFirstRunCountsOneInTotalAndOneForTheDay) {
    // Both handlers write to one list, so its order shows that the retention event comes before
    // the report. They hold a reference to it and are unsubscribed before it goes away.
    std::vector<std::string> events;
    auto retention = SessionLogger::OnLogRetentionEvent.Subscribe([&] { events.push_back("retention"); });
    auto report = SessionLogger::OnLogEvent.Subscribe(
        [&](const std::string& all, const std::string& day, const std::string& number) {
            events.push_back(all + "/" + day + "/" + number);
        });
    StartRun();
    SessionLogger::OnLogRetentionEvent.Unsubscribe(retention);
    SessionLogger::OnLogEvent.Unsubscribe(report);

    EXPECT_EQ(events, (std::vector<std::string>{"retention", "1/1/1"}));
    EXPECT_EQ(Reports(), std::vector<std::string>{"sessionAll=1&sessionDay=1&numberDay=1"});
    EXPECT_EQ(PlayerPrefs::GetInt("SESSION_ALL"), 1);
    EXPECT_EQ(PlayerPrefs::GetInt("SESSION_DAY"), 1);
    EXPECT_EQ(PlayerPrefs::GetString("DAY_OF_SESSION"), "2026-03-10 10:00:00");
    EXPECT_LT(LogIndex("sessionAll=1&sessionDay=1&numberDay=1"), LogIndex("START_TRACKING"));
}

TEST_F(SessionControllerTest, ReportsOfOneRunKeepTheCountsAndNumberTheReports) {
    StartRun();
    Seconds(45);
    EXPECT_EQ(Reports(), (std::vector<std::string>{"sessionAll=1&sessionDay=1&numberDay=1",
                                                   "sessionAll=1&sessionDay=1&numberDay=2",
                                                   "sessionAll=1&sessionDay=1&numberDay=3",
                                                   "sessionAll=1&sessionDay=1&numberDay=4"}));
    EXPECT_EQ(SessionContoller::NumberDay(), 4);
    EXPECT_EQ(PlayerPrefs::GetInt("SESSION_ALL"), 1);
}

// Each later run starts at `hoursLater` (local time) after the first one.
struct LaterRun {
    const char* name;
    double hoursLater;
    const char* report;
    const char* dayOfSession;
};
void PrintTo(const LaterRun& c, std::ostream* os) { *os << c.name; }


class SessionLaterRunTest : public SessionControllerTest, public ::testing::WithParamInterface<LaterRun> {};

TEST_P(SessionLaterRunTest, CountsTheRunInTotalAndForItsDay) {
    StartRun();
    Restart();
    // Only the wall clock jumps: no frames run, so no interval report falls between the two
    // starts. 13.9 h after 10:00 is 23:54 on the same day, 14.5 h is 00:30 on the next.
    clock->AdvanceSeconds(GetParam().hoursLater * 3600);
    StartRun();
    EXPECT_EQ(Reports().back(), GetParam().report);
    // The stamp is that of the day's first run: SameDay still expects 10:00:00 although its second
    // run starts at 23:54.
    EXPECT_EQ(PlayerPrefs::GetString("DAY_OF_SESSION"), GetParam().dayOfSession);
}

INSTANTIATE_TEST_SUITE_P(
    Runs, SessionLaterRunTest,
    ::testing::Values(LaterRun{"SameDay", 13.9, "sessionAll=2&sessionDay=2&numberDay=1", "2026-03-10 10:00:00"},
                      LaterRun{"NextDay", 14.5, "sessionAll=2&sessionDay=1&numberDay=1", "2026-03-11 00:30:00"},
                      LaterRun{"DaysLater", 24 * 40, "sessionAll=2&sessionDay=1&numberDay=1", "2026-04-19 10:00:00"}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(SessionControllerTest, AThirdRunOnTheSameDayCountsThree) {
    for (int run = 0; run < 3; ++run) {
        if (run) Restart();
        StartRun();
    }
    EXPECT_EQ(Reports().back(), "sessionAll=3&sessionDay=3&numberDay=1");
}

TEST_F(SessionControllerTest, ARunPassingMidnightRestartsTheDayCountOnce) {
    StartRun();  // the first run of 10 March
    Restart();
    clock->SetLocal({2026, 3, 10, 23, 59, 50});
    StartRun();
    EXPECT_EQ(Reports().back(), "sessionAll=2&sessionDay=2&numberDay=1");
    Seconds(15);  // past midnight
    // The clock has reached 00:00:05 and the 15 s report has fallen due. The day count drops from
    // 2 to 1, while numberDay goes on to 2, since it numbers the reports of the run and not of the
    // day.
    EXPECT_EQ(Reports().back(), "sessionAll=2&sessionDay=1&numberDay=2");
    EXPECT_EQ(PlayerPrefs::GetString("DAY_OF_SESSION").substr(0, 17), "2026-03-11 00:00:");
    Seconds(15);
    EXPECT_EQ(Reports().back(), "sessionAll=2&sessionDay=1&numberDay=3");
    EXPECT_EQ(PlayerPrefs::GetInt("SESSION_DAY"), 1);
    // The next run that day counts two.
    Restart();
    StartRun();
    EXPECT_EQ(Reports().back(), "sessionAll=3&sessionDay=2&numberDay=1");
}

TEST_F(SessionControllerTest, AStoredDayThatIsNoDateStartsANewDayCount) {
    for (const char* stored : {"", "yesterday", "2026-02-30 10:00:00", "2026-03-10 10:00:00 "}) {
        PlayerPrefs::SetString("DAY_OF_SESSION", stored);
        // With 7 stored, a day count that went on would report 8. The last stamp names today and
        // is still refused for its trailing space.
        PlayerPrefs::SetInt("SESSION_DAY", 7);
        Restart();
        StartRun();
        EXPECT_TRUE(Reports().back().find("&sessionDay=1&") != std::string::npos) << stored;
        EXPECT_EQ(PlayerPrefs::GetString("DAY_OF_SESSION"), "2026-03-10 10:00:00") << stored;
    }
}

TEST_F(SessionControllerTest, TheDayIsTheLocalCalendarDayOfTheCurrentTimeZone) {
    clock->SetLocal({2026, 3, 10, 23, 30, 0});
    StartRun();
    Restart();
    // Ten minutes later, but the device now keeps the time of a zone two hours ahead.
    clock->AdvanceSeconds(600);
    // In UTC it is 22:30 plus ten minutes, 22:40; three hours ahead that is 01:40 on 11 March, so
    // the day count restarts.
    clock->SetUtcOffset(3 * 3600);
    StartRun();
    EXPECT_EQ(Reports().back(), "sessionAll=2&sessionDay=1&numberDay=1");
    EXPECT_EQ(PlayerPrefs::GetString("DAY_OF_SESSION"), "2026-03-11 01:40:00");
}

TEST_F(SessionControllerTest, EightyIntervalReportsThenTrackingStops) {
    StartRun();
    // 1200 s / 15 s = 80 interval reports, and the opening one makes 81.
    Seconds(1200);
    auto reports = Reports();
    ASSERT_EQ(reports.size(), 81u);
    EXPECT_EQ(reports.back(), "sessionAll=1&sessionDay=1&numberDay=81");
    EXPECT_GT(LogIndex("STOP_TRACKING"), LogIndex("sessionAll=1&sessionDay=1&numberDay=81"));
    EXPECT_TRUE(SessionContoller::timeTracker()->IsStoped());
    EXPECT_EQ(Timers::PendingCount(), 0);
    Seconds(60);
    EXPECT_EQ(Reports().size(), 81u);
}

TEST_F(SessionControllerTest, BackgroundTimeDoesNotCountAsPlay) {
    StartRun();
    Seconds(5);
    Application::SetPaused(true);
    Application::SetFocused(false);
    EXPECT_TRUE(Logged("PAUSE_TRACKING"));
    // Twice the interval passes here without a report; the tracker keeps its 15 - 5 = 10 s.
    Seconds(30);  // in the background
    Application::SetFocused(true);
    EXPECT_FALSE(Logged("RESUME_TRACKING 10"));  // still paused
    Application::SetPaused(false);
    EXPECT_TRUE(Logged("RESUME_TRACKING 10"));
    // 14.9 s of play, just short of the interval; the next 0.2 s take it to 15.1 s. Staying 0.1 s
    // off on each side keeps the check clear of frame rounding.
    Seconds(9.9);
    EXPECT_EQ(Reports().size(), 1u);
    Seconds(0.2);
    EXPECT_EQ(Reports().back(), "sessionAll=1&sessionDay=1&numberDay=2");
}

TEST_F(SessionControllerTest, ASecondRunInTheSameProcessTracksItsOwnPauses) {
    StartRun();
    Restart();
    StartRun();
    Application::SetPaused(true);
    Application::SetFocused(false);
    // Two notifications give one pause line, and a tracker still listening from the first run
    // would add another.
    EXPECT_EQ(LogCount("PAUSE_TRACKING"), 1);
    Application::SetPaused(false);
    Application::SetFocused(true);
    EXPECT_EQ(LogCount("RESUME_TRACKING 15"), 1);
}

TEST_F(SessionControllerTest, ANotificationBeforeTrackingStartsReachesNoTracker) {
    SessionContoller::Init();
    Application::SetPaused(true);
    Application::SetFocused(false);
    EXPECT_TRUE(ApplicationStates::Instance()->gamePaused());
    EXPECT_EQ(SessionContoller::timeTracker(), nullptr);
    // LogCount() looks for a part of a line, so this covers the START_, PAUSE_, RESUME_ and
    // STOP_TRACKING lines at once.
    EXPECT_EQ(LogCount("TRACKING"), 0);
    Application::SetPaused(false);
    Application::SetFocused(true);
    SessionContoller::StartTrackGamePlayEvent();
    EXPECT_TRUE(Logged("START_TRACKING"));
}

TEST_F(SessionControllerTest, ACoveringAdPausesTrackingUntilTheGameIsInFrontAgain) {
    StartRun();
    auto* states = ApplicationStates::Instance();
    Seconds(2);
    states->OnShowAd();  // drawn inside the game: nothing
    EXPECT_EQ(LogCount("PAUSE_TRACKING"), 0);
    Application::SetPaused(true);  // the ad activity comes in front
    Application::SetFocused(false);
    EXPECT_EQ(LogCount("PAUSE_TRACKING"), 1);
    // Longer than the 13 s left, yet no play time is used up: the resume line below still says 13.
    Seconds(20);
    Application::SetPaused(false);
    Application::SetFocused(true);
    EXPECT_EQ(LogCount("RESUME_TRACKING 13"), 1);
    states->OnCloseAd();
    EXPECT_EQ(LogCount("RESUME_TRACKING"), 1);
}

}  // namespace

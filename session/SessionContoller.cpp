/*
 * Connects the session counters in the preferences, the interval tracker and the application's
 * state events. StartTrackGamePlayEvent sends the first report and builds the tracker, whose
 * intervals send the later ones. Reading SessionAll or SessionDay also raises the stored count,
 * and flags in the per-run state limit that to the first read. Pause and ad changes go on to the
 * tracker if there is one and are dropped otherwise.
 */
#include "session/SessionContoller.h"

#include <memory>

#include "engine/core/RunState.h"
#include "engine/prefs/PlayerPrefs.h"
#include "session/ApplicationStates.h"
#include "session/IntervalTrackerController.h"
#include "session/SessionLogger.h"
#include "session/WallClock.h"

using engine::PlayerPrefs;

namespace SessionSystem {

namespace {

constexpr const char* kSessionAll = "SESSION_ALL";
constexpr const char* kSessionDay = "SESSION_DAY";
constexpr const char* kDayOfSession = "DAY_OF_SESSION";

struct SessionState {
    std::unique_ptr<IntervalTrackerController> _timeTracker;
    bool _inited = false;
    bool _incresedSession = false;
    bool _incresedPerDaySession = false;
    int NumberDay = 1;
};

SessionState& S() { return engine::PerRun<SessionState>::Get(); }

// Sets the flag as well, because the 1 written here already includes this run; otherwise the next
// read on the same day would make it 2.
void StartNewDay(SessionState& s) {
    PlayerPrefs::SetString(kDayOfSession, FormatLocal(WallClock::Now()));
    PlayerPrefs::SetInt(kSessionDay, 1);
    s._incresedPerDaySession = true;
}

}  // namespace

// Reports go out without this call, but pause and ad changes would then not reach the tracker.
void SessionContoller::Init() {
    SessionState& s = S();
    if (s._inited) return;
    if (ApplicationStates* states = ApplicationStates::Instance()) {
        // The subscriptions go with the instance, which lives for the run.
        states->OnGamePauseStateChanged.Subscribe(&SessionContoller::OnGamePauseState);
        states->OnAdShowStateChanged.Subscribe(&SessionContoller::OnAdShowState);
    }
    s._inited = true;
}

void SessionContoller::StartTrackGamePlayEvent() {
    SessionLogger::LogRetentionEvent();
    SendEvent();
    SessionState& s = S();
    // A second call in the same run replaces the tracker, and the old one's destructor cancels its
    // timer. NumberDay carries on from its last value.
    s._timeTracker = std::make_unique<IntervalTrackerController>("sessionDay", true, true);
    s._timeTracker->OnInterval.Subscribe([] {
        // The report at the start has number 1, the one after the first interval 2, and the one
        // after the 80th 81.
        ++S().NumberDay;
        SendEvent();
    });
    s._timeTracker->StartTrack();
}

int SessionContoller::SessionAll() {
    SessionState& s = S();
    if (!s._incresedSession) {
        // With 4 stored, the first read in a run saves and returns 5; later reads return 5
        // unchanged.
        PlayerPrefs::SetInt(kSessionAll, PlayerPrefs::GetInt(kSessionAll, 0) + 1);
        s._incresedSession = true;
    }
    return PlayerPrefs::GetInt(kSessionAll, 0);
}

int SessionContoller::SessionDay() {
    SessionState& s = S();
    std::optional<DateTime> day;
    if (PlayerPrefs::HasKey(kDayOfSession)) day = ParseLocal(PlayerPrefs::GetString(kDayOfSession));
    // Reached when no date is stored and also when the stored text cannot be parsed.
    if (!day) {
        StartNewDay(s);
        return 1;
    }
    if (day->SameLocalDate(WallClock::Now())) {
        if (!s._incresedPerDaySession) {
            PlayerPrefs::SetInt(kSessionDay, PlayerPrefs::GetInt(kSessionDay, 0) + 1);
            s._incresedPerDaySession = true;
        }
    } else {
        // A run that goes on past local midnight comes here too: its next report starts the new
        // day at 1.
        StartNewDay(s);
    }
    return PlayerPrefs::GetInt(kSessionDay, 1);
}

void SessionContoller::SendEvent() {
    // In this order: the total count, then the day's.
    const int all = SessionAll();
    const int day = SessionDay();
    SessionLogger::LogTimeEvent(all, day, S().NumberDay);
}

int SessionContoller::NumberDay() { return S().NumberDay; }

void SessionContoller::PauseTracking() {
    if (auto* t = timeTracker()) t->PauseTrack();
}

void SessionContoller::ResumeTracking() {
    if (auto* t = timeTracker()) t->ResumeTrack();
}

// The tracker object stays after a stop, but pausing and resuming it then do nothing because it is
// no longer started.
void SessionContoller::StopTracking() {
    if (auto* t = timeTracker()) t->StopTrack();
}

void SessionContoller::OnGamePauseState(bool paused) {
    if (auto* t = timeTracker()) t->OnTrackPause(paused);
}

void SessionContoller::OnAdShowState(bool shown) {
    if (auto* t = timeTracker()) t->OnAdsShown(shown);
}

IntervalTrackerController* SessionContoller::timeTracker() {
    // No state means that no tracker has been made in this run, so callers must accept null.
    SessionState* s = engine::PerRun<SessionState>::Find();
    return s ? s->_timeTracker.get() : nullptr;
}

}  // namespace SessionSystem

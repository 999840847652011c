/*
 * Runs a chain of one-shot timers, one per interval, and raises OnInterval as each expires.
 * Pausing cancels the timer and stores the moment; resuming schedules what is left of the
 * interval. The started and paused flags guard these steps, so a call that doesn't fit the state
 * is ignored. Every timer is set by Schedule, which drops the previous one first.
 */
#include "session/IntervalTrackerController.h"

#include "session/SessionLogger.h"

namespace SessionSystem {

// Members are initialised in declaration order, so _session must stay declared before the
// trackers, whose names are built from it.
IntervalTrackerController::IntervalTrackerController(std::string session, bool useAdsPause, bool useAppPause)
    : _session(std::move(session)),
      _useAdsPause(useAdsPause),
      _useAppPause(useAppPause),
      _dateTracker("date_" + _session),
      _startTracker("start_" + _session),
      _pauseTracker("pause_" + _session) {}

// The pending timer calls back into this object.
IntervalTrackerController::~IntervalTrackerController() { _disposables.Dispose(); }

void IntervalTrackerController::StartTrack() {
    if (_isStarted) return;
    _isStoped = false;
    _isPaused = false;
    _isStarted = true;
    _dateTracker.SetStartTime();
    StartTimer();
    SessionLogger::LogEvent("START_TRACKING");
}

void IntervalTrackerController::PauseTrack() {
    // Going to the background under an ad can send two pauses; the second returns here, so the
    // moment of the first is kept.
    if (_isPaused || !_isStarted) return;
    _isPaused = true;
    _pauseTracker.SetStartTime();
    PauseTimer();
    SessionLogger::LogEvent("PAUSE_TRACKING");
}

void IntervalTrackerController::ResumeTrack() {
    if (!_isPaused || !_isStarted) return;
    _isPaused = false;
    // Measured from the interval's start, which a resume does not move: a second pause
    // in the same interval counts the earlier paused time as elapsed.
    auto elapsed = std::chrono::duration_cast<std::chrono::seconds>(_pauseTracker.StartTime() - _startTracker.StartTime());
    // An interval started at 10:00:00 and paused at 10:00:06 has 15 - 6 = 9 s left. The cast drops
    // fractions, so 6.9 s elapsed also leaves 9.
    int remaining = _repeatTimeSeconds - int(elapsed.count());
    ResumeTimer(remaining);
    SessionLogger::LogEvent("RESUME_TRACKING " + std::to_string(remaining));
}

void IntervalTrackerController::StopTrack() {
    if (_isStoped || !_isStarted) return;
    // Reads _isPaused, so it has to run before the flag is cleared below.
    if (_isPaused) _pauseTime += _pauseTracker.TimeUntilSaveStart();
    _isStarted = false;
    _isPaused = false;
    _isStoped = true;
    _disposables.Dispose();
    SessionLogger::LogEvent("STOP_TRACKING");
}

void IntervalTrackerController::OnTrackPause(bool paused) {
    if (!_useAppPause) return;
    if (!_useAdsPause && _isShowAds) return;
    if (paused)
        PauseTrack();
    else
        ResumeTrack();
}

void IntervalTrackerController::OnAdsShown(bool shown) {
    _isShowAds = shown;
    if (!_useAdsPause) return;
    if (shown)
        PauseTrack();
    else
        ResumeTrack();
}

void IntervalTrackerController::StartTimer() {
    // A new start counts intervals from zero again, while _pauseTime keeps its sum.
    _repeatCount = 0;
    _startTracker.SetStartTime();
    Schedule(float(_repeatTimeSeconds));
}

void IntervalTrackerController::ResumeTimer(int seconds) { Schedule(float(seconds)); }

void IntervalTrackerController::PauseTimer() { _disposables.Dispose(); }

void IntervalTrackerController::OnEndTimer() {
    // Raised before the event, so a subscriber reading repeatCount() sees the interval that just
    // finished included.
    ++_repeatCount;
    OnInterval.Raise();
    // After 79 intervals 79 * 15 = 1185 is below 1200 and another is scheduled; after the 80th the
    // product is 1200 and tracking stops.
    if (_repeatCount * _repeatTimeSeconds < _maxTimeSeconds) {
        _disposables.Dispose();
        _startTracker.SetStartTime();
        Schedule(float(_repeatTimeSeconds));
    } else {
        StopTrack();
        _disposables.Dispose();
    }
}

void IntervalTrackerController::Schedule(float seconds) {
    _disposables.Dispose();
    _disposables = engine::Timers::After(seconds, [this] { OnEndTimer(); });
}

}  // namespace SessionSystem

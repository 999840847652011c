#pragma once
// Measures active play in intervals of 15 s of game time, up to 1200 s: OnInterval is
// raised after each one. Tracking pauses while the application is in the background
// (useAppPause) or a covering ad is up (useAdsPause), and resumes with the rest of the
// interrupted interval, measured on the wall clock from the interval's start.
//
// The moments of the start of tracking, of the current interval and of the last pause
// are kept by the date trackers "date_", "start_" and "pause_" + session name.
#include <string>

#include "engine/core/Event.h"
#include "engine/timers/Timers.h"
#include "session/DateTracker.h"

namespace SessionSystem {

class IntervalTrackerController {
public:
    IntervalTrackerController(std::string session, bool useAdsPause, bool useAppPause);
    ~IntervalTrackerController();
    IntervalTrackerController(const IntervalTrackerController&) = delete;
    IntervalTrackerController& operator=(const IntervalTrackerController&) = delete;

    void StartTrack();
    void PauseTrack();
    void ResumeTrack();
    // Ends tracking and cancels the pending interval, so that a stopped tracker raises
    // nothing more until it is started again.
    void StopTrack();

    // The application went to the background (true) or came back (false).
    void OnTrackPause(bool paused);
    // A covering ad began (true) or ended (false).
    void OnAdsShown(bool shown);

    bool IsStarted() const { return _isStarted; }
    bool IsPaused() const { return _isPaused; }
    bool IsStoped() const { return _isStoped; }
    int repeatCount() const { return _repeatCount; }
    // Paused time added up by stops that came while paused.
    TimeSpan pauseTime() const { return _pauseTime; }

    engine::Event<> OnInterval;
    const std::string _session;

private:
    void StartTimer();
    void ResumeTimer(int seconds);
    void PauseTimer();
    void OnEndTimer();
    void Schedule(float seconds);

    bool _useAdsPause;
    bool _useAppPause;
    DateTracker _dateTracker;
    DateTracker _startTracker;
    DateTracker _pauseTracker;
    TimeSpan _pauseTime{0};
    engine::TimerSubscription _disposables;
    int _repeatCount = 0;
    int _repeatTimeSeconds = 15;
    int _maxTimeSeconds = 1200;
    bool _isStarted = false;
    bool _isPaused = false;
    bool _isStoped = false;
    bool _isShowAds = false;
};

}  // namespace SessionSystem

#pragma once
// Counts the runs in which gameplay starts, in total ("SESSION_ALL") and per local
// calendar day ("SESSION_DAY" since "DAY_OF_SESSION"), and reports the counts when
// gameplay starts and after every 15 s of active play, up to 20 minutes per run.
// Each run counts once in both counts, however often they are read.
#include "engine/core/Event.h"

namespace SessionSystem {

class IntervalTrackerController;

class SessionContoller {
public:
    // Subscribes to the application states (creating their instance). A second call
    // does nothing.
    static void Init();
    // Start of gameplay: the retention event, the first report, then interval tracking.
    static void StartTrackGamePlayEvent();

    // The run count, raised once in this run on the first read.
    static int SessionAll();
    // The day's run count, raised once in this run; restarts at 1 on another day.
    static int SessionDay();
    static void SendEvent();
    // Number of the current report within this run, from 1.
    static int NumberDay();

    static void PauseTracking();
    static void ResumeTracking();
    static void StopTracking();

    static void OnGamePauseState(bool paused);
    static void OnAdShowState(bool shown);

    // The run's interval tracker, none before StartTrackGamePlayEvent.
    static IntervalTrackerController* timeTracker();
};

}  // namespace SessionSystem

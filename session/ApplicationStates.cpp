/*
 * Merges the pause and focus notifications into one background state and combines that with the ad
 * flag to find covering ads.
 */
#include "session/ApplicationStates.h"

namespace SessionSystem {

void ApplicationStates::OnApplicationPause(bool paused) {
    _paused = paused;
    Evaluate();
}

void ApplicationStates::OnApplicationFocus(bool focused) {
    _focused = focused;
    Evaluate();
}

void ApplicationStates::Evaluate() {
    // Mixed inputs keep the old state: paused but still focused changes nothing until focus goes
    // too, so the two notifications may arrive in either order.
    bool next = _gamePaused;
    if (_paused && !_focused && !_gamePaused)
        next = true;
    else if (!_paused && _focused && _gamePaused)
        next = false;
    if (next == _gamePaused) return;
    _gamePaused = next;
    OnGamePauseStateChanged.Raise(_gamePaused);
    TrackAddSession();
}

void ApplicationStates::OnShowAd() {
    if (_showAd) return;
    _showAd = true;
    TrackAddSession();
}

void ApplicationStates::OnCloseAd() {
    if (!_showAd) return;
    _showAd = false;
    TrackAddSession();
}

void ApplicationStates::TrackAddSession() {
    if (_gamePaused) {
        if (_showAd) {
            _trackAdShowing = true;
            OnAdShowStateChanged.Raise(true);
        }
        // An ad closed while the game is still paused raises nothing yet; the false event waits
        // for the return.
        return;
    }
    if (_trackAdShowing) {
        _trackAdShowing = false;
        OnAdShowStateChanged.Raise(false);
    }
}

}  // namespace SessionSystem

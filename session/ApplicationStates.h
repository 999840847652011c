#pragma once
// Turns the engine's pause and focus notifications and the ads service's "ad shown" /
// "ad closed" calls into two state events: the game going to the background and back,
// and a covering ad beginning and ending. One instance for the whole run.
//
// The game counts as paused only when the application is both paused and unfocused,
// and as running again only when it is both unpaused and focused. An ad counts as
// covering the game only while it is reported shown and the game is paused (the ad runs
// in front of the application); the period ends when the game is in front again.
#include "app/Singletons.h"
#include "engine/core/Event.h"

namespace SessionSystem {

class ApplicationStates : public CrossSceneSingelton<ApplicationStates> {
public:
    void OnApplicationPause(bool paused) override;
    void OnApplicationFocus(bool focused) override;

    // Called by the global ads controllers when a full-screen ad or promo interstitial
    // is shown, and when it is closed.
    void OnShowAd();
    void OnCloseAd();

    virtual void TrackAddSession();

    bool gamePaused() const { return _gamePaused; }
    bool showAd() const { return _showAd; }

    engine::Event<bool> OnGamePauseStateChanged;
    engine::Event<bool> OnAdShowStateChanged;

private:
    void Evaluate();

    bool _paused = false;
    bool _focused = true;
    bool _showAd = false;
    bool _gamePaused = false;
    bool _trackAdShowing = false;
};

}  // namespace SessionSystem

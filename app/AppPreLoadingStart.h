#pragma once
// The start-up component of the first scene. When created it installs the run-wide
// services; when it first runs it waits, loads the game scene additively while the
// pre-loading screen follows the load, then fills the bar, fades the screen out,
// unloads the first scene and starts gameplay tracking.
#include <functional>

#include "app/ScenesName.h"
#include "app/Screens.h"
#include "engine/core/GameObject.h"

// Seams for run-wide services that start-up drives but that live in their own
// modules. Each is called, if set, at its place in the start-up order.
struct StartupServices {
    // Called after the ads facade is installed (the session controller's Init).
    static inline std::function<void()> InitSession;
    // Called once the game scene has loaded, while the screen fades out (the session
    // controller's gameplay tracking).
    static inline std::function<void()> StartTrackGamePlayEvent;
};

class AppPreLoadingStart : public engine::Component {
public:
    void Awake() override;
    void Start() override;

    SceneSystem::ScenesName LoadingScene = SceneSystem::ScenesName::Game;
    float _startDelay = 1.0f;
    engine::Ref<PreLoadingUIController> PreLoadingUi;

private:
    engine::Routine StartLoading();
    void OnLoaded();
    void OnLoadedScene();
};

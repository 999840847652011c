#pragma once
// The start-up component of the first scene. When created it installs the run-wide
// services; when it first runs it waits, loads the game scene additively while the
// pre-loading screen follows the load, then fills the bar, fades the screen out,
// unloads the first scene and starts gameplay tracking.
#include <functional>
#include <memory>

#include "app/ScenesName.h"
#include "app/Screens.h"
#include "engine/core/GameObject.h"

namespace GlobalAdsService {
class IGlobalAdController;
}

class AppPreLoadingStart : public engine::Component {
public:
    void Awake() override;
    void Start() override;

    // Makes the ad controller that start-up installs (for this engine run); none, the
    // default, installs a DefauldGlobalAdController.
    using AdControllerFactory = std::function<std::shared_ptr<GlobalAdsService::IGlobalAdController>()>;
    static void SetAdControllerFactory(AdControllerFactory factory);

    SceneSystem::ScenesName LoadingScene = SceneSystem::ScenesName::Game;
    float _startDelay = 1.0f;
    engine::Ref<PreLoadingUIController> PreLoadingUi;

private:
    engine::Routine StartLoading();
    void OnLoaded();
    void OnLoadedScene();
};

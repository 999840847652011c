#include "app/AppPreLoadingStart.h"

#include "ads/DefauldGlobalAdController.h"
#include "app/SceneController.h"
#include "engine/core/Log.h"
#include "engine/core/RunState.h"
#include "session/SessionContoller.h"

using namespace engine;
using SceneSystem::SceneController;
using SceneSystem::ScenesName;

namespace {
struct StartUpSettings {
    AppPreLoadingStart::AdControllerFactory adControllerFactory;
};

std::shared_ptr<GlobalAdsService::IGlobalAdController> NewAdController() {
    std::shared_ptr<GlobalAdsService::IGlobalAdController> made;
    if (auto& factory = PerRun<StartUpSettings>::Get().adControllerFactory)
        Guarded("the ad controller factory", [&] { made = factory(); });
    return made ? made : std::make_shared<GlobalAdsService::DefauldGlobalAdController>();
}
}  // namespace

void AppPreLoadingStart::SetAdControllerFactory(AdControllerFactory factory) {
    PerRun<StartUpSettings>::Get().adControllerFactory = std::move(factory);
}

void AppPreLoadingStart::Awake() {
    // 1. The scene loader behind the scene facade.
    SceneController::Init(std::make_shared<SceneSystem::ScenesLoader>());
    // 2. The pre-loading screen of this scene.
    PreLoadingUi = FindObjectOfType<PreLoadingUIController>();
    if (!PreLoadingUi) Log::Error("AppPreLoadingStart: no PreLoadingUIController in the loaded scenes");
    // 3. The run-wide ad controller behind the ads facade: it starts the ads manager and
    //    preloads a banner, an interstitial and a rewarded video.
    GlobalAdsService::GlobalAds::Init(NewAdController());
    // 4. The session controller.
    SessionSystem::SessionContoller::Init();
}

void AppPreLoadingStart::Start() { StartCoroutine(StartLoading()); }

Routine AppPreLoadingStart::StartLoading() {
    co_await WaitForSeconds{_startDelay};
    SceneController::LoadScene(LoadingScene, nullptr, [self = Ref<AppPreLoadingStart>(this)] {
        if (self) self->OnLoaded();
    });
    if (PreLoadingUi) StartCoroutine(PreLoadingUi->ChangeProgress(LoadingScene));
}

void AppPreLoadingStart::OnLoaded() {
    OnLoadedScene();
    // Runs while the screen is still fading out, before the first scene is unloaded.
    SessionSystem::SessionContoller::StartTrackGamePlayEvent();
}

void AppPreLoadingStart::OnLoadedScene() {
    auto unloadFirstScene = [] { SceneController::UnLoadScene(ScenesName::AppPreLoading, nullptr, {}); };
    if (!PreLoadingUi) {
        unloadFirstScene();
        return;
    }
    PreLoadingUi->ChangeProgress(100.0f);
    PreLoadingUi->Hide(true, unloadFirstScene);
}

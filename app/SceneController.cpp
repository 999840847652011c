/*
 * Routes scene requests to the loader installed for the current engine run, and supplies the
 * standard loader that carries them out. The facade wraps the caller's callback and forwards the
 * request; ScenesLoader turns the scene into its name and hands it to SimpleSceneManager. With a
 * loading screen, the work becomes a chain of callbacks in which each step starts the next, so the
 * order holds without any waiting. The screen travels through that chain as a raw pointer and has
 * to outlive it.
 */
#include "app/SceneController.h"

#include "app/SimpleSceneManager.h"
#include "engine/core/RunState.h"

namespace SceneSystem {

// ---- SceneController -----------------------------------------------------------------

namespace {
// The loader installed for this engine run; a run starts with the plain one.
struct Installed {
    std::shared_ptr<IScenesLoader> loader = std::make_shared<ScenesLoader>();
};
}  // namespace

std::shared_ptr<IScenesLoader>& SceneController::_scenesLoader() { return engine::PerRun<Installed>::Get().loader; }

void SceneController::Init(std::shared_ptr<IScenesLoader> scenesLoader) {
    // A null loader is ignored and the current one stays, so the calls below can use the pointer
    // without a check.
    if (scenesLoader) _scenesLoader() = std::move(scenesLoader);
}

void SceneController::LoadScene(ScenesName scene, ILoadingScreen* loadingScreen, Callback onLoadedCallback) {
    // The wrapper is a non-empty callback even when the caller gave none, so the loader can call
    // it directly.
    _scenesLoader()->LoadScene(scene, loadingScreen, [cb = std::move(onLoadedCallback)] { engine::Invoke(cb); });
}

void SceneController::ReLoadScene(ScenesName scene, ILoadingScreen* loadingScreen, Callback onLoadedCallback) {
    _scenesLoader()->ReLoadScene(scene, loadingScreen, [cb = std::move(onLoadedCallback)] { engine::Invoke(cb); });
}

void SceneController::UnLoadScene(ScenesName scene, ILoadingScreen* loadingScreen, Callback onLoadedCallback) {
    _scenesLoader()->UnLoadScene(scene, loadingScreen, [cb = std::move(onLoadedCallback)] { engine::Invoke(cb); });
}

float SceneController::GetProgress(ScenesName scene) { return _scenesLoader()->GetProgress(scene); }

// ---- ScenesLoader --------------------------------------------------------------------

float ScenesLoader::GetProgress(ScenesName scene) { return SimpleSceneManager::GetLoadingProgress(scene); }

void ScenesLoader::LoadScene(ScenesName scene, ILoadingScreen* screen, Callback onLoaded) {
    if (!screen) {
        SimpleSceneManager::LoadAdditively(ToString(scene), [onLoaded] { engine::Invoke(onLoaded); });
        return;
    }
    // Screen scene → show → load (the screen follows it) → callback → hide → drop the screen scene.
    SimpleSceneManager::LoadAdditively(ToString(screen->Scene()), [screen, scene, onLoaded] {
        // The scene load starts only once the screen reports that it is shown; a screen that does
        // not run this callback stops the chain here.
        screen->Show([screen, scene, onLoaded] {
            SimpleSceneManager::LoadAdditively(ToString(scene), [screen, onLoaded] {
                // The caller's callback runs while the screen is still up, so its work is done
                // before the hide begins. The screen's own scene is unloaded only after the hide
                // has finished, as the screen lives in it.
                engine::Invoke(onLoaded);
                screen->Hide([screen] { SimpleSceneManager::Unload(ToString(screen->Scene()), {}); });
            });
            // Has to follow the LoadAdditively call above: that call records the operation, and a
            // lookup made earlier would find none for this load.
            screen->AddProgress(SimpleSceneManager::GetLoadingAsyncOperation(scene));
        });
    });
}

void ScenesLoader::ReLoadScene(ScenesName scene, ILoadingScreen* screen, Callback onLoaded) {
    if (!screen) {
        // The new load is started from the unload's completion, so the old copy is gone before the
        // next one is requested.
        SimpleSceneManager::Unload(ToString(scene), [scene, onLoaded] {
            SimpleSceneManager::LoadAdditively(ToString(scene), [onLoaded] { engine::Invoke(onLoaded); });
        });
        return;
    }
    SimpleSceneManager::LoadAdditively(ToString(screen->Scene()), [screen, scene, onLoaded] {
        screen->Show([screen, scene, onLoaded] {
            // Same order as without a screen, but the unload waits until the screen is shown, so
            // the scene does not vanish in view of the player.
            SimpleSceneManager::Unload(ToString(scene), [screen, scene, onLoaded] {
                SimpleSceneManager::LoadAdditively(ToString(scene), [screen, onLoaded] {
                    engine::Invoke(onLoaded);
                    screen->Hide([screen] { SimpleSceneManager::Unload(ToString(screen->Scene()), {}); });
                });
            });
            // No load of the scene is pending yet: the screen is handed none and ignores it.
            screen->AddProgress(SimpleSceneManager::GetLoadingAsyncOperation(scene));
        });
    });
}

void ScenesLoader::UnLoadScene(ScenesName scene, ILoadingScreen*, Callback onLoaded) {
    SimpleSceneManager::Unload(ToString(scene), [onLoaded] { engine::Invoke(onLoaded); });
}

}  // namespace SceneSystem

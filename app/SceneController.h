#pragma once
// The scene facade the game calls, the loader interface behind it, the standard
// loader, and the loading-screen interface a loader may put around a load.
#include <memory>

#include "app/ScenesName.h"
#include "engine/core/Callback.h"
#include "engine/core/Scene.h"

namespace SceneSystem {

using engine::Callback;

// A loading screen that lives in a scene of its own.
class ILoadingScreen {
public:
    virtual ~ILoadingScreen() = default;
    virtual ScenesName Scene() = 0;
    virtual void Show(Callback callback) = 0;
    virtual void Hide(Callback callback) = 0;
    virtual void AddProgress(engine::AsyncOperationPtr loadOperation) = 0;
    virtual void ChangeProgress(ScenesName name) = 0;
};

class IScenesLoader {
public:
    virtual ~IScenesLoader() = default;
    virtual float GetProgress(ScenesName scene) = 0;
    virtual void LoadScene(ScenesName scene, ILoadingScreen* loadingScreen, Callback onLoadedCallback) = 0;
    virtual void ReLoadScene(ScenesName scene, ILoadingScreen* loadingScreen, Callback onLoadedCallback) = 0;
    virtual void UnLoadScene(ScenesName scene, ILoadingScreen* loadingScreen, Callback onLoadedCallback) = 0;
};

// The standard loader: additive loads and unloads through SimpleSceneManager, with an
// optional loading screen around loads and reloads (unloads ignore it).
class ScenesLoader : public IScenesLoader {
public:
    float GetProgress(ScenesName scene) override;
    void LoadScene(ScenesName scene, ILoadingScreen* loadingScreen, Callback onLoadedCallback) override;
    void ReLoadScene(ScenesName scene, ILoadingScreen* loadingScreen, Callback onLoadedCallback) override;
    void UnLoadScene(ScenesName scene, ILoadingScreen* loadingScreen, Callback onLoadedCallback) override;
};

class SceneController {
public:
    static void Init(std::shared_ptr<IScenesLoader> scenesLoader);
    static void LoadScene(ScenesName scene, ILoadingScreen* loadingScreen = nullptr, Callback onLoadedCallback = {});
    static void ReLoadScene(ScenesName scene, ILoadingScreen* loadingScreen = nullptr, Callback onLoadedCallback = {});
    static void UnLoadScene(ScenesName scene, ILoadingScreen* loadingScreen = nullptr, Callback onLoadedCallback = {});
    // 0..1 while a load of the scene is pending; 0 otherwise.
    static float GetProgress(ScenesName scene);

private:
    static std::shared_ptr<IScenesLoader>& _scenesLoader();
};

}  // namespace SceneSystem

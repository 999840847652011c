#include "app/SimpleSceneManager.h"

#include "engine/core/Engine.h"
#include "engine/core/Log.h"

namespace SceneSystem {

std::map<std::string, engine::Callback> SimpleSceneManager::_unloadedSceneCallbacks;
std::map<std::string, engine::Callback> SimpleSceneManager::_loadedSceneCallbacks;
std::map<std::string, engine::AsyncOperationPtr> SimpleSceneManager::_sceneProgrees;

void SimpleSceneManager::EnsureSubscribed() {
    // Once per engine run: the engine drops its subscribers when it shuts down.
    static uint64_t subscribedFor = 0;
    if (subscribedFor == engine::Engine::Generation()) return;
    subscribedFor = engine::Engine::Generation();
    engine::SceneManager::sceneLoaded().Subscribe(&SimpleSceneManager::AdditiveSceneLoaded);
    engine::SceneManager::sceneUnloaded().Subscribe(&SimpleSceneManager::SceneUnloadComplete);
}

void SimpleSceneManager::LoadAdditively(const std::string& sceneName, engine::Callback callback) {
    EnsureSubscribed();
    engine::Log::Message("Loading " + sceneName);
    if (!_loadedSceneCallbacks.emplace(sceneName, std::move(callback)).second) throw DuplicateKeyError(sceneName);
    _sceneProgrees[sceneName] = engine::SceneManager::LoadSceneAsync(sceneName, engine::LoadSceneMode::Additive);
}

void SimpleSceneManager::Unload(const std::string& sceneName, engine::Callback callback) {
    EnsureSubscribed();
    engine::Log::Message("UnLoading " + sceneName);
    if (!_unloadedSceneCallbacks.emplace(sceneName, std::move(callback)).second) throw DuplicateKeyError(sceneName);
    (void)engine::SceneManager::UnloadSceneAsync(sceneName);
}

engine::AsyncOperationPtr SimpleSceneManager::GetLoadingAsyncOperation(ScenesName scene) {
    auto it = _sceneProgrees.find(ToString(scene));
    return it == _sceneProgrees.end() ? nullptr : it->second;
}

float SimpleSceneManager::GetLoadingProgress(ScenesName scene) {
    auto op = GetLoadingAsyncOperation(scene);
    return op ? op->progress() : 0.0f;
}

void SimpleSceneManager::AdditiveSceneLoaded(engine::Scene scene, engine::LoadSceneMode) {
    if (_loadedSceneCallbacks.empty()) return;
    auto it = _loadedSceneCallbacks.find(scene.name());
    if (it == _loadedSceneCallbacks.end()) return;
    std::string name = it->first;
    engine::Callback cb = it->second;
    engine::Invoke(cb);
    // Removed only after the callback has run.
    _loadedSceneCallbacks.erase(name);
    _sceneProgrees.erase(name);
}

void SimpleSceneManager::SceneUnloadComplete(engine::Scene scene) {
    if (_unloadedSceneCallbacks.empty()) return;
    auto it = _unloadedSceneCallbacks.find(scene.name());
    if (it == _unloadedSceneCallbacks.end()) return;
    std::string name = it->first;
    engine::Callback cb = it->second;
    engine::Invoke(cb);
    // A load of the same name started by the callback loses its progress entry here:
    // while a scene reloads, its progress reads 0.
    _unloadedSceneCallbacks.erase(name);
    _sceneProgrees.erase(name);
}

}  // namespace SceneSystem

/*
 * Starts additive loads and unloads and runs one callback per scene name when the engine reports
 * completion. LoadAdditively and Unload file the callback before they call the engine;
 * AdditiveSceneLoaded and SceneUnloadComplete look it up by name, run it and then drop the entry.
 * The operation of a pending load is kept beside it, and the progress queries read from there.
 * Loads and unloads have separate maps, so one of each may be pending for the same name.
 */
#include "app/SimpleSceneManager.h"

#include "engine/core/Log.h"
#include "engine/core/RunState.h"

namespace SceneSystem {

// The registry of one engine run. The engine's notifications belong to the run too, so
// the subscriptions end with it.
struct SimpleSceneManager::State {
    // A key marks a pending unload even when its callback is empty; the load map works the same
    // way.
    std::map<std::string, engine::Callback> _unloadedSceneCallbacks;
    std::map<std::string, engine::Callback> _loadedSceneCallbacks;
    std::map<std::string, engine::AsyncOperationPtr> _sceneProgrees;
    State() {
        engine::SceneManager::sceneLoaded().Subscribe(&SimpleSceneManager::AdditiveSceneLoaded);
        engine::SceneManager::sceneUnloaded().Subscribe(&SimpleSceneManager::SceneUnloadComplete);
    }
};

SimpleSceneManager::State& SimpleSceneManager::S() { return engine::PerRun<State>::Get(); }

void SimpleSceneManager::LoadAdditively(const std::string& sceneName, engine::Callback callback) {
    State& s = S();
    engine::Log::Message("Loading " + sceneName);
    // A second request for a pending name throws before the engine is called, and the first
    // callback stays in place.
    if (!s._loadedSceneCallbacks.emplace(sceneName, std::move(callback)).second) throw DuplicateKeyError(sceneName);
    s._sceneProgrees[sceneName] = engine::SceneManager::LoadSceneAsync(sceneName, engine::LoadSceneMode::Additive);
}

void SimpleSceneManager::Unload(const std::string& sceneName, engine::Callback callback) {
    State& s = S();
    engine::Log::Message("UnLoading " + sceneName);
    if (!s._unloadedSceneCallbacks.emplace(sceneName, std::move(callback)).second) throw DuplicateKeyError(sceneName);
    (void)engine::SceneManager::UnloadSceneAsync(sceneName);
}

engine::AsyncOperationPtr SimpleSceneManager::GetLoadingAsyncOperation(ScenesName scene) {
    State& s = S();
    auto it = s._sceneProgrees.find(ToString(scene));
    // Null means that no operation is recorded for the scene, and GetLoadingProgress turns that
    // into 0.
    return it == s._sceneProgrees.end() ? nullptr : it->second;
}

float SimpleSceneManager::GetLoadingProgress(ScenesName scene) {
    auto op = GetLoadingAsyncOperation(scene);
    return op ? op->progress() : 0.0f;
}

void SimpleSceneManager::AdditiveSceneLoaded(engine::Scene scene, engine::LoadSceneMode) {
    State& s = S();
    if (s._loadedSceneCallbacks.empty()) return;
    auto it = s._loadedSceneCallbacks.find(scene.name());
    // Scenes loaded by other code have no entry here and are ignored.
    if (it == s._loadedSceneCallbacks.end()) return;
    std::string name = it->first;
    // The name and callback are copied because the callback may itself change these maps.
    engine::Callback cb = it->second;
    // The entry is still present while this runs: the callback may unload this scene, but loading
    // the same name again from here throws DuplicateKeyError.
    engine::Invoke(cb);
    // Removed only after the callback has run.
    s._loadedSceneCallbacks.erase(name);
    s._sceneProgrees.erase(name);
}

void SimpleSceneManager::SceneUnloadComplete(engine::Scene scene) {
    State& s = S();
    if (s._unloadedSceneCallbacks.empty()) return;
    auto it = s._unloadedSceneCallbacks.find(scene.name());
    if (it == s._unloadedSceneCallbacks.end()) return;
    std::string name = it->first;
    engine::Callback cb = it->second;
    // The callback may load this name again, as a reload does, because loads are filed in the
    // other map; a new Unload of the same name from here throws.
    engine::Invoke(cb);
    // A load of the same name started by the callback loses its progress entry here:
    // while a scene reloads, its progress reads 0.
    s._unloadedSceneCallbacks.erase(name);
    s._sceneProgrees.erase(name);
}

}  // namespace SceneSystem

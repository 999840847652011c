/*
 * Keeps track of additive scenes and tells interested code when they have loaded or unloaded.
 * Requests file their callbacks under the scene name and then ask the engine to act; the engine's
 * notifications come back to AdditiveSceneLoaded and SceneUnloadComplete, which raise the public
 * events and run the filed callbacks. All of it shares one State per engine run, whose constructor
 * makes the engine subscriptions, so a scene loaded before the first use of the class is not
 * recorded.
 */
#include "app/SceneManagement.h"

#include <algorithm>

#include "engine/core/RunState.h"

namespace SceneSystem {

// The registry of one engine run.
struct SceneManagement::State {
    engine::Event<const std::string&, engine::LoadSceneMode> OnSceneLoadCompleted;
    engine::Event<const std::string&> OnSceneUnloadCompleted;
    // In order of load completion, the newest at the back, which is the one UnloadLastScene takes.
    std::vector<engine::Scene> _additiveScenes;
    // A key means that a load is pending; nullopt means pending with no callback to run. The
    // unload map below follows the same rule.
    std::map<std::string, std::optional<std::vector<SceneCallback>>> _loadSceneRequests;
    std::map<std::string, std::optional<std::vector<engine::Callback>>> _unloadSceneCallbacks;
    State() {
        // Raising never finds the events empty.
        OnSceneLoadCompleted.Subscribe({});
        OnSceneUnloadCompleted.Subscribe({});
        engine::SceneManager::sceneLoaded().Subscribe(&SceneManagement::AdditiveSceneLoaded);
        engine::SceneManager::sceneUnloaded().Subscribe(&SceneManagement::SceneUnloadComplete);
    }
};

SceneManagement::State& SceneManagement::S() { return engine::PerRun<State>::Get(); }

engine::Event<const std::string&, engine::LoadSceneMode>& SceneManagement::OnSceneLoadCompleted() {
    return S().OnSceneLoadCompleted;
}

engine::Event<const std::string&>& SceneManagement::OnSceneUnloadCompleted() { return S().OnSceneUnloadCompleted; }

void SceneManagement::LoadAdditively(const std::string& sceneName, SceneCallback callback) {
    State& st = S();
    auto it = st._loadSceneRequests.find(sceneName);
    if (it != st._loadSceneRequests.end()) {
        if (callback) {
            // The pending request may have come without a callback, so its list is created when
            // the first one arrives.
            if (!it->second) it->second.emplace();
            it->second->push_back(std::move(callback));
        }
    } else if (callback) {
        st._loadSceneRequests[sceneName] = std::vector<SceneCallback>{std::move(callback)};
    } else {
        st._loadSceneRequests[sceneName] = std::nullopt;
    }
    // Also for a pending name: a second request starts a second load.
    (void)engine::SceneManager::LoadSceneAsync(sceneName, engine::LoadSceneMode::Additive);
}

void SceneManagement::Unload(const std::string& sceneName, engine::Callback callback) {
    State& st = S();
    auto it = st._unloadSceneCallbacks.find(sceneName);
    if (it != st._unloadSceneCallbacks.end()) {
        if (callback) {
            if (!it->second) it->second.emplace();
            it->second->push_back(std::move(callback));
        }
        // The unload under way serves this caller too; the engine is not asked a second time.
        return;
    }
    if (callback)
        st._unloadSceneCallbacks[sceneName] = std::vector<engine::Callback>{std::move(callback)};
    else
        st._unloadSceneCallbacks[sceneName] = std::nullopt;
    auto scene = std::find_if(st._additiveScenes.begin(), st._additiveScenes.end(),
                              [&](const engine::Scene& s) { return s.name() == sceneName; });
    // Taken off the list at the request, not at completion, so repeated calls to UnloadLastScene
    // move on: with A and B loaded, two calls in a row unload B and then A.
    if (scene != st._additiveScenes.end()) st._additiveScenes.erase(scene);
    (void)engine::SceneManager::UnloadSceneAsync(sceneName);
}

void SceneManagement::Unload(engine::Scene scene, engine::Callback callback) { Unload(scene.name(), std::move(callback)); }

void SceneManagement::UnloadLastScene(engine::Callback callback) {
    State& st = S();
    // With no additive scene listed, the callback is dropped without being run.
    if (st._additiveScenes.empty()) return;
    Unload(st._additiveScenes.back().name(), std::move(callback));
}

void SceneManagement::AdditiveSceneLoaded(engine::Scene scene, engine::LoadSceneMode mode) {
    State& st = S();
    std::string name = scene.name();
    auto it = st._loadSceneRequests.find(name);
    // Loads that were not requested here raise no event and are not listed. The same goes for the
    // second completion when one name was requested twice while pending: the first has already
    // used up the entry.
    if (it == st._loadSceneRequests.end()) return;
    // The callbacks are moved out and the entry erased before anything is notified, so a handler
    // that requests the same scene again opens a fresh entry instead of growing the list being
    // walked.
    auto callbacks = std::move(it->second);
    st._loadSceneRequests.erase(it);
    st._additiveScenes.push_back(scene);
    OnSceneLoadCompleted().Raise(name, mode);
    if (callbacks)
        for (auto& cb : *callbacks) engine::Invoke(cb, scene);
}

void SceneManagement::SceneUnloadComplete(engine::Scene scene) {
    State& st = S();
    std::string name = scene.name();
    // Raised before the lookup, so unloads requested elsewhere are announced too. The entry still
    // exists at this point: a handler that calls Unload for this name joins it, and its callback
    // runs below.
    OnSceneUnloadCompleted().Raise(name);
    auto it = st._unloadSceneCallbacks.find(name);
    if (it == st._unloadSceneCallbacks.end()) return;
    auto callbacks = std::move(it->second);
    st._unloadSceneCallbacks.erase(it);
    if (callbacks)
        for (auto& cb : *callbacks) engine::Invoke(cb);
}

}  // namespace SceneSystem

#include "app/SceneManagement.h"

#include <algorithm>

#include "engine/core/Engine.h"

namespace SceneSystem {

std::vector<engine::Scene> SceneManagement::_additiveScenes;
std::map<std::string, std::optional<std::vector<SceneManagement::SceneCallback>>> SceneManagement::_loadSceneRequests;
std::map<std::string, std::optional<std::vector<engine::Callback>>> SceneManagement::_unloadSceneCallbacks;

engine::Event<const std::string&, engine::LoadSceneMode>& SceneManagement::OnSceneLoadCompleted() {
    static auto* e = [] {
        auto* ev = new engine::Event<const std::string&, engine::LoadSceneMode>();
        ev->Subscribe({});
        return ev;
    }();
    return *e;
}

engine::Event<const std::string&>& SceneManagement::OnSceneUnloadCompleted() {
    static auto* e = [] {
        auto* ev = new engine::Event<const std::string&>();
        ev->Subscribe({});
        return ev;
    }();
    return *e;
}

void SceneManagement::EnsureSubscribed() {
    static uint64_t subscribedFor = 0;
    if (subscribedFor == engine::Engine::Generation()) return;
    subscribedFor = engine::Engine::Generation();
    engine::SceneManager::sceneLoaded().Subscribe(&SceneManagement::AdditiveSceneLoaded);
    engine::SceneManager::sceneUnloaded().Subscribe(&SceneManagement::SceneUnloadComplete);
}

void SceneManagement::LoadAdditively(const std::string& sceneName, SceneCallback callback) {
    EnsureSubscribed();
    auto it = _loadSceneRequests.find(sceneName);
    if (it != _loadSceneRequests.end()) {
        if (callback) {
            if (!it->second) it->second.emplace();
            it->second->push_back(std::move(callback));
        }
    } else if (callback) {
        _loadSceneRequests[sceneName] = std::vector<SceneCallback>{std::move(callback)};
    } else {
        _loadSceneRequests[sceneName] = std::nullopt;
    }
    // Also for a pending name: a second request starts a second load.
    (void)engine::SceneManager::LoadSceneAsync(sceneName, engine::LoadSceneMode::Additive);
}

void SceneManagement::Unload(const std::string& sceneName, engine::Callback callback) {
    EnsureSubscribed();
    auto it = _unloadSceneCallbacks.find(sceneName);
    if (it != _unloadSceneCallbacks.end()) {
        if (callback) {
            if (!it->second) it->second.emplace();
            it->second->push_back(std::move(callback));
        }
        return;
    }
    if (callback)
        _unloadSceneCallbacks[sceneName] = std::vector<engine::Callback>{std::move(callback)};
    else
        _unloadSceneCallbacks[sceneName] = std::nullopt;
    auto scene = std::find_if(_additiveScenes.begin(), _additiveScenes.end(),
                              [&](const engine::Scene& s) { return s.name() == sceneName; });
    if (scene != _additiveScenes.end()) _additiveScenes.erase(scene);
    (void)engine::SceneManager::UnloadSceneAsync(sceneName);
}

void SceneManagement::Unload(engine::Scene scene, engine::Callback callback) { Unload(scene.name(), std::move(callback)); }

void SceneManagement::UnloadLastScene(engine::Callback callback) {
    if (_additiveScenes.empty()) return;
    Unload(_additiveScenes.back().name(), std::move(callback));
}

void SceneManagement::AdditiveSceneLoaded(engine::Scene scene, engine::LoadSceneMode mode) {
    std::string name = scene.name();
    auto it = _loadSceneRequests.find(name);
    if (it == _loadSceneRequests.end()) return;
    auto callbacks = std::move(it->second);
    _loadSceneRequests.erase(it);
    _additiveScenes.push_back(scene);
    OnSceneLoadCompleted().Raise(name, mode);
    if (callbacks)
        for (auto& cb : *callbacks) engine::Invoke(cb, scene);
}

void SceneManagement::SceneUnloadComplete(engine::Scene scene) {
    std::string name = scene.name();
    OnSceneUnloadCompleted().Raise(name);
    auto it = _unloadSceneCallbacks.find(name);
    if (it == _unloadSceneCallbacks.end()) return;
    auto callbacks = std::move(it->second);
    _unloadSceneCallbacks.erase(it);
    if (callbacks)
        for (auto& cb : *callbacks) engine::Invoke(cb);
}

}  // namespace SceneSystem

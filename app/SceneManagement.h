#pragma once
// A registry of additive loads and unloads with events and per-scene callback lists.
// Unlike SimpleSceneManager, a second request for a pending scene joins it.
#include <functional>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "engine/core/Callback.h"
#include "engine/core/Event.h"
#include "engine/core/Scene.h"

namespace SceneSystem {

class SceneManagement {
public:
    using SceneCallback = std::function<void(engine::Scene)>;

    // (scene name, load mode); starts with one empty subscriber.
    static engine::Event<const std::string&, engine::LoadSceneMode>& OnSceneLoadCompleted();
    // (scene name), for every scene the engine unloads; starts with one empty subscriber.
    static engine::Event<const std::string&>& OnSceneUnloadCompleted();

    static void LoadAdditively(const std::string& sceneName, SceneCallback callback);
    static void Unload(const std::string& sceneName, engine::Callback callback);
    static void Unload(engine::Scene scene, engine::Callback callback);
    static void UnloadLastScene(engine::Callback callback);

    // Engine notifications, subscribed when the registry's state is made: on the first
    // use of the class in an engine run (the event accessors included).
    static void AdditiveSceneLoaded(engine::Scene scene, engine::LoadSceneMode mode);
    static void SceneUnloadComplete(engine::Scene scene);

private:
    struct State;
    static State& S();
};

}  // namespace SceneSystem

#pragma once
// A registry of pending additive loads and unloads, keyed by scene name. It starts the
// engine's scene operations, keeps pending load operations for progress queries, and
// turns the engine's loaded and unloaded notifications into the requests' callbacks.
#include <map>
#include <stdexcept>
#include <string>

#include "app/ScenesName.h"
#include "engine/core/Callback.h"
#include "engine/core/Scene.h"

namespace SceneSystem {

// A second pending request for the same scene name.
class DuplicateKeyError : public std::invalid_argument {
public:
    explicit DuplicateKeyError(const std::string& key)
        : std::invalid_argument("An item with the same key has already been added. Key: " + key) {}
};

class SimpleSceneManager {
public:
    // Logs "Loading <name>", registers the callback (may be empty) and starts the
    // engine's additive load. A load of that name already pending: DuplicateKeyError
    // after the log line, and nothing is started.
    static void LoadAdditively(const std::string& sceneName, engine::Callback callback);
    // Logs "UnLoading <name>", registers the callback and starts the engine's unload;
    // DuplicateKeyError for a second pending unload of the name.
    static void Unload(const std::string& sceneName, engine::Callback callback);

    static float GetLoadingProgress(ScenesName scene);
    static engine::AsyncOperationPtr GetLoadingAsyncOperation(ScenesName scene);

    // Engine notifications, subscribed when the registry's state is made: on the first
    // use of the class in an engine run.
    static void AdditiveSceneLoaded(engine::Scene scene, engine::LoadSceneMode mode);
    static void SceneUnloadComplete(engine::Scene scene);

private:
    struct State;
    static State& S();
};

}  // namespace SceneSystem

#pragma once
// Scenes are named builder functions with a build index. Loads and unloads are
// asynchronous: an operation's progress advances over frames, and its completion
// raises the scene-loaded or scene-unloaded notification (in the scene phase at the
// start of a frame).
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/Event.h"

namespace engine {

class GameObject;

namespace detail {
struct SceneData;
}

enum class LoadSceneMode { Single, Additive };

// A value handle to a loaded (or once loaded) scene.
class Scene {
public:
    Scene() = default;
    explicit Scene(int handle) : _handle(handle) {}
    int handle() const { return _handle; }
    bool IsValid() const;
    bool isLoaded() const;
    // The registered name ("" for an invalid handle); kept after unload.
    std::string name() const;
    int buildIndex() const;
    int rootCount() const;
    std::vector<GameObject*> GetRootGameObjects() const;
    bool operator==(const Scene& o) const { return _handle == o._handle; }

private:
    int _handle = 0;
};

class AsyncOperation {
public:
    float progress() const { return _progress; }
    bool isDone() const { return _done; }
    // Called once when the operation completes (at once if it already has).
    void OnCompleted(std::function<void(AsyncOperation&)> cb);

private:
    friend class SceneManager;
    friend struct SceneOps;
    float _progress = 0.0f;
    bool _done = false;
    std::vector<std::function<void(AsyncOperation&)>> _completed;
    void Complete();
};
using AsyncOperationPtr = std::shared_ptr<AsyncOperation>;

using SceneBuilder = std::function<void(Scene scene)>;

class SceneManager {
public:
    // Registers a scene builder; the builder creates the scene's objects (they land in
    // the scene being built). Awake runs for them, in creation order, when it returns.
    static void RegisterScene(const std::string& name, int buildIndex, SceneBuilder builder);
    static bool HasScene(const std::string& name);
    static std::string NameOfBuildIndex(int buildIndex);

    // Starts an asynchronous load. None (and an error naming it) for an unknown scene.
    static AsyncOperationPtr LoadSceneAsync(const std::string& name, LoadSceneMode mode = LoadSceneMode::Additive);
    static AsyncOperationPtr LoadSceneAsync(int buildIndex, LoadSceneMode mode = LoadSceneMode::Additive);
    // Loads by build index in single mode at the start of the next frame: every loaded
    // scene is unloaded (kept objects survive), then the scene is built.
    static void LoadScene(int buildIndex);
    static void LoadScene(const std::string& name);
    // Starts an asynchronous unload of the first loaded scene of that name. None (and
    // an error) when no such scene is loaded.
    static AsyncOperationPtr UnloadSceneAsync(const std::string& name);
    static AsyncOperationPtr UnloadSceneAsync(Scene scene);

    static int sceneCount();  // loaded scenes, without the keep-across-loads scene
    static Scene GetSceneAt(int index);
    static Scene GetSceneByName(const std::string& name);
    static Scene GetActiveScene();
    static bool SetActiveScene(Scene scene);
    static Scene DontDestroyOnLoadScene();

    // How many frames a load takes from request to completion (at least 1).
    static void SetLoadFrames(int frames);
    static int LoadFrames();

    static Event<Scene, LoadSceneMode>& sceneLoaded();
    static Event<Scene>& sceneUnloaded();

    // Frame loop: advances operations and raises notifications.
    static void RunSceneOperations();
};

}  // namespace engine

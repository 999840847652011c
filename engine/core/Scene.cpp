/*
 * Loads and unloads scenes through a queue of operations. Requests are checked and queued at once,
 * but the work happens in RunSceneOperations, which ages each operation, then builds or unloads
 * the scenes that are due, raises the scene event and completes the operation. Scene builders live
 * in a registry that lasts for the whole process, while the queue, load delay and event
 * subscriptions belong to one engine run. Scene itself is only a handle, looked up again on each
 * query.
 */
#include "engine/core/Scene.h"

#include <algorithm>
#include <map>

#include "engine/core/Guard.h"
#include "engine/core/Log.h"
#include "engine/core/RunState.h"
#include "engine/core/World.h"

namespace engine {

using detail::W;

namespace {

struct Registered {
    std::string name;
    int buildIndex;
    SceneBuilder builder;
};

struct SceneOp {
    enum Kind { Load, Unload } kind;
    std::string name;
    LoadSceneMode mode = LoadSceneMode::Additive;
    int handle = 0;  // unload: the scene
    int frames = 0;  // frames this op has been running
    AsyncOperationPtr op;
};

// What the build holds: registered once per process, like an editor's scene list.
std::vector<Registered>& Registry() {
    static std::vector<Registered> registry;
    return registry;
}

// The scene operations and notifications of one engine run.
struct SceneSystem {
    std::vector<SceneOp> ops;
    int loadFrames = 4;
    Event<Scene, LoadSceneMode> loaded;
    Event<Scene> unloaded;
};

// Made on first use in a run, so a load delay or subscription set in one run is gone in the next.
SceneSystem& Sys() { return PerRun<SceneSystem>::Get(); }

// The pointer goes into the registry vector and holds only until another scene is added, so
// operations store the name instead.
const Registered* FindRegistered(const std::string& name) {
    for (auto& r : Registry())
        if (r.name == name) return &r;
    return nullptr;
}

void PickActiveScene() {
    auto& w = W();
    // Falls back to the most recent entry in the loaded list, or to handle 0 when nothing is
    // loaded.
    w.activeScene = w.loaded.empty() ? 0 : w.loaded.back()->handle;
}

void UnloadNow(detail::SceneData* s) {
    auto& w = W();
    // Objects go first, while the scene still counts as loaded. The event comes last, so its
    // handlers find the scene out of the list and a new active scene already chosen.
    detail::DestroySceneObjects(s);
    s->loaded = false;
    w.loaded.erase(std::remove(w.loaded.begin(), w.loaded.end(), s), w.loaded.end());
    if (w.activeScene == s->handle) PickActiveScene();
    Sys().unloaded.Raise(Scene(s->handle));
}

void BuildNow(const Registered& reg, LoadSceneMode mode) {
    auto& w = W();
    if (mode == LoadSceneMode::Single) {
        // Copied because UnloadNow erases from w.loaded.
        std::vector<detail::SceneData*> old = w.loaded;
        for (auto* s : old) UnloadNow(s);
    }
    detail::SceneData* s = detail::NewScene(reg.name, reg.buildIndex);
    // Set in both modes and before the builder runs, so code in the builder sees the new scene as
    // active.
    w.activeScene = s->handle;
    detail::BeginConstruction(s);
    if (reg.builder) Guarded("the builder", "scene " + reg.name, [&] { reg.builder(Scene(s->handle)); });
    // Closed before the event is raised, so handlers run after the construction bracket has ended.
    detail::EndConstruction();
    Sys().loaded.Raise(Scene(s->handle), mode);
}

}  // namespace

// ---- Scene ---------------------------------------------------------------------------

bool Scene::IsValid() const { return detail::SceneOf(_handle) != nullptr; }
// Stricter than IsValid, which asks only whether data is found for the handle; UnloadNow clears
// the flag read here.
bool Scene::isLoaded() const {
    auto* s = detail::SceneOf(_handle);
    return s && s->loaded;
}
std::string Scene::name() const {
    auto* s = detail::SceneOf(_handle);
    return s ? s->name : std::string();
}
int Scene::buildIndex() const {
    // A handle that finds no scene gives -1 here, and an empty name or zero roots in the
    // neighbouring queries.
    auto* s = detail::SceneOf(_handle);
    return s ? s->buildIndex : -1;
}
int Scene::rootCount() const {
    auto* s = detail::SceneOf(_handle);
    return s ? int(s->roots.size()) : 0;
}
std::vector<GameObject*> Scene::GetRootGameObjects() const {
    // A snapshot of plain pointers; the scene keeps ownership of the objects.
    std::vector<GameObject*> out;
    if (auto* s = detail::SceneOf(_handle))
        for (auto& r : s->roots) out.push_back(r.get());
    return out;
}

void AsyncOperation::OnCompleted(std::function<void(AsyncOperation&)> cb) {
    if (!cb) return;
    // A callback added after completion runs immediately, so late subscribers aren't lost.
    if (_done)
        cb(*this);
    else
        _completed.push_back(std::move(cb));
}

void AsyncOperation::Complete() {
    _progress = 1.0f;
    // Set before the callbacks, so one that calls OnCompleted again is served at once. The list is
    // moved out first so that nothing can change it during the walk.
    _done = true;
    auto cbs = std::move(_completed);
    _completed.clear();
    for (auto& cb : cbs) cb(*this);
}

// ---- SceneManager -------------------------------------------------------------------

void SceneManager::RegisterScene(const std::string& name, int buildIndex, SceneBuilder builder) {
    auto& reg = Registry();
    for (auto& r : reg)
        if (r.name == name) {
            // Registering a known name replaces its builder in place. A load already queued under
            // that name uses the new builder, since the lookup is repeated when it runs.
            r.buildIndex = buildIndex;
            r.builder = std::move(builder);
            return;
        }
    reg.push_back({name, buildIndex, std::move(builder)});
}

bool SceneManager::HasScene(const std::string& name) { return FindRegistered(name) != nullptr; }

std::string SceneManager::NameOfBuildIndex(int buildIndex) {
    for (auto& r : Registry())
        if (r.buildIndex == buildIndex) return r.name;
    return {};
}

AsyncOperationPtr SceneManager::LoadSceneAsync(const std::string& name, LoadSceneMode mode) {
    // An unknown name fails here with a null result, so callers must test the pointer before using
    // it.
    if (!FindRegistered(name)) {
        Log::Error("Scene '" + name + "' couldn't be loaded because it has not been added to the build");
        return nullptr;
    }
    auto op = std::make_shared<AsyncOperation>();
    Sys().ops.push_back({SceneOp::Load, name, mode, 0, 0, op});
    return op;
}

AsyncOperationPtr SceneManager::LoadSceneAsync(int buildIndex, LoadSceneMode mode) {
    std::string name = NameOfBuildIndex(buildIndex);
    if (name.empty()) {
        Log::Error("Scene with build index " + std::to_string(buildIndex) +
                   " couldn't be loaded because it has not been added to the build");
        return nullptr;
    }
    return LoadSceneAsync(name, mode);
}

void SceneManager::LoadScene(int buildIndex) {
    std::string name = NameOfBuildIndex(buildIndex);
    if (name.empty()) {
        Log::Error("Scene with build index " + std::to_string(buildIndex) +
                   " couldn't be loaded because it has not been added to the build");
        return;
    }
    LoadScene(name);
}

void SceneManager::LoadScene(const std::string& name) {
    if (!FindRegistered(name)) {
        Log::Error("Scene '" + name + "' couldn't be loaded because it has not been added to the build");
        return;
    }
    // The frame count starts at the full delay, so the first pass already finds the load due: with
    // a delay of 4 it counts to 5, which is not below 4.
    auto op = std::make_shared<AsyncOperation>();
    // A single-mode load happens at the start of the next frame.
    Sys().ops.push_back({SceneOp::Load, name, LoadSceneMode::Single, 0, Sys().loadFrames, op});
}

AsyncOperationPtr SceneManager::UnloadSceneAsync(const std::string& name) {
    return UnloadSceneAsync(GetSceneByName(name));
}

AsyncOperationPtr SceneManager::UnloadSceneAsync(Scene scene) {
    auto* s = detail::SceneOf(scene.handle());
    // The scene kept across loads can't be unloaded.
    if (!s || !s->loaded || s->keepAcrossLoads) {
        Log::Error("Scene to unload is invalid");
        return nullptr;
    }
    // A repeated request shares the pending operation, so the scene is unloaded once and both
    // callers see the same completion.
    for (auto& o : Sys().ops)
        if (o.kind == SceneOp::Unload && o.handle == s->handle) return o.op;
    auto op = std::make_shared<AsyncOperation>();
    Sys().ops.push_back({SceneOp::Unload, s->name, LoadSceneMode::Additive, s->handle, 0, op});
    return op;
}

int SceneManager::sceneCount() { return int(W().loaded.size()); }
Scene SceneManager::GetSceneAt(int index) {
    auto& w = W();
    if (index < 0 || index >= int(w.loaded.size())) return Scene();
    return Scene(w.loaded[size_t(index)]->handle);
}
Scene SceneManager::GetSceneByName(const std::string& name) {
    // Scenes loaded twice share a name; the first in the list is returned.
    for (auto* s : W().loaded)
        if (s->name == name) return Scene(s->handle);
    return Scene();
}
Scene SceneManager::GetActiveScene() { return Scene(W().activeScene); }
bool SceneManager::SetActiveScene(Scene scene) {
    auto* s = detail::SceneOf(scene.handle());
    if (!s || !s->loaded || s->keepAcrossLoads) return false;
    W().activeScene = s->handle;
    return true;
}
// Handle 0 stands in until the keep scene exists.
Scene SceneManager::DontDestroyOnLoadScene() { return Scene(W().keepScene ? W().keepScene->handle : 0); }

// At least 1, as the progress calculation divides by it. With 1, a load finishes in its first
// pass.
void SceneManager::SetLoadFrames(int frames) { Sys().loadFrames = frames < 1 ? 1 : frames; }
int SceneManager::LoadFrames() { return Sys().loadFrames; }

Event<Scene, LoadSceneMode>& SceneManager::sceneLoaded() { return Sys().loaded; }
Event<Scene>& SceneManager::sceneUnloaded() { return Sys().unloaded; }

void SceneManager::RunSceneOperations() {
    auto& sys = Sys();
    // Operations requested while this runs start counting next frame.
    const size_t n = sys.ops.size();
    std::vector<size_t> finished;
    for (size_t i = 0; i < n; ++i) {
        SceneOp& o = sys.ops[i];
        ++o.frames;
        if (o.kind == SceneOp::Load) {
            if (o.frames < sys.loadFrames) {
                // With a delay of 4 the first three passes report 0.225, 0.45 and 0.675; the
                // fourth builds the scene, and Complete sets 1.
                o.op->_progress = 0.9f * float(o.frames) / float(sys.loadFrames);
                continue;
            }
            finished.push_back(i);
        } else {
            // Unloads have no delay and finish in the first pass that sees them.
            finished.push_back(i);
        }
    }
    // Complete in request order; copy first, since completions may queue new ops.
    std::vector<SceneOp> done;
    for (size_t i : finished) done.push_back(sys.ops[i]);
    // Erased from the back so that the remaining indexes stay right: for 0 and 2, entry 2 goes
    // first and 0 is still in place.
    for (size_t k = finished.size(); k-- > 0;) sys.ops.erase(sys.ops.begin() + long(finished[k]));
    for (auto& o : done) {
        if (o.kind == SceneOp::Load) {
            if (const Registered* reg = FindRegistered(o.name)) BuildNow(*reg, o.mode);
        } else if (auto* s = detail::SceneOf(o.handle); s && s->loaded) {
            // A single-mode load earlier in this pass may have unloaded the scene already; the
            // work is then skipped but the operation still completes.
            UnloadNow(s);
        }
        // Callbacks run after the scene event, once the scene is built or gone.
        o.op->Complete();
    }
}


}  // namespace engine

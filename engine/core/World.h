#pragma once
// Internal state of the engine shared by the core's source files. Not for game code.
#include <memory>
#include <string>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/core/Scene.h"

namespace engine {

namespace detail {

struct SceneData {
    int handle = 0;
    std::string name;
    int buildIndex = -1;
    bool loaded = false;
    bool keepAcrossLoads = false;
    OwnedObjects roots;
};

// A hook list keeps dispatch order; removal leaves a hole that is compacted after the
// pass, so a pass never sees its list shift under it. Each entry says whether a pass
// skips it (a hole, a component not started yet, or one asleep in that list). Beside
// the entries, the positions of those not skipped, in order: a pass walks these alone,
// so the many sleepers of a scene (quiet animators, stopped particles and sounds,
// standing animals) cost it nothing.
struct HookList {
    struct Entry {
        Component* component;
        bool skip;
    };
    int slot = 0;  // which of Component::_listIndex this list uses
    std::vector<Entry> items;
    int iterating = 0;
    bool dirty = false;
    // Ascending positions in `items` of the entries not skipped, and of some that were
    // put to sleep or removed since (`stale` of them; a pass passes them by), so that
    // neither a sleep nor tearing a scene down moves the rest.
    std::vector<uint32_t> awake;
    size_t stale = 0;
    uint32_t edits = 0;  // rises whenever `items` or `awake` move or grow
    void Add(Component* c);
    void Remove(Component* c);
    void Compact();
    // Sets the entry's skip flag from the component's state, if the component is listed.
    void Refresh(Component* c);
    void SetSkip(size_t i, bool skip);
    void DropStale();
};

inline HookList MakeHookList(int slot) {
    HookList list;
    list.slot = slot;
    return list;
}

struct World {
    HookList update = MakeHookList(0), fixed = MakeHookList(1), late = MakeHookList(2);
    std::vector<Ref<Component>> startQueue;
    std::vector<Component*> all;
    size_t allHoles = 0;

    std::vector<Ref<GameObject>> destroyObjects;
    std::vector<Ref<Component>> destroyComponents;
    struct Delayed {
        double time;
        Ref<GameObject> go;
        Ref<Component> comp;
    };
    std::vector<Delayed> delayed;

    // Construction scopes (template and scene builders): Awake waits for the scope end.
    int constructionDepth = 0;
    std::vector<Ref<Component>> pendingAwake;
    std::vector<std::vector<Ref<Component>>> spareAwakeLists;  // emptied lists kept for their storage
    SceneData* buildingScene = nullptr;

    std::vector<std::unique_ptr<SceneData>> scenes;  // every scene ever made; handle = index + 1
    std::vector<SceneData*> loaded;                  // loaded scenes, oldest first
    SceneData* keepScene = nullptr;
    int activeScene = 0;
};

// The world of the run, made on first use. Inline: every object and component made or
// destroyed asks for it.
extern World* g_currentWorld;
World& MakeWorld();
inline World& W() { return g_currentWorld ? *g_currentWorld : MakeWorld(); }

SceneData* SceneOf(int handle);
SceneData* NewScene(const std::string& name, int buildIndex);
// Destroys every object of the scene at once (OnDisable, OnDestroy).
void DestroySceneObjects(SceneData* s);

void BeginConstruction(SceneData* scene);
void EndConstruction();

void CompactAllComponents(World& w);

void RunStarts();
void RunPass(HookList& list, void (Component::*hook)(), std::string_view hookName);
void ProcessDestroys();
void ResetWorld();

}  // namespace detail

// Grants the core's source files access to private members.
struct EngineAccess {
    static void Awaken(Component* c);
    static void Enable(Component* c);
    static void Disable(Component* c);
    // Takes the component out of the Update / FixedUpdate / LateUpdate lists it is in.
    static void LeaveHookLists(Component* c);
    // Stops its routines; nothing to do (and no call into the routines) when it runs none.
    static void StopRoutines(Component* c);
    static void RefreshActive(GameObject* go, bool parentActive);
    static void SetScene(GameObject* go, detail::SceneData* s);
    static void DestroyNow(GameObject* go);
    static void DestroyNow(Component* c);
    static bool Started(const Component* c) { return c->_started; }
    static void MarkStarted(Component* c);
    static void InvokeGuarded(Component* c, void (Component::*hook)(), std::string_view hookName);
    static void TearDown(GameObject* go);
    static int32_t& ListIndex(Component* c, int slot) { return c->_listIndex[slot]; }
    static int32_t& AllIndex(Component* c) { return c->_allIndex; }
    static bool UpdateAsleep(const Component* c) { return c->_updateAsleep; }
    static bool LateAsleep(const Component* c) { return c->_lateAsleep; }
};

}  // namespace engine

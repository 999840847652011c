#include "engine/core/World.h"

// The world of one engine run: its scenes and objects, the hook lists and their passes,
// deferred destruction, and its reset (destroy every object, then a fresh world).
#include <algorithm>
#include <memory>

#include "engine/core/Guard.h"
#include "engine/core/Log.h"
#include "engine/core/Routine.h"
#include "engine/core/Time.h"

namespace engine::detail {

World* g_currentWorld = nullptr;

namespace {
std::unique_ptr<World> g_world;

// The keep-across-loads scene is never in the loaded list.
void MakeKeepScene(World& w) {
    auto keep = std::make_unique<SceneData>();
    keep->handle = int(w.scenes.size() + 1);
    keep->name = "DontDestroyOnLoad";
    keep->loaded = true;
    keep->keepAcrossLoads = true;
    w.keepScene = keep.get();
    w.scenes.push_back(std::move(keep));
}
}  // namespace

World& MakeWorld() {
    if (!g_world) {
        g_world = std::make_unique<World>();
        MakeKeepScene(*g_world);
        g_currentWorld = g_world.get();
    }
    return *g_world;
}

void ResetWorld() {
    if (!g_world) return;
    auto& w = *g_world;
    for (auto* s : std::vector<SceneData*>(w.loaded)) DestroySceneObjects(s);
    if (w.keepScene) DestroySceneObjects(w.keepScene);
    Routines::Clear();
    g_currentWorld = nullptr;
    g_world.reset();
}

// ---- hook lists and passes ------------------------------------------------------------

}  // namespace engine::detail

namespace engine {
// Here, beside the passes, so that the hot loop inlines it.
void EngineAccess::InvokeGuarded(Component* c, void (Component::*hook)(), std::string_view hookName) {
    Guarded(hookName, [c]() -> const std::string& { return c->name(); }, [&] { (c->*hook)(); });
}
}  // namespace engine

namespace engine::detail {
namespace {
bool Skipped(const HookList& list, const Component* c) {
    return !EngineAccess::Started(c) || (&list == &W().update && EngineAccess::UpdateAsleep(c)) ||
           (&list == &W().late && EngineAccess::LateAsleep(c));
}
}  // namespace

void HookList::SetSkip(size_t i, bool skip) {
    if (items[i].skip == skip) return;
    items[i].skip = skip;
    if (skip) {
        ++stale;
        return;
    }
    const auto at = std::lower_bound(awake.begin(), awake.end(), uint32_t(i));
    if (at != awake.end() && *at == uint32_t(i)) {
        --stale;
        return;
    }
    awake.insert(at, uint32_t(i));
    ++edits;
}

void HookList::DropStale() {
    std::erase_if(awake, [&](uint32_t at) { return items[at].skip; });
    stale = 0;
    ++edits;
}

void HookList::Add(Component* c) {
    if (EngineAccess::ListIndex(c, slot) >= 0) return;
    EngineAccess::ListIndex(c, slot) = int32_t(items.size());
    items.push_back({c, true});
    ++edits;
    SetSkip(items.size() - 1, Skipped(*this, c));
}

void HookList::Refresh(Component* c) {
    if (const int32_t i = EngineAccess::ListIndex(c, slot); i >= 0) SetSkip(size_t(i), Skipped(*this, c));
}

void HookList::Remove(Component* c) {
    int32_t i = EngineAccess::ListIndex(c, slot);
    if (i < 0) return;
    // Leave a hole: a pass skips it and compacts once at its end, so tearing down a
    // whole scene stays linear.
    SetSkip(size_t(i), true);
    items[size_t(i)].component = nullptr;
    EngineAccess::ListIndex(c, slot) = -1;
    dirty = true;
}

void HookList::Compact() {
    size_t out = 0;
    awake.clear();
    stale = 0;
    for (const Entry& e : items)
        if (e.component) {
            EngineAccess::ListIndex(e.component, slot) = int32_t(out);
            if (!e.skip) awake.push_back(uint32_t(out));
            items[out++] = e;
        }
    items.resize(out);
    ++edits;
    dirty = false;
}

namespace {
// The pass itself, with the call of the hook given as `call(c)`: for the three hooks of
// the frame loop a plain virtual call, not one through a member pointer.
template <class Call>
void Walk(HookList& list, Call call, std::string_view hookName) {
    if (list.dirty && list.iterating == 0) list.Compact();
    if (list.stale > 32 && list.stale * 2 > list.awake.size() && list.iterating == 0) list.DropStale();
    ++list.iterating;
    // Components added during the pass wait for the next one (the size is taken now).
    const uint32_t n = uint32_t(list.items.size());
    // A hook may wake, put to sleep, add or remove components: the walk then finds its
    // place again just after the entry it called, so one woken before its turn still
    // runs in this pass and one woken after it waits for the next, as in a walk of all.
    size_t k = 0;
    // One guard around the loop rather than one call frame per hook: a hook that throws
    // is logged as Guarded would log it, and the pass goes on after it.
    for (bool more = true; more;) {
        uint32_t at = 0;
        Component* c = nullptr;
        try {
            uint32_t seen = list.edits;
            const uint32_t* awake = list.awake.data();
            // The walk ends before the first position past those the pass was given.
            size_t m = size_t(std::lower_bound(awake, awake + list.awake.size(), n) - awake);
            const HookList::Entry* items = list.items.data();
            for (; k < m; ++k) {
                at = awake[k];
                if (items[at].skip) continue;
                c = items[at].component;
                call(c);
                if (list.edits != seen) {
                    seen = list.edits;
                    awake = list.awake.data();
                    m = size_t(std::lower_bound(awake, awake + list.awake.size(), n) - awake);
                    items = list.items.data();
                    k = size_t(std::upper_bound(awake, awake + m, at) - awake) - 1;
                }
            }
            more = false;
        } catch (...) {
            LogCurrentException(hookName, c->name());
            k = size_t(std::upper_bound(list.awake.begin(), list.awake.end(), at) - list.awake.begin());
        }
    }
    if (--list.iterating == 0 && list.dirty) list.Compact();
}
}  // namespace

void RunPass(HookList& list, void (Component::*hook)(), std::string_view hookName) {
    if (hook == &Component::Update)
        Walk(list, [](Component* c) { c->Update(); }, hookName);
    else if (hook == &Component::FixedUpdate)
        Walk(list, [](Component* c) { c->FixedUpdate(); }, hookName);
    else if (hook == &Component::LateUpdate)
        Walk(list, [](Component* c) { c->LateUpdate(); }, hookName);
    else
        Walk(list, [hook](Component* c) { (c->*hook)(); }, hookName);
}

}  // namespace engine::detail

namespace engine {
void Component::SleepUpdate(bool asleep) {
    if (_updateAsleep == asleep) return;
    _updateAsleep = asleep;
    detail::W().update.Refresh(this);
}

void Component::SleepLateUpdate(bool asleep) {
    if (_lateAsleep == asleep) return;
    _lateAsleep = asleep;
    detail::W().late.Refresh(this);
}

void EngineAccess::MarkStarted(Component* c) {
    c->_started = true;
    auto& w = detail::W();
    w.update.Refresh(c);
    w.fixed.Refresh(c);
    w.late.Refresh(c);
}
}  // namespace engine

namespace engine::detail {
void RunStarts() {
    auto& w = W();
    // Components that Start creates are queued for the next call.
    std::vector<Ref<Component>> queue;
    queue.swap(w.startQueue);
    for (auto& r : queue) {
        Component* c = r.Get();
        if (!c || EngineAccess::Started(c) || !c->isActiveAndEnabled()) continue;
        EngineAccess::MarkStarted(c);
        if (c->HookMask() & Hook::Start) EngineAccess::InvokeGuarded(c, &Component::Start, "Start");
    }
    // Keep the storage for the next frame's queue when Start queued nothing new.
    queue.clear();
    if (w.startQueue.empty()) w.startQueue.swap(queue);
}

void BeginConstruction(SceneData* scene) {
    auto& w = W();
    if (w.constructionDepth++ == 0) w.buildingScene = scene;
}

void EndConstruction() {
    auto& w = W();
    if (--w.constructionDepth > 0) return;
    w.buildingScene = nullptr;
    // Awake then OnEnable per component, in creation order. Awake may build more (a
    // nested scope with a list of its own), so the list is taken out; its storage goes
    // back for the next scope, which spares a scene's worth of regrowing.
    std::vector<Ref<Component>> pending;
    pending.swap(w.pendingAwake);
    if (!w.spareAwakeLists.empty()) {
        w.pendingAwake.swap(w.spareAwakeLists.back());
        w.spareAwakeLists.pop_back();
    }
    for (auto& r : pending) {
        Component* c = r.Get();
        if (!c || c->IsDestroyPending()) continue;
        if (c->gameObject().activeInHierarchy()) EngineAccess::Awaken(c);
    }
    pending.clear();
    w.spareAwakeLists.push_back(std::move(pending));
}

// ---- scenes -----------------------------------------------------------------------------

SceneData* SceneOf(int handle) {
    auto& w = W();
    if (handle <= 0 || size_t(handle) > w.scenes.size()) return nullptr;
    return w.scenes[size_t(handle - 1)].get();
}

SceneData* NewScene(const std::string& name, int buildIndex) {
    auto& w = W();
    auto s = std::make_unique<SceneData>();
    s->handle = int(w.scenes.size() + 1);
    s->name = name;
    s->buildIndex = buildIndex;
    s->loaded = true;
    SceneData* raw = s.get();
    w.scenes.push_back(std::move(s));
    w.loaded.push_back(raw);
    if (w.activeScene == 0) w.activeScene = raw->handle;
    return raw;
}

void DestroySceneObjects(SceneData* s) {
    // Tear down every root first (all OnDisable/OnDestroy), then release the memory
    // in one go, so no hook sees half of the scene freed.
    std::vector<GameObject*> roots;
    roots.reserve(s->roots.size());
    for (auto& r : s->roots) roots.push_back(r.get());
    for (GameObject* r : roots) EngineAccess::TearDown(r);
    OwnedObjects owned;
    owned.swap(s->roots);
    owned.clear();
    // A scene's worth of holes: the next scene's start-up lookups (FindObjectOfType)
    // would walk them all.
    auto& w = W();
    if (w.allHoles > 64) CompactAllComponents(w);
}

// ---- destruction ----------------------------------------------------------------------

// Closes the holes that destroyed components left in the list of all components,
// keeping creation order.
void CompactAllComponents(World& w) {
    size_t out = 0;
    for (Component* c : w.all)
        if (c) {
            EngineAccess::AllIndex(c) = int32_t(out);
            w.all[out++] = c;
        }
    w.all.resize(out);
    w.allHoles = 0;
}

const std::vector<Component*>& AllComponents() { return W().all; }

void ProcessDestroys() {
    auto& w = W();
    double now = Time::timeAsDouble();
    if (!w.delayed.empty()) {
        std::vector<World::Delayed> due;
        auto it = std::stable_partition(w.delayed.begin(), w.delayed.end(),
                                        [&](const World::Delayed& d) { return d.time > now; });
        due.assign(std::make_move_iterator(it), std::make_move_iterator(w.delayed.end()));
        w.delayed.erase(it, w.delayed.end());
        for (auto& d : due) {
            if (auto* go = d.go.Get()) Destroy(go);
            if (auto* c = d.comp.Get()) Destroy(c);
        }
    }
    // OnDestroy may destroy more; keep going until nothing is left (bounded).
    for (int round = 0; round < 16 && (!w.destroyObjects.empty() || !w.destroyComponents.empty()); ++round) {
        std::vector<Ref<Component>> comps;
        comps.swap(w.destroyComponents);
        for (auto& r : comps) EngineAccess::DestroyNow(r.Get());
        std::vector<Ref<GameObject>> objs;
        objs.swap(w.destroyObjects);
        for (auto& r : objs) EngineAccess::DestroyNow(r.Get());
    }
    if (w.allHoles > 64 && w.allHoles * 2 > w.all.size()) CompactAllComponents(w);
}

}  // namespace engine::detail

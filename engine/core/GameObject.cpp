/*
 * Runs the life of objects and components from creation to release. A new component is awakened at
 * once, or queued while a construction is open; awakening leads to enabling, which joins the
 * per-frame lists, and disabling leaves them. A change of activity travels down the tree through
 * the same steps. Destroy only marks and queues its target, or notes a due time, whereas
 * DestroyNow runs the closing hooks and frees the memory itself. Flags on each component turn
 * repeated calls into no-ops, and since hooks may change the tree, loops over it that call hooks
 * go by index.
 */
#include "engine/core/GameObject.h"

#include <algorithm>
#include <exception>

#include "engine/core/Guard.h"
#include "engine/core/Log.h"
#include "engine/core/Time.h"
#include "engine/core/World.h"

namespace engine {

using detail::W;

// ---- component lifecycle -------------------------------------------------------------


void EngineAccess::Awaken(Component* c) {
    if (c->_awoken || c->_destroyed) return;
    // Set before the hook, so that an Awake which reactivates its own object does not run a second
    // time.
    c->_awoken = true;
    if (c->_hooks & Hook::Awake) InvokeGuarded(c, &Component::Awake, "Awake");
    // Read after Awake, which may have disabled the component or deactivated its object. If Awake
    // already led to Enable, the second call returns at once.
    if (!c->_destroyed && c->_enabled && c->_gameObject->activeInHierarchy()) Enable(c);
}

void EngineAccess::LeaveHookLists(Component* c) {
    // The AND is negative only when all three indices are: {-1, -1, -1} gives -1 and returns, {-1,
    // 5, -1} gives 5 and goes on to the removal.
    if ((c->_listIndex[0] & c->_listIndex[1] & c->_listIndex[2]) < 0) return;  // in none (the usual case)
    auto& w = W();
    w.update.Remove(c);
    w.fixed.Remove(c);
    w.late.Remove(c);
}

void EngineAccess::StopRoutines(Component* c) {
    if (!c->_routines.empty()) Routines::StopAll(c);
}

void EngineAccess::Enable(Component* c) {
    if (c->_onEnableCalled || c->_destroyed) return;
    c->_onEnableCalled = true;
    auto& w = W();
    // The lists are joined before OnEnable runs, so a hook that disables its own component is
    // taken off them again by Disable.
    if (c->_hooks & Hook::Update) w.update.Add(c);
    if (c->_hooks & Hook::FixedUpdate) w.fixed.Add(c);
    if (c->_hooks & Hook::LateUpdate) w.late.Add(c);
    // Only a Start to run or a per-frame hook to hold back until then needs the queue.
    if (!c->_started && (c->_hooks & (Hook::Start | Hook::Update | Hook::FixedUpdate | Hook::LateUpdate)))
        w.startQueue.emplace_back(c);
    if (c->_hooks & Hook::OnEnable) InvokeGuarded(c, &Component::OnEnable, "OnEnable");
}

void EngineAccess::Disable(Component* c) {
    // OnDisable is paired with OnEnable: a component that was never enabled gets neither.
    if (!c->_onEnableCalled) return;
    c->_onEnableCalled = false;
    LeaveHookLists(c);
    if (c->_hooks & Hook::OnDisable) InvokeGuarded(c, &Component::OnDisable, "OnDisable");
}

void EngineAccess::RefreshActive(GameObject* go, bool parentActive) {
    bool now = go->_activeSelf && parentActive;
    // Children depend only on this value, so an unchanged one ends the descent. An object switched
    // off itself stays false when its parent turns on, and its whole subtree is left alone.
    if (now == go->_activeInHierarchy) return;
    go->_activeInHierarchy = now;
    detail::TreeChanged(*go);
    auto& w = W();
    // Index loop: hooks may add components to this object.
    for (size_t i = 0; i < go->_components.size(); ++i) {
        Component* c = go->_components[i].get();
        if (c->_destroyed) continue;
        if (now) {
            if (!c->_awoken) {
                if (w.constructionDepth > 0)
                    w.pendingAwake.emplace_back(c);
                else
                    Awaken(c);
            } else if (c->_enabled) {
                Enable(c);
            }
        } else {
            Disable(c);
            // Deactivating the object ends its routines, whereas SetEnabled(false) leaves them
            // running.
            c->StopAllCoroutines();
        }
    }
    for (size_t i = 0; i < go->_transform._children.size(); ++i) {
        GameObject* child = go->_transform._children[i].get();
        // Passes the field and not the local value: a hook above may have switched this object
        // again, and the children must follow its latest state.
        RefreshActive(child, go->_activeInHierarchy);
    }
}

void EngineAccess::SetScene(GameObject* go, detail::SceneData* s) {
    // Every object stores its own scene pointer, so a move has to rewrite the whole subtree.
    go->_scene = s;
    for (auto& child : go->_transform._children) SetScene(child.get(), s);
}

// Runs OnDisable and OnDestroy of a whole subtree, children first after their parent's
// OnDisable, and marks everything destroyed. Memory is released by the caller.
void EngineAccess::TearDown(GameObject* go) {
    // From here SetActive and a nested DestroyNow on this object return at once, and a component
    // attached by a hook is not awakened.
    go->_destroying = true;
    go->_destroyPending = true;
    for (size_t i = 0; i < go->_components.size(); ++i) {
        Component* c = go->_components[i].get();
        if (c->_destroyed) continue;
        Disable(c);
        StopRoutines(c);
    }
    for (size_t i = 0; i < go->_transform._children.size(); ++i) TearDown(go->_transform._children[i].get());
    for (size_t i = 0; i < go->_components.size(); ++i) {
        Component* c = go->_components[i].get();
        if (c->_destroyed) continue;
        c->_destroyPending = true;
        // A component that never awoke gets no OnDestroy.
        if (c->_awoken && (c->_hooks & Hook::OnDestroy)) InvokeGuarded(c, &Component::OnDestroy, "OnDestroy");
        // OnDestroy may have started new routines, since StartCoroutine refuses only once
        // _destroyed is set.
        StopRoutines(c);
        c->_destroyed = true;
    }
}

void EngineAccess::DestroyNow(GameObject* go) {
    if (!go || go->_destroying) return;
    detail::TreeChanged(*go);
    TearDown(go);
    // Take ownership out of the parent or the scene, then free the subtree.
    OwnedObjects* container = nullptr;
    if (go->_transform._parent)
        container = &go->_transform._parent->_children;
    else if (go->_scene)
        container = &go->_scene->roots;
    if (!container) return;
    auto it = std::find_if(container->begin(), container->end(), [&](auto& p) { return p.get() == go; });
    if (it == container->end()) return;
    // The object leaves its container before it is freed, so its destructors do not run in the
    // middle of the erase.
    std::unique_ptr<GameObject> owned = std::move(*it);
    container->erase(it);
    owned.reset();
}

void EngineAccess::DestroyNow(Component* c) {
    if (!c || c->_destroyed) return;
    GameObject* go = c->_gameObject;
    c->_destroyPending = true;
    detail::TreeChanged(*go, c);
    Disable(c);
    c->StopAllCoroutines();
    if (c->_awoken && (c->_hooks & Hook::OnDestroy)) InvokeGuarded(c, &Component::OnDestroy, "OnDestroy");
    c->StopAllCoroutines();
    c->_destroyed = true;
    auto& comps = go->_components;
    auto it = std::find_if(comps.begin(), comps.end(), [&](auto& p) { return p.get() == c; });
    // Erasing frees the component, so c must not be touched after this.
    if (it != comps.end()) comps.erase(it);
}

Component::~Component() {
    EngineAccess::LeaveHookLists(this);
    auto& w = W();
    // The slot is cleared only if it still holds this component, as the stored index alone does
    // not prove that.
    if (_allIndex >= 0 && size_t(_allIndex) < w.all.size() && w.all[size_t(_allIndex)] == this) {
        // Nulled rather than erased, which keeps the indices stored in other components right;
        // readers of the list have to skip null entries.
        w.all[size_t(_allIndex)] = nullptr;
        ++w.allHoles;
    }
    EngineAccess::StopRoutines(this);
}

void Component::SetEnabled(bool value) {
    if (_enabled == value) return;
    // Kept even when nothing can run yet: Awaken and RefreshActive read it later to decide on
    // Enable.
    _enabled = value;
    detail::TreeChanged(*_gameObject, this);
    if (_destroyed || !_awoken || !_gameObject->activeInHierarchy()) return;
    if (value)
        EngineAccess::Enable(this);
    else
        EngineAccess::Disable(this);
}

bool Component::isActiveAndEnabled() const {
    return _awoken && _enabled && !_destroyed && _gameObject->activeInHierarchy();
}

RoutineHandle Component::StartCoroutine(Routine routine) {
    // Only the object's activity counts, so a disabled component on an active object can still
    // start a routine. A refusal returns an empty handle.
    if (_destroyed || !_gameObject->activeInHierarchy()) {
        Log::Error("Coroutine couldn't be started because the game object '" + name() + "' is inactive!");
        return {};
    }
    return Routines::Start(this, std::move(routine));
}
void Component::StopCoroutine(RoutineHandle handle) { Routines::Stop(handle); }
void Component::StopAllCoroutines() { Routines::StopAll(this); }

// ---- game objects -----------------------------------------------------------------

GameObject::GameObject(std::string&& name) : _name(std::move(name)) {}

GameObject::~GameObject() {
    // Children first, then components (each component's destructor unregisters it).
    _transform._children.clear();
    _components.clear();
}

GameObject* GameObject::Create(std::string name, Transform* parent) {
    auto& w = W();
    std::unique_ptr<GameObject> go(new GameObject(std::move(name)));
    GameObject* raw = go.get();
    if (parent) {
        raw->_scene = parent->gameObject()._scene;
        raw->_transform._parent = parent;
        // Copied directly from the parent: the object has no components or children yet, so there
        // are no hooks to run.
        raw->_activeInHierarchy = parent->gameObject().activeInHierarchy();
        // Room for a few at once: most parents get several children in a row.
        if (parent->_children.empty()) parent->_children.reserve(4);
        parent->_children.push_back(std::move(go));
    } else {
        // A scene being built takes new roots ahead of the active scene.
        detail::SceneData* s = w.buildingScene ? w.buildingScene : detail::SceneOf(w.activeScene);
        if (!s) s = detail::NewScene("", -1);  // no scene at all: an untitled one
        raw->_scene = s;
        s->roots.push_back(std::move(go));
    }
    return raw;
}

void GameObject::Attach(std::unique_ptr<Component> c, uint32_t hooks) {
    auto& w = W();
    Component* raw = c.get();
    raw->_gameObject = this;
    raw->_hooks = hooks;
    // True only for bits not seen on this object before: with 0b001 recorded, hooks of 0b101 leave
    // 0b100. Bits are not taken back when a component goes.
    if (hooks & ~_hooksEver) {
        _hooksEver |= hooks;
        ++detail::hooksEverGrew;
    }
    // Must be read before the push, when the size equals the index the component is about to get.
    raw->_allIndex = int32_t(w.all.size());
    w.all.push_back(raw);
    if (_components.empty()) _components.reserve(4);  // one allocation for the usual two or three
    _components.push_back(std::move(c));
    detail::TreeChanged(*this, raw);
    // On an inactive object the component stays unawakened until RefreshActive turns the object
    // on.
    if (!_activeInHierarchy || _destroying) return;
    if (w.constructionDepth > 0)
        w.pendingAwake.emplace_back(raw);
    else
        EngineAccess::Awaken(raw);
}

void GameObject::SetLayer(int layer) {
    // Out-of-range layers are pulled to the nearest end: 40 becomes 31 and -1 becomes 0.
    _layer = std::clamp(layer, 0, 31);
    if (detail::structureChanged) detail::structureChanged(*this, false);
}

void GameObject::SetActive(bool value) {
    if (_activeSelf == value || _destroying) return;
    _activeSelf = value;
    // A root counts as having an active parent. Under an inactive parent, only the object's own
    // flag changes and no hook runs.
    bool parentActive = _transform._parent ? _transform._parent->gameObject().activeInHierarchy() : true;
    // Force a refresh: RefreshActive compares against the cached hierarchy state.
    EngineAccess::RefreshActive(this, parentActive);
}

Scene GameObject::scene() const { return Scene(_scene ? _scene->handle : 0); }

namespace {
// Calls `fn` on every active object of the loaded scenes (the kept objects last),
// parents before children, until it returns true. The children of an inactive object
// are inactive too: its subtree is skipped.
template <class Fn>
bool WalkActive(GameObject* go, Fn& fn) {
    if (!go->activeInHierarchy()) return false;
    if (fn(go)) return true;
    for (const auto& c : go->transform().children())
        if (WalkActive(c.get(), fn)) return true;
    return false;
}

template <class Fn>
void ForEachActiveLoadedObject(Fn fn) {
    auto& w = W();
    auto visit = [&](detail::SceneData* s) {
        if (!s) return false;
        for (const auto& r : s->roots)
            if (WalkActive(r.get(), fn)) return true;
        return false;
    };
    for (auto* s : w.loaded)
        if (visit(s)) return;
    visit(w.keepScene);
}
}  // namespace

// The extra one is the list of kept objects: with 2 loaded scenes, indices 0 and 1 are theirs and
// 2 is the kept list, which is empty if there is no keepScene.
size_t detail::RootListCount() { return W().loaded.size() + 1; }

const OwnedObjects& detail::RootList(size_t index) {
    auto& w = W();
    if (index < w.loaded.size()) return w.loaded[index]->roots;
    static const OwnedObjects none;
    return w.keepScene ? w.keepScene->roots : none;
}

GameObject* GameObject::FindWithTag(std::string_view tag) {
    GameObject* found = nullptr;
    ForEachActiveLoadedObject([&](GameObject* go) {
        // An object marked for destruction is still in the tree until the queue is processed, so
        // it has to be filtered out here.
        if (!go->IsDestroyPending() && go->CompareTag(tag)) found = go;
        return found != nullptr;
    });
    return found;
}

std::vector<GameObject*> GameObject::FindGameObjectsWithTag(std::string_view tag) {
    std::vector<GameObject*> out;
    ForEachActiveLoadedObject([&](GameObject* go) {
        if (!go->IsDestroyPending() && go->CompareTag(tag)) out.push_back(go);
        // False keeps the walk going, so every match is collected.
        return false;
    });
    return out;
}

GameObject* GameObject::Find(std::string_view name) {
    GameObject* found = nullptr;
    ForEachActiveLoadedObject([&](GameObject* go) {
        // Compares the whole name; a slash is not treated as a path separator.
        if (!go->IsDestroyPending() && go->name() == name) found = go;
        return found != nullptr;
    });
    return found;
}

// ---- destruction --------------------------------------------------------------------

void Destroy(Object* obj, float delay) {
    // Null, or an object of neither kind, falls through both casts and nothing happens.
    if (auto* go = dynamic_cast<GameObject*>(obj))
        Destroy(go, delay);
    else if (auto* c = dynamic_cast<Component*>(obj))
        Destroy(c, delay);
}

void Destroy(GameObject* go, float delay) {
    if (!go) return;
    auto& w = W();
    if (delay > 0.0f) {
        // A delay of 2 at time 10 falls due at 12. The object is not marked yet, so searches still
        // find it and a call without a delay can overtake this entry.
        w.delayed.push_back({Time::timeAsDouble() + delay, Ref<GameObject>(go), {}});
        return;
    }
    if (go->_destroyPending) return;
    // Marking makes further undelayed calls no-ops, so the object is queued once; its hooks and
    // release come later.
    go->_destroyPending = true;
    if (detail::structureChanged) detail::structureChanged(*go, true);
    detail::TreeChanged(*go);
    w.destroyObjects.emplace_back(go);
}

void Destroy(Component* c, float delay) {
    if (!c) return;
    auto& w = W();
    if (delay > 0.0f) {
        w.delayed.push_back({Time::timeAsDouble() + delay, {}, Ref<Component>(c)});
        return;
    }
    if (c->_destroyPending) return;
    // Marks this component alone; its object and the other components stay in use.
    c->_destroyPending = true;
    if (detail::structureChanged) detail::structureChanged(c->gameObject(), false);
    detail::TreeChanged(c->gameObject(), c);
    w.destroyComponents.emplace_back(c);
}

// Bypasses the queue: the closing hooks run inside this call, and the pointer must not be used
// afterwards.
void DestroyImmediate(GameObject* go) { EngineAccess::DestroyNow(go); }
void DestroyImmediate(Component* c) { EngineAccess::DestroyNow(c); }

void DontDestroyOnLoad(GameObject* go) {
    if (!go) return;
    auto& w = W();
    // Only roots sit in a scene's list, so calling this for a child keeps its whole tree.
    Transform* root = go->transform().root();
    GameObject* r = &root->gameObject();
    if (r->_scene == w.keepScene) return;
    auto& from = r->_scene->roots;
    auto it = std::find_if(from.begin(), from.end(), [&](auto& p) { return p.get() == r; });
    if (it == from.end()) return;
    std::unique_ptr<GameObject> owned = std::move(*it);
    from.erase(it);
    w.keepScene->roots.push_back(std::move(owned));
    // Needed after the move, because DestroyNow looks for a root in the list of the scene it
    // points to.
    EngineAccess::SetScene(r, w.keepScene);
}


}  // namespace engine

#pragma once
// Game objects: a name, a tag, a layer, an active flag, a Transform and components.
// Objects belong to a scene (roots are owned by the scene, children by their parent).
#include <array>
#include <functional>
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <type_traits>
#include <typeinfo>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Object.h"
#include "engine/core/Scene.h"
#include "engine/core/Transform.h"

namespace engine {

namespace detail {
// Raised each time some object's HooksEverAttached gains a hook: until it changes, a
// copy of those masks taken earlier still holds.
inline uint64_t hooksEverGrew = 0;

// Whether a component is a T. The answer depends only on the component's dynamic type
// and is remembered per type (in a small table indexed by the type's identity): a
// failed dynamic_cast walks the type's bases comparing type names, which a scan over
// every component (or GetComponent on every layout and physics pass) cannot afford.
// Main thread only.
template <class T>
bool IsA(const Component* c) {
    struct Known {
        const std::type_info* type = nullptr;
        bool is = false;
    };
    static std::array<Known, 64> known;
    const std::type_info* type = &typeid(*c);
    Known& k = known[(reinterpret_cast<uintptr_t>(type) >> 4) % known.size()];
    if (k.type != type) k = {type, dynamic_cast<const T*>(c) != nullptr};
    return k.is;
}

// The component as a T, once IsA<T> has said it is one.
template <class T>
T* AsA(Component* c) {
    if constexpr (std::is_base_of_v<Component, T>)
        return static_cast<T*>(c);
    else
        return dynamic_cast<T*>(c);
}

// The lists of root objects that the object walks visit: one per loaded scene, oldest
// first, then the kept objects' (index RootListCount() - 1).
size_t RootListCount();
const OwnedObjects& RootList(size_t index);
}  // namespace detail

// A game object's components in the order they were added.
using ComponentList = std::vector<std::unique_ptr<Component>, detail::PoolAllocator<std::unique_ptr<Component>>>;

class GameObject : public Object {
public:
    // A new active object in the active scene, or under `parent` (and in its scene).
    static GameObject* Create(std::string name = "GameObject", Transform* parent = nullptr);
    ~GameObject() override;

    const std::string& name() const { return _name; }
    void SetName(std::string n) { _name = std::move(n); }
    const std::string& tag() const { return _tag; }
    void SetTag(std::string t) { _tag = std::move(t); }
    bool CompareTag(std::string_view t) const { return _tag == t; }
    int layer() const { return _layer; }
    void SetLayer(int layer);

    bool activeSelf() const { return _activeSelf; }
    bool activeInHierarchy() const { return _activeInHierarchy; }
    void SetActive(bool value);

    Transform& transform() { return _transform; }
    const Transform& transform() const { return _transform; }
    Scene scene() const;

    // Creates a component; Awake and OnEnable run inside this call for an active
    // object (or when the object is first activated, or at the end of the template
    // or scene builder that is running).
    template <class T, class... Args>
    T* AddComponent(Args&&... args) {
        auto c = std::make_unique<T>(std::forward<Args>(args)...);
        T* raw = c.get();
        Attach(std::move(c), HookMaskOf<T>());
        return raw;
    }

    template <class T>
    T* GetComponent() const {
        for (const auto& c : _components)
            if (!c->_destroyed && detail::IsA<T>(c.get())) return detail::AsA<T>(c.get());
        return nullptr;
    }
    template <class T>
    void GetComponents(std::vector<T*>& out) const {
        for (const auto& c : _components)
            if (!c->_destroyed && detail::IsA<T>(c.get())) out.push_back(detail::AsA<T>(c.get()));
    }
    template <class T>
    T* GetComponentInChildren(bool includeInactive = false) const {
        if (!includeInactive && !_activeInHierarchy) return nullptr;
        if (auto* t = GetComponent<T>()) return t;
        for (const auto& child : _transform.children())
            if (auto* t = child->GetComponentInChildren<T>(includeInactive)) return t;
        return nullptr;
    }
    template <class T>
    std::vector<T*> GetComponentsInChildren(bool includeInactive = false) const {
        std::vector<T*> out;
        CollectInChildren(out, includeInactive);
        return out;
    }
    template <class T>
    T* GetComponentInParent() const {
        for (const Transform* t = &_transform; t; t = t->parent())
            if (auto* c = t->gameObject().GetComponent<T>()) return c;
        return nullptr;
    }

    const ComponentList& components() const { return _components; }
    bool IsDestroyPending() const { return _destroyPending; }

    // The first active object with this tag, or none.
    static GameObject* FindWithTag(std::string_view tag);
    static std::vector<GameObject*> FindGameObjectsWithTag(std::string_view tag);
    // The first active object with this name, or none.
    static GameObject* Find(std::string_view name);
    // Calls `fn` on every active object of the loaded scenes, then on the kept ones,
    // parents before children. A template, so that a walk over a whole scene makes no
    // indirect call per object.
    template <class Fn>
    static void ForEachActive(Fn&& fn) {
        for (size_t i = 0, n = detail::RootListCount(); i < n; n = detail::RootListCount(), ++i)
            for (const auto& root : detail::RootList(i)) VisitActive(*root, fn);
    }

    // Every hook that some component of this object answers or once answered: a quick
    // no for a dispatch that would otherwise ask each component.
    uint32_t HooksEverAttached() const { return _hooksEver; }

private:
    friend class Transform;
    friend struct EngineAccess;
    friend class Component;
    friend void Destroy(GameObject* obj, float delay);
    friend void DontDestroyOnLoad(GameObject* obj);
    explicit GameObject(std::string&& name);
    // The children of an inactive object are inactive too: its subtree is skipped.
    template <class Fn>
    static void VisitActive(GameObject& go, Fn& fn) {
        if (!go._activeInHierarchy) return;
        fn(go);
        for (const auto& child : go._transform.children()) VisitActive(*child, fn);
    }
    void Attach(std::unique_ptr<Component> c, uint32_t hooks);
    template <class T>
    void CollectInChildren(std::vector<T*>& out, bool includeInactive) const {
        if (!includeInactive && !_activeInHierarchy) return;
        GetComponents(out);
        for (const auto& child : _transform.children()) child->CollectInChildren(out, includeInactive);
    }

    std::string _name;
    std::string _tag = "Untagged";
    int _layer = 0;
    uint32_t _hooksEver = 0;
    bool _activeSelf = true;
    bool _activeInHierarchy = true;
    bool _destroyPending = false;
    bool _destroying = false;
    Transform _transform{this};
    ComponentList _components;
    detail::SceneData* _scene = nullptr;
};

// The component's views of its object, here where the object's class is complete;
// inline, since behaviour code asks for them every frame.
inline Transform& Component::transform() const { return _gameObject->transform(); }
inline const std::string& Component::name() const { return _gameObject->name(); }
inline const std::string& Component::tag() const { return _gameObject->tag(); }
inline bool Component::CompareTag(std::string_view t) const { return _gameObject->CompareTag(t); }

template <class T>
T* Component::GetComponent() const {
    return _gameObject->GetComponent<T>();
}
template <class T>
T* Component::GetComponentInChildren(bool includeInactive) const {
    return _gameObject->GetComponentInChildren<T>(includeInactive);
}
template <class T>
T* Component::GetComponentInParent() const {
    return _gameObject->GetComponentInParent<T>();
}

// Destroys a game object (with its children) or a component at the end of the frame,
// or `delay` seconds of game time later. Until then it still answers.
void Destroy(Object* obj, float delay = 0.0f);
void Destroy(GameObject* obj, float delay = 0.0f);
void Destroy(Component* obj, float delay = 0.0f);
void DestroyImmediate(GameObject* obj);
void DestroyImmediate(Component* obj);
// Moves a root object (or the root of this object) into the keep-across-loads scene.
void DontDestroyOnLoad(GameObject* obj);

namespace detail {
// Every live component, in creation order (destroyed ones are skipped).
const std::vector<Component*>& AllComponents();
// Hears an object put on another layer (`subtree` false) and an object marked for
// destruction with its children (`subtree` true) or one of its components (false);
// set by the module that keeps something derived from those facts.
inline void (*structureChanged)(GameObject& object, bool subtree) = nullptr;
// Hears a change of what the object tree holds or how it is ordered: an object
// (`component` none) moved to another parent or sibling place, turned active or
// inactive, marked for destruction or destroyed (a whole subtree is told at its top;
// an object made has nothing yet); a component added, enabled, disabled, marked for
// destruction or destroyed. Set by the module that keeps something derived from the
// tree.
inline void (*treeChanged)(GameObject& object, const Component* component) = nullptr;
inline void TreeChanged(GameObject& object, const Component* component = nullptr) {
    if (treeChanged) treeChanged(object, component);
}
}


// The first component of type T on an active object in the loaded scenes (including
// kept objects), or none.
template <class T>
T* FindObjectOfType(bool includeInactive = false) {
    for (Component* c : detail::AllComponents()) {
        if (!c || c->IsDestroyPending() || !detail::IsA<T>(c)) continue;
        if (includeInactive || c->gameObject().activeInHierarchy()) return dynamic_cast<T*>(c);
    }
    return nullptr;
}
template <class T>
std::vector<T*> FindObjectsOfType(bool includeInactive = false) {
    std::vector<T*> out;
    for (Component* c : detail::AllComponents()) {
        if (!c || c->IsDestroyPending() || !detail::IsA<T>(c)) continue;
        if (includeInactive || c->gameObject().activeInHierarchy()) out.push_back(dynamic_cast<T*>(c));
    }
    return out;
}

}  // namespace engine

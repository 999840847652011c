#pragma once
// Components carry behaviour. Override (publicly) only the hooks you need: the
// engine dispatches Update, FixedUpdate, LateUpdate, trigger and application hooks
// only to classes that override them, so an unused hook costs nothing.
#include <cstdint>
#include <string>
#include <vector>

#include "engine/core/Object.h"
#include "engine/core/Routine.h"

namespace engine {

class GameObject;
class Transform;
class Collider;

namespace Hook {
enum : uint32_t {
    Update = 1u << 0,
    FixedUpdate = 1u << 1,
    LateUpdate = 1u << 2,
    TriggerEnter = 1u << 3,
    TriggerStay = 1u << 4,
    TriggerExit = 1u << 5,
    AppPause = 1u << 6,
    AppFocus = 1u << 7,
    AppQuit = 1u << 8,
    // The lifecycle hooks: a component that does not override one is not called for it
    // (a scene of thousands of parts would otherwise make tens of thousands of empty calls).
    Awake = 1u << 9,
    OnEnable = 1u << 10,
    Start = 1u << 11,
    OnDisable = 1u << 12,
    OnDestroy = 1u << 13,
};
}

class Component : public Object {
public:
    Component() = default;
    ~Component() override;

    GameObject& gameObject() const { return *_gameObject; }
    // Defined inline in GameObject.h (they need the object's class).
    inline Transform& transform() const;
    inline const std::string& name() const;
    inline const std::string& tag() const;
    inline bool CompareTag(std::string_view t) const;

    bool enabled() const { return _enabled; }
    void SetEnabled(bool value);
    // Awake has run, the component is enabled and its object is active in the hierarchy.
    bool isActiveAndEnabled() const;

    template <class T>
    T* GetComponent() const;
    template <class T>
    T* GetComponentInChildren(bool includeInactive = false) const;
    template <class T>
    T* GetComponentInParent() const;

    RoutineHandle StartCoroutine(Routine routine);
    void StopCoroutine(RoutineHandle handle);
    void StopAllCoroutines();

    // Hooks. Public so that the engine can tell at compile time which ones a class overrides.
    virtual void Awake() {}
    virtual void OnEnable() {}
    virtual void Start() {}
    virtual void FixedUpdate() {}
    virtual void Update() {}
    virtual void LateUpdate() {}
    virtual void OnDisable() {}
    virtual void OnDestroy() {}
    virtual void OnTriggerEnter(Collider& /*other*/) {}
    virtual void OnTriggerStay(Collider& /*other*/) {}
    virtual void OnTriggerExit(Collider& /*other*/) {}
    virtual void OnApplicationPause(bool /*paused*/) {}
    virtual void OnApplicationFocus(bool /*focused*/) {}
    virtual void OnApplicationQuit() {}

    uint32_t HookMask() const { return _hooks; }
    bool IsDestroyPending() const { return _destroyPending; }

protected:
    // Says that Update has nothing to do (true) until the component says otherwise
    // (false): the engine then passes it by without a call. It keeps its place in the
    // update order, so waking before its turn still updates it in that frame.
    void SleepUpdate(bool asleep);
    // The same for LateUpdate.
    void SleepLateUpdate(bool asleep);

private:
    friend class GameObject;
    friend struct EngineAccess;
    friend void Destroy(Component* obj, float delay);
    GameObject* _gameObject = nullptr;
    uint32_t _hooks = 0;
    bool _enabled = true;
    bool _awoken = false;
    bool _started = false;
    bool _onEnableCalled = false;  // OnEnable ran and OnDisable has not yet
    bool _destroyPending = false;
    bool _destroyed = false;
    bool _updateAsleep = false;
    bool _lateAsleep = false;
    int32_t _listIndex[3] = {-1, -1, -1};  // positions in the Update / FixedUpdate / LateUpdate lists
    int32_t _allIndex = -1;                 // position in the list of all components
    std::vector<uint32_t> _routines;        // running routine records owned by this component
    friend struct RoutineAccess;
};

// Which hooks T overrides, found from the types of its member pointers.
template <class T>
constexpr uint32_t HookMaskOf() {
    uint32_t m = 0;
    if constexpr (!std::is_same_v<decltype(&T::Update), void (Component::*)()>) m |= Hook::Update;
    if constexpr (!std::is_same_v<decltype(&T::FixedUpdate), void (Component::*)()>) m |= Hook::FixedUpdate;
    if constexpr (!std::is_same_v<decltype(&T::LateUpdate), void (Component::*)()>) m |= Hook::LateUpdate;
    if constexpr (!std::is_same_v<decltype(&T::OnTriggerEnter), void (Component::*)(Collider&)>) m |= Hook::TriggerEnter;
    if constexpr (!std::is_same_v<decltype(&T::OnTriggerStay), void (Component::*)(Collider&)>) m |= Hook::TriggerStay;
    if constexpr (!std::is_same_v<decltype(&T::OnTriggerExit), void (Component::*)(Collider&)>) m |= Hook::TriggerExit;
    if constexpr (!std::is_same_v<decltype(&T::OnApplicationPause), void (Component::*)(bool)>) m |= Hook::AppPause;
    if constexpr (!std::is_same_v<decltype(&T::OnApplicationFocus), void (Component::*)(bool)>) m |= Hook::AppFocus;
    if constexpr (!std::is_same_v<decltype(&T::OnApplicationQuit), void (Component::*)()>) m |= Hook::AppQuit;
    if constexpr (!std::is_same_v<decltype(&T::Awake), void (Component::*)()>) m |= Hook::Awake;
    if constexpr (!std::is_same_v<decltype(&T::OnEnable), void (Component::*)()>) m |= Hook::OnEnable;
    if constexpr (!std::is_same_v<decltype(&T::Start), void (Component::*)()>) m |= Hook::Start;
    if constexpr (!std::is_same_v<decltype(&T::OnDisable), void (Component::*)()>) m |= Hook::OnDisable;
    if constexpr (!std::is_same_v<decltype(&T::OnDestroy), void (Component::*)()>) m |= Hook::OnDestroy;
    return m;
}

}  // namespace engine

#pragma once
// The two singleton bases of the game's single-instance components.
//
// CrossSceneSingelton<T>: one T for the whole run. Instance() finds the first active T
// in the loaded scenes or creates one on an object "(singleton) <type name>" that is
// kept across scene loads. Once any T is destroyed, Instance() answers none for the
// rest of the run (the application is taken to be quitting).
//
// SceneSingleton<T>: one T per scene, found or created on demand (object named after
// the type), gone with its scene.
//
// The statics of both belong to the engine run: they are put back when the run ends, so
// a new run starts with no instance and not quitting.
#include <atomic>
#include <mutex>
#include <string>
#include <typeinfo>

#include "engine/core/GameObject.h"
#include "engine/core/RunState.h"

// T's namespace-qualified type name with '.' between the parts ("SessionSystem.ApplicationStates").
std::string QualifiedTypeName(const std::type_info& type);

template <class T>
class CrossSceneSingelton : public engine::Component {
public:
    static T* Instance() {
        if (applicationIsQuitting) return nullptr;
        // Recursive: T's Awake may read Instance() while it is being created.
        std::lock_guard<std::recursive_mutex> lock(_lock);
        JoinRun();
        if (!_instance) {
            _instance = engine::FindObjectOfType<T>();
            if (engine::FindObjectsOfType<T>().size() > 1) return _instance.Get();
            if (!_instance) {
                // Built inactive so that the instance is stored before T's Awake runs.
                auto* go = engine::GameObject::Create("(singleton) " + QualifiedTypeName(typeid(T)));
                go->SetActive(false);
                _instance = go->template AddComponent<T>();
                engine::DontDestroyOnLoad(go);
                go->SetActive(true);
            }
        }
        return _instance.Get();
    }

    // Any T destroyed marks the run as quitting. A derived class that defines its own
    // OnDestroy replaces this.
    void OnDestroy() override {
        JoinRun();
        applicationIsQuitting = true;
    }

    static inline engine::Ref<T> _instance;
    static inline std::recursive_mutex _lock;
    static inline std::atomic<bool> applicationIsQuitting{false};

private:
    struct RunEnd {
        ~RunEnd() {
            _instance = {};
            applicationIsQuitting = false;
        }
    };
    static void JoinRun() { (void)engine::PerRun<RunEnd>::Get(); }
};

template <class T>
class SceneSingleton : public engine::Component {
public:
    static T* Instance() {
        (void)engine::PerRun<RunEnd>::Get();
        if (!instance) {
            T* found = engine::FindObjectOfType<T>();
            if (!found) found = engine::GameObject::Create(QualifiedTypeName(typeid(T)))->template AddComponent<T>();
            instance = found;
        }
        return instance.Get();
    }

    // Keeps `value` as the instance when none is held and its object carries a T;
    // otherwise destroys it at once.
    static void SetInstance(T* value) {
        if (!value) return;
        (void)engine::PerRun<RunEnd>::Get();
        if (!instance && value->gameObject().template GetComponent<T>()) {
            instance = value;
            return;
        }
        engine::DestroyImmediate(value);
    }

    static inline engine::Ref<T> instance;

private:
    struct RunEnd {
        ~RunEnd() { instance = {}; }
    };
};

#pragma once
// A herding scene at the game's scale: 60 herd slots trailing a lead animal on a wide
// circle, 250 loose animals wandering (turned boxes and capsules), 20 tractors driving
// circles, 70 pick-ups (bobbing spheres, tumbling boxes), all trigger colliders moved by
// their Transforms; optionally 100 dynamic bodies thrown again and again. The motion is
// a pure function of the step number, so every variant sees the same poses.
#include <array>
#include <cmath>
#include <random>
#include <vector>

#include "engine/core/GameObject.h"
#include "engine/physics/Collider.h"
#include "engine/physics/Physics.h"
#include "engine/physics/Rigidbody.h"

namespace bench {

using namespace engine;

inline constexpr float kStep = 0.02f;
enum Layer { kHerd = 9, kLoose = 10, kTractor = 11, kPickup = 12, kThrown = 13 };

// Counts the trigger hooks it receives; optionally records them for comparison.
struct HookLog {
    long enters = 0, stays = 0, exits = 0;
    bool record = false;
    std::vector<std::array<int, 3>> events;  // phase (0 enter, 1 stay, 2 exit), self, other
};
inline HookLog& Hooks() {
    static HookLog log;
    return log;
}

class Listener : public Component {
public:
    explicit Listener(int id) : id(id) {}
    void OnTriggerEnter(Collider& other) override { Note(0, other, Hooks().enters); }
    void OnTriggerStay(Collider& other) override { Note(1, other, Hooks().stays); }
    void OnTriggerExit(Collider& other) override { Note(2, other, Hooks().exits); }
    const int id;

private:
    void Note(int phase, Collider& other, long& count) {
        ++count;
        if (Hooks().record) Hooks().events.push_back({phase, id, other.GetComponent<Listener>()->id});
    }
};

struct Mover {
    Transform* transform;
    int kind;  // 0 herd slot, 1 loose animal, 2 tractor, 3 bobbing pick-up, 4 tumbling pick-up
    int index;
    Vector3 base;
    float phase, rate, radius;
    Vector3 axis;
};

class BenchScene {
public:
    std::vector<Collider*> colliders;  // triggers, in the order they were enabled
    std::vector<Mover> movers;
    std::vector<Rigidbody*> thrown;

    void Build(bool withBodies, uint32_t seed = 7) {
        _rng.seed(seed);
        for (int i = 0; i < 60; ++i)
            Add(0, i, kHerd, [](GameObject* go) {
                return go->AddComponent<SphereCollider>(Trigger<SphereColliderSettings>({.radius = 0.45f}));
            });
        for (int i = 0; i < 250; ++i)
            Add(1, i, kLoose, [i](GameObject* go) -> Collider* {
                if (i % 2 == 0)
                    return go->AddComponent<BoxCollider>(
                        Trigger<BoxColliderSettings>({.center = {0, 0.3f, 0}, .size = {0.6f, 0.6f, 1.0f}}));
                return go->AddComponent<CapsuleCollider>(Trigger<CapsuleColliderSettings>(
                    {.center = {0, 0.3f, 0}, .radius = 0.3f, .height = 1.2f, .direction = 2}));
            });
        for (int i = 0; i < 20; ++i)
            Add(2, i, kTractor, [](GameObject* go) {
                return go->AddComponent<BoxCollider>(
                    Trigger<BoxColliderSettings>({.center = {0, 1, 0}, .size = {2, 2, 3}}));
            });
        for (int i = 0; i < 70; ++i)
            Add(i < 50 ? 3 : 4, i, kPickup, [i](GameObject* go) -> Collider* {
                if (i < 50) return go->AddComponent<SphereCollider>(Trigger<SphereColliderSettings>({.radius = 0.4f}));
                return go->AddComponent<BoxCollider>(Trigger<BoxColliderSettings>({.size = {0.8f, 0.8f, 0.8f}}));
            });
        Physics::IgnoreLayerCollision(kPickup, kPickup);
        Physics::IgnoreLayerCollision(kTractor, kPickup);
        if (withBodies) AddBodies();
    }

    // Poses of every mover at `step`, and the throws due at it.
    void Move(int step) {
        const float t = float(step) * kStep;
        for (const Mover& m : movers) {
            Vector3 p;
            Quaternion q;
            Pose(m, t, p, q);
            m.transform->SetPositionAndRotation(p, q);
        }
        for (size_t i = 0; i < thrown.size(); ++i)
            if ((step + int(i) * 7) % 150 == 0) Throw(*thrown[i]);
    }

private:
    template <class S>
    static S Trigger(S s) {
        s.isTrigger = true;
        return s;
    }
    float U(float lo, float hi) { return std::uniform_real_distribution<float>(lo, hi)(_rng); }

    template <class Make>
    void Add(int kind, int index, int layer, Make make) {
        GameObject* go = GameObject::Create("m");
        go->SetLayer(layer);
        go->AddComponent<Listener>(int(colliders.size()));
        Mover m{&go->transform(),
                kind,
                index,
                Vector3(U(-40, 40), 0, U(-40, 40)),
                U(0, 6.28f),
                U(0.3f, 1.2f),
                U(10, 30),
                glm::normalize(Vector3(U(-1, 1), U(-1, 1), U(-1, 1)) + Vector3(0.01f))};
        movers.push_back(m);
        colliders.push_back(make(go));
        Vector3 p;
        Quaternion q;
        Pose(m, 0.0f, p, q);
        go->transform().SetPositionAndRotation(p, q);
    }

    static Vector3 Circle(float radius, float angle) { return {radius * std::cos(angle), 0, radius * std::sin(angle)}; }
    static Quaternion Facing(float angle) { return Quat::LookRotation(Vector3(-std::sin(angle), 0, std::cos(angle))); }

    void Pose(const Mover& m, float t, Vector3& p, Quaternion& q) const {
        switch (m.kind) {
            case 0: {  // a herd slot: where the lead was 0.09 s per slot ago, on a circle of 25
                float angle = 0.44f * (t - 0.09f * float(m.index + 1));
                p = Circle(25, angle) + Vector3(0, 0.5f, 0);
                q = Facing(angle);
                break;
            }
            case 1:  // a loose animal wandering around its spot
                p = m.base + Vector3(2 * std::sin(m.rate * t + m.phase), 0, 2 * std::cos(0.7f * m.rate * t + m.phase));
                q = Quat::AngleAxis(Mathf::Rad2Deg * (m.phase + 0.5f * m.rate * t), Vec3::up);
                break;
            case 2: {  // a tractor on a circle at about 8 units per second
                float angle = m.phase + 8.0f / m.radius * t;
                p = m.base * 0.3f + Circle(m.radius, angle);
                q = Facing(angle);
                break;
            }
            case 3:  // a bobbing pick-up
                p = m.base + Vector3(0, 0.5f + 0.3f * std::sin(2 * t + m.phase), 0);
                q = Quat::identity;
                break;
            default:  // a box tumbling in place about its own axis
                p = m.base + Vector3(0, 0.6f, 0);
                q = Quat::AngleAxis(Mathf::Rad2Deg * (m.phase + 3 * m.rate * t), m.axis);
                break;
        }
    }

    void AddBodies() {
        for (int i = 0; i < 100; ++i) {
            GameObject* go = GameObject::Create("thrown");
            go->SetLayer(kThrown);
            go->transform().SetPosition(Vector3(U(-40, 40), 0, U(-40, 40)));
            go->AddComponent<Listener>(-1 - i);
            thrown.push_back(go->AddComponent<Rigidbody>());
            if (i < 40)
                go->AddComponent<BoxCollider>(BoxColliderSettings{.center = {0, 0.3f, 0}, .size = {0.6f, 0.6f, 1.0f}});
            else if (i < 70)
                go->AddComponent<CapsuleCollider>(
                    CapsuleColliderSettings{.center = {0, 0.3f, 0}, .radius = 0.3f, .height = 1.2f, .direction = 2});
            else
                go->AddComponent<SphereCollider>(SphereColliderSettings{.center = {0, 0.25f, 0}, .radius = 0.25f});
        }
    }

    // An animal knocked off the herd: x and z in [-6, 6], y in [7, 9], also as a spin.
    void Throw(Rigidbody& rb) {
        Vector3 r(U(-6, 6), U(7, 9), U(-6, 6));
        rb.AddForce(r, ForceMode::Impulse);
        rb.AddTorque(r, ForceMode::Impulse);
    }

    std::mt19937 _rng;
};

}  // namespace bench

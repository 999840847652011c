// The trigger system against the all-pairs reference on a busy scene: every step's
// enter, stay and exit records must match, in the same order.
#include <functional>
#include <random>
#include <string>
#include <vector>

#include "tests/engine/physics/BruteForceTriggers.h"
#include "tests/engine/physics/PhysicsFixture.h"

namespace engine::testing {
namespace {

struct Walker {
    GameObject* go;
    Collider* collider;
    Vector3 velocity;
    Vector3 spin;  // degrees per step about each axis
};

class ReferenceScene : public PhysicsTest {
protected:
    using Lines = std::vector<std::string>;

    void Build(int count, uint32_t seed) {
        std::mt19937 rng(seed);
        auto u = [&](float lo, float hi) { return std::uniform_real_distribution<float>(lo, hi)(rng); };
        for (int i = 0; i < count; ++i) {
            std::string name = "C";
            name += std::to_string(i);
            GameObject* go = Object(name, Vector3(u(-4, 4), u(-1, 1), u(-4, 4)));
            go->transform().SetRotation(Quat::Euler(u(0, 360), u(0, 360), u(0, 360)));
            go->SetLayer(i % 4);
            const bool trigger = i % 3 != 0;
            Collider* c = nullptr;
            switch (i % 3) {
                case 0:
                    c = go->AddComponent<SphereCollider>(
                        SphereColliderSettings{.radius = u(0.2f, 0.8f), .isTrigger = trigger});
                    break;
                case 1:
                    c = go->AddComponent<BoxCollider>(
                        BoxColliderSettings{.center = {0, u(-0.3f, 0.3f), 0},
                                            .size = {u(0.3f, 1.5f), u(0.3f, 1.5f), u(0.3f, 1.5f)},
                                            .isTrigger = trigger});
                    break;
                default:
                    c = go->AddComponent<CapsuleCollider>(CapsuleColliderSettings{.radius = u(0.2f, 0.5f),
                                                                                  .height = u(0.5f, 2.0f),
                                                                                  .direction = i % 5 % 3,
                                                                                  .isTrigger = trigger});
                    break;
            }
            if (i % 7 == 0) go->AddComponent<Rigidbody>(RigidbodySettings{.isKinematic = true});
            if (i % 11 == 5) go->transform().SetLocalScale(Vector3(u(0.5f, 1.5f), u(0.5f, 1.5f), u(0.5f, 1.5f)));
            walkers.push_back({go, c, Vector3(u(-0.15f, 0.15f), u(-0.05f, 0.05f), u(-0.15f, 0.15f)),
                               Vector3(u(-4, 4), u(-4, 4), u(-4, 4))});
        }
        Physics::IgnoreLayerCollision(2, 3);
    }

    // Every walker moves when `moves(index)` says so; the others rest where they are.
    template <class Moves>
    void Move(Moves moves) {
        for (size_t i = 0; i < walkers.size(); ++i) {
            if (!moves(i)) continue;
            Walker& w = walkers[i];
            Transform& t = w.go->transform();
            Vector3 p = t.position() + w.velocity;
            for (int a = 0; a < 3; ++a) {
                float bound = a == 1 ? 1.0f : 4.0f;
                if (std::fabs(p[a]) > bound) w.velocity[a] = -w.velocity[a];
            }
            t.SetPositionAndRotation(p, t.rotation() * Quat::Euler(w.spin));
        }
    }

    Lines Expected(std::vector<RefEvent>& events) {
        std::vector<RefCollider> cs;
        for (size_t i = 0; i < walkers.size(); ++i)
            cs.push_back({walkers[i].collider->ComputeWorldShape(), walkers[i].go->layer(),
                          walkers[i].collider->isTrigger(), int(i), -1});
        events.clear();
        reference.Step(
            cs, [](int a, int b) { return !Physics::GetIgnoreLayerCollision(a, b); }, events);
        Lines out;
        for (const RefEvent& e : events) {
            const char* phase = e.phase == 'E' ? "enter" : e.phase == 'S' ? "stay" : "exit";
            const std::string& a = walkers[size_t(e.a)].go->name();
            const std::string& b = walkers[size_t(e.b)].go->name();
            out.push_back(std::string(phase) + " " + a + " " + b);
            out.push_back(std::string(phase) + " " + b + " " + a);
        }
        return out;
    }

    // Runs `steps` steps, each after `change(step)`, and compares every step's records
    // with the reference; the scene must see at least `turnover` enters and exits.
    void Play(int steps, const std::function<void(int)>& change, int turnover) {
        std::vector<RefEvent> events;
        int enters = 0, exits = 0;
        for (int s = 1; s <= steps; ++s) {
            change(s);
            RunSteps(1);
            Lines expected = Expected(events);
            ASSERT_EQ(At(s), expected) << "step " << s;
            for (const RefEvent& e : events) enters += e.phase == 'E', exits += e.phase == 'X';
        }
        EXPECT_GT(enters, turnover) << "the scene must keep pairs coming and going";
        EXPECT_GT(exits, turnover);
    }

    std::vector<Walker> walkers;
    BruteForceTriggers reference;
};

TEST_F(ReferenceScene, SameRecordsAsAllPairsOverManySteps) {
    Build(45, 2024);
    Play(300, [&](int) { Move([](size_t) { return true; }); }, 100);
}

// Most colliders rest in most steps, as on a game map: pairs of resting colliders must
// still follow every change of layer, layer matrix, trigger flag and shape.
TEST_F(ReferenceScene, SameRecordsWhileMostCollidersRest) {
    Build(45, 7);
    // A trigger floor wider than any grid of cells, turning now and then.
    GameObject* floor = Object("Floor", Vector3(0.0f, -0.5f, 0.0f));
    auto* wide = floor->AddComponent<BoxCollider>(BoxColliderSettings{.size = {400, 0.4f, 300}, .isTrigger = true});
    walkers.push_back({floor, wide, Vector3(0.0f), Vector3(0, 3, 0)});
    Play(
        300,
        [&](int s) {
            Move([s](size_t i) { return (size_t(s / 6) + i) % 5 == 0; });
            if (s % 40 == 10) Physics::IgnoreLayerCollision(0, 1, s % 80 == 10);
            if (s % 30 == 15) walkers[size_t(s) % walkers.size()].go->SetLayer(s % 4);
            if (s % 25 == 20) {
                Collider* c = walkers[size_t(s * 7) % walkers.size()].collider;
                c->SetIsTrigger(!c->isTrigger());
            }
            if (s % 50 == 35)
                if (auto* box = dynamic_cast<BoxCollider*>(walkers[size_t(s) % walkers.size()].collider))
                    box->SetSize(box->size() * 1.6f);
        },
        30);
}

// Colliders that leap far out and back: the cells must take in places far from where
// the scene began, and one too far out for any grid of cells, pairing there too.
TEST_F(ReferenceScene, SameRecordsWhileCollidersLeapFarAndBack) {
    Build(45, 11);
    const Vector3 far[] = {{600, 0, -450}, {600.5f, 0, -450}, {-30000, 0, 25000}, {-30000.5f, 0, 25000}, {40, 0, 40}};
    Play(
        300,
        [&](int s) {
            Move([s](size_t i) { return (size_t(s / 4) + i) % 3 == 0; });
            const size_t first = size_t(s / 20) * 5;
            for (size_t k = 0; k < std::size(far); ++k) {
                Transform& t = walkers[(first + k) % walkers.size()].go->transform();
                if (s % 20 == 5) t.SetPosition(far[k]);
                if (s % 20 == 15) t.SetPosition(Vector3(float(k) - 2.0f, 0.0f, 0.5f));
            }
        },
        30);
}

// Bounds that land exactly on the edges of the ground cells (multiples of 4 on x and z)
// as colliders step across them: a collider must meet one that it only touches at an
// edge, from whichever cell it comes.
TEST_F(ReferenceScene, SameRecordsWhileBoundsStepOntoCellEdges) {
    auto named = [](const char* prefix, int n) {
        std::string name = prefix;
        name += std::to_string(n);
        return name;
    };
    auto add = [&](GameObject* go, const Vector3& velocity) {
        walkers.push_back({go, go->GetComponent<Collider>(), velocity, Vector3(0.0f)});
    };
    // Resting boxes of size 1 whose low face lies on an edge x = 4k or z = 4k.
    for (int k = -2; k <= 2; ++k) {
        const float edge = 4.0f * float(k);
        add(Box(named("X", k), Vector3(edge + 0.5f, 0.0f, 0.5f), Vector3(1.0f), false), Vector3(0.0f));
        add(Box(named("Z", k), Vector3(0.5f, 0.0f, edge + 0.5f), Vector3(1.0f), false), Vector3(0.0f));
    }
    // Trigger boxes moving by exact quarters, so that their faces reach every edge.
    const float speeds[] = {0.25f, -0.25f, 0.5f, -0.75f};
    const size_t first = walkers.size();
    for (int i = 0; i < 4; ++i) {
        const bool alongX = i % 2 == 0;
        const Vector3 at = alongX ? Vector3(-1.5f + float(i), 0.0f, 0.5f) : Vector3(0.5f, 0.0f, 1.5f - float(i));
        const Vector3 v = alongX ? Vector3(speeds[i], 0.0f, 0.0f) : Vector3(0.0f, 0.0f, speeds[i]);
        add(Box(named("M", i), at, Vector3(1.0f, 1.0f, 2.0f - float(i % 2)), true), v);
    }
    Play(
        200,
        [&](int) {
            for (size_t i = first; i < walkers.size(); ++i) {
                Walker& w = walkers[i];
                Transform& t = w.go->transform();
                const Vector3 p = t.position() + w.velocity;
                if (std::fabs(p.x) > 9.0f || std::fabs(p.z) > 9.0f) w.velocity = -w.velocity;
                t.SetPosition(p);
            }
        },
        20);
}

}  // namespace
}  // namespace engine::testing

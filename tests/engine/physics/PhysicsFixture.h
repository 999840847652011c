#pragma once
// The engine fixture with a fixed-step counter, a component that records its trigger
// hooks, and helpers that build collider objects.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "engine/core/Time.h"
#include "engine/physics/Collider.h"
#include "engine/physics/Physics.h"
#include "engine/physics/Rigidbody.h"
#include "tests/support/EngineFixture.h"

namespace engine::testing {

// Counts fixed steps (FixedUpdate runs just before the physics of the same step).
class StepCounter : public Component {
public:
    explicit StepCounter(int* steps) : _steps(steps) {}
    void FixedUpdate() override { ++*_steps; }

private:
    int* _steps;
};

// Writes "<step> <enter|stay|exit> <self> <other>" for every trigger hook it receives.
class Recorder : public Component {
public:
    Recorder(std::vector<std::string>* log, const int* steps) : _log(log), _steps(steps) {}
    void OnTriggerEnter(Collider& other) override { Record("enter", other); }
    void OnTriggerStay(Collider& other) override { Record("stay", other); }
    void OnTriggerExit(Collider& other) override { Record("exit", other); }
    // Runs after each record, with the hook's name: lets a test act inside a hook.
    std::function<void(const std::string& hook, Collider& other)> then;

private:
    void Record(const char* hook, Collider& other) {
        _log->push_back(std::to_string(*_steps) + " " + hook + " " + name() + " " + other.name());
        if (then) then(hook, other);
    }
    std::vector<std::string>* _log;
    const int* _steps;
};

class PhysicsTest : public EngineTest {
protected:
    void SetUp() override {
        EngineTest::SetUp();
        GameObject::Create("StepCounter")->AddComponent<StepCounter>(&steps);
    }

    // Runs frames until `n` more fixed steps have run.
    void RunSteps(int n) {
        const int target = steps + n;
        while (steps < target) RunFrames(1);
    }

    GameObject* Object(const std::string& name, const Vector3& position, bool record = true) {
        GameObject* go = GameObject::Create(name);
        go->transform().SetPosition(position);
        if (record) recorders.push_back(go->AddComponent<Recorder>(&log, &steps));
        return go;
    }
    GameObject* Sphere(const std::string& name, const Vector3& p, float radius, bool trigger) {
        GameObject* go = Object(name, p);
        go->AddComponent<SphereCollider>(SphereColliderSettings{.radius = radius, .isTrigger = trigger});
        return go;
    }
    GameObject* Box(const std::string& name, const Vector3& p, const Vector3& size, bool trigger) {
        GameObject* go = Object(name, p);
        go->AddComponent<BoxCollider>(BoxColliderSettings{.size = size, .isTrigger = trigger});
        return go;
    }

    // The records of one step.
    std::vector<std::string> At(int step) const {
        std::vector<std::string> out;
        const std::string prefix = std::to_string(step) + " ";
        for (const auto& l : log)
            if (l.rfind(prefix, 0) == 0) out.push_back(l.substr(prefix.size()));
        return out;
    }
    int Count(const std::string& part) const {
        int n = 0;
        for (const auto& l : log)
            if (l.find(part) != std::string::npos) ++n;
        return n;
    }

    int steps = 0;
    std::vector<std::string> log;
    std::vector<Recorder*> recorders;
};

}  // namespace engine::testing

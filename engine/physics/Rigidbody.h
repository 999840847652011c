#pragma once
// A rigid body: makes the colliders of its object (and of its children that have no
// body of their own) move as one. Dynamic bodies are simulated and write their pose
// back to their Transform after every fixed step; kinematic bodies follow their
// Transform and push dynamic ones. Moving the Transform of a dynamic body teleports it
// (its velocity is kept).
//
// What a dynamic body touches: the ground under every dynamic body; other solid
// (non-trigger) colliders through its own solid colliders. A dynamic body that has only
// trigger colliders (or whose colliders are all disabled) rests on the ground with their
// shapes and passes through everything else; one with no collider at all rests on the
// ground as a small sphere. Mass spreads over the colliders by volume. A body that has
// stayed nearly still for half a second sleeps until something pushes or moves it.
#include <cstdint>

#include "engine/core/Component.h"
#include "engine/math/Math.h"

namespace engine {

class PhysicsWorld;

namespace detail {
// What a Rigidbody asks of the simulation before the next step.
struct BodyCommands {
    Vector3 force{0.0f}, acceleration{0.0f}, impulse{0.0f}, velocityChange{0.0f};
    Vector3 torque{0.0f}, angularAcceleration{0.0f}, angularImpulse{0.0f}, angularVelocityChange{0.0f};
    bool setVelocity = false, setAngularVelocity = false;
    Vector3 velocity{0.0f}, angularVelocity{0.0f};
    int sleep = 0;  // 1 wake up, -1 go to sleep
    bool pending = false;  // anything above was asked since the last step
};
}  // namespace detail

enum class ForceMode {
    Force,           // mass × distance / time², applied over the next fixed step
    Acceleration,    // distance / time², over the next step, whatever the mass
    Impulse,         // mass × distance / time, at once at the next step
    VelocityChange,  // distance / time, at once, whatever the mass
};

struct RigidbodySettings {
    float mass = 1.0f;
    bool isKinematic = false;
    bool useGravity = true;
    float drag = 0.0f;                // linear damping, per second
    float angularDrag = 0.05f;        // angular damping, per second
    float maxAngularVelocity = 7.0f;  // radians per second
    float friction = 0.6f;
    float bounciness = 0.0f;
    float rollingFriction = 0.3f;  // lets rolling and tumbling bodies come to rest
};

class Rigidbody : public Component {
public:
    Rigidbody() = default;
    explicit Rigidbody(const RigidbodySettings& s);

    const RigidbodySettings& settings() const { return _settings; }
    // Values out of range are clamped (mass at least 1e-7, drags at least 0, ...).
    void Configure(const RigidbodySettings& s);

    float mass() const { return _settings.mass; }
    void SetMass(float m);
    bool isKinematic() const { return _settings.isKinematic; }
    void SetIsKinematic(bool value);
    bool useGravity() const { return _settings.useGravity; }
    void SetUseGravity(bool value);
    float drag() const { return _settings.drag; }
    void SetDrag(float d);
    float angularDrag() const { return _settings.angularDrag; }
    void SetAngularDrag(float d);
    float maxAngularVelocity() const { return _settings.maxAngularVelocity; }
    void SetMaxAngularVelocity(float w);

    // World velocity (units per second) as of the last step, or as last set.
    Vector3 velocity() const;
    void SetVelocity(const Vector3& v);
    // World angular velocity in radians per second.
    Vector3 angularVelocity() const;
    void SetAngularVelocity(const Vector3& w);

    // Forces and torques are in world axes and act at the next fixed step; a kinematic
    // body ignores them.
    void AddForce(const Vector3& force, ForceMode mode = ForceMode::Force);
    void AddRelativeForce(const Vector3& force, ForceMode mode = ForceMode::Force);
    void AddTorque(const Vector3& torque, ForceMode mode = ForceMode::Force);
    void AddRelativeTorque(const Vector3& torque, ForceMode mode = ForceMode::Force);

    // The world centre of mass (from the colliders' volumes) as of the last step.
    Vector3 worldCenterOfMass() const;
    bool IsSleeping() const;
    // Whether the body is registered with the physics world (enabled and active).
    bool IsRegistered() const { return _slot >= 0; }
    void WakeUp();
    void Sleep();

    void OnEnable() override;
    void OnDisable() override;
    void OnDestroy() override;

private:
    friend class PhysicsWorld;
    void Changed() { ++_revision; }

    RigidbodySettings _settings;
    detail::BodyCommands _commands;
    uint32_t _revision = 1;
    int32_t _slot = -1;
};

}  // namespace engine

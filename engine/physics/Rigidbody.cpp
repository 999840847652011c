/*
 * Keeps a body's settings and its requests to the simulation on the component itself, so calls
 * made between steps only write fields. Settings are clamped and raise _revision, by which the
 * world can tell that the ones it applied are stale. Forces, velocities and sleep requests gather
 * in _commands for the next step. Getters read back from the world's Dynamics through _slot, which
 * is negative while the body is unregistered.
 */
#include "engine/physics/Rigidbody.h"

#include <algorithm>
#include <cmath>

#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/physics/Dynamics.h"
#include "engine/physics/PhysicsWorld.h"

namespace engine {

namespace {
bool Finite(const Vector3& v) { return std::isfinite(v.x) && std::isfinite(v.y) && std::isfinite(v.z); }

// Rejects the whole vector if one component is NaN or infinite. One such value added to a running
// total would stay in it, whatever finite forces followed.
bool CheckFinite(const Vector3& v, const char* what) {
    if (Finite(v)) return true;
    Log::Error(std::string("Rigidbody.") + what + ": the vector is not finite; ignored");
    return false;
}

// Sums per mode rather than into one total, since mass and step length enter each mode differently
// and are not known here. Two Force calls of (0, 10, 0) leave force at (0, 20, 0) and the other
// three untouched.
void Accumulate(const Vector3& v, ForceMode mode, Vector3& force, Vector3& acceleration, Vector3& impulse,
                Vector3& velocityChange) {
    switch (mode) {
        case ForceMode::Force:
            force += v;
            break;
        case ForceMode::Acceleration:
            acceleration += v;
            break;
        case ForceMode::Impulse:
            impulse += v;
            break;
        case ForceMode::VelocityChange:
            velocityChange += v;
            break;
    }
}
}  // namespace

Rigidbody::Rigidbody(const RigidbodySettings& s) { Configure(s); }

void Rigidbody::Configure(const RigidbodySettings& s) {
    RigidbodySettings c = s;
    // A non-finite mass becomes 1, while a finite one is only raised: -5 turns into 1e-7, so
    // dividing by the mass stays possible.
    c.mass = std::isfinite(s.mass) ? std::max(s.mass, 1e-7f) : 1.0f;
    // With 0 as the first argument, std::max also turns a NaN into 0, because the comparison with
    // NaN is false.
    c.drag = std::max(0.0f, s.drag);
    c.angularDrag = std::max(0.0f, s.angularDrag);
    c.maxAngularVelocity = std::max(0.0f, s.maxAngularVelocity);
    c.friction = std::max(0.0f, s.friction);
    c.bounciness = std::clamp(s.bounciness, 0.0f, 1.0f);
    c.rollingFriction = std::max(0.0f, s.rollingFriction);
    _settings = c;
    Changed();
}

void Rigidbody::SetMass(float m) {
    RigidbodySettings s = _settings;
    s.mass = m;
    Configure(s);
}
void Rigidbody::SetIsKinematic(bool value) {
    // An unchanged flag leaves the revision alone. The setters that go through Configure raise it
    // even for an equal value.
    if (value == _settings.isKinematic) return;
    _settings.isKinematic = value;
    Changed();
}
void Rigidbody::SetUseGravity(bool value) {
    if (value == _settings.useGravity) return;
    _settings.useGravity = value;
    Changed();
}
void Rigidbody::SetDrag(float d) {
    RigidbodySettings s = _settings;
    s.drag = d;
    Configure(s);
}
void Rigidbody::SetAngularDrag(float d) {
    RigidbodySettings s = _settings;
    s.angularDrag = d;
    Configure(s);
}
void Rigidbody::SetMaxAngularVelocity(float w) {
    RigidbodySettings s = _settings;
    s.maxAngularVelocity = w;
    Configure(s);
}

Vector3 Rigidbody::velocity() const {
    // A velocity still waiting in the commands wins, so a read straight after SetVelocity returns
    // what was set. Forces added since then don't show.
    if (_commands.setVelocity) return _commands.velocity;
    PhysicsWorld* w = PhysicsWorld::Current();
    return w && _slot >= 0 ? w->dynamics().Velocity(uint32_t(_slot)) : Vector3(0.0f);
}

void Rigidbody::SetVelocity(const Vector3& v) {
    if (!CheckFinite(v, "velocity")) return;
    // The last call wins, unlike AddForce, which sums. Totals already gathered are kept, not
    // cleared.
    _commands.setVelocity = true;
    _commands.pending = true;
    _commands.velocity = v;
}

Vector3 Rigidbody::angularVelocity() const {
    if (_commands.setAngularVelocity) return _commands.angularVelocity;
    PhysicsWorld* w = PhysicsWorld::Current();
    return w && _slot >= 0 ? w->dynamics().AngularVelocity(uint32_t(_slot)) : Vector3(0.0f);
}

void Rigidbody::SetAngularVelocity(const Vector3& v) {
    if (!CheckFinite(v, "angularVelocity")) return;
    _commands.setAngularVelocity = true;
    _commands.pending = true;
    _commands.angularVelocity = v;
}

void Rigidbody::AddForce(const Vector3& force, ForceMode mode) {
    if (!CheckFinite(force, "AddForce")) return;
    auto& c = _commands;
    c.pending = true;
    Accumulate(force, mode, c.force, c.acceleration, c.impulse, c.velocityChange);
}

void Rigidbody::AddRelativeForce(const Vector3& force, ForceMode mode) {
    // Turned into world axes with the pose at the time of the call; later rotation of the body
    // doesn't turn the stored force. AddForce does the finite check on the result.
    AddForce(transform().TransformDirection(force), mode);
}

void Rigidbody::AddTorque(const Vector3& torque, ForceMode mode) {
    if (!CheckFinite(torque, "AddTorque")) return;
    auto& c = _commands;
    c.pending = true;
    Accumulate(torque, mode, c.torque, c.angularAcceleration, c.angularImpulse, c.angularVelocityChange);
}

void Rigidbody::AddRelativeTorque(const Vector3& torque, ForceMode mode) {
    AddTorque(transform().TransformDirection(torque), mode);
}

Vector3 Rigidbody::worldCenterOfMass() const {
    PhysicsWorld* w = PhysicsWorld::Current();
    // A registered body may not have been built in the simulation yet; the object's position
    // stands in until it has.
    if (w && _slot >= 0 && w->dynamics().HasBody(uint32_t(_slot))) return w->dynamics().CenterOfMass(uint32_t(_slot));
    return transform().position();
}

bool Rigidbody::IsSleeping() const {
    PhysicsWorld* w = PhysicsWorld::Current();
    return w && _slot >= 0 && w->dynamics().Sleeping(uint32_t(_slot));
}

void Rigidbody::WakeUp() {
    // Shares one field with Sleep, so the later of the two calls before a step replaces the
    // earlier.
    _commands.sleep = 1;
    _commands.pending = true;
}
void Rigidbody::Sleep() {
    _commands.sleep = -1;
    _commands.pending = true;
}

// Get creates the world if there is none; the two hooks below use Current, so that tearing down a
// body after shutdown doesn't bring up a new world.
void Rigidbody::OnEnable() { PhysicsWorld::Get().Register(*this); }

void Rigidbody::OnDisable() {
    if (PhysicsWorld* w = PhysicsWorld::Current()) w->Unregister(*this);
}

void Rigidbody::OnDestroy() {
    if (PhysicsWorld* w = PhysicsWorld::Current()) w->Unregister(*this);
}

}  // namespace engine

/*
 * Turns the settings of box, sphere and capsule colliders into world shapes and keeps the physics
 * world informed. Enabling registers a collider, and disabling or destroying it takes it out
 * again. In between, a setter stores its value and calls Touch, which raises the revision and
 * notifies the world. ComputeWorldShape builds the shape afresh from the current Transform through
 * the type's own Place.
 */
#include "engine/physics/Collider.h"

#include <algorithm>
#include <cmath>

#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/physics/Rigidbody.h"

namespace engine {

namespace {
float MaxComponent(const Vector3& v) { return std::max(v.x, std::max(v.y, v.z)); }

// Where a Transform puts local points. Built from position, rotation and scale rather
// than the world matrix, which a root object never needs to compute.
struct Placement {
    // A root's local scale is its world scale, so lossyScale is asked for only when there is a
    // parent.
    explicit Placement(const Transform& t)
        : position(t.position()), rotation(t.rotation()), scale(t.parent() ? t.lossyScale() : t.localScale()) {}
    // Scale, then rotate, then move: at position (10, 0, 0) with scale 2 and no rotation, local
    // (1, 0, 0) lands at (12, 0, 0).
    Vector3 Point(const Vector3& local) const { return position + rotation * (scale * local); }
    Vector3 position;
    Quaternion rotation;
    Vector3 scale;
};
}  // namespace

// ---- Collider ----------------------------------------------------------------------------

void Collider::SetIsTrigger(bool value) {
    if (value == _isTrigger) return;
    _isTrigger = value;
    Touch();
}

void Collider::Touch() {
    ++_revision;
    // An unregistered collider has proxy -1, so only its revision rises.
    if (_proxy >= 0)
        if (PhysicsWorld* w = PhysicsWorld::Current()) w->Changed(uint32_t(_proxy));
}

Rigidbody* Collider::attachedRigidbody() const {
    Rigidbody* rb = GetComponentInParent<Rigidbody>();
    // A body that is not registered counts as none; the search does not go on further up.
    return rb && rb->IsRegistered() ? rb : nullptr;
}

WorldShape Collider::ComputeWorldShape() const {
    WorldShape s;
    Place(transform(), s);
    return s;
}

void Collider::OnEnable() { PhysicsWorld::Get().Register(*this); }

void Collider::OnDisable() {
    // Current() can be null, and then there is nothing to leave.
    if (PhysicsWorld* w = PhysicsWorld::Current()) w->Unregister(*this);
}

void Collider::OnDestroy() {
    if (PhysicsWorld* w = PhysicsWorld::Current()) w->Unregister(*this);
}

// ---- BoxCollider ---------------------------------------------------------------------------

BoxCollider::BoxCollider(const BoxColliderSettings& s)
    : Collider(s.isTrigger), _center(s.center), _size(glm::abs(s.size)) {}

void BoxCollider::SetCenter(const Vector3& c) {
    _center = c;
    Touch();
}

void BoxCollider::SetSize(const Vector3& s) {
    _size = glm::abs(s);
    Touch();
}

void BoxCollider::Place(const Transform& t, WorldShape& shape) const {
    Placement at(t);
    // The signed scale moves the centre, but the half extents need magnitudes: size (1, 2, 1) at
    // scale (-2, 1, 1) gives (1, 1, 0.5).
    shape.SetBox(at.Point(_center), at.rotation, _size * 0.5f * glm::abs(at.scale));
}

// ---- SphereCollider --------------------------------------------------------------------------

SphereCollider::SphereCollider(const SphereColliderSettings& s)
    : Collider(s.isTrigger), _center(s.center), _radius(std::max(0.0f, s.radius)) {}

void SphereCollider::SetCenter(const Vector3& c) {
    _center = c;
    Touch();
}

void SphereCollider::SetRadius(float r) {
    _radius = std::max(0.0f, r);
    Touch();
}

// A sphere stays a sphere under any scale: the largest axis scale sets its radius.
void SphereCollider::Place(const Transform& t, WorldShape& shape) const {
    Placement at(t);
    // Radius 0.5 at scale (1, 3, -4) gives 2.
    shape.SetSphere(at.Point(_center), _radius * MaxComponent(glm::abs(at.scale)));
}

// ---- CapsuleCollider -------------------------------------------------------------------------

CapsuleCollider::CapsuleCollider(const CapsuleColliderSettings& s)
    : Collider(s.isTrigger), _center(s.center), _radius(std::max(0.0f, s.radius)), _height(std::max(0.0f, s.height)) {
    // Goes through the setter for its range check; a bad axis leaves the default, 1.
    SetDirection(s.direction);
}

void CapsuleCollider::SetCenter(const Vector3& c) {
    _center = c;
    Touch();
}

void CapsuleCollider::SetRadius(float r) {
    _radius = std::max(0.0f, r);
    Touch();
}

void CapsuleCollider::SetHeight(float h) {
    _height = std::max(0.0f, h);
    Touch();
}

void CapsuleCollider::SetDirection(int axis) {
    if (axis < 0 || axis > 2) {
        Log::Error("CapsuleCollider direction must be 0, 1 or 2");
        return;
    }
    _direction = axis;
    Touch();
}

// The scale along the axis stretches the height; the larger of the other two the radius.
void CapsuleCollider::Place(const Transform& t, WorldShape& shape) const {
    Placement at(t);
    const Vector3 scale = glm::abs(at.scale);
    const int d = _direction;
    float radius = _radius * std::max(scale[(d + 1) % 3], scale[(d + 2) % 3]);
    // At least two radii, so the segment below never gets a negative length; at exactly two, the
    // capsule is a sphere.
    float height = std::max(_height * scale[d], 2.0f * radius);
    Vector3 axis(0.0f);
    axis[d] = 1.0f;
    // Centre to cap centre. Radius 0.5, height 2, axis y and scale (1, 3, 2) give radius 1, height
    // 6 and a half segment of 2.
    Vector3 half = at.rotation * axis * (0.5f * height - radius);
    Vector3 c = at.Point(_center);
    shape.SetCapsule(c - half, c + half, radius);
}

}  // namespace engine

#pragma once
// Colliders: box, sphere and capsule shapes on a game object. A collider takes part in
// physics while it is enabled and its object is active. A Rigidbody on the same object
// or a parent makes it move with that body; without one it is static, but still follows
// its Transform when that moves.
//
// A trigger collider reports OnTriggerEnter / Stay / Exit for every other collider it
// overlaps (solid or trigger, with or without a body) and pushes nothing. Disabling a
// collider, deactivating or destroying its object ends its overlaps without an exit.
#include <cstdint>

#include "engine/core/Component.h"
#include "engine/math/Math.h"
#include "engine/physics/Shapes.h"

namespace engine {

class Rigidbody;
class PhysicsWorld;

class Collider : public Component {
public:
    bool isTrigger() const { return _isTrigger; }
    void SetIsTrigger(bool value);
    // The body this collider moves with (on its object or a parent), or none.
    Rigidbody* attachedRigidbody() const;

    // The shape placed by the object's current Transform (scale included).
    WorldShape ComputeWorldShape() const;
    // The world bounds of that shape.
    Aabb bounds() const { return ComputeWorldShape().Bounds(); }

    // Whether the collider is registered with the physics world (enabled and active).
    bool IsRegistered() const { return _proxy >= 0; }
    // Rises whenever a shape setting or the trigger flag changes.
    uint32_t revision() const { return _revision; }

    void OnEnable() override;
    void OnDisable() override;
    void OnDestroy() override;

protected:
    Collider() = default;
    explicit Collider(bool isTrigger) : _isTrigger(isTrigger) {}
    // A setting changed: the revision rises and the physics world looks again.
    void Touch();
    // Places the shape by `t`: sets the fields its type uses, leaves the others as they are.
    virtual void Place(const Transform& t, WorldShape& shape) const = 0;

private:
    friend class PhysicsWorld;
    bool _isTrigger = false;
    uint32_t _revision = 1;
    int32_t _proxy = -1;
};

struct BoxColliderSettings {
    Vector3 center{0.0f};
    Vector3 size{1.0f};
    bool isTrigger = false;
};

class BoxCollider : public Collider {
public:
    BoxCollider() = default;
    explicit BoxCollider(const BoxColliderSettings& s);

    const Vector3& center() const { return _center; }
    void SetCenter(const Vector3& c);
    const Vector3& size() const { return _size; }
    // Negative components count as their magnitude.
    void SetSize(const Vector3& s);

protected:
    void Place(const Transform& t, WorldShape& shape) const override;

private:
    Vector3 _center{0.0f};
    Vector3 _size{1.0f};
};

struct SphereColliderSettings {
    Vector3 center{0.0f};
    float radius = 0.5f;
    bool isTrigger = false;
};

class SphereCollider : public Collider {
public:
    SphereCollider() = default;
    explicit SphereCollider(const SphereColliderSettings& s);

    const Vector3& center() const { return _center; }
    void SetCenter(const Vector3& c);
    float radius() const { return _radius; }
    void SetRadius(float r);  // negative counts as 0

protected:
    void Place(const Transform& t, WorldShape& shape) const override;

private:
    Vector3 _center{0.0f};
    float _radius = 0.5f;
};

struct CapsuleColliderSettings {
    Vector3 center{0.0f};
    float radius = 0.5f;
    float height = 2.0f;  // end to end, caps included; never less than 2 × radius
    int direction = 1;    // axis of the capsule: 0 = x, 1 = y, 2 = z
    bool isTrigger = false;
};

class CapsuleCollider : public Collider {
public:
    CapsuleCollider() = default;
    explicit CapsuleCollider(const CapsuleColliderSettings& s);

    const Vector3& center() const { return _center; }
    void SetCenter(const Vector3& c);
    float radius() const { return _radius; }
    void SetRadius(float r);
    float height() const { return _height; }
    void SetHeight(float h);
    int direction() const { return _direction; }
    // 0, 1 or 2; anything else is logged and ignored.
    void SetDirection(int axis);

protected:
    void Place(const Transform& t, WorldShape& shape) const override;

private:
    Vector3 _center{0.0f};
    float _radius = 0.5f;
    float _height = 2.0f;
    int _direction = 1;
};

}  // namespace engine

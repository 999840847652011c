#pragma once
// Dynamic and kinematic bodies, static solid colliders and the ground in a Bullet
// discrete dynamics world. Triggers never enter it: they are found by TriggerPairs. A body
// with only trigger shapes can meet nothing but the ground; it is moved by a small solver
// of its own, on the same rules.
// Internal to the physics module.
#include <cstdint>
#include <memory>
#include <vector>

#include "engine/math/Math.h"
#include "engine/physics/Rigidbody.h"
#include "engine/physics/Shapes.h"

namespace engine::detail {

struct LayerMatrix;

class Dynamics {
public:
    explicit Dynamics(const LayerMatrix& layers);
    ~Dynamics();
    Dynamics(const Dynamics&) = delete;
    Dynamics& operator=(const Dynamics&) = delete;

    Vector3 gravity() const;
    void SetGravity(const Vector3& g);
    bool groundEnabled() const { return _groundEnabled; }
    int groundLayer() const { return _groundLayer; }
    void SetGround(bool enabled, int layer);

    // (Re)builds the body of `slot` from its colliders' shapes in its object's frame.
    // `solid`: the shapes are solid colliders (otherwise they only rest on the ground).
    // Velocities survive a rebuild.
    void BuildBody(uint32_t slot, const std::vector<WorldShape>& shapes, bool solid, const RigidbodySettings& s,
                   int layer, const Vector3& position, const Quaternion& rotation);
    void RemoveBody(uint32_t slot);
    bool HasBody(uint32_t slot) const;
    void ApplySettings(uint32_t slot, const RigidbodySettings& s, int layer);
    void SetLayer(uint32_t slot, int layer);
    // Moves the body to its object's pose: a kinematic body sweeps there during the next
    // step; a dynamic one jumps there and keeps its velocity.
    void PlaceBody(uint32_t slot, const Vector3& position, const Quaternion& rotation);
    void ApplyCommands(uint32_t slot, BodyCommands& c, float dt);
    // The object's pose from a dynamic body that moved in the last step.
    bool ReadPose(uint32_t slot, Vector3& position, Quaternion& rotation) const;

    Vector3 Velocity(uint32_t slot) const;
    Vector3 AngularVelocity(uint32_t slot) const;
    Vector3 CenterOfMass(uint32_t slot) const;
    bool Sleeping(uint32_t slot) const;

    // A solid collider without a body, at its world shape.
    void SetStaticSolid(uint32_t slot, const WorldShape& world, int layer);
    void RemoveStaticSolid(uint32_t slot);

    void Step(float dt);

private:
    struct Body;
    struct Solid;
    struct Bullet;
    void AddToWorld(Body& b);
    void RemoveFromWorld(Body& b);
    void AddSolid(Solid& s);
    void UpdateSolidsPresence();
    void GroundStep(Body& b, float dt);
    void ClampSpin(Body& b);

    const LayerMatrix& _layers;
    std::unique_ptr<Bullet> _bt;
    std::vector<std::unique_ptr<Body>> _bodies;
    std::vector<std::unique_ptr<Solid>> _solids;
    bool _groundEnabled = true;
    int _groundLayer = 0;
    int _solidDynamic = 0;         // dynamic bodies in Bullet's world
    bool _solidsInWorld = false;   // the static solids are in Bullet's world
};

}  // namespace engine::detail

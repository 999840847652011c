#pragma once
// The physics world as the game sees it: the layer collision matrix, gravity, the
// ground, ray casts and (for tools and benchmarks) a manual step.
//
// The world runs by itself: every fixed step of the frame loop (after FixedUpdate) it
// moves Transform-driven colliders and kinematic bodies into the simulation, steps the
// dynamic bodies, writes their poses back to their Transforms, and then calls the
// trigger hooks of every pair that entered, stayed or exited in that step, in a stable
// order (the order in which the colliders were enabled), once per pair.
//
// Trigger pairs: any two colliders of which at least one is a trigger, on layers that
// collide, not on the same object or body; static colliders (no Rigidbody) take part
// like any other. The hooks go to the active, enabled components of each collider's
// object, and of its body's object when that is another one.
#include <cstdint>
#include <limits>

#include "engine/math/Math.h"

namespace engine {

class Collider;
class Rigidbody;
class Transform;

enum class QueryTriggerInteraction { UseGlobal, Ignore, Collide };

struct RaycastHit {
    Vector3 point{0.0f};
    Vector3 normal{0.0f};
    float distance = 0.0f;
    Collider* collider = nullptr;  // none when the ground was hit
    Rigidbody* rigidbody() const;
    Transform* transform() const;  // the collider's, or none for the ground
};

class Physics {
public:
    static constexpr int kLayerCount = 32;
    static constexpr int kIgnoreRaycastLayer = 2;
    static constexpr int AllLayers = ~0;
    static constexpr int DefaultRaycastLayers = ~(1 << kIgnoreRaycastLayer);

    // Stops (or restores) collisions and trigger reports between two layers (0..31).
    // Overlaps of the pair end without an exit.
    static void IgnoreLayerCollision(int layer1, int layer2, bool ignore = true);
    static bool GetIgnoreLayerCollision(int layer1, int layer2);

    static Vector3 gravity();
    static void SetGravity(const Vector3& g);

    // The ground: an endless solid plane at y = 0 that every dynamic body lands on.
    static bool groundEnabled();
    static void SetGroundEnabled(bool enabled);
    // The ground's layer for the collision matrix and ray cast masks (default 0).
    static int groundLayer();
    static void SetGroundLayer(int layer);

    // Whether ray casts hit trigger colliders when asked with UseGlobal (default true).
    static bool queriesHitTriggers();
    static void SetQueriesHitTriggers(bool value);

    // The closest hit of a ray on a collider (of a layer in `layerMask`) or the ground.
    // A ray that starts inside a collider does not hit that collider.
    static bool Raycast(const Vector3& origin, const Vector3& direction, RaycastHit& hit,
                        float maxDistance = std::numeric_limits<float>::infinity(),
                        int layerMask = DefaultRaycastLayers,
                        QueryTriggerInteraction query = QueryTriggerInteraction::UseGlobal);
    static bool Raycast(const Vector3& origin, const Vector3& direction,
                        float maxDistance = std::numeric_limits<float>::infinity(),
                        int layerMask = DefaultRaycastLayers,
                        QueryTriggerInteraction query = QueryTriggerInteraction::UseGlobal);

    // Runs one step of `step` seconds now, trigger hooks included. The frame loop does
    // this by itself; a call made from inside a step is logged and ignored.
    static void Simulate(float step);
};

}  // namespace engine

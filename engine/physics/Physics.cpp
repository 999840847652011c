/*
 * Forwards the game's static physics calls to the run's single PhysicsWorld and keeps no state of
 * its own. Get() makes that world on first use, so even a plain getter can create it and add its
 * step to the frame loop. Layer numbers are checked here, before they reach the matrix or the
 * ground.
 */
#include "engine/physics/Physics.h"

#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/physics/Collider.h"
#include "engine/physics/Dynamics.h"
#include "engine/physics/PhysicsWorld.h"

namespace engine {

namespace {
// Ray casts shift a 32-bit mask by the ground's layer, so 32 or a negative number must not get
// through.
bool ValidLayer(int layer) { return layer >= 0 && layer < Physics::kLayerCount; }
}  // namespace

// Null for a ground hit, and also for a collider without a body.
Rigidbody* RaycastHit::rigidbody() const { return collider ? collider->attachedRigidbody() : nullptr; }
Transform* RaycastHit::transform() const { return collider ? &collider->transform() : nullptr; }

void Physics::IgnoreLayerCollision(int layer1, int layer2, bool ignore) {
    if (!ValidLayer(layer1) || !ValidLayer(layer2)) {
        Log::Error("IgnoreLayerCollision: layer numbers must be between 0 and 31");
        return;
    }
    // The matrix stores which layers collide, so ignore = true is stored as false.
    PhysicsWorld::Get().layers().Set(layer1, layer2, !ignore);
}

bool Physics::GetIgnoreLayerCollision(int layer1, int layer2) {
    if (!ValidLayer(layer1) || !ValidLayer(layer2)) {
        Log::Error("GetIgnoreLayerCollision: layer numbers must be between 0 and 31");
        return false;
    }
    return !PhysicsWorld::Get().layers().Collide(layer1, layer2);
}

Vector3 Physics::gravity() { return PhysicsWorld::Get().dynamics().gravity(); }
void Physics::SetGravity(const Vector3& g) { PhysicsWorld::Get().dynamics().SetGravity(g); }

bool Physics::groundEnabled() { return PhysicsWorld::Get().dynamics().groundEnabled(); }
void Physics::SetGroundEnabled(bool enabled) {
    auto& d = PhysicsWorld::Get().dynamics();
    // SetGround takes both values; the current layer is passed back to keep it.
    d.SetGround(enabled, d.groundLayer());
}
int Physics::groundLayer() { return PhysicsWorld::Get().dynamics().groundLayer(); }
void Physics::SetGroundLayer(int layer) {
    if (!ValidLayer(layer)) {
        Log::Error("SetGroundLayer: layer numbers must be between 0 and 31");
        return;
    }
    auto& d = PhysicsWorld::Get().dynamics();
    d.SetGround(d.groundEnabled(), layer);
}

bool Physics::queriesHitTriggers() { return PhysicsWorld::Get().queriesHitTriggers; }
void Physics::SetQueriesHitTriggers(bool value) { PhysicsWorld::Get().queriesHitTriggers = value; }

bool Physics::Raycast(const Vector3& origin, const Vector3& direction, RaycastHit& hit, float maxDistance,
                      int layerMask, QueryTriggerInteraction query) {
    // On a miss, `hit` keeps its old contents.
    return PhysicsWorld::Get().Raycast(origin, direction, hit, maxDistance, layerMask, query);
}

bool Physics::Raycast(const Vector3& origin, const Vector3& direction, float maxDistance, int layerMask,
                      QueryTriggerInteraction query) {
    RaycastHit hit;
    return Raycast(origin, direction, hit, maxDistance, layerMask, query);
}

void Physics::Simulate(float step) {
    PhysicsWorld& w = PhysicsWorld::Get();
    // Trigger hooks run while the world is still stepping, so a call from OnTriggerEnter ends
    // here.
    if (w.stepping()) {
        Log::Error("Physics.Simulate: called during a physics step; ignored");
        return;
    }
    // A zero or negative step returns without doing anything.
    w.Step(step);
}

}  // namespace engine

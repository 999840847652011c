#pragma once
// The world behind Physics, Collider and Rigidbody: the registry of colliders and
// bodies, the fixed step, and its install into the frame loop. Internal to the physics
// module; game code uses Physics, Collider and Rigidbody.
#include <cstdint>
#include <memory>
#include <vector>

#include "engine/core/Object.h"
#include "engine/physics/ObjectSlots.h"
#include "engine/physics/Physics.h"
#include "engine/physics/Shapes.h"
#include "engine/physics/Triggers.h"

namespace engine {

class Collider;
class Component;
class GameObject;
class Rigidbody;
class Transform;

namespace detail {
class Dynamics;

struct BodyProxy {
    Rigidbody* rigidbody = nullptr;  // none: a free slot
    uint32_t seenVersion = 0;        // the object's Transform version the simulation has taken in
    uint32_t seenRevision = 0;       // the settings revision applied
    bool shapeDirty = true;
    bool built = false;
};
}  // namespace detail

class PhysicsWorld {
public:
    // The world of the running engine, or none before first use (and after shutdown).
    static PhysicsWorld* Current();
    // The world, created and installed into the frame loop on first use.
    static PhysicsWorld& Get();

    PhysicsWorld();
    ~PhysicsWorld();

    void Register(Collider& c);
    void Unregister(Collider& c);
    void Register(Rigidbody& rb);
    void Unregister(Rigidbody& rb);
    void Step(float dt);
    bool stepping() const { return _stepping; }

    bool Raycast(const Vector3& origin, const Vector3& direction, RaycastHit& hit, float maxDistance, int layerMask,
                 QueryTriggerInteraction query);

    // A registered collider's Transform or settings changed: it is looked at again in
    // the next step (or query).
    void Changed(uint32_t slot);

    detail::LayerMatrix& layers() { return _layers; }
    detail::Dynamics& dynamics() { return *_dynamics; }

    bool queriesHitTriggers = true;

private:
    void ResolveColliders();
    void ResolveCollider(uint32_t slot);
    void FollowBody(detail::ColliderProxy& p, bool force);
    void SyncStaticSolid(detail::ColliderProxy& p, uint32_t slot);
    void SyncBodies(float dt);
    void RebuildBody(uint32_t slot, const std::vector<uint32_t>& attached);
    void WriteBack();
    static void RefreshShape(detail::ColliderProxy& p);
    void RefreshMoved();
    void RefreshShapes();
    void Dispatch();
    void Deliver(const detail::TriggerEvent& e, bool sideA);
    void NoteSideHooks(uint32_t slot);
    bool StillLive(uint32_t slot, uint32_t serial) const;
    // The proxy's pair inputs (shape, layer, flags, body, life) may have changed.
    void Touched(uint32_t slot) { _touched.Add(slot); }
    // Queues the registered colliders of the object, raising `mark` on each when given
    // (relook: resolved in full; reattach: their body looked up again).
    void QueueColliders(const GameObject& object, bool detail::ColliderProxy::*mark);
    void Reattach(const GameObject& object);
    void ListColliders(const GameObject& object);
    static void TransformMoved(Transform& t);
    static void StructureChanged(GameObject& object, bool subtree);

    std::vector<detail::ColliderProxy> _colliders;
    std::vector<uint32_t> _freeColliders;
    uint32_t _nextColliderSerial = 1;
    // The registered colliders of each object that has any, in its component order: a
    // moved Transform finds its colliders without asking each of its components.
    detail::ObjectSlots<GameObject> _collidersOf;
    std::vector<detail::BodyProxy> _bodies;
    std::vector<uint32_t> _freeBodies;
    // Colliders to look at in the next step: their Transform turned dirty, their settings
    // or their object's layer changed, or they (or an ancestor) were marked for
    // destruction, or a body came or went at or above them.
    detail::SlotSet _queued;
    // Colliders whose pair inputs may have changed since the trigger pairs last looked.
    detail::SlotSet _touched;

    detail::LayerMatrix _layers;
    detail::TriggerPairs _triggers;
    std::vector<detail::TriggerEvent> _events;
    // Per collider slot, every hook its object and its body's object ever had, as of
    // detail::hooksEverGrew == _sideHooksAt: a side without the event's hook is passed by.
    std::vector<uint32_t> _sideHooks;
    uint64_t _sideHooksAt = ~uint64_t(0);
    std::vector<Ref<Component>> _receivers;
    std::unique_ptr<detail::Dynamics> _dynamics;
    bool _stepping = false;
};

}  // namespace engine

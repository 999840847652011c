#include "engine/physics/PhysicsWorld.h"

#include <cmath>
#include <exception>
#include <string>

#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/core/Guard.h"
#include "engine/core/Log.h"
#include "engine/core/RunState.h"
#include "engine/core/Time.h"
#include "engine/physics/Collider.h"
#include "engine/physics/Dynamics.h"
#include "engine/physics/Rigidbody.h"

namespace engine {

using detail::BodyProxy;
using detail::ColliderProxy;
using detail::TriggerEvent;
using detail::TriggerPhase;

namespace {

// The run's world, made on first use and stepped after every FixedUpdate pass.
struct Installed {
    std::unique_ptr<PhysicsWorld> world = std::make_unique<PhysicsWorld>();
    Scoped step = Engine::AddPhase(Phase::Physics, [this] { world->Step(Time::fixedDeltaTime()); });
};

// The shape as seen from a frame at `position` turned by `rotation`. Only the fields the
// shape's type uses are carried over into the frame; the others are copied as they are
// and read by no one.
WorldShape ToFrame(const WorldShape& s, const Vector3& position, const Quaternion& rotation) {
    Quaternion inv = glm::conjugate(rotation);
    WorldShape l = s;
    l.center = inv * (s.center - position);
    if (s.type == ShapeType::Capsule) {
        l.p0 = inv * (s.p0 - position);
        l.p1 = inv * (s.p1 - position);
    } else if (s.type == ShapeType::Box) {
        for (int i = 0; i < 3; ++i) l.axes[i] = inv * s.axes[i];
    }
    return l;
}

// Compares what the shape's type uses: the other fields of a shape mean nothing and
// must not make a moving body look re-shaped.
bool SameLocalShape(const WorldShape& a, const WorldShape& b) {
    using geometry::Near;
    if (a.type != b.type) return false;
    switch (a.type) {
        case ShapeType::Sphere:
            return std::fabs(a.radius - b.radius) <= 1e-5f && Near(a.center, b.center);
        case ShapeType::Capsule:
            return std::fabs(a.radius - b.radius) <= 1e-5f && Near(a.p0, b.p0) && Near(a.p1, b.p1);
        case ShapeType::Box:
            return Near(a.center, b.center) && Near(a.halfExtents, b.halfExtents) && Near(a.axes[0], b.axes[0]) &&
                   Near(a.axes[1], b.axes[1]) && Near(a.axes[2], b.axes[2]);
    }
    return false;
}

// A collider being destroyed (itself or any ancestor object) takes part in nothing,
// although it answers until the end of the frame.
bool BeingDestroyed(const Collider& c) {
    if (c.IsDestroyPending()) return true;
    for (const Transform* t = &c.transform(); t; t = t->parent())
        if (t->gameObject().IsDestroyPending()) return true;
    return false;
}

void Invoke(Component& c, TriggerPhase phase, Collider& other) {
    switch (phase) {
        case TriggerPhase::Enter:
            Guarded("OnTriggerEnter", c.name(), [&] { c.OnTriggerEnter(other); });
            break;
        case TriggerPhase::Stay:
            Guarded("OnTriggerStay", c.name(), [&] { c.OnTriggerStay(other); });
            break;
        case TriggerPhase::Exit:
            Guarded("OnTriggerExit", c.name(), [&] { c.OnTriggerExit(other); });
            break;
    }
}

uint32_t HookOf(TriggerPhase phase) {
    switch (phase) {
        case TriggerPhase::Enter:
            return Hook::TriggerEnter;
        case TriggerPhase::Stay:
            return Hook::TriggerStay;
        case TriggerPhase::Exit:
            return Hook::TriggerExit;
    }
    return 0;
}

}  // namespace

// Recomputes the collider's world shape and bounds from its Transform and settings as
// they are now, and records which version and revision they were. The shape is placed
// where it is: a slot's collider, and so its shape type, stays for the slot's life.
void PhysicsWorld::RefreshShape(ColliderProxy& p) {
    const Collider& c = *p.collider;
    const Transform& t = c.transform();
    c.Place(t, p.shape);
    p.box = p.shape.Bounds();
    p.shapeVersion = t.version();
    p.shapeRevision = c.revision();
}

// ---- install ---------------------------------------------------------------------------

PhysicsWorld* PhysicsWorld::Current() {
    Installed* s = PerRun<Installed>::Find();
    return s ? s->world.get() : nullptr;
}

PhysicsWorld& PhysicsWorld::Get() { return *PerRun<Installed>::Get().world; }

namespace {
PhysicsWorld* watching = nullptr;  // the world that hears collider Transforms move
}

PhysicsWorld::PhysicsWorld() : _dynamics(std::make_unique<detail::Dynamics>(_layers)) {
    watching = this;
    detail::transformMoved = &PhysicsWorld::TransformMoved;
    detail::structureChanged = &PhysicsWorld::StructureChanged;
}

PhysicsWorld::~PhysicsWorld() {
    if (watching == this) {
        watching = nullptr;
        detail::transformMoved = nullptr;
        detail::structureChanged = nullptr;
    }
    for (auto& p : _colliders)
        if (p.collider) p.collider->_proxy = -1;
    for (auto& b : _bodies)
        if (b.rigidbody) b.rigidbody->_slot = -1;
}

// ---- registry --------------------------------------------------------------------------

void PhysicsWorld::QueueColliders(const GameObject& object, bool detail::ColliderProxy::*mark) {
    std::vector<uint32_t>* slots = _collidersOf.Find(&object);
    if (!slots) return;
    for (uint32_t slot : *slots) {
        if (mark) _colliders[slot].*mark = true;
        Changed(slot);
    }
}

void PhysicsWorld::ListColliders(const GameObject& object) {
    std::vector<uint32_t>& slots = _collidersOf.Get(&object);
    slots.clear();
    for (const auto& c : object.components())
        if (detail::IsA<Collider>(c.get()))
            if (int32_t slot = static_cast<Collider*>(c.get())->_proxy; slot >= 0) slots.push_back(uint32_t(slot));
}

// A body that comes or goes can change what the colliders at and below its object are
// attached to, and nothing else's.
void PhysicsWorld::Reattach(const GameObject& object) {
    QueueColliders(object, &detail::ColliderProxy::reattach);
    for (const auto& child : object.transform().children()) Reattach(*child);
}

void PhysicsWorld::TransformMoved(Transform& t) {
    if (watching) watching->QueueColliders(t.gameObject(), nullptr);
}

void PhysicsWorld::StructureChanged(GameObject& object, bool subtree) {
    if (!watching) return;
    watching->QueueColliders(object, &detail::ColliderProxy::relook);
    if (subtree)
        for (const auto& child : object.transform().children()) StructureChanged(*child, true);
}

void PhysicsWorld::Changed(uint32_t slot) { _queued.Add(slot); }

void PhysicsWorld::Register(Collider& c) {
    if (c._proxy >= 0) return;
    uint32_t slot;
    if (!_freeColliders.empty()) {
        slot = _freeColliders.back();
        _freeColliders.pop_back();
    } else {
        slot = uint32_t(_colliders.size());
        _colliders.emplace_back();
    }
    ColliderProxy& p = _colliders[slot];
    p = ColliderProxy{};
    p.collider = &c;
    p.object = &c.gameObject();
    p.serial = _nextColliderSerial++;
    c._proxy = int32_t(slot);
    ListColliders(c.gameObject());
    c.transform().SetWatched();
    Touched(slot);
    ResolveCollider(slot);
}

void PhysicsWorld::Unregister(Collider& c) {
    if (c._proxy < 0) return;
    uint32_t slot = uint32_t(c._proxy);
    ColliderProxy& p = _colliders[slot];
    if (p.staticSolid) _dynamics->RemoveStaticSolid(slot);
    if (p.body >= 0 && _bodies[size_t(p.body)].rigidbody) _bodies[size_t(p.body)].shapeDirty = true;
    p = ColliderProxy{};
    _freeColliders.push_back(slot);
    c._proxy = -1;
    // The object may be part way through its destruction: its list is trimmed, not made again.
    if (std::vector<uint32_t>* slots = _collidersOf.Find(&c.gameObject())) {
        std::erase(*slots, slot);
        if (slots->empty()) _collidersOf.Erase(&c.gameObject());
    }
    Touched(slot);
}

void PhysicsWorld::Register(Rigidbody& rb) {
    if (rb._slot >= 0) return;
    uint32_t slot;
    if (!_freeBodies.empty()) {
        slot = _freeBodies.back();
        _freeBodies.pop_back();
    } else {
        slot = uint32_t(_bodies.size());
        _bodies.emplace_back();
    }
    _bodies[slot] = BodyProxy{};
    _bodies[slot].rigidbody = &rb;
    rb._slot = int32_t(slot);
    Reattach(rb.gameObject());
}

void PhysicsWorld::Unregister(Rigidbody& rb) {
    if (rb._slot < 0) return;
    uint32_t slot = uint32_t(rb._slot);
    _dynamics->RemoveBody(slot);
    // Its colliders are static until they are looked at again; a body that takes the
    // slot meanwhile must not receive their hooks.
    for (uint32_t c = 0; c < _colliders.size(); ++c)
        if (_colliders[c].body == int32_t(slot)) {
            _colliders[c].body = -1;
            Touched(c);
        }
    _bodies[slot] = BodyProxy{};
    _freeBodies.push_back(slot);
    rb._slot = -1;
    Reattach(rb.gameObject());
}

// ---- the step ----------------------------------------------------------------------------

void PhysicsWorld::Step(float dt) {
    if (_stepping || dt <= 0.0f) return;
    _stepping = true;
    ResolveColliders();
    SyncBodies(dt);
    _dynamics->Step(dt);
    WriteBack();
    RefreshMoved();
    _events.clear();
    // Only the touched colliders can have changed object or body since the last step.
    _sideHooks.resize(_colliders.size(), ~0u);
    if (_sideHooksAt != detail::hooksEverGrew) {
        for (uint32_t slot = 0; slot < _colliders.size(); ++slot) NoteSideHooks(slot);
        _sideHooksAt = detail::hooksEverGrew;
    } else {
        for (uint32_t slot : _touched.list)
            if (slot < _colliders.size()) NoteSideHooks(slot);
    }
    _triggers.Update(_colliders, _layers, _touched.list, _events);
    _touched.Clear();
    // Hooks run once the world is consistent again; they may change it freely.
    Dispatch();
    _stepping = false;
}

// Only the queued colliders can need anything.
void PhysicsWorld::ResolveColliders() {
    for (uint32_t slot : _queued.list)
        if (slot < _colliders.size() && _colliders[slot].collider) ResolveCollider(slot);
    _queued.Clear();
}

// Brings one collider up to date with its Transform, settings, layer and body.
void PhysicsWorld::ResolveCollider(uint32_t slot) {
    ColliderProxy& p = _colliders[slot];
    Collider& c = *p.collider;
    const Transform& t = c.transform();
    // Nothing to do while the object's layer and destruction marks, the bodies, the
    // Transform and the settings are as they were: the walk up the parents below would
    // find what it found last time (re-parenting changes the Transform).
    if (!p.relook && !p.reattach && t.version() == p.syncVersion && c.revision() == p.syncRevision) return;
    p.relook = false;
    Touched(slot);
    uint64_t chain = 0;
    bool gone = c.IsDestroyPending();
    for (const Transform* a = &t; a; a = a->parent()) {
        chain = chain * 1000003u ^ uint64_t(reinterpret_cast<uintptr_t>(a));
        gone = gone || a->gameObject().IsDestroyPending();
    }
    p.live = !gone;
    const int layer = p.object->layer();
    bool moved = t.version() != p.syncVersion || c.revision() != p.syncRevision || layer != p.layer;
    p.layer = layer;
    bool reattached = false;
    if (chain != p.chain || p.reattach) {
        Rigidbody* rb = c.attachedRigidbody();
        int32_t body = rb ? rb->_slot : -1;
        if (body != p.body) {
            if (p.body >= 0 && _bodies[size_t(p.body)].rigidbody) _bodies[size_t(p.body)].shapeDirty = true;
            p.body = body;
            reattached = true;
        }
        p.chain = chain;
        p.reattach = false;
    }
    if (!moved && !reattached) return;
    const bool flagsChanged = p.trigger != c.isTrigger();
    p.trigger = c.isTrigger();
    RefreshShape(p);
    p.syncVersion = p.shapeVersion;
    p.syncRevision = p.shapeRevision;
    if (p.body >= 0) FollowBody(p, reattached || flagsChanged);
    SyncStaticSolid(p, slot);
}

// Keeps the collider's shape in its body's frame; a change there rebuilds the body.
void PhysicsWorld::FollowBody(ColliderProxy& p, bool force) {
    BodyProxy& b = _bodies[size_t(p.body)];
    const Transform& bt = b.rigidbody->transform();
    WorldShape local = ToFrame(p.shape, bt.position(), bt.rotation());
    if (force || !SameLocalShape(local, p.local)) {
        p.local = local;
        b.shapeDirty = true;
    }
}

void PhysicsWorld::SyncStaticSolid(ColliderProxy& p, uint32_t slot) {
    const bool wanted = !p.trigger && p.body < 0;
    if (!wanted) {
        if (p.staticSolid) _dynamics->RemoveStaticSolid(slot);
        p.staticSolid = false;
        return;
    }
    _dynamics->SetStaticSolid(slot, p.shape, p.layer);
    p.staticSolid = true;
}

void PhysicsWorld::SyncBodies(float dt) {
    std::vector<std::vector<uint32_t>> attached;
    for (const BodyProxy& b : _bodies)
        if (b.rigidbody && (b.shapeDirty || !b.built)) {
            attached.resize(_bodies.size());
            break;
        }
    if (!attached.empty())
        for (uint32_t slot = 0; slot < _colliders.size(); ++slot) {
            const ColliderProxy& p = _colliders[slot];
            if (p.collider && p.body >= 0) attached[size_t(p.body)].push_back(slot);
        }
    for (uint32_t slot = 0; slot < _bodies.size(); ++slot) {
        BodyProxy& b = _bodies[slot];
        if (!b.rigidbody) continue;
        Rigidbody& rb = *b.rigidbody;
        const Transform& t = rb.transform();
        const int layer = rb.gameObject().layer();
        if (b.shapeDirty || !b.built) {
            RebuildBody(slot, attached[slot]);
        } else {
            if (rb._revision != b.seenRevision)
                _dynamics->ApplySettings(slot, rb._settings, layer);
            else
                _dynamics->SetLayer(slot, layer);
            if (t.version() != b.seenVersion) _dynamics->PlaceBody(slot, t.position(), t.rotation());
        }
        b.seenRevision = rb._revision;
        b.seenVersion = t.version();
        _dynamics->ApplyCommands(slot, rb._commands, dt);
    }
}

// A body's shape is made of its solid colliders; without any, of its trigger colliders
// (they only meet the ground); without those, of the colliders it has that are
// switched off, so that a body whose collider was disabled still lands on its shape.
void PhysicsWorld::RebuildBody(uint32_t slot, const std::vector<uint32_t>& attached) {
    BodyProxy& b = _bodies[slot];
    Rigidbody& rb = *b.rigidbody;
    const Transform& t = rb.transform();
    std::vector<WorldShape> solid, others;
    for (uint32_t c : attached) (_colliders[c].trigger ? others : solid).push_back(_colliders[c].local);
    if (solid.empty() && others.empty())
        for (Collider* c : rb.gameObject().GetComponentsInChildren<Collider>(true))
            if (c->gameObject().activeInHierarchy() && c->GetComponentInParent<Rigidbody>() == &rb)
                others.push_back(ToFrame(c->ComputeWorldShape(), t.position(), t.rotation()));
    const bool isSolid = !solid.empty();
    _dynamics->BuildBody(slot, isSolid ? solid : others, isSolid, rb._settings, rb.gameObject().layer(), t.position(),
                         t.rotation());
    b.shapeDirty = false;
    b.built = true;
}

void PhysicsWorld::WriteBack() {
    for (uint32_t slot = 0; slot < _bodies.size(); ++slot) {
        BodyProxy& b = _bodies[slot];
        if (!b.rigidbody) continue;
        Vector3 position;
        Quaternion rotation;
        if (!_dynamics->ReadPose(slot, position, rotation)) continue;
        Transform& t = b.rigidbody->transform();
        t.SetPositionAndRotation(position, rotation);
        b.seenVersion = t.version();
    }
}

// After the write-back only bodies have moved, and their colliders keep their place in
// the body: the world shapes are refreshed and nothing needs syncing. Only colliders
// queued since the step began can have moved; a static one among them (its body's
// object moved it without being its body) stays queued to be synced in the next step.
void PhysicsWorld::RefreshMoved() {
    _queued.KeepIf([this](uint32_t slot) {
        ColliderProxy& p = _colliders[slot];
        if (!p.collider) return false;
        if (p.collider->transform().version() != p.shapeVersion) {
            RefreshShape(p);
            Touched(slot);
        }
        if (p.body < 0) return true;
        p.syncVersion = p.shapeVersion;
        return false;
    });
}

// Ray casts between steps see colliders where their Transforms are now.
void PhysicsWorld::RefreshShapes() {
    for (uint32_t slot : _queued.list) {
        ColliderProxy& p = _colliders[slot];
        if (!p.collider) continue;
        if (p.collider->transform().version() == p.shapeVersion && p.collider->revision() == p.shapeRevision) continue;
        RefreshShape(p);
        Touched(slot);
    }
}

// ---- trigger hooks -------------------------------------------------------------------

bool PhysicsWorld::StillLive(uint32_t slot, uint32_t serial) const {
    return slot < _colliders.size() && _colliders[slot].serial == serial && _colliders[slot].collider &&
           !BeingDestroyed(*_colliders[slot].collider);
}

void PhysicsWorld::NoteSideHooks(uint32_t slot) {
    const ColliderProxy& p = _colliders[slot];
    uint32_t hooks = p.object ? p.object->HooksEverAttached() : 0;
    if (p.body >= 0)
        if (const Rigidbody* rb = _bodies[size_t(p.body)].rigidbody) hooks |= rb->gameObject().HooksEverAttached();
    _sideHooks[slot] = hooks;
}

void PhysicsWorld::Dispatch() {
    // Hooks may register colliders (their pairs start next step) but never add events.
    // While no object has gained a hook, a side whose objects never had the event's hook
    // would receive nothing (a collider that took its slot since has another serial).
    for (const TriggerEvent& e : _events) {
        const uint32_t hook = HookOf(e.phase);
        const bool known = _sideHooksAt == detail::hooksEverGrew;
        if (!known || (_sideHooks[e.a] & hook)) Deliver(e, true);
        if (!known || (_sideHooks[e.b] & hook)) Deliver(e, false);
    }
}

// One side of an event: the components of the collider's object, then those of its
// body's object when that is another one. Each call first checks that both colliders
// are still there: a hook may have disabled or destroyed either.
void PhysicsWorld::Deliver(const TriggerEvent& e, bool sideA) {
    const uint32_t self = sideA ? e.a : e.b, selfSerial = sideA ? e.serialA : e.serialB;
    const uint32_t other = sideA ? e.b : e.a, otherSerial = sideA ? e.serialB : e.serialA;
    // Whether both are still there is asked before each call: most sides have no
    // component with the hook, and those cost no more than this look at their slot.
    if (self >= _colliders.size() || _colliders[self].serial != selfSerial) return;
    const uint32_t hook = HookOf(e.phase);
    GameObject* objects[2] = {_colliders[self].object, nullptr};
    if (int32_t body = _colliders[self].body; body >= 0 && _bodies[size_t(body)].rigidbody) {
        GameObject* bodyObject = &_bodies[size_t(body)].rigidbody->gameObject();
        if (bodyObject != objects[0]) objects[1] = bodyObject;
    }
    // Most sides have no component with the hook: that is found without taking references.
    auto hooked = [hook](const GameObject* go) {
        if (go && (go->HooksEverAttached() & hook))
            for (const auto& c : go->components())
                if (c->HookMask() & hook) return true;
        return false;
    };
    if (!hooked(objects[0]) && !hooked(objects[1])) return;
    Ref<GameObject> receivers[2] = {objects[0], objects[1]};
    for (const Ref<GameObject>& receiver : receivers) {
        GameObject* go = receiver.Get();
        if (!go) continue;
        // A snapshot: hooks may add or remove components. Hooks cannot start another
        // step, so this buffer is never reused while it is being walked.
        _receivers.clear();
        for (const auto& c : go->components())
            if (c->HookMask() & hook) _receivers.emplace_back(c.get());
        for (const Ref<Component>& r : _receivers) {
            Component* c = r.Get();
            if (!c || !c->isActiveAndEnabled()) continue;
            if (!StillLive(self, selfSerial) || !StillLive(other, otherSerial)) return;
            Invoke(*c, e.phase, *_colliders[other].collider);
        }
    }
}

// ---- queries -----------------------------------------------------------------------------

bool PhysicsWorld::Raycast(const Vector3& origin, const Vector3& direction, RaycastHit& hit, float maxDistance,
                           int layerMask, QueryTriggerInteraction query) {
    float len = glm::length(direction);
    if (!(len > 1e-12f) || !(maxDistance >= 0.0f)) return false;
    const Vector3 dir = direction / len;
    const bool triggers = query == QueryTriggerInteraction::Collide ||
                          (query == QueryTriggerInteraction::UseGlobal && queriesHitTriggers);
    RefreshShapes();
    const uint32_t mask = uint32_t(layerMask);
    bool found = false;
    float best = maxDistance;
    for (const ColliderProxy& p : _colliders) {
        if (!p.collider || !((mask >> p.object->layer()) & 1u)) continue;
        if (p.collider->isTrigger() && !triggers) continue;
        float d;
        Vector3 n;
        if (!engine::Raycast(p.shape, origin, dir, best, d, n) || (found && d >= best)) continue;
        found = true;
        best = d;
        hit.point = origin + dir * d;
        hit.normal = n;
        hit.distance = d;
        hit.collider = p.collider;
    }
    if (_dynamics->groundEnabled() && ((mask >> _dynamics->groundLayer()) & 1u) && origin.y > 0.0f && dir.y < 0.0f) {
        float d = -origin.y / dir.y;
        if (d <= best && (!found || d < best)) {
            found = true;
            hit.point = origin + dir * d;
            hit.point.y = 0.0f;
            hit.normal = Vector3(0, 1, 0);
            hit.distance = d;
            hit.collider = nullptr;
        }
    }
    return found;
}

}  // namespace engine

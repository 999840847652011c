#include "engine/physics/Dynamics.h"

#include <btBulletDynamicsCommon.h>
#include <xmmintrin.h>

#include <cmath>

#include "engine/physics/Triggers.h"

namespace engine::detail {

namespace {

// Bullet objects carry what the contact filter needs: the kind in the low bits of the
// user index, then "has solid shapes" and "dynamic"; the layer in the second index.
enum Kind { kGround = 0, kStaticSolid = 1, kBody = 2 };
constexpr int kSolidBit = 16, kDynamicBit = 32;
int Encode(int kind, bool solid, bool dynamic) { return kind | (solid ? kSolidBit : 0) | (dynamic ? kDynamicBit : 0); }

// Broadphase groups: which kinds of object may meet at all, so that Bullet makes no pair
// that Interacts would turn away on its kind alone (layers are still asked every step).
// Only bodies with solid shapes enter Bullet's world (see GroundStep for the others);
// static solids meet only dynamic ones.
constexpr int kGroundGroup = 1 << 6, kStaticGroup = 1 << 7, kDynamicGroup = 1 << 8, kKinematicGroup = 1 << 9;
constexpr int kGroundMask = kDynamicGroup;
constexpr int kStaticMask = kDynamicGroup;
constexpr int kDynamicMask = kGroundGroup | kStaticGroup | kDynamicGroup | kKinematicGroup;
constexpr int kKinematicMask = kDynamicGroup;

// Contacts with the ground below a body without solid shapes: the solver's passes, as
// Bullet's, and its threshold for a bounce.
constexpr int kGroundIterations = 6;
constexpr float kRestitutionThreshold = 0.2f;
constexpr float kSettled = 1e-6f;     // impulses changed by less than this in a pass: done
constexpr float kWarmStart = 0.85f;  // the share of last step's impulses a step starts from
// A body sunk into the ground is lifted by this share of the depth beyond the slop: a
// full lift at every step would feed a tumbling body energy.
constexpr float kSinkSlop = 0.005f, kLift = 0.8f;

// A body with no collider at all still rests on the ground, as a ball this big.
constexpr float kBareBodyRadius = 0.1f;
constexpr float kMinDimension = 1e-3f;
constexpr float kSpeculativeMargin = 0.1f;

btVector3 Bt(const Vector3& v) { return {v.x, v.y, v.z}; }
Vector3 ToVec(const btVector3& v) { return {v.x(), v.y(), v.z()}; }
btQuaternion Bt(const Quaternion& q) { return {q.x, q.y, q.z, q.w}; }
Quaternion ToQuat(const btQuaternion& q) { return Quaternion(q.w(), q.x(), q.y(), q.z()); }
btTransform Pose(const Vector3& p, const Quaternion& q) { return btTransform(Bt(q), Bt(p)); }

bool Interacts(const btCollisionObject* a, const btCollisionObject* b, const LayerMatrix& layers) {
    if (!layers.Collide(a->getUserIndex2(), b->getUserIndex2())) return false;
    int ia = a->getUserIndex(), ib = b->getUserIndex();
    if ((ia & 15) != kBody) std::swap(ia, ib);
    if ((ia & 15) != kBody) return false;
    const bool solidA = ia & kSolidBit, dynamicA = ia & kDynamicBit;
    switch (ib & 15) {
        case kGround:
            return dynamicA;  // every dynamic body rests on the ground
        case kStaticSolid:
            return dynamicA && solidA;
        default:
            return solidA && (ib & kSolidBit) && (dynamicA || (ib & kDynamicBit));
    }
}

struct FilteringDispatcher : btCollisionDispatcher {
    FilteringDispatcher(btCollisionConfiguration* config, const LayerMatrix& l)
        : btCollisionDispatcher(config), layers(l) {
        setNearCallback(&FilteringDispatcher::Near);
    }
    // The filter runs every step (not only when a pair first appears), so that layer
    // changes and trigger flags take effect at once.
    static void Near(btBroadphasePair& pair, btCollisionDispatcher& d, const btDispatcherInfo& info) {
        auto* a = static_cast<const btCollisionObject*>(pair.m_pProxy0->m_clientObject);
        auto* b = static_cast<const btCollisionObject*>(pair.m_pProxy1->m_clientObject);
        if (Interacts(a, b, static_cast<FilteringDispatcher&>(d).layers)) {
            btCollisionDispatcher::defaultNearCallback(pair, d, info);
            return;
        }
        // A pair that may not interact must not keep the contact points it had.
        if (pair.m_algorithm) {
            pair.m_algorithm->~btCollisionAlgorithm();
            d.freeCollisionAlgorithm(pair.m_algorithm);
            pair.m_algorithm = nullptr;
        }
    }
    // Contacts are kept (and made) while the shapes are this close: the solver lets a
    // body close such a gap in one step but no further, so fast bodies land without
    // sinking into the ground first.
    btPersistentManifold* getNewManifold(const btCollisionObject* a, const btCollisionObject* b) override {
        btPersistentManifold* m = btCollisionDispatcher::getNewManifold(a, b);
        m->setContactBreakingThreshold(kSpeculativeMargin);
        return m;
    }
    const LayerMatrix& layers;
};

// The pose, in the frame a collider shape is given in, of the Bullet shape MakeShape
// builds for it. A capsule too short to have an axis is a ball.
btTransform ShapePose(const WorldShape& s) {
    if (s.type == ShapeType::Box) {
        btMatrix3x3 basis(s.axes[0].x, s.axes[1].x, s.axes[2].x, s.axes[0].y, s.axes[1].y, s.axes[2].y, s.axes[0].z,
                          s.axes[1].z, s.axes[2].z);
        return btTransform(basis, Bt(s.center));
    }
    if (s.type == ShapeType::Capsule) {
        Vector3 axis = s.p1 - s.p0;
        float length = glm::length(axis);
        if (length > kMinDimension)
            return btTransform(shortestArcQuat(btVector3(0, 1, 0), Bt(axis / length)), Bt(s.center));
    }
    return btTransform(btQuaternion::getIdentity(), Bt(s.center));
}

// A Bullet shape for a collider shape, centred on ShapePose, and its volume.
std::unique_ptr<btCollisionShape> MakeShape(const WorldShape& s, float& volume) {
    const float r = std::max(s.radius, kMinDimension);
    switch (s.type) {
        case ShapeType::Box: {
            Vector3 h = glm::max(s.halfExtents, Vector3(kMinDimension));
            volume = 8.0f * h.x * h.y * h.z;
            return std::make_unique<btBoxShape>(Bt(h));
        }
        case ShapeType::Capsule: {
            float length = glm::length(s.p1 - s.p0);
            if (length > kMinDimension) {
                volume = Mathf::PI * r * r * length + 4.0f / 3.0f * Mathf::PI * r * r * r;
                return std::make_unique<btCapsuleShape>(r, length);
            }
            break;
        }
        case ShapeType::Sphere:
            break;
    }
    volume = 4.0f / 3.0f * Mathf::PI * r * r * r;
    return std::make_unique<btSphereShape>(r);
}

// Whether the shape MakeShape builds for `a` serves for `b` as well, placed at b's pose.
// A capsule's length is measured between points rebuilt from the current pose, so it
// only has to agree within rounding (and on being long enough to have an axis).
bool SameDimensions(const WorldShape& a, const WorldShape& b) {
    if (a.type != b.type || a.radius != b.radius) return false;
    if (a.type == ShapeType::Box) return a.halfExtents == b.halfExtents;
    if (a.type == ShapeType::Capsule) {
        const float la = glm::length(a.p1 - a.p0), lb = glm::length(b.p1 - b.p0);
        return (la > kMinDimension) == (lb > kMinDimension) && geometry::Near(la, lb);
    }
    return true;
}

}  // namespace

struct Dynamics::Bullet {
    explicit Bullet(const LayerMatrix& layers) : dispatcher(&config, layers) {}
    btDefaultCollisionConfiguration config;
    FilteringDispatcher dispatcher;
    btDbvtBroadphase broadphase;
    btSequentialImpulseConstraintSolver solver;
    btDiscreteDynamicsWorld world{&dispatcher, &broadphase, &solver, &config};
    btStaticPlaneShape groundShape{btVector3(0, 1, 0), 0};
    btCollisionObject ground;
};

struct Dynamics::Body {
    std::unique_ptr<btRigidBody> rb;
    std::unique_ptr<btCollisionShape> shape;
    std::vector<std::unique_ptr<btCollisionShape>> children;
    btTransform principal = btTransform::getIdentity();  // the body's frame in its object's frame
    btTransform toObject = btTransform::getIdentity();   // its inverse
    btVector3 inertiaPerMass{1, 1, 1};
    bool solid = false;
    bool kinematic = false;
    bool inWorld = false;  // taking part: in Bullet's world, or stepped on the ground
    bool inBullet = false;  // dynamic ones counted in _solidDynamic
    // Outside Bullet: the impulses of last step's ground contacts, by ground point, to start
    // the next step's solve from (normal, then the two along the ground).
    struct GroundImpulse {
        int point;
        float impulse[3];
    };
    std::vector<GroundImpulse> groundImpulses;
    float dampedFor = -1.0f, linearKeep = 1.0f, angularKeep = 1.0f;  // damping factors for that step length
    float groundReach = -1.0f;  // how far its ground points lie from its centre of mass, at most
    bool moved = false;  // simulated in the last step
    float maxSpin = 7.0f;
};

struct Dynamics::Solid {
    std::unique_ptr<btCollisionObject> object;
    std::unique_ptr<btCollisionShape> shape;
    WorldShape dimensions;
};

void Dynamics::AddSolid(Solid& s) {
    _bt->world.addCollisionObject(s.object.get(), kStaticGroup, kStaticMask);
    // Static objects never wake in Bullet; asleep, they cost no bounds update per step.
    s.object->setActivationState(ISLAND_SLEEPING);
}

// Static solids stop only solid dynamic bodies: while there is none, they stay out of
// Bullet's world, whose every step walks all of its objects. Settled before each step,
// so that re-applying a body's settings does not take them all out and back.
void Dynamics::UpdateSolidsPresence() {
    const bool wanted = _solidDynamic > 0;
    if (wanted == _solidsInWorld) return;
    _solidsInWorld = wanted;
    for (auto& s : _solids)
        if (s) {
            if (wanted)
                AddSolid(*s);
            else
                _bt->world.removeCollisionObject(s->object.get());
        }
}

Dynamics::Dynamics(const LayerMatrix& layers) : _layers(layers), _bt(std::make_unique<Bullet>(layers)) {
    _bt->world.setGravity(btVector3(0, -9.81f, 0));
    // The solver effort and the time a still body waits before it sleeps follow the
    // engine the game was tuned in (6 iterations; asleep after about half a second).
    // Bullet keeps that wait in a process-wide setting; nothing else here steps Bullet.
    _bt->world.getSolverInfo().m_numIterations = 6;
    gDeactivationTime = 0.5f;
    // Sleeping bodies and unmoved static colliders keep their bounds; moved static
    // colliders update theirs themselves. Bullet refreshes the bounds of every object
    // it counts as active in every step, so static objects are put to sleep: they never
    // wake (Bullet does not activate static objects), and a pair needs one active side.
    _bt->world.setForceUpdateAllAabbs(false);
    auto& g = _bt->ground;
    g.setActivationState(ISLAND_SLEEPING);
    g.setCollisionShape(&_bt->groundShape);
    // Bullet multiplies the two sides' friction and restitution: neutral ground values
    // let each body's own settings decide.
    g.setFriction(1.0f);
    g.setRestitution(1.0f);
    g.setUserIndex(Encode(kGround, true, false));
    g.setUserIndex2(_groundLayer);
    _bt->world.addCollisionObject(&g, kGroundGroup, kGroundMask);
}

Dynamics::~Dynamics() {
    for (auto& b : _bodies)
        if (b) RemoveFromWorld(*b);
    if (_solidsInWorld)
        for (auto& s : _solids)
            if (s) _bt->world.removeCollisionObject(s->object.get());
    if (_groundEnabled) _bt->world.removeCollisionObject(&_bt->ground);
}

Vector3 Dynamics::gravity() const { return ToVec(_bt->world.getGravity()); }
void Dynamics::SetGravity(const Vector3& g) {
    _bt->world.setGravity(Bt(g));
    // Bullet passes the change on to awake bodies only; sleeping ones need it too.
    for (auto& b : _bodies)
        if (b && !b->kinematic && !(b->rb->getFlags() & BT_DISABLE_WORLD_GRAVITY)) b->rb->setGravity(Bt(g));
}

void Dynamics::SetGround(bool enabled, int layer) {
    _groundLayer = layer;
    _bt->ground.setUserIndex2(layer);
    if (enabled == _groundEnabled) return;
    _groundEnabled = enabled;
    if (enabled)
        _bt->world.addCollisionObject(&_bt->ground, kGroundGroup, kGroundMask);
    else
        _bt->world.removeCollisionObject(&_bt->ground);
}

// A body without solid shapes can meet nothing but the ground: it stays out of Bullet's
// world, and GroundStep moves it (a kinematic one is not moved at all).
void Dynamics::AddToWorld(Body& b) {
    if (b.inWorld) return;
    b.inWorld = true;
    if (!b.solid) {
        // What Bullet does for a body it takes in.
        if (!b.kinematic && !(b.rb->getFlags() & BT_DISABLE_WORLD_GRAVITY)) b.rb->setGravity(_bt->world.getGravity());
        return;
    }
    b.inBullet = true;
    if (!b.kinematic) ++_solidDynamic;
    _bt->world.addRigidBody(b.rb.get(), b.kinematic ? kKinematicGroup : kDynamicGroup,
                            b.kinematic ? kKinematicMask : kDynamicMask);
}

void Dynamics::RemoveFromWorld(Body& b) {
    if (!b.inWorld) return;
    b.inWorld = false;
    if (!b.inBullet) return;
    b.inBullet = false;
    _bt->world.removeRigidBody(b.rb.get());
    // Settings change only out of the world: the body is as kinematic as when it came.
    if (!b.kinematic) --_solidDynamic;
}

bool Dynamics::HasBody(uint32_t slot) const { return slot < _bodies.size() && _bodies[slot]; }

void Dynamics::BuildBody(uint32_t slot, const std::vector<WorldShape>& shapes, bool solid, const RigidbodySettings& s,
                         int layer, const Vector3& position, const Quaternion& rotation) {
    if (_bodies.size() <= slot) _bodies.resize(slot + 1);
    btVector3 v(0, 0, 0), w(0, 0, 0);
    bool wasDynamic = false;
    if (auto& old = _bodies[slot]) {
        v = old->rb->getLinearVelocity();
        w = old->rb->getAngularVelocity();
        wasDynamic = !old->kinematic;
        RemoveFromWorld(*old);
    }
    auto b = std::make_unique<Body>();
    b->solid = solid;
    std::vector<btTransform> poses;
    std::vector<btScalar> volumes;
    const std::vector<WorldShape> bare{WorldShape::Sphere(Vector3(0.0f), kBareBodyRadius)};
    for (const WorldShape& ws : shapes.empty() ? bare : shapes) {
        float volume;
        b->children.push_back(MakeShape(ws, volume));
        poses.push_back(ShapePose(ws));
        volumes.push_back(volume);
    }
    if (b->children.size() == 1) {
        b->shape = std::move(b->children.front());
        b->children.clear();
        b->principal = poses.front();
        b->shape->calculateLocalInertia(1.0f, b->inertiaPerMass);
    } else {
        // The centre of mass and principal axes of the whole, each part weighing by its volume.
        auto compound = std::make_unique<btCompoundShape>(false, int(b->children.size()));
        btScalar total = 0;
        for (btScalar vol : volumes) total += vol;
        for (size_t i = 0; i < b->children.size(); ++i) {
            compound->addChildShape(poses[i], b->children[i].get());
            volumes[i] /= total;
        }
        compound->calculatePrincipalAxisTransform(volumes.data(), b->principal, b->inertiaPerMass);
        btTransform toPrincipal = b->principal.inverse();
        for (size_t i = 0; i < b->children.size(); ++i)
            compound->updateChildTransform(int(i), toPrincipal * poses[i], false);
        compound->recalculateLocalAabb();
        b->shape = std::move(compound);
    }
    b->toObject = b->principal.inverse();
    btRigidBody::btRigidBodyConstructionInfo info(0, nullptr, b->shape.get());
    b->rb = std::make_unique<btRigidBody>(info);
    btTransform t = Pose(position, rotation) * b->principal;
    b->rb->setWorldTransform(t);
    b->rb->setInterpolationWorldTransform(t);
    _bodies[slot] = std::move(b);
    ApplySettings(slot, s, layer);
    if (wasDynamic && !s.isKinematic) {
        _bodies[slot]->rb->setLinearVelocity(v);
        _bodies[slot]->rb->setAngularVelocity(w);
    }
}

void Dynamics::RemoveBody(uint32_t slot) {
    if (!HasBody(slot)) return;
    RemoveFromWorld(*_bodies[slot]);
    _bodies[slot].reset();
}

void Dynamics::ApplySettings(uint32_t slot, const RigidbodySettings& s, int layer) {
    if (!HasBody(slot)) return;
    Body& b = *_bodies[slot];
    btRigidBody& rb = *b.rb;
    RemoveFromWorld(b);
    const bool wasKinematic = b.kinematic;
    b.kinematic = s.isKinematic;
    b.maxSpin = s.maxAngularVelocity;
    int flags = rb.getCollisionFlags() & ~btCollisionObject::CF_KINEMATIC_OBJECT;
    if (b.kinematic) {
        rb.setCollisionFlags(flags | btCollisionObject::CF_KINEMATIC_OBJECT);
        rb.setMassProps(0, btVector3(0, 0, 0));
        rb.setLinearVelocity(btVector3(0, 0, 0));
        rb.setAngularVelocity(btVector3(0, 0, 0));
        rb.forceActivationState(DISABLE_DEACTIVATION);
    } else {
        rb.setCollisionFlags(flags);
        rb.setMassProps(s.mass, b.inertiaPerMass * s.mass);
        if (wasKinematic) {
            rb.setLinearVelocity(btVector3(0, 0, 0));
            rb.setAngularVelocity(btVector3(0, 0, 0));
        }
        rb.forceActivationState(ACTIVE_TAG);
        rb.setDeactivationTime(0);
    }
    rb.updateInertiaTensor();
    int bodyFlags = rb.getFlags() & ~BT_DISABLE_WORLD_GRAVITY;
    rb.setFlags(s.useGravity ? bodyFlags : bodyFlags | BT_DISABLE_WORLD_GRAVITY);
    // Drag per second as Bullet's damping, which scales velocity by (1 - d) per second.
    rb.setDamping(1.0f - std::exp(-s.drag), 1.0f - std::exp(-s.angularDrag));
    b.dampedFor = -1.0f;
    rb.setFriction(s.friction);
    rb.setRestitution(s.bounciness);
    rb.setRollingFriction(s.rollingFriction);
    rb.setSpinningFriction(s.rollingFriction);
    rb.setSleepingThresholds(0.1f, 0.1f);
    // Spin stays as integrated: the game's tumbles are short and a gyroscopic term
    // costs a tenth of the step.
    rb.setFlags(rb.getFlags() & ~BT_ENABLE_GYROSCOPIC_FORCE_IMPLICIT_BODY);
    rb.setUserIndex(Encode(kBody, b.solid, !b.kinematic));
    rb.setUserIndex2(layer);
    AddToWorld(b);
    if (!s.useGravity) rb.setGravity(btVector3(0, 0, 0));
}

void Dynamics::SetLayer(uint32_t slot, int layer) {
    if (HasBody(slot)) _bodies[slot]->rb->setUserIndex2(layer);
}

void Dynamics::PlaceBody(uint32_t slot, const Vector3& position, const Quaternion& rotation) {
    if (!HasBody(slot)) return;
    Body& b = *_bodies[slot];
    btTransform t = Pose(position, rotation) * b.principal;
    b.rb->setWorldTransform(t);
    if (b.kinematic) return;  // Bullet derives the sweep velocity from the last pose
    b.rb->setInterpolationWorldTransform(t);
    b.rb->updateInertiaTensor();
    b.rb->activate(true);
}

void Dynamics::ApplyCommands(uint32_t slot, BodyCommands& c, float dt) {
    if (!HasBody(slot)) return;
    Body& b = *_bodies[slot];
    btRigidBody& rb = *b.rb;
    if (!c.pending) return;  // nothing asked: nothing to undo either
    if (b.kinematic) {
        c = {};
        return;
    }
    if (c.sleep > 0) rb.activate(true);
    if (c.setVelocity) rb.setLinearVelocity(Bt(c.velocity));
    if (c.setAngularVelocity) rb.setAngularVelocity(Bt(c.angularVelocity));
    const float mass = rb.getInvMass() > 0 ? 1.0f / rb.getInvMass() : 0.0f;
    Vector3 linear = c.force * dt + c.impulse + (c.acceleration * dt + c.velocityChange) * mass;
    Vector3 angular = c.torque * dt + c.angularImpulse;
    Vector3 spin = c.angularAcceleration * dt + c.angularVelocityChange;
    if (linear != Vector3(0.0f)) rb.applyCentralImpulse(Bt(linear));
    if (angular != Vector3(0.0f)) rb.applyTorqueImpulse(Bt(angular));
    if (spin != Vector3(0.0f)) rb.setAngularVelocity(rb.getAngularVelocity() + Bt(spin));
    const bool pushed = c.setVelocity || c.setAngularVelocity || linear != Vector3(0.0f) || angular != Vector3(0.0f) ||
                        spin != Vector3(0.0f);
    if (pushed) rb.activate(true);
    if (c.sleep < 0 && !pushed) {
        rb.setLinearVelocity(btVector3(0, 0, 0));
        rb.setAngularVelocity(btVector3(0, 0, 0));
        rb.setActivationState(ISLAND_SLEEPING);
    }
    c = {};
}

bool Dynamics::ReadPose(uint32_t slot, Vector3& position, Quaternion& rotation) const {
    if (!HasBody(slot)) return false;
    const Body& b = *_bodies[slot];
    if (b.kinematic || !b.moved) return false;
    btTransform t = b.rb->getWorldTransform() * b.toObject;
    position = ToVec(t.getOrigin());
    rotation = glm::normalize(ToQuat(t.getRotation()));
    return true;
}

Vector3 Dynamics::Velocity(uint32_t slot) const {
    return HasBody(slot) ? ToVec(_bodies[slot]->rb->getLinearVelocity()) : Vector3(0.0f);
}
Vector3 Dynamics::AngularVelocity(uint32_t slot) const {
    return HasBody(slot) ? ToVec(_bodies[slot]->rb->getAngularVelocity()) : Vector3(0.0f);
}
Vector3 Dynamics::CenterOfMass(uint32_t slot) const {
    return HasBody(slot) ? ToVec(_bodies[slot]->rb->getCenterOfMassPosition()) : Vector3(0.0f);
}
bool Dynamics::Sleeping(uint32_t slot) const {
    return HasBody(slot) && !_bodies[slot]->kinematic && !_bodies[slot]->rb->isActive();
}

void Dynamics::SetStaticSolid(uint32_t slot, const WorldShape& world, int layer) {
    if (_solids.size() <= slot) _solids.resize(slot + 1);
    auto& s = _solids[slot];
    const btTransform pose = ShapePose(world);
    if (s && SameDimensions(s->dimensions, world)) {
        s->object->setWorldTransform(pose);
        s->object->setUserIndex2(layer);
        if (_solidsInWorld) _bt->world.updateSingleAabb(s->object.get());
        return;
    }
    RemoveStaticSolid(slot);
    s = std::make_unique<Solid>();
    s->dimensions = world;
    float volume;
    s->shape = MakeShape(world, volume);
    s->object = std::make_unique<btCollisionObject>();
    s->object->setCollisionShape(s->shape.get());
    s->object->setWorldTransform(pose);
    s->object->setFriction(1.0f);
    s->object->setRestitution(1.0f);
    s->object->setUserIndex(Encode(kStaticSolid, true, false));
    s->object->setUserIndex2(layer);
    if (_solidsInWorld) AddSolid(*s);
}

void Dynamics::RemoveStaticSolid(uint32_t slot) {
    if (slot >= _solids.size() || !_solids[slot]) return;
    if (_solidsInWorld) _bt->world.removeCollisionObject(_solids[slot]->object.get());
    _solids[slot].reset();
}

void Dynamics::ClampSpin(Body& b) {
    if (b.kinematic) return;
    btVector3 w = b.rb->getAngularVelocity();
    btScalar len = w.length();
    if (len > b.maxSpin && len > 0) b.rb->setAngularVelocity(w * (b.maxSpin / len));
}

void Dynamics::Step(float dt) {
    UpdateSolidsPresence();
    bool awake = false, grounded = false;
    for (auto& b : _bodies)
        if (b && b->inWorld) {
            b->moved = !b->kinematic && b->rb->isActive();
            if (b->inBullet)
                awake = awake || b->kinematic || b->moved;
            else
                grounded = grounded || b->moved;
        }
    if (!awake && !grounded) return;
    for (auto& b : _bodies)
        if (b) ClampSpin(*b);
    // With no kinematic body and every dynamic one asleep, nothing in Bullet's world can
    // move or wake anything: its step (which walks every object in it) would change nothing.
    // One step of exactly dt: the frame loop already runs at a fixed rate.
    if (awake) _bt->world.stepSimulation(dt, 0, dt);
    // The bodies outside Bullet meet nothing but the ground: each is stepped, capped and
    // marked on its own, in one pass.
    for (auto& b : _bodies) {
        if (!b) continue;
        if (b->inWorld && !b->inBullet && b->moved) GroundStep(*b, dt);
        ClampSpin(*b);
        if (b->inWorld && !b->kinematic && b->rb->isActive()) b->moved = true;
    }
}

namespace {

// The ground points of one shape that is not a compound, placed by a frame of which
// `up` is the height row of the basis and `y` the height of the origin; `frame()` gives
// the whole frame, for the few points that are worked out in full. Each height is the
// one Bullet gets for the point, to the bit: a box's corner height sums the same three
// products, only their signs change from corner to corner.
template <class Frame, class Add>
void LeafGroundPoints(const btCollisionShape& shape, const btVector3& up, float y, Frame& frame, Add& add) {
    switch (shape.getShapeType()) {
        case BOX_SHAPE_PROXYTYPE: {
            const btVector3 h = static_cast<const btBoxShape&>(shape).getHalfExtentsWithMargin();
            float part[3][2];  // up[k] * -h[k], up[k] * h[k]
            for (int k = 0; k < 3; ++k) {
                part[k][1] = up[k] * h[k];
                part[k][0] = -part[k][1];
            }
            for (int i = 0; i < 8; ++i) {
                const int sx = i & 1, sy = (i >> 1) & 1, sz = (i >> 2) & 1;
                add(part[0][sx] + part[1][sy] + part[2][sz] + y,
                    [&] {
                        const btVector3 corner(sx ? h.x() : -h.x(), sy ? h.y() : -h.y(), sz ? h.z() : -h.z());
                        return frame() * corner;
                    },
                    false);
            }
            break;
        }
        case SPHERE_SHAPE_PROXYTYPE: {
            const float r = static_cast<const btSphereShape&>(shape).getRadius();
            add(y - r, [&] { return frame().getOrigin() - btVector3(0, r, 0); }, true);
            break;
        }
        case CAPSULE_SHAPE_PROXYTYPE: {
            const auto& c = static_cast<const btCapsuleShape&>(shape);
            const int a = c.getUpAxis();
            const float rise = up[a] * c.getHalfHeight(), r = c.getRadius();
            auto end = [&](float sign) {
                const btTransform& t = frame();
                const btVector3 axis = t.getBasis().getColumn(a) * c.getHalfHeight();
                return (sign > 0 ? t.getOrigin() + axis : t.getOrigin() - axis) - btVector3(0, r, 0);
            };
            add(y + rise - r, [&] { return end(1.0f); }, true);
            add(y - rise - r, [&] { return end(-1.0f); }, true);
            break;
        }
        default:
            break;
    }
}

// The points of a shape (in the frame `t` puts it in) that can touch the ground: a box's
// corners, the bottom of a ball, the bottoms of a capsule's two end balls (the round
// ones, which can roll), in a fixed order. `add(height, point, round)` gets each point's
// height and a call that works out the whole point: most points are only ever asked how
// high they are, so a compound's part is placed in full only when one of its points is.
template <class Add>
void GroundPoints(const btCollisionShape& shape, const btTransform& t, Add add) {
    if (shape.getShapeType() != COMPOUND_SHAPE_PROXYTYPE) {
        auto frame = [&]() -> const btTransform& { return t; };
        LeafGroundPoints(shape, t.getBasis()[1], t.getOrigin().y(), frame, add);
        return;
    }
    const auto& c = static_cast<const btCompoundShape&>(shape);
    const btVector3& up = t.getBasis()[1];
    for (int i = 0; i < c.getNumChildShapes(); ++i) {
        const btCollisionShape& child = *c.getChildShape(i);
        const btTransform& local = c.getChildTransform(i);
        if (child.getShapeType() == COMPOUND_SHAPE_PROXYTYPE) {
            GroundPoints(child, t * local, add);
            continue;
        }
        // The height row and origin height of t * local, as Bullet's product works them out.
        const btMatrix3x3& b = local.getBasis();
        const btVector3 childUp(b.tdotx(up), b.tdoty(up), b.tdotz(up));
        const float y = local.getOrigin().dot(up) + t.getOrigin().y();
        btTransform whole;
        bool placed = false;
        auto frame = [&]() -> const btTransform& {
            if (!placed) whole = t * local, placed = true;
            return whole;
        };
        LeafGroundPoints(child, childUp, y, frame, add);
    }
}

// A contact with the ground along three directions (the normal, then x and z along the
// ground): for each, the lever r x d, the spin a unit impulse along d gives, and the
// impulse that stops a unit of speed along d.
// The world axis of each contact direction: up, then x and z along the ground.
constexpr int kAxisOf[3] = {1, 0, 2};

// The solver keeps each vector in one register, x, y, z and a zero: a sum or product is
// worked out on all lanes at once, each lane rounded as Bullet's scalar code rounds it, and
// a dot product adds its three products in Bullet's order.
__m128 Lanes(const btVector3& a) { return _mm_set_ps(0.0f, a.z(), a.y(), a.x()); }
btVector3 FromLanes(__m128 a) {
    alignas(16) float f[4];
    _mm_store_ps(f, a);
    return {f[0], f[1], f[2]};
}
float Dot(__m128 a, __m128 b) {
    const __m128 m = _mm_mul_ps(a, b);
    return (_mm_cvtss_f32(m) + _mm_cvtss_f32(_mm_shuffle_ps(m, m, 1))) + _mm_cvtss_f32(_mm_movehl_ps(m, m));
}
// a + b * s, lane by lane.
__m128 AddScaled(__m128 a, __m128 b, float s) { return _mm_add_ps(a, _mm_mul_ps(b, _mm_set1_ps(s))); }
// a x b as Bullet's cross product works it out.
__m128 Cross(__m128 a, __m128 b) {
    const __m128 ayzx = _mm_shuffle_ps(a, a, _MM_SHUFFLE(3, 0, 2, 1)), azxy = _mm_shuffle_ps(a, a, _MM_SHUFFLE(3, 1, 0, 2));
    const __m128 byzx = _mm_shuffle_ps(b, b, _MM_SHUFFLE(3, 0, 2, 1)), bzxy = _mm_shuffle_ps(b, b, _MM_SHUFFLE(3, 1, 0, 2));
    return _mm_sub_ps(_mm_mul_ps(ayzx, bzxy), _mm_mul_ps(azxy, byzx));
}
// The columns of a matrix, for Times.
struct Columns {
    explicit Columns(const btMatrix3x3& m) : c{Lanes(m.getColumn(0)), Lanes(m.getColumn(1)), Lanes(m.getColumn(2))} {}
    __m128 c[3];
};
// m * v: each row's dot product with v, in Bullet's order.
__m128 Times(const Columns& m, __m128 v) {
    const __m128 x = _mm_shuffle_ps(v, v, _MM_SHUFFLE(0, 0, 0, 0)), y = _mm_shuffle_ps(v, v, _MM_SHUFFLE(1, 1, 1, 1)),
                 z = _mm_shuffle_ps(v, v, _MM_SHUFFLE(2, 2, 2, 2));
    return _mm_add_ps(_mm_add_ps(_mm_mul_ps(m.c[0], x), _mm_mul_ps(m.c[1], y)), _mm_mul_ps(m.c[2], z));
}

// Filled in as each contact is found (a step's array of them is not cleared).
struct GroundContact {
    __m128 lever[3], spin[3];
    int point;  // which of the shape's ground points
    bool round;
    float mass[3];
    float target;  // the least speed along the normal the contact allows
    float impulse[3];  // so far
    // The contact point's speed along direction d (0: up, 1: x, 2: z).
    float Speed(int d, const btVector3& v, __m128 w) const { return v[kAxisOf[d]] + Dot(w, lever[d]); }
};

}  // namespace

// One step of a body that meets only the ground, in Bullet's order: damping, gravity, the
// contacts with the ground (sequential impulses: a contact may close its gap within the
// step but no further, friction up to its share of the push, the rolling and spinning
// friction of the body about the contact), then the motion; what sank below the ground is
// lifted out of it without a push; last the wait before sleeping.
void Dynamics::GroundStep(Body& b, float dt) {
    btRigidBody& rb = *b.rb;
    // Bullet's damping, its powers worked out once for the step length.
    if (dt != b.dampedFor) {
        b.dampedFor = dt;
        b.linearKeep = std::pow(1.0f - rb.getLinearDamping(), dt);
        b.angularKeep = std::pow(1.0f - rb.getAngularDamping(), dt);
    }
    btVector3 v = rb.getLinearVelocity() * b.linearKeep + rb.getGravity() * dt, w = rb.getAngularVelocity() * b.angularKeep;
    const float invMass = rb.getInvMass();
    const btMatrix3x3& invInertia = rb.getInvInertiaTensorWorld();
    const btTransform& pose = rb.getWorldTransform();
    if (b.groundReach < 0.0f) {
        b.groundReach = 0.0f;
        GroundPoints(*b.shape, btTransform::getIdentity(),
                     [&](float, auto point, bool) { b.groundReach = std::max(b.groundReach, point().length()); });
    }
    // High in the air (most of a throw) no point of the body can be near the ground.
    const bool ground = _groundEnabled && _layers.Collide(rb.getUserIndex2(), _groundLayer);
    const bool near = ground && pose.getOrigin().y() - b.groundReach < kSpeculativeMargin;
    GroundContact contacts[32];
    int count = 0, points = 0;
    if (near && invMass > 0.0f) {
        const btVector3 com = pose.getOrigin(), n(0, 1, 0), t0(1, 0, 0), t1(0, 0, 1);
        const float bounce = rb.getRestitution();
        const __m128 dirs[3] = {Lanes(n), Lanes(t0), Lanes(t1)};
        const Columns inertia(invInertia);
        GroundPoints(*b.shape, pose, [&](float gap, auto point, bool round) {
            const int index = points++;
            if (gap >= kSpeculativeMargin || count == int(std::size(contacts))) return;
            GroundContact& c = contacts[count++];
            c.point = index;
            c.round = round;
            c.impulse[0] = c.impulse[1] = c.impulse[2] = 0.0f;
            const __m128 r = Lanes(point() - com);
            for (int d = 0; d < 3; ++d) {
                c.lever[d] = Cross(r, dirs[d]);
                c.spin[d] = Times(inertia, c.lever[d]);
                const float k = invMass + Dot(c.lever[d], c.spin[d]);
                c.mass[d] = k > 0.0f ? 1.0f / k : 0.0f;
            }
            const float closing = c.Speed(0, v, Lanes(w));
            const float rebound = closing < -kRestitutionThreshold ? -closing * bounce : 0.0f;
            c.target = gap > 0.0f ? rebound - gap / dt : rebound;
        });
        __m128 spin = Lanes(w);
        auto push = [&](const GroundContact& c, int d, float impulse) {
            v[kAxisOf[d]] += impulse * invMass;
            spin = AddScaled(spin, c.spin[d], impulse);
        };
        // A contact kept from last step starts from most of the impulses it ended with.
        for (const Body::GroundImpulse& last : b.groundImpulses)
            for (int i = 0; i < count; ++i) {
                GroundContact& c = contacts[i];
                if (c.point != last.point) continue;
                for (int d = 0; d < 3; ++d) {
                    c.impulse[d] = last.impulse[d] * kWarmStart;
                    push(c, d, c.impulse[d]);
                }
                break;
            }
        int corners = 0;
        for (int i = 0; i < count; ++i) corners += contacts[i].round ? 0 : 1;
        if (count > 0) {
            const float friction = rb.getFriction(), rolling = rb.getRollingFriction(),
                        spinning = rb.getSpinningFriction();
            const btVector3 axes[3] = {t0, n, t1};
            float turnMass[3], turn[3] = {0.0f, 0.0f, 0.0f};
            __m128 axis[3], turnSpin[3];
            for (int a = 0; a < 3; ++a) {
                axis[a] = Lanes(axes[a]);
                turnSpin[a] = Times(inertia, axis[a]);
                const float k = Dot(axis[a], turnSpin[a]);
                turnMass[a] = k > 0.0f ? 1.0f / k : 0.0f;
            }
            for (int it = 0; it < kGroundIterations; ++it) {
                float pressed = 0.0f, change = 0.0f;
                int rolls = 0;
                for (int i = 0; i < count; ++i) {
                    GroundContact& c = contacts[i];
                    const float total = std::max(0.0f, c.impulse[0] + (c.target - c.Speed(0, v, spin)) * c.mass[0]);
                    push(c, 0, total - c.impulse[0]);
                    change += std::fabs(total - c.impulse[0]);
                    c.impulse[0] = total;
                    if (c.round || corners != 2) pressed += total, ++rolls;
                }
                for (int i = 0; i < count; ++i) {
                    GroundContact& c = contacts[i];
                    const float limit = friction * c.impulse[0];
                    for (int d = 1; d < 3; ++d) {
                        const float total = std::clamp(c.impulse[d] - c.Speed(d, v, spin) * c.mass[d], -limit, limit);
                        push(c, d, total - c.impulse[d]);
                        change += std::fabs(total - c.impulse[d]);
                        c.impulse[d] = total;
                    }
                }
                // Rolling and spinning friction, by the push of one contact as in Bullet;
                // none from the two corners of an edge, so that it cannot hold a box
                // balanced on an edge.
                const float share = rolls > 0 ? pressed / float(rolls) : 0.0f;
                for (int a = 0; a < 3; ++a) {
                    const float limit = (a == 1 ? spinning : rolling) * share;
                    const float total = std::clamp(turn[a] - Dot(spin, axis[a]) * turnMass[a], -limit, limit);
                    spin = AddScaled(spin, turnSpin[a], total - turn[a]);
                    change += std::fabs(total - turn[a]);
                    turn[a] = total;
                }
                // Settled: the passes left would change next to nothing.
                if (change < kSettled) break;
            }
        }
        w = FromLanes(spin);
        b.groundImpulses.clear();
        for (int i = 0; i < count; ++i)
            b.groundImpulses.push_back(
                {contacts[i].point, {contacts[i].impulse[0], contacts[i].impulse[1], contacts[i].impulse[2]}});
    } else {
        b.groundImpulses.clear();
    }
    rb.setLinearVelocity(v);
    rb.setAngularVelocity(w);
    btTransform next;
    rb.predictIntegratedTransform(dt, next);
    if (ground && next.getOrigin().y() - b.groundReach < 0.0f) {
        float lowest = 0.0f;
        GroundPoints(*b.shape, next, [&](float y, auto, bool) { lowest = std::min(lowest, y); });
        next.getOrigin() += btVector3(0, std::max(0.0f, -lowest - kSinkSlop) * kLift, 0);
    }
    rb.proceedToTransform(next);  // updates the world inertia too
    rb.updateDeactivation(dt);
    if (rb.wantsSleeping()) {
        rb.setActivationState(ISLAND_SLEEPING);
        rb.setLinearVelocity(btVector3(0, 0, 0));
        rb.setAngularVelocity(btVector3(0, 0, 0));
        b.groundImpulses.clear();
    }
}

}  // namespace engine::detail

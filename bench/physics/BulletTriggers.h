/*
 * Gives each collider its own Bullet collision object and turns Bullet's contact results into
 * enter, stay and exit events. Add builds the shape, filter bits and object once per collider;
 * Step then refreshes the poses, runs detection and compares the touching pairs with those of the
 * step before. A collider's place in the order of Add calls is its identity, both in Bullet's user
 * index and in the events.
 */
#pragma once
// Trigger events the way Bullet's collision world finds them on its own: every collider
// a collision object in a btCollisionWorld with the dynamic-tree broadphase and the
// default dispatcher; layers as broadphase filter groups; a pair overlaps while its
// manifold holds a point at zero distance or less.
#include <btBulletCollisionCommon.h>

#include <algorithm>
#include <array>
#include <memory>
#include <utility>
#include <vector>

#include "engine/physics/Collider.h"
#include "engine/physics/Physics.h"

namespace bench {

class BulletTriggers {
public:
    BulletTriggers() : _dispatcher(&_config), _world(&_dispatcher, &_broadphase, &_config) {}
    ~BulletTriggers() {
        // The world holds raw pointers and outlives the object vector, so the objects must leave
        // it while they still exist.
        for (auto& o : _objects) _world.removeCollisionObject(o.get());
    }

    void Add(engine::Collider* c) {
        engine::WorldShape s = c->ComputeWorldShape();
        std::unique_ptr<btCollisionShape> shape;
        switch (s.type) {
            case engine::ShapeType::Sphere:
                shape = std::make_unique<btSphereShape>(s.radius);
                break;
            case engine::ShapeType::Capsule:
                // Bullet measures a capsule's height between its cap centres, leaving out the
                // caps. Step renews only poses, so sizes stay as read here.
                shape = std::make_unique<btCapsuleShape>(s.radius, glm::length(s.p1 - s.p0));
                break;
            case engine::ShapeType::Box:
                shape = std::make_unique<btBoxShape>(btVector3(s.halfExtents.x, s.halfExtents.y, s.halfExtents.z));
                break;
        }
        auto o = std::make_unique<btCollisionObject>();
        o->setCollisionShape(shape.get());
        // Taken before the pushes below, so it is the index of this collider in all three vectors.
        o->setUserIndex(int(_objects.size()));
        o->setWorldTransform(PoseOf(s));
        const int layer = c->gameObject().layer();
        int mask = 0;
        // Bullet's default filter wants each object's group in the other's mask. A layer that
        // ignores only layer 5 gets every bit but bit 5.
        for (int l = 0; l < 32; ++l)
            if (!engine::Physics::GetIgnoreLayerCollision(layer, l)) mask |= 1 << l;
        _world.addCollisionObject(o.get(), 1 << layer, mask);
        _sources.push_back(c);
        _shapes.push_back(std::move(shape));
        _objects.push_back(std::move(o));
    }

    // Moves every object to its collider's pose, runs collision detection and appends
    // the step's events (phase 0 enter, 1 stay, 2 exit; lower index first) in pair order.
    void Step(std::vector<std::array<int, 3>>& events) {
        for (size_t i = 0; i < _objects.size(); ++i)
            _objects[i]->setWorldTransform(PoseOf(_sources[i]->ComputeWorldShape()));
        _world.performDiscreteCollisionDetection();
        std::swap(_now, _before);
        _now.clear();
        const int n = _dispatcher.getNumManifolds();
        for (int m = 0; m < n; ++m) {
            const btPersistentManifold* pm = _dispatcher.getManifoldByIndexInternal(m);
            bool touching = false;
            // A manifold can hold points that are still slightly apart, so its existence alone is
            // no touch.
            for (int k = 0; k < pm->getNumContacts() && !touching; ++k)
                touching = pm->getContactPoint(k).getDistance() <= 0;
            if (!touching) continue;
            int a = pm->getBody0()->getUserIndex(), b = pm->getBody1()->getUserIndex();
            _now.push_back({std::min(a, b), std::max(a, b)});
        }
        std::sort(_now.begin(), _now.end());
        size_t i = 0, j = 0;
        // Merges two sorted lists. With (0,1),(0,3) before and (0,3),(2,4) now, it emits exit
        // (0,1), stay (0,3), enter (2,4).
        while (i < _before.size() || j < _now.size()) {
            if (j == _now.size() || (i < _before.size() && _before[i] < _now[j]))
                events.push_back({2, _before[i].first, _before[i].second}), ++i;
            else if (i == _before.size() || _now[j] < _before[i])
                events.push_back({0, _now[j].first, _now[j].second}), ++j;
            else
                events.push_back({1, _now[j].first, _now[j].second}), ++i, ++j;
        }
    }

private:
    static btTransform PoseOf(const engine::WorldShape& s) {
        if (s.type == engine::ShapeType::Capsule) {
            engine::Vector3 axis = s.p1 - s.p0;
            float len = glm::length(axis);
            // Bullet's capsule lies along Y, so Y is turned onto the segment; a near-zero segment
            // has no direction to divide out.
            btQuaternion q = len > 1e-6f ? shortestArcQuat(btVector3(0, 1, 0), btVector3(axis.x, axis.y, axis.z) / len)
                                         : btQuaternion::getIdentity();
            return btTransform(q, btVector3(s.center.x, s.center.y, s.center.z));
        }
        const auto& a = s.axes;
        // The constructor takes rows, so this order makes the shape's axes the columns.
        btMatrix3x3 basis(a[0].x, a[1].x, a[2].x, a[0].y, a[1].y, a[2].y, a[0].z, a[1].z, a[2].z);
        return btTransform(basis, btVector3(s.center.x, s.center.y, s.center.z));
    }

    btDefaultCollisionConfiguration _config;
    btCollisionDispatcher _dispatcher;
    btDbvtBroadphase _broadphase;
    btCollisionWorld _world;
    // Not owned: Step reads each pointer again, so the colliders must outlive the stepping.
    std::vector<engine::Collider*> _sources;
    std::vector<std::unique_ptr<btCollisionShape>> _shapes;
    std::vector<std::unique_ptr<btCollisionObject>> _objects;
    std::vector<std::pair<int, int>> _now, _before;
};

}  // namespace bench

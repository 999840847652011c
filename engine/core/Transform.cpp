#include "engine/core/Transform.h"

#include <algorithm>

#include "engine/core/GameObject.h"
#include "engine/core/PoseMath.h"
#include "engine/core/World.h"

namespace engine {

Transform* Transform::GetChild(int index) const {
    if (index < 0 || index >= int(_children.size())) return nullptr;
    return &_children[size_t(index)]->transform();
}

Transform* Transform::root() {
    Transform* t = this;
    while (t->_parent) t = t->_parent;
    return t;
}

Transform* Transform::Find(std::string_view path) const {
    const Transform* t = this;
    while (!path.empty()) {
        size_t slash = path.find('/');
        std::string_view part = path.substr(0, slash);
        const Transform* next = nullptr;
        for (const auto& c : t->_children)
            if (c->name() == part) {
                next = &c->transform();
                break;
            }
        if (!next) return nullptr;
        t = next;
        if (slash == std::string_view::npos) break;
        path.remove_prefix(slash + 1);
    }
    return t == this ? nullptr : const_cast<Transform*>(t);
}

static OwnedObjects& ContainerOf(Transform* t) {
    if (t->parent()) return const_cast<OwnedObjects&>(t->parent()->children());
    return detail::SceneOf(t->gameObject().scene().handle())->roots;
}

int Transform::GetSiblingIndex() const {
    auto& c = ContainerOf(const_cast<Transform*>(this));
    for (size_t i = 0; i < c.size(); ++i)
        if (c[i].get() == _gameObject) return int(i);
    return -1;
}

void Transform::SetSiblingIndex(int index) {
    auto& c = ContainerOf(this);
    int cur = GetSiblingIndex();
    if (cur < 0) return;
    index = std::clamp(index, 0, int(c.size()) - 1);
    auto item = std::move(c[size_t(cur)]);
    c.erase(c.begin() + cur);
    c.insert(c.begin() + index, std::move(item));
    detail::TreeChanged(*_gameObject);
}

void Transform::SetAsLastSibling() { SetSiblingIndex(1 << 30); }
void Transform::SetAsFirstSibling() { SetSiblingIndex(0); }

bool Transform::IsChildOf(const Transform* other) const {
    for (const Transform* t = this; t; t = t->_parent)
        if (t == other) return true;
    return false;
}

void Transform::SetParent(Transform* newParent, bool worldPositionStays) {
    if (newParent == _parent) return;
    if (newParent && newParent->IsChildOf(this)) return;  // would make a cycle
    Vector3 wp = position();
    Quaternion wr = rotation();
    Vector3 ws = lossyScale();

    auto& from = ContainerOf(this);
    auto it = std::find_if(from.begin(), from.end(), [&](auto& p) { return p.get() == _gameObject; });
    if (it == from.end()) return;
    std::unique_ptr<GameObject> self = std::move(*it);
    from.erase(it);
    detail::TreeChanged(*_gameObject);  // still under the parent it leaves

    detail::SceneData* scene = _gameObject->_scene;
    if (newParent) {
        scene = newParent->_gameObject->_scene;
        newParent->_children.push_back(std::move(self));
    } else {
        detail::SceneOf(scene->handle)->roots.push_back(std::move(self));
    }
    _parent = newParent;
    detail::TreeChanged(*_gameObject);  // under the parent it joined
    if (scene != _gameObject->_scene) EngineAccess::SetScene(_gameObject, scene);

    if (worldPositionStays) {
        if (_parent) {
            _localPosition = _parent->InverseTransformPoint(wp);
            _localRotation = glm::normalize(glm::inverse(_parent->rotation()) * wr);
            Vector3 ps = _parent->lossyScale();
            _localScale = Vector3(ps.x != 0 ? ws.x / ps.x : 0, ps.y != 0 ? ws.y / ps.y : 0, ps.z != 0 ? ws.z / ps.z : 0);
        } else {
            _localPosition = wp;
            _localRotation = wr;
            _localScale = ws;
        }
    }
    _localBasisStale = true;
    MarkDirty();
    EngineAccess::RefreshActive(_gameObject, _parent ? _parent->_gameObject->activeInHierarchy() : true);
}

// Only UpdateWorld cleans a transform, and it cleans the parent first: a clean
// transform has a clean parent, so the descendants of a dirty one are all dirty and
// dirtying stops there. Every version() read cleans the transform, so a dirty one has
// risen since anyone last looked and needs no further rise.
void Transform::Dirty() {
    ++_version;
    _dirty = true;
    if (_watched && detail::transformMoved) detail::transformMoved(*this);
    for (auto& c : _children) c->transform().MarkDirty();
}


// The world matrix is parent * translate(p) * rotate(q) * scale(s). Both parts of it
// sum the parent's columns in the same order, column by column (the terms of the
// affine last row left out), so a matrix made in two steps equals one made at once.
void Transform::Recompute() const {
    if (_parent) {
        _world[3] = pose::PlacePoint(_parent->localToWorldMatrix(), _localPosition);
        _worldRotation = pose::NormalizedProduct(_parent->rotation(), _localRotation);
    } else {
        _world[3] = glm::vec4(_localPosition, 1.0f);
        _worldRotation = _localRotation;
    }
    _basisStale = true;
    _inverseValid = false;
    _dirty = false;
}

void Transform::ComputeBasis() const {
    if (_localBasisStale) {
        const pose::Basis local = pose::LocalBasis(_localRotation, _localScale);
        for (int c = 0; c < 3; ++c) _localBasis[c] = local.c[c];
        _localBasisStale = false;
    }
    // A clean transform has a clean parent.
    if (_parent) {
        const pose::Basis b = pose::PlaceBasis(_parent->localToWorldMatrix(), _localBasis);
        for (int c = 0; c < 3; ++c) _world[c] = b.c[c];
    } else {
        for (int c = 0; c < 3; ++c) _world[c] = _localBasis[c];
    }
    _basisStale = false;
}

void Transform::SetLocalRotation(const Quaternion& q) {
    AssignLocal(_localPosition, pose::Normalized(q));
}
Vector3 Transform::localEulerAngles() const { return Quat::EulerAngles(_localRotation); }
void Transform::SetLocalEulerAngles(const Vector3& e) { SetLocalRotation(Quat::Euler(e)); }
void Transform::SetLocalPositionAndRotation(const Vector3& p, const Quaternion& q) {
    AssignLocal(p, pose::Normalized(q));
}

void Transform::AssignLocal(const Vector3& p, const Quaternion& q) {
    const bool turned = !SameBits(_localRotation, q);
    if (!turned && SameBits(_localPosition, p)) return;
    _localPosition = p;
    _localRotation = q;
    if (turned) _localBasisStale = true;
    MarkDirty();
}

// Kept until the world pose changes: children placed in world space (a herd's tail
// segments every step) all invert the same parent.
const Matrix4x4& Transform::worldToLocalMatrix() const {
    const Matrix4x4& world = localToWorldMatrix();
    if (!_inverseValid) {
        _worldInverse = glm::inverse(world);
        _inverseValid = true;
    }
    return _worldInverse;
}

void Transform::SetPosition(const Vector3& v) {
    AssignLocal(_parent ? _parent->InverseTransformPoint(v) : v, _localRotation);
}
void Transform::SetRotation(const Quaternion& q) { AssignLocal(_localPosition, LocalRotationFor(q)); }
Quaternion Transform::LocalRotationFor(const Quaternion& q) const {
    return _parent ? pose::NormalizedQuotient(_parent->rotation(), q) : pose::Normalized(q);
}
Vector3 Transform::eulerAngles() const { return Quat::EulerAngles(rotation()); }
void Transform::SetEulerAngles(const Vector3& e) { SetRotation(Quat::Euler(e)); }
// Both local values depend on the parent only, so they are found first and the
// subtree is dirtied once.
void Transform::SetPositionAndRotation(const Vector3& p, const Quaternion& q) {
    AssignLocal(_parent ? _parent->InverseTransformPoint(p) : p, LocalRotationFor(q));
}
Vector3 Transform::lossyScale() const {
    if (!_parent) return _localScale;
    return _parent->lossyScale() * _localScale;
}
void Transform::SetForward(const Vector3& f) { SetRotation(Quat::LookRotation(f, Vec3::up)); }

Vector3 Transform::TransformPoint(const Vector3& p) const {
    return Vector3(pose::Apply(localToWorldMatrix(), Vector4(p, 1.0f)));
}
Vector3 Transform::InverseTransformPoint(const Vector3& p) const {
    return Vector3(pose::Apply(worldToLocalMatrix(), Vector4(p, 1.0f)));
}
Vector3 Transform::TransformDirection(const Vector3& d) const { return rotation() * d; }
Vector3 Transform::InverseTransformDirection(const Vector3& d) const { return glm::inverse(rotation()) * d; }
Vector3 Transform::TransformVector(const Vector3& v) const {
    return Vector3(pose::Apply(localToWorldMatrix(), Vector4(v, 0.0f)));
}

void Transform::Translate(const Vector3& delta, Space space) {
    SetPosition(position() + (space == Space::Self ? TransformDirection(delta) : delta));
}
void Transform::Rotate(const Vector3& euler, Space space) {
    Quaternion q = Quat::Euler(euler);
    if (space == Space::Self)
        SetLocalRotation(_localRotation * q);
    else
        SetRotation(q * rotation());
}
void Transform::Rotate(const Vector3& axis, float angle, Space space) {
    Quaternion q = Quat::AngleAxis(angle, axis);
    if (space == Space::Self)
        SetLocalRotation(_localRotation * q);
    else
        SetRotation(q * rotation());
}
// Turning right after a move (a walker's step) is common: the position is worked out as a
// read would, but the transform stays dirty, so the turn neither recomputes its rotation
// nor reports the same change twice.
void Transform::LookAt(const Vector3& target, const Vector3& worldUp) {
    const Vector3 at = !_parent ? _localPosition
                       : _dirty ? Vector3(pose::PlacePoint(_parent->localToWorldMatrix(), _localPosition))
                                : Vector3(_world[3]);
    Vector3 d = target - at;
    if (glm::dot(d, d) < 1e-12f) return;
    SetRotation(Quat::LookRotation(d, worldUp));
}
void Transform::LookAt(const Transform& target, const Vector3& worldUp) { LookAt(target.position(), worldUp); }

}  // namespace engine

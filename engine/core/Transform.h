#pragma once
// Position, rotation and scale of a game object relative to its parent. World values
// are cached and recomputed lazily after a change of this transform or an ancestor:
// the world position and rotation first, the rest of the world matrix only when it is
// read (most moved objects are leaves whose pose alone is ever asked for).
#include <cstdint>
#include <cstring>
#include <memory>
#include <string_view>
#include <vector>

#include "engine/core/Object.h"
#include "engine/math/Math.h"

namespace engine {

class GameObject;
class Transform;

enum class Space { World, Self };

// Objects owned in order: a transform's children, a scene's roots.
using OwnedObjects = std::vector<std::unique_ptr<GameObject>, detail::PoolAllocator<std::unique_ptr<GameObject>>>;

namespace detail {
// Hears watched transforms turn dirty (see Transform::SetWatched); set by the module
// that watches them.
inline void (*transformMoved)(Transform&) = nullptr;
}  // namespace detail

class Transform {
public:
    explicit Transform(GameObject* owner) : _gameObject(owner) {}
    Transform(const Transform&) = delete;
    Transform& operator=(const Transform&) = delete;

    GameObject& gameObject() const { return *_gameObject; }

    Transform* parent() const { return _parent; }
    // Moves this object under `parent` (or to the root of the parent's scene when none).
    void SetParent(Transform* parent, bool worldPositionStays = true);
    Transform* root();
    int childCount() const { return int(_children.size()); }
    Transform* GetChild(int index) const;
    // The direct child of that name, or a path of names separated by '/'.
    Transform* Find(std::string_view nameOrPath) const;
    int GetSiblingIndex() const;
    void SetSiblingIndex(int index);
    void SetAsLastSibling();
    void SetAsFirstSibling();
    bool IsChildOf(const Transform* other) const;

    // The two setters tweens and animations call on every frame are inline: a value
    // held already (bit for bit; -0 is not taken for 0) changes nothing and dirties
    // nothing, and an already dirty transform has nothing more to report.
    const Vector3& localPosition() const { return _localPosition; }
    void SetLocalPosition(const Vector3& v) {
        if (SameBits(_localPosition, v)) return;
        _localPosition = v;
        MarkDirty();
    }
    const Quaternion& localRotation() const { return _localRotation; }
    void SetLocalRotation(const Quaternion& q);
    const Vector3& localScale() const { return _localScale; }
    void SetLocalScale(const Vector3& v) {
        if (SameBits(_localScale, v)) return;
        _localScale = v;
        _localBasisStale = true;
        MarkDirty();
    }
    Vector3 localEulerAngles() const;
    void SetLocalEulerAngles(const Vector3& e);
    void SetLocalPositionAndRotation(const Vector3& p, const Quaternion& q);

    Vector3 position() const {
        if (!_parent) return _localPosition;
        UpdateWorld();
        return Vector3(_world[3]);
    }
    void SetPosition(const Vector3& v);
    Quaternion rotation() const {
        if (!_parent) return _localRotation;
        UpdateWorld();
        return _worldRotation;
    }
    void SetRotation(const Quaternion& q);
    Vector3 eulerAngles() const;
    void SetEulerAngles(const Vector3& e);
    void SetPositionAndRotation(const Vector3& p, const Quaternion& q);
    Vector3 lossyScale() const;

    Vector3 forward() const { return rotation() * Vector3(0, 0, 1); }
    Vector3 right() const { return rotation() * Vector3(1, 0, 0); }
    Vector3 up() const { return rotation() * Vector3(0, 1, 0); }
    void SetForward(const Vector3& f);

    const Matrix4x4& localToWorldMatrix() const {
        UpdateWorld();
        if (_basisStale) ComputeBasis();
        return _world;
    }
    const Matrix4x4& worldToLocalMatrix() const;
    Vector3 TransformPoint(const Vector3& p) const;
    Vector3 InverseTransformPoint(const Vector3& p) const;
    Vector3 TransformDirection(const Vector3& d) const;
    Vector3 InverseTransformDirection(const Vector3& d) const;
    Vector3 TransformVector(const Vector3& v) const;

    void Translate(const Vector3& delta, Space space = Space::Self);
    void Rotate(const Vector3& eulerDeg, Space space = Space::Self);
    void Rotate(const Vector3& axis, float angleDeg, Space space = Space::Self);
    void LookAt(const Vector3& worldTarget, const Vector3& worldUp = Vector3(0, 1, 0));
    void LookAt(const Transform& target, const Vector3& worldUp = Vector3(0, 1, 0));

    // Rises whenever this transform or one of its ancestors changes (setting a value
    // it already has is no change).
    uint32_t version() const {
        UpdateWorld();
        return _version;
    }

    // A watched transform calls detail::transformMoved each time it turns from clean to
    // dirty (it, or an ancestor, changed). Whoever keeps something derived from its
    // pose takes a change in by reading version(), which cleans it: until then further
    // changes are not reported again.
    void SetWatched() { _watched = true; }

    // Children in sibling order. Owned by their parent.
    const OwnedObjects& children() const { return _children; }

private:
    friend class GameObject;
    friend struct EngineAccess;
    template <class V>
    static bool SameBits(const V& a, const V& b) {
        return std::memcmp(&a, &b, sizeof(V)) == 0;
    }
    void MarkDirty() {
        if (!_dirty) Dirty();
    }
    // MarkDirty's work for a clean transform.
    void Dirty();
    void UpdateWorld() const {
        if (_dirty) Recompute();
    }
    // The world position and rotation (the parent's first, if it is dirty).
    void Recompute() const;
    // The world matrix's first three columns, for a clean transform.
    void ComputeBasis() const;
    // Sets both local values and dirties the subtree once, if either differs.
    void AssignLocal(const Vector3& p, const Quaternion& q);
    Quaternion LocalRotationFor(const Quaternion& worldRotation) const;

    GameObject* _gameObject;
    Transform* _parent = nullptr;
    OwnedObjects _children;
    Vector3 _localPosition{0.0f};
    Quaternion _localRotation{1, 0, 0, 0};
    Vector3 _localScale{1.0f};
    uint32_t _version = 1;
    mutable bool _dirty = true;
    bool _watched = false;
    mutable bool _basisStale = true;  // _world's columns 0-2 lag behind its column 3
    // The local rotation and scale as three columns, kept until either changes: most
    // children (model parts, slots, riders) keep theirs while their parents move.
    mutable bool _localBasisStale = true;
    mutable Vector4 _localBasis[3];
    mutable Matrix4x4 _world{1.0f};
    mutable Quaternion _worldRotation{1, 0, 0, 0};
    mutable bool _inverseValid = false;
    mutable Matrix4x4 _worldInverse{1.0f};
};

}  // namespace engine

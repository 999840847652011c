#pragma once
// Small props: a billboard that faces away from the main camera and a spinner.
#include "engine/core/Component.h"
#include "engine/core/Object.h"
#include "engine/math/Math.h"

namespace engine {
class Camera;
class GameObject;
}  // namespace engine

// Turns its object every frame as the rotation that looks from the main camera toward
// it; an axis with a non-zero `_lookAxis` component keeps the object's own angle.
class LookAtCamera : public engine::Component {
public:
    engine::Ref<engine::Camera> _main;
    engine::Ref<engine::GameObject> _this;
    engine::Vector3 _lookAxis{0.0f};

    void OnEnable() override;
    void Update() override;
};

// Spins its object about the chosen axes of its own space at `_rotationSpeed` × 10
// degrees per second, after all other per-frame work.
class ObjectRotator : public engine::Component {
public:
    float _rotationSpeed = 0.0f;
    bool _randomizeStartRotation = true;
    bool _x = false, _y = false, _z = false;
    engine::Ref<engine::GameObject> _transform;

    void Awake() override;
    void OnEnable() override;
    void LateUpdate() override;
};

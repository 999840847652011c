/*
 * Turns objects through their Transform: the billboard sets a whole rotation in each Update, while
 * the spinner adds a small turn in LateUpdate, after a random start angle in Awake and a random
 * direction in OnEnable.
 */
#include "game/core/Props.h"

#include "engine/core/GameObject.h"
#include "engine/core/Random.h"
#include "engine/core/Time.h"
#include "engine/media/Camera.h"

using namespace engine;

void LookAtCamera::OnEnable() {
    _this = &gameObject();
    _main = Camera::main();
}

void LookAtCamera::Update() {
    if (!_main || !_this) return;
    Transform& self = _this->transform();
    Vector3 look = Quat::EulerAngles(Quat::LookRotation(self.position() - _main->transform().position()));
    Vector3 own = self.eulerAngles();
    // With `_lookAxis` (1, 0, 0), look angles (20, 90, 0) and own angles (5, 30, 0) the result is
    // (5, 90, 0).
    for (int axis = 0; axis < 3; ++axis)
        if (_lookAxis[axis] != 0.0f) look[axis] = own[axis];
    self.SetEulerAngles(look);
}

void ObjectRotator::Awake() {
    _transform = &gameObject();
    if (!_randomizeStartRotation) return;
    // One draw per enabled axis, in x, y, z order.
    Vector3 start(0.0f);
    if (_x) start.x = float(Random::Range(0, 360));
    if (_y) start.y = float(Random::Range(0, 360));
    if (_z) start.z = float(Random::Range(0, 360));
    _transform->transform().Rotate(start, Space::Self);
}

void ObjectRotator::OnEnable() {
    // The upper bound is exclusive, so the draw is 0 or 1 and about half of the enablings flip the
    // sign; a later enabling may flip it back.
    if (_randomizeStartRotation && Random::Range(0, 2) == 0) _rotationSpeed = -_rotationSpeed;
}

void ObjectRotator::LateUpdate() {
    if (!_transform) return;
    float step = _rotationSpeed * Time::deltaTime() * 10.0f;
    _transform->transform().Rotate(Vector3(_x ? step : 0.0f, _y ? step : 0.0f, _z ? step : 0.0f), Space::Self);
}

#pragma once
// A pick-up that flies from the world into the interface: first to a point in front of
// the camera (where it pauses), then to a destination object, where it vanishes.
#include "engine/core/Component.h"
#include "engine/core/Object.h"
#include "engine/math/Math.h"

namespace engine {
class Camera;
class GameObject;
}  // namespace engine

class PickUpAnimation : public engine::Component {
public:
    engine::Ref<engine::GameObject> _ui;  // the destination; this object until Move sets it
    engine::Ref<engine::GameObject> _lastMoved;
    engine::Ref<engine::Camera> _camera;
    engine::Vector3 _endScale{0.2f};
    engine::Vector3 _centreScale{1.0f};
    float _delayInCentre = 0.5f;
    float _moveToCentreSpeed = 10.0f;
    float _moveToUISpeed = 5.0f;
    float _scaleToCentreSpeed = 4.0f;
    float _scaleToUISpeed = 5.0f;

    void Move(engine::GameObject* object, engine::GameObject* target);

    void Awake() override;
    void OnDisable() override;

private:
    engine::Routine MoveRoutine(engine::Ref<engine::GameObject> object);
};

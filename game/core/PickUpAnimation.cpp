/*
 * Flies one object per Move call in a coroutine: the object is parented to the camera and eased
 * toward a point in view, held there, then eased in world space toward _ui and destroyed on
 * arrival. Every running flight reads the shared _ui each frame, so a later Move redirects those
 * already under way.
 */
#include "game/core/PickUpAnimation.h"

#include "engine/core/GameObject.h"
#include "engine/core/Time.h"
#include "engine/media/Camera.h"

using namespace engine;

void PickUpAnimation::Awake() {
    _ui = &gameObject();
    _camera = Camera::main();
}

void PickUpAnimation::Move(GameObject* object, GameObject* target) {
    _ui = target;
    _lastMoved = object;
    StartCoroutine(MoveRoutine(Ref<GameObject>(object)));
}

void PickUpAnimation::OnDisable() {
    if (_lastMoved) Destroy(_lastMoved.Get());
    StopAllCoroutines();
}

Routine PickUpAnimation::MoveRoutine(Ref<GameObject> object) {
    if (!object || !_camera) co_return;
    Transform& cam = _camera->transform();
    // On a 1080 by 1920 view this gives (540, 1200, 1). The point is kept in camera space, so a
    // moving camera does not disturb the approach.
    Vector3 screen(float(_camera->pixelWidth()) / 2.0f, float(_camera->pixelHeight()) / 1.6f, 1.0f);
    Vector3 centre = cam.InverseTransformPoint(_camera->ScreenToWorldPoint(screen));
    object->transform().SetParent(&cam, true);

    // The object is tested again after every frame because other code may destroy it during the
    // flight. Lerp only closes a share of the distance, about a sixth per frame at 60 frames a
    // second, hence the cutoff.
    while (object && Vec3::Distance(object->transform().localPosition(), centre) > 0.01f) {
        Transform& t = object->transform();
        float dt = Time::deltaTime();
        t.SetLocalPosition(Vec3::Lerp(t.localPosition(), centre, _moveToCentreSpeed * dt));
        t.SetLocalScale(Vec3::Lerp(t.localScale(), _centreScale, _scaleToCentreSpeed * 2.0f * dt));
        if (_ui) t.SetRotation(Quat::Slerp(t.rotation(), _ui->transform().rotation(), dt * 8.0f));
        co_await NextFrame{};
    }
    co_await WaitForSeconds{_delayInCentre};

    while (object) {
        // A destination that is gone takes the pick-up with it.
        if (!_ui || Vec3::Distance(object->transform().position(), _ui->transform().position()) < 0.3f) {
            Destroy(object.Get());
            co_return;
        }
        Transform& t = object->transform();
        float dt = Time::deltaTime();
        t.SetPosition(Vec3::Lerp(t.position(), _ui->transform().position(), _moveToUISpeed * dt));
        t.SetLocalScale(Vec3::Lerp(t.localScale(), _endScale, _scaleToUISpeed * dt));
        co_await NextFrame{};
    }
}

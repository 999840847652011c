/*
 * Keeps the camera behind the herd on a fixed bearing: the way the herd faced one frame after
 * Start, however it turns later. FirstRun stores that bearing and places the camera, then each
 * FixedUpdate eases it toward a point behind the target while CanMove is set. MoveToWinPosition
 * ends the following and hands the camera to two tweens.
 */
#include "game/core/CameraController.h"

#include "engine/core/GameObject.h"
#include "engine/core/Random.h"
#include "engine/core/RunState.h"
#include "engine/core/Time.h"
#include "engine/media/Camera.h"
#include "engine/tween/Tween.h"
#include "game/core/Player.h"

using namespace engine;

namespace {
struct SharedShake {
    float seconds = 0.0f;
};
}  // namespace

float& CameraController::shakeDuration() { return PerRun<SharedShake>::Get().seconds; }

void CameraController::Awake() {
    cam = &gameObject();
    camera = GetComponent<Camera>();
    if (Player* herd = FindObjectOfType<Player>()) target = &herd->gameObject();
}

void CameraController::Start() { StartCoroutine(FirstRun()); }

Routine CameraController::FirstRun() {
    // One frame: by then the round controller has placed and turned the herd.
    co_await NextFrame{};
    if (!target || !cam) co_return;
    Transform& t = target->transform();
    _startDirection = t.forward();
    Vector3 p = t.position() - 35.0f * _startDirection;
    p.y = startPositionOffset.y;
    cam->transform().SetPosition(p);
    // Sets the yaw toward the map's centre; ViewEuler reads it back on the next line, so this must
    // come first.
    cam->transform().LookAt(Vec3::zero);
    cam->transform().SetRotation(Quat::Euler(ViewEuler(startRotation)));
}

// The height is a world height and replaces the herd's own, so bumps under the herd do not move
// the camera.
Vector3 CameraController::Behind(float distance, float height) const {
    Vector3 p = target->transform().position() - distance * _startDirection;
    p.y = height;
    return p;
}

Vector3 CameraController::ViewEuler(const Vector3& view) const {
    return {view.x, cam->transform().eulerAngles().y, view.z};
}

void CameraController::FixedUpdate() {
    if (!CanMove || !target || !cam) return;
    float dt = Time::deltaTime();
    Vector3 goal = Behind(15.0f, playPositionOffset.y);
    float& shake = shakeDuration();
    // With 0.05 s left and 0.02 s steps, three steps are shaken.
    if (shake > 0.0f) {
        shake -= dt;
        goal += Random::insideUnitSphere() * shakeForce;
    }
    Transform& t = cam->transform();
    t.SetPosition(Vec3::Lerp(t.position(), goal, cameraSpeed * dt));
    const Quaternion rotation = t.rotation();
    const Quaternion& view = _playView.Get({rotation, playRotation}, [](const PlayViewOf& of) {
        return Quat::Euler({of.view.x, Quat::EulerAngles(of.rotation).y, of.view.z});
    });
    t.SetRotation(Quat::Lerp(rotation, view, dt * 5.0f));
}

void CameraController::StartShake(float duration) { shakeDuration() = duration; }

void CameraController::MoveToWinPosition() {
    // Cleared first, or FixedUpdate would pull against the tweens.
    CanMove = false;
    if (!target || !cam) return;
    Transform& t = cam->transform();
    // The camera is a root object: its local values are its world values.
    Tween::LocalMove(t, Behind(15.0f, winPositionOffset.y), 1.0f).SetEase(Ease::OutQuart);
    Tween::LocalRotate(t, ViewEuler(winRotation), 1.0f).SetEase(Ease::OutQuart);
}

void CameraController::ZoomIn() { StartCoroutine(ZoomRoutine()); }

Routine CameraController::ZoomRoutine() {
    float step = 0.7f;
    while (camera && camera->fieldOfView() > 40.0f) {
        // Shrinks before use: 0.65 degrees in the first frame, 0.60 in the next.
        if (step > 0.1f) step -= 0.05f;
        camera->SetFieldOfView(camera->fieldOfView() - step);
        co_await NextFrame{};
    }
}

void CameraController::StopCameraMovement() { StartCoroutine(SlowDownRoutine()); }

Routine CameraController::SlowDownRoutine() {
    // Only the following of position slows; FixedUpdate still eases the rotation at its own rate.
    while (cameraSpeed > 0.0f) {
        cameraSpeed -= 0.003f;
        co_await WaitForSeconds{0.02f};
    }
}

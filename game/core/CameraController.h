#pragma once
// The game camera: placed behind the herd at the start of a round, it follows the herd
// during play from the herd's starting compass direction, shakes on impacts, swings to
// a win view when the level is passed and zooms in when the time runs out.
#include "engine/core/Component.h"
#include "engine/core/Object.h"
#include "engine/math/Math.h"
#include "game/core/LastAnswer.h"

namespace engine {
class Camera;
class GameObject;
}  // namespace engine

class CameraController : public engine::Component {
public:
    engine::Ref<engine::GameObject> cam;     // the camera's own object
    engine::Ref<engine::Camera> camera;      // its camera component
    engine::Ref<engine::GameObject> target;  // the first active herd
    float cameraSpeed = 0.2f;                // follow rate of the position, per second
    float shakeForce = 1.0f;                 // radius of the shake offset
    bool CanMove = false;                    // following is active (set at round start)

    // The three views: only the offset's y (height) and the rotation's x and z (pitch,
    // roll) are used; the yaw is always the camera's own.
    engine::Vector3 startPositionOffset{0.0f}, startRotation{0.0f};
    engine::Vector3 playPositionOffset{0.0f}, playRotation{0.0f};
    engine::Vector3 winPositionOffset{0.0f}, winRotation{0.0f};

    engine::Vector3 _startDirection{0.0f, 0.0f, 1.0f};

    // Seconds of shake left, shared by every camera of the run.
    static float& shakeDuration();

    // Sets the shared shake to `duration` (a second impact restarts it, it never adds).
    void StartShake(float duration);
    // Stops following and tweens to the win view in 1 s.
    void MoveToWinPosition();
    // Narrows the field of view to 40 degrees, faster at first.
    void ZoomIn();
    // Slows the follow rate down to zero.
    void StopCameraMovement();

    void Awake() override;
    void Start() override;
    void FixedUpdate() override;

private:
    // Where the camera sits `distance` behind the target, at `height`.
    engine::Vector3 Behind(float distance, float height) const;
    engine::Vector3 ViewEuler(const engine::Vector3& view) const;
    engine::Routine FirstRun();
    engine::Routine ZoomRoutine();
    engine::Routine SlowDownRoutine();

    // The play view for the camera's rotation: it follows from the rotation and the
    // play view's pitch and roll alone, and the rotation settles once the view is reached.
    struct PlayViewOf {
        engine::Quaternion rotation;
        engine::Vector3 view;
    };
    LastAnswer<PlayViewOf, engine::Quaternion> _playView;
};

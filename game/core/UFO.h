#pragma once
// Stages the start and the end of a round. At the start it drops the herd's lead animal
// in from the sky (first round, or after a passed level) or holds it spinning in its
// beam (after a lost round); when the round starts it lowers the animal and flies off.
// At a passed level it comes down over the herd, shrinks the herd into its beam, lifts
// it and flies off. Every motion is a tween.
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Object.h"
#include "engine/math/Math.h"

namespace engine {
class GameObject;
}

class Animal;
class Player;

class UFO : public engine::Component {
public:
    engine::Ref<Player> _player;
    engine::Vector3 _playerStartRotation{0.0f};  // local Euler angles the model returns to
    engine::Vector3 _playerStartPosition{0.0f};  // local position the model returns to
    engine::Ref<engine::GameObject> _lightPlane;  // the beam; its material's alpha is animated
    engine::Ref<engine::GameObject> animalsParent;  // where the herd is gathered at a win

    // Flies in with the lead animal; the start control waits for the 1 s fly-in.
    void DeliverPlayer();
    // Holds the lead animal spinning in place; the start control works at once.
    void HoldPlayer();
    // Puts the lead animal down, frees the herd 0.2 s later and flies away.
    void PlacePlayer();
    // Comes down over the herd.
    void GoToPlayer();
    // Gathers and lifts the herd, then flies away.
    void GetAllAnimals();
    // Shows the herd's ring marker and lets the round be started.
    void ShowPlayerPointer();
    // Deactivates the UFO.
    void Disable();
    void FlyAway() {}

    void Awake() override;

private:
    // The visible model of the lead animal; none without a herd or a lead animal.
    engine::GameObject* Model() const;
    engine::GameObject* Head() const;
    void Spin(engine::GameObject& model);
    void LightPlaneOnAnimation(float delay);
    void HideFromCamera();
    engine::Routine PlaceRoutine();
    engine::Routine GatherRoutine();
};

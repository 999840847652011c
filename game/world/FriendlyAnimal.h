#pragma once
// A small creature that roams the map, running to a random point or standing idle in
// turn. The lead animal running over it pays a coin (the herd does that); any other
// animal or a tractor kills it without one. Death is final: the creature stays where
// it is, its model hidden and its death effect shown.
#include "engine/core/Component.h"
#include "engine/core/GameObject.h"
#include "engine/math/Math.h"
#include "game/world/FriendlyAnimalStates.h"

namespace engine {
class Animator;
class Collider;
}  // namespace engine

class Player;

class FriendlyAnimal : public engine::Component {
public:
    // Scene data (set by the template).
    engine::Ref<engine::GameObject> _model;
    engine::Ref<engine::GameObject> _deadParticle;
    float _speed = 3.0f;

    bool IsDead() const { return _isDead; }
    void SetIsDead(bool value) { _isDead = value; }
    FriendlyAnimalStates State() const { return _state; }
    void SetState(FriendlyAnimalStates value) { _state = value; }

    // Kills the creature.
    void CollidePlayer();

    void OnEnable() override;

private:
    void ChangeState();
    engine::Routine Idle();
    engine::Routine Run();
    engine::Vector3 GetNextPoint();

    engine::Ref<Player> _player;
    engine::Ref<engine::Animator> _animator;
    engine::Ref<engine::Collider> _collider;
    bool _isDead = false;
    FriendlyAnimalStates _state = FriendlyAnimalStates::RUN;
};

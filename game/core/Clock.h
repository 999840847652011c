#pragma once
// The clock pick-up: the herd's touch adds 5 seconds to the round's timer, once.
#include "engine/core/Component.h"
#include "engine/core/GameObject.h"

namespace engine {
class Collider;
class ParticleSystem;
class Rigidbody;
}  // namespace engine

class Clock : public engine::Component {
public:
    static constexpr int kSeconds = 5;

    engine::Ref<engine::Collider> _collider;
    engine::Ref<engine::Rigidbody> _rigidbody;
    engine::Ref<engine::ParticleSystem> _hitParticle;
    engine::Ref<engine::GameObject> _model;

    void CollideWithPlayer();
    void Active();
    void UnActive();

    void Awake() override;
};

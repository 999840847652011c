/*
 * Handles the herd's touch on a clock: the clock stops being touchable, its model gives way to the
 * hit effect, and the game's timer gains kSeconds.
 */
#include "game/core/Clock.h"

#include "engine/media/ParticleSystem.h"
#include "engine/physics/Collider.h"
#include "engine/physics/Rigidbody.h"
#include "game/core/GameController.h"

using namespace engine;

void Clock::Awake() {
    _collider = GetComponent<Collider>();
    _rigidbody = GetComponent<Rigidbody>();
    if (_hitParticle) _hitParticle->gameObject().SetActive(false);
}

void Clock::Active() {
    if (_collider) _collider->SetEnabled(true);
}

void Clock::UnActive() {
    if (_collider) _collider->SetEnabled(false);
}

void Clock::CollideWithPlayer() {
    // The collider goes off first, so this clock cannot add its time again.
    UnActive();
    if (_hitParticle) _hitParticle->gameObject().SetActive(true);
    if (_model) _model->SetActive(false);
    if (GameController* game = GameController::Instance()) game->AddTimeToTimer(kSeconds);
}

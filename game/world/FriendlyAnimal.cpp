/*
 * Drives the creature as a chain of coroutines: OnEnable calls ChangeState, which starts Run or
 * Idle, and each of those ends by calling ChangeState again, so one behaviour follows another
 * until CollidePlayer breaks the chain through _isDead.
 */
#include "game/world/FriendlyAnimal.h"

#include "engine/core/Random.h"
#include "engine/core/Time.h"
#include "engine/media/Animator.h"
#include "engine/physics/Collider.h"
#include "game/core/Player.h"
#include "game/world/MapController.h"

using namespace engine;

namespace {
constexpr float kArrived = 0.5f;
}

void FriendlyAnimal::OnEnable() {
    _collider = GetComponent<Collider>();
    _animator = GetComponentInChildren<Animator>();
    _player = Player::getPlayer();
    if (_deadParticle) _deadParticle->SetActive(false);
    ChangeState();
}

void FriendlyAnimal::ChangeState() {
    if (_isDead) return;
    int r = Random::Range(0, 100);
    // The draw runs from 0 to 99, so 36 values in 100 give a run and the other 64 a rest.
    StartCoroutine(r < 36 ? Run() : Idle());
}

Routine FriendlyAnimal::Idle() {
    if (_animator) _animator->SetTrigger("Idle");
    co_await WaitForSeconds{Random::Range(1.0f, 8.0f)};
    ChangeState();
}

Routine FriendlyAnimal::Run() {
    if (_animator) _animator->SetTrigger("Run");
    const Vector3 target = GetNextPoint();
    Transform& self = transform();
    while (Vec3::Distance(self.position(), target) > kArrived && !_isDead) {
        self.SetPosition(Vec3::MoveTowards(self.position(), target, _speed * Time::deltaTime()));
        self.LookAt(target);
        co_await NextFrame{};
    }
    ChangeState();
}

Vector3 FriendlyAnimal::GetNextPoint() {
    MapController* map = MapController::Existing();
    Vector3 p = map ? map->GetRandomFriendlyAnimalSpawnPoint() : transform().position();
    // Draws 26 to 99 keep the random map point; 0 to 25 go on to aim by the lead animal, when
    // there is one.
    if (Random::Range(0, 100) > 25) return p;
    Player* herd = _player ? _player.Get() : Player::getPlayer();
    GameObject* lead = herd ? herd->GetLodedAnimal() : nullptr;
    if (!lead) return p;
    // The scaled offset is itself the target (not added to the creature's position).
    Vector3 d = lead->transform().position() - transform().position();
    float u1 = Random::Range(0.1f, 1.0f);
    float u2 = Random::Range(0.1f, 1.0f);
    return {d.x * u1, 0.0f, d.z * u2};
}

void FriendlyAnimal::CollidePlayer() {
    // Ends the pending wait or run, so nothing moves the body or starts the next behaviour.
    StopAllCoroutines();
    _isDead = true;
    _state = FriendlyAnimalStates::DEAD;
    if (_model) _model->SetActive(false);
    if (_deadParticle) _deadParticle->SetActive(true);
    if (_collider) _collider->SetEnabled(false);
}

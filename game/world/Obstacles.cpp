/*
 * Plays out what happens when the herd or a tractor reaches an obstacle: colliders, models and
 * effects are switched, and what the obstacle holds comes out. Hay and cages react to trigger
 * contacts themselves, while hits on hay, broken boxes and bombs going off arrive through public
 * calls. Broken hay and boxes mark their fill point as emptied in the map fill, so that a
 * replacement animal can be placed there. Coins, bombs and clocks are made in coroutines that read
 * the obstacle's transform, so it has to outlast the hit that started them.
 */
#include "game/world/Obstacles.h"

#include "engine/core/Random.h"
#include "engine/media/AudioSource.h"
#include "engine/media/ParticleSystem.h"
#include "engine/media/Renderer.h"
#include "engine/physics/Collider.h"
#include "engine/physics/Rigidbody.h"
#include "engine/ui/Graphic.h"
#include "game/core/GameController.h"
#include "game/core/Player.h"
#include "game/world/Animal.h"
#include "game/world/MapFillController.h"

using namespace engine;

namespace {

// The item's fill point is emptied, when it stands exactly where it was placed.
void EmptyFillPoint(const Vector3& at) {
    // Existing rather than Instance, so that a scene without a map fill is not given one. An item
    // that has moved since it was placed finds no entry and changes nothing. The entry is kept
    // with false, not erased, because replacements are drawn from the emptied entries.
    MapFillController* fill = MapFillController::Existing();
    if (!fill) return;
    auto& filled = fill->FilledSpawnPoints;
    if (auto it = filled.find(at); it != filled.end()) it->second = false;
}

void PlayIf(const Ref<ParticleSystem>& ps) {
    if (ps) ps->Play();
}

}  // namespace

// ---------------------------------------------------------------- hay

void Hay::OnEnable() {
    hayHealth = 1;
    maxCoins = Random::Range(10, 20);
    hayHealthBase = hayHealth;
}

void Hay::CallDecreaseHayHP(Player* hitBy) {
    player = hitBy;
    if (hayCanvas) hayCanvas->SetActive(true);
    --hayHealth;
    // The casts keep the division from dropping the fraction. With both values starting at 1, the
    // first hit gives 0 / 1 = 0 and goes on to the destruction.
    if (hayHealthImage) hayHealthImage->SetFillAmount(float(hayHealth) / float(hayHealthBase));
    if (hayHealth > 0) return;
    if (hitBy) hitBy->MoveAfterHayCollision();
    destroyHay();
    StartCoroutine(CoinFountain());
}

void Hay::destroyHay() {
    EmptyFillPoint(transform().position());
    if (hayCanvas) hayCanvas->SetActive(false);
    if (hayMesh) hayMesh->SetActive(false);
    PlayIf(hayDestroyParticles2);
    if (hayCollider) hayCollider->SetEnabled(false);
    isActive = false;
    if (explosionAudioSource) explosionAudioSource->Play();
}

Routine Hay::CoinFountain() {
    // The upper bound is exclusive: with maxCoins at 15, n is 5 to 14. The first coin comes at
    // once and each later one 0.05 s after the one before, so 14 coins take 13 * 0.05 = 0.65 s.
    int n = Random::Range(minCoins, maxCoins);
    for (int i = 0; i < n; ++i) {
        if (i > 0) co_await WaitForSeconds{0.05f};
        GameObject* coin = Instantiate(coinObject);
        if (!coin) continue;
        coin->transform().SetPosition(transform().position());
        int x = Random::Range(-100, 100), y = Random::Range(300, 400), z = Random::Range(-100, 100);
        if (auto* body = coin->GetComponent<Rigidbody>()) body->AddForce(Vector3(float(x), float(y), float(z)));
    }
}

void Hay::OnTriggerEnter(Collider& other) {
    GameObject& o = other.gameObject();
    if (o.CompareTag("Player")) {
        onPlayerStay = true;
    } else if (o.CompareTag("Tractor")) {
        destroyHay();
        GameController* game = GameController::Instance();
        // `player` is set only by a hit: a herd that stands in the stack without having
        // hit it has nothing to be released from.
        if (onPlayerStay && game && !game->IsSecondChance() && !game->GameOver && player)
            player->MoveAfterHayCollision();
    }
}

void Hay::OnTriggerStay(Collider& other) {
    if (other.gameObject().CompareTag("Player")) onPlayerStay = true;
}

void Hay::OnTriggerExit(Collider& other) {
    if (other.gameObject().CompareTag("Tractor")) onPlayerStay = false;
}

// ---------------------------------------------------------------- box

void Box::CollideWithPlayer() {
    PlayIf(boxDestroyParticles1);
    PlayIf(boxDestroyParticles2);
    // With the collider off, the box cannot be touched again while its coroutine is still waiting.
    if (boxCollider) boxCollider->SetEnabled(false);
    if (boxMesh) boxMesh->SetActive(false);
    EmptyFillPoint(transform().position());
    switch (Type) {
        case BoxType::COIN: StartCoroutine(Coins()); break;
        case BoxType::BOMB: StartCoroutine(Release(bombObject)); break;
        case BoxType::TIME: StartCoroutine(Release(timeObject)); break;
        default: break;
    }
}

Routine Box::Coins() {
    // Gives 2 to 4 coins, each after its own 0.1 s wait, so the fourth appears about 0.4 s after
    // the hit.
    int n = Random::Range(2, 5);
    for (int i = 0; i < n; ++i) {
        co_await WaitForSeconds{0.1f};
        GameObject* coin = Instantiate(coinObject, transform().position(), Quat::identity);
        auto* body = coin ? coin->GetComponent<Rigidbody>() : nullptr;
        if (!body) continue;
        body->AddForce(transform().up() * float(Random::Range(100, 400)));
        body->AddForce(transform().right() * float(Random::Range(-200, 200)));
    }
}

// The template is taken by value, so the coroutine keeps its own copy across the waits.
Routine Box::Release(Template item) {
    co_await WaitForSeconds{0.1f};
    GameObject* go = Instantiate(item, transform().position(), Quat::identity);
    if (!go) co_return;
    if (auto* body = go->GetComponent<Rigidbody>()) {
        body->AddForce(transform().up() * float(Random::Range(300, 400)));
        body->AddForce(transform().right() * float(Random::Range(-300, 300)));
    }
    Ref<Collider> collider = go->GetComponent<Collider>();
    if (!collider) co_return;
    collider->SetEnabled(false);
    co_await WaitForSeconds{0.3f};
    // The item may be gone after the wait, so the reference is tested again.
    if (collider) collider->SetEnabled(true);
}

// ---------------------------------------------------------------- bomb

void Bomb::Awake() {
    _rigidbody = GetComponent<Rigidbody>();
    _collider = GetComponent<Collider>();
}

void Bomb::OnEnable() {
    if (_explosion) _explosion->SetActive(false);
    if (_fire) _fire->SetActive(true);
    if (_model) _model->SetActive(true);
}

void Bomb::Active() {
    if (_fire) _fire->SetActive(true);
    if (_collider) _collider->SetEnabled(true);
}

void Bomb::UnActive() {
    if (_fire) _fire->SetActive(false);
    if (_collider) _collider->SetEnabled(false);
}

void Bomb::CollideWithPlayer() {
    UnActive();
    if (_model) _model->SetActive(false);
    if (GameObject* boom = _explosion.Get()) {
        // Detached with its world position kept, so that the explosion no longer moves with the
        // bomb or gets hidden along with it.
        boom->transform().SetParent(nullptr, true);
        boom->transform().SetPosition(boom->transform().position() + Vector3(0.0f, 1.0f, 0.0f));
        boom->SetActive(true);
    }
}

// ---------------------------------------------------------------- cage

void CageComponents::Awake() {
    cageAudioSource = GetComponent<AudioSource>();
    if (GameObject* bars = cageModel.Get())
        for (Renderer* r : bars->GetComponentsInChildren<Renderer>(true)) _bars.emplace_back(r);
    StartCoroutine(AllowDestroyLater());
}

Routine CageComponents::AllowDestroyLater() {
    co_await WaitForSeconds{0.8f};
    allowDestroy = true;
}

Transform* CageComponents::GetCageObject() const {
    GameObject* go = cageModel.Get();
    return go ? &go->transform() : nullptr;
}

void CageComponents::OnTriggerEnter(Collider& other) {
    if (!other.gameObject().CompareTag("Player") || !allowDestroy) return;
    if (cageAudioSource) cageAudioSource->Play();
    // Only the bars' renderers go off. Deactivating the whole model would also hide the animal
    // hanging under it, which is about to be freed.
    for (const auto& r : _bars)
        if (r) r->SetEnabled(false);
    PlayIf(destroyCageParticles1);
    PlayIf(destroyCageParticles2);
    if (auto* own = GetComponent<BoxCollider>()) own->SetEnabled(false);
    if (catchedAnimal) catchedAnimal->ResetAnimal();
}

void CageComponents::SetCatchedAnimal(Animal* animal) { catchedAnimal = animal; }

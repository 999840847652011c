/*
 * Drives one tractor from physics steps and trigger contacts. Start takes the speeds from the
 * level data that Awake stored, and FixedUpdate turns and moves the tractor with them once the
 * game has started. OnTriggerEnter decides what a contact does: it can start the wreck, fill a
 * cage or begin the game-over routine. The routines share rotationSpeed, tractorSpeed and
 * IsDestroyed with FixedUpdate, so setting a speed to zero is enough to change the movement from
 * the next step on.
 */
#include "game/world/TractorBehaviour.h"

#include "engine/core/Time.h"
#include "engine/media/AudioSource.h"
#include "engine/media/Renderer.h"
#include "engine/physics/Collider.h"
#include "engine/tween/Tween.h"
#include "game/core/GameController.h"
#include "game/core/Player.h"
#include "game/world/Animal.h"
#include "game/world/FriendlyAnimal.h"
#include "game/world/Obstacles.h"

using namespace engine;

namespace {
constexpr Vector3 kLeft{-1.0f, 0.0f, 0.0f};
}  // namespace

void TractorBehaviour::Awake() {
    GameObject* tagged = GameObject::FindWithTag("GameController");
    gameController = tagged ? tagged->GetComponent<GameController>() : nullptr;
    // An object that has the tag but lacks the component also falls back to the shared instance.
    if (!gameController) gameController = GameController::Instance();
    tractorTarget = GameObject::FindWithTag("Player");
    std::vector<BoxCollider*> boxes;
    gameObject().GetComponents(boxes);
    tractorCollider.assign(boxes.begin(), boxes.end());
    tractorAudioSource = GetComponent<AudioSource>();
    _levelData = LevelController::Instance()->GetCurrentLevelData();
}

void TractorBehaviour::Start() { SetTractorMovePattern(TractorSize); }

const TractorLevelData* TractorBehaviour::GetTractorData(enum TractorSize size) const {
    for (const TractorLevelData& d : _levelData.TractorsData)
        if (d.TractorSize == size) return &d;
    return nullptr;
}

void TractorBehaviour::SetTractorMovePattern(enum TractorSize size) {
    if (const TractorLevelData* d = GetTractorData(size)) {
        rotationSpeed = d->RotationSpeed;
        tractorSpeed = d->Speed;
    } else {
        // A size that the level data does not list still gets a working speed and turn rate.
        rotationSpeed = 2.0f;
        tractorSpeed = 8.0f;
    }
    // The huge tractor's speeds are fixed here and replace whatever was chosen above.
    if (TractorSize == TractorSize::huge) {
        tractorSpeed = 15.0f;
        rotationSpeed = 55.0f;
    }
}

void TractorBehaviour::FixedUpdate() {
    GameController* game = gameController.Get();
    // Until the game starts the tractor neither moves nor starts its engine sound.
    if (!game || !game->isGameStarted) return;
    if (!IsDestroyed) {
        Transform& t = transform();
        if (GameObject* target = tractorTarget.Get()) {
            // Face so that the left axis points at the target: the forward axis of the
            // desired turn is the left axis of the turn that looks away from it.
            Quaternion away = Quat::LookRotation(t.position() - target->transform().position(), Vec3::up);
            Quaternion desired = Quat::LookRotation(away * kLeft, Vec3::up);
            // The factor is the share of the remaining turn made in this step: a rotationSpeed of
            // 2 and a step of 0.02 seconds give 0.04, or 4 percent. A rotationSpeed of 0 keeps the
            // present heading, so the tractor drives straight on.
            t.SetRotation(Quat::Lerp(t.rotation(), desired, rotationSpeed * Time::deltaTime()));
        }
        // Uses the rotation set just above, so the step already follows the new heading.
        t.SetPosition(t.position() + t.rotation() * kLeft * (tractorSpeed * Time::deltaTime()));
    }
    if (!tractorSound) {
        // Set before the routine starts, so that later physics steps do not start a second fade.
        tractorSound = true;
        StartCoroutine(EngineSoundUp());
    }
}

Routine TractorBehaviour::EngineSoundUp() {
    Ref<AudioSource> source = tractorAudioSource;
    while (source && source->volume() <= 0.2f) {
        co_await WaitForSeconds{0.1f};
        // The source can disappear during the wait, hence the second test. Steps of 0.01 every 0.1
        // seconds take about two seconds from silence to 0.2.
        if (source) source->SetVolume(source->volume() + 0.01f);
    }
}

Routine TractorBehaviour::EngineSoundDown() {
    Ref<AudioSource> source = tractorAudioSource;
    while (source && source->volume() > 0.0f) {
        co_await WaitForSeconds{0.1f};
        if (source) source->SetVolume(source->volume() - 0.01f);
    }
}

void TractorBehaviour::OnTriggerEnter(Collider& other) {
    GameObject& o = other.gameObject();
    GameController* game = gameController.Get();
    if (o.CompareTag("FriendlyAnimal")) {
        if (auto* friendly = o.GetComponentInParent<FriendlyAnimal>()) friendly->CollidePlayer();
    } else if (o.CompareTag("Bomb")) {
        if (auto* bomb = o.GetComponentInParent<Bomb>()) bomb->CollideWithPlayer();
        // This stands outside the size test below, so a bomb wrecks the huge tractor too.
        StartCoroutine(DestroyTractor());
    } else if (o.CompareTag("destroyableFence")) {
        o.SetActive(false);
        if (GameObject* fx = Instantiate("FenceDestroy")) {
            fx->transform().SetPosition(o.transform().position());
            fenceDestroyParticles = fx;
        }
        if (game && game->cbreakWood2AudioSource) game->cbreakWood2AudioSource->Play();
    }
    if (TractorSize != TractorSize::huge) {
        if (o.CompareTag("Tractor") || o.CompareTag("Player") || o.CompareTag("Cage") || o.CompareTag("indestructible")) {
            StartCoroutine(DestroyTractor());
        } else if (o.CompareTag("Animal") && game && game->LetTakeAnimal) {
            Animal* a = o.GetComponentInParent<Animal>();
            // The animal must belong to the herd and not be taken yet, and this tractor must not
            // have caught one before. That limits each tractor to one animal.
            if (!a || !a->isParented || a->isCatched || catchedAnimalAmount > 0) return;
            ++catchedAnimalAmount;
            // Marked as taken before it leaves the herd, so a later contact with it fails the test
            // above.
            a->isCatched = true;
            a->RemoveAnimal(a->transform());
            PutAnimalInCage(a->transform());
            // Steering ends but tractorSpeed stays, so the tractor leaves in a straight line with
            // its catch.
            rotationSpeed = 0.0f;
        }
    } else if (o.CompareTag("Player") && !_gameOverStarted) {
        // The huge tractor has several colliders; whichever touches the herd first
        // starts the game-over routine, the others find it started.
        _gameOverStarted = true;
        StartCoroutine(GameOverRoutine());
    }
}

void TractorBehaviour::PutAnimalInCage(Transform& animal) {
    GameObject* cage = Instantiate(cageTemplate, animal.position(), Quat::identity);
    CageComponents* c = cage ? cage->GetComponent<CageComponents>() : nullptr;
    // Without a cage the animal has still left the herd and stays marked as taken; it just gets no
    // new parent.
    if (!c) return;
    if (Transform* bars = c->GetCageObject()) animal.SetParent(bars, true);
    c->SetCatchedAnimal(animal.gameObject().GetComponent<Animal>());
}

Routine TractorBehaviour::GameOverRoutine() {
    if (Player* herd = Player::getPlayer()) herd->RemoveAnimalsAtGameOver();
    rotationSpeed = 0.0f;
    co_await WaitForSeconds{1.0f};
    // The controller is looked up after the wait, because it may have gone during that second.
    if (GameController* game = GameController::Instance()) game->OpenGameOverWindow();
}

void TractorBehaviour::StopMove() {
    rotationSpeed = 0.0f;
    tractorSpeed = 0.0f;
    StartCoroutine(EngineSoundDown());
    if (tractorAudioSource) tractorAudioSource->Stop();
}

Routine TractorBehaviour::DestroyTractor() {
    // Also started on the map controller: the tractor is checked after every wait.
    Ref<TractorBehaviour> self(this);
    // Several contacts can each start this routine; the flag lets only the first one go on, and it
    // also stops the movement in FixedUpdate.
    if (IsDestroyed) co_return;
    IsDestroyed = true;
    if (tractorMesh) tractorMesh->SetActive(false);
    if (tractorDestroy) tractorDestroy->SetActive(true);
    // With its colliders off the wreck causes no further contacts while it is still visible.
    for (const auto& c : tractorCollider)
        if (c) c->SetEnabled(false);
    StopMove();
    // The fade waits 3 seconds and lasts 1, so it is over at second 4, before the object is
    // switched off at second 5.
    if (SpriteRenderer* splash = tractorSplash.Get()) Tween::Fade(*splash, 0.0f, 1.0f).SetDelay(3.0f).SetEase(Ease::Linear);
    co_await WaitForSeconds{5.0f};
    if (self) gameObject().SetActive(false);
}

/*
 * Runs the herd through a round. Awake looks up its partners, reads the level record and spawns
 * the lead animal; Start derives the speeds and lines up the tail a frame later; FixedUpdate then
 * steers, moves the head and drags the tail. Trigger contacts are sorted by tag, and obstacles and
 * hay take the lead animal through ChooseAnimalToRemove. The speeds, allowRotate and the two
 * collision flags are shared: contacts change them, and the recovery coroutines or the end of a
 * hay contact set them back. Slots are taken in AddFreindAnimal and freed in RemoveAnimal.
 */
#include "game/core/Player.h"

#include <algorithm>

#include "engine/core/Log.h"
#include "engine/core/Random.h"
#include "engine/core/RunState.h"
#include "engine/core/Time.h"
#include "engine/input/Input.h"
#include "engine/media/AudioSource.h"
#include "engine/media/Camera.h"
#include "engine/media/ParticleSystem.h"
#include "engine/physics/Collider.h"
#include "engine/physics/Physics.h"
#include "engine/physics/Rigidbody.h"
#include "engine/prefs/PlayerPrefs.h"
#include "game/core/CameraController.h"
#include "game/core/Clock.h"
#include "game/core/CoinController.h"
#include "game/core/GameController.h"
#include "game/core/TextParticle.h"
#include "game/core/UIController.h"
#include "game/world/Animal.h"
#include "game/world/FriendlyAnimal.h"
#include "game/world/MapController.h"
#include "game/world/MapFillController.h"
#include "game/world/Obstacles.h"

using namespace engine;

namespace {

constexpr const char* kAnimalPrefix = "Actors/Animal_";
constexpr float kShake = 0.5f;
constexpr float kHayPeriod = 0.3f;

struct HerdState {
    Ref<Player> player;  // the first herd registered
};

// A throw of an animal or a prop: x and z in [-6, 6], y in [7, 9], drawn in the order x, y, z.
Vector3 RandomKick() {
    float x = Random::Range(-6.0f, 6.0f);
    float y = Random::Range(7.0f, 9.0f);
    float z = Random::Range(-6.0f, 6.0f);
    return {x, y, z};
}

// Reuses the object's body or adds one. The kinematic flag has to be cleared first, since a
// kinematic body does not respond to the impulses the callers apply.
Rigidbody& FallingBody(GameObject& go) {
    auto* body = go.GetComponent<Rigidbody>();
    if (!body) body = go.AddComponent<Rigidbody>();
    body->SetIsKinematic(false);
    body->SetUseGravity(true);
    return *body;
}

}  // namespace

Player* Player::getPlayer() { return PerRun<HerdState>::Get().player.Get(); }

// ---------------------------------------------------------------- creation

void Player::Awake() {
    _uiController = FindObjectOfType<UIController>();
    auto& herd = PerRun<HerdState>::Get();
    if (!herd.player) herd.player = this;
    if (cam) cameraController = cam->GetComponent<CameraController>();
    animalsAudioSource = GetComponent<AudioSource>();
    if (!gameController) gameController = FindObjectOfType<GameController>();
    // Despite the name, true means taken, so new entries start as false, meaning free. The vector
    // must match animalPivots in length because both are indexed by the same slot number.
    isEmptyPivot.resize(animalPivots.size(), false);

    Physics::IgnoreLayerCollision(9, 10, false);
    // Read before Start runs, because FirstRun takes the speeds from this record. Without a
    // LevelController the defaults of LevelData stay in place, such as a player speed of 11.
    if (auto* levels = LevelController::Instance()) _levelData = levels->GetLevelData(levels->CurrentLevel());
    LoadAnimal();
}

// Kinds 0, 1, 3 and 4 have variants, and any other number becomes its own suffix. With the upper
// bound left out of the draw, kind 0 keeps its plain model for 16 to 99, which is 84 times in 100,
// and kind 4 for half of the draws, the other half being split among three colours.
std::string Player::DrawModelSuffix(int selected) const {
    switch (selected) {
        case 0: return Random::Range(0, 100) > 15 ? "0" : additionalBull;
        case 1: return Random::Range(0, 2) == 1 ? "1" : additionalWoolf;
        case 3: return Random::Range(0, 2) == 1 ? "3" : additionalGoat;
        case 4: {
            if (Random::Range(0, 2) == 1) return "4";
            int variant = Random::Range(0, 3);
            return variant == 0 ? additionalHorseGray : variant == 1 ? additionalHorsePink : additionalHorseWhite;
        }
        default: return std::to_string(selected);
    }
}

void Player::LoadAnimal() {
    int selected = PlayerPrefs::GetInt("SelectedAnimal", 0);
    std::string name = kAnimalPrefix + DrawModelSuffix(selected);
    if (!Resources::HasTemplate(name)) {
        // A herd without a lead animal cannot play the round: lead with kind 0 instead.
        Log::Error("Player: no template \"" + name + "\" for SelectedAnimal " + std::to_string(selected) +
                   "; loading " + kAnimalPrefix + "0");
        name = std::string(kAnimalPrefix) + "0";
    }
    GameObject* lead = Instantiate(name);
    if (!lead) return;
    loadedAnimal = lead;
    if (auto* animal = lead->GetComponent<Animal>()) animal->Reset();
    lead->transform().SetParent(&transform());
    lead->transform().SetPosition(Vec3::zero);
    if (mainCirclePointer) mainCirclePointer->transform().SetParent(&lead->transform());
}

void Player::Start() { StartCoroutine(FirstRun()); }

Routine Player::FirstRun() {
    float p = _levelData.PlayerSpeed();
    _speed = _baseSpeed = p;
    _tailSpeed = p * 0.5f / 1.2f;
    _baseTailSpeed = p * 0.5f;
    co_await NextFrame{};
    // By now the round controller has turned the herd toward the world origin.
    _startDirection = transform().forward();
    LineUpTail();
}

void Player::LineUpTail() {
    // The segments start in a line behind the head at the gap the tail follow keeps at
    // full speed, so the first animals run to slots that are already in place. With a
    // follow factor f per step and a step of s units, (1 − f)(gap + s) = gap.
    const float dt = Time::fixedDeltaTime();
    // With a speed of 11, a tail factor of 4.58 and a step of 0.02 s, f is 0.092 and the head
    // moves 0.22 per step, which gives a gap of about 2.18 units. A factor of zero would divide by
    // zero, so it yields no gap.
    const float f = std::min(_tailSpeed * dt, 1.0f);
    const float gap = f > 0.0f ? (1.0f - f) * _speed * dt / f : 0.0f;
    Vector3 at = transform().position();
    const Vector3 back = -transform().forward();
    for (auto& line : animalLines) {
        if (!line) continue;
        at += back * gap;
        line->transform().SetPositionAndRotation(at, transform().rotation());
    }
}

// ---------------------------------------------------------------- movement

void Player::FixedUpdate() {
    // Freez halts steering and movement alike, while locked, tested further down, still lets the
    // head turn on the spot.
    if (!gameController || !gameController->isGameStarted || Freez) return;
    const float dt = Time::deltaTime();
    if (allowRotate && !LockInput) Steer(dt);
    if (locked) return;
    // The order matters: the head moves along the heading Steer has just set, and the tail is then
    // pulled toward the head's new position.
    transform().SetPosition(transform().position() + transform().forward() * (_speed * dt));
    FollowTail(dt);
}

void Player::Steer(float dt) {
    Vector3 input(Input::GetAxis("X"), 0.0f, Input::GetAxis("Y"));
    // Small stick values are ignored, so the herd holds its heading when the stick is released and
    // no rotation is built from a vector near zero.
    if (Vec3::Magnitude(input) <= 0.1f) return;
    // The stick is read in the frame of the herd's first heading, so "up" runs away
    // from the camera whatever the herd faces now.
    const Quaternion& frame = _stickFrame.Get(_startDirection, [](const Vector3& d) { return Quat::LookRotation(d); });
    Vector3 direction = frame * input;
    // The stick is added to the current heading, so its strength counts: a full push at right
    // angles aims 45 degrees to the side, a weaker one less. With a step of 0.02 s the blend
    // covers 0.4 of the way, so the turn is spread over several steps.
    Quaternion to = Quat::LookRotation(transform().forward() + direction);
    transform().SetRotation(Quat::Lerp(transform().rotation(), to, dt * 20.0f));
}

// Each segment chases the position its predecessor has just moved to, carried along in lead, so a
// turn of the head travels down the chain. The factor is capped at 1 to keep a long step from
// overshooting the target. Missing segments are skipped and the next one follows the last one
// present.
void Player::FollowTail(float dt) {
    const float t = std::min(_tailSpeed * dt, 1.0f);
    Vector3 lead = transform().position();
    for (auto& line : animalLines) {
        if (!line) continue;
        Transform& segment = line->transform();
        target = lead;
        const Vector3 from = segment.position();
        // Turned to look at the target from where it stands, then moved: one change of
        // the segment (its slots and animals follow it once, not twice).
        const Vector3 look = target - from;
        // A segment standing on its target has no direction to look in, so it keeps its rotation.
        const Quaternion facing = Vec3::Dot(look, look) >= 1e-12f ? Quat::LookRotation(look) : segment.rotation();
        lead = Vec3::Lerp(from, target, t);
        segment.SetPositionAndRotation(lead, facing);
    }
}

// ---------------------------------------------------------------- the line

int Player::GetAnimalCount() const {
    return 1 + int(std::count(isEmptyPivot.begin(), isEmptyPivot.end(), true));
}

GameObject* Player::AddFreindAnimal(Transform& animal) {
    if (plusOneParticles) plusOneParticles->Emit(1);
    PlaySound(&GameController::plusAnimalAudioSource);
    if (gameController) gameController->UpdateAnimalCount(1);

    const int count = int(isEmptyPivot.size());
    auto free = std::find(isEmptyPivot.begin(), isEmptyPivot.end(), false);
    if (free == isEmptyPivot.end()) {
        Log::Message("EROR: No space to new animal");
        return nullptr;
    }
    int slot = int(free - isEmptyPivot.begin());
    // Slots 0 to 3 fill strictly in order. From slot 4 on, one of up to three slots starting at
    // the first free one is drawn, which loosens the back of the herd: with slot 5 free first, the
    // draw covers 5, 6 and 7. A taken draw falls back to the first free slot. This relies on
    // Random::Range excluding its upper bound, which may equal the slot count.
    if (slot >= 4) {
        int further = Random::Range(slot, std::min(slot + 3, count));
        if (!isEmptyPivot[size_t(further)]) slot = further;
    }
    // The animal carries its slot number from here on, and RemoveAnimal reads it back to know
    // which slot to free.
    if (auto* joining = animal.gameObject().GetComponent<Animal>()) joining->SetTrianglePosition(slot);
    isEmptyPivot[size_t(slot)] = true;
    return animalPivots[size_t(slot)].Get();
}

// Each call lowers the round's count, so it belongs to one departure of one animal. The slot
// number is range checked before it is used as an index.
void Player::RemoveAnimal(Transform& animal) {
    if (gameController) gameController->UpdateAnimalCount(-1);
    auto* leaving = animal.gameObject().GetComponent<Animal>();
    if (!leaving) return;
    int slot = leaving->TrianglePosition();
    if (slot >= 0 && slot < int(isEmptyPivot.size())) isEmptyPivot[size_t(slot)] = false;
    leaving->SetTrianglePosition(0);
}

void Player::Throw(GameObject& animal) {
    FallingBody(animal).AddForce(RandomKick(), ForceMode::Impulse);
}

void Player::ChooseAnimalToRemove() {
    // Only the lead is left, so there is nothing to promote: the herd is stopped and the round
    // reported lost, and the lead is hidden instead of thrown.
    if (GetAnimalCount() <= 1) {
        StopMovementOnGameOver();
        if (gameController) gameController->LevelLose();
        return;
    }
    if (GameObject* lead = loadedAnimal.Get()) {
        // Detached before the throw, otherwise the falling animal would still be carried along by
        // the head.
        lead->transform().SetParent(nullptr);
        if (auto* animal = lead->GetComponent<Animal>()) {
            animal->ManageStateBeforeDeath();
            animal->DelayedRotationAndDestroy();
        }
        Throw(*lead);
    }
    loadedAnimal = nullptr;

    // The animal in the highest taken slot that has settled there becomes the lead.
    for (int i = int(animalPivots.size()) - 1; i >= 0; --i) {
        if (!isEmptyPivot[size_t(i)] || !animalPivots[size_t(i)]) continue;
        Transform& slot = animalPivots[size_t(i)]->transform();
        // A slot is reserved as soon as an animal joins, so a taken slot may still have no child;
        // the search then goes on toward the front.
        if (slot.childCount() == 0) continue;
        GameObject& candidate = slot.GetChild(0)->gameObject();
        auto* box = candidate.GetComponent<BoxCollider>();
        auto* animal = candidate.GetComponent<Animal>();
        if (!box || !animal) continue;
        box->SetEnabled(false);
        animal->SetPivotToMoveHead(mainPosition ? &mainPosition->transform() : &transform());
        if (startPosition) candidate.transform().SetPosition(startPosition->transform().position());
        loadedAnimal = &candidate;
        break;
    }
    if (GameObject* lead = loadedAnimal.Get()) {
        // Promotion frees the follower's slot and lowers the round's count by one, which accounts
        // for the lost lead: a herd of 4, one lead and 3 slots, becomes one lead and 2 slots.
        RemoveAnimal(lead->transform());
        lead->transform().SetParent(&transform());
        lead->transform().SetLocalPositionAndRotation(Vec3::zero, Quat::identity);
        if (mainCirclePointer) {
            // The pointer was a child of the old lead, so it has to be moved over to the new one.
            mainCirclePointer->transform().SetParent(&lead->transform());
            mainCirclePointer->transform().SetLocalPosition(Vec3::zero);
        }
    }
    if (MapController* map = MapController::Existing()) map->OnAnimalLost();
}

void Player::RemoveAnimalsAtGameOver() {
    if (mainCirclePointer) mainCirclePointer->SetActive(false);
    // The tail's animals are gathered through the parent of the first segment, so the other
    // segments must hang under that same parent for their animals to be found. The lead sits under
    // the head and is handled separately below.
    if (!animalLines.empty() && animalLines[0]) {
        if (Transform* lines = animalLines[0]->transform().parent()) {
            for (Animal* animal : lines->gameObject().GetComponentsInChildren<Animal>()) {
                animal->transform().SetParent(nullptr);
                animal->ManageStateBeforeDeath();
                animal->DelayedRotationAndDestroy();
                Throw(animal->gameObject());
            }
        }
    }
    if (auto* lead = gameObject().GetComponentInChildren<Animal>()) {
        lead->DelayedRotationAndDestroy();
        Throw(lead->gameObject());
    }
}

// ---------------------------------------------------------------- round control

void Player::EnableAnimation(bool) {
    if (!loadedAnimal) return;
    if (auto* animal = loadedAnimal->GetComponent<Animal>()) {
        animal->PlayDustParticle();
        animal->EnableAnimationOnFirstCow();
    }
}

void Player::ShowMainCircle(bool show) {
    if (mainCirclePointer) mainCirclePointer->SetActive(show);
}

// Steering is off but the speeds stay above zero, so the herd coasts straight on slowly while
// FixedUpdate keeps running.
void Player::StopMovementOnLevelPassed() {
    allowRotate = false;
    _speed = 3.0f;
    _tailSpeed = 2.0f;
}

void Player::StopMovementOnGameOver() {
    if (gameController) gameController->SetPause(true);
    allowRotate = false;
    if (loadedAnimal) loadedAnimal->SetActive(false);
    _speed = 0.0f;
    _tailSpeed = 0.0f;
}

// Undoes only the pause and the hiding. The speeds and allowRotate stay as StopMovementOnGameOver
// left them until a recovery started by CallRotationAfterCollition sets them.
void Player::ResumeGameOnSecondChance() {
    if (gameController) gameController->SetPause(false);
    if (loadedAnimal) loadedAnimal->SetActive(true);
}

// The choice is made from hayCollition at the moment of the call, so a caller must not clear that
// flag beforehand if it wants the hay recovery.
void Player::CallRotationAfterCollition() { StartCoroutine(hayCollition ? HayRecovery() : FenceRecovery()); }

Routine Player::HayRecovery() {
    // Turns the head toward the third segment, back along its own line and so away from what it
    // ran into. The height is set to 0 to aim at ground level.
    if (animalLines.size() > 2 && animalLines[2]) {
        Vector3 back = animalLines[2]->transform().position();
        transform().LookAt(Vector3(back.x, 0.0f, back.z));
    }
    co_await WaitForSeconds{0.05f};
    // Tested after the wait, since the round may have ended meanwhile and the herd must then stay
    // stopped.
    if (RoundOver()) co_return;
    allowRotate = true;
    _speed = _baseSpeed;
    _tailSpeed = _baseTailSpeed / 1.2f;
}

// Turns the herd toward the world origin and gives control back in stages: speed after 0.05 s,
// steering after another 0.14 s, so it runs 0.19 s straight before the stick counts again. Both
// stages are skipped while the second chance is open or the round is over, but fenceCollition is
// cleared in any case so that later obstacles count.
Routine Player::FenceRecovery() {
    transform().LookAt(Vec3::zero);
    co_await WaitForSeconds{0.05f};
    if (!SecondChanceOpen() && !RoundOver()) {
        _speed = _baseSpeed;
        _tailSpeed = _baseTailSpeed / 1.2f;
    }
    co_await WaitForSeconds{0.14f};
    if (!SecondChanceOpen() && !RoundOver()) allowRotate = true;
    fenceCollition = false;
}

void Player::SetIgnoreCollition() { StartCoroutine(IgnoreCollitionRoutine()); }

Routine Player::IgnoreCollitionRoutine() {
    Physics::IgnoreLayerCollision(0, 7, true);
    co_await WaitForSeconds{0.0f};
}

// Without a game controller this and SecondChanceOpen answer false, so the recoveries still
// restore movement.
bool Player::RoundOver() const { return gameController && gameController->GameOver; }

bool Player::SecondChanceOpen() const { return gameController && gameController->IsSecondChance(); }

// ---------------------------------------------------------------- contacts

void Player::OnTriggerEnter(Collider& other) {
    GameObject& go = other.gameObject();
    // A copy taken before any branch runs, so the effects and the spawn point lookup use the place
    // of contact even if a handler moves the object.
    const Vector3 at = go.transform().position();
    if (go.CompareTag("Animal")) {
        auto* animal = go.GetComponent<Animal>();
        // Animals already attached or parented are passed over, so touching a herd member does not
        // add it twice.
        if (animal && !animal->isAttached && !animal->isParented && gameController && gameController->LetTakeAnimal) {
            animal->AddFreindAnimal(animal->transform());
            if (MapFillController* fill = MapFillController::Existing())
                if (auto it = fill->FilledSpawnPoints.find(at); it != fill->FilledSpawnPoints.end()) it->second = false;
            ShowPraiseWord(at);
        }
    } else if (go.CompareTag("FriendlyAnimal")) {
        if (auto* friendly = go.GetComponent<FriendlyAnimal>()) friendly->CollidePlayer();
        PayCoin();
        Shake();
        PlaySound(&GameController::coinAudioSource);
    } else if (go.CompareTag("Clock")) {
        if (auto* clock = go.GetComponent<::Clock>()) clock->CollideWithPlayer();
        ShowTimerEffect(at, "+5 Sec");
    } else if (go.CompareTag("Coin")) {
        if (auto* coins = CoinController::Instance()) coins->Add(1);
        coinParticles = Instantiate(Resources::LoadTemplate("CoinDestroyParticles"), Vector3(at.x, 0.8f, at.z),
                                    Quat::identity);
        go.SetActive(false);
        PlaySound(&GameController::coinAudioSource);
        if (_uiController) _uiController->ShowCoinPopup();
    } else if (go.CompareTag("destroyableFence")) {
        go.SetActive(false);
        fenceDestroyParticles = Instantiate(Resources::LoadTemplate("FenceDestroy"), at, Quat::identity);
        PlaySound(&GameController::cbreakWood2AudioSource);
        Shake();
    } else if (go.CompareTag("HayStack")) {
        EnterHay(go);
    } else if (go.CompareTag("Box")) {
        if (auto* box = go.GetComponent<Box>()) box->CollideWithPlayer();
        PlaySound(&GameController::cbreakWood1AudioSource);
        Shake();
    } else if (go.CompareTag("indestructible")) {
        ObstacleHit(go);
    } else if (go.CompareTag("Bomb")) {
        if (auto* bomb = go.GetComponent<Bomb>()) bomb->CollideWithPlayer();
        ObstacleHit(go);
    } else if (go.CompareTag("Trough") || go.CompareTag("Scarecrow") || go.CompareTag("Vila")) {
        KnockAway(go);
    }
}

void Player::OnTriggerExit(Collider& other) {
    if (other.gameObject().CompareTag("HayStack")) MoveAfterHayCollision();
}

void Player::PayCoin() {
    if (auto* coins = CoinController::Instance()) coins->Add(1);
    if (_uiController) _uiController->ShowCoinPopup();
}

void Player::ObstacleHit(GameObject& obstacle) {
    Shake();
    PlaySound(&GameController::cbreakWood2AudioSource);
    // While a recovery is running, further hits still shake and sound but cost no animal, so
    // scraping along a fence takes one animal and not one per contact.
    if (fenceCollition) return;
    if (!RoundOver()) ChooseAnimalToRemove();
    allowRotate = false;
    CallRotationAfterCollition();
    // Setting this after the routine has started is fine, because FenceRecovery clears it only
    // after its two waits.
    fenceCollition = true;
    fenceIndestructibleParticles = Instantiate(Resources::LoadTemplate("FenceIndestructible"),
                                               obstacle.transform().position(), Quat::identity);
}

bool Player::HayIsActive() const {
    Hay* hay = _hay ? _hay->GetComponent<Hay>() : nullptr;
    return hay && hay->isActive;
}

void Player::EnterHay(GameObject& hay) {
    _hay = &hay;
    // A stack that is no longer active neither stops the herd nor takes an animal.
    if (!HayIsActive()) return;
    hayCollition = true;
    Shake();
    _speed = 0.0f;
    // The head stands still while the tail creeps up on it.
    _tailSpeed = 0.1f;
    if (Hay* stack = hay.GetComponent<Hay>()) stack->CallDecreaseHayHP(this);
    ChooseAnimalToRemove();
    PlaySound(&GameController::cbreakWood2AudioSource);
    // A routine left from an earlier stack is stopped first, otherwise two loops would take
    // animals at the same time.
    StopCoroutine(OnHayAnimalDestroy);
    OnHayAnimalDestroy = StartCoroutine(HayRoutine());
}

// Waits first because EnterHay has already taken an animal on contact. If the followers have
// settled in their slots, a herd of 3 drops to 2 at once and to 1 after about 0.3 s, and the round
// is lost at about 0.6 s. The conditions are tested after every wait, as any of them may change in
// between.
Routine Player::HayRoutine() {
    co_await WaitForSeconds{kHayPeriod};
    while (hayCollition && !SecondChanceOpen() && !RoundOver() && HayIsActive()) {
        Shake();
        if (Hay* stack = _hay ? _hay->GetComponent<Hay>() : nullptr) stack->CallDecreaseHayHP(this);
        ChooseAnimalToRemove();
        co_await WaitForSeconds{kHayPeriod};
    }
}

// Clearing the flag ends the loop at its next test, and stopping the routine ends it even in the
// middle of a wait. The tail gets the undivided base factor, 5.5 instead of 4.58 at a player speed
// of 11, so it closes up more tightly behind the head.
void Player::MoveAfterHayCollision() {
    hayCollition = false;
    if (!RoundOver()) {
        _speed = _levelData.PlayerSpeed();
        _tailSpeed = _baseTailSpeed;
    }
    StopCoroutine(OnHayAnimalDestroy);
}

void Player::KnockAway(GameObject& prop) {
    Rigidbody& body = FallingBody(prop);
    // One draw serves both push and spin, so a harder throw also tumbles faster. The prop is
    // removed 1.5 s later.
    Vector3 kick = RandomKick();
    body.AddForce(kick, ForceMode::Impulse);
    body.AddTorque(kick, ForceMode::Impulse);
    Destroy(&prop, 1.5f);
}

// ---------------------------------------------------------------- feedback

void Player::Shake() {
    if (cameraController) cameraController->StartShake(kShake);
}

// Takes a pointer to a GameController member, so callers can name a sound without holding a
// controller; the field is read only once the controller is known to exist.
void Player::PlaySound(Ref<AudioSource> GameController::*source) {
    if (!gameController) return;
    if (AudioSource* sound = ((*gameController).*source).Get()) sound->Play();
}

void Player::ShowPraiseWord(const Vector3& at) {
    if (!praiseWordEffect) return;
    // Only x and z come from the contact; the height is fixed at 1.5 so the word floats above the
    // ground whatever the animal's own height.
    GameObject* word = Instantiate(praiseWordEffect, Vector3(at.x, 1.5f, at.z), Quat::identity);
    word->transform().SetLocalScale(Vector3(0.6f));
    if (auto* text = word->GetComponent<TextParticle>()) text->Play(_words);
}

void Player::ShowTimerEffect(const Vector3& at, const std::string& text) {
    if (!timerEffect) return;
    GameObject* effect = Instantiate(timerEffect, Vector3(at.x, 1.5f, at.z), Quat::identity);
    effect->transform().SetLocalScale(Vec3::one);
    if (auto* particle = effect->GetComponent<TextParticle>()) particle->Play(text);
}

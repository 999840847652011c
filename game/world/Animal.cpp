/*
 * Takes an animal from standing loose to riding in a slot of the herd, and back. A collider touch
 * leads to AddFreindAnimal, which gets a slot from the Player; Update then moves the animal there,
 * and ParentingToPivot attaches it. Update has work only while isAttached is set, isParented is
 * clear and pivotPosition holds a slot. Code that changes these must call FollowUpdates
 * afterwards, or the animal may sleep when it should move. Existing animals are also listed for
 * the run.
 */
#include "game/world/Animal.h"

#include "engine/core/Random.h"
#include "engine/core/RunState.h"
#include "engine/core/Time.h"
#include "engine/media/Animator.h"
#include "engine/media/ParticleSystem.h"
#include "engine/physics/Collider.h"
#include "engine/physics/Rigidbody.h"
#include "engine/tween/Tween.h"
#include "game/core/GameController.h"
#include "game/core/LevelController.h"
#include "game/core/Player.h"
#include "game/world/FriendlyAnimal.h"

using namespace engine;

namespace {
constexpr const char* kRun = "isRun";
constexpr const char* kDustName = "PlayerRust";
// Close enough to count as arrived; ParentingToPivot then closes the remaining gap by setting the
// local position to zero.
constexpr float kSettleDistance = 0.02f;

// A hidden ring stops pulsing: its tween would go on scaling what nobody sees, and
// showing the ring again enters its animator's state anew, which starts the pulse from
// its first frame.
void HideRing(GameObject* ring) {
    if (!ring) return;
    ring->SetActive(false);
    Tween::Kill(ring);
}
}  // namespace

namespace {
struct Animals {
    std::vector<Animal*> all;
};
}  // namespace

Animal::Animal() { engine::PerRun<Animals>::Get().all.push_back(this); }

Animal::~Animal() {
    // Find may return null, and the test lets an animal be destroyed when the list is no longer
    // there.
    if (Animals* animals = engine::PerRun<Animals>::Find()) std::erase(animals->all, this);
}

// The list changes whenever an animal is created or destroyed, so a loop over it must not do
// either.
const std::vector<Animal*>& Animal::All() { return engine::PerRun<Animals>::Get().all; }

void Animal::Awake() {
    _animalAnimator = GetComponentInChildren<Animator>();
    // The scene's controller registers itself when it wakes; only without one is the
    // scene searched (a search per animal would cost a scan of every component).
    gameController = SceneSingleton<GameController>::instance;
    if (!gameController) gameController = FindObjectOfType<GameController>();
    if (!_runDust && dustTemplate) {
        GameObject* dust = Instantiate(dustTemplate, &transform());
        dust->transform().SetPositionAndRotation(Vec3::zero, Quat::identity);
        dust->transform().SetLocalScale(Vec3::one);
        dust->SetName(kDustName);
        _runDust = dust->GetComponent<ParticleSystem>();
    }
    // Without dust from the template, a child that already carries the dust's name is used; if
    // there is none, the dust methods do nothing.
    if (!_runDust)
        if (Transform* child = transform().Find(kDustName)) _runDust = child->gameObject().GetComponent<ParticleSystem>();
}

void Animal::Start() {
    _player = Player::getPlayer();
    StopDustParticle();
    FollowUpdates();
}

// Most animals stand still (loose) or ride in their slot; only one on its way to a slot
// has an Update to do, so the others are passed by. Every change of the flags goes
// through here.
void Animal::FollowUpdates() { SleepUpdate(!isAttached || isParented || !pivotPosition); }

void Animal::Update() {
    // Tested again although FollowUpdates puts such animals to sleep, because the slot can
    // disappear without a call to it.
    if (!isAttached || isParented || !pivotPosition) return;
    Transform& self = transform();
    const Vector3 target = pivotPosition->transform().position();
    // The step is limited by the distance left, so the animal cannot overshoot: speed 10 and a
    // frame of 0.02 s move it at most 0.2 units.
    self.SetPosition(Vec3::MoveTowards(self.position(), target, speed * Time::deltaTime()));
    if (!isMoveToHead) {
        Player* herd = _player ? _player.Get() : Player::getPlayer();
        if (herd) angle = AngleBetweenTwoPoints(self.position(), herd->transform().position());
        // An animal 5 units to the left of the herd at the same height gets angle 180 and a yaw of
        // -270, which equals 90 and turns it toward the herd.
        Quaternion look = Quat::Euler(0.0f, -90.0f - angle, 0.0f);
        self.SetRotation(Quat::Slerp(self.rotation(), look, rotationSpeed * Time::deltaTime()));
    }
    if (Vec3::Distance(self.position(), target) < kSettleDistance) ParentingToPivot();
}

void Animal::ParentingToPivot() {
    transform().SetParent(&pivotPosition->transform());
    transform().SetLocalPosition(Vec3::zero);
    StartCoroutine(AlignToPivot());
    // From here isParented alone marks the animal as riding: Update goes to sleep, and
    // OnTriggerEnter does not take the animal a second time.
    isAttached = false;
    isParented = true;
    FollowUpdates();
}

Routine Animal::AlignToPivot() {
    // Counted in floats on purpose: 0.5 in steps of 0.02 gives 25 frames.
    for (float counter = 0.5f; counter > 0.0f; counter -= 0.02f) {
        // The slot may vanish between two frames, so it is tested after each wait before it is
        // used.
        if (!pivotPosition) co_return;
        Quaternion to = pivotPosition->transform().rotation();
        transform().SetRotation(Quat::Lerp(transform().rotation(), to, rotationSpeed * Time::deltaTime()));
        co_await NextFrame{};
    }
    if (!pivotPosition) co_return;
    // The blend above only comes near the slot's rotation; this makes the match exact.
    transform().SetLocalRotation(Quat::identity);
    if (isMoveToHead) Reset();
}

void Animal::Reset() {
    isAttached = true;
    isParented = true;
    isCatched = false;
    isMoveToHead = true;
    HideRing(_circleSprite.Get());
    // In its final place the lead animal gives up its own collider and is no longer moved by
    // physics.
    if (auto* collider = GetComponent<Collider>()) collider->SetEnabled(false);
    if (auto* body = GetComponent<Rigidbody>()) body->SetIsKinematic(true);
    FollowUpdates();
}

void Animal::AddFreindAnimal(Transform& self) {
    SetRun(1);
    Player* herd = _player ? _player.Get() : Player::getPlayer();
    GameObject* slot = herd ? herd->AddFreindAnimal(self) : nullptr;
    // Without a herd the slot is null, and FollowUpdates below then keeps the animal asleep
    // although isAttached is set.
    pivotPosition = slot;
    HideRing(_circleSprite.Get());
    PlayDustParticle();
    isAttached = true;
    FollowUpdates();
}

void Animal::SetPivotToMoveHead(Transform* head) {
    // Must be cleared for an animal that was riding in a slot, because Update skips animals with
    // isParented set.
    isParented = false;
    pivotPosition = head ? &head->gameObject() : nullptr;
    isMoveToHead = true;
    isAttached = true;
    if (auto* levels = LevelController::Instance()) speed = levels->GetCurrentLevelData().PlayerSpeed();
    StartCoroutine(ZeroLocalPositionLater());
    FollowUpdates();
}

Routine Animal::ZeroLocalPositionLater() {
    co_await WaitForSeconds{0.23f};
    // ManageStateBeforeDeath sets isCatched, which keeps this late correction from moving an
    // animal that is about to be removed.
    if (!isCatched) transform().SetLocalPosition(Vec3::zero);
}

void Animal::RemoveAnimal(Transform& self) {
    isAttached = false;
    Player* herd = _player ? _player.Get() : Player::getPlayer();
    if (herd) herd->RemoveAnimal(self);
    if (_circleSprite) {
        _circleSprite->SetActive(true);
        // Playing the current state again restarts the ring's pulse, whose tween HideRing killed.
        if (auto* clip = _circleSprite->GetComponent<Animator>()) clip->Play(clip->currentState());
        Transform& ring = _circleSprite->transform();
        ring.SetPosition(ring.position() + Vector3(0.0f, 0.5f, 0.0f));
    }
    SetRun(0);
    StopDustParticle();
    FollowUpdates();
}

// Clears all three flags, so the trigger test in OnTriggerEnter can accept the animal again.
void Animal::ResetAnimal() {
    isAttached = false;
    isParented = false;
    isCatched = false;
    FollowUpdates();
}

void Animal::ManageStateBeforeDeath() {
    // Setting isParented stops the movement toward the slot, even if isAttached is still set.
    isParented = true;
    isCatched = true;
    FollowUpdates();
}

void Animal::DelayedRotationAndDestroy() { StartCoroutine(Tumble()); }

Routine Animal::Tumble() {
    // Raw quaternion components, not angles; drawn in the order x, y, z.
    float x = float(Random::Range(-180, 180));
    float y = float(Random::Range(-180, 180));
    float z = float(Random::Range(-180, 180));
    // The first component is w. Because it is 1 while the others reach up to 180, the target is
    // mostly close to a half turn: x = 100 with y and z at 0 gives about 179 degrees about the x
    // axis.
    Quaternion target = glm::normalize(Quaternion(1.0f, x, y, z));
    // 5 in steps of 0.02 gives about 250 frames, roughly four seconds at 60 frames per second,
    // before the object is destroyed.
    for (float counter = 5.0f; counter > 0.0f; counter -= 0.02f) {
        transform().SetRotation(Quat::Lerp(transform().rotation(), target, rotationSpeed * Time::deltaTime()));
        co_await NextFrame{};
    }
    Destroy(&gameObject());
}

void Animal::PlayDustParticle() {
    if (_runDust) _runDust->Play();
}

void Animal::StopDustParticle() {
    if (_runDust) _runDust->Stop();
}

void Animal::EnableAnimationOnFirstCow() { SetRun(1); }

void Animal::SetRun(int value) {
    if (_animalAnimator) _animalAnimator->SetInteger(kRun, value);
}

float Animal::AngleBetweenTwoPoints(const Vector3& a, const Vector3& b) {
    return Mathf::Atan2(a.y - b.y, a.x - b.x) * Mathf::Rad2Deg;
}

void Animal::OnTriggerEnter(Collider& other) {
    GameObject& go = other.gameObject();
    if (go.CompareTag("FriendlyAnimal")) {
        if (auto* friendly = go.GetComponent<FriendlyAnimal>()) friendly->CollidePlayer();
    }
    if (go.CompareTag("Animal")) {
        // Before the round starts a touch between animals has no effect.
        if (!gameController || !gameController->isGameStarted) return;
        auto* loose = go.GetComponent<Animal>();
        // Takes only an animal that is neither on its way nor riding, and only while the
        // controller allows it. The call goes to the touched animal, which joins the herd by
        // itself.
        if (loose && !loose->isAttached && !loose->isParented && gameController->LetTakeAnimal)
            loose->AddFreindAnimal(loose->transform());
    }
    if (go.CompareTag("destroyableFence")) {
        // The fence is only deactivated, not destroyed, so its position can still be read for the
        // particles.
        go.SetActive(false);
        fenceDestroyParticles = Instantiate(Resources::LoadTemplate("FenceDestroy"), go.transform().position(), Quat::identity);
    }
}

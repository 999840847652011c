#pragma once
// An animal that can belong to the herd: loose on the map, flying to its slot, resting
// in its slot, moving up to the head, or leading the herd. Four flags tell the role:
//
//   role                 isAttached  isParented  isCatched  isMoveToHead
//   loose (as created)   false       false       false      false
//   flying to a slot     true        false       false      false
//   settled in a slot    false       true        false      false
//   moving to the head   true        false       false      true
//   lead animal          true        true        false      true
//   taken by a tractor   false       true        true       (kept)
//   freed from a cage    false       false       false      (kept)
//   dying                (kept)      true        true       (kept)
//
// The herd (Player), tractors and cages move it between roles, always through the methods
// below (the flags are public to read): Update runs only in the two flying roles, and
// the methods say when that changes. Its own trigger makes
// loose animals that it touches join the herd, kills friendly animals and breaks fences.
#include <string>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/GameObject.h"
#include "engine/core/Resources.h"
#include "engine/math/Math.h"

namespace engine {
class Animator;
class Collider;
class ParticleSystem;
}  // namespace engine

class GameController;
class Player;

class Animal : public engine::Component {
public:
    Animal();
    ~Animal() override;
    // Every animal of the run that still exists, in the order they were made.
    static const std::vector<Animal*>& All();

    float speed = 30.0f;         // flight speed to the slot, units per second
    float rotationSpeed = 7.0f;  // factor of the turning interpolations (× frame time)
    float angle = 0.0f;          // last angle toward the herd during the flight, degrees
    bool isMoveToHead = false;

    // Scene data (set by the template).
    engine::Ref<engine::GameObject> _model;         // the visible model (read by the UFO)
    engine::Ref<engine::GameObject> _circleSprite;  // ring under a loose animal
    engine::Template dustTemplate;                  // running dust; may be empty

    engine::Ref<engine::Animator> _animalAnimator;
    engine::Ref<engine::ParticleSystem> _runDust;
    engine::Ref<engine::GameObject> fenceDestroyParticles;
    engine::Ref<GameController> gameController;
    engine::Ref<Player> _player;
    engine::Ref<engine::GameObject> pivotPosition;  // the slot (or head position) it flies to
    bool isAttached = false;
    bool isParented = false;
    bool isCatched = false;

    engine::GameObject* Model() const { return _model.Get(); }
    int TrianglePosition() const { return _trianglePosition; }
    void SetTrianglePosition(int slot) { _trianglePosition = slot; }

    // The lead role.
    void Reset();
    // Joins the herd: takes a slot from the herd and flies to it.
    void AddFreindAnimal(engine::Transform& self);
    // Flies to the head position and becomes the lead when it arrives.
    void SetPivotToMoveHead(engine::Transform* head);
    // Leaves the herd (taken by a tractor).
    void RemoveAnimal(engine::Transform& self);
    // Loose again where it stands (freed from a cage).
    void ResetAnimal();
    void ManageStateBeforeDeath();
    // Tumbles for five seconds' worth of frames, then is destroyed.
    void DelayedRotationAndDestroy();
    void PlayDustParticle();
    void StopDustParticle();
    void EnableAnimationOnFirstCow();
    // atan2(a.y − b.y, a.x − b.x) in degrees: height and x, not x and z.
    static float AngleBetweenTwoPoints(const engine::Vector3& a, const engine::Vector3& b);

    void Awake() override;
    void Start() override;
    void Update() override;
    void OnTriggerEnter(engine::Collider& other) override;

private:
    void ParentingToPivot();
    void FollowUpdates();
    void SetRun(int value);
    engine::Routine AlignToPivot();
    engine::Routine ZeroLocalPositionLater();
    engine::Routine Tumble();

    int _trianglePosition = 0;
};

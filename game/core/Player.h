#pragma once
// The herd the player steers: a lead animal on the head object (tagged "Player"),
// followed by a chain of tail segments that carry numbered slots into which caught
// animals run. Each physics step the head turns toward the joystick's direction and
// moves forward, and the segments are dragged after it. The head's trigger reacts to
// what it touches: loose animals join, coins and friendly animals pay, clocks add
// time, boxes and bombs break, obstacles knock the lead animal off (the last animal of
// the line takes its place), hay stacks stop the herd and eat an animal every 0.3 s.
#include <string>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/GameObject.h"
#include "engine/core/Resources.h"
#include "engine/math/Math.h"
#include "game/core/LastAnswer.h"
#include "game/core/LevelController.h"

namespace engine {
class AudioSource;
class Camera;
class Collider;
class ParticleSystem;
}  // namespace engine

class CameraController;
class GameController;
class UIController;

class Player : public engine::Component {
public:
    // The first herd registered (a new one registers only once the stored one is gone).
    static Player* getPlayer();

    LevelData _levelData;
    std::string additionalBull = "0_pink";
    std::string additionalWoolf = "1_white";
    std::string additionalGoat = "3_gray";
    std::string additionalHorseGray = "4_gray";
    std::string additionalHorsePink = "4_pink";
    std::string additionalHorseWhite = "4_white";
    engine::Ref<UIController> _uiController;
    float _speed = 13.0f;
    float _baseSpeed = 0.0f;
    float _tailSpeed = 0.0f;
    float _baseTailSpeed = 0.0f;
    bool allowRotate = true;
    bool fenceCollition = false;
    bool hayCollition = false;

    // Scene data (set by the scene builder).
    std::vector<std::string> _words;        // praise words for a joining animal
    engine::Template praiseWordEffect;      // floating word
    engine::Template timerEffect;           // floating "+5 Sec"
    engine::Ref<engine::Camera> cam;
    engine::Ref<CameraController> cameraController;  // from `cam`
    engine::Ref<engine::ParticleSystem> plusOneParticles;
    engine::Ref<engine::GameObject> mainCirclePointer;
    engine::Ref<engine::GameObject> startPosition;
    engine::Ref<engine::GameObject> mainPosition;
    engine::Ref<GameController> gameController;
    std::vector<engine::Ref<engine::GameObject>> animalLines;   // tail segments, head side first
    std::vector<engine::Ref<engine::GameObject>> animalPivots;  // slots, numbered from 0
    std::vector<bool> isEmptyPivot;                             // true while slot i is taken
    bool LockInput = false;

    // Set by the UFO.
    bool Freez = false;
    bool locked = false;

    engine::Ref<engine::GameObject> loadedAnimal;
    engine::Ref<engine::GameObject> fenceDestroyParticles;
    engine::Ref<engine::GameObject> fenceIndestructibleParticles;
    engine::Ref<engine::GameObject> coinParticles;
    engine::RoutineHandle OnHayAnimalDestroy;
    engine::Ref<engine::AudioSource> animalsAudioSource;
    engine::Vector3 target{0.0f};
    engine::Ref<engine::GameObject> angleTarget;
    engine::Vector3 _startDirection{0.0f};

    engine::GameObject* LoadedAnimal() const { return loadedAnimal.Get(); }
    engine::GameObject* GetLodedAnimal() const { return loadedAnimal.Get(); }
    // 1 (the lead animal) plus the taken slots.
    int GetAnimalCount() const;

    // Reserves a slot for a joining animal and answers it; none when the herd is full.
    engine::GameObject* AddFreindAnimal(engine::Transform& animal);
    // Counts the animal out and frees its slot.
    void RemoveAnimal(engine::Transform& animal);
    // Loses the lead animal (the last one of the line takes its place) or the round.
    void ChooseAnimalToRemove();
    // Throws the whole herd off.
    void RemoveAnimalsAtGameOver();
    void EnableAnimation(bool ignored);
    void ShowMainCircle(bool show);
    void AllowRotation(bool value) { allowRotate = value; }
    void StopMovement() { _speed = 0.0f; }
    void SlowMovement() { _speed = 2.0f; }
    void StopMovementOnLevelPassed();
    void StopMovementOnGameOver();
    void ResumeGameOnSecondChance();
    // The hay or the fence recovery.
    void CallRotationAfterCollition();
    // Collisions between layers 0 and 7 stop for the rest of the run.
    void SetIgnoreCollition();
    // Ends a hay contact.
    void MoveAfterHayCollision();

    void Awake() override;
    void Start() override;
    void FixedUpdate() override;
    void OnTriggerEnter(engine::Collider& other) override;
    void OnTriggerExit(engine::Collider& other) override;

private:
    void LoadAnimal();
    std::string DrawModelSuffix(int selected) const;
    void Steer(float dt);
    void FollowTail(float dt);
    void LineUpTail();
    void ObstacleHit(engine::GameObject& obstacle);
    void EnterHay(engine::GameObject& hay);
    bool HayIsActive() const;
    void KnockAway(engine::GameObject& prop);
    void PayCoin();
    void Shake();
    void PlaySound(engine::Ref<engine::AudioSource> GameController::*source);
    void ShowPraiseWord(const engine::Vector3& at);
    void ShowTimerEffect(const engine::Vector3& at, const std::string& text);
    static void Throw(engine::GameObject& animal);
    engine::Routine FirstRun();
    engine::Routine HayRoutine();
    engine::Routine HayRecovery();
    engine::Routine FenceRecovery();
    engine::Routine IgnoreCollitionRoutine();
    bool RoundOver() const;
    bool SecondChanceOpen() const;

    engine::Ref<engine::GameObject> _hay;  // the stack the head is in
    LastAnswer<engine::Vector3, engine::Quaternion> _stickFrame;  // of _startDirection
};

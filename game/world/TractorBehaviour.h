#pragma once
// A tractor: chases the herd, driving sideways along its own left axis; takes one
// animal of the tail into a cage; breaks fences, sets off bombs, kills friendly
// animals; is wrecked by the lead animal, another tractor, a cage, an indestructible
// obstacle or a bomb. The huge game-over tractor is wrecked only by a bomb, and when it
// reaches the herd it throws every animal off and opens the game-over window.
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/GameObject.h"
#include "engine/core/Resources.h"
#include "engine/core/Routine.h"
#include "game/core/LevelController.h"

namespace engine {
class AudioSource;
class BoxCollider;
class SpriteRenderer;
}  // namespace engine

class GameController;

class TractorBehaviour : public engine::Component {
public:
    enum TractorSize TractorSize = TractorSize::small;
    engine::Template cageTemplate;
    float tractorSpeed = 4.0f;
    float rotationSpeed = 1.0f;
    int catchedAnimalAmount = 0;
    engine::Ref<engine::GameObject> fenceDestroyParticles;
    LevelData _levelData;
    engine::Ref<engine::GameObject> tractorMesh;
    engine::Ref<engine::GameObject> tractorDestroy;
    std::vector<engine::Ref<engine::BoxCollider>> tractorCollider;
    engine::Ref<engine::AudioSource> tractorAudioSource;
    bool tractorSound = false;
    engine::Ref<engine::SpriteRenderer> tractorSplash;
    engine::Ref<engine::GameObject> tractorTarget;
    engine::Ref<GameController> gameController;
    bool IsDestroyed = false;

    // Wrecks the tractor (a second call does nothing).
    engine::Routine DestroyTractor();
    // Stops steering and driving and fades the engine sound down.
    void StopMove();
    void StopFollowAnimals() { rotationSpeed = 0.0f; }
    void SetTractorMovePattern(enum TractorSize size);
    // The first entry of the level's tractors with that size, or none.
    const TractorLevelData* GetTractorData(enum TractorSize size) const;
    void PutAnimalInCage(engine::Transform& animal);
    // The game-over routine has started (it runs once per tractor).
    bool GameOverStarted() const { return _gameOverStarted; }

    void Awake() override;
    void Start() override;
    void FixedUpdate() override;
    void OnTriggerEnter(engine::Collider& other) override;

private:
    engine::Routine EngineSoundUp();
    engine::Routine EngineSoundDown();
    engine::Routine GameOverRoutine();
    bool _gameOverStarted = false;
};

#pragma once
// Builds the level's map of the selected location, keeps up to five friendly animals
// alive, spawns tractors near the herd on the level's schedule, replaces lost animals
// while the level still needs them, and sends the huge tractor at a lost herd.
#include <vector>

#include "app/Singletons.h"
#include "engine/core/GameObject.h"
#include "engine/core/Resources.h"
#include "engine/core/Routine.h"
#include "engine/math/Math.h"
#include "game/core/LevelController.h"

class FriendlyAnimal;
class Player;
class SpawnMapHelper;
class TractorBehaviour;

// A tractor template with the size its TractorBehaviour carries.
struct TractorTemplate {
    TractorSize size = TractorSize::small;
    engine::Template prefab;
};

class MapController : public SceneSingleton<MapController> {
public:
    static MapController* Instance() { return SceneSingleton<MapController>::Instance(); }
    // The scene's map controller when there is one; none (and nothing made) otherwise.
    static MapController* Existing();
    static constexpr const char* kAnimalIndexKey = "AnimalIndex _";

    LevelData _levelData;
    engine::Ref<Player> _player;
    engine::Ref<SpawnMapHelper> _spawnMap;
    std::vector<engine::Template> _availableAnimals;
    std::vector<int> _availableAnimalsIndexes;

    // Scene data (set by the scene builder).
    engine::Template boxTemplate;
    std::vector<TractorTemplate> tractorTemplates;
    std::vector<engine::Template> animalTemplates;  // loose animal of each kind, by kind
    std::vector<engine::Template> yardGroupTemplates;
    std::vector<engine::Template> hayTemplates;
    std::vector<engine::Template> friendlyAnimalTemplates;
    std::vector<engine::Template> additionalBull, additionalWoolf, additionalGoat, additionalHorse;

    std::vector<engine::Ref<TractorBehaviour>> SpawnedTractors;
    std::vector<engine::Ref<FriendlyAnimal>> SpawnedFriendlyAnimals;

    engine::Template GetAnimalsAtStart();
    const engine::Template& GetBoxesAtStart() const { return boxTemplate; }
    engine::Template GetYardGroupAtStart();
    engine::Template GetHayAtStart();
    engine::Vector3 GetRandomFriendlyAnimalSpawnPoint();
    // The herd lost an animal at a hay stack: a replacement while the level needs one.
    void OnAnimalLost();
    void StartTractorsSpawn();
    void DestroyAllSpawnedTractors();
    // The huge tractor that drives at the herd standing at `playerPosition`.
    engine::GameObject* SpawnGameOverTractor(const engine::Vector3& playerPosition);
    // The first tractor template of that size; empty when there is none.
    engine::Template GetTractor(TractorSize size) const;
    static float SetTractorHeight(TractorSize size);
    static engine::Vector3 GetTractorPosition(const engine::Vector3& playerPosition);
    // Moves the herd to the map's player point.
    void LoadPlayer();
    // One pass of the tractor schedule's spawning over the shared fill points: the new
    // tractor, or none.
    TractorBehaviour* SpawnTractorPass();

    void Awake() override;

private:
    void LoadMap(int size);
    engine::Routine FriendlyAnimalsRoutine();
    engine::Routine TractorsSpawnRoutine();
};

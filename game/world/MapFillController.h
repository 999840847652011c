#pragma once
// Fills the loaded map: one fill point becomes the herd's starting point, the level's
// loose animals, yard groups, hay stacks and boxes go to other points at random, one
// item per point. Remembers which points hold an item and which have been emptied
// since, so that a lost animal can be replaced at an emptied point.
#include <map>
#include <vector>

#include "app/Singletons.h"
#include "engine/core/GameObject.h"
#include "engine/core/Resources.h"
#include "engine/math/Math.h"
#include "game/core/LevelController.h"

// Orders positions exactly (component by component), so that a position is found again
// only where it was stored.
struct ExactPositionLess {
    bool operator()(const engine::Vector3& a, const engine::Vector3& b) const {
        if (a.x != b.x) return a.x < b.x;
        if (a.y != b.y) return a.y < b.y;
        return a.z < b.z;
    }
};

class MapFillController : public SceneSingleton<MapFillController> {
public:
    static MapFillController* Instance() { return SceneSingleton<MapFillController>::Instance(); }
    // The scene's map fill when there is one; none (and nothing made) otherwise.
    static MapFillController* Existing();

    LevelData _levelData;
    int _animalsCount = 0;
    int _coinsInBoxCount = 0;
    int _bombsInBoxCount = 0;
    int _timersInBoxCount = 0;
    int _yardCount = 0;
    int _hayCount = 0;
    // The fill points still free.
    std::vector<engine::Ref<engine::GameObject>> _pointsForFill;

    // Animals the level can still collect.
    int AnimalsOnMap = 0;
    // One entry per placed loose animal, hay stack and box, at its exact position:
    // true while the item is there, false once it has been emptied.
    std::map<engine::Vector3, bool, ExactPositionLess> FilledSpawnPoints;

    // The fill points of the map (the shared list itself).
    std::vector<engine::Ref<engine::GameObject>>& GetAllPoints();
    // Where the herd starts; none before the fill ran or on a map without points.
    engine::Transform* PlayerPoint() const;

    // A replacement animal at a random emptied fill point; none when there is none.
    engine::GameObject* GenerateTemplateAtPoint(const engine::Template& animal);
    // One instance at a random point of `points` (which loses that point); with
    // `registerPoint` its position enters FilledSpawnPoints. None for an empty template
    // or when no point is left.
    engine::GameObject* GenerateTemplateAtRandomPoint(const engine::Template& item,
                                                      std::vector<engine::Ref<engine::GameObject>>& points,
                                                      bool registerPoint);
    // A random emptied fill point; false when none exists.
    bool GetSpawnPoint(engine::Vector3& position) const;

    void Awake() override;

private:
    void PlaceItems();
    engine::Transform* FillParent() const;
    engine::Ref<engine::GameObject> _playerPoint;
};

// Sits on a child of a yard-group template, whose trigger covers the yard: places a
// loose animal on each of its (at most two) spots at its first frame, and turns the
// yard to face the map's centre when it overlaps a fence or an indestructible thing.
class YardGroupHelper : public engine::Component {
public:
    std::vector<engine::Ref<engine::GameObject>> SpawnPoints;  // the animal spots
    engine::Ref<engine::GameObject> yardGroup;                  // the yard's root
    engine::Ref<engine::GameObject> animals[2];

    void Start() override;
    void OnTriggerEnter(engine::Collider& other) override;
};

// Places one loose animal at its own position when told to (from a scene event).
class YardSpawner : public engine::Component {
public:
    void LoadAnimal();
};

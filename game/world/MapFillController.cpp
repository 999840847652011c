/*
 * Fills the level's points with animals, yards, hay stacks and boxes, one item to a point. Awake
 * reserves a point for the herd and copies the level's counts, then PlaceItems uses up its own
 * list of free points. FilledSpawnPoints remembers where registered items stand, and an entry
 * turned false is where GenerateTemplateAtPoint can later put a replacement animal. The yard
 * classes add their own animals through the same MapController templates.
 */
#include "game/world/MapFillController.h"

#include "engine/core/Random.h"
#include "engine/physics/Collider.h"
#include "game/world/Obstacles.h"
#include "game/world/MapController.h"
#include "game/world/PointsParent.h"

using namespace engine;

namespace {

// Every item stands on its point turned by a random angle about its own vertical axis.
void TurnRandomly(GameObject& go) { go.transform().Rotate(Vector3(0.0f, Random::Range(0.0f, 360.0f), 0.0f)); }

}  // namespace

MapFillController* MapFillController::Existing() {
    if (!instance) instance = FindObjectOfType<MapFillController>();
    return instance.Get();
}

std::vector<Ref<GameObject>>& MapFillController::GetAllPoints() { return PointsParent::Instance()->Points; }

Transform* MapFillController::PlayerPoint() const {
    GameObject* go = _playerPoint.Get();
    return go ? &go->transform() : nullptr;
}

Transform* MapFillController::FillParent() const {
    MapController* map = MapController::Instance();
    return map ? &map->transform() : nullptr;
}

void MapFillController::Awake() {
    _levelData = LevelController::Instance()->GetLevelData(LevelController::Instance()->CurrentLevel());
    // A copy, because placing items erases points from it while the full list must stay whole for
    // tractors and friendly animals.
    _pointsForFill = GetAllPoints();
    if (!_pointsForFill.empty()) {
        int i = Random::Range(0, int(_pointsForFill.size()));
        _playerPoint = _pointsForFill[size_t(i)];
        // Removed so that no item is placed on the herd's starting point.
        _pointsForFill.erase(_pointsForFill.begin() + i);
    }
    _animalsCount = _levelData.AnimalsCount();
    _coinsInBoxCount = _levelData.CoinInBox();
    _bombsInBoxCount = _levelData.BombInBox();
    _timersInBoxCount = _levelData.TimersInBox();
    _yardCount = _levelData.YardCount();
    _hayCount = _levelData.HayCount();
    AnimalsOnMap = 0;
    PlaceItems();
}

void MapFillController::PlaceItems() {
    FilledSpawnPoints.clear();
    int boxes = _bombsInBoxCount + _timersInBoxCount + _coinsInBoxCount;
    // Shortage: the free points are all points but the herd's. The items beyond them are
    // taken from the loose animals and the hay stacks only.
    int free = int(GetAllPoints().size()) - 1;
    int demand = boxes + _animalsCount + _yardCount + _hayCount;
    if (demand > free) {
        int d = demand - free;
        // With two or more items too many, the range's upper end is excluded, so animals and hay
        // each give up at least one. For d = 5 and a = 2, two animals and three hay stacks are
        // dropped. A shortage of one costs an animal.
        int a = d >= 2 ? Random::Range(1, d) : 1;
        _animalsCount -= a;
        _hayCount -= d - a;
    }
    MapController* map = MapController::Instance();
    for (int i = 0; i < _animalsCount; ++i) {
        GenerateTemplateAtRandomPoint(map->GetAnimalsAtStart(), _pointsForFill, true);
        ++AnimalsOnMap;
    }
    for (int i = 0; i < _yardCount; ++i) {
        ++AnimalsOnMap;
        // Yard points are not registered, so a replacement animal is never put on one.
        GenerateTemplateAtRandomPoint(map->GetYardGroupAtStart(), _pointsForFill, false);
    }
    for (int i = 0; i < _hayCount; ++i) GenerateTemplateAtRandomPoint(map->GetHayAtStart(), _pointsForFill, true);
    for (int i = 0; i < boxes; ++i) {
        GameObject* go = GenerateTemplateAtRandomPoint(map->GetBoxesAtStart(), _pointsForFill, true);
        Box* box = go ? go->GetComponent<Box>() : nullptr;
        if (!box) continue;
        // Types are dealt in order: bombs, then timers, then coins. With 2, 1 and 3 of them, boxes
        // 1 and 2 are bombs, box 3 is a timer and 4 to 6 are coins. A box that could not be made
        // uses up no type.
        if (_bombsInBoxCount > 0) {
            box->Type = BoxType::BOMB;
            --_bombsInBoxCount;
        } else if (_timersInBoxCount > 0) {
            box->Type = BoxType::TIME;
            --_timersInBoxCount;
        } else if (_coinsInBoxCount > 0) {
            box->Type = BoxType::COIN;
        }
    }
}

GameObject* MapFillController::GenerateTemplateAtRandomPoint(const Template& item, std::vector<Ref<GameObject>>& points,
                                                             bool registerPoint) {
    if (!item || points.empty()) return nullptr;
    int i = Random::Range(0, int(points.size()));
    GameObject* point = points[size_t(i)].Get();
    GameObject* go = Instantiate(item, FillParent());
    // The point is used up even if the item could not be made.
    points.erase(points.begin() + i);
    if (!go) return nullptr;
    if (point) go->transform().SetPosition(point->transform().position());
    TurnRandomly(*go);
    if (registerPoint) FilledSpawnPoints[go->transform().position()] = true;
    return go;
}

// Picks evenly among registered positions now marked empty. Returns false and leaves `position`
// untouched when there are none.
bool MapFillController::GetSpawnPoint(Vector3& position) const {
    std::vector<const Vector3*> emptied;
    for (const auto& [at, filled] : FilledSpawnPoints)
        if (!filled) emptied.push_back(&at);
    if (emptied.empty()) return false;
    position = *emptied[size_t(Random::Range(0, int(emptied.size())))];
    return true;
}

GameObject* MapFillController::GenerateTemplateAtPoint(const Template& animal) {
    if (!animal) return nullptr;
    Vector3 at;
    if (!GetSpawnPoint(at)) return nullptr;
    GameObject* go = Instantiate(animal, FillParent());
    if (!go) return nullptr;
    go->transform().SetPosition(at);
    TurnRandomly(*go);
    // The position came from the map's own keys, so this marks that same entry as filled and keeps
    // a second animal off it.
    FilledSpawnPoints[at] = true;
    return go;
}

// ---------------------------------------------------------------- yards

void YardGroupHelper::Start() {
    Transform* parent = transform().parent();
    yardGroup = parent ? &parent->gameObject() : nullptr;
    MapController* map = MapController::Instance();
    // Each animal is stored under its spot's index, which OnTriggerEnter uses to put it back;
    // spots beyond the second are ignored.
    for (size_t i = 0; i < SpawnPoints.size() && i < 2; ++i) {
        GameObject* spot = SpawnPoints[i].Get();
        GameObject* go = spot ? Instantiate(map->GetAnimalsAtStart(), &map->transform()) : nullptr;
        if (!go) continue;
        go->transform().SetPosition(spot->transform().position());
        TurnRandomly(*go);
        animals[i] = go;
    }
}

void YardGroupHelper::OnTriggerEnter(Collider& other) {
    GameObject& o = other.gameObject();
    if (!o.CompareTag("indestructible") && !o.CompareTag("YardFence")) return;
    GameObject* yard = yardGroup.Get();
    if (!yard) return;
    // Replaces the random turn from placement: the yard faces the map's origin, then makes a
    // quarter turn.
    yard->transform().LookAt(Vector3(0.0f));
    yard->transform().Rotate(Vector3(0.0f, 90.0f, 0.0f));
    // The animals were made as children of the map controller, not of the yard, so turning the
    // yard does not carry them along. Those already gone are skipped.
    for (size_t i = 0; i < SpawnPoints.size() && i < 2; ++i)
        if (GameObject* animal = animals[i].Get())
            if (GameObject* spot = SpawnPoints[i].Get()) animal->transform().SetPosition(spot->transform().position());
}

// Places one animal on the spawner's own position, without touching AnimalsOnMap or
// FilledSpawnPoints.
void YardSpawner::LoadAnimal() {
    MapController* map = MapController::Instance();
    GameObject* go = Instantiate(map->GetAnimalsAtStart(), &map->transform());
    if (!go) return;
    go->transform().SetPosition(transform().position());
    TurnRandomly(*go);
}

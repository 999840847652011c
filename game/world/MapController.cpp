/*
 * Sets up the level in Awake and then works through two endless coroutines, one for friendly
 * animals and one for tractors, which both stop once the game is over. The friendly animals start
 * with the map, while the tractors wait for StartTractorsSpawn. Template getters hand random
 * choices to the map fill, which places them and keeps the AnimalsOnMap count that OnAnimalLost
 * corrects. Tractor spawning and the friendly animals' destinations both draw on the PointsParent
 * list.
 */
#include "game/world/MapController.h"

#include <string>

#include "engine/core/Log.h"
#include "engine/core/Random.h"
#include "engine/prefs/PlayerPrefs.h"
#include "game/core/GameController.h"
#include "game/core/Player.h"
#include "game/world/FriendlyAnimal.h"
#include "game/world/MapFillController.h"
#include "game/world/PointsParent.h"
#include "game/world/SpawnMapHelper.h"
#include "game/world/TractorBehaviour.h"

using namespace engine;

namespace {
// At most this many living friendly animals before the routine adds one more.
constexpr int kFriendlyAnimalsBeforeSpawn = 4;
}  // namespace

MapController* MapController::Existing() {
    // Looks the controller up in the scene and keeps it, so later calls skip the search.
    if (!instance) instance = FindObjectOfType<MapController>();
    return instance.Get();
}

void MapController::Awake() {
    LevelController* levels = LevelController::Instance();
    // Must come before LoadMap, which takes the map size from this data.
    _levelData = levels->GetLevelData(levels->CurrentLevel());
    _player = Player::getPlayer();
    // Kind 0 is always open, whatever the store says.
    PlayerPrefs::SetInt(std::string(kAnimalIndexKey) + "0", 1);
    _availableAnimals.clear();
    _availableAnimalsIndexes.clear();
    for (int k = 0; k < int(animalTemplates.size()); ++k)
        if (PlayerPrefs::GetInt(std::string(kAnimalIndexKey) + std::to_string(k), 0) == 1) {
            // The two lists grow together, so the same position in both means the same kind. With
            // kinds 0 and 3 open, the indexes are {0, 3}, and position 1 gives the template of
            // kind 3. GetAnimalsAtStart relies on this.
            _availableAnimals.push_back(animalTemplates[size_t(k)]);
            _availableAnimalsIndexes.push_back(k);
        }
    LoadMap(_levelData.MapSize);
}

void MapController::LoadMap(int size) {
    _spawnMap = GetComponent<SpawnMapHelper>();
    if (_spawnMap) {
        Template map = _spawnMap->GetMap(size);
        // The map stands where the helper stands, turned about y, as a root of the scene.
        // It is made in that pose, so its colliders enter the physics world in place
        // instead of all moving on the first step.
        const Transform& at = _spawnMap->transform();
        float turn = map ? float(Random::Range(0, 180)) : 0.0f;
        Instantiate(map, at.position(), at.rotation() * Quat::Euler(Vector3(0.0f, turn, 0.0f)));
    } else {
        Log::Error("MapController: no SpawnMapHelper on its object");
    }
    // Started even when no map helper was found.
    StartCoroutine(FriendlyAnimalsRoutine());
}

// Adds at most one animal per one-second pass, so an emptied map refills gradually. With four
// alive a fifth is added; with five the pass adds nothing.
Routine MapController::FriendlyAnimalsRoutine() {
    SpawnedFriendlyAnimals.clear();
    for (;;) {
        GameController* game = GameController::Instance();
        if (game && game->GameOver) co_return;
        int alive = 0;
        // Dead animals keep their entries in the list, so its size is not the number alive.
        for (const auto& f : SpawnedFriendlyAnimals)
            if (f && !f->IsDead()) ++alive;
        if (alive <= kFriendlyAnimalsBeforeSpawn && !friendlyAnimalTemplates.empty()) {
            const Template& t = friendlyAnimalTemplates[size_t(Random::Range(0, int(friendlyAnimalTemplates.size())))];
            if (GameObject* go = Instantiate(t, &transform())) {
                go->transform().SetPosition(GetRandomFriendlyAnimalSpawnPoint());
                SpawnedFriendlyAnimals.emplace_back(go->GetComponent<FriendlyAnimal>());
            }
        }
        co_await WaitForSeconds{1.0f};
    }
}

// Picks a random map point and shifts it by 2.5 to 3 units along both x and z, each with its own
// sign, so the result lies about 3.5 to 4.2 units away diagonally. Height is set to 0. With no
// points, the shift is taken from the origin.
Vector3 MapController::GetRandomFriendlyAnimalSpawnPoint() {
    // The map fill's list of all points is this list; read here directly, since the
    // first pass comes while the map loads, before the map fill exists.
    auto& points = PointsParent::Instance()->Points;
    Vector3 p(0.0f);
    if (!points.empty())
        if (GameObject* go = points[size_t(Random::Range(0, int(points.size())))].Get()) p = go->transform().position();
    float a1 = Random::Range(2.5f, 3.0f), a2 = Random::Range(2.5f, 3.0f);
    float b1 = Random::Range(-3.0f, -2.5f), b2 = Random::Range(-3.0f, -2.5f);
    int r = Random::Range(0, 100), s = Random::Range(0, 100);
    return {p.x + (r > 49 ? a1 : b1), 0.0f, p.z + (s < 51 ? a2 : b2)};
}

// Picks evenly among the open kinds, then may swap the template for a variant of that kind.
// Returns an empty template when no kind is open.
Template MapController::GetAnimalsAtStart() {
    if (_availableAnimals.empty()) return {};
    int i = Random::Range(0, int(_availableAnimals.size()));
    int k = _availableAnimalsIndexes[size_t(i)];
    const Template& base = _availableAnimals[size_t(i)];
    // Half of the draws take the first variant; an empty list falls back to the base template.
    auto variant = [&](const std::vector<Template>& list) {
        return Random::Range(0, 2) == 1 && !list.empty() ? list.front() : base;
    };
    switch (k) {
        case 0: return variant(additionalBull);
        case 1: return variant(additionalWoolf);
        case 3: return variant(additionalGoat);
        // Unlike the kinds above, this one draws from its whole variant list, not just the first
        // entry.
        case 4:
            if (Random::Range(0, 2) == 1 && !additionalHorse.empty())
                return additionalHorse[size_t(Random::Range(0, int(additionalHorse.size())))];
            return base;
        default: return base;
    }
}

Template MapController::GetYardGroupAtStart() {
    // The map fill places nothing for an empty template.
    if (yardGroupTemplates.empty()) return {};
    return yardGroupTemplates[size_t(Random::Range(0, int(yardGroupTemplates.size())))];
}

Template MapController::GetHayAtStart() {
    if (hayTemplates.empty()) return {};
    return hayTemplates[size_t(Random::Range(0, int(hayTemplates.size())))];
}

void MapController::OnAnimalLost() {
    MapFillController* fill = MapFillController::Instance();
    // The loss is counted before the comparison. If the level needs 10 and 10 were on the map, the
    // count drops to 9 and a replacement is tried; from 11 it drops to 10 and none is made.
    --fill->AnimalsOnMap;
    if (fill->AnimalsOnMap >= _levelData.MustCatchAnimals()) return;
    // Counted again only when an animal was really made, which needs an emptied spawn point.
    if (fill->GenerateTemplateAtPoint(GetAnimalsAtStart())) ++fill->AnimalsOnMap;
}

void MapController::StartTractorsSpawn() { StartCoroutine(TractorsSpawnRoutine()); }

Routine MapController::TractorsSpawnRoutine() {
    SpawnedTractors.clear();
    for (;;) {
        GameController* game = GameController::Instance();
        if (game && game->GameOver) co_return;
        // The first pass runs at once; the level's interval separates the later ones.
        SpawnTractorPass();
        co_await WaitForSeconds{_levelData.TractorTimeGeneration()};
    }
}

TractorBehaviour* MapController::SpawnTractorPass() {
    if (_levelData.TractorsData.empty()) return nullptr;
    int alive = 0;
    // Tractors that are gone or flagged destroyed free their place under the limit.
    for (const auto& t : SpawnedTractors)
        if (t && !t->IsDestroyed) ++alive;
    if (alive >= _levelData.MaxTractorCount) return nullptr;
    Player* herd = _player ? _player.Get() : Player::getPlayer();
    if (!herd) return nullptr;
    Vector3 at = herd->transform().position();
    // A reference to the shared list, so the swap below reorders it for the other users too.
    auto& points = MapFillController::Instance()->GetAllPoints();
    for (size_t i = 0; i < points.size(); ++i) {
        GameObject* point = points[i].Get();
        if (!point) continue;
        Vector3 p = point->transform().position();
        float d = Vec3::Distance(p, at);
        // Accepts points more than 15 and less than 35 units from the herd and less than 10 units
        // beyond it along z. For a herd at the origin, (20, 0, 5) is about 20.6 away and fits,
        // while (20, 0, 12) fails on z. The first match ends the scan.
        if (!(d > 15.0f && d < 35.0f && p.z - at.z < 10.0f)) continue;
        const TractorLevelData& entry =
            _levelData.TractorsData[size_t(Random::Range(0, int(_levelData.TractorsData.size())))];
        TractorBehaviour* spawned = nullptr;
        if (GameObject* go = Instantiate(GetTractor(entry.TractorSize), &transform())) {
            go->transform().SetPosition({p.x, SetTractorHeight(entry.TractorSize), p.z});
            spawned = go->GetComponent<TractorBehaviour>();
            SpawnedTractors.emplace_back(spawned);
        }
        // The chosen point moves to the same or a later place, so the next pass starts
        // its scan with other points.
        size_t j = size_t(Random::Range(int(i), int(points.size()) - 1));
        std::swap(points[i], points[j]);
        return spawned;
    }
    return nullptr;
}

float MapController::SetTractorHeight(TractorSize size) {
    switch (size) {
        case TractorSize::big: return 1.0f;
        case TractorSize::medium: return 0.45f;
        default: return 0.38f;
    }
}

Template MapController::GetTractor(TractorSize size) const {
    for (const TractorTemplate& t : tractorTemplates)
        if (t.size == size) return t.prefab;
    return {};
}

// Shifts the position 16 units in x and 9 in z against the signs of its own coordinates, which is
// toward the map's centre for a herd far out. A herd at (20, 0, 5) gives (4, 1, -4). The
// horizontal distance is about 18.4 units in all four cases.
Vector3 MapController::GetTractorPosition(const Vector3& p) {
    Vector3 offset;
    if (p.x > 0)
        offset = p.z > 0 ? Vector3(-16, 1, -9) : Vector3(-16, 1, 9);
    else
        offset = p.z >= 0 ? Vector3(16, 1, -9) : Vector3(16, 1, 9);
    return p + offset;
}

GameObject* MapController::SpawnGameOverTractor(const Vector3& playerPosition) {
    // Not added to SpawnedTractors, so it takes no place under the limit and
    // DestroyAllSpawnedTractors leaves it alone.
    GameObject* go = Instantiate(GetTractor(TractorSize::huge));
    if (!go) return nullptr;
    go->transform().SetPosition(GetTractorPosition(playerPosition));
    go->transform().LookAt(playerPosition);
    // Has to follow LookAt, which sets the whole rotation and would discard the quarter turn.
    go->transform().Rotate(Vector3(0.0f, 90.0f, 0.0f));
    return go;
}

void MapController::DestroyAllSpawnedTractors() {
    for (const auto& t : SpawnedTractors)
        if (t) StartCoroutine(t->DestroyTractor());
}

// Needs the map fill's Awake to have chosen the player point; without a herd or a point nothing
// moves.
void MapController::LoadPlayer() {
    Player* herd = Player::getPlayer();
    Transform* point = MapFillController::Instance()->PlayerPoint();
    if (herd && point) herd->transform().SetPosition(point->position());
}

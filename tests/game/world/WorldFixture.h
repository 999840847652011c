#pragma once
// A game scene with the real world in it: the round controller, the herd, the map
// controller on a shipped map and the map fill, on a level record given by the test.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "content/Content.h"
#include "content/animals/AnimalTemplates.h"
#include "content/world/WorldTemplates.h"
#include "engine/core/GameObject.h"
#include "engine/core/Random.h"
#include "engine/physics/Collider.h"
#include "engine/prefs/PlayerPrefs.h"
#include "game/core/GameController.h"
#include "game/core/LevelController.h"
#include "game/core/Player.h"
#include "game/world/MapController.h"
#include "game/world/MapFillController.h"
#include "game/world/SpawnMapHelper.h"
#include "game/world/Animal.h"
#include "game/world/FriendlyAnimal.h"
#include "game/world/TractorBehaviour.h"
#include "tests/support/EngineFixture.h"

namespace world_testing {

using namespace engine;

class WorldTest : public engine::testing::EngineTest {
protected:
    void SetUp() override {
        EngineTest::SetUp();
        ASSERT_TRUE(PlayerPrefs::Open(engine::testing::FreshTempDir("world-prefs") + "/prefs.sqlite"));
        content::RegisterContent();
        Random::InitState(7);
    }

    // Every level plays this record: the defaults of a fresh record with `fields` (JSON
    // members, without braces) laid over them.
    void UseLevel(const std::string& fields) {
        std::string json = R"({"levelsData":[{"FromLevel":1,"ToLevel":100000)" + (fields.empty() ? "" : "," + fields) + "}]}";
        std::string error;
        auto table = BalanceData::Parse(json, "test", error);
        ASSERT_TRUE(table) << error;
        LevelController::Instance()->_balanceData = table;
    }

    // The round controller, the herd and the world (the map of `location`).
    void BuildScene(int location = 0) {
        PlayerPrefs::SetInt(SpawnMapHelper::kSelectedLocation, location);
        GameObject* gc = GameObject::Create("GameController");
        gc->SetTag("GameController");
        game = gc->AddComponent<GameController>();
        herd = content::BuildHerd(game);
        content::BuildWorld();
        map = MapController::Instance();
        fill = MapFillController::Instance();
    }

    // Moves every fill point far away except the given ones (in this order, first).
    void KeepOnlyPoints(const std::vector<Vector3>& positions) {
        auto& points = fill->GetAllPoints();
        for (size_t i = 0; i < points.size(); ++i) {
            Vector3 p = i < positions.size() ? positions[i] : Vector3(1000.0f + float(i) * 5, 0, 1000.0f);
            points[i]->transform().SetPosition(p);
        }
    }

    void PutHerdAt(const Vector3& p) { herd->transform().SetPosition(p); }

    int AliveTractors() const {
        int n = 0;
        for (const auto& t : map->SpawnedTractors)
            if (t && !t->IsDestroyed) ++n;
        return n;
    }

    template <class T>
    static std::vector<T*> All() {
        return FindObjectsOfType<T>();
    }

    GameController* game = nullptr;
    Player* herd = nullptr;
    MapController* map = nullptr;
    MapFillController* fill = nullptr;
};

// A level with nothing placed on the map.
inline const char* kEmptyMap =
    R"("_minAnimalsAtStart":0,"_maxAnimalsAtStart":0,"_minYardGroupAtStart":0,"_maxYardGroupAtStart":0,)"
    R"("_minHayAtStart":0,"_maxHayAtStart":0,"_timersInBox":0,"_bombInBox":0,"_coinInBox":0)";

}  // namespace world_testing

#pragma once
// A herd on the virtual clock: the animal templates, a one-range level table, the round
// controller and the herd as the game scene builds it; helpers that put loose animals
// down, let them join and hit the head with tagged things.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "content/animals/AnimalTemplates.h"
#include "content/world/WorldTemplates.h"
#include "engine/core/GameObject.h"
#include "engine/core/Resources.h"
#include "engine/input/Input.h"
#include "engine/physics/Collider.h"
#include "engine/prefs/PlayerPrefs.h"
#include "game/core/GameController.h"
#include "game/core/LevelController.h"
#include "game/core/Player.h"
#include "game/world/Animal.h"
#include "game/world/Obstacles.h"
#include "tests/support/EngineFixture.h"

namespace farmherd::testing {

class HerdTest : public engine::testing::EngineTest {
protected:
    void SetUp() override {
        EngineTest::SetUp();
        content::RegisterAnimalTemplates();
        content::RegisterWorldTemplates();
        UseTable(/*goal*/ 40, /*seconds*/ 60, /*speed*/ 10.0f);
    }

    // One range for every level.
    static void UseTable(int goal, int seconds, float speed) {
        std::string error;
        auto table = BalanceData::Parse(
            "{\"levelsData\": [{\"FromLevel\": 1, \"ToLevel\": 1000, \"_mustCatchAnimals\": " + std::to_string(goal) +
                ", \"_levelTime\": " + std::to_string(seconds) + ", \"_playerSpeed\": " + std::to_string(speed) +
                "}]}",
            "test table", error);
        ASSERT_TRUE(table) << error;
        LevelController::Instance()->_balanceData = table;
    }

    // The round controller and the herd, after their first run (the tail lined up).
    Player* MakeHerd() {
        gc = GameController::Instance();
        herd = content::BuildHerd(gc);
        gc->player = herd;
        RunFrames(2);
        return herd;
    }

    void StartRound() {
        gc->ActualStartGame();
        RunFrames(1);
    }

    static engine::GameObject* Spawn(const std::string& suffix, const engine::Vector3& at) {
        return engine::Instantiate(engine::Resources::LoadTemplate(content::kAnimalTemplatePrefix + suffix), at,
                                   engine::Quat::identity);
    }
    static Animal* Loose(const engine::Vector3& at, const std::string& suffix = "3") {
        engine::GameObject* go = Spawn(suffix, at);
        return go ? go->GetComponent<Animal>() : nullptr;
    }

    // `n` animals join through the head and settle in their slots.
    std::vector<Animal*> JoinAndSettle(int n) {
        std::vector<Animal*> out;
        for (int i = 0; i < n; ++i) {
            Animal* a = Loose(herd->transform().position() + engine::Vector3(0.0f, 0.0f, 30.0f + float(i)));
            a->AddFreindAnimal(a->transform());
            out.push_back(a);
        }
        RunSeconds(2.0);
        return out;
    }

    // Something tagged `tag` touches the head's trigger.
    engine::Collider& Touch(const std::string& tag, const engine::Vector3& at = engine::Vector3(0.0f, 0.0f, 50.0f)) {
        engine::GameObject* go = engine::GameObject::Create(tag);
        go->SetTag(tag);
        go->transform().SetPosition(at);
        auto* c = go->AddComponent<engine::BoxCollider>(engine::BoxColliderSettings{{}, {1, 1, 1}, true});
        herd->OnTriggerEnter(*c);
        return *c;
    }

    // A hay stack of the world's template that takes `health` hits, touching the head.
    Hay* TouchHay(int health, const engine::Vector3& at = engine::Vector3(0.0f, 0.0f, 50.0f)) {
        engine::GameObject* go = engine::Instantiate(engine::Resources::LoadTemplate("World/Hay_bale"), at,
                                                     engine::Quat::identity);
        Hay* hay = go->GetComponent<Hay>();
        hay->hayHealth = hay->hayHealthBase = health;
        herd->OnTriggerEnter(*hay->hayCollider);
        return hay;
    }

    int TakenSlots() const { return herd->GetAnimalCount() - 1; }

    GameController* gc = nullptr;
    Player* herd = nullptr;
};

}  // namespace farmherd::testing

#pragma once
// Whole rounds of the game scene on the virtual clock: the content, a level table of the
// test's own, an ad controller that records what the round asks of it, and helpers that
// tap the controls through the pointer routing and hold the joystick.
#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "ads/GlobalAds.h"
#include "content/Content.h"
#include "content/world/MapLayout.h"
#include "engine/core/GameObject.h"
#include "engine/core/Random.h"
#include "engine/core/Resources.h"
#include "engine/core/Scene.h"
#include "engine/core/Time.h"
#include "engine/input/Input.h"
#include "engine/physics/Collider.h"
#include "engine/prefs/PlayerPrefs.h"
#include "engine/ui/Button.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/UIInput.h"
#include "game/core/CoinController.h"
#include "game/core/GameController.h"
#include "game/core/LevelController.h"
#include "game/core/Player.h"
#include "game/core/UIController.h"
#include "game/world/FriendlyAnimal.h"
#include "game/world/HideActivePanel.h"
#include "game/world/MapController.h"
#include "game/world/OpenAnimalsController.h"
#include "game/world/PointsParent.h"
#include "tests/support/EngineFixture.h"

namespace farmherd::testing {

// Answers "loaded" as told and counts the shows; a rewarded show pays at once.
class TestAdController : public EmptyGlobalAdsController {
public:
    bool interstitialLoaded = true;
    bool rewardLoaded = true;
    bool rewardPays = true;  // false: the rewarded ad closes without the reward
    int interstitialShows = 0;
    int rewardShows = 0;
    int interstitialRequests = 0;
    int rewardRequests = 0;
    double lastInterstitialAt = -1;

    bool IsInterstitialAdLoaded() override { return interstitialLoaded; }
    bool IsRewardAdLoaded() override { return rewardLoaded; }
    void RequestInterstitialAd(engine::BoolCallback) override { ++interstitialRequests; }
    void RequestRewardAd(engine::BoolCallback) override { ++rewardRequests; }
    void ShowInterstitialAd(engine::Callback onShow, engine::Callback onClose) override {
        ++interstitialShows;
        lastInterstitialAt = engine::Time::timeAsDouble();
        engine::Invoke(onShow);
        engine::Invoke(onClose);
    }
    void ShowRewardOrInterAd(engine::Callback onShow, engine::Callback onRewarded, engine::Callback onClosed) override {
        ++rewardShows;
        engine::Invoke(onShow);
        engine::Invoke(rewardPays ? onRewarded : onClosed);
    }
};

class RoundTest : public engine::testing::EngineTest {
protected:
    std::shared_ptr<TestAdController> ads = std::make_shared<TestAdController>();

    void SetUp() override {
        EngineTest::SetUp();
        content::RegisterContent();
        UseOpenMeadow();
        GlobalAdsService::GlobalAds::Init(ads);
        engine::Random::InitState(7);
        UseTable(5, 30);
    }

    // These rounds are about the round, not the map: every map is an open meadow whose
    // one fill point, the herd's, is the centre (so the herd starts facing +z).
    static void UseOpenMeadow() {
        for (int loc = 0; loc < content::kLocationCount; ++loc)
            for (int size = 1; size <= content::kMapSizeCount; ++size)
                engine::Resources::RegisterTemplate(
                    std::string("Maps/") + content::LocationName(loc) + "_" + std::to_string(size),
                    [](engine::GameObject& root) {
                        engine::GameObject* points = engine::GameObject::Create("Points", &root.transform());
                        engine::GameObject::Create("Point", &points->transform());
                        points->AddComponent<PointsParent>()->SetPoints();
                    });
    }

    // One range for every level; no loose animals are placed unless asked, and no yards,
    // hay stacks or boxes.
    static void UseTable(int goal, int seconds, int animals = 0) {
        std::string error;
        auto table = BalanceData::Parse(
            "{\"levelsData\": [{\"FromLevel\": 1, \"ToLevel\": 1000, \"_mustCatchAnimals\": " + std::to_string(goal) +
                ", \"_levelTime\": " + std::to_string(seconds) + ", \"_playerSpeed\": 10, \"MaxTractorCount\": 0" +
                ", \"_minAnimalsAtStart\": " + std::to_string(animals) + ", \"_maxAnimalsAtStart\": " +
                std::to_string(animals) +
                ", \"_minYardGroupAtStart\": 0, \"_maxYardGroupAtStart\": 0, \"_minHayAtStart\": 0, \"_maxHayAtStart\": 0"
                ", \"_timersInBox\": 0, \"_bombInBox\": 0, \"_coinInBox\": 0}]}",
            "test table", error);
        ASSERT_TRUE(table) << error;
        LevelController::Instance()->_balanceData = table;
    }

    // Loads the game scene and runs it until its round controller has placed the herd.
    GameController* LoadGame() {
        engine::SceneManager::LoadScene(content::kGameIndex);
        EXPECT_TRUE(engine::Engine::RunUntil([] { return GameController::instance && Herd(); }, 60));
        // No friendly animals run about the meadow either.
        if (MapController* map = MapController::Existing()) {
            map->friendlyAnimalTemplates.clear();
            for (const auto& f : map->SpawnedFriendlyAnimals)
                if (f) engine::DestroyImmediate(&f->gameObject());
        }
        RunFrames(2);
        return Game();
    }
    static GameController* Game() { return GameController::instance.Get(); }
    static Player* Herd() { return Game() ? Game()->player.Get() : nullptr; }
    static UIController* Ui() { return Game() ? Game()->_uiController.Get() : nullptr; }

    // Taps the shown start panel's tap catcher through the pointer routing.
    static bool TapStartPanel() {
        for (HideActivePanel* catcher : engine::FindObjectsOfType<HideActivePanel>())
            if (auto* g = catcher->GetComponent<engine::Graphic>()) {
                engine::UIInput::Click(g->screenRect().center());
                return true;
            }
        return false;
    }

    // Taps the shown control of that name through the pointer routing.
    static bool Tap(const std::string& name) {
        for (engine::Button* b : engine::FindObjectsOfType<engine::Button>())
            if (b->gameObject().name() == name && b->isActiveAndEnabled()) {
                engine::UIInput::Click(b->GetComponent<engine::Graphic>()->screenRect().center());
                return true;
            }
        return false;
    }

    // Waits out the UFO's drop, taps the start control, then the start panel's tap
    // catcher, and runs the frame in which the round starts.
    void StartRound() {
        ASSERT_TRUE(engine::Engine::RunUntil([] { return Game()->canStart(); }, 120));
        ASSERT_TRUE(Tap("StartButton"));
        ASSERT_TRUE(TapStartPanel());
        ASSERT_TRUE(Game()->isGameStarted);
        roundStart = engine::Time::timeAsDouble();
    }

    // The herd's head position plus `ahead` along its facing.
    static engine::Vector3 Ahead(float ahead) {
        engine::Transform& t = Herd()->transform();
        engine::Vector3 f = t.forward();
        f.y = 0;
        return t.position() + engine::Vec3::Normalize(f) * ahead;
    }

    // A solid obstacle across the herd's way.
    static engine::GameObject* Obstacle(const engine::Vector3& at) {
        engine::GameObject* go = engine::GameObject::Create("TestRock");
        go->SetTag("indestructible");
        go->SetLayer(8);
        go->transform().SetPosition(at);
        go->AddComponent<engine::BoxCollider>(engine::BoxColliderSettings{{0, 0.5f, 0}, {6, 1, 1}, false});
        return go;
    }

    static engine::GameObject* LooseAnimal(const engine::Vector3& at) {
        return engine::Instantiate(engine::Resources::LoadTemplate("Actors/Animal_3"), at, engine::Quat::identity);
    }

    // A scripted joystick that keeps the herd turning in small circles near its start,
    // away from the fences; runs frames until pred() or `seconds` have passed.
    static bool Circle(double seconds, const std::function<bool()>& pred = {}) {
        double end = engine::Time::timeAsDouble() + seconds;
        while (engine::Time::timeAsDouble() < end) {
            if (pred && pred()) return true;
            if (Herd()) {
                // The stick is read against the herd's starting direction, the world's +z.
                engine::Vector3 f = Herd()->transform().forward();
                engine::Input::SetAxis("X", f.z);
                engine::Input::SetAxis("Y", -f.x);
            }
            engine::Engine::Frame();
        }
        return pred && pred();
    }

    static std::string TextOf(const engine::Ref<engine::Text>& t) { return t ? t->text() : "<none>"; }
    static int Level() { return engine::PlayerPrefs::GetInt("LEVEL_CURRENT", 1); }

    double roundStart = 0;
};

}  // namespace farmherd::testing

// A restart of the engine in one process stands for a new process: every module and
// every singleton starts fresh and works, whatever the previous run left behind.
#include <gtest/gtest.h>

#include "app/SceneController.h"
#include "app/SceneManagement.h"
#include "app/SimpleSceneManager.h"
#include "app/Singletons.h"
#include "content/Content.h"
#include "engine/core/Scene.h"
#include "engine/input/Input.h"
#include "engine/physics/Collider.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/physics/Rigidbody.h"
#include "engine/prefs/PlayerPrefs.h"
#include "engine/timers/Timers.h"
#include "engine/tween/Tween.h"
#include "tests/support/EngineFixture.h"

using namespace engine;
using SceneSystem::SimpleSceneManager;

namespace {

class RunWideService : public CrossSceneSingelton<RunWideService> {
public:
    int uses = 0;
};
class PerSceneService : public SceneSingleton<PerSceneService> {};

// Counts the trigger entries it sees.
class Sensor : public Component {
public:
    int entered = 0;
    void OnTriggerEnter(Collider&) override { ++entered; }
};

struct Probe {
    int timerFired = 0;
    bool loaded = false;
    Ref<GameObject> mover;
    Ref<Sensor> sensor;
};

// Builds a little of everything and leaves work pending: timers, a tween, a falling
// body over a trigger, a written preference, a held key and an additive load.
void BuildEverything(Probe& p, const std::string& prefsPath) {
    EXPECT_TRUE(PlayerPrefs::Open(prefsPath));
    RunWideService::Instance()->uses++;
    EXPECT_NE(PerSceneService::Instance(), nullptr);

    (void)Timers::After(0.5f, [&p] { ++p.timerFired; });
    auto* mover = GameObject::Create("mover");
    (void)Tween::Move(mover->transform(), Vector3(10, 0, 0), 1.0f);
    p.mover = mover;

    // Far off the game's map, whose animals would enter the pad too.
    const Vector3 away(500, 0, 500);
    auto* ball = GameObject::Create("ball");
    ball->transform().SetPosition(away + Vector3(0, 3, 0));
    ball->AddComponent<SphereCollider>()->SetRadius(0.5f);
    ball->AddComponent<Rigidbody>();
    auto* pad = GameObject::Create("pad");
    pad->transform().SetPosition(away + Vector3(0, 0.5f, 0));
    auto* box = pad->AddComponent<BoxCollider>();
    box->SetSize(Vector3(4, 1, 4));
    box->SetIsTrigger(true);
    p.sensor = pad->AddComponent<Sensor>();

    PlayerPrefs::SetInt("coins", RunWideService::Instance()->uses);
    Input::SetKey(KeyCode::RightArrow, true);
    SimpleSceneManager::LoadAdditively("Game", [&p] { p.loaded = true; });
}

class RestartTest : public engine::testing::EngineTest {
protected:
    void SetUp() override {
        EngineTest::SetUp();
        content::RegisterContent();
        prefsPath = engine::testing::FreshTempDir("data") + "/prefs.sqlite";
    }
    void Restart() {
        Engine::Shutdown();
        EngineConfig cfg;
        cfg.clock = std::make_unique<VirtualClock>(1.0 / 60.0);
        Engine::Init(std::move(cfg));
    }
    std::string prefsPath;
};

TEST_F(RestartTest, EveryModuleAndSingletonStartsFreshAndWorks) {
    Probe first;
    BuildEverything(first, prefsPath);
    RunFrames(1);  // the load is still pending, the timer and tween running
    ASSERT_FALSE(first.loaded);
    RunWideService* oldService = RunWideService::Instance();
    // A destroyed instance means quitting for the rest of that run.
    Destroy(&oldService->gameObject());
    RunFrames(1);
    EXPECT_EQ(RunWideService::Instance(), nullptr);

    Restart();
    EXPECT_EQ(Timers::PendingCount(), 0);
    EXPECT_EQ(Tween::ActiveCount(), 0);
    EXPECT_EQ(PhysicsWorld::Current(), nullptr);
    EXPECT_FALSE(Input::GetKey(KeyCode::RightArrow));
    EXPECT_FALSE(RunWideService::applicationIsQuitting);

    Probe second;
    BuildEverything(second, prefsPath);
    EXPECT_EQ(RunWideService::Instance()->uses, 1);  // a new instance, not the old one
    RunSeconds(1.2);
    EXPECT_TRUE(second.loaded);  // the load pending at shutdown did not block this one
    EXPECT_EQ(first.timerFired, 0);
    EXPECT_EQ(second.timerFired, 1);
    ASSERT_TRUE(second.mover);
    EXPECT_NEAR(second.mover->transform().position().x, 10.0f, 1e-3f);
    ASSERT_TRUE(second.sensor);
    EXPECT_EQ(second.sensor->entered, 1);
    EXPECT_TRUE(SceneManager::GetSceneByName("Game").isLoaded());
    EXPECT_EQ(PlayerPrefs::GetInt("coins", 0), 1);  // read back from the file
}

TEST_F(RestartTest, TheSceneRegistriesHearTheEngineFromTheirFirstUse) {
    SimpleSceneManager::LoadAdditively("Game", {});
    RunFrames(10);
    Restart();
    // Only an event accessor is touched: the registry still hears this unload.
    std::vector<std::string> unloaded;
    SceneSystem::SceneManagement::OnSceneUnloadCompleted().Subscribe(
        [&](const std::string& name) { unloaded.push_back(name); });
    SceneManager::LoadScene("Game");
    RunFrames(1);
    (void)SceneManager::UnloadSceneAsync("Game");
    RunFrames(2);
    EXPECT_EQ(unloaded, std::vector<std::string>{"Game"});
}

}  // namespace

#include <gtest/gtest.h>

#include "app/Singletons.h"
#include "engine/core/Scene.h"
#include "session/ApplicationStates.h"
#include "tests/support/EngineFixture.h"

using namespace engine;

class LevelController : public CrossSceneSingelton<LevelController> {
public:
    int awakeSawInstance = -1;
    void Awake() override { awakeSawInstance = Instance() == this ? 1 : 0; }
};
class Several : public CrossSceneSingelton<Several> {};
class MapController : public SceneSingleton<MapController> {};

namespace {

class SingletonsTest : public engine::testing::EngineTest {};

TEST_F(SingletonsTest, CrossSceneInstanceIsCreatedOnceNamedAndKept) {
    LevelController* a = LevelController::Instance();
    ASSERT_NE(a, nullptr);
    EXPECT_EQ(a->gameObject().name(), "(singleton) LevelController");
    EXPECT_EQ(a->gameObject().scene(), SceneManager::DontDestroyOnLoadScene());
    EXPECT_EQ(a->awakeSawInstance, 1);  // stored before its Awake ran
    EXPECT_EQ(LevelController::Instance(), a);
    EXPECT_EQ(FindObjectsOfType<LevelController>().size(), 1u);
    EXPECT_EQ(SessionSystem::ApplicationStates::Instance()->gameObject().name(),
              "(singleton) SessionSystem.ApplicationStates");
}

TEST_F(SingletonsTest, DestroyingAnyInstanceMeansQuittingForTheRestOfTheRun) {
    auto* placed = GameObject::Create("placed")->AddComponent<LevelController>();
    EXPECT_EQ(LevelController::Instance(), placed);  // found, not created
    EXPECT_NE(placed->gameObject().scene(), SceneManager::DontDestroyOnLoadScene());
    Destroy(&placed->gameObject());
    RunFrames(1);
    EXPECT_TRUE(LevelController::applicationIsQuitting);
    GameObject::Create("another")->AddComponent<LevelController>();
    EXPECT_EQ(LevelController::Instance(), nullptr);
}

TEST_F(SingletonsTest, SeveralPresentUsesTheFirstAndCreatesNothing) {
    auto* first = GameObject::Create("one")->AddComponent<Several>();
    GameObject::Create("two")->AddComponent<Several>();
    EXPECT_EQ(Several::Instance(), first);
    EXPECT_EQ(FindObjectsOfType<Several>().size(), 2u);
}

TEST_F(SingletonsTest, SceneSingletonLivesAndDiesWithItsScene) {
    SceneManager::RegisterScene("Level", 5, [](Scene) { GameObject::Create("ground"); });
    SceneManager::LoadScene("Level");
    RunFrames(1);
    MapController* first = MapController::Instance();
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(first->gameObject().name(), "MapController");
    EXPECT_EQ(first->gameObject().scene().name(), "Level");
    EXPECT_EQ(MapController::Instance(), first);
    SceneManager::LoadScene("Level");  // a fresh copy of the scene
    RunFrames(1);
    MapController* second = MapController::Instance();
    ASSERT_NE(second, nullptr);
    EXPECT_EQ(FindObjectsOfType<MapController>().size(), 1u);
    // Assigning another one while an instance is held destroys the newcomer at once.
    auto* extra = GameObject::Create("extra")->AddComponent<MapController>();
    Ref<MapController> extraRef(extra);
    MapController::SetInstance(extra);
    EXPECT_FALSE(extraRef);
    EXPECT_EQ(MapController::Instance(), second);
}

}  // namespace

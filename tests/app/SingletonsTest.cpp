/*
 * Checks how singletons are found, created, kept and lost, using small classes declared here. Each
 * test calls Instance() and looks at the object it gets: its name, its scene and how many of its
 * type exist. Cross-scene types share a static quitting flag per type, which a destroyed instance
 * sets, while the scene-bound type gets a new instance when its scene is loaded again.
 */
#include <gtest/gtest.h>

#include "app/Singletons.h"
#include "engine/core/Scene.h"
#include "tests/support/EngineFixture.h"

using namespace engine;

// Stand-ins with names of their own: the game's real singletons are linked into this
// program too (through the content library).
class RunService : public CrossSceneSingelton<RunService> {
public:
    // Stays -1 until Awake runs, then becomes 1 if Instance() already gave this object and 0 if it
    // did not. Three values tell a late store from an Awake that never ran.
    int awakeSawInstance = -1;
    void Awake() override { awakeSawInstance = Instance() == this ? 1 : 0; }
};
namespace TestServices {
class ApplicationStates : public CrossSceneSingelton<ApplicationStates> {};
}  // namespace TestServices
class Several : public CrossSceneSingelton<Several> {};
class SceneService : public SceneSingleton<SceneService> {};

namespace {

class SingletonsTest : public engine::testing::EngineTest {};

TEST_F(SingletonsTest, CrossSceneInstanceIsCreatedOnceNamedAndKept) {
    RunService* a = RunService::Instance();
    ASSERT_NE(a, nullptr);
    EXPECT_EQ(a->gameObject().name(), "(singleton) RunService");
    EXPECT_EQ(a->gameObject().scene(), SceneManager::DontDestroyOnLoadScene());
    EXPECT_EQ(a->awakeSawInstance, 1);  // stored before its Awake ran
    EXPECT_EQ(RunService::Instance(), a);
    EXPECT_EQ(FindObjectsOfType<RunService>().size(), 1u);
    EXPECT_EQ(TestServices::ApplicationStates::Instance()->gameObject().name(),
              "(singleton) TestServices.ApplicationStates");
}

TEST_F(SingletonsTest, DestroyingAnyInstanceMeansQuittingForTheRestOfTheRun) {
    auto* placed = GameObject::Create("placed")->AddComponent<RunService>();
    EXPECT_EQ(RunService::Instance(), placed);  // found, not created
    EXPECT_NE(placed->gameObject().scene(), SceneManager::DontDestroyOnLoadScene());
    Destroy(&placed->gameObject());
    RunFrames(1);
    // The flag outlives the object that set it, so the live component added next does not bring
    // Instance() back: it still returns null.
    EXPECT_TRUE(RunService::applicationIsQuitting);
    GameObject::Create("another")->AddComponent<RunService>();
    EXPECT_EQ(RunService::Instance(), nullptr);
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
    SceneService* first = SceneService::Instance();
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(first->gameObject().name(), "SceneService");
    EXPECT_EQ(first->gameObject().scene().name(), "Level");
    EXPECT_EQ(SceneService::Instance(), first);
    SceneManager::LoadScene("Level");  // a fresh copy of the scene
    RunFrames(1);
    SceneService* second = SceneService::Instance();
    ASSERT_NE(second, nullptr);
    // A count of one shows that the first copy's service went with its scene and was not carried
    // over.
    EXPECT_EQ(FindObjectsOfType<SceneService>().size(), 1u);
    // Assigning another one while an instance is held destroys the newcomer at once.
    auto* extra = GameObject::Create("extra")->AddComponent<SceneService>();
    // The Ref is taken before SetInstance, so the destruction can be seen without touching the raw
    // pointer.
    Ref<SceneService> extraRef(extra);
    SceneService::SetInstance(extra);
    EXPECT_FALSE(extraRef);
    EXPECT_EQ(SceneService::Instance(), second);
}

}  // namespace

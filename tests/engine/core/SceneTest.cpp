#include <gtest/gtest.h>

#include "engine/core/GameObject.h"
#include "engine/core/Scene.h"
#include "tests/support/EngineFixture.h"

using namespace engine;

namespace {

class Marker : public Component {
public:
    static int destroyed;
    void OnDestroy() override { ++destroyed; }
};
int Marker::destroyed = 0;

class SceneTest : public engine::testing::EngineTest {
protected:
    void SetUp() override {
        EngineTest::SetUp();
        Marker::destroyed = 0;
        SceneManager::RegisterScene("A", 0, [](Scene) { GameObject::Create("a-root")->AddComponent<Marker>(); });
        SceneManager::RegisterScene("B", 1, [](Scene) {
            for (int i = 0; i < 3; ++i) GameObject::Create("b")->AddComponent<Marker>();
        });
    }
};

TEST_F(SceneTest, AdditiveLoadProgressesOverFramesThenNotifies) {
    std::vector<std::string> loaded;
    SceneManager::sceneLoaded().Subscribe([&](Scene s, LoadSceneMode) { loaded.push_back(s.name()); });
    auto op = SceneManager::LoadSceneAsync("A");
    ASSERT_TRUE(op);
    std::vector<float> progress;
    while (!op->isDone()) {
        RunFrames(1);
        progress.push_back(op->progress());
    }
    EXPECT_EQ(progress.size(), 4u);
    for (size_t i = 1; i < progress.size(); ++i) EXPECT_GT(progress[i], progress[i - 1]);
    EXPECT_FLOAT_EQ(progress.back(), 1.0f);
    EXPECT_EQ(loaded, std::vector<std::string>{"A"});
    EXPECT_TRUE(SceneManager::GetSceneByName("A").isLoaded());
    EXPECT_NE(GameObject::Find("a-root"), nullptr);
}

TEST_F(SceneTest, UnloadDestroysObjectsAndNotifies) {
    SceneManager::LoadSceneAsync("B");
    RunFrames(4);
    std::vector<std::string> unloaded;
    SceneManager::sceneUnloaded().Subscribe([&](Scene s) { unloaded.push_back(s.name()); });
    auto op = SceneManager::UnloadSceneAsync("B");
    ASSERT_TRUE(op);
    RunFrames(1);
    EXPECT_TRUE(op->isDone());
    EXPECT_EQ(Marker::destroyed, 3);
    EXPECT_EQ(unloaded, std::vector<std::string>{"B"});
    EXPECT_FALSE(SceneManager::GetSceneByName("B").IsValid());
}

TEST_F(SceneTest, SingleModeByBuildIndexReplacesScenesButKeepsKeptObjects) {
    SceneManager::LoadSceneAsync("A");
    RunFrames(4);
    auto* kept = GameObject::Create("kept");
    kept->AddComponent<Marker>();
    DontDestroyOnLoad(kept);
    Ref<GameObject> keptRef(kept);
    SceneManager::LoadScene(1);
    RunFrames(1);
    EXPECT_EQ(SceneManager::sceneCount(), 1);
    EXPECT_EQ(SceneManager::GetSceneAt(0).name(), "B");
    EXPECT_TRUE(keptRef);
    EXPECT_EQ(GameObject::Find("a-root"), nullptr);
    EXPECT_EQ(Marker::destroyed, 1);
    EXPECT_EQ(SceneManager::GetActiveScene().name(), "B");
}

TEST_F(SceneTest, UnknownSceneIsAnErrorThatNamesIt) {
    EXPECT_EQ(SceneManager::LoadSceneAsync("Nowhere"), nullptr);
    EXPECT_EQ(LogCount("Nowhere"), 1);
    EXPECT_EQ(SceneManager::UnloadSceneAsync("Nowhere"), nullptr);
}

}  // namespace

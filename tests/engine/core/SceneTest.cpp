/*
 * Checks loading, unloading and replacing scenes, and which objects survive. SetUp registers
 * scenes by name and build index, each with a function that fills it; tests then load them and
 * step frames until the work is done. Marker counts destructions across all its instances, while
 * Numbered records creation order, so a test can tell both how many components went and whether
 * the rest are still listed in order.
 */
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
        // The count is static and would otherwise carry over from the test before.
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
    // An asynchronous load takes four frames, which is why the other tests run four after
    // LoadSceneAsync.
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
    // One for each of the three objects that scene B creates.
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
    // Unlike the asynchronous load, this one is complete after a single frame.
    RunFrames(1);
    // The kept object lives on without adding a scene to the count.
    EXPECT_EQ(SceneManager::sceneCount(), 1);
    EXPECT_EQ(SceneManager::GetSceneAt(0).name(), "B");
    EXPECT_TRUE(keptRef);
    EXPECT_EQ(GameObject::Find("a-root"), nullptr);
    // Only the Marker on a-root went; a count of 2 would mean the kept one was destroyed too.
    EXPECT_EQ(Marker::destroyed, 1);
    EXPECT_EQ(SceneManager::GetActiveScene().name(), "B");
}

// Unloading a big scene closes the holes its components leave in the list of all
// components; what is left, and what comes after, is still found in creation order, and
// each component still leaves its own place when it goes.
class Numbered : public Component {
public:
    explicit Numbered(int n) : number(n) {}
    int number;
};

std::vector<int> NumberedInOrder() {
    std::vector<int> out;
    for (Numbered* n : FindObjectsOfType<Numbered>()) out.push_back(n->number);
    return out;
}

TEST_F(SceneTest, ReloadingABigSceneKeepsEveryComponentFoundInCreationOrder) {
    constexpr int kCount = 200;
    SceneManager::RegisterScene("Big", 2, [](Scene) {
        for (int i = 1; i <= kCount; ++i) GameObject::Create("n")->AddComponent<Numbered>(i);
    });
    auto* kept = GameObject::Create("kept");
    // Number 0 is created before any load and survives them all, so it must stay first while 1 to
    // 200 are rebuilt behind it.
    kept->AddComponent<Numbered>(0);
    DontDestroyOnLoad(kept);
    std::vector<int> expected{0};
    for (int i = 1; i <= kCount; ++i) expected.push_back(i);
    for (int load = 0; load < 3; ++load) {
        SCOPED_TRACE(load);
        SceneManager::LoadScene(2);
        RunFrames(1);
        ASSERT_EQ(NumberedInOrder(), expected);
    }
    // Components made and destroyed after the reload leave exactly their own places.
    std::vector<Numbered*> all = FindObjectsOfType<Numbered>();
    // Index and number still agree here, so this removes number 50 from the middle, and the next
    // line removes the kept 0 from the front.
    DestroyImmediate(all[50]);
    DestroyImmediate(all[0]);
    GameObject::Create("late")->AddComponent<Numbered>(kCount + 1);
    std::vector<int> now(expected.begin() + 1, expected.end());
    // With 0 already left out, the copy starts at 1, so number 50 sits at index 49.
    now.erase(now.begin() + 49);
    now.push_back(kCount + 1);
    EXPECT_EQ(NumberedInOrder(), now);
    SceneManager::LoadScene(2);
    RunFrames(1);
    // The reload drops the late 201 and builds 50 again, but nothing recreates 0, so 1 to 200
    // remain.
    EXPECT_EQ(NumberedInOrder(), std::vector<int>(expected.begin() + 1, expected.end()));
}

TEST_F(SceneTest, UnknownSceneIsAnErrorThatNamesIt) {
    EXPECT_EQ(SceneManager::LoadSceneAsync("Nowhere"), nullptr);
    // Checked before the unload below, so only the load's message is counted.
    EXPECT_EQ(LogCount("Nowhere"), 1);
    EXPECT_EQ(SceneManager::UnloadSceneAsync("Nowhere"), nullptr);
}

}  // namespace

/*
 * Drives additive scene loading and unloading through SceneController, SimpleSceneManager and
 * SceneManagement, and checks what each remembers while an operation is pending. Loads finish only
 * as frames run, so the tests step frames and look at the state in between. The central rule is
 * how a second request for a pending name is treated: SimpleSceneManager throws, while
 * SceneManagement adds the callback to the pending entry. A scene is recognised as present by the
 * root object its builder creates, and a fake loading screen records the order in which it is
 * called.
 */
#include <gtest/gtest.h>

#include <algorithm>

#include "app/SceneController.h"
#include "app/SceneManagement.h"
#include "app/SimpleSceneManager.h"
#include "engine/core/GameObject.h"
#include "tests/support/EngineFixture.h"

using namespace engine;
using namespace SceneSystem;

namespace {

class SceneRegistryTest : public engine::testing::EngineTest {
protected:
    // Compares whole lines. A substring search would also count "UnLoading Game" as "Loading Game"
    // and spoil the counts in the reload test.
    int Lines(const std::string& line) const {
        return int(std::count(LogLines().begin(), LogLines().end(), line));
    }
    void SetUp() override {
        EngineTest::SetUp();
        // The builder keeps its own std::string copy of the name, because it runs later, when the
        // scene loads, and long after this loop has ended.
        for (auto [name, index] : {std::pair{"Game", 1}, {"Loading", 2}, {"Main", 3}})
            SceneManager::RegisterScene(name, index, [n = std::string(name)](Scene) { GameObject::Create(n + "-root"); });
        // The controller is given a new loader for each test, before any test asks it for a scene.
        SceneController::Init(std::make_shared<ScenesLoader>());
    }
};

// Records what the loader asks of it and answers at once.
class FakeScreen : public ILoadingScreen {
public:
    // One list for all methods, so that a test can check their order, including entries the test
    // itself adds.
    std::vector<std::string> calls;
    ScenesName Scene() override { return ScenesName::Loading; }
    // Answering at once stands for a screen without a fade: the load goes on without waiting for
    // frames.
    void Show(Callback cb) override {
        calls.push_back("Show");
        Invoke(cb);
    }
    void Hide(Callback cb) override {
        calls.push_back("Hide");
        Invoke(cb);
    }
    // Records only whether an operation was handed over, which is enough to tell a tracked load
    // from a missing one.
    void AddProgress(AsyncOperationPtr op) override { calls.push_back(op ? "AddProgress(op)" : "AddProgress(none)"); }
    void ChangeProgress(ScenesName) override { calls.push_back("ChangeProgress"); }
};

TEST_F(SceneRegistryTest, LoadLogsFollowsProgressAndForgetsItWhenDone) {
    EXPECT_EQ(SceneController::GetProgress(ScenesName::Game), 0.0f);
    bool loaded = false;
    SceneController::LoadScene(ScenesName::Game, nullptr, [&] { loaded = true; });
    EXPECT_TRUE(Logged("Loading Game"));
    std::vector<float> seen;
    // Progress is sampled only in frames after which the load is still unfinished, because the
    // entry is gone once the callback has run.
    while (!loaded) {
        RunFrames(1);
        if (!loaded) seen.push_back(SceneController::GetProgress(ScenesName::Game));
    }
    ASSERT_FALSE(seen.empty());
    // Needs at least two samples that differ, so the load has to span several frames.
    EXPECT_GT(seen.back(), seen.front());
    EXPECT_LT(seen.back(), 1.0f);
    // After completion the answer is 0 and not 1, the same as for a scene never loaded. Callers
    // cannot use progress to tell that a load is done.
    EXPECT_EQ(SceneController::GetProgress(ScenesName::Game), 0.0f);
    EXPECT_NE(GameObject::Find("Game-root"), nullptr);
    // Without a callback nothing further is called, and nothing breaks.
    SceneController::UnLoadScene(ScenesName::Game);
    RunFrames(1);
    EXPECT_TRUE(Logged("UnLoading Game"));
    EXPECT_EQ(GameObject::Find("Game-root"), nullptr);
}

TEST_F(SceneRegistryTest, DuplicatePendingLoadFailsAfterItsLogLineAndTheFirstCompletes) {
    int first = 0;
    SimpleSceneManager::LoadAdditively("Game", [&] { ++first; });
    // The second request logs its line before it throws, hence two "Loading Game" lines. Its
    // callback is dropped and would fail the test if it ever ran.
    EXPECT_THROW(SimpleSceneManager::LoadAdditively("Game", [] { FAIL(); }), DuplicateKeyError);
    EXPECT_EQ(Lines("Loading Game"), 2);
    RunFrames(10);
    EXPECT_EQ(first, 1);
    EXPECT_EQ(SceneManager::sceneCount(), 1);  // no second engine load was started
    // The completed load left no pending entry: the name can be loaded again.
    EXPECT_NO_THROW(SimpleSceneManager::LoadAdditively("Game", {}));
}

TEST_F(SceneRegistryTest, ReloadLosesTheProgressEntryOfTheReloadedScene) {
    SceneController::LoadScene(ScenesName::Game);
    RunFrames(5);
    bool reloaded = false;
    SceneController::ReLoadScene(ScenesName::Game, nullptr, [&] { reloaded = true; });
    RunFrames(1);  // unloaded; the new load started inside the unload callback
    EXPECT_EQ(Lines("Loading Game"), 2);
    // The reload is running at this point but has no entry, so GetProgress reports 0 for its whole
    // length. Only the callback tells when it is done.
    EXPECT_EQ(SimpleSceneManager::GetLoadingAsyncOperation(ScenesName::Game), nullptr);
    // Bounded at ten frames, so a reload that never completes fails the check below instead of
    // looping forever.
    for (int i = 0; i < 10 && !reloaded; ++i) {
        EXPECT_EQ(SceneController::GetProgress(ScenesName::Game), 0.0f);
        RunFrames(1);
    }
    EXPECT_TRUE(reloaded);
    EXPECT_NE(GameObject::Find("Game-root"), nullptr);
}

TEST_F(SceneRegistryTest, LoadingScreenWrapsALoadAndUnloadIgnoresIt) {
    FakeScreen screen;
    bool loaded = false;
    // The callback writes into the screen's own list, which places the moment of loading among the
    // screen's calls: after AddProgress and before Hide.
    SceneController::LoadScene(ScenesName::Game, &screen, [&] {
        loaded = true;
        screen.calls.push_back("onLoaded");
    });
    RunFrames(12);
    EXPECT_TRUE(loaded);
    EXPECT_EQ(screen.calls, (std::vector<std::string>{"Show", "AddProgress(op)", "onLoaded", "Hide"}));
    RunFrames(2);
    // The loading screen's own scene must be gone again too, not just hidden.
    EXPECT_FALSE(SceneManager::GetSceneByName("Loading").isLoaded());
    // Cleared so that the empty list at the end speaks for the unload alone: a screen passed to
    // UnLoadScene is never called.
    screen.calls.clear();
    bool unloaded = false;
    SceneController::UnLoadScene(ScenesName::Game, &screen, [&] { unloaded = true; });
    RunFrames(2);
    EXPECT_TRUE(unloaded);
    EXPECT_TRUE(screen.calls.empty());
}

TEST_F(SceneRegistryTest, SceneManagementListsEventsAndUnloadLast) {
    std::vector<std::string> events;
    SceneManagement::OnSceneLoadCompleted().Subscribe(
        [&](const std::string& n, LoadSceneMode) { events.push_back("loaded " + n); });
    SceneManagement::OnSceneUnloadCompleted().Subscribe([&](const std::string& n) { events.push_back("unloaded " + n); });
    bool unloadedNothing = true;
    // Nothing has been loaded yet, so the callback must not run. The flag starts true and only the
    // callback can clear it.
    SceneManagement::UnloadLastScene([&] { unloadedNothing = false; });
    RunFrames(1);
    EXPECT_TRUE(unloadedNothing);

    int calls = 0;
    SceneManagement::LoadAdditively("Main", [&](Scene s) {
        EXPECT_EQ(s.name(), "Main");
        ++calls;
    });
    SceneManagement::LoadAdditively("Main", [&](Scene) { ++calls; });  // joins the pending entry
    SceneManagement::LoadAdditively("Game", {});
    RunFrames(8);
    // Both callbacks for "Main" ran although the second request came while the first was pending.
    EXPECT_EQ(calls, 2);

    bool gameGone = false;
    // "Game" was requested after "Main", so it is the last scene and the one to go.
    SceneManagement::UnloadLastScene([&] { gameGone = true; });
    SceneManagement::Unload("Game", {});  // joins the pending unload, starts nothing
    RunFrames(2);
    EXPECT_TRUE(gameGone);
    EXPECT_FALSE(SceneManager::GetSceneByName("Game").isLoaded());
    // Only the ends of the list are checked: "Main" was the first to load, and the unload of
    // "Game" must be the last event.
    EXPECT_EQ(events.front(), "loaded Main");
    EXPECT_EQ(events.back(), "unloaded Game");
}

}  // namespace

/*
 * Runs the start-up from the first scene to the loaded game and checks the order and timing of its
 * steps. The tests load the first scene and step the engine until a log line appears, so the log
 * is both the signal to go on and the record of what came first. A subscriber to the retention
 * event samples the loading screen at the moment the event is raised, which the test body could
 * not catch between frames.
 */
#include <gtest/gtest.h>

#include "app/AppPreLoadingStart.h"
#include "app/SceneController.h"
#include "content/Content.h"
#include "engine/core/Time.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/Slider.h"
#include "session/ApplicationStates.h"
#include "session/SessionLogger.h"
#include "tests/support/EngineFixture.h"

using namespace engine;

namespace {

class StartupTest : public engine::testing::EngineTest {
protected:
    void SetUp() override {
        EngineTest::SetUp();
        content::RegisterContent();
    }
};

TEST_F(StartupTest, LoadsTheGameThenFillsFadesAndUnloadsTheFirstScene) {
    // Starts at -1, a value neither check below accepts, so an event that never came fails the
    // test.
    float barWhenTrackingStarted = -1;
    float alphaWhenTrackingStarted = -1;
    bool firstSceneLoadedWhenTracking = false;
    // Gameplay tracking begins with the retention event.
    auto sub = SessionSystem::SessionLogger::OnLogRetentionEvent.Subscribe([&] {
        auto* pre = FindObjectOfType<PreLoadingUIController>();
        // A failed ASSERT here leaves only the lambda; the values then keep their starting state
        // and the checks after the run fail too.
        ASSERT_NE(pre, nullptr);
        barWhenTrackingStarted = pre->_progressBar->value();
        alphaWhenTrackingStarted = pre->GetComponent<CanvasGroup>()->alpha();
        firstSceneLoadedWhenTracking = SceneManager::GetSceneByName("AppPreLoading").isLoaded();
    });

    SceneManager::LoadScene(content::kAppPreLoadingIndex);
    RunFrames(1);
    // The session controller's Init made the application states.
    EXPECT_NE(FindObjectOfType<SessionSystem::ApplicationStates>(), nullptr);
    auto* start = FindObjectOfType<AppPreLoadingStart>();
    ASSERT_NE(start, nullptr);
    ASSERT_TRUE(start->PreLoadingUi);
    double firstRun = Time::timeAsDouble();  // Start ran in this frame

    Engine::RunUntil([&] { return Logged("Loading Game"); }, 200);
    // The load may start up to one frame late: with steps of 1/60 s, about 0.983 to 1.017 s
    // passes.
    EXPECT_NEAR(Time::timeAsDouble() - firstRun, 1.0, 1.0 / 60.0 + 1e-6);
    auto* bar = start->PreLoadingUi->_progressBar.Get();
    RunFrames(2);
    EXPECT_GT(bar->value(), 0.0f);
    EXPECT_LT(bar->value(), 100.0f);

    Engine::RunUntil([&] { return Logged("UnLoading AppPreLoading"); }, 200);
    EXPECT_FLOAT_EQ(barWhenTrackingStarted, 100.0f);
    EXPECT_FLOAT_EQ(alphaWhenTrackingStarted, 1.0f);  // the fade-out had not begun
    EXPECT_TRUE(firstSceneLoadedWhenTracking);
    EXPECT_LT(LogIndex("Loading Game"), LogIndex("UnLoading AppPreLoading"));
    EXPECT_LT(LogIndex("Loading Game"), LogIndex("sessionAll=1&sessionDay=1&numberDay=1"));
    EXPECT_LT(LogIndex("sessionAll=1&sessionDay=1&numberDay=1"), LogIndex("START_TRACKING"));
    EXPECT_LT(LogIndex("START_TRACKING"), LogIndex("UnLoading AppPreLoading"));
    // The handler captures locals by reference, so it must be gone before they are.
    SessionSystem::SessionLogger::OnLogRetentionEvent.Unsubscribe(sub);
    RunFrames(2);
    EXPECT_FALSE(SceneManager::GetSceneByName("AppPreLoading").IsValid());
    EXPECT_TRUE(SceneManager::GetSceneByName("Game").isLoaded());
    EXPECT_EQ(FindObjectOfType<AppPreLoadingStart>(), nullptr);
}

TEST_F(StartupTest, TheFadeOutRunsOnRealTimeWhenTheGameIsPaused) {
    SceneManager::LoadScene(content::kAppPreLoadingIndex);
    Engine::RunUntil([&] { return Logged("Loading Game"); }, 200);
    Engine::RunUntil([&] { return SceneManager::GetSceneByName("Game").isLoaded(); }, 200);
    // Stopped only after the game scene is loaded, so scaled time stands still for what remains
    // and a fade counted in it would never end.
    Time::SetTimeScale(0.0f);
    EXPECT_TRUE(Engine::RunUntil([&] { return Logged("UnLoading AppPreLoading"); }, 30));
}

}  // namespace

/*
 * Checks the fading Show and Hide of ScreenBase and the progress bar routine of
 * PreLoadingUIController. The fade tests run with the time scale at zero, so a fade finishes only
 * if it ignores that scale. They follow the flags, the alpha and the callbacks frame by frame,
 * above all when a request arrives while a fade is still running.
 */
#include <gtest/gtest.h>

#include "app/SceneController.h"
#include "app/Screens.h"
#include "engine/core/Time.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/Slider.h"
#include "tests/support/EngineFixture.h"

using namespace engine;

namespace {

class ScreensTest : public engine::testing::EngineTest {
protected:
    ScreenBase* screen = nullptr;
    void SetUp() override {
        EngineTest::SetUp();
        screen = GameObject::Create("screen")->AddComponent<ScreenBase>();
        Time::SetTimeScale(0.0f);  // fades run on unscaled time
    }
    // SetUp adds only ScreenBase, so these tests rely on a CanvasGroup being present on the same
    // object.
    CanvasGroup* group() { return screen->GetComponent<CanvasGroup>(); }
};

TEST_F(ScreensTest, FadedHideTakesAboutATwelfthOfASecondThenDeactivatesAndCallsBack) {
    // Holds the frame number at which the callback ran; -1 means it has not run, which the
    // ASSERT_GT below catches.
    int frames = -1;
    bool activeAtCallback = true;
    screen->Hide(true, [&] {
        activeAtCallback = screen->gameObject().activeSelf();
        frames = Time::frameCount();
    });
    EXPECT_FALSE(screen->isShow());  // at once
    EXPECT_FALSE(group()->blocksRaycasts());
    int start = Time::frameCount();
    RunFrames(20);
    ASSERT_GT(frames, 0);
    // At 60 frames a second, a twelfth of a second is 5 frames, so the two bounds below accept 5
    // to 7 frames.
    double seconds = (frames - start) / 60.0;
    EXPECT_GE(seconds, 1.0 / 12.0);
    EXPECT_LE(seconds, 1.0 / 12.0 + 2.0 / 60.0);
    EXPECT_FALSE(activeAtCallback);
    EXPECT_FLOAT_EQ(group()->alpha(), 0.0f);
}

TEST_F(ScreensTest, RequestsForTheStateAlreadyReachedOnlyCallBack) {
    bool hidden = false;
    // Without a fade the hide is complete, callback included, before the call returns.
    screen->Hide(false, [&] { hidden = true; });
    EXPECT_TRUE(hidden);
    EXPECT_FALSE(screen->gameObject().activeSelf());
    bool again = false;
    screen->Hide(true, [&] { again = true; });
    EXPECT_TRUE(again);  // already hidden: at once, nothing else
    EXPECT_FALSE(screen->hiding());

    bool shown = false, second = false;
    screen->Show(true, [&] { shown = true; });
    EXPECT_TRUE(screen->gameObject().activeSelf());
    // A second Show during the fade does not wait for it, so its callback says that showing was
    // requested, not that the screen is fully visible. Only the first callback marks the end of
    // the fade.
    screen->Show(true, [&] { second = true; });
    EXPECT_TRUE(second);  // during the fade-in: at once
    EXPECT_FALSE(shown);
    RunFrames(15);
    EXPECT_TRUE(shown);
    EXPECT_FLOAT_EQ(group()->alpha(), 1.0f);
    EXPECT_TRUE(group()->blocksRaycasts());
}

TEST_F(ScreensTest, HideDuringAFadeInDoesNotLeaveTheScreenStuck) {
    screen->Hide(false, {});
    screen->Show(true, {});
    // Two frames leave the fade-in unfinished, so the Hide below has to take over from a running
    // fade.
    RunFrames(2);
    bool hidden = false;
    screen->Hide(true, [&] { hidden = true; });
    RunFrames(10);
    ASSERT_TRUE(hidden);
    bool shown = false;
    screen->Show(true, [&] { shown = true; });
    EXPECT_FALSE(shown);  // a real fade-in, not an instant answer
    RunFrames(15);
    EXPECT_TRUE(shown);
    EXPECT_TRUE(screen->gameObject().activeSelf());
}

TEST_F(ScreensTest, ProgressRoutineFollowsTheLoadUntilSetToHundred) {
    SceneManager::RegisterScene("Game", 1, [](Scene) {});
    auto* pre = GameObject::Create("pre")->AddComponent<PreLoadingUIController>();
    auto* slider = GameObject::Create("bar")->AddComponent<Slider>();
    slider->SetMaxValue(100);
    pre->_progressBar = slider;
    // Undoes the zero scale from SetUp, which is meant for the fade tests.
    Time::SetTimeScale(1.0f);
    SceneSystem::SceneController::LoadScene(SceneSystem::ScenesName::Game);
    // Lets the load make some progress first, so that the routine's first step has a value above
    // zero to show.
    RunFrames(2);
    auto h = pre->StartCoroutine(pre->ChangeProgress(SceneSystem::ScenesName::Game));
    EXPECT_GT(slider->value(), 0.0f);  // the first step ran at once
    EXPECT_LT(slider->value(), 100.0f);
    // Setting 100 by hand also ends the routine: on the next frame it must stop without writing
    // the load's lower progress back over the full bar.
    pre->ChangeProgress(100.0f);
    EXPECT_FLOAT_EQ(slider->value(), 100.0f);
    RunFrames(1);
    EXPECT_FALSE(h.IsRunning());
    EXPECT_FLOAT_EQ(slider->value(), 100.0f);
}

}  // namespace

/*
 * Checks when routines resume, in what order, and what ends them. A test starts routines on a
 * Waiter, steps the engine frame by frame and reads back the marks that the routines and Update
 * leave in one shared list. The expected counts rest on a frame of 1/60 s, so 0.5 s is 30 frames.
 * Besides the marks, the tests look at the step counter, the handle and the global number of
 * running routines, which tells whether an ended routine was really removed.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

#include "engine/core/GameObject.h"
#include "engine/core/Time.h"
#include "tests/support/EngineFixture.h"

using namespace engine;

namespace {

// Holds one routine for each kind of wait. Update writes to the same list as the routines, so the
// order of marks shows which ran first within a frame.
class Waiter : public Component {
public:
    std::vector<std::string> marks;
    int steps = 0;

    Routine GameWait(float s) {
        co_await WaitForSeconds{s};
        marks.push_back("game");
    }
    Routine RealWait(float s) {
        co_await WaitForSecondsRealtime{s};
        marks.push_back("real");
    }
    Routine Frames() {
        // The loop has no end of its own: it stops only when the routine is stopped or its owner
        // is deactivated or destroyed. Counting before the wait makes the start itself count as
        // one step.
        for (;;) {
            ++steps;
            co_await NextFrame{};
        }
    }
    Routine Child() {
        co_await NextFrame{};
        marks.push_back("child");
    }
    Routine Parent() {
        marks.push_back("parent-start");
        co_await Child();
        marks.push_back("parent-end");
    }
    // The handle comes in by pointer because it is assigned only after StartCoroutine returns; the
    // predicate reads it later, so the caller's variable must outlive the wait.
    Routine UntilStopped(RoutineHandle* self) {
        // The condition ends its own routine and answers true: it must not resume.
        co_await WaitUntil{[this, self] {
            StopCoroutine(*self);
            return true;
        }};
        marks.push_back("resumed");
    }
    Routine UntilFlag(bool* flag) {
        co_await WaitUntil{[flag] { return *flag; }};
        marks.push_back("until");
    }
    Routine Throws() {
        // Waiting first makes the exception surface while the engine resumes the routine, not
        // inside StartCoroutine.
        co_await NextFrame{};
        throw std::runtime_error("boom");
    }
    void Update() override { marks.push_back("update"); }
};

class RoutineTest : public engine::testing::EngineTest {
protected:
    Waiter* w = nullptr;
    void SetUp() override {
        EngineTest::SetUp();
        w = GameObject::Create("w")->AddComponent<Waiter>();
        // One frame passes and its marks are dropped, so each test begins with an empty list.
        RunFrames(1);
        w->marks.clear();
    }
    // Returns how many frames it ran, counting from 1, or -1 after 600. It searches the whole
    // list, so a mark left earlier gives 1.
    int FramesUntil(const std::string& mark) {
        for (int i = 1; i <= 600; ++i) {
            RunFrames(1);
            for (auto& m : w->marks)
                if (m == mark) return i;
        }
        return -1;
    }
};

TEST_F(RoutineTest, GameTimeWaitResumesAfterUpdateOfTheDueFrame) {
    w->StartCoroutine(w->GameWait(0.5f));
    EXPECT_EQ(FramesUntil("game"), 30);
    // Resumed after that frame's Update.
    ASSERT_GE(w->marks.size(), 2u);
    EXPECT_EQ(w->marks[w->marks.size() - 2], "update");
    EXPECT_EQ(w->marks.back(), "game");
}

TEST_F(RoutineTest, TimeScaleZeroFreezesGameWaitsButNotRealtimeWaits) {
    Time::SetTimeScale(0.0f);
    w->StartCoroutine(w->GameWait(0.1f));
    w->StartCoroutine(w->RealWait(0.1f));
    EXPECT_EQ(FramesUntil("real"), 6);
    RunFrames(120);
    for (auto& m : w->marks) EXPECT_NE(m, "game");
    Time::SetTimeScale(1.0f);
    // The frozen frames count for nothing: after 126 of them the wait still needs its full 0.1 s,
    // which is 6 frames.
    EXPECT_EQ(FramesUntil("game"), 6);
}

TEST_F(RoutineTest, NextFrameNeverResumesInTheSameFrame) {
    w->StartCoroutine(w->Frames());
    EXPECT_EQ(w->steps, 1);  // runs at once up to its first wait
    RunFrames(3);
    EXPECT_EQ(w->steps, 4);
}

TEST_F(RoutineTest, NestedRoutineRunsToItsEndBeforeTheParentGoesOn) {
    w->StartCoroutine(w->Parent());
    RunFrames(2);
    std::vector<std::string> seq;
    for (auto& m : w->marks)
        if (m != "update") seq.push_back(m);
    EXPECT_EQ(seq, (std::vector<std::string>{"parent-start", "child", "parent-end"}));
}

TEST_F(RoutineTest, WaitUntilAndStopCoroutine) {
    bool flag = false;
    w->StartCoroutine(w->UntilFlag(&flag));
    auto h = w->StartCoroutine(w->Frames());
    RunFrames(5);
    flag = true;
    // The flag was set between frames, so the very next frame sees it.
    EXPECT_EQ(FramesUntil("until"), 1);
    int steps = w->steps;
    w->StopCoroutine(h);
    EXPECT_FALSE(h.IsRunning());
    RunFrames(5);
    EXPECT_EQ(w->steps, steps);
}

TEST_F(RoutineTest, DestroyingOrDeactivatingTheOwnerEndsItsRoutines) {
    w->StartCoroutine(w->Frames());
    w->StartCoroutine(w->GameWait(0.2f));
    EXPECT_EQ(Routines::RunningCount(), 2u);
    w->gameObject().SetActive(false);
    // Both routines are gone as soon as SetActive returns, with no frame run in between.
    EXPECT_EQ(Routines::RunningCount(), 0u);
    // Reactivating does not bring them back, so a new routine is started for the destroy case.
    w->gameObject().SetActive(true);
    w->StartCoroutine(w->Frames());
    Destroy(&w->gameObject());
    RunFrames(1);
    EXPECT_EQ(Routines::RunningCount(), 0u);
    RunFrames(30);  // nothing touches the freed component
}

TEST_F(RoutineTest, ExceptionEndsTheRoutineAndIsLogged) {
    w->StartCoroutine(w->Throws());
    RunFrames(2);
    // The throwing routine must also leave the running list, not just stop resuming.
    EXPECT_EQ(Routines::RunningCount(), 0u);
    EXPECT_EQ(LogCount("boom"), 1);
}

TEST_F(RoutineTest, InactiveObjectCannotStartRoutines) {
    w->gameObject().SetActive(false);
    auto h = w->StartCoroutine(w->Frames());
    EXPECT_FALSE(h);
    EXPECT_EQ(Routines::RunningCount(), 0u);
}

TEST_F(RoutineTest, AConditionThatStopsItsOwnRoutineEndsItWithoutResuming) {
    RoutineHandle h;
    h = w->StartCoroutine(w->UntilStopped(&h));
    bool flag = false;
    w->StartCoroutine(w->UntilFlag(&flag));  // a second condition keeps its predicate
    RunFrames(3);
    EXPECT_FALSE(h.IsRunning());
    EXPECT_EQ(std::count(w->marks.begin(), w->marks.end(), "resumed"), 0);
    flag = true;
    EXPECT_EQ(FramesUntil("until"), 1);
}

}  // namespace

#include "engine/media/Animator.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "engine/core/Time.h"
#include "tests/support/EngineFixture.h"

namespace engine {
namespace {

class AnimatorTest : public testing::EngineTest {
protected:
    void SetUp() override {
        EngineTest::SetUp();
        go = GameObject::Create("Popup");
        animator = go->AddComponent<Animator>();
    }
    // Records what the template's handlers did, in order.
    std::function<void()> Note(std::string what) {
        return [this, what] { calls.push_back(what); };
    }
    GameObject* go = nullptr;
    Animator* animator = nullptr;
    std::vector<std::string> calls;
};

TEST_F(AnimatorTest, TriggersRunTheirHandlersOnceInTheFramesUpdate) {
    animator->OnTrigger("Show", Note("show"));
    animator->OnTrigger("Hide", Note("hide"));
    animator->SetTrigger("Show");
    EXPECT_TRUE(animator->IsTriggerSet("Show"));
    EXPECT_TRUE(calls.empty());  // takes effect in the animator's update
    RunFrames(1);
    EXPECT_EQ(calls, (std::vector<std::string>{"show"}));
    EXPECT_FALSE(animator->IsTriggerSet("Show"));
    RunFrames(3);
    EXPECT_EQ(calls.size(), 1u);

    animator->SetTrigger("Hide");
    animator->SetTrigger("Show");
    RunFrames(1);
    EXPECT_EQ(calls, (std::vector<std::string>{"show", "show", "hide"}));  // in declaration order

    animator->SetTrigger("Hide");
    animator->ResetTrigger("Hide");
    RunFrames(1);
    EXPECT_EQ(calls.size(), 3u);
}

// A trigger that nothing uses stays set, and a disabled animator keeps it for later.
TEST_F(AnimatorTest, UnusedTriggersStaySetAndDisabledAnimatorsWait) {
    animator->AddTrigger("Run");
    animator->SetTrigger("Run");
    RunFrames(2);
    EXPECT_TRUE(animator->IsTriggerSet("Run"));

    animator->OnTrigger("Run", Note("run"));
    animator->SetEnabled(false);
    RunFrames(2);
    EXPECT_TRUE(calls.empty());
    animator->SetEnabled(true);
    RunFrames(1);
    EXPECT_EQ(calls, (std::vector<std::string>{"run"}));
}

// The panels' integer parameter: 1 shows, 2 hides; handlers see changes only.
TEST_F(AnimatorTest, IntegerChangesReachTheirHandlers) {
    std::vector<int> seen;
    animator->OnInteger("panelState", [&](int v) { seen.push_back(v); });
    animator->SetInteger("panelState", 1);
    EXPECT_EQ(animator->GetInteger("panelState"), 1);
    RunFrames(1);
    animator->SetInteger("panelState", 1);
    RunFrames(1);
    animator->SetInteger("panelState", 2);
    RunFrames(1);
    EXPECT_EQ(seen, (std::vector<int>{1, 2}));

    std::vector<bool> flags;
    animator->OnBool("grounded", [&](bool b) { flags.push_back(b); });
    animator->SetBool("grounded", true);
    RunFrames(1);
    EXPECT_TRUE(animator->GetBool("grounded"));
    EXPECT_EQ(flags, (std::vector<bool>{true}));
}

// States reached through transitions run their enter and exit handlers once per visit.
TEST_F(AnimatorTest, TransitionsMoveBetweenStates) {
    animator->AddState("Idle");
    animator->AddInteger("isRun");
    animator->AddTrigger("Jump");
    animator->AddTransition({"Idle", "Run", {{AnimatorConditionMode::Equals, "isRun", 1}}});
    animator->AddTransition({"Run", "Idle", {{AnimatorConditionMode::Equals, "isRun", 0}}});
    animator->AddTransition({"", "Jump", {{AnimatorConditionMode::If, "Jump"}}});
    animator->AddTransition({"Jump", "Idle", {}, 0.5f});
    animator->OnState("Idle", Note("enter Idle"));
    animator->OnState("Run", Note("enter Run"));
    animator->OnStateExit("Run", Note("exit Run"));
    animator->OnState("Jump", Note("enter Jump"));

    RunFrames(1);
    EXPECT_EQ(animator->currentState(), "Idle");
    animator->SetInteger("isRun", 1);
    RunFrames(3);
    EXPECT_TRUE(animator->IsInState("Run"));
    animator->SetTrigger("Jump");
    RunFrames(1);
    EXPECT_TRUE(animator->IsInState("Jump"));
    EXPECT_FALSE(animator->IsTriggerSet("Jump"));  // used up by the transition
    animator->SetInteger("isRun", 0);
    RunSeconds(0.4);
    EXPECT_TRUE(animator->IsInState("Jump"));
    RunSeconds(0.2);  // past its exit time
    EXPECT_TRUE(animator->IsInState("Idle"));
    animator->SetInteger("isRun", 1);
    RunFrames(1);
    EXPECT_TRUE(animator->IsInState("Run"));
    EXPECT_EQ(calls, (std::vector<std::string>{"enter Idle", "enter Run", "exit Run", "enter Jump", "enter Idle",
                                               "enter Run"}));
}

// Long spells in which nothing changes, each ended by a different kind of change: the
// time still counts, and every change is acted on in the next update.
TEST_F(AnimatorTest, ChangesAfterQuietSpellsAreActedOn) {
    animator->AddState("Idle");
    animator->AddBool("open");
    animator->OnBool("open", [this](bool v) { calls.push_back(v ? "open" : "shut"); });
    animator->OnState("Idle", Note("enter Idle"));
    animator->OnState("Run", Note("enter Run"));
    RunFrames(1);
    RunFrames(120);
    EXPECT_NEAR(animator->stateTime(), 2.0f, 1e-4f);
    animator->SetBool("open", true);
    RunFrames(60);
    // A transition added while its condition already holds is taken at once.
    animator->AddTransition({"Idle", "Run", {{AnimatorConditionMode::If, "open"}}});
    RunFrames(1);
    EXPECT_TRUE(animator->IsInState("Run"));
    RunFrames(60);
    animator->Play("Idle");
    RunFrames(1);
    EXPECT_TRUE(animator->IsInState("Run"));  // Idle, then straight back along the transition
    RunFrames(30);
    animator->AddTrigger("Poke");
    animator->OnTrigger("Poke", Note("poke"));
    RunFrames(30);
    animator->SetTrigger("Poke");
    RunFrames(1);
    EXPECT_EQ(calls, (std::vector<std::string>{"enter Idle", "open", "enter Run", "enter Idle", "enter Run", "poke"}));
    EXPECT_NEAR(animator->stateTime(), 1.0f + 1.0f / 60.0f, 1e-4f);
}

// A quiet animator sleeps through its updates; whatever happens meanwhile (reads, a
// new speed or clock, the game paused, the animator disabled, more frames than the
// sleepers' log keeps), its state time is the one that counting every frame gives,
// bit for bit, and a change still takes effect in that frame's update.
TEST_F(AnimatorTest, ASleepingAnimatorCountsItsTimeAsEveryUpdateWould) {
    animator->AddState("Idle");
    animator->AddTrigger("Poke");
    animator->OnTrigger("Poke", Note("poke"));
    RunFrames(2);
    float expected = animator->stateTime();
    bool enabled = true;
    auto frames = [&](int n) {
        for (int i = 0; i < n; ++i) {
            RunFrames(1);
            if (!enabled) continue;
            const float dt = animator->updateMode() == AnimatorUpdateMode::UnscaledTime ? Time::unscaledDeltaTime()
                                                                                        : Time::deltaTime();
            expected += dt * animator->speed();
        }
    };
    struct Spell {
        const char* what;
        std::function<void()> before;
        int frames;
    };
    const Spell spells[] = {
        {"quiet", [] {}, 30},
        {"read now and then", [&] { (void)animator->stateTime(); }, 7},
        {"faster", [&] { animator->SetSpeed(2.5f); }, 40},
        {"slow motion", [] { Time::SetTimeScale(0.3f); }, 25},
        {"paused", [] { Time::SetTimeScale(0.0f); }, 20},
        {"paused on real time", [&] { animator->SetUpdateMode(AnimatorUpdateMode::UnscaledTime); }, 20},
        {"disabled", [&] { animator->SetEnabled(false); enabled = false; }, 15},
        {"enabled again", [&] { animator->SetEnabled(true); enabled = true; }, 15},
        {"back on game time", [&] { Time::SetTimeScale(1.0f); animator->SetUpdateMode(AnimatorUpdateMode::Normal); }, 10},
        {"longer than the log", [] {}, 33000},
    };
    for (const Spell& spell : spells) {
        SCOPED_TRACE(spell.what);
        spell.before();
        frames(spell.frames);
        EXPECT_EQ(animator->stateTime(), expected);
    }
    animator->SetTrigger("Poke");
    RunFrames(1);
    EXPECT_EQ(calls, (std::vector<std::string>{"poke"}));
    expected += Time::deltaTime() * animator->speed();
    EXPECT_EQ(animator->stateTime(), expected);
}

TEST_F(AnimatorTest, PlayGoesToANamedState) {
    animator->OnState("Shown", Note("shown"));
    animator->OnState("Hidden", Note("hidden"));
    animator->Play("Hidden");
    RunFrames(1);
    EXPECT_EQ(animator->currentState(), "Hidden");
    EXPECT_EQ(calls, (std::vector<std::string>{"hidden"}));  // not the first state first
    RunSeconds(0.5);
    EXPECT_NEAR(animator->stateTime(), 0.5f, 1.0f / 60.0f + 1e-4f);
    // A paused game holds the state's clock, unless the animator runs on real time.
    Time::SetTimeScale(0.0f);
    const float held = animator->stateTime();
    RunSeconds(0.5);
    EXPECT_EQ(animator->stateTime(), held);
    animator->SetUpdateMode(AnimatorUpdateMode::UnscaledTime);
    RunSeconds(0.5);
    EXPECT_NEAR(animator->stateTime(), held + 0.5f, 1e-3f);
    animator->Play("Missing");
    RunFrames(1);
    EXPECT_EQ(animator->currentState(), "Hidden");
    EXPECT_EQ(LogCount("state 'Missing' could not be found"), 1);
}

TEST_F(AnimatorTest, UnknownOrMistypedParametersWarnAndChangeNothing) {
    animator->AddInteger("count", 3);
    animator->SetInteger("cuont", 5);
    animator->SetTrigger("count");
    EXPECT_EQ(animator->GetInteger("count"), 3);
    EXPECT_FALSE(animator->GetBool("count"));
    EXPECT_TRUE(Logged("Animator on 'Popup': parameter 'cuont' does not exist"));
    EXPECT_TRUE(Logged("Animator on 'Popup': parameter 'count' is an integer, not a trigger"));

    animator->AddTransition({"", "Somewhere", {{AnimatorConditionMode::If, "nothing"}}});
    EXPECT_FALSE(animator->HasState("Somewhere"));
    EXPECT_EQ(LogCount("tests the unknown parameter 'nothing'"), 1);
}

}  // namespace
}  // namespace engine

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <string>
#include <vector>

#include "engine/core/GameObject.h"
#include "engine/core/Time.h"
#include "engine/timers/Timers.h"
#include "tests/support/EngineFixture.h"

using namespace engine;

namespace {

// Runs a piece of work from its Update, once.
class Starter : public Component {
public:
    std::function<void()> onUpdate;
    void Update() override {
        if (onUpdate) std::exchange(onUpdate, nullptr)();
    }
};

class TimersTest : public engine::testing::EngineTest {
protected:
    std::vector<std::string> fired;

    void SetUp() override {
        EngineTest::SetUp();
        // The first frame of a run has no delta; from here on every frame is 1/60 s.
        RunFrames(1);
    }
    void Seconds(double s) { RunFrames(int(std::lround(s * 60.0))); }
    std::function<void()> Mark(std::string name) {
        return [this, name] { fired.push_back(name); };
    }
    void FromUpdate(std::function<void()> work) {
        GameObject::Create("starter")->AddComponent<Starter>()->onUpdate = std::move(work);
    }
};

TEST_F(TimersTest, FiresOnceWhenItsDelayHasPassedAndNotBefore) {
    auto sub = Timers::After(1.0f, Mark("a"));
    Timers::After(0.5f, Mark("b"));
    EXPECT_TRUE(sub.IsPending());
    RunFrames(59);
    EXPECT_EQ(fired, std::vector<std::string>{"b"});
    RunFrames(1);
    EXPECT_EQ(fired, (std::vector<std::string>{"b", "a"}));
    EXPECT_FALSE(sub.IsPending());
    Seconds(2.0);
    EXPECT_EQ(fired.size(), 2u);
    EXPECT_EQ(Timers::PendingCount(), 0);
}

TEST_F(TimersTest, TheFrameItIsCreatedInDoesNotCount) {
    FromUpdate([this] { Timers::After(0.5f, Mark("half")); });
    RunFrames(30);  // created in the first of these: 29 frames of its own have passed
    EXPECT_TRUE(fired.empty());
    RunFrames(1);
    EXPECT_EQ(fired, std::vector<std::string>{"half"});
}

TEST_F(TimersTest, ZeroOrNegativeDelayFiresInTheNextFrame) {
    for (float delay : {0.0f, -3.0f}) {
        fired.clear();
        FromUpdate([this, delay] { Timers::After(delay, Mark("now")); });
        RunFrames(1);
        EXPECT_TRUE(fired.empty()) << delay;
        RunFrames(1);
        EXPECT_EQ(fired, std::vector<std::string>{"now"}) << delay;
    }
    // Also between frames, and at a time scale of 0.
    fired.clear();
    Time::SetTimeScale(0.0f);
    Timers::After(0.0f, Mark("between"));
    RunFrames(1);
    EXPECT_EQ(fired, std::vector<std::string>{"between"});
}

TEST_F(TimersTest, DisposedTimerNeverFires) {
    auto a = Timers::After(0.5f, Mark("a"));
    auto b = Timers::After(0.5f, Mark("b"));
    auto copyOfA = a;
    Seconds(0.25);
    copyOfA.Dispose();  // any copy cancels the timer
    EXPECT_FALSE(a.IsPending());
    EXPECT_FALSE(copyOfA);
    Seconds(1.0);
    EXPECT_EQ(fired, std::vector<std::string>{"b"});

    b.Dispose();  // after it fired: harmless
    b.Dispose();
    TimerSubscription().Dispose();
    EXPECT_EQ(Timers::After(1.0f, nullptr).IsPending(), false);
}

TEST_F(TimersTest, CallbacksMayDisposeOthersAndStartNewTimers) {
    TimerSubscription later;
    TimerSubscription self;
    self = Timers::After(0.5f, [&] {
        fired.push_back("first");
        self.Dispose();  // its own, from inside: nothing left to cancel
        later.Dispose();
        Timers::After(0.0f, Mark("chained"));  // never in the pass that made it
    });
    Timers::After(0.5f, Mark("second"));  // due in the same frame, after the first
    later = Timers::After(0.5f, Mark("later"));
    Seconds(0.5);
    EXPECT_EQ(fired, (std::vector<std::string>{"first", "second"}));
    RunFrames(1);
    EXPECT_EQ(fired, (std::vector<std::string>{"first", "second", "chained"}));
}

TEST_F(TimersTest, FollowsTheTimeScaleAndStandsStillAtZero) {
    Timers::After(1.0f, Mark("scaled"));
    Seconds(0.5);
    Time::SetTimeScale(0.0f);
    Seconds(10.0);
    EXPECT_TRUE(fired.empty());
    Time::SetTimeScale(2.0f);
    RunFrames(14);  // 0.4666 s of game time
    EXPECT_TRUE(fired.empty());
    RunFrames(1);
    EXPECT_EQ(fired, std::vector<std::string>{"scaled"});
}

TEST_F(TimersTest, DoesNotRunWhileTheApplicationIsPaused) {
    Timers::After(1.0f, Mark("a"));
    Seconds(0.5);
    Engine::SendApplicationPause(true);
    Timers::After(0.0f, Mark("zero"));
    Seconds(5.0);
    EXPECT_TRUE(fired.empty());
    Engine::SendApplicationPause(false);
    RunFrames(1);
    EXPECT_EQ(fired, std::vector<std::string>{"zero"});
    RunFrames(28);
    EXPECT_EQ(fired.size(), 1u);
    RunFrames(1);
    EXPECT_EQ(fired, (std::vector<std::string>{"zero", "a"}));
}

TEST_F(TimersTest, RestartedEngineDropsPendingTimers) {
    auto old = Timers::After(0.5f, Mark("old"));
    Engine::Shutdown();
    EXPECT_FALSE(Timers::After(0.5f, Mark("no engine")).IsPending());

    Engine::Init();
    EXPECT_FALSE(old.IsPending());
    Timers::After(0.5f, Mark("fresh"));
    RunFrames(31);  // the first frame of a run has no delta
    EXPECT_EQ(fired, std::vector<std::string>{"fresh"});
}

}  // namespace

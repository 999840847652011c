// Every call from the engine into game code goes through one guard: an exception is
// logged with where it happened, and the frame goes on for everyone else.
#include <gtest/gtest.h>

#include <stdexcept>
#include <string>

#include "engine/core/GameObject.h"
#include "engine/core/Resources.h"
#include "engine/core/Routine.h"
#include "engine/core/Scene.h"
#include "engine/core/Time.h"
#include "tests/support/EngineFixture.h"

using namespace engine;

namespace {

// Shared by all Throwers through Maybe. It must be set before the component is added, because
// Awake and OnEnable run inside AddComponent.
std::string gThrowIn;  // the hook that throws

class Thrower : public Component {
public:
    void Awake() override { Maybe("Awake"); }
    void OnEnable() override { Maybe("OnEnable"); }
    // If Start itself throws, the coroutine is never begun, so the "Start" and "routine" cases
    // stay separate.
    void Start() override {
        Maybe("Start");
        StartCoroutine(Fails());
    }
    void FixedUpdate() override { Maybe("FixedUpdate"); }
    void Update() override { Maybe("Update"); }
    void LateUpdate() override { Maybe("LateUpdate"); }
    void OnDisable() override { Maybe("OnDisable"); }
    void OnDestroy() override { Maybe("OnDestroy"); }
    void OnApplicationPause(bool) override { Maybe("OnApplicationPause"); }
    void OnApplicationFocus(bool) override { Maybe("OnApplicationFocus"); }
    void OnApplicationQuit() override { Maybe("OnApplicationQuit"); }

private:
    static void Maybe(const char* hook) {
        if (gThrowIn == hook) throw std::runtime_error("boom");
    }
    // The await moves the throw to a later resume, outside Start. The failure is therefore caught
    // where routines are resumed and logged as "in a routine", without an object name.
    Routine Fails() {
        co_await NextFrame{};
        Maybe("routine");
    }
};

// Runs beside the thrower and counts what it is still given.
class Bystander : public Component {
public:
    int updates = 0, lates = 0;
    void Update() override { ++updates; }
    void LateUpdate() override { ++lates; }
};

// Each parameter pairs the hook that should throw with the exact log line expected from it.
class GuardTest : public engine::testing::EngineTest,
                  public ::testing::WithParamInterface<std::pair<const char*, const char*>> {};

TEST_P(GuardTest, AThrowingHookIsLoggedWithWhereAndTheFrameGoesOn) {
    auto [hook, line] = GetParam();
    gThrowIn = hook;
    // One bystander is created before the thrower and one after it. The first shows that earlier
    // components are untouched, the second that a pass is not cut short at the throw.
    auto* bystander = GameObject::Create("bystander")->AddComponent<Bystander>();
    auto* go = GameObject::Create("thrower");
    go->AddComponent<Thrower>();
    auto* after = GameObject::Create("after")->AddComponent<Bystander>();  // passes go on past the thrower
    // More than one frame is needed, since the first runs no fixed step and the routine resumes
    // only after its await.
    RunFrames(3);
    // These three hooks are sent directly so that each gets its chance to throw. The bystanders
    // must still be updated in the frames after the quit message.
    Engine::SendApplicationPause(true);
    Engine::SendApplicationFocus(false);
    Engine::SendApplicationQuit();
    // Switching off and on reaches OnDisable and then OnEnable again. It has to come before
    // Destroy, while the object is still alive.
    go->SetActive(false);
    go->SetActive(true);
    Destroy(go);
    // Destroy takes effect at the end of a frame, so OnDestroy runs only once frames go on.
    RunFrames(2);
    EXPECT_TRUE(Logged(line)) << hook;
    // Three frames before the messages and two after make five, with none lost to the exception.
    EXPECT_EQ(bystander->updates, 5);
    EXPECT_EQ(bystander->lates, 5);
    EXPECT_EQ(after->updates, 5);
    EXPECT_EQ(after->lates, 5);
}

// The last argument names each case after its hook, which needs distinct names made of letters,
// digits or underscores.
INSTANTIATE_TEST_SUITE_P(
    EveryHook, GuardTest,
    ::testing::Values(std::pair{"Awake", "Exception in Awake of thrower: boom"},
                      std::pair{"OnEnable", "Exception in OnEnable of thrower: boom"},
                      std::pair{"Start", "Exception in Start of thrower: boom"},
                      std::pair{"FixedUpdate", "Exception in FixedUpdate of thrower: boom"},
                      std::pair{"Update", "Exception in Update of thrower: boom"},
                      std::pair{"LateUpdate", "Exception in LateUpdate of thrower: boom"},
                      std::pair{"OnDisable", "Exception in OnDisable of thrower: boom"},
                      std::pair{"OnDestroy", "Exception in OnDestroy of thrower: boom"},
                      std::pair{"OnApplicationPause", "Exception in OnApplicationPause of thrower: boom"},
                      std::pair{"OnApplicationFocus", "Exception in OnApplicationFocus of thrower: boom"},
                      std::pair{"OnApplicationQuit", "Exception in OnApplicationQuit of thrower: boom"},
                      std::pair{"routine", "Exception in a routine: boom"}),
    [](const auto& info) { return std::string(info.param.first); });

class GuardedCallsTest : public engine::testing::EngineTest {};

TEST_F(GuardedCallsTest, BuildersFactoriesAndEventHandlersAreGuardedToo) {
    SceneManager::RegisterScene("Broken", 7, [](Scene) {
        GameObject::Create("built before the throw");
        throw std::runtime_error("no floor");
    });
    SceneManager::LoadScene("Broken");
    RunFrames(10);
    EXPECT_TRUE(Logged("Exception in the builder of scene Broken: no floor"));
    // The guard does not undo a builder's work: what was created before the throw stays in the
    // scene.
    EXPECT_NE(GameObject::Find("built before the throw"), nullptr);

    Resources::RegisterTemplate("Props/Cracked", [](GameObject&) { throw std::runtime_error("cracked"); });
    // A template that throws still yields an object rather than null, so callers get whatever was
    // built so far.
    EXPECT_NE(Instantiate(Resources::LoadTemplate("Props/Cracked")), nullptr);
    EXPECT_TRUE(Logged("Exception in the template of Props/Cracked: cracked"));

    Event<int> event;
    int after = 0;
    (void)event.Subscribe([](int) { throw std::runtime_error("handler"); });
    (void)event.Subscribe([&](int v) { after = v; });
    // The throwing handler was subscribed first, so the value 5 in after shows that the raise went
    // on to the next handler.
    event.Raise(5);
    EXPECT_TRUE(Logged("Exception in an event handler: handler"));
    EXPECT_EQ(after, 5);
}

TEST(TimeReachedTest, OneRuleAtTheBoundaries) {
    struct Case {
        double now, target;
        bool reached;
    };
    // Adding a rounded 1/60 sixty times need not give exactly 1, so a plain comparison could come
    // out a frame late.
    float sixtieths = 0;  // 60 frames of 1/60 s summed as the frame loop sums them
    for (int i = 0; i < 60; ++i) sixtieths += 1.0f / 60.0f;
    float fifths = 0;  // 12 frames against 0.2 s
    for (int i = 0; i < 12; ++i) fifths += 1.0f / 60.0f;
    // The cases fix the tolerance from both sides: 1e-6 s short of the target counts as reached,
    // while 1e-3 s short, or a tenth of a 60 Hz frame (1/600 s), does not.
    for (const Case& c : {Case{1.0, 1.0, true}, Case{0.0, 0.0, true}, Case{1.0 - 1e-6, 1.0, true},
                          Case{double(sixtieths), 1.0, true}, Case{double(fifths), 0.2, true},
                          Case{1.0 - 1.0 / 600.0, 1.0, false}, Case{0.2 - 1.0 / 60.0, 0.2, false},
                          Case{-1e-3, 0.0, false}, Case{5.0, 1.0, true}})
        EXPECT_EQ(Time::Reached(c.now, c.target), c.reached) << c.now << " against " << c.target;
}

}  // namespace

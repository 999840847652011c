/*
 * Pins down when the engine calls component hooks and in which order. Small probe components
 * append a line to the shared list gCalls from their hooks. Tests build objects, step frames
 * through the fixture and compare the list with the expected sequence. Since the list is global,
 * it has to be cleared between the steps of a test wherever only the newest calls matter. Other
 * cases check destruction, time scaling, transforms, finders and components that sleep through
 * Update.
 */
#include <gtest/gtest.h>

#include <stdexcept>

#include <functional>
#include <utility>
#include <string>
#include <vector>

#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/core/Resources.h"
#include "engine/core/Time.h"
#include "tests/support/EngineFixture.h"

using namespace engine;

namespace {

// Written by every probe below and never emptied by them, so entries pile up over frames until a
// test clears it.
std::vector<std::string> gCalls;

// Records every hook it receives, prefixed with its label.
class Recorder : public Component {
public:
    // The default shows in Awake and OnEnable when the component joins an active object, because
    // both run before the caller can set a label.
    std::string label = "r";
    void Awake() override { gCalls.push_back(label + ".Awake"); }
    void OnEnable() override { gCalls.push_back(label + ".OnEnable"); }
    void Start() override { gCalls.push_back(label + ".Start"); }
    void FixedUpdate() override { gCalls.push_back(label + ".FixedUpdate"); }
    void Update() override { gCalls.push_back(label + ".Update"); }
    void LateUpdate() override { gCalls.push_back(label + ".LateUpdate"); }
    void OnDisable() override { gCalls.push_back(label + ".OnDisable"); }
    void OnDestroy() override { gCalls.push_back(label + ".OnDestroy"); }
};

class Quiet : public Component {};

class LifecycleTest : public engine::testing::EngineTest {
protected:
    // The list outlives a single test, so calls left by the previous one would otherwise count in
    // this one.
    void SetUp() override {
        EngineTest::SetUp();
        gCalls.clear();
    }
    // The label is set only after AddComponent returns. Awake and OnEnable are thus recorded as
    // "r.", and later hooks under the given label.
    Recorder* Make(const std::string& label, GameObject** out = nullptr) {
        auto* go = GameObject::Create(label);
        if (out) *out = go;
        auto* r = go->AddComponent<Recorder>();
        r->label = label;
        return r;
    }
};

// Drops every entry that contains part anywhere, with case respected. "Update" removes FixedUpdate
// and LateUpdate too, while "Late" removes "late.LateUpdate" but keeps "late.Start".
std::vector<std::string> Without(const std::vector<std::string>& v, const std::string& part) {
    std::vector<std::string> out;
    for (auto& s : v)
        if (s.find(part) == std::string::npos) out.push_back(s);
    return out;
}

TEST_F(LifecycleTest, FrameOrderAndHooksOfOneComponent) {
    // AddComponent on an active object awakens at once (label is set after Awake here).
    auto* go = GameObject::Create("a");
    go->AddComponent<Recorder>();
    EXPECT_EQ(gCalls, (std::vector<std::string>{"r.Awake", "r.OnEnable"}));
    gCalls.clear();
    // Fixed step of 1/60 s: exactly one fixed step per frame after the first.
    Time::SetFixedDeltaTime(1.0f / 60.0f);
    // The first frame gives Start, Update and LateUpdate. The second adds one fixed step, which
    // comes before Update.
    RunFrames(2);
    EXPECT_EQ(gCalls, (std::vector<std::string>{"r.Start", "r.Update", "r.LateUpdate", "r.FixedUpdate", "r.Update",
                                                "r.LateUpdate"}));
}

// Marks each phase of a frame it takes part in.
class PhaseProbe : public Component {
public:
    void FixedUpdate() override { gCalls.push_back("FixedUpdate"); }
    void Update() override { gCalls.push_back("Update"); }
    void LateUpdate() override { gCalls.push_back("LateUpdate"); }
    void OnDestroy() override { gCalls.push_back("Destroyed"); }
    // Alternates between the two waits, so each resume leaves a mark at its place in the frame.
    // After resuming from NextFrame it waits for a fixed step again, and that frame's step has
    // already passed, so one frame shows "FixedWait" and the next "Routine".
    Routine Waits() {
        for (;;) {
            co_await WaitForFixedUpdate{};
            gCalls.push_back("FixedWait");
            co_await NextFrame{};
            gCalls.push_back("Routine");
        }
    }
};

TEST_F(LifecycleTest, PhasesRunInTheDocumentedOrder) {
    Time::SetFixedDeltaTime(1.0f / 60.0f);
    // The handles keep the phase work registered, so they must live as long as the frames being
    // checked.
    std::vector<Scoped> phases;
    for (auto [phase, name] : {std::pair{Phase::Input, "Input"}, {Phase::Physics, "Physics"}, {Phase::Timers, "Timers"},
                               {Phase::Tweens, "Tweens"}, {Phase::Render, "Render"}, {Phase::FrameEnd, "FrameEnd"}})
        phases.push_back(Engine::AddPhase(phase, [n = std::string(name)] { gCalls.push_back(n); }));
    auto* p = GameObject::Create("p")->AddComponent<PhaseProbe>();
    // Gets past the first frame, which has no fixed step, so that the frame measured below
    // contains every phase.
    RunFrames(2);
    p->StartCoroutine(p->Waits());
    gCalls.clear();
    RunFrames(1);
    EXPECT_EQ(gCalls, (std::vector<std::string>{"Input", "FixedUpdate", "Physics", "FixedWait", "Update", "Timers",
                                                "Tweens", "LateUpdate", "Render", "FrameEnd"}));
    gCalls.clear();
    // Destruction is deferred: the component still gets all its hooks and its routine in this
    // frame, and "Destroyed" falls between Render and FrameEnd.
    Destroy(p->gameObject().GetComponent<PhaseProbe>());
    RunFrames(1);
    EXPECT_EQ(gCalls, (std::vector<std::string>{"Input", "FixedUpdate", "Physics", "Update", "Routine", "Timers",
                                                "Tweens", "LateUpdate", "Render", "Destroyed", "FrameEnd"}));

    // A phase's work goes with its handle, also when the handle goes inside the phase.
    gCalls.clear();
    // Declared before the assignment because the callback captures it by reference and resets it
    // while it is itself running.
    Scoped selfRemoving;
    selfRemoving = Engine::AddPhase(Phase::Timers, [&] {
        gCalls.push_back("Once");
        selfRemoving.Reset();
    });
    // Removes the six recording phases, and the probe is already destroyed. Two frames can then
    // add only "Once", and a second entry would mean the reset had no effect.
    phases.clear();
    RunFrames(2);
    EXPECT_EQ(gCalls, (std::vector<std::string>{"Once"}));
}

TEST_F(LifecycleTest, HookMaskSkipsComponentsThatOverrideNothing) {
    // A component that overrides nothing has an empty mask, which lets the passes skip it.
    EXPECT_EQ(HookMaskOf<Quiet>(), 0u);
    EXPECT_EQ(HookMaskOf<Recorder>() & (Hook::Update | Hook::FixedUpdate | Hook::LateUpdate),
              Hook::Update | Hook::FixedUpdate | Hook::LateUpdate);
    const uint32_t lifecycle = Hook::Awake | Hook::OnEnable | Hook::Start | Hook::OnDisable | Hook::OnDestroy;
    EXPECT_EQ(HookMaskOf<Recorder>() & lifecycle, lifecycle);
}

// Each lifecycle hook reaches a component that overrides only that one (the others are
// skipped, not lost), and an Update without a Start still waits for the next frame.
class OnlyAwake : public Component {
public:
    void Awake() override { gCalls.push_back("Awake"); }
};
class OnlyOnEnable : public Component {
public:
    void OnEnable() override { gCalls.push_back("OnEnable"); }
};
class OnlyStart : public Component {
public:
    void Start() override { gCalls.push_back("Start"); }
};
class OnlyUpdate : public Component {
public:
    // Records the frame number, so the test can tell in which frame an update ran and not just
    // that it did.
    void Update() override { gCalls.push_back("Update " + std::to_string(Time::frameCount())); }
};
class OnlyOnDisable : public Component {
public:
    void OnDisable() override { gCalls.push_back("OnDisable"); }
};
class OnlyOnDestroy : public Component {
public:
    void OnDestroy() override { gCalls.push_back("OnDestroy"); }
};

TEST_F(LifecycleTest, AComponentGetsEveryLifecycleHookItOverridesAndNoOther) {
    struct Case {
        const char* what;
        // A plain function pointer suffices, as the lambdas capture nothing. Each one fixes the
        // component type that its case adds.
        void (*add)(GameObject&);
        std::vector<std::string> calls;
    };
    const Case cases[] = {
        {"Awake", [](GameObject& g) { g.AddComponent<OnlyAwake>(); }, {"Awake"}},
        {"OnEnable", [](GameObject& g) { g.AddComponent<OnlyOnEnable>(); }, {"OnEnable"}},
        {"Start", [](GameObject& g) { g.AddComponent<OnlyStart>(); }, {"Start"}},
        {"OnDisable", [](GameObject& g) { g.AddComponent<OnlyOnDisable>(); }, {"OnDisable"}},
        {"OnDestroy", [](GameObject& g) { g.AddComponent<OnlyOnDestroy>(); }, {"OnDestroy"}},
        {"nothing", [](GameObject& g) { g.AddComponent<Quiet>(); }, {}},
    };
    for (const Case& c : cases) {
        gCalls.clear();
        GameObject* go = GameObject::Create(c.what);
        c.add(*go);
        // One frame is enough to reach Start. DestroyImmediate then brings OnDisable and OnDestroy
        // without waiting for a frame end.
        RunFrames(1);
        DestroyImmediate(go);
        EXPECT_EQ(gCalls, c.calls) << c.what;
    }

    gCalls.clear();
    RunFrames(1);
    // The number of the last completed frame. If it is 10, the component added now must update in
    // frames 11 and 12, and not miss one while its start is pending.
    const int added = Time::frameCount();
    GameObject::Create("updates")->AddComponent<OnlyUpdate>();  // between frames: Start waits for the next
    RunFrames(2);
    EXPECT_EQ(gCalls, (std::vector<std::string>{"Update " + std::to_string(added + 1), "Update " + std::to_string(added + 2)}));
}

TEST_F(LifecycleTest, TemplateAwakensAfterTheWholeObjectIsBuiltInCreationOrder) {
    Resources::RegisterTemplate("Test/Pair", [](GameObject& root) {
        // Here the label is set before Awake, unlike on a live object, because awakening is held
        // back until the factory returns. The records therefore read "first.Awake" and not
        // "r.Awake".
        root.AddComponent<Recorder>()->label = "first";
        auto* child = GameObject::Create("child", &root.transform());
        child->AddComponent<Recorder>()->label = "second";
        EXPECT_TRUE(gCalls.empty());  // nothing awakes while the factory runs
    });
    GameObject* go = Instantiate("Test/Pair");
    ASSERT_NE(go, nullptr);
    // The object is named after the last part of the template path.
    EXPECT_EQ(go->name(), "Pair");
    EXPECT_EQ(gCalls, (std::vector<std::string>{"first.Awake", "first.OnEnable", "second.Awake", "second.OnEnable"}));
}

TEST_F(LifecycleTest, MissingTemplateIsAnErrorThatNamesIt) {
    EXPECT_EQ(Instantiate("Actors/Nope"), nullptr);
    EXPECT_EQ(LogCount("Actors/Nope"), 1);
}

// Creates a Recorder during its own Update.
class Spawner : public Component {
public:
    bool spawned = false;
    void Update() override {
        // Spawns only once, so later frames do not add further recorders.
        if (spawned) return;
        spawned = true;
        auto* go = GameObject::Create("late");
        go->AddComponent<Recorder>()->label = "late";
        // Comes after AddComponent has returned, hence after the new recorder's Awake and
        // OnEnable.
        gCalls.push_back("spawned");
    }
};

TEST_F(LifecycleTest, StartRunsBeforeFirstUpdateEvenWhenCreatedMidFrame) {
    GameObject::Create("s")->AddComponent<Spawner>();
    RunFrames(2);
    // Leaves "r.Awake", "r.OnEnable", "spawned", "late.Start", "late.Update" at the front, which
    // is why the checks below begin at index 2.
    auto calls = Without(Without(gCalls, "FixedUpdate"), "Late");
    // The new component starts in the next frame, right before its first Update, and
    // gets no LateUpdate before that.
    ASSERT_GE(calls.size(), 5u);
    EXPECT_EQ(calls[2], "spawned");
    EXPECT_EQ(calls[3], "late.Start");
    EXPECT_EQ(calls[4], "late.Update");
    // Uses the unfiltered list, since the filter above has removed the late updates looked for
    // here.
    int lateBeforeStart = 0;
    for (auto& c : gCalls) {
        if (c == "late.Start") break;
        if (c == "late.LateUpdate") ++lateBeforeStart;
    }
    EXPECT_EQ(lateBeforeStart, 0);
}

TEST_F(LifecycleTest, InactiveObjectDefersAwakeAndDeactivationPropagates) {
    auto* parent = GameObject::Create("p");
    // Deactivated before the child exists, so the child is inactive in the hierarchy from the
    // start and its component is not awakened on being added.
    parent->SetActive(false);
    auto* child = GameObject::Create("c", &parent->transform());
    auto* r = child->AddComponent<Recorder>();
    EXPECT_TRUE(gCalls.empty());
    EXPECT_FALSE(child->activeInHierarchy());
    parent->SetActive(true);
    EXPECT_EQ(gCalls, (std::vector<std::string>{"r.Awake", "r.OnEnable"}));
    RunFrames(1);
    gCalls.clear();
    parent->SetActive(false);
    EXPECT_EQ(gCalls, (std::vector<std::string>{"r.OnDisable"}));
    RunFrames(3);
    EXPECT_EQ(gCalls.size(), 1u);  // no Update while inactive
    // The component is already off through its parent, so no second OnDisable may be recorded.
    // When the parent returns, the component's own flag still holds it back.
    r->SetEnabled(false);
    parent->SetActive(true);
    EXPECT_EQ(gCalls.size(), 1u);  // a disabled component stays quiet
    r->SetEnabled(true);
    EXPECT_EQ(gCalls.back(), "r.OnEnable");
}

TEST_F(LifecycleTest, DestroyTakesEffectAtFrameEndAndRefsGoStale) {
    GameObject* go = nullptr;
    Recorder* r = Make("d", &go);
    auto* child = GameObject::Create("kid", &go->transform());
    // Refs are taken to the object, its component and its child, since destroying the parent must
    // make all three stale.
    Ref<GameObject> goRef(go);
    Ref<Recorder> compRef(r);
    Ref<GameObject> childRef(child);
    Destroy(go);
    EXPECT_TRUE(goRef);  // still answers until the end of the frame
    EXPECT_EQ(go->name(), "d");
    RunFrames(1);
    EXPECT_FALSE(goRef);
    EXPECT_FALSE(compRef);
    EXPECT_FALSE(childRef);
    EXPECT_EQ(gCalls.back(), "d.OnDestroy");
    EXPECT_EQ(FindObjectOfType<Recorder>(), nullptr);
}

TEST_F(LifecycleTest, DelayedDestroyUsesGameTime) {
    GameObject* go = nullptr;
    Make("x", &go);
    Ref<GameObject> ref(go);
    Destroy(go, 0.5f);
    // The delay is 0.5 s: after 0.4 s the object must still exist, and after 0.6 s in total it
    // must be gone.
    RunSeconds(0.4);
    EXPECT_TRUE(ref);
    RunSeconds(0.2);
    EXPECT_FALSE(ref);
}

TEST_F(LifecycleTest, TimeScaleZeroStopsFixedStepsButNotUpdate) {
    Make("t");
    // Lets Start and the first fixed step pass beforehand, so that only per-frame hooks can appear
    // once time stands still.
    RunFrames(2);
    Time::SetTimeScale(0.0f);
    gCalls.clear();
    float delta = -1;
    RunFrames(30);
    delta = Time::deltaTime();
    EXPECT_EQ(delta, 0.0f);
    // Every hook name ending in Update is filtered out, so anything left would be an unexpected
    // lifecycle call.
    EXPECT_EQ(Without(gCalls, "Update").size(), 0u);
    int fixed = 0, update = 0;
    for (auto& c : gCalls) {
        if (c == "t.FixedUpdate") ++fixed;
        if (c == "t.Update") ++update;
    }
    EXPECT_EQ(fixed, 0);
    EXPECT_EQ(update, 30);
}

TEST_F(LifecycleTest, DeltaTimeIsCappedAndFixedDeltaInsideFixedUpdate) {
    class Probe : public Component {
    public:
        float fixedDelta = 0;
        // Reads deltaTime from inside the hook, where it gives the fixed step. The frame's own
        // value is what the test reads after the frame.
        void FixedUpdate() override { fixedDelta = Time::deltaTime(); }
    };
    auto* p = GameObject::Create("p")->AddComponent<Probe>();
    // The cast relies on the fixture having installed a VirtualClock.
    auto& vc = static_cast<VirtualClock&>(Engine::clock());
    RunFrames(2);
    vc.Advance(2.0);  // a two-second stall
    RunFrames(1);
    // The stall is cut to a third of a second for game time, while the unscaled delta still
    // reports more than 2 s.
    EXPECT_FLOAT_EQ(Time::deltaTime(), 1.0f / 3.0f);
    EXPECT_GT(Time::unscaledDeltaTime(), 2.0f);
    EXPECT_FLOAT_EQ(p->fixedDelta, 0.02f);
}

TEST_F(LifecycleTest, TransformHierarchyFollowsConventions) {
    auto* parent = GameObject::Create("p");
    auto* child = GameObject::Create("c", &parent->transform());
    child->transform().SetLocalPosition({0, 0, 1});
    parent->transform().SetPosition({1, 2, 3});
    parent->transform().SetRotation(Quat::Euler(0, 90, 0));  // +z turns toward +x
    // The child's local (0, 0, 1) turns into (1, 0, 0) under the parent's rotation, and adding the
    // parent's (1, 2, 3) gives (2, 2, 3).
    Vector3 p = child->transform().position();
    EXPECT_NEAR(p.x, 2.0f, 1e-5f);
    EXPECT_NEAR(p.y, 2.0f, 1e-5f);
    EXPECT_NEAR(p.z, 3.0f, 1e-5f);
    // Reparenting with world position kept.
    uint32_t v = child->transform().version();
    // With no parent, local and world position are the same, so keeping the world position shows
    // up as a local x of 2. The version must rise as well.
    child->transform().SetParent(nullptr, true);
    EXPECT_NEAR(child->transform().localPosition().x, 2.0f, 1e-5f);
    EXPECT_GT(child->transform().version(), v);
    EXPECT_EQ(child->transform().parent(), nullptr);
}

TEST_F(LifecycleTest, FindersAndKeepAcrossLoads) {
    auto* a = GameObject::Create("a");
    a->SetTag("Player");
    auto* b = GameObject::Create("b");
    b->SetTag("Player");
    b->SetActive(false);
    // Both objects carry the tag, but b is inactive and is passed over by the tag and name
    // lookups.
    EXPECT_EQ(GameObject::FindWithTag("Player"), a);
    EXPECT_EQ(GameObject::FindGameObjectsWithTag("Player").size(), 1u);
    EXPECT_EQ(GameObject::Find("b"), nullptr);
    b->AddComponent<Quiet>();
    EXPECT_EQ(FindObjectOfType<Quiet>(), nullptr);
    // The argument makes the search include inactive objects.
    EXPECT_NE(FindObjectOfType<Quiet>(true), nullptr);
    DontDestroyOnLoad(a);
    EXPECT_EQ(a->scene(), SceneManager::DontDestroyOnLoadScene());
}

// Sleeps after each update when asked; another component wakes it.
class Sleeper : public Component {
public:
    std::string label;
    bool sleepAfterUpdate = true;
    void Update() override {
        gCalls.push_back(label);
        if (sleepAfterUpdate) SleepUpdate(true);
    }
    void Wake() { SleepUpdate(false); }
    void Sleep() { SleepUpdate(true); }
};

class Waker : public Component {
public:
    std::function<void()> once;
    void Update() override {
        gCalls.push_back("waker");
        // The callback is taken out before it runs, so it runs once even if it throws or assigns a
        // new one.
        if (auto f = std::exchange(once, nullptr)) f();
    }
};

// A sleeping component is passed by, and keeps its place: woken by a component that
// updates before it, it updates in the same frame; woken after its turn, in the next.
TEST_F(LifecycleTest, SleepingUpdatesKeepTheirPlaceInTheOrder) {
    gCalls.clear();
    auto* a = GameObject::Create("a")->AddComponent<Sleeper>();
    auto* waker = GameObject::Create("w")->AddComponent<Waker>();
    auto* c = GameObject::Create("c")->AddComponent<Sleeper>();
    a->label = "a";
    c->label = "c";
    RunFrames(3);
    // Both sleepers update in the first frame and then sleep, which leaves only the waker in
    // frames two and three.
    EXPECT_EQ(gCalls, (std::vector<std::string>{"a", "waker", "c", "waker", "waker"}));
    gCalls.clear();
    waker->once = [&] {
        a->Wake();
        c->Wake();
    };
    RunFrames(2);
    // The waker updates between the two. In the first frame c still has its turn ahead and runs at
    // once, whereas a has been passed and runs in the second. By then c is asleep again.
    EXPECT_EQ(gCalls, (std::vector<std::string>{"waker", "c", "a", "waker"}));
    // Asleep across a disable and an enable; awake again at its old place after others
    // that joined meanwhile.
    gCalls.clear();
    // Switching the component off and on must not wake it, so c is missing from the next frame.
    c->SetEnabled(false);
    c->SetEnabled(true);
    a->sleepAfterUpdate = false;
    a->Wake();
    RunFrames(1);
    EXPECT_EQ(gCalls, (std::vector<std::string>{"a", "waker"}));
    c->Wake();
    RunFrames(1);
    // The list was not cleared, so it holds two frames. In the second, c is back behind the waker,
    // at its old place.
    EXPECT_EQ(gCalls, (std::vector<std::string>{"a", "waker", "a", "waker", "c"}));
}

// Put to sleep before its first frame: it starts, its late updates run from that frame
// on (sleep holds back Update only), and its first Update waits until it is woken.
class EarlySleeper : public Component {
public:
    // Sleeps before the component has entered any update pass, the earliest moment a hook can do
    // so.
    void Awake() override { SleepUpdate(true); }
    void Start() override { gCalls.push_back("Start"); }
    void Update() override { gCalls.push_back("Update"); }
    void LateUpdate() override { gCalls.push_back("LateUpdate"); }
    void Wake() { SleepUpdate(false); }
};

TEST_F(LifecycleTest, AComponentAsleepBeforeItsStartUpdatesOnlyOnceWoken) {
    gCalls.clear();
    auto* c = GameObject::Create("c")->AddComponent<EarlySleeper>();
    RunFrames(2);
    EXPECT_EQ(gCalls, (std::vector<std::string>{"Start", "LateUpdate", "LateUpdate"}));
    gCalls.clear();
    c->Wake();
    RunFrames(1);
    EXPECT_EQ(gCalls, (std::vector<std::string>{"Update", "LateUpdate"}));
    // Off and on again: started already, it is called from the next frame, and stays awake.
    gCalls.clear();
    c->SetEnabled(false);
    RunFrames(1);
    c->SetEnabled(true);
    RunFrames(1);
    // A missing "Start" shows that it does not run again, and the "Update" shows that the earlier
    // wake outlasts the disabled frame.
    EXPECT_EQ(gCalls, (std::vector<std::string>{"Update", "LateUpdate"}));
}

// What a hook does to a component later in the same pass is seen at that component's
// turn, whatever it does to the lists meanwhile (a hook that throws included).
TEST_F(LifecycleTest, AHookChangingALaterComponentIsSeenAtThatComponentsTurn) {
    const std::vector<std::string> many(64, "new");  // enough to regrow the update list
    auto join = [](std::vector<std::string> a, const std::vector<std::string>& b) {
        a.insert(a.end(), b.begin(), b.end());
        return a;
    };
    struct Case {
        const char* what;
        // Needs std::function rather than a plain pointer, because one case captures the list
        // above.
        std::function<void(Sleeper& later, GameObject& scratch)> act;
        std::vector<std::string> calls;  // of this frame and the next
    };
    const Case cases[] = {
        {"disabled", [](Sleeper& later, GameObject&) { later.SetEnabled(false); }, {"waker", "waker"}},
        {"asleep", [](Sleeper& later, GameObject&) { later.Sleep(); }, {"waker", "waker"}},
        {"others come and go",
         [&](Sleeper&, GameObject& scratch) {
             // Components added during the pass wait for the next frame. The first frame is thus
             // "waker", "c", and the second has the same two followed by 64 times "new".
             for (size_t i = 0; i < many.size(); ++i) scratch.AddComponent<Sleeper>()->label = "new";
             // Disabled before its first turn, so it joins and leaves without ever recording its
             // empty label.
             GameObject::Create("gone")->AddComponent<Sleeper>()->SetEnabled(false);
         },
         join({"waker", "c", "waker", "c"}, many)},
        {"after a throw", [](Sleeper&, GameObject&) { throw std::runtime_error("hook failed"); },
         {"waker", "c", "waker", "c"}},
    };
    for (const Case& k : cases) {
        auto* waker = GameObject::Create("w")->AddComponent<Waker>();
        auto* later = GameObject::Create("c")->AddComponent<Sleeper>();
        auto* scratch = GameObject::Create("scratch");
        later->label = "c";
        // Keeps this one awake, so that its absence from a frame can only come from what the case
        // did to it.
        later->sleepAfterUpdate = false;
        // Gets both components started, so the action meets them as settled members of the pass.
        RunFrames(1);
        gCalls.clear();
        // Captures by reference, which holds because the callback runs within this iteration. It
        // runs only in the first of the two frames, even in the case that throws.
        waker->once = [&] { k.act(*later, *scratch); };
        RunFrames(2);
        EXPECT_EQ(gCalls, k.calls) << k.what;
        Destroy(&waker->gameObject());
        Destroy(&later->gameObject());
        Destroy(scratch);
        // Destruction waits for the frame end. Without this frame the old waker would still record
        // its calls in the next case.
        RunFrames(1);
    }
}

}  // namespace

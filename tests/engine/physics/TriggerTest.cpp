/*
 * Checks which trigger events a physics step delivers, to which objects and in what order. A test
 * builds a scene with the fixture's helpers, RunSteps advances it, and the recorders on the
 * objects append lines to the shared log, which At reads for one step and Count over the whole
 * run. Steps are numbered from 1 and run on through a test, so an added RunSteps shifts the later
 * numbers. Colliders report in the order they were enabled, so the order in which a scene creates
 * its objects is part of what is expected. The parameterised suites share one test body and vary
 * it through tables of cases.
 */
#include <functional>
#include <ostream>
#include <string>
#include <vector>

#include "tests/engine/physics/PhysicsFixture.h"

namespace engine::testing {
namespace {

using Lines = std::vector<std::string>;

// ---- enter, stay and exit over a pass -------------------------------------------------

enum class Body { None, Kinematic, Dynamic };
// One kind of pair: which side is a trigger and what body the mover has. The zone gets no
// Rigidbody in any case. The name also becomes part of the test's name, so it must be unique and
// free of spaces.
struct PassCase {
    const char* name;
    bool zoneTrigger;
    bool moverTrigger;
    Body moverBody;
};

void PrintTo(const PassCase& c, std::ostream* os) { *os << c.name; }

// PhysicsTest already brings in the GoogleTest base class, so the parameter comes through
// WithParamInterface. TestWithParam would add a second copy of that base.
class TriggerPass : public PhysicsTest, public ::testing::WithParamInterface<PassCase> {};

// A mover crosses a zone (radius 1 + 0.5) in steps of 0.25: it overlaps from the 11th
// step to the 22nd. Each step must bring exactly one event per side.
TEST_P(TriggerPass, EntersStaysAndExitsOncePerStep) {
    const PassCase& c = GetParam();
    Sphere("Zone", Vector3(0.0f), 1.0f, c.zoneTrigger);
    GameObject* mover = Sphere("Mover", Vector3(-4.0f, 0.0f, 0.0f), 0.5f, c.moverTrigger);
    // Without a Rigidbody the mover is a static collider moved by its transform. Gravity is off so
    // that the dynamic body is not pulled off the line between steps.
    if (c.moverBody != Body::None)
        mover->AddComponent<Rigidbody>(
            RigidbodySettings{.isKinematic = c.moverBody == Body::Kinematic, .useGravity = false});
    for (int i = 0; i < 30; ++i) {
        // Step s places the mover at -4 + 0.25 * (s - 1) + 0.1: -1.65 at step 10, -1.4 at step 11,
        // 1.35 at step 22 and 1.6 at step 23, against a reach of 1.5. Without the added 0.1 step
        // 11 would land exactly on contact.
        mover->transform().SetPosition(Vector3(-4.0f + 0.25f * float(i) + 0.1f, 0.0f, 0.0f));
        RunSteps(1);
    }
    for (int s = 1; s <= 10; ++s) EXPECT_TRUE(At(s).empty()) << "step " << s;
    EXPECT_EQ(At(11), (Lines{"enter Zone Mover", "enter Mover Zone"}));
    for (int s = 12; s <= 22; ++s) EXPECT_EQ(At(s), (Lines{"stay Zone Mover", "stay Mover Zone"})) << "step " << s;
    EXPECT_EQ(At(23), (Lines{"exit Zone Mover", "exit Mover Zone"}));
    // Two enters, eleven steps of two stays and two exits. The total also proves that steps 24 to
    // 30 recorded nothing.
    EXPECT_EQ(log.size(), 2u + 22u + 2u);
}

INSTANTIATE_TEST_SUITE_P(PairKinds, TriggerPass,
                         ::testing::Values(PassCase{"TriggerVsStaticSolid", true, false, Body::None},
                                           PassCase{"TriggerVsStaticTrigger", true, true, Body::None},
                                           PassCase{"StaticSolidVsKinematicTrigger", false, true, Body::Kinematic},
                                           PassCase{"TriggerVsKinematicSolid", true, false, Body::Kinematic},
                                           PassCase{"TriggerVsDynamicSolid", true, false, Body::Dynamic}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(PhysicsTest, SolidPairsReportNothing) {
    Sphere("A", Vector3(0.0f), 1.0f, false);
    GameObject* b = Sphere("B", Vector3(0.5f, 0.0f, 0.0f), 1.0f, false);
    // The spheres overlap deeply and one has a body, so the silence can only come from neither
    // being a trigger.
    b->AddComponent<Rigidbody>(RigidbodySettings{.isKinematic = true});
    RunSteps(5);
    EXPECT_TRUE(log.empty());
}

TEST_F(PhysicsTest, TriggerFollowsASimulatedBody) {
    // A falling ball crosses a trigger slab between y = 1 and y = 3, then lands below it.
    Box("Slab", Vector3(0, 2, 0), Vector3(4, 2, 4), true);
    GameObject* ball = Sphere("Ball", Vector3(0, 6, 0), 0.25f, false);
    ball->AddComponent<Rigidbody>();
    // Long enough for the ball to fall through the slab and come to rest, which the height check
    // below relies on.
    RunSteps(150);
    EXPECT_EQ(Count("enter Slab Ball"), 1);
    EXPECT_EQ(Count("exit Slab Ball"), 1);
    EXPECT_EQ(Count("exit Ball Slab"), 1);
    // The number of stays depends on the speed of the fall, so only a lower bound is checked,
    // while enter and exit must come exactly once.
    EXPECT_GT(Count("stay Slab Ball"), 3);
    EXPECT_NEAR(ball->transform().position().y, 0.25f, 0.05f);
    // Log lines start with the step number, hence the space before the word. The slab was enabled
    // first, so the ball's exit is the last line, and nothing may follow it while the ball rests.
    EXPECT_NE(log.back().find(" exit Ball Slab"), std::string::npos) << log.back();
}

// ---- layers ------------------------------------------------------------------------------

TEST_F(PhysicsTest, IgnoredLayersNeitherReportNorExit) {
    GameObject* zone = Sphere("Zone", Vector3(0.0f), 1.0f, true);
    GameObject* mover = Sphere("Mover", Vector3(0.5f, 0, 0), 0.5f, false);
    zone->SetLayer(8);
    mover->SetLayer(9);
    Physics::IgnoreLayerCollision(8, 9);
    // Set as (8, 9) and read as (9, 8): the setting belongs to the pair, whichever layer is named
    // first.
    EXPECT_TRUE(Physics::GetIgnoreLayerCollision(9, 8));
    RunSteps(3);
    EXPECT_TRUE(log.empty());

    Physics::IgnoreLayerCollision(9, 8, false);
    RunSteps(2);
    // Three silent steps came before, so this is step 4. The overlap existed all along, yet it
    // starts with an enter because an ignored pair is not tracked.
    EXPECT_EQ(At(4), (Lines{"enter Zone Mover", "enter Mover Zone"}));
    EXPECT_EQ(At(5), (Lines{"stay Zone Mover", "stay Mover Zone"}));

    Physics::IgnoreLayerCollision(8, 9, true);
    RunSteps(3);
    EXPECT_EQ(log.size(), 4u) << "an ignored pair ends without an exit";

    // Eight steps have run, so the next is step 9. The mover has not moved, but its pair was
    // dropped while ignored and so begins again with an enter instead of a stay.
    mover->SetLayer(10);  // a layer that still collides with 8
    RunSteps(1);
    EXPECT_EQ(At(9), (Lines{"enter Zone Mover", "enter Mover Zone"}));
}

TEST_F(PhysicsTest, LayerNumbersOutOfRangeAreRefused) {
    Physics::IgnoreLayerCollision(32, 0);
    Physics::IgnoreLayerCollision(-1, 0);
    EXPECT_EQ(LogCount("layer numbers must be between 0 and 31"), 2);
    // The refused calls must leave the table untouched. Reading the whole row of layer 0 would
    // also show an index that had wrapped round onto a valid layer.
    for (int l = 0; l < Physics::kLayerCount; ++l) EXPECT_FALSE(Physics::GetIgnoreLayerCollision(0, l));
}

// ---- ending a pair without an exit ------------------------------------------------------

struct EndCase {
    const char* name;
    // Takes one of the two colliders out of play. The zone is not passed in, so a case that acts
    // on it finds it by name.
    std::function<void(GameObject* holder, GameObject* mover)> end;
    std::function<void(GameObject* holder, GameObject* mover)> revive;  // none: gone for good
    bool zoneFirst = true;  // false: the zone comes back enabled after the mover
};

// Without this a failure would print the raw bytes of the function objects.
void PrintTo(const EndCase& c, std::ostream* os) { *os << c.name; }

class TriggerEnd : public PhysicsTest, public ::testing::WithParamInterface<EndCase> {};

TEST_P(TriggerEnd, EndsWithoutExitAndComesBackWithEnter) {
    const EndCase& c = GetParam();
    Sphere("Zone", Vector3(0.0f), 1.0f, true);
    GameObject* holder = GameObject::Create("Holder");
    GameObject* mover = Sphere("Mover", Vector3(0.5f, 0, 0), 0.5f, false);
    // The parent is there for the cases that deactivate or destroy it, which must reach the
    // mover's collider through the hierarchy.
    mover->transform().SetParent(&holder->transform());
    RunSteps(2);
    // An enter and a stay for each side. This makes sure the pair is established before it is
    // ended, or the silence afterwards would prove nothing.
    ASSERT_EQ(log.size(), 4u);

    c.end(holder, mover);
    RunSteps(3);
    EXPECT_EQ(log.size(), 4u) << "no exit and no stay once the collider is out";
    // An empty std::function tests as false, so the cases that destroy something stop here.
    if (!c.revive) return;

    c.revive(holder, mover);
    RunSteps(2);
    Lines enter{"enter Zone Mover", "enter Mover Zone"}, stay{"stay Zone Mover", "stay Mover Zone"};
    // Enabling puts a collider at the end of the order. A mover that comes back is still behind
    // the zone, but a zone that comes back is now behind the mover, so the mover's line goes
    // first.
    if (!c.zoneFirst) std::swap(enter[0], enter[1]), std::swap(stay[0], stay[1]);
    EXPECT_EQ(At(6), enter);
    EXPECT_EQ(At(7), stay);
}

// The objects passed in here have a single collider each, so asking for the base type finds the
// right one whatever its shape.
Collider* ColliderOf(GameObject* go) { return go->GetComponent<Collider>(); }

INSTANTIATE_TEST_SUITE_P(
    Ways, TriggerEnd,
    ::testing::Values(EndCase{"DisableCollider", [](auto*, auto* m) { ColliderOf(m)->SetEnabled(false); },
                              [](auto*, auto* m) { ColliderOf(m)->SetEnabled(true); }},
                      EndCase{"DisableTheTrigger",
                              [](auto*, auto*) { ColliderOf(GameObject::Find("Zone"))->SetEnabled(false); },
                              [](auto*, auto*) { ColliderOf(GameObject::Find("Zone"))->SetEnabled(true); }, false},
                      EndCase{"DeactivateObject", [](auto*, auto* m) { m->SetActive(false); },
                              [](auto*, auto* m) { m->SetActive(true); }},
                      EndCase{"DeactivateParent", [](auto* h, auto*) { h->SetActive(false); },
                              [](auto* h, auto*) { h->SetActive(true); }},
                      EndCase{"DestroyObject", [](auto*, auto* m) { Destroy(m); }, nullptr},
                      EndCase{"DestroyParent", [](auto* h, auto*) { Destroy(h); }, nullptr},
                      EndCase{"DestroyCollider", [](auto*, auto* m) { Destroy(ColliderOf(m)); }, nullptr},
                      EndCase{"DestroyImmediate", [](auto*, auto* m) { DestroyImmediate(m); }, nullptr}),
    [](const auto& info) { return std::string(info.param.name); });

// ---- who receives ------------------------------------------------------------------------

TEST_F(PhysicsTest, OnlyActiveEnabledComponentsReceive) {
    GameObject* zone = Sphere("Zone", Vector3(0.0f), 1.0f, true);
    // A second recorder on the zone, writing to the same log. If the disabled one were called, the
    // zone's line would appear twice.
    zone->AddComponent<Recorder>(&log, &steps)->SetEnabled(false);
    Sphere("Mover", Vector3(0.5f, 0, 0), 0.5f, false);
    RunSteps(1);
    EXPECT_EQ(At(1), (Lines{"enter Zone Mover", "enter Mover Zone"}));
}

TEST_F(PhysicsTest, ChildColliderReportsToItsBodysObjectToo) {
    GameObject* body = Object("Body", Vector3(0.0f));
    body->AddComponent<Rigidbody>(RigidbodySettings{.isKinematic = true});
    GameObject* part = Sphere("Part", Vector3(0.0f), 1.0f, true);
    part->transform().SetParent(&body->transform());
    Sphere("Mover", Vector3(0.5f, 0, 0), 0.5f, false);
    RunSteps(1);
    // The collider's own object hears first, then the object that holds its body. The mover hears
    // once, and the name it gets is that of the collider's object, not of the body's.
    EXPECT_EQ(At(1), (Lines{"enter Part Mover", "enter Body Mover", "enter Mover Part"}));
    EXPECT_EQ(ColliderOf(part)->attachedRigidbody(), body->GetComponent<Rigidbody>());
}

TEST_F(PhysicsTest, CollidersOfOneObjectOrBodyNeverPair) {
    GameObject* one = Sphere("One", Vector3(0.0f), 1.0f, true);
    // Two overlapping colliders on one object, one of them a trigger. The second group, 5 away so
    // that the two do not mix, has two triggers on separate children of one body.
    one->AddComponent<BoxCollider>();
    GameObject* body = Object("Body", Vector3(5, 0, 0));
    body->AddComponent<Rigidbody>(RigidbodySettings{.isKinematic = true});
    for (const char* n : {"L", "R"}) Sphere(n, Vector3(5, 0, 0), 1.0f, true)->transform().SetParent(&body->transform());
    RunSteps(3);
    EXPECT_TRUE(log.empty());
}

// Every collider of a moved object follows it, the later ones too, and one switched
// off and on again as well.
TEST_F(PhysicsTest, EveryColliderOfAMovedObjectFollowsIt) {
    Sphere("Zone", Vector3(13, 0, 0), 1.0f, true);
    GameObject* mover = Sphere("Mover", Vector3(0.0f), 0.5f, false);
    // The offset puts the box at x = 3 while the mover is at 0, and the sphere added next sits at
    // -3. The zone covers x from 12 to 14, so the mover's position decides which single collider
    // reaches it.
    auto* far = mover->AddComponent<BoxCollider>(BoxColliderSettings{.center = {3, 0, 0}, .size = {1, 1, 1}});
    mover->AddComponent<SphereCollider>(SphereColliderSettings{.center = {-3, 0, 0}, .radius = 0.5f});
    RunSteps(1);
    EXPECT_TRUE(At(1).empty());
    mover->transform().SetPosition(Vector3(10, 0, 0));  // only the box (at 13) reaches the zone
    RunSteps(1);
    EXPECT_EQ(At(2), (Lines{"enter Zone Mover", "enter Mover Zone"}));
    // The box is off while the mover returns and the step runs, so it misses that move. It must
    // still be found in the right place once it is enabled again.
    far->SetEnabled(false);
    mover->transform().SetPosition(Vector3(0.0f));
    RunSteps(1);
    far->SetEnabled(true);
    mover->transform().SetPosition(Vector3(16, 0, 0));  // now only the last sphere (at 13) does
    RunSteps(1);
    EXPECT_EQ(At(4), (Lines{"enter Zone Mover", "enter Mover Zone"}));
    mover->transform().SetPosition(Vector3(10, 0, 0));  // and the box again, after it came back
    RunSteps(1);
    // The last sphere has gone to 7 and the box has come to 13, so one pair ends and another
    // begins in the same step. Pairs belong to colliders, not objects, which is why this is no
    // stay, and the exits come before the enters.
    EXPECT_EQ(At(5), (Lines{"exit Zone Mover", "exit Mover Zone", "enter Zone Mover", "enter Mover Zone"}));
}

// ---- hooks that change the world -------------------------------------------------------

struct HookCase {
    const char* name;
    std::function<void(GameObject* zone, GameObject* c)> act;  // run in the zone's enter hook for B
    Lines expected;                                            // the first step's records
};

void PrintTo(const HookCase& c, std::ostream* os) { *os << c.name; }

class HookChanges : public PhysicsTest, public ::testing::WithParamInterface<HookCase> {};

// The zone (enabled first) overlaps B and then C; its enter hook for B changes the world.
TEST_P(HookChanges, DropLaterEventsOfTheCollidersConcerned) {
    const HookCase& hc = GetParam();
    GameObject* zone = Sphere("Zone", Vector3(0.0f), 1.0f, true);
    Sphere("B", Vector3(0.5f, 0, 0), 0.3f, false);
    GameObject* c = Sphere("C", Vector3(-0.5f, 0, 0), 0.3f, false);
    recorders.front()->then = [&](const std::string& hook, Collider& other) {
        // The zone can also hear an enter for C, and later stays, so the filter makes the change
        // happen once, while C's events are still waiting.
        if (hook == "enter" && other.name() == "B") hc.act(zone, c);
    };
    RunSteps(1);
    // When the zone removes its own collider, even B's side of the current pair is dropped. When C
    // is removed, B's line still arrives, as C has no part in that pair.
    EXPECT_EQ(At(1), hc.expected);
    // Further steps show that a pair ended from inside a hook brings no late exit either.
    RunSteps(2);
    EXPECT_EQ(Count("exit"), 0);
}

INSTANTIATE_TEST_SUITE_P(
    Actions, HookChanges,
    ::testing::Values(
        HookCase{"DestroyAnother", [](auto*, auto* c) { Destroy(c); }, {"enter Zone B", "enter B Zone"}},
        HookCase{"DisableAnother",
                 [](auto*, auto* c) { ColliderOf(c)->SetEnabled(false); },
                 {"enter Zone B", "enter B Zone"}},
        HookCase{"DestroyAnotherAtOnce", [](auto*, auto* c) { DestroyImmediate(c); }, {"enter Zone B", "enter B Zone"}},
        HookCase{"DisableItself", [](auto* z, auto*) { ColliderOf(z)->SetEnabled(false); }, {"enter Zone B"}},
        HookCase{"DestroyItself", [](auto* z, auto*) { Destroy(z); }, {"enter Zone B"}}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(PhysicsTest, ColliderEnabledInAHookStartsNextStep) {
    Sphere("Zone", Vector3(0.0f), 1.0f, true);
    Sphere("B", Vector3(0.5f, 0, 0), 0.3f, false);
    // The hook runs for each event the zone receives, the stay in step 2 included, so without the
    // flag it would create more spheres.
    bool made = false;
    recorders.front()->then = [&](const std::string&, Collider&) {
        if (!made) Sphere("Late", Vector3(-0.5f, 0, 0), 0.3f, false);
        made = true;
    };
    RunSteps(2);
    EXPECT_EQ(At(1), (Lines{"enter Zone B", "enter B Zone"}));
    // The new collider overlaps the zone from the moment it is made, but its pair waits for the
    // next step and comes after B's, since it was enabled later.
    EXPECT_EQ(At(2), (Lines{"stay Zone B", "stay B Zone", "enter Zone Late", "enter Late Zone"}));
}

// A component added in a hook hears the events of the same step that come after; one
// added between steps to an object at rest hears the next step's.
TEST_F(PhysicsTest, AnAddedComponentHearsTheEventsThatFollow) {
    Sphere("Zone", Vector3(0.0f), 1.0f, true);
    GameObject* a = Sphere("A", Vector3(5, 0, 0), 0.3f, false);
    GameObject* quiet[2];  // nothing on them hears triggers yet
    const char* names[2] = {"B", "C"};
    for (int i = 0; i < 2; ++i) {
        // The last argument leaves out the recorder, so in step 1 only the zone's side of these
        // pairs shows up in the log.
        quiet[i] = Object(names[i], Vector3(-0.5f, 0.5f * float(i), 0), false);
        quiet[i]->AddComponent<SphereCollider>(SphereColliderSettings{.radius = 0.3f});
    }
    RunSteps(1);
    EXPECT_EQ(At(1), (Lines{"enter Zone B", "enter Zone C"}));
    // A was enabled before B and C, so its events come first in step 2. The recorder that B gets
    // during A's enter is therefore in place when B's stay is delivered, while C remains silent.
    recorders.front()->then = [&](const std::string& hook, Collider& other) {
        if (hook == "enter" && other.name() == "A") quiet[0]->AddComponent<Recorder>(&log, &steps);
    };
    a->transform().SetPosition(Vector3(0.5f, 0, 0));
    RunSteps(1);
    EXPECT_EQ(At(2), (Lines{"enter Zone A", "enter A Zone", "stay Zone B", "stay B Zone", "stay Zone C"}));
    // C does not move or change its collider after this, so the new recorder has to be noticed
    // without either.
    quiet[1]->AddComponent<Recorder>(&log, &steps);
    RunSteps(1);
    EXPECT_EQ(At(3), (Lines{"stay Zone A", "stay A Zone", "stay Zone B", "stay B Zone", "stay Zone C", "stay C Zone"}));
}

// ---- order ---------------------------------------------------------------------------------

TEST_F(PhysicsTest, EventsFollowTheOrderCollidersWereEnabled) {
    // Placed right to left, enabled left to right: the order of enabling decides.
    Sphere("Zone", Vector3(0.0f), 2.0f, true);
    Sphere("P", Vector3(1.0f, 0, 0), 0.3f, false);
    Sphere("Q", Vector3(0.0f, 0, 0), 0.3f, false);
    Sphere("R", Vector3(-1.0f, 0, 0), 0.3f, false);
    RunSteps(1);
    EXPECT_EQ(At(1),
              (Lines{"enter Zone P", "enter P Zone", "enter Zone Q", "enter Q Zone", "enter Zone R", "enter R Zone"}));
    Collider* p = ColliderOf(GameObject::Find("P"));
    // Off and on again between two steps. P loses its pair with the zone without an exit, starts
    // over with an enter, and moves from first place to last.
    p->SetEnabled(false);
    p->SetEnabled(true);
    RunSteps(1);
    EXPECT_EQ(At(2),
              (Lines{"stay Zone Q", "stay Q Zone", "stay Zone R", "stay R Zone", "enter Zone P", "enter P Zone"}));
}

// ---- the world and the engine's life --------------------------------------------------------

TEST_F(PhysicsTest, WorldComesBackWithANewEngine) {
    Sphere("Zone", Vector3(0.0f), 1.0f, true);
    // Leaves a setting behind in the old world, to be looked for after the restart.
    Physics::IgnoreLayerCollision(3, 4);
    RunSteps(1);
    Engine::Shutdown();
    Engine::Init();
    log.clear();
    steps = 0;
    // The fixture's log, step count and recorder list outlive the engine, but the recorders
    // themselves belonged to its objects. Clearing the list keeps later code from reaching
    // components that are gone.
    recorders.clear();
    // The step counter is a component too and went with the old engine. Without a new one the step
    // number would stay at 0 and At(1) would find nothing.
    GameObject::Create("StepCounter")->AddComponent<StepCounter>(&steps);
    EXPECT_FALSE(Physics::GetIgnoreLayerCollision(3, 4)) << "a new engine starts with a fresh world";
    Sphere("Zone", Vector3(0.0f), 1.0f, true);
    Sphere("Mover", Vector3(0.5f, 0, 0), 0.5f, false);
    RunSteps(2);
    EXPECT_EQ(At(1), (Lines{"enter Zone Mover", "enter Mover Zone"}));
    EXPECT_EQ(At(2), (Lines{"stay Zone Mover", "stay Mover Zone"}));
}

TEST_F(PhysicsTest, SimulateRunsAStepAndRefusesToNest) {
    Sphere("Zone", Vector3(0.0f), 1.0f, true);
    Sphere("Mover", Vector3(0.5f, 0, 0), 0.5f, false);
    // Calls Simulate from within a hook, which means during a step. The zone's recorder hears one
    // event here, so the refusal is logged once.
    recorders.front()->then = [](const std::string&, Collider&) { Physics::Simulate(0.02f); };
    Physics::Simulate(0.02f);
    // The lines carry step 0 because calling Simulate directly does not advance the test's step
    // counter. A nested step that did run would have added stay lines.
    EXPECT_EQ(log, (Lines{"0 enter Zone Mover", "0 enter Mover Zone"}));
    EXPECT_EQ(LogCount("called during a physics step"), 1);
}

}  // namespace
}  // namespace engine::testing

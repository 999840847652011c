/*
 * Runs rigid bodies through fixed steps and checks where they end up: throws that must land and
 * rest, kinematic and weightless bodies, force modes, single commands, and how colliders, parents
 * and Transforms decide a body's shape and motion. The usual path is that Animal creates an object
 * and leaves its Rigidbody in `body`, colliders are added, a command is given, and steps run
 * before the result is read. A step has to pass between a command and the check of its effect.
 * Since `body` follows the latest Animal call, the order of creation matters in tests with two
 * bodies. Several suites repeat their tests with solid colliders and with triggers, expecting the
 * same numbers from both.
 */
#include <algorithm>
#include <cmath>
#include <functional>
#include <ostream>
#include <random>
#include <string>

#include "tests/engine/physics/PhysicsFixture.h"

namespace engine::testing {
namespace {

constexpr int kStepsPerSecond = 50;  // fixed steps of 0.02 s

// Adds a shared `body` to the physics fixture. Each call to Animal overwrites it, so a test that
// needs an earlier body must finish with it first or reach it through its object.
class BodyTest : public PhysicsTest {
protected:
    GameObject* Animal(const std::string& name, const Vector3& p) {
        // Passing false leaves out the Recorder, as these tests read positions and velocities and
        // not the trigger log.
        GameObject* go = Object(name, p, false);
        body = go->AddComponent<Rigidbody>();
        return go;
    }
    // The lowest point of the object's colliders, enabled or not.
    float Bottom(GameObject* go) {
        // The start value is returned unchanged when the object has no collider at all, which
        // makes a check against the ground fail clearly.
        float y = 1e9f;
        for (Collider* c : go->GetComponentsInChildren<Collider>(true)) y = std::min(y, c->bounds().min.y);
        return y;
    }
    Rigidbody* body = nullptr;
};

// ---- thrown bodies land and rest --------------------------------------------------------

struct ThrowCase {
    // Becomes part of the test name, so it must be unique within the suite and hold only letters
    // and digits.
    const char* name;
    // Adds the colliders; it runs after the Rigidbody is already on the object, so the body has to
    // take in colliders that come later.
    std::function<void(GameObject*)> build;
    Vector3 push;
    ForceMode mode;
    bool spin;  // the same vector as an impulse torque too
};

// GoogleTest finds this by its name and argument types and uses it to print the parameter; without
// it a failure would show the raw bytes of the struct.
void PrintTo(const ThrowCase& c, std::ostream* os) { *os << c.name; }

// Every collider of the object a trigger: a body that can meet nothing but the ground,
// moved outside Bullet's world.
void AllTriggers(GameObject* go) {
    // The search covers children as well, because TwoPartBody keeps a collider on a child object.
    for (Collider* c : go->GetComponentsInChildren<Collider>(true)) c->SetIsTrigger(true);
}

// Each throw with the colliders as built, and with all of them triggers.
class Thrown : public BodyTest, public ::testing::WithParamInterface<std::tuple<ThrowCase, bool>> {};

// Gives one push, follows the flight for 150 steps, then demands that the body is slow, touches
// the ground and stays put. The three checks are needed together: a low speed alone would also
// hold for a body stuck in the air, and a low bottom alone for one still sliding.
TEST_P(Thrown, FliesLandsAndRestsWithinThreeSeconds) {
    const auto& [c, triggers] = GetParam();
    GameObject* go = Animal("Animal", Vector3(0.0f));
    c.build(go);
    if (triggers) AllTriggers(go);
    // The body takes one step with its finished colliders before the push, so that the spin acts
    // on the final shape.
    RunSteps(1);
    body->AddForce(c.push, c.mode);
    if (c.spin) body->AddTorque(c.push, ForceMode::Impulse);
    float highest = 0.0f;
    for (int s = 0; s < 3 * kStepsPerSecond; ++s) {
        RunSteps(1);
        // Tracks the peak during the flight, since the end position alone could not tell a throw
        // from a body that never left the ground.
        highest = std::max(highest, go->transform().position().y);
    }
    EXPECT_GT(highest, 1.5f) << "it flew";
    EXPECT_LT(glm::length(body->velocity()), 0.05f);
    EXPECT_LT(glm::length(body->angularVelocity()), 0.1f);
    // Measured on the colliders and not on the object's origin, because a body that has tumbled
    // may rest on another side with its origin well above the ground.
    EXPECT_NEAR(Bottom(go), 0.0f, 0.06f) << "resting on the ground";
    const Vector3 rest = go->transform().position();
    // Another 25 steps, half a second, catch a slow creep or a late tip that the speed limits
    // above would let through.
    RunSteps(kStepsPerSecond / 2);
    EXPECT_LT(glm::length(go->transform().position() - rest), 0.01f) << "and stays there";
}

// A box 0.6 high with its centre at 0.3, so the underside lies at the object's origin: an upright
// object at y = 0 stands exactly on the ground.
void BoxAnimal(GameObject* go) {
    go->AddComponent<BoxCollider>(BoxColliderSettings{.center = {0, 0.3f, 0}, .size = {0.6f, 0.6f, 1.0f}});
}

// Combine pairs the eight throws with both values of the flag, which gives sixteen tests.
INSTANTIATE_TEST_SUITE_P(
    Shapes, Thrown,
    ::testing::Combine(::testing::Values(
        ThrowCase{"Box", BoxAnimal, {6, 9, -6}, ForceMode::Impulse, true},
        ThrowCase{"BoxStraightUp", BoxAnimal, {0, 7, 0}, ForceMode::Impulse, false},
        ThrowCase{"Capsule",
                  [](GameObject* go) {
                      // The radius equals the height of the centre, so the underside meets the
                      // object's origin as long as the capsule's axis lies level.
                      go->AddComponent<CapsuleCollider>(CapsuleColliderSettings{
                          .center = {0, 0.3f, 0}, .radius = 0.3f, .height = 1.2f, .direction = 2});
                  },
                  {-6, 7, 6},
                  ForceMode::Impulse,
                  true},
        ThrowCase{"Sphere",
                  [](GameObject* go) {
                      go->AddComponent<SphereCollider>(SphereColliderSettings{.center = {0, 0.4f, 0}, .radius = 0.4f});
                  },
                  {5, 8, -3},
                  ForceMode::Impulse,
                  true},
        ThrowCase{"TriggerOnly",
                  [](GameObject* go) {
                      // Already a trigger as built, so here the two values of the flag run the
                      // same setup.
                      go->AddComponent<BoxCollider>(
                          BoxColliderSettings{.center = {0, 0.3f, 0}, .size = {0.6f, 0.6f, 1.0f}, .isTrigger = true});
                  },
                  {-4, 8, -6},
                  ForceMode::Impulse,
                  true},
        ThrowCase{"DisabledCollider",
                  [](GameObject* go) {
                      BoxAnimal(go);
                      // A disabled collider must still give the body its size on the ground:
                      // Bottom counts it too, and the test expects it to end near 0.
                      go->GetComponent<Collider>()->SetEnabled(false);
                  },
                  {6, 8, 6},
                  ForceMode::Impulse,
                  true},
        ThrowCase{"TwoPartBody",
                  [](GameObject* go) {
                      BoxAnimal(go);
                      // The head sits on a child without a Rigidbody, so its sphere has to join
                      // the parent's body. It spans y from 0.35 to 0.85 and sticks out past the
                      // box, which makes the resting pose uneven.
                      GameObject* head = GameObject::Create("Head", &go->transform());
                      head->transform().SetLocalPosition(Vector3(0, 0.6f, 0.5f));
                      head->AddComponent<SphereCollider>(SphereColliderSettings{.radius = 0.25f});
                  },
                  {-6, 9, -6},
                  ForceMode::Impulse,
                  true},
        ThrowCase{"CoinByForce",
                  [](GameObject* go) {
                      // The push for this one is a Force, which acts for a single step of 0.02 s:
                      // 399 * 0.02 gives about 8 units per second upward on a mass of 1, close to
                      // the impulses of the other throws.
                      go->AddComponent<SphereCollider>(SphereColliderSettings{.center = {0, 0.2f, 0}, .radius = 0.2f});
                  },
                  {99, 399, -100},
                  ForceMode::Force,
                  false}),
        ::testing::Bool()),
    [](const auto& info) {
        // Yields names such as Box and BoxAsTriggers; the suffix keeps the two runs of one throw
        // apart, as GoogleTest rejects duplicate names.
        return std::string(std::get<0>(info.param).name) + (std::get<1>(info.param) ? "AsTriggers" : "");
    });

// Throws drawn across the game's whole range (x and z in [-6, 6], y in [7, 9], the same
// vector as a spin) for each animal shape, one after another.
class ThrownInRange : public BodyTest, public ::testing::WithParamInterface<std::tuple<int, bool>> {};

TEST_P(ThrownInRange, EveryThrowRestsWithinThreeSeconds) {
    const auto [shape, triggers] = GetParam();
    // The seed depends on the shape alone, so the solid run and the trigger run of a shape get the
    // same twelve throws.
    std::mt19937 rng(uint32_t(shape) + 40u);
    auto u = [&](float lo, float hi) { return std::uniform_real_distribution<float>(lo, hi)(rng); };
    for (int i = 0; i < 12; ++i) {
        // A new object for each throw, so no leftover speed, spin or sleep from the last one can
        // help or spoil the next; Animal also points `body` at the new Rigidbody.
        GameObject* go = Animal("Animal", Vector3(0.0f));
        if (shape == 0) BoxAnimal(go);
        if (shape == 1)
            go->AddComponent<CapsuleCollider>(
                CapsuleColliderSettings{.center = {0, 0.3f, 0}, .radius = 0.3f, .height = 1.2f, .direction = 2});
        if (shape == 2)
            go->AddComponent<SphereCollider>(SphereColliderSettings{.center = {0, 0.4f, 0}, .radius = 0.4f});
        if (triggers) AllTriggers(go);
        RunSteps(1);
        Vector3 push(u(-6, 6), u(7, 9), u(-6, 6));
        body->AddForce(push, ForceMode::Impulse);
        body->AddTorque(push, ForceMode::Impulse);
        RunSteps(3 * kStepsPerSecond);
        EXPECT_LT(glm::length(body->velocity()), 0.05f) << "throw " << i;
        EXPECT_NEAR(Bottom(go), 0.0f, 0.06f) << "throw " << i;
        // Removed at once, since the next animal is built at the same origin and would otherwise
        // start inside a body still lying nearby or collide with it.
        DestroyImmediate(go);
    }
}

// The numbers must match the shape branches in the test above: 0 builds the box, 1 the capsule, 2
// the sphere.
std::string ShapeName(int shape) { return shape == 0 ? "Box" : shape == 1 ? "Capsule" : "Sphere"; }
INSTANTIATE_TEST_SUITE_P(Shapes, ThrownInRange, ::testing::Combine(::testing::Values(0, 1, 2), ::testing::Bool()),
                         [](const auto& info) {
                             return ShapeName(std::get<0>(info.param)) + (std::get<1>(info.param) ? "AsTriggers" : "");
                         });

// ---- kinematic and gravity-free bodies --------------------------------------------------

TEST_F(BodyTest, KinematicBodyNeitherFallsNorTakesForces) {
    GameObject* go = Animal("Lift", Vector3(0, 5, 0));
    BoxAnimal(go);
    // Set before the first step, so the body has not begun to fall and the exact comparison with
    // height 5 can hold.
    body->SetIsKinematic(true);
    RunSteps(kStepsPerSecond);
    body->AddForce(Vector3(0, 100, 0), ForceMode::Impulse);
    RunSteps(kStepsPerSecond);
    // Exact equality is intended: physics must not write even a rounded pose back to a kinematic
    // object's Transform.
    EXPECT_EQ(go->transform().position(), Vector3(0, 5, 0));
    go->transform().SetPosition(Vector3(2, 4, 0));
    RunSteps(10);
    EXPECT_EQ(go->transform().position(), Vector3(2, 4, 0));

    // The earlier impulse of 100 must not have been saved up for this moment: on a mass of 1 it
    // would send the body up at 100 units per second, far from landing within two seconds.
    body->SetIsKinematic(false);  // knocked off: it falls and lands
    RunSteps(2 * kStepsPerSecond);
    EXPECT_NEAR(Bottom(go), 0.0f, 0.06f);
    EXPECT_NEAR(go->transform().position().x, 2.0f, 0.05f);
}

TEST_F(BodyTest, KinematicBodyPushesDynamicOnes) {
    GameObject* crate = Animal("Crate", Vector3(0.0f));
    crate->AddComponent<BoxCollider>(BoxColliderSettings{.center = {0, 0.5f, 0}});
    // This second Animal call moves `body` from the crate to the blade, so the blade becomes
    // kinematic below and the crate stays dynamic.
    GameObject* blade = Animal("Blade", Vector3(-3, 0, 0));
    blade->AddComponent<BoxCollider>(BoxColliderSettings{.center = {0, 0.5f, 0}, .size = {0.2f, 1, 3}});
    body->SetIsKinematic(true);
    RunSteps(10);
    for (int s = 0; s < 60; ++s) {
        // Moves 0.05 per step and ends at -3 + 0.05 * 59 = -0.05. With half the blade's width of
        // 0.1 added, its front face stops at x = 0.05.
        blade->transform().SetPosition(Vector3(-3.0f + 0.05f * float(s), 0, 0));
        RunSteps(1);
    }
    RunSteps(20);
    // The crate is a unit cube, so once its near face is pushed to 0.05 its centre is at about
    // 0.55. It started at 0, so the limit of 0.5 cannot be met without the push.
    EXPECT_GT(crate->transform().position().x, 0.5f) << "pushed ahead of the blade's face at 0.05";
}

TEST_F(BodyTest, WithoutGravityABodyKeepsItsVelocity) {
    GameObject* go = Animal("Balloon", Vector3(0, 3, 0));
    go->AddComponent<SphereCollider>();
    body->SetUseGravity(false);
    body->SetVelocity(Vector3(1, 0, 0));
    RunSteps(kStepsPerSecond);
    // One unit per second over 50 steps of 0.02 s makes one unit of travel; the tight limit also
    // means that default drag must not slow the body noticeably.
    EXPECT_NEAR(go->transform().position().x, 1.0f, 0.01f);
    EXPECT_NEAR(go->transform().position().y, 3.0f, 1e-4f);
}

// ---- forces --------------------------------------------------------------------------------

struct ModeCase {
    ForceMode mode;
    float expected;  // velocity after one step for (10, 0, 0) on a mass of 2
};
void PrintTo(const ModeCase& c, std::ostream* os) { *os << "mode " << int(c.mode); }

// Runs one test per force mode with the same vector and mass, so the differences in the result
// come from the mode's use of mass and step time.
class ForceModes : public BodyTest, public ::testing::WithParamInterface<ModeCase> {};

TEST_P(ForceModes, ChangeVelocityOnceByTheirRule) {
    GameObject* go = Animal("Puck", Vector3(0, 3, 0));
    go->AddComponent<SphereCollider>();
    // A mass of 2 separates the modes that divide by mass from those that do not; with a mass of
    // 1, Force and Acceleration would give the same speed.
    body->Configure(RigidbodySettings{.mass = 2.0f, .useGravity = false});
    RunSteps(1);
    body->AddForce(Vector3(10, 0, 0), GetParam().mode);
    RunSteps(1);
    EXPECT_NEAR(body->velocity().x, GetParam().expected, 1e-4f);
    // Three more steps without a new force: one left in the accumulator would be added again,
    // taking the Force case from 0.1 to 0.4.
    RunSteps(3);
    EXPECT_NEAR(body->velocity().x, GetParam().expected, 1e-4f) << "a force acts for one step only";
}

std::string ModeName(ForceMode m) {
    return m == ForceMode::Force          ? "Force"
           : m == ForceMode::Acceleration ? "Acceleration"
           : m == ForceMode::Impulse      ? "Impulse"
                                          : "VelocityChange";
}
// The expected speeds work out at 0.1 for Force (mass and step time), 0.2 for Acceleration (step
// time alone), 5 for Impulse (mass alone) and 10 for VelocityChange (neither).
INSTANTIATE_TEST_SUITE_P(Modes, ForceModes,
                         ::testing::Values(ModeCase{ForceMode::Force, 10.0f / 2.0f * 0.02f},
                                           ModeCase{ForceMode::Acceleration, 10.0f * 0.02f},
                                           ModeCase{ForceMode::Impulse, 10.0f / 2.0f},
                                           ModeCase{ForceMode::VelocityChange, 10.0f}),
                         [](const auto& info) { return ModeName(info.param.mode); });

// Each command a script can give a body reaches it at the next step, and once: a body
// that is given nothing keeps its motion.
struct CommandCase {
    const char* name;
    // Called once between two steps, with the body moving at (0, 0, 1) unless the case asks for a
    // sleeping one.
    std::function<void(Rigidbody&)> give;
    std::function<void(Rigidbody&)> expect;  // after the next step
    bool asleep = false;                     // given to a sleeping body
};
void PrintTo(const CommandCase& c, std::ostream* os) { *os << c.name; }

class Commands : public BodyTest, public ::testing::WithParamInterface<CommandCase> {};

TEST_P(Commands, ReachTheBodyAtTheNextStep) {
    const CommandCase& c = GetParam();
    GameObject* go = Animal("Puck", Vector3(0, 3, 0));
    // The trigger flag keeps the body from touching solids, so nothing but the command changes its
    // motion.
    go->AddComponent<SphereCollider>(SphereColliderSettings{.isTrigger = true});
    body->SetUseGravity(false);
    // Angular drag would slow a spin over the three later steps and break the comparison of
    // angular velocities at the end.
    body->SetAngularDrag(0.0f);
    RunSteps(1);
    // Gives the body a motion that can be kept or lost; from a standstill, the Nothing and Sleep
    // cases could not show anything.
    body->SetVelocity(Vector3(0, 0, 1));
    RunSteps(1);
    if (c.asleep) {
        body->Sleep();
        RunSteps(1);
    }
    // Checks the starting state, so that WakeUp cannot pass merely because the body was awake all
    // along.
    ASSERT_EQ(body->IsSleeping(), c.asleep);
    c.give(*body);
    RunSteps(1);
    c.expect(*body);
    // Taken after the command has acted; the three steps that follow must leave both values as
    // they are, which fails if the command is applied a second time.
    const Vector3 v = body->velocity(), w = body->angularVelocity();
    RunSteps(3);
    EXPECT_NEAR(glm::length(body->velocity() - v), 0.0f, 1e-4f) << "given once";
    EXPECT_NEAR(glm::length(body->angularVelocity() - w), 0.0f, 1e-4f) << "given once";
}

// In the Force case, 50 for 0.02 s on a mass of 1 adds a speed of 1 along x.
INSTANTIATE_TEST_SUITE_P(
    All, Commands,
    ::testing::Values(
        CommandCase{"Nothing", [](Rigidbody&) {},
                    [](Rigidbody& b) { EXPECT_NEAR(b.velocity().z, 1.0f, 1e-4f); }},
        CommandCase{"Velocity", [](Rigidbody& b) { b.SetVelocity(Vector3(2, 0, 0)); },
                    [](Rigidbody& b) {
                        // Comparing the whole vector shows that the new velocity replaces the old
                        // one: an addition would leave the z part of 1 in place.
                        EXPECT_NEAR(glm::length(b.velocity() - Vector3(2, 0, 0)), 0.0f, 1e-4f);
                        // The position already includes this step's travel of 0.04, so the
                        // velocity is applied before the body is moved and not one step later.
                        EXPECT_NEAR(b.transform().position().x, 2.0f * 0.02f, 1e-4f) << "moved by it";
                    }},
        CommandCase{"AngularVelocity", [](Rigidbody& b) { b.SetAngularVelocity(Vector3(0, 2, 0)); },
                    [](Rigidbody& b) {
                        EXPECT_NEAR(b.angularVelocity().y, 2.0f, 0.01f);
                        // Two radians per second for 0.02 s turn the body by 0.04 rad, and the x
                        // part of its forward axis becomes sin(0.04), about 0.04.
                        EXPECT_NEAR(b.transform().forward().x, std::sin(2.0f * 0.02f), 1e-3f) << "turned by it";
                    }},
        CommandCase{"Force", [](Rigidbody& b) { b.AddForce(Vector3(50, 0, 0)); },
                    [](Rigidbody& b) { EXPECT_NEAR(b.velocity().x, 1.0f, 1e-3f); }},
        CommandCase{"Torque", [](Rigidbody& b) { b.AddTorque(Vector3(0, 1, 0), ForceMode::Impulse); },
                    [](Rigidbody& b) { EXPECT_GT(b.angularVelocity().y, 1.0f); }},
        CommandCase{"Sleep", [](Rigidbody& b) { b.Sleep(); },
                    [](Rigidbody& b) {
                        EXPECT_TRUE(b.IsSleeping());
                        // The body had a speed of 1 along z, so sleeping must clear the velocity
                        // to exact zero and not just pause the motion.
                        EXPECT_EQ(b.velocity(), Vector3(0.0f));
                    }},
        CommandCase{"WakeUp", [](Rigidbody& b) { b.WakeUp(); },
                    [](Rigidbody& b) { EXPECT_FALSE(b.IsSleeping()); }, true}),
    [](const auto& info) { return std::string(info.param.name); });

// With a solid collider and with a trigger.
class BodyKinds : public BodyTest, public ::testing::WithParamInterface<bool> {};
// Covers the BodyKinds tests further down as well: GoogleTest pairs parameters with test bodies
// when the program starts, so their order in the source does not matter.
INSTANTIATE_TEST_SUITE_P(Colliders, BodyKinds, ::testing::Bool(),
                         [](const auto& info) { return std::string(info.param ? "Trigger" : "Solid"); });

TEST_P(BodyKinds, ImpulseTorqueSpinsByInertiaUpToTheCap) {
    GameObject* go = Animal("Top", Vector3(0, 3, 0));
    go->AddComponent<BoxCollider>();  // unit cube of mass 1: inertia 1/6 about each axis
    if (GetParam()) AllTriggers(go);
    body->SetUseGravity(false);
    RunSteps(1);
    body->AddTorque(Vector3(0, 0.5f, 0), ForceMode::Impulse);
    RunSteps(1);
    // An impulse torque divided by the inertia gives the change of spin: 0.5 / (1/6) = 3 radians
    // per second.
    EXPECT_NEAR(body->angularVelocity().y, 3.0f, 0.02f);
    RunSteps(10);
    EXPECT_GT(go->transform().forward().x, 0.1f) << "a positive turn about y takes +z toward +x";

    // Without a cap this would add 10 / (1/6) = 60 radians per second, so the result must be held
    // at the body's own maximum.
    body->AddTorque(Vector3(0, 10, 0), ForceMode::Impulse);
    RunSteps(1);
    EXPECT_NEAR(glm::length(body->angularVelocity()), body->maxAngularVelocity(), 0.05f);
}

// ---- bodies, colliders and Transforms ------------------------------------------------

TEST_F(BodyTest, MovingTheTransformTeleportsADynamicBody) {
    GameObject* go = Animal("Sheep", Vector3(0.0f));
    BoxAnimal(go);
    RunSteps(kStepsPerSecond);
    // Set while the body lies on the ground after a second of rest. The new position has to
    // replace the one physics holds, and the body must fall again even if it had gone to sleep.
    go->transform().SetPosition(Vector3(5, 3, 0));
    RunSteps(2 * kStepsPerSecond);
    EXPECT_NEAR(go->transform().position().x, 5.0f, 0.05f);
    EXPECT_NEAR(Bottom(go), 0.0f, 0.06f);
}

TEST_F(BodyTest, SolidCollidersHoldBodiesAndTriggersPassThrough) {
    // The top face is at 1 + 0.2 / 2 = 1.1, the height expected for the solid body. Without a
    // Rigidbody the table stays where it is.
    Box("Table", Vector3(0, 1, 0), Vector3(4, 0.2f, 4), false);
    GameObject* solid = Animal("Solid", Vector3(-1, 4, 0));
    BoxAnimal(solid);
    // Two units to the side of the solid body and still above the table, which reaches from x = -2
    // to 2, so the two cannot touch and each meets the table alone.
    GameObject* ghost = Animal("Ghost", Vector3(1, 4, 0));
    ghost->AddComponent<BoxCollider>(
        BoxColliderSettings{.center = {0, 0.3f, 0}, .size = {0.6f, 0.6f, 1.0f}, .isTrigger = true});
    RunSteps(3 * kStepsPerSecond);
    EXPECT_NEAR(Bottom(solid), 1.1f, 0.06f) << "on the table";
    EXPECT_NEAR(Bottom(ghost), 0.0f, 0.06f) << "through the table, onto the ground";
}

// Static solids stop solid bodies whenever one comes: a body that turns dynamic later, one
// that comes after the last one has gone, and a table moved while nothing could land on it.
TEST_F(BodyTest, StaticSolidsHoldEverySolidBodyThatComes) {
    GameObject* table = Box("Table", Vector3(0, 1, 0), Vector3(4, 0.2f, 4), false);
    GameObject* first = Animal("First", Vector3(-1, 4, 0));
    BoxAnimal(first);
    // Kinematic from the first step, so no dynamic solid body exists while the table is first
    // taken in.
    body->SetIsKinematic(true);
    RunSteps(kStepsPerSecond / 2);
    EXPECT_NEAR(first->transform().position().y, 4.0f, 1e-4f) << "kinematic: held in the air";
    body->SetIsKinematic(false);
    RunSteps(3 * kStepsPerSecond);
    EXPECT_NEAR(Bottom(first), 1.1f, 0.06f) << "turned dynamic: lands on the table";

    // `body` still points at this object's Rigidbody, so it must not be used again until the next
    // Animal call replaces it.
    Destroy(first);
    RunSteps(2);
    // Moved while no body is left to land on it. The top face is now at 2.1, and a stale copy of
    // the table would hold the second body at 1.1 instead.
    table->transform().SetPosition(Vector3(0, 2, 0));
    RunSteps(2);
    GameObject* second = Animal("Second", Vector3(1, 5, 0));
    BoxAnimal(second);
    RunSteps(3 * kStepsPerSecond);
    EXPECT_NEAR(Bottom(second), 2.1f, 0.06f) << "on the table where it was moved";
}

TEST_P(BodyKinds, IgnoredGroundLayerLetsABodyFall) {
    GameObject* go = Animal("Stone", Vector3(0, 1, 0));
    BoxAnimal(go);
    if (GetParam()) AllTriggers(go);
    go->SetLayer(7);
    // Clears the pair of the ground's layer and layer 7 in the layer matrix; the ground has to
    // obey it for solid and trigger bodies alike.
    Physics::IgnoreLayerCollision(Physics::groundLayer(), 7);
    RunSteps(kStepsPerSecond);
    EXPECT_LT(go->transform().position().y, -1.0f);
}

TEST_F(BodyTest, BodyOnAParentMovesChildCollidersAsOne) {
    // The cart has no collider of its own, so its shape on the ground comes entirely from the two
    // children.
    GameObject* cart = Animal("Cart", Vector3(0, 2, 0));
    for (float x : {-1.0f, 1.0f}) {
        GameObject* wheel = GameObject::Create("Wheel", &cart->transform());
        wheel->transform().SetLocalPosition(Vector3(x, 0, 0));
        wheel->AddComponent<BoxCollider>(BoxColliderSettings{.size = {0.5f, 0.5f, 0.5f}});
    }
    RunSteps(1);
    // Wheels of equal size at x = -1 and 1 balance at 0; if one were left out, the centre would
    // move to the other wheel.
    EXPECT_NEAR(body->worldCenterOfMass().x, 0.0f, 1e-4f);
    RunSteps(2 * kStepsPerSecond);
    EXPECT_NEAR(Bottom(cart), 0.0f, 0.06f);
    // The wheels reach 0.25 below the cart's origin, so the cart stands level at that height.
    EXPECT_NEAR(cart->transform().position().y, 0.25f, 0.06f) << "resting on both wheels";
}

TEST_F(BodyTest, RemovingOrAddingABodyChangesHowItsCollidersMove) {
    GameObject* go = Animal("Apple", Vector3(0, 5, 0));
    BoxAnimal(go);
    RunSteps(10);
    Destroy(body);
    RunSteps(1);
    // Read after a step without the body, so the pose compared below is the one the collider keeps
    // once it is static.
    const Vector3 held = go->transform().position();
    RunSteps(kStepsPerSecond);
    EXPECT_EQ(go->transform().position(), held) << "without a body the collider is static";
    // The body fell for ten steps from height 5, so it must have been stopped in mid-air and not
    // have reached the ground.
    EXPECT_GT(held.y, 3.0f);

    // The old pointer is no longer valid after Destroy, so `body` is set to the new component,
    // which starts out with default settings.
    body = go->AddComponent<Rigidbody>();
    RunSteps(2 * kStepsPerSecond);
    EXPECT_NEAR(Bottom(go), 0.0f, 0.06f);
}

// A body that comes or goes between a collider and a body higher up decides which of
// them the collider shapes: a cart without colliders of its own rests on the box of its
// load only while the load has no body of its own.
TEST_F(BodyTest, AColliderShapesTheNearestBodyAboveIt) {
    GameObject* cart = Animal("Cart", Vector3(0, 3, 0));
    GameObject* load = GameObject::Create("Load", &cart->transform());
    // Places the underside of the load 1 below the cart's origin, so the cart stands at y = 1
    // while the load counts as part of it.
    load->transform().SetLocalPosition(Vector3(0, -1, 0));
    BoxAnimal(load);
    RunSteps(2 * kStepsPerSecond);
    EXPECT_NEAR(Bottom(load), 0.0f, 0.06f) << "the cart rests on its load";

    // Kept in its own variable, so `body` goes on meaning the cart's Rigidbody.
    Rigidbody* own = load->AddComponent<Rigidbody>();
    own->SetIsKinematic(true);
    RunSteps(2 * kStepsPerSecond);
    // With no collider left to shape it, the cart sinks from 1 to about 0.1, where a body without
    // a shape is expected to rest.
    EXPECT_NEAR(cart->transform().position().y, 0.1f, 0.06f) << "the load taken out of the cart's shape";
    // The load hangs 1 below the cart, so it ends at about -0.9, under the ground: being
    // kinematic, it is not pushed back up.
    EXPECT_LT(Bottom(load), -0.5f) << "a kinematic load goes where the cart takes it";

    Destroy(own);
    RunSteps(2 * kStepsPerSecond);
    // The load starts this phase below the ground, so the cart must be lifted out again once the
    // box is back in its shape.
    EXPECT_NEAR(Bottom(load), 0.0f, 0.06f) << "the load back in the cart's shape";
}

TEST_P(BodyKinds, RestingBodySleepsAndWakesWhenPushed) {
    GameObject* go = Animal("Bale", Vector3(0.0f));
    BoxAnimal(go);
    if (GetParam()) AllTriggers(go);
    // Four seconds on the ground without a push, which must be long enough for the body to fall
    // asleep by itself.
    RunSteps(4 * kStepsPerSecond);
    EXPECT_TRUE(body->IsSleeping());
    body->AddForce(Vector3(0, 5, 0), ForceMode::VelocityChange);
    // Five steps at 5 units per second would climb 0.5; gravity takes a part of that, so the check
    // below asks for 0.3.
    RunSteps(5);
    EXPECT_FALSE(body->IsSleeping());
    EXPECT_GT(go->transform().position().y, 0.3f);
}

}  // namespace
}  // namespace engine::testing

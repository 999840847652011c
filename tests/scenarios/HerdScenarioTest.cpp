// The herd in play, headless, with real trigger contacts: a scripted joystick steers it
// through loose animals, into a fence post and into a hay stack.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/core/Random.h"
#include "engine/core/Time.h"
#include "engine/input/Input.h"
#include "engine/physics/Physics.h"
#include "tests/game/HerdFixture.h"

using namespace engine;
using farmherd::testing::HerdTest;

namespace {

class HerdScenario : public HerdTest {
protected:
    // Loose animals every `step` units straight ahead of the head, kinds drawn at random.
    std::vector<Animal*> Row(int n, float from, float step, float x = 0.0f) {
        std::vector<Animal*> row;
        for (int i = 0; i < n; ++i)
            row.push_back(Loose({x, 0.0f, from + step * float(i)}, std::to_string(Random::Range(0, 18))));
        return row;
    }
    // A solid post tagged `tag` across the path at z.
    GameObject* Wall(const std::string& tag, float z) {
        GameObject* go = GameObject::Create(tag);
        go->SetTag(tag);
        go->transform().SetPosition({0.0f, 0.5f, z});
        go->AddComponent<BoxCollider>(BoxColliderSettings{{}, {30.0f, 1.0f, 0.5f}, tag == "HayStack"});
        return go;
    }
    // A hay stack of the world's template, stretched across the path at z, that takes
    // ten hits before it breaks.
    Hay* HayAcross(float z) {
        GameObject* go = Instantiate(Resources::LoadTemplate("World/Hay_bale"), Vector3(0.0f, 0.0f, z), Quat::identity);
        Hay* hay = go->GetComponent<Hay>();
        hay->hayHealth = hay->hayHealthBase = 10;
        hay->hayCollider->SetSize({30.0f, 1.6f, 0.5f});
        return hay;
    }
};

TEST_F(HerdScenario, TheHerdSweepsUpARowAndAFencePostKnocksItsLeadOff) {
    Random::InitState(11);
    MakeHerd();
    Row(6, 6.0f, 3.0f);
    StartRound();
    RunSeconds(3.0);  // 30 units at speed 10: the whole row
    EXPECT_EQ(gc->CurrentCatchAnimalCount(), 7);
    EXPECT_EQ(herd->GetAnimalCount(), 7);
    RunSeconds(1.0);  // everybody settles in the running tail

    GameObject* lead = herd->LoadedAnimal();
    Wall("indestructible", herd->transform().position().z + 4.0f);
    RunSeconds(0.6);
    EXPECT_EQ(gc->CurrentCatchAnimalCount(), 6) << "one lead lost, the post is hit once";
    EXPECT_NE(herd->LoadedAnimal(), lead);
    EXPECT_EQ(lead->transform().parent(), nullptr) << "the old lead flies off";
    // The fence recovery turns the herd toward the world origin, away from the post.
    EXPECT_LT(herd->transform().forward().z, -0.9f);
    RunSeconds(2.0);
    EXPECT_EQ(gc->CurrentCatchAnimalCount(), 6);
    auto* promoted = herd->LoadedAnimal()->GetComponent<Animal>();
    EXPECT_TRUE(promoted->isMoveToHead && promoted->isParented) << "the promoted animal leads";
}

TEST_F(HerdScenario, AScriptedJoystickTurnsTheHerdOntoASecondRowAndTheTailFollowsTheTurn) {
    Random::InitState(5);
    MakeHerd();
    Row(3, 5.0f, 3.0f);
    StartRound();
    RunSeconds(1.5);
    EXPECT_EQ(gc->CurrentCatchAnimalCount(), 4);
    // Hard right: the herd swings onto the +x axis and sweeps a row laid along it.
    const Vector3 at = herd->transform().position();
    for (int i = 0; i < 4; ++i) Loose(at + Vector3(6.0f + 3.0f * float(i), 0.0f, 1.5f));
    Input::SetAxis("X", 1.0f);
    RunSeconds(0.4);
    Input::SetAxis("X", 0.0f);
    RunSeconds(2.5);
    EXPECT_GT(herd->transform().forward().x, 0.95f);
    EXPECT_EQ(gc->CurrentCatchAnimalCount(), 8);
    // The first segments have come round the corner behind the head.
    Vector3 head = herd->transform().position();
    Vector3 first = herd->animalLines[0]->transform().position();
    EXPECT_LT(first.x, head.x);
    EXPECT_NEAR(first.z, head.z, 1.0f);
}

TEST_F(HerdScenario, AHayStackInThePathHoldsTheHerdAndEatsAnAnimalEvery03Seconds) {
    Random::InitState(2);
    MakeHerd();
    Row(6, 5.0f, 2.0f);
    StartRound();
    RunSeconds(2.0);
    ASSERT_EQ(gc->CurrentCatchAnimalCount(), 7);
    RunSeconds(0.5);
    Hay* hay = HayAcross(herd->transform().position().z + 3.0f);
    // Run until the head is in the stack.
    for (int i = 0; i < 120 && !herd->hayCollition; ++i) RunFrames(1);
    ASSERT_TRUE(herd->hayCollition);
    const Vector3 stopped = herd->transform().position();
    const int onEntry = gc->CurrentCatchAnimalCount();
    EXPECT_EQ(onEntry, 6);
    RunSeconds(0.55);  // one bite, at 0.3 s
    EXPECT_EQ(gc->CurrentCatchAnimalCount(), 5);
    RunSeconds(0.4);  // two more, at 0.6 and 0.9 s
    EXPECT_EQ(gc->CurrentCatchAnimalCount(), 3);
    EXPECT_EQ(herd->transform().position(), stopped) << "held in the stack";
    // The stack is destroyed: it stops biting and lets the herd go on.
    hay->destroyHay();
    herd->MoveAfterHayCollision();
    RunSeconds(1.0);
    EXPECT_EQ(gc->CurrentCatchAnimalCount(), 3);
    EXPECT_GT(Vec3::Distance(herd->transform().position(), stopped), 5.0f);
}

TEST_F(HerdScenario, AfterAPassedLevelsCollisionSwitchTheNextHerdStillTakesAnimals) {
    MakeHerd();
    herd->SetIgnoreCollition();  // as at a passed level: for the rest of the run
    RunFrames(2);
    EXPECT_TRUE(Physics::GetIgnoreLayerCollision(0, 7));
    Row(3, 5.0f, 3.0f);
    StartRound();
    RunSeconds(1.5);
    EXPECT_EQ(gc->CurrentCatchAnimalCount(), 4);
}

TEST_F(HerdScenario, TheSameSeedAndJoystickGiveTheSameHerd) {
    auto play = [this](uint64_t seed) {
        Random::InitState(seed);
        Row(8, 4.0f, 2.5f);
        StartRound();
        std::vector<float> trace;
        const float script[] = {0.0f, 0.6f, -0.4f, 0.0f, 1.0f, 0.0f};
        for (float x : script) {
            Input::SetAxis("X", x);
            RunSeconds(0.5);
            trace.push_back(herd->transform().position().x);
            trace.push_back(herd->transform().position().z);
        }
        trace.push_back(float(gc->CurrentCatchAnimalCount()));
        for (auto& p : herd->animalPivots)
            trace.push_back(p->transform().childCount() > 0 ? 1.0f : 0.0f);
        return trace;
    };
    MakeHerd();
    std::vector<float> first = play(9);
    Engine::Shutdown();
    HerdTest::SetUp();
    MakeHerd();
    EXPECT_EQ(play(9), first);
}

}  // namespace

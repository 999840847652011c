// Loose animals: the templates, joining and the flight to the slot, the chain pick-up,
// the roles a tractor and a cage give, tumbling, friendly animals.
#include <gtest/gtest.h>

#include <cmath>
#include <set>
#include <string>
#include <vector>

#include "content/animals/AnimalModels.h"
#include "engine/core/Random.h"
#include "engine/core/Time.h"
#include "engine/media/Material.h"
#include "engine/media/ParticleSystem.h"
#include "engine/physics/Rigidbody.h"
#include "engine/media/Renderer.h"
#include "engine/tween/Tween.h"
#include "game/core/CoinController.h"
#include "game/world/FriendlyAnimal.h"
#include "tests/game/HerdFixture.h"

using namespace engine;
using farmherd::testing::HerdTest;

namespace {

// Every name the herd and the map load after "Actors/Animal_".
std::vector<std::string> AllSuffixes() {
    std::vector<std::string> out;
    // 18 plain kinds and the 6 coloured variants below make 24 suffixes.
    for (int kind = 0; kind < 18; ++kind) out.push_back(std::to_string(kind));
    for (const char* v : {"0_pink", "1_white", "3_gray", "4_gray", "4_pink", "4_white"}) out.push_back(v);
    return out;
}

// What a model looks like, as a sorted list of (mesh, colour) parts.
std::multiset<std::string> Look(GameObject& model) {
    std::multiset<std::string> parts;
    // The multiset ignores the order of the parts but keeps their number, so two models with the
    // same parts in different quantities still differ. Positions and sizes are left out: models
    // that differ only in those count as the same look. Colours are cut to whole steps of 0 to
    // 255, which makes them comparable as text.
    for (MeshRenderer* r : model.GetComponentsInChildren<MeshRenderer>()) {
        Color c = r->sharedMaterial()->color();
        parts.insert(std::string(PrimitiveTypeName(r->mesh())) + " " + std::to_string(int(c.r * 255)) + "," +
                     std::to_string(int(c.g * 255)) + "," + std::to_string(int(c.b * 255)));
    }
    return parts;
}

// ---------------------------------------------------------------- templates

TEST_F(HerdTest, EveryKindAndVariantHasALooseAnimalTemplateWithItsOwnLook) {
    std::vector<std::multiset<std::string>> looks;
    for (const std::string& suffix : AllSuffixes()) {
        GameObject* go = Spawn(suffix, {0, 0, 0});
        ASSERT_TRUE(go) << suffix;
        EXPECT_EQ(go->tag(), "Animal");
        auto* animal = go->GetComponent<Animal>();
        ASSERT_TRUE(animal) << suffix;
        auto* box = go->GetComponent<BoxCollider>();
        ASSERT_TRUE(box && box->isTrigger()) << suffix;
        EXPECT_FALSE(go->GetComponent<Rigidbody>()) << suffix << ": a standing animal stays out of the simulation";
        ASSERT_TRUE(animal->Model() && animal->_circleSprite && animal->_runDust && animal->_animalAnimator) << suffix;
        EXPECT_TRUE(animal->_circleSprite->activeSelf()) << "a loose animal shows its ring";
        EXPECT_FALSE(animal->isAttached || animal->isParented || animal->isCatched || animal->isMoveToHead);
        looks.push_back(Look(*animal->Model()));
        // Repeated parts count towards the 12, since the look is a multiset.
        EXPECT_GE(looks.back().size(), 12u) << suffix << " is a model of its own";
        // Destroyed at once, so that the next template does not spawn on top of this one at the
        // origin.
        DestroyImmediate(go);
    }
    // Each pair is compared once: 24 looks give 276 comparisons.
    for (size_t i = 0; i < looks.size(); ++i)
        for (size_t j = i + 1; j < looks.size(); ++j)
            EXPECT_NE(looks[i], looks[j]) << AllSuffixes()[i] << " looks like " << AllSuffixes()[j];
}

// ---------------------------------------------------------------- joining and the flight

TEST_F(HerdTest, AJoiningAnimalFliesToItsSlotSettlesAndAlignsWithIt) {
    MakeHerd();
    StartRound();
    // The herd is held still so that the slot is a fixed target for the flight.
    herd->Freez = true;
    Animal* a = Loose({3.0f, 0.0f, 6.0f});
    RunFrames(1);
    EXPECT_TRUE(Tween::IsTweening(a->_circleSprite.Get())) << "a loose animal's ring pulses";
    a->AddFreindAnimal(a->transform());
    // The two flags tell the stages apart: attached but not parented means flying to a slot,
    // parented but not attached means settled in it.
    EXPECT_TRUE(a->isAttached && !a->isParented);
    EXPECT_FALSE(a->_circleSprite->activeSelf());
    EXPECT_FALSE(Tween::IsTweening(a->_circleSprite.Get())) << "a hidden ring stops pulsing";
    EXPECT_TRUE(a->_runDust->isPlaying());
    ASSERT_TRUE(a->pivotPosition);
    EXPECT_EQ(a->pivotPosition.Get(), herd->animalPivots[0].Get());
    RunFrames(1);
    EXPECT_NE(a->transform().position(), Vector3(3.0f, 0.0f, 6.0f)) << "flies from the next frame";
    RunSeconds(1.0);
    EXPECT_FALSE(a->isAttached);
    EXPECT_TRUE(a->isParented);
    EXPECT_EQ(a->transform().parent(), &herd->animalPivots[0]->transform());
    // An exact comparison: the animal has to be set onto the slot at the end of its flight, not
    // merely come close to it.
    EXPECT_EQ(a->transform().localPosition(), Vec3::zero);
    EXPECT_LT(Quat::Angle(a->transform().rotation(), herd->animalPivots[0]->transform().rotation()), 0.01f);
    // The lead is counted too, so one joined animal makes 2.
    EXPECT_EQ(gc->CurrentCatchAnimalCount(), 2);
}

TEST_F(HerdTest, ALooseAnimalTouchedBeforeTheRoundOrWhileTakingIsOffStaysLoose) {
    MakeHerd();
    Animal* toucher = Loose({0, 0, 20});
    Animal* loose = Loose({0, 0, 25});
    // The trigger handler is called directly and no frames run, so nothing but these calls can
    // attach the animal. The toucher is not in the herd itself, yet its touch is enough once
    // taking is allowed.
    toucher->OnTriggerEnter(*loose->GetComponent<BoxCollider>());
    EXPECT_FALSE(loose->isAttached) << "before the round starts";
    StartRound();
    gc->LetTakeAnimal = false;
    toucher->OnTriggerEnter(*loose->GetComponent<BoxCollider>());
    EXPECT_FALSE(loose->isAttached) << "while taking is off";
    herd->OnTriggerEnter(*loose->GetComponent<BoxCollider>());
    EXPECT_FALSE(loose->isAttached) << "the lead cannot take it either";
    // This is the only change since the refused touches, so the join that follows depends on
    // LetTakeAnimal alone.
    gc->LetTakeAnimal = true;
    toucher->OnTriggerEnter(*loose->GetComponent<BoxCollider>());
    EXPECT_TRUE(loose->isAttached);
}

TEST_F(HerdTest, AFlyingAnimalPicksUpTheLooseAnimalsOnItsWay) {
    MakeHerd();
    StartRound();
    herd->Freez = true;
    // Slot 0 sits behind the head on the left; the first animal starts far ahead and
    // flies straight through two others that nothing else touches.
    Vector3 slot = herd->animalPivots[0]->transform().position();
    // The three animals stand 10, 7 and 4 units from the slot on one line through it, so the
    // straight flight of the first passes over the other two.
    Vector3 start = slot + Vector3(-10.0f, 0.0f, 0.0f);
    Animal* first = Loose(start);
    Animal* b = Loose(slot + Vector3(-7.0f, 0.0f, 0.0f));
    Animal* c = Loose(slot + Vector3(-4.0f, 0.0f, 0.0f));
    RunFrames(2);
    first->AddFreindAnimal(first->transform());
    RunSeconds(0.5);
    EXPECT_TRUE(b->isAttached || b->isParented) << "picked up by the flying animal";
    EXPECT_TRUE(c->isAttached || c->isParented);
    RunSeconds(1.5);
    EXPECT_EQ(gc->CurrentCatchAnimalCount(), 4);
    // Three joined animals take three separate slots; with the lead that gives the count of 4
    // above.
    EXPECT_EQ(TakenSlots(), 3);
}

TEST_F(HerdTest, AnAnimalMovingToTheHeadKeepsItsOrientationAndThenLeads) {
    MakeHerd();
    StartRound();
    herd->Freez = true;
    Animal* a = Loose({0, 0, 8});
    // A quarter turn away from the default heading, so that any turning on the way to the head
    // would show.
    a->transform().SetRotation(Quat::Euler(0, 90, 0));
    a->SetPivotToMoveHead(&herd->mainPosition->transform());
    EXPECT_FLOAT_EQ(a->speed, 10.0f) << "the level's player speed";
    RunFrames(10);
    EXPECT_LT(Quat::Angle(a->transform().rotation(), Quat::Euler(0, 90, 0)), 0.01f) << "no turning on the way";
    RunSeconds(2.0);
    // Unlike an animal settled in a slot, the new lead keeps isAttached set along with isParented.
    EXPECT_TRUE(a->isAttached && a->isParented && a->isMoveToHead);
    EXPECT_FALSE(a->GetComponent<BoxCollider>()->enabled()) << "the lead's own trigger is off";
}

TEST_F(HerdTest, ATakenAnimalLeavesTheHerdRaisesItsRingAndIsLooseAgainWhenFreed) {
    MakeHerd();
    StartRound();
    herd->Freez = true;
    Animal* a = JoinAndSettle(1)[0];
    // Taken as a world height before the removal; both rises below are measured from it.
    float ringY = a->_circleSprite->transform().position().y;
    a->isCatched = true;  // as a tractor does before it takes the animal
    a->RemoveAnimal(a->transform());
    EXPECT_EQ(TakenSlots(), 0);
    EXPECT_EQ(a->TrianglePosition(), 0);
    EXPECT_FALSE(a->isAttached);
    // isParented outlasts the removal although the slot is already free; ResetAnimal is what
    // clears it.
    EXPECT_TRUE(a->isParented && a->isCatched) << "a tractor cannot take it again";
    EXPECT_TRUE(a->_circleSprite->activeSelf());
    EXPECT_NEAR(a->_circleSprite->transform().position().y, ringY + 0.5f, 1e-4f);
    EXPECT_FALSE(a->_runDust->isPlaying());
    RunFrames(1);
    EXPECT_TRUE(Tween::IsTweening(a->_circleSprite.Get())) << "shown again, it pulses again";
    EXPECT_NEAR(a->_circleSprite->transform().localScale().x, 1.3f, 0.01f) << "from the start of its pulse";
    a->ResetAnimal();
    EXPECT_FALSE(a->isAttached || a->isParented || a->isCatched);
    // ResetAnimal does not lower the ring, so the rises add up: 0.5 after the first removal, 1.0
    // after the second. The flag is set again because the reset cleared it.
    a->isCatched = true;
    a->RemoveAnimal(a->transform());
    EXPECT_NEAR(a->_circleSprite->transform().position().y, ringY + 1.0f, 1e-4f) << "rises again";
}

TEST_F(HerdTest, ADyingAnimalTumblesForFiveSecondsWorthOfFramesThenIsDestroyed) {
    MakeHerd();
    Animal* a = Loose({0, 0, 30});
    // The Ref turns false once the object is destroyed, so it can still be tested afterwards,
    // which a plain pointer could not.
    Ref<GameObject> go(&a->gameObject());
    a->ManageStateBeforeDeath();
    EXPECT_TRUE(a->isParented && a->isCatched);
    Quaternion before = a->transform().rotation();
    a->DelayedRotationAndDestroy();
    RunFrames(10);
    EXPECT_GT(Quat::Angle(before, a->transform().rotation()), 1.0f);
    // 10 + 230 = 240 frames, just short of the 250; the 20 after them pass the end.
    RunFrames(230);  // 5 ÷ 0.02 = 250 frames of turning
    EXPECT_TRUE(go);
    RunFrames(20);
    EXPECT_FALSE(go);
}

TEST(AnimalAngle, UsesHeightAndXNotXAndZ) {
    EXPECT_NEAR(Animal::AngleBetweenTwoPoints({5, 0, 0}, {0, 0, 0}), 0.0f, 1e-4f);
    // The z of 3 is ignored: measured over x and z this would be about 149 degrees, not 180. The
    // absolute value accepts -180, which is the same direction.
    EXPECT_NEAR(std::fabs(Animal::AngleBetweenTwoPoints({-5, 0, 3}, {0, 0, 0})), 180.0f, 1e-4f);
    EXPECT_NEAR(Animal::AngleBetweenTwoPoints({0, 2, 9}, {0, 0, 0}), 90.0f, 1e-4f);
}

// ---------------------------------------------------------------- friendly animals

TEST_F(HerdTest, AHerdAnimalTouchingAFriendlyAnimalKillsItWithoutACoin) {
    MakeHerd();
    StartRound();
    GameObject* go = GameObject::Create("Chick");
    go->SetTag("FriendlyAnimal");
    GameObject* model = GameObject::Create("Model", &go->transform());
    GameObject* dead = GameObject::Create("Dead", &go->transform());
    auto* col = go->AddComponent<BoxCollider>(BoxColliderSettings{{}, {1, 1, 1}, true});
    // The object is switched off while the component is added, so that both references are in
    // place before it wakes. Switching it on then hides the dead effect at once, without a frame.
    go->SetActive(false);
    auto* friendly = go->AddComponent<FriendlyAnimal>();
    friendly->_model = model;
    friendly->_deadParticle = dead;
    go->SetActive(true);
    EXPECT_FALSE(dead->activeSelf()) << "hidden while alive";
    // Read before the touch, because only the difference matters: the kill must leave the balance
    // as it was.
    int coins = CoinController::Instance()->Coins();
    Animal* a = Loose({0, 0, 30});
    a->OnTriggerEnter(*col);
    EXPECT_TRUE(friendly->IsDead());
    EXPECT_EQ(friendly->State(), FriendlyAnimalStates::DEAD);
    EXPECT_FALSE(model->activeSelf());
    EXPECT_TRUE(dead->activeSelf());
    EXPECT_FALSE(col->enabled());
    EXPECT_EQ(CoinController::Instance()->Coins(), coins);
    Vector3 at = go->transform().position();
    RunSeconds(3.0);
    EXPECT_EQ(go->transform().position(), at) << "a dead one never moves again";
}

TEST_F(HerdTest, AFriendlyAnimalRunsOrIdlesInTurnAndHeadsForAnOffsetOfTheLead) {
    MakeHerd();
    herd->transform().SetPosition({20.0f, 0.0f, 10.0f});
    // A fixed seed makes the random choices repeat from run to run.
    Random::InitState(3);
    std::vector<FriendlyAnimal*> flock;
    for (int i = 0; i < 20; ++i) {
        GameObject* go = GameObject::Create("Chick");
        go->transform().SetPosition({0.0f, 0.0f, 0.0f});
        // No model or dead effect is assigned here, so running and idling must work without them.
        flock.push_back(go->AddComponent<FriendlyAnimal>());
    }
    RunSeconds(10.0);
    int moved = 0;
    for (FriendlyAnimal* f : flock) {
        Vector3 p = f->transform().position();
        // Half a unit separates the runners from those that stayed at the origin. With the lead at
        // (20, 0, 10), a first run with u1 = 0.5 and u2 = 0.3 ends near (10, 0, 3). The same half
        // unit is the margin on each side of the box below.
        if (Vec3::Magnitude(p) > 0.5f) {
            ++moved;
            // A run toward the lead ends near (d.x × u1, 0, d.z × u2) with u in [0.1, 1]:
            // from inside the box between the origin and the lead it stays inside it.
            EXPECT_GE(p.x, -0.5f);
            EXPECT_LE(p.x, 20.5f);
            EXPECT_GE(p.z, -0.5f);
            EXPECT_LE(p.z, 10.5f);
        }
        EXPECT_FALSE(f->IsDead());
    }
    // Without a single runner the box checks above would be skipped and the test would pass on
    // nothing.
    EXPECT_GT(moved, 0);
}

}  // namespace

// The herd: the lead animal's template, slots, losing the lead, hay, pay-outs, steering.
#include <gtest/gtest.h>

#include <set>

#include "engine/core/Random.h"
#include "engine/core/Time.h"
#include "engine/physics/Rigidbody.h"
#include "game/core/CoinController.h"
#include "game/world/FriendlyAnimal.h"
#include "tests/game/HerdFixture.h"

using namespace engine;
using farmherd::testing::HerdTest;

namespace {

// ---------------------------------------------------------------- the lead animal

TEST_F(HerdTest, TheSelectedKindLeadsAndAKindWithoutTemplateFallsBackToKindZero) {
    // The preference holds any integer, so the cases include one above the known templates and one
    // below zero. Both must lead with kind 0 and log one error.
    struct Case {
        int selected;
        const char* lead;
        bool error;
    } cases[] = {{2, "Animal_2", false}, {17, "Animal_17", false}, {25, "Animal_0", true}, {-3, "Animal_0", true}};
    for (const Case& c : cases) {
        // Stored before the player exists, because the lead animal is already loaded when the head
        // becomes active.
        PlayerPrefs::SetInt("SelectedAnimal", c.selected);
        // The log keeps growing over the cases, so only the difference from this count belongs to
        // the current one.
        int errors = LogCount("no template");
        GameObject* head = GameObject::Create("Head");
        head->SetActive(false);
        auto* player = head->AddComponent<Player>();
        head->SetActive(true);
        ASSERT_TRUE(player->LoadedAnimal()) << c.selected;
        EXPECT_EQ(player->LoadedAnimal()->name(), c.lead) << c.selected;
        EXPECT_EQ(player->LoadedAnimal()->transform().parent(), &head->transform());
        auto* animal = player->LoadedAnimal()->GetComponent<Animal>();
        EXPECT_TRUE(animal->isAttached && animal->isParented && animal->isMoveToHead) << "lead role";
        EXPECT_EQ(LogCount("no template") - errors, c.error ? 1 : 0) << c.selected;
        // Removed at once, so the next case starts without this head and its animal.
        DestroyImmediate(head);
    }
}

TEST_F(HerdTest, KindZeroLeadsInPinkInAboutSixteenOfAHundredDraws) {
    PlayerPrefs::SetInt("SelectedAnimal", 0);
    Random::InitState(7);
    int pink = 0;
    const int herds = 400;
    // The head is active here, so adding the component is enough to load the lead, and each herd
    // makes one new draw.
    for (int i = 0; i < herds; ++i) {
        GameObject* head = GameObject::Create("Head");
        auto* player = head->AddComponent<Player>();
        if (player->LoadedAnimal()->name() == "Animal_0_pink") ++pink;
        else EXPECT_EQ(player->LoadedAnimal()->name(), "Animal_0");
        DestroyImmediate(head);
    }
    // The tolerance accepts 44 to 84 pink leads out of 400, around the 64 expected. The fixed seed
    // keeps the result the same in every run.
    EXPECT_NEAR(double(pink) / herds, 0.16, 0.05);
}

// ---------------------------------------------------------------- slots

TEST_F(HerdTest, SlotsZeroToThreeFillInOrderAndLaterOnesMayLandUpToTwoFurther) {
    MakeHerd();
    StartRound();
    herd->Freez = true;
    std::set<int> jumps;
    for (uint64_t seed = 0; seed < 40; ++seed) {
        Random::InitState(seed);
        // Despite its name, a true entry in isEmptyPivot means the slot is taken. Filling it with
        // false therefore frees every slot for the next seed.
        std::fill(herd->isEmptyPivot.begin(), herd->isEmptyPivot.end(), false);
        for (int i = 0; i < 4; ++i) {
            Animal* a = Loose({0, 0, 40});
            herd->AddFreindAnimal(a->transform());
            EXPECT_EQ(a->TrianglePosition(), i);
            // Destroying the animal does not free its slot, so the next one still moves on to the
            // following number.
            DestroyImmediate(&a->gameObject());
        }
        Animal* fifth = Loose({0, 0, 40});
        // The lowest free slot is now 4, and a draw may add up to two, which gives 4, 5 or 6. The
        // returned object must be the pivot with that same number.
        GameObject* slot = herd->AddFreindAnimal(fifth->transform());
        int n = fifth->TrianglePosition();
        EXPECT_GE(n, 4);
        EXPECT_LE(n, 6);
        EXPECT_EQ(slot, herd->animalPivots[size_t(n)].Get());
        EXPECT_TRUE(herd->isEmptyPivot[size_t(n)]);
        jumps.insert(n);
        DestroyImmediate(&fifth->gameObject());
    }
    EXPECT_EQ(jumps, (std::set<int>{4, 5, 6})) << "every landing place is drawn";
}

TEST_F(HerdTest, ALaterSlotThatIsTakenOrPastTheLastKeepsTheLowestFreeOne) {
    MakeHerd();
    StartRound();
    const int last = int(herd->isEmptyPivot.size()) - 1;
    for (uint64_t seed = 0; seed < 20; ++seed) {
        Random::InitState(seed);
        // Slots 0-4 free, 5 and 6 taken: the fifth joining animal always gets 4.
        std::fill(herd->isEmptyPivot.begin(), herd->isEmptyPivot.end(), false);
        for (int i = 0; i < 4; ++i) herd->isEmptyPivot[size_t(i)] = true;
        // A draw that lands on 5 or 6 finds the slot taken and must fall back to 4, whatever the
        // seed.
        herd->isEmptyPivot[5] = herd->isEmptyPivot[6] = true;
        Animal* a = Loose({0, 0, 40});
        herd->AddFreindAnimal(a->transform());
        EXPECT_EQ(a->TrianglePosition(), 4);
        // Only the last slot free: it is taken, never a slot past it.
        std::fill(herd->isEmptyPivot.begin(), herd->isEmptyPivot.end(), true);
        // A jump from here would point past the end of the list, so the bound has to be checked
        // before the entry is read.
        herd->isEmptyPivot[size_t(last)] = false;
        // The same animal joins again, which overwrites the slot number it got above.
        herd->AddFreindAnimal(a->transform());
        EXPECT_EQ(a->TrianglePosition(), last);
        DestroyImmediate(&a->gameObject());
    }
}

TEST_F(HerdTest, AFullHerdGivesNoSlotButStillCounts) {
    MakeHerd();
    StartRound();
    std::fill(herd->isEmptyPivot.begin(), herd->isEmptyPivot.end(), true);
    int before = gc->CurrentCatchAnimalCount();
    Animal* a = Loose({0, 0, 40});
    // A caller has to expect null here. The catch is still counted, so the round's goal can be
    // reached with a full herd.
    EXPECT_EQ(herd->AddFreindAnimal(a->transform()), nullptr);
    EXPECT_TRUE(Logged("EROR: No space to new animal"));
    EXPECT_EQ(gc->CurrentCatchAnimalCount(), before + 1);
}

TEST_F(HerdTest, TheHerdHasASlotForEveryAnimalOfTheLargestGoalOfTheShippedTable) {
    // Clears the table set so far, so that SetBalanceData has to provide the shipped one.
    LevelController::Instance()->_balanceData = nullptr;  // the table the game ships
    LevelController::Instance()->SetBalanceData();
    auto table = LevelController::Instance()->_balanceData;
    ASSERT_TRUE(table);
    MakeHerd();
    // The lead runs at the head and takes no slot, so a goal of 20 needs at least 19 slots.
    EXPECT_GE(int(herd->animalPivots.size()), table->LargestGoal() - 1);
    EXPECT_EQ(herd->isEmptyPivot.size(), herd->animalPivots.size());
}

// ---------------------------------------------------------------- losing the lead

TEST_F(HerdTest, AnObstacleThrowsTheLeadOffPromotesTheLastAnimalAndIsIgnoredFor019Seconds) {
    MakeHerd();
    StartRound();
    // Frozen, the herd stays in place while time runs, so the joined animals settle into standing
    // slots and nothing else is met on the way.
    herd->Freez = true;
    std::vector<Animal*> joined = JoinAndSettle(3);
    ASSERT_EQ(TakenSlots(), 3);
    for (Animal* a : joined) ASSERT_TRUE(a->isParented && !a->isAttached) << "settled";
    GameObject* oldLead = herd->LoadedAnimal();
    Ref<GameObject> oldLeadRef = oldLead;
    // Promotion goes by slot number and not by the order of joining, so the animal with the
    // highest slot is looked up here.
    Animal* last = joined[0];
    for (Animal* a : joined)
        if (a->TrianglePosition() > last->TrianglePosition()) last = a;
    int count = gc->CurrentCatchAnimalCount();

    Touch("indestructible");
    // One hit costs one animal. The promoted animal gives up its slot, so three taken slots become
    // two, while the old lead leaves the herd and the count.
    EXPECT_EQ(gc->CurrentCatchAnimalCount(), count - 1);
    EXPECT_EQ(TakenSlots(), 2);
    EXPECT_EQ(herd->LoadedAnimal(), &last->gameObject());
    EXPECT_EQ(last->transform().parent(), &herd->transform());
    EXPECT_EQ(herd->mainCirclePointer->transform().parent(), &last->transform());
    // The thrown animal has no parent and a body that is not kinematic, so physics moves it and it
    // no longer follows the head.
    EXPECT_EQ(oldLead->transform().parent(), nullptr);
    auto* body = oldLead->GetComponent<Rigidbody>();
    ASSERT_TRUE(body);
    EXPECT_FALSE(body->isKinematic());
    EXPECT_TRUE(herd->fenceCollition);
    EXPECT_FALSE(herd->allowRotate);

    RunSeconds(0.1);
    Touch("indestructible");  // still recovering: ignored
    EXPECT_EQ(TakenSlots(), 2);
    // Together with the 0.1 s above this makes 0.25 s, past the 0.19 s during which further hits
    // are ignored.
    RunSeconds(0.15);  // 0.25 s after the hit the recovery is over
    EXPECT_FALSE(herd->fenceCollition);
    EXPECT_TRUE(herd->allowRotate);
    EXPECT_FLOAT_EQ(herd->_speed, 10.0f);
    // The tail is slower than the head after a recovery: 10 × 0.5 / 1.2 is about 4.17.
    EXPECT_FLOAT_EQ(herd->_tailSpeed, 10.0f * 0.5f / 1.2f);
    // With the recovery over, a touch counts again and takes the slots from two to one.
    Touch("indestructible");
    EXPECT_EQ(TakenSlots(), 1);

    // The promoted animal flies to the head and takes the lead role; the thrown one tumbles away.
    RunSeconds(1.0);
    EXPECT_TRUE(last->isMoveToHead && last->isAttached && last->isParented) << "lead role";
    RunSeconds(5.0);
    EXPECT_FALSE(oldLeadRef) << "destroyed after its tumble";
}

TEST_F(HerdTest, ASlotWhoseAnimalCannotBePromotedIsSkipped) {
    MakeHerd();
    StartRound();
    herd->Freez = true;
    std::vector<Animal*> joined = JoinAndSettle(2);
    // The highest taken slot holds an animal still on its way (no child yet).
    herd->isEmptyPivot[8] = true;
    // Slot 8 is marked as taken but holds no animal, so the search from the top has to go on
    // downwards instead of promoting nothing.
    Touch("indestructible");
    Animal* expected = joined[0]->TrianglePosition() > joined[1]->TrianglePosition() ? joined[0] : joined[1];
    EXPECT_EQ(herd->LoadedAnimal(), &expected->gameObject());
}

TEST_F(HerdTest, AnObstacleWithOnlyTheLeadPausesTheTimerHidesTheLeadAndOffersTheSecondChance) {
    MakeHerd();
    StartRound();
    GameObject* lead = herd->LoadedAnimal();
    Touch("indestructible");
    EXPECT_TRUE(gc->isPause);
    EXPECT_FALSE(lead->activeSelf());
    EXPECT_TRUE(gc->IsSecondChance());
    EXPECT_FLOAT_EQ(herd->_speed, 0.0f);
    // Waits well past the 0.19 s recovery, which would otherwise set the speed back to 10.
    RunSeconds(0.5);
    EXPECT_FLOAT_EQ(herd->_speed, 0.0f) << "the recovery does not restart a herd in its second chance";
    EXPECT_FALSE(herd->allowRotate);

    // Resuming undoes what the hit did: the timer runs again and the hidden lead is shown, so it
    // is the same animal that carries on.
    herd->ResumeGameOnSecondChance();
    EXPECT_FALSE(gc->isPause);
    EXPECT_TRUE(lead->activeSelf());
}

// ---------------------------------------------------------------- hay

TEST_F(HerdTest, AnActiveHayStackStopsTheHerdAndEatsAnAnimalOnEntryAndEvery03Seconds) {
    MakeHerd();
    StartRound();
    herd->Freez = true;
    JoinAndSettle(6);
    ASSERT_EQ(TakenSlots(), 6);
    Hay* hay = TouchHay(10);
    EXPECT_TRUE(herd->hayCollition);
    EXPECT_FLOAT_EQ(herd->_speed, 0.0f);
    // The tail creeps on at 0.1 while the head stands still, so the two speeds are set separately.
    EXPECT_FLOAT_EQ(herd->_tailSpeed, 0.1f);
    // The first animal is eaten on contact, before any time has passed: six become five.
    EXPECT_EQ(TakenSlots(), 5);
    struct Step {
        double wait;
        int taken;
    } steps[] = {{0.15, 5}, {0.3, 4}, {0.3, 3}, {0.3, 2}};
    // The waits add up to checks at 0.15, 0.45, 0.75 and 1.05 s, halfway between the meals at 0.3,
    // 0.6 and 0.9 s. A frame more or less therefore cannot change the result.
    for (const Step& s : steps) {
        RunSeconds(s.wait);
        EXPECT_EQ(TakenSlots(), s.taken) << "at " << Time::time();
    }
    herd->OnTriggerExit(*hay->hayCollider);  // the head leaves the stack
    EXPECT_FALSE(herd->hayCollition);
    EXPECT_FLOAT_EQ(herd->_speed, 10.0f);
    // Leaving the hay sets the tail to 5, not to the 4.17 that follows an obstacle.
    EXPECT_FLOAT_EQ(herd->_tailSpeed, 5.0f);
    RunSeconds(1.0);
    EXPECT_EQ(TakenSlots(), 2) << "nothing more once out of the hay";
}

TEST_F(HerdTest, TheHayRoutineStopsWhenTheStackIsGoneOrTheSecondChanceOpens) {
    MakeHerd();
    StartRound();
    herd->Freez = true;
    JoinAndSettle(6);
    Hay* hay = TouchHay(10);
    // One animal goes on entry and one at 0.3 s, so four of six are left.
    RunSeconds(0.4);
    EXPECT_EQ(TakenSlots(), 4);
    hay->destroyHay();
    RunSeconds(1.0);
    EXPECT_EQ(TakenSlots(), 4);

    TouchHay(10, {0.0f, 0.0f, 60.0f});
    // The new stack eats one on entry, which shows that the routine can start again after the
    // first stack has gone.
    EXPECT_EQ(TakenSlots(), 3);
    // Set directly, so the running routine has to look at this flag before each further animal.
    gc->inSecondChance = true;
    RunSeconds(1.0);
    EXPECT_EQ(TakenSlots(), 3);
}

TEST_F(HerdTest, AHayStackThatIsNoLongerActiveIsPassedThrough) {
    MakeHerd();
    StartRound();
    herd->Freez = true;
    JoinAndSettle(2);
    GameObject* go = GameObject::Create("Hay");
    go->SetTag("HayStack");
    auto* c = go->AddComponent<BoxCollider>(BoxColliderSettings{{}, {1, 1, 1}, true});
    // A disabled collider stands for a stack that is no longer active. The handler is called by
    // hand, so it has to make this check itself.
    c->SetEnabled(false);
    herd->OnTriggerEnter(*c);
    EXPECT_FALSE(herd->hayCollition);
    EXPECT_EQ(TakenSlots(), 2);
}

// ---------------------------------------------------------------- pay-outs

TEST_F(HerdTest, AFriendlyAnimalAndACoinEachPayOneCoinAndOnlyTheCoinLeavesABurst) {
    MakeHerd();
    StartRound();
    auto* coins = CoinController::Instance();
    // Payments are measured from the balance at the start, whatever it is.
    int start = coins->Coins();

    GameObject* friendlyGo = GameObject::Create("Chick");
    friendlyGo->SetTag("FriendlyAnimal");
    auto* col = friendlyGo->AddComponent<BoxCollider>(BoxColliderSettings{{}, {1, 1, 1}, true});
    auto* friendly = friendlyGo->AddComponent<FriendlyAnimal>();
    herd->OnTriggerEnter(*col);
    EXPECT_EQ(coins->Coins(), start + 1);
    EXPECT_TRUE(friendly->IsDead());
    EXPECT_EQ(friendly->State(), FriendlyAnimalStates::DEAD);
    // With its collider off the animal causes no further contact, so it pays once.
    EXPECT_FALSE(col->enabled());
    // Still unset after the animal, so the burst found below can only come from the coin.
    EXPECT_FALSE(herd->coinParticles);

    Collider& coin = Touch("Coin", {2.0f, 1.7f, 3.0f});
    EXPECT_EQ(coins->Coins(), start + 2);
    EXPECT_FALSE(coin.gameObject().activeSelf());
    ASSERT_TRUE(herd->coinParticles);
    // The burst takes x and z from the coin but has a height of its own: 0.8 instead of 1.7.
    EXPECT_EQ(herd->coinParticles->transform().position(), Vector3(2.0f, 0.8f, 3.0f));
}

TEST_F(HerdTest, AClockAddsFiveSecondsOnce) {
    MakeHerd();
    StartRound();
    int t = gc->TimerCurrentValue();
    GameObject* clock = Instantiate(Resources::LoadTemplate("World/Clock"), Vector3(0, 0, 50), Quat::identity);
    Collider& collider = *clock->GetComponent<Collider>();
    herd->OnTriggerEnter(collider);
    EXPECT_EQ(gc->TimerCurrentValue(), t + 5);
    // Turning the collider off is what keeps one clock from paying twice.
    EXPECT_FALSE(collider.enabled());
}

// ---------------------------------------------------------------- steering and the tail

TEST_F(HerdTest, ASmallDeflectionKeepsTheHeadingAndAFullOneTurnsTheHerd) {
    MakeHerd();
    StartRound();
    // Each axis is 0.07, and the length of the two together is about 0.099, just under the limit
    // of 0.1.
    Input::SetAxis("X", 0.07f);
    Input::SetAxis("Y", 0.07f);
    RunSeconds(1.0);
    EXPECT_NEAR(herd->transform().position().x, 0.0f, 1e-4f) << "|input| ≤ 0.1 is no input";
    // Without input the herd runs straight ahead, and a speed of 10 for one second covers 10
    // units.
    EXPECT_NEAR(herd->transform().position().z, 10.0f, 0.3f);
    Input::SetAxis("X", 1.0f);
    Input::SetAxis("Y", 0.0f);
    RunSeconds(1.0);
    Vector3 f = herd->transform().forward();
    EXPECT_GT(f.x, 0.99f) << "a full right deflection runs along +x";
}

TEST_F(HerdTest, TheTailSegmentsTrailTheHeadAtAFixedGap) {
    MakeHerd();
    StartRound();
    // Lined up at the start, and after three seconds of running, each segment keeps the
    // gap g of the follow rule: (1 − f)(g + s) = g, with f = tail speed × step, s = speed × step.
    const float dt = Time::fixedDeltaTime(), f = 10.0f * 0.5f / 1.2f * dt;
    // The follow rule solved for g gives g = (1 − f)s / f. With a step of 0.02 s, for example, f
    // is about 0.083 and s is 0.2, so the gap is 2.2.
    const float gap = (1.0f - f) * 10.0f * dt / f;
    // The tolerance is wider at the start than after three seconds of running, when the chain has
    // settled.
    EXPECT_NEAR(herd->transform().position().z - herd->animalLines[0]->transform().position().z, gap, 0.25f);
    RunSeconds(3.0);
    // Each segment is measured against the one before it, and the first against the head.
    Vector3 previous = herd->transform().position();
    for (int i = 0; i < 4; ++i) {
        Vector3 p = herd->animalLines[size_t(i)]->transform().position();
        EXPECT_NEAR(previous.z - p.z, gap, 0.05f) << "segment " << i;
        EXPECT_NEAR(p.x, 0.0f, 1e-3f);
        EXPECT_GT(herd->animalLines[size_t(i)]->transform().forward().z, 0.99f) << "looks along the line";
        previous = p;
    }
}

TEST_F(HerdTest, TheHerdStandsStillBeforeTheRoundAndWhileFrozen) {
    MakeHerd();
    // Full deflection is applied before the round starts, so standing still cannot be due to a
    // lack of input.
    Input::SetAxis("X", 1.0f);
    RunSeconds(0.5);
    EXPECT_EQ(herd->transform().position(), Vec3::zero);
    StartRound();
    herd->Freez = true;
    const Vector3 at = herd->transform().position();
    RunSeconds(0.5);
    EXPECT_EQ(herd->transform().position(), at);
    herd->Freez = false;
    // Unlike Freez, this flag stops only the movement: with the input still held to the right, the
    // heading turns towards +x on the spot.
    herd->locked = true;
    RunSeconds(0.5);
    EXPECT_EQ(herd->transform().position(), at) << "locked: turns but does not move";
    EXPECT_GT(herd->transform().forward().x, 0.9f);
}

}  // namespace

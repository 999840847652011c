// Tractors, hay stacks, boxes, bombs, cages and clocks: what each contact does, with
// its timings.
#include <gtest/gtest.h>

#include "engine/core/Routine.h"
#include "engine/media/AudioSource.h"
#include "engine/media/ParticleSystem.h"
#include "engine/media/Renderer.h"
#include "engine/ui/Graphic.h"
#include "game/core/Clock.h"
#include "game/world/Animal.h"
#include "game/world/FriendlyAnimal.h"
#include "game/world/Obstacles.h"
#include "tests/game/world/WorldFixture.h"

using namespace world_testing;

namespace {

// Contacts are made by calling the trigger methods directly with a chosen collider, and time moves
// only when a test runs frames or seconds. A test can therefore look at the state right after a
// contact and again at an exact moment later.
class ItemsTest : public WorldTest {
protected:
    void SetUp() override {
        WorldTest::SetUp();
        // The level must be chosen before the scene is built from it; the two frames after that
        // let the new objects start up.
        UseLevel(kEmptyMap);
        BuildScene();
        RunFrames(2);
        // The round runs (its goal is set), but the herd and the tractors stand still
        // until a test lets them go.
        game->ActualStartGame();
        game->isGameStarted = false;
        game->isPause = true;  // and the round's timer does not run out
    }

    // Each new thing stands on a spot of its own, far off the map, so that only the
    // contacts a test makes happen.
    Vector3 FreeSpot() { return {300.0f + 12.0f * float(_spots++), 0.0f, 300.0f}; }

    TractorBehaviour* Tractor(int size) { return Tractor(size, FreeSpot() + Vector3(0, 0.4f, 0)); }
    // `size` is an index into kSizes and must be 0 to 3, where 3 is the huge tractor whose rules
    // differ.
    TractorBehaviour* Tractor(int size, const Vector3& at) {
        GameObject* go = Instantiate(std::string("World/Tractor_") + kSizes[size], &map->transform());
        go->transform().SetPosition(at);
        return go->GetComponent<TractorBehaviour>();
    }

    // A collider on an object with `tag`.
    Collider& Thing(const char* tag) { return Thing(tag, FreeSpot()); }
    // The object carries just a tag and a box, so a contact with it shows what the tag alone
    // decides. The position is set before the collider is added.
    Collider& Thing(const char* tag, const Vector3& at) {
        GameObject* go = GameObject::Create(tag);
        go->SetTag(tag);
        go->transform().SetPosition(at);
        return *go->AddComponent<BoxCollider>();
    }

    // Counts up and is not reset within a test, so no spot is handed out twice: the first is at x
    // = 300, the next at 312. The framework makes a new fixture object for each test, which starts
    // it at zero again.
    int _spots = 0;

    Collider& HerdCollider() { return *herd->GetComponent<Collider>(); }

    // Counts coins in the whole scene, including those left by earlier steps, so tests compare it
    // with a value taken before.
    static int Coins() { return int(GameObject::FindGameObjectsWithTag("Coin").size()); }

    // A loose animal that joins the herd and settles in its slot.
    Animal* SettledAnimal() {
        GameObject* go = Instantiate("Actors/Animal_2", &map->transform());
        go->transform().SetPosition(herd->transform().position() + Vector3(1, 0, -1));
        Animal* a = go->GetComponent<Animal>();
        a->AddFreindAnimal(a->transform());
        // Joining is not instant: the animal has to reach its slot before isParented is set, and a
        // tractor can take it only then. The wait is limited, so a test that depends on the result
        // should check the flag.
        Engine::RunUntil([a] { return a->isParented; }, 600);
        return a;
    }

    static constexpr const char* kSizes[4] = {"small", "medium", "big", "huge"};
};

TEST_F(ItemsTest, ATractorIsWreckedByEachHardThing) {
    // A new tractor is made for each tag, since a wrecked one has its colliders off and both
    // speeds at zero.
    for (const char* tag : {"Tractor", "Player", "Cage", "indestructible"}) {
        SCOPED_TRACE(tag);
        TractorBehaviour* t = Tractor(0);
        t->OnTriggerEnter(Thing(tag));
        EXPECT_TRUE(t->IsDestroyed);
        EXPECT_FALSE(t->tractorMesh->activeSelf());
        EXPECT_TRUE(t->tractorDestroy->activeSelf());
        for (const auto& c : t->tractorCollider) EXPECT_FALSE(c->enabled());
        EXPECT_EQ(t->tractorSpeed, 0.0f);
        EXPECT_EQ(t->rotationSpeed, 0.0f);
        // The two waits bracket the moment the wreck disappears: still there at 4.9 s, gone by 4.9
        // + 0.2 = 5.1 s.
        RunSeconds(4.9);
        EXPECT_TRUE(t->gameObject().activeSelf());
        EXPECT_LT(t->tractorSplash->color().a, 0.85f) << "the splash fades from 3 s to 4 s";
        RunSeconds(0.2);
        EXPECT_FALSE(t->gameObject().activeSelf());
    }
}

TEST_F(ItemsTest, TheHugeTractorIsWreckedOnlyByABomb) {
    TractorBehaviour* huge = Tractor(3);
    // The same tractor takes all four contacts, so none of them may wreck it. A real bomb is used
    // below because that contact must also set the bomb off.
    for (const char* tag : {"Tractor", "Cage", "indestructible", "Animal"}) huge->OnTriggerEnter(Thing(tag));
    EXPECT_FALSE(huge->IsDestroyed);
    GameObject* bomb = Instantiate("World/Bomb");
    bomb->transform().SetPosition(FreeSpot());
    huge->OnTriggerEnter(*bomb->GetComponent<Collider>());
    EXPECT_TRUE(huge->IsDestroyed);
    EXPECT_FALSE(bomb->GetComponent<Collider>()->enabled()) << "the bomb went off";
}

TEST_F(ItemsTest, EveryTractorBreaksFencesKillsFriendlyAnimalsAndSetsOffBombs) {
    // The smallest and the huge tractor stand for both ends of the size range. The bomb comes last
    // because it wrecks the tractor, and the fence and the chick must be met by one that still
    // drives.
    for (int size : {0, 3}) {
        SCOPED_TRACE(size);
        TractorBehaviour* t = Tractor(size);
        Collider& fence = Thing("destroyableFence");
        // Copied before the contact, to compare with where the particles are placed once the fence
        // is hidden.
        Vector3 at = fence.transform().position();
        t->OnTriggerEnter(fence);
        EXPECT_FALSE(fence.gameObject().activeSelf());
        ASSERT_TRUE(t->fenceDestroyParticles);
        EXPECT_EQ(t->fenceDestroyParticles->transform().position(), at);
        EXPECT_FALSE(t->IsDestroyed);
        GameObject* chick = Instantiate("World/Friendly_chicken");
        chick->transform().SetPosition(FreeSpot());
        t->OnTriggerEnter(*chick->GetComponent<Collider>());
        EXPECT_TRUE(chick->GetComponent<FriendlyAnimal>()->IsDead());
        EXPECT_FALSE(t->IsDestroyed);
        GameObject* bomb = Instantiate("World/Bomb");
        bomb->transform().SetPosition(FreeSpot());
        t->OnTriggerEnter(*bomb->GetComponent<Collider>());
        EXPECT_TRUE(t->IsDestroyed);
    }
}

TEST_F(ItemsTest, ATractorTakesOneSettledAnimalIntoACage) {
    Animal* first = SettledAnimal();
    Animal* second = SettledAnimal();
    ASSERT_TRUE(first->isParented && second->isParented);
    int count = herd->GetAnimalCount();
    TractorBehaviour* t = Tractor(1);
    // Taken as a copy before the contact, because the animal is then moved under the cage. Both
    // the cage and the animal must end up at this spot.
    Vector3 where = first->transform().position();
    t->OnTriggerEnter(*first->GetComponent<Collider>());
    EXPECT_TRUE(first->isCatched);
    EXPECT_EQ(t->catchedAnimalAmount, 1);
    EXPECT_EQ(t->rotationSpeed, 0.0f) << "it drives straight on";
    EXPECT_EQ(herd->GetAnimalCount(), count - 1);
    auto cages = All<CageComponents>();
    ASSERT_EQ(cages.size(), 1u);
    EXPECT_EQ(cages[0]->transform().position(), where);
    EXPECT_EQ(cages[0]->catchedAnimal.Get(), first);
    EXPECT_EQ(first->transform().parent(), cages[0]->GetCageObject());
    EXPECT_LT(Vec3::Distance(first->transform().position(), where), 1e-4f);
    // The second animal is settled and could be taken, so the refusal comes from the tractor
    // having one already.
    t->OnTriggerEnter(*second->GetComponent<Collider>());
    EXPECT_FALSE(second->isCatched) << "one animal per tractor";
    EXPECT_EQ(All<CageComponents>().size(), 1u);
    // Another tractor cannot take the caged one again.
    TractorBehaviour* other = Tractor(0);
    other->OnTriggerEnter(*first->GetComponent<Collider>());
    EXPECT_EQ(other->catchedAnimalAmount, 0);
}

TEST_F(ItemsTest, AFlyingAnimalOrOneWhileTakingIsOffCannotBeTaken) {
    GameObject* go = Instantiate("Actors/Animal_2", &map->transform());
    go->transform().SetPosition(herd->transform().position() + Vector3(4, 0, -4));
    Animal* flying = go->GetComponent<Animal>();
    flying->AddFreindAnimal(flying->transform());
    TractorBehaviour* t = Tractor(0);
    // No frame has run since the animal joined, so it is still on its way to its slot.
    t->OnTriggerEnter(*go->GetComponent<Collider>());
    EXPECT_FALSE(flying->isCatched);
    Animal* settled = SettledAnimal();
    // Switched off after the animal has settled, so that this flag is the one thing left to stop
    // the catch; the tractor has taken nothing so far.
    game->LetTakeAnimal = false;
    t->OnTriggerEnter(*settled->GetComponent<Collider>());
    EXPECT_FALSE(settled->isCatched);
}

TEST_F(ItemsTest, TheHugeTractorStartsTheGameOverOnceHoweverManyOfItsBoxesTouch) {
    TractorBehaviour* huge = Tractor(3);
    // With two or more boxes one tractor can report the herd more than once, which is the case
    // tested here.
    ASSERT_GE(huge->tractorCollider.size(), 2u);
    // The number of running routines shows whether a contact started one: it must rise after the
    // first contact and stay the same after the second.
    size_t before = Routines::RunningCount();
    huge->OnTriggerEnter(HerdCollider());
    size_t afterOne = Routines::RunningCount();
    huge->OnTriggerEnter(HerdCollider());  // the second box
    EXPECT_EQ(Routines::RunningCount(), afterOne) << "no second game-over routine";
    EXPECT_GT(afterOne, before);
    EXPECT_TRUE(huge->GameOverStarted());
    EXPECT_FALSE(huge->IsDestroyed);
    EXPECT_FALSE(game->GameOver);
    // The window opens although isPause has been set since SetUp, so that flag does not hold back
    // this delay.
    RunSeconds(1.05);
    EXPECT_TRUE(game->GameOver) << "the game-over window opened 1 s later";
}

TEST_F(ItemsTest, TractorsStandStillUntilPlayThenDriveSidewaysAtTheHerd) {
    // The level is replaced after the scene was built, so it reaches only the tractor made below.
    // The leading comma works because kEmptyMap is itself a bare list of members.
    UseLevel(std::string(kEmptyMap) + R"(,"TractorsData":[{"TractorSize":1,"Speed":6,"RotationSpeed":3}])");
    Vector3 home(-400, 0, -400);
    PutHerdAt(home);
    TractorBehaviour* t = Tractor(1, home + Vector3(20, 0.45f, 0));
    RunSeconds(0.5);
    EXPECT_EQ(t->transform().position(), home + Vector3(20, 0.45f, 0));
    EXPECT_FLOAT_EQ(t->tractorSpeed, 6.0f);
    EXPECT_FLOAT_EQ(t->rotationSpeed, 3.0f);
    EXPECT_FALSE(t->tractorSound);
    herd->Freez = true;  // the herd stands where it is
    // isPause is still true here, so isGameStarted is what lets the tractor drive and start its
    // sound.
    game->isGameStarted = true;
    RunSeconds(3.0);
    EXPECT_TRUE(t->tractorSound);
    EXPECT_GT(t->tractorAudioSource->volume(), 0.1f) << "the engine sound fades in";
    // A tractor travels along its own negative x axis, not along its forward axis, so that axis
    // has to point at the herd. Height is dropped from both vectors; a product above 0.95 means
    // they are within about 18 degrees.
    Vector3 left = t->transform().rotation() * Vector3(-1, 0, 0);
    Vector3 toHerd = Vec3::Normalize(herd->transform().position() - t->transform().position());
    EXPECT_GT(Vec3::Dot(Vector3(left.x, 0, left.z), Vector3(toHerd.x, 0, toHerd.z)), 0.95f);
    // The bound is 20 - 6 * 2.5 = 5 units. Three seconds at speed 6 could cover 18, so half a
    // second is left for turning towards the herd.
    EXPECT_LT(Vec3::Distance(t->transform().position(), herd->transform().position()), 20.0f - 6.0f * 2.5f);
    // Without steering it keeps its heading.
    t->rotationSpeed = 0;
    Quaternion heading = t->transform().rotation();
    RunSeconds(0.5);
    EXPECT_LT(Quat::Angle(heading, t->transform().rotation()), 1e-3f);
}

// The level from SetUp lists no tractors, so the speeds are fallbacks. The huge tractor has a pair
// of its own, 15 and 55, instead of the 8 and 2 of the big one. One frame is run before reading
// them.
TEST_F(ItemsTest, ATractorOfASizeTheLevelDoesNotListDrivesAtEightWithTwo) {
    TractorBehaviour* t = Tractor(2);
    RunFrames(1);
    EXPECT_FLOAT_EQ(t->tractorSpeed, 8.0f);
    EXPECT_FLOAT_EQ(t->rotationSpeed, 2.0f);
    TractorBehaviour* huge = Tractor(3);
    RunFrames(1);
    EXPECT_FLOAT_EQ(huge->tractorSpeed, 15.0f);
    EXPECT_FLOAT_EQ(huge->rotationSpeed, 55.0f);
}

TEST_F(ItemsTest, AHayStackBreaksAtTheFirstHitIntoFiveToEighteenCoins) {
    int least = 99, most = 0;
    for (uint64_t seed = 1; seed <= 40; ++seed) {
        Random::InitState(seed);
        GameObject* go = Instantiate("World/Hay_bale", &map->transform());
        go->transform().SetPosition(FreeSpot());
        // Marked as filled by hand, because this stack was not placed by the map fill; the check
        // below can then see the mark change to false.
        fill->FilledSpawnPoints[go->transform().position()] = true;
        Hay* hay = go->GetComponent<Hay>();
        int before = Coins();
        hay->CallDecreaseHayHP(herd);
        EXPECT_FALSE(hay->isActive);
        EXPECT_FALSE(hay->hayMesh->activeSelf());
        EXPECT_FALSE(hay->hayCollider->enabled());
        EXPECT_FALSE(fill->FilledSpawnPoints[go->transform().position()]) << "its point is emptied";
        EXPECT_EQ(Coins() - before, 1) << "the first coin at once";
        RunFrames(2);  // 0.033 s
        EXPECT_EQ(Coins() - before, 1);
        RunFrames(1);  // 0.05 s
        EXPECT_EQ(Coins() - before, 2) << "then one every 0.05 s";
        // Long enough for the largest stack: 18 coins are one at once and 17 more at 0.05 s each,
        // so the last comes at 0.85 s.
        RunSeconds(1.0);
        int n = Coins() - before;
        least = std::min(least, n);
        most = std::max(most, n);
    }
    EXPECT_GE(least, 5);
    EXPECT_LE(most, 18);
    // These two bounds check the spread, not the limits. A fixed count of 10 would pass the 5 and
    // 18 above but fail here.
    EXPECT_LT(least, 8);
    EXPECT_GT(most, 14);
}

TEST_F(ItemsTest, ATractorDestroysHayWithoutCoinsAndFreesOnlyAHerdThatHitIt) {
    // The herd stands in a stack it has not hit: `player` is none, nothing to release.
    GameObject* go = Instantiate("World/Hay_stack", &map->transform());
    go->transform().SetPosition(FreeSpot());
    Hay* hay = go->GetComponent<Hay>();
    hay->OnTriggerEnter(HerdCollider());
    ASSERT_TRUE(hay->onPlayerStay);
    ASSERT_FALSE(hay->player);
    // Raised by hand to see whether the tractor's contact clears it. It must stay raised, because
    // this stack has no `player` to release.
    herd->hayCollition = true;
    int before = Coins();
    TractorBehaviour* t = Tractor(0);
    hay->OnTriggerEnter(*t->tractorCollider[0]);
    EXPECT_FALSE(hay->isActive);
    RunSeconds(1.0);
    EXPECT_EQ(Coins(), before);
    EXPECT_TRUE(herd->hayCollition) << "no herd hit this stack";
    // A stack the herd has hit (two hits to break here) lets it move on.
    GameObject* go2 = Instantiate("World/Hay_stack", &map->transform());
    go2->transform().SetPosition(FreeSpot());
    Hay* tough = go2->GetComponent<Hay>();
    // Both values are set because the bar shows health divided by its base: one hit leaves 1 of 2,
    // a fill of 0.5.
    tough->hayHealth = tough->hayHealthBase = 2;
    tough->CallDecreaseHayHP(herd);
    EXPECT_TRUE(tough->isActive);
    EXPECT_FLOAT_EQ(tough->hayHealthImage->fillAmount(), 0.5f);
    tough->OnTriggerStay(HerdCollider());
    // Raised again after the stay call, so the false seen below can come only from the tractor's
    // contact.
    herd->hayCollition = true;
    tough->OnTriggerEnter(*t->tractorCollider[0]);
    EXPECT_FALSE(tough->isActive);
    EXPECT_FALSE(herd->hayCollition);
    tough->OnTriggerExit(*t->tractorCollider[0]);
    EXPECT_FALSE(tough->onPlayerStay) << "only a leaving tractor clears the flag";
}

TEST_F(ItemsTest, BoxesReleaseTheirContentsAfterATenthOfASecond) {
    struct Case {
        BoxType type;
        const char* tag;
        int least, most;
    };
    // RANDOM and NONE release nothing if a box still has them when it is hit. Their tag serves
    // only to show that the number of coins does not change.
    const Case cases[] = {{BoxType::COIN, "Coin", 2, 4},
                          {BoxType::BOMB, "Bomb", 1, 1},
                          {BoxType::TIME, "Clock", 1, 1},
                          {BoxType::RANDOM, "Coin", 0, 0},
                          {BoxType::NONE, "Coin", 0, 0}};
    for (const Case& c : cases) {
        for (uint64_t seed = 1; seed <= 6; ++seed) {
            SCOPED_TRACE(::testing::Message() << int(c.type) << " seed " << seed);
            Random::InitState(seed);
            GameObject* go = Instantiate("World/Box", &map->transform());
            go->transform().SetPosition(FreeSpot());
            fill->FilledSpawnPoints[go->transform().position()] = true;
            Box* box = go->GetComponent<Box>();
            // Set before the contact, which reads it to choose what comes out.
            box->Type = c.type;
            size_t before = GameObject::FindGameObjectsWithTag(c.tag).size();
            box->CollideWithPlayer();
            EXPECT_FALSE(box->boxCollider->enabled());
            EXPECT_FALSE(box->boxMesh->activeSelf());
            EXPECT_FALSE(fill->FilledSpawnPoints[go->transform().position()]);
            RunFrames(5);  // 0.083 s
            EXPECT_EQ(GameObject::FindGameObjectsWithTag(c.tag).size(), before) << "nothing before 0.1 s";
            RunFrames(1);  // 0.1 s
            auto made = GameObject::FindGameObjectsWithTag(c.tag);
            if (c.most > 0) {
                // Stops the test if nothing came out, so back() below is not called on an empty
                // list. That call also relies on the newest object being last.
                ASSERT_EQ(made.size(), before + 1) << "the first after 0.1 s";
                if (c.type != BoxType::COIN) {
                    Collider* col = made.back()->GetComponent<Collider>();
                    EXPECT_FALSE(col->enabled()) << "untouchable at first";
                    RunFrames(17);  // 0.283 s after it came out
                    EXPECT_FALSE(col->enabled());
                    RunFrames(1);  // 0.3 s
                    EXPECT_TRUE(col->enabled()) << "touchable from 0.3 s on";
                }
            }
            // Gives a coin box time to release the rest of its 2 to 4 coins, and would also reveal
            // a second bomb or clock.
            RunSeconds(0.6);
            int n = int(GameObject::FindGameObjectsWithTag(c.tag).size() - before);
            EXPECT_GE(n, c.least);
            EXPECT_LE(n, c.most);
        }
    }
}

TEST_F(ItemsTest, ABombGoesOffOnce) {
    GameObject* go = Instantiate("World/Bomb");
    go->transform().SetPosition(FreeSpot());
    Bomb* bomb = go->GetComponent<Bomb>();
    EXPECT_TRUE(bomb->_fire->activeSelf());
    EXPECT_FALSE(bomb->_explosion->activeSelf());
    // Copied while the explosion still hangs under the bomb. Going off detaches it and lifts it by
    // 1, so it no longer follows what happens to the bomb's object.
    Vector3 boomAt = bomb->_explosion->transform().position();
    bomb->CollideWithPlayer();
    // With its collider off the bomb gets no further contact, which is what keeps it to a single
    // explosion.
    EXPECT_FALSE(bomb->_collider->enabled());
    EXPECT_FALSE(bomb->_fire->activeSelf());
    EXPECT_FALSE(bomb->_model->activeSelf());
    EXPECT_TRUE(bomb->_explosion->activeSelf());
    EXPECT_EQ(bomb->_explosion->transform().parent(), nullptr);
    EXPECT_LT(Vec3::Distance(bomb->_explosion->transform().position(), boomAt + Vector3(0, 1, 0)), 1e-4f);
}

TEST_F(ItemsTest, ACageOpensOnlyFromEightTenthsOfASecond) {
    Animal* a = SettledAnimal();
    TractorBehaviour* t = Tractor(0);
    t->OnTriggerEnter(*a->GetComponent<Collider>());
    CageComponents* cage = All<CageComponents>().at(0);
    // The limit of 0.8 s is bracketed by contacts at 0.75 s and 0.85 s. The early touch is not
    // remembered, so the herd has to touch the cage again once it may open.
    RunSeconds(0.75);
    cage->OnTriggerEnter(HerdCollider());
    EXPECT_TRUE(a->isCatched) << "sealed for 0.8 s";
    EXPECT_FALSE(cage->allowDestroy);
    RunSeconds(0.1);
    EXPECT_TRUE(cage->allowDestroy);
    cage->OnTriggerEnter(HerdCollider());
    EXPECT_FALSE(a->isCatched);
    EXPECT_FALSE(a->isParented);
    EXPECT_FALSE(cage->GetComponent<BoxCollider>()->enabled());
    for (MeshRenderer* r : cage->cageModel->GetComponentsInChildren<MeshRenderer>()) {
        // The animal hangs under the cage, so its own renderers may turn up in this list; they are
        // skipped because the freed animal must stay visible.
        if (r->gameObject().transform().IsChildOf(&a->transform())) continue;
        EXPECT_FALSE(r->enabled()) << "the bars vanish";
    }
    EXPECT_EQ(a->transform().parent(), cage->GetCageObject()) << "the animal waits in place";
}

TEST_F(ItemsTest, TwoClocksAddTenSecondsAndNoneCountsTwice) {
    GameObject* a = Instantiate("World/Clock");
    GameObject* b = Instantiate("World/Clock");
    a->transform().SetPosition(FreeSpot());
    b->transform().SetPosition(FreeSpot());
    // Each clock is worth 5 s. No frame runs between this reading and the next, so the countdown
    // cannot disturb the difference of exactly 10.
    int start = game->TimerCurrentValue();
    a->GetComponent<::Clock>()->CollideWithPlayer();
    b->GetComponent<::Clock>()->CollideWithPlayer();
    EXPECT_EQ(game->TimerCurrentValue(), start + 10);
    // The collider goes off at the first contact, so the same clock cannot be collected again
    // while its particles play.
    EXPECT_FALSE(a->GetComponent<Collider>()->enabled());
    EXPECT_FALSE(a->GetComponent<::Clock>()->_model->activeSelf());
    EXPECT_TRUE(a->GetComponent<::Clock>()->_hitParticle->gameObject().activeSelf());
}

}  // namespace

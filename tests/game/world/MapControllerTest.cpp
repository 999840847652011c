// The map controller: the map of the selected location, the open kinds, tractor
// spawning near the herd, the game-over tractor and the replacement of lost animals.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <set>

#include "game/world/Obstacles.h"
#include "game/world/PointsParent.h"
#include "tests/game/world/WorldFixture.h"

using namespace world_testing;

namespace {

// Level text is a list of fields without outer braces, so the additions start with a comma to
// continue kEmptyMap. It sets one tractor entry, a 2 s interval and a limit of 5.
const std::string kOneSmallTractor =
    std::string(kEmptyMap) + R"(,"_tractorTimeGeneration":2,"MaxTractorCount":5,)"
                             R"("TractorsData":[{"TractorSize":0,"Speed":6,"RotationSpeed":2}])";

TEST_F(WorldTest, TheMapOfTheSelectedLocationIsBuiltWithItsWeather) {
    struct Case {
        int location;
        const char* name;
        bool rain, snow, light;
    };
    const Case cases[] = {{0, "Map_rancho_1", false, false, true}, {2, "Map_snow_1", false, true, true},
                          {4, "Map_jungle_1", true, false, true}, {5, "Map_night_1", false, false, false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        UseLevel(kEmptyMap);
        BuildScene(c.location);
        EXPECT_NE(GameObject::Find(c.name), nullptr);
        const Transform& built = GameObject::Find(c.name)->transform();
        EXPECT_EQ(built.parent(), nullptr) << "the map stands on its own";
        EXPECT_EQ(built.gameObject().scene(), map->gameObject().scene());
        // Turned about y only, by a whole number of degrees below 180.
        Vector3 forward = built.rotation() * Vector3(0, 0, 1);
        EXPECT_NEAR(forward.y, 0.0f, 1e-5f);
        // The heading is read from the turned forward axis: a turn of 90 degrees gives (1, 0, 0)
        // and so atan2(1, 0) = 90.
        float degrees = std::atan2(forward.x, forward.z) * 180.0f / 3.14159265f;
        EXPECT_GE(degrees, -1e-3f);
        // The largest allowed turn is 179; the limit of 179.5 leaves room for rounding and still
        // rejects 180.
        EXPECT_LT(degrees, 179.5f);
        EXPECT_NEAR(degrees, std::round(degrees), 1e-3f);
        SpawnMapHelper* spawn = map->GetComponent<SpawnMapHelper>();
        EXPECT_EQ(spawn->mapType, c.location);
        EXPECT_EQ(spawn->rainEffect->activeSelf(), c.rain);
        EXPECT_EQ(spawn->snowEffect->activeSelf(), c.snow);
        EXPECT_EQ(spawn->lightEffect->activeSelf(), c.light);
        EXPECT_GE(fill->GetAllPoints().size(), 60u);
        // Each location needs a fresh engine, or the map and settings of the last one would
        // remain. SetUp comes last so that the framework's own TearDown after the test finds a
        // live fixture.
        TearDown();
        SetUp();
    }
}

TEST_F(WorldTest, KindZeroIsAlwaysOpenAndOnlyOpenKindsRunLoose) {
    UseLevel(kEmptyMap);
    // Stored as closed on purpose: building the scene has to write 1 back. The space before the
    // underscore is part of the key.
    PlayerPrefs::SetInt("AnimalIndex _0", 0);
    PlayerPrefs::SetInt("AnimalIndex _5", 1);
    PlayerPrefs::SetInt("AnimalIndex _9", 2);  // not 1: still closed
    BuildScene();
    EXPECT_EQ(PlayerPrefs::GetInt("AnimalIndex _0", 0), 1);
    EXPECT_EQ(map->_availableAnimalsIndexes, (std::vector<int>{0, 5}));
}

TEST_F(WorldTest, ATractorSpawnsOnlyInTheBandAroundTheHerd) {
    // Distance strictly between 15 and 35, and less than 10 further along z.
    struct Case {
        Vector3 point;
        bool spawns;
    };
    // Points are given relative to the herd. (-20, 0, 9.99) is about 22.4 away, well inside the
    // band, so moving z to 10 is refused for z alone. There is no such limit towards negative z:
    // (0, 0, -20) passes where (0, 0, 20) does not.
    const Case cases[] = {
        {{15.0f, 0, 0}, false},  {{15.01f, 0, 0}, true}, {{35.0f, 0, 0}, false}, {{0, 0, -34.99f}, true},
        {{-20, 0, 9.99f}, true}, {{-20, 0, 10.0f}, false}, {{0, 0, 20.0f}, false}, {{0, 0, -20.0f}, true},
        {{14.0f, 0, 0}, false},
    };
    UseLevel(kOneSmallTractor);
    BuildScene();
    RunFrames(2);
    for (const Case& c : cases) {
        SCOPED_TRACE(::testing::Message() << c.point.x << "," << c.point.z);
        // Tractors from earlier cases would otherwise count towards MaxTractorCount.
        map->SpawnedTractors.clear();
        // The herd stands off the origin, so a distance measured from the origin would give wrong
        // results.
        PutHerdAt({3, 0, 4});
        KeepOnlyPoints({c.point + Vector3(3, 0, 4)});
        TractorBehaviour* t = map->SpawnTractorPass();
        EXPECT_EQ(t != nullptr, c.spawns);
        if (t) {
            EXPECT_FLOAT_EQ(t->transform().position().x, c.point.x + 3);
            EXPECT_FLOAT_EQ(t->transform().position().z, c.point.z + 4);
            EXPECT_EQ(t->transform().parent(), &map->transform());
        }
    }
}

TEST_F(WorldTest, TheFirstQualifyingPointGetsTheTractorAndMovesLater) {
    UseLevel(kOneSmallTractor);
    BuildScene();
    RunFrames(2);
    auto& points = fill->GetAllPoints();
    std::vector<int> landed;
    for (uint64_t seed = 1; seed <= 40; ++seed) {
        Random::InitState(seed);
        map->SpawnedTractors.clear();
        PutHerdAt({0, 0, 0});
        // Points 0 and 1 are too near and too far; point 2 is the first to qualify.
        KeepOnlyPoints({{5, 0, 0}, {50, 0, 0}, {20, 0, 0}, {21, 0, 0}});
        // A copy taken before the pass, because points refers to the live list that the pass
        // reorders.
        std::vector<Ref<GameObject>> before = points;
        ASSERT_NE(map->SpawnTractorPass(), nullptr);
        auto at = std::find(points.begin(), points.end(), before[2]);
        int j = int(at - points.begin());
        // j from the chosen index up to, not including, the last index.
        EXPECT_GE(j, 2);
        EXPECT_LT(j, int(points.size()) - 1);
        // Whatever stood at j has to be at index 2 now. With j = 2 the point was swapped with
        // itself, which is allowed.
        EXPECT_EQ(points[2], before[size_t(j)]) << "a swap, not a move";
        landed.push_back(j);
    }
    // More than 10 different values of j between 2 and the second last index need a list of at
    // least 14 entries, so KeepOnlyPoints must leave more than the four points given.
    EXPECT_GT(std::set<int>(landed.begin(), landed.end()).size(), 10u) << "a random later place";
}

TEST_F(WorldTest, NoMoreThanMaxTractorCountTractorsDriveAtOnce) {
    UseLevel(std::string(kEmptyMap) + R"(,"MaxTractorCount":2,"TractorsData":[{"TractorSize":1,"Speed":6,"RotationSpeed":2}])");
    BuildScene();
    RunFrames(2);
    PutHerdAt({0, 0, 0});
    // All four points qualify, so the third pass is refused by the limit of 2 and not for want of
    // a place.
    KeepOnlyPoints({{20, 0, 0}, {0, 0, -20}, {-20, 0, 0}, {25, 0, 0}});
    EXPECT_NE(map->SpawnTractorPass(), nullptr);
    EXPECT_NE(map->SpawnTractorPass(), nullptr);
    EXPECT_EQ(map->SpawnTractorPass(), nullptr);
    EXPECT_EQ(map->SpawnedTractors.size(), 2u);
    // The limit counts tractors that are not destroyed, so the list may grow past it: one wreck
    // and two driving make 3.
    map->SpawnedTractors[0]->IsDestroyed = true;
    EXPECT_NE(map->SpawnTractorPass(), nullptr) << "a wrecked tractor frees its place";
    EXPECT_EQ(map->SpawnedTractors.size(), 3u) << "wrecked tractors stay in the list";
}

TEST_F(WorldTest, ALevelWithoutTractorsSpawnsNoneButKeepsItsInterval) {
    UseLevel(std::string(kEmptyMap) + R"(,"_tractorTimeGeneration":2,"MaxTractorCount":3,"TractorsData":[])");
    BuildScene();
    RunFrames(2);
    PutHerdAt({0, 0, 0});
    KeepOnlyPoints({{20, 0, 0}, {-20, 0, 0}});
    map->StartTractorsSpawn();
    RunSeconds(5.0);  // passes at 0, 2 and 4 s
    EXPECT_TRUE(map->SpawnedTractors.empty());
    // Tractors appear on the next pass (at 6 s), not at once: the routine still waits.
    map->_levelData.TractorsData.push_back({TractorSize::small, 6, 2});
    // 5.0 + 0.9 = 5.9 s, just before the pass at 6 s; the next 0.2 s go past it.
    RunSeconds(0.9);
    EXPECT_TRUE(map->SpawnedTractors.empty());
    RunSeconds(0.2);
    EXPECT_EQ(map->SpawnedTractors.size(), 1u);
}

TEST_F(WorldTest, TractorsStandAtTheHeightOfTheirSize) {
    EXPECT_FLOAT_EQ(MapController::SetTractorHeight(TractorSize::big), 1.0f);
    EXPECT_FLOAT_EQ(MapController::SetTractorHeight(TractorSize::medium), 0.45f);
    EXPECT_FLOAT_EQ(MapController::SetTractorHeight(TractorSize::small), 0.38f);
    EXPECT_FLOAT_EQ(MapController::SetTractorHeight(TractorSize::huge), 0.38f);
    UseLevel(std::string(kEmptyMap) + R"(,"MaxTractorCount":9,"TractorsData":[{"TractorSize":2,"Speed":6,"RotationSpeed":2}])");
    BuildScene();
    RunFrames(2);
    PutHerdAt({0, 0, 0});
    KeepOnlyPoints({{20, 0, 0}});
    TractorBehaviour* t = map->SpawnTractorPass();
    ASSERT_NE(t, nullptr);
    // The point lies at height 0, so the whole height comes from the tractor's size.
    EXPECT_FLOAT_EQ(t->transform().position().y, 1.0f);
    EXPECT_EQ(t->TractorSize, TractorSize::big);
}

TEST_F(WorldTest, TheGameOverTractorComesFromTheCentresSide) {
    struct Case {
        Vector3 herd, offset;
    };
    // For x above 0 the tractor stands 16 units towards negative x, otherwise 16 towards positive
    // x. In z it is offset by 9 against the sign of the herd's z. At z = 0 the x side decides: +9
    // for x above 0, -9 otherwise. A herd at (5, 0, 0) therefore gets (-11, 1, 9).
    const Case cases[] = {
        {{5, 0, 5}, {-16, 1, -9}},  {{5, 0, -5}, {-16, 1, 9}}, {{5, 0, 0}, {-16, 1, 9}},
        {{0, 0, 5}, {16, 1, -9}},   {{0, 0, 0}, {16, 1, -9}},  {{-5, 0, 0}, {16, 1, -9}},
        {{-5, 0, -5}, {16, 1, 9}},  {{0, 0, -5}, {16, 1, 9}},  {{-5, 0, 5}, {16, 1, -9}},
    };
    for (const Case& c : cases) {
        Vector3 p = MapController::GetTractorPosition(c.herd);
        EXPECT_EQ(p, c.herd + c.offset) << c.herd.x << "," << c.herd.z;
    }
    UseLevel(kEmptyMap);
    BuildScene();
    GameObject* huge = map->SpawnGameOverTractor({4, 0, 3});
    ASSERT_NE(huge, nullptr);
    EXPECT_EQ(huge->transform().parent(), nullptr);
    // It is kept out of the list, so it does not use up a place under MaxTractorCount.
    EXPECT_TRUE(map->SpawnedTractors.empty());
    EXPECT_EQ(huge->GetComponent<TractorBehaviour>()->TractorSize, TractorSize::huge);
    // Its left axis, along which it drives, points at the herd.
    Vector3 left = huge->transform().rotation() * Vector3(-1, 0, 0);
    Vector3 toHerd = Vec3::Normalize(Vector3(4, 0, 3) - huge->transform().position());
    // The vector to the herd includes the difference in height. At the offset (-16, 1, -9) a level
    // axis would reach only about 0.9985, so the tractor has to tilt down a little as well.
    EXPECT_GT(Vec3::Dot(left, toHerd), 0.999f);
}

TEST_F(WorldTest, ALostAnimalIsReplacedOnlyBelowTheGoalAndOnlyAtAnEmptiedPoint) {
    // Equal minimum and maximum fix the start at 8 animals, and the zeros keep other groups and
    // box contents out. The goal of 6 is the threshold for replacement.
    UseLevel(R"("_mustCatchAnimals":6,"_minAnimalsAtStart":8,"_maxAnimalsAtStart":8,"_minYardGroupAtStart":0,)"
             R"("_maxYardGroupAtStart":0,"_minHayAtStart":0,"_maxHayAtStart":0,"_timersInBox":0,"_bombInBox":0,"_coinInBox":0)");
    BuildScene();
    ASSERT_EQ(fill->AnimalsOnMap, 8);
    size_t animals = All<Animal>().size();
    // 8 → 7 → 6: still at or above the goal, nothing new.
    map->OnAnimalLost();
    map->OnAnimalLost();
    EXPECT_EQ(fill->AnimalsOnMap, 6);
    // Below the goal, but no point has been emptied: nothing, and no count.
    map->OnAnimalLost();
    EXPECT_EQ(fill->AnimalsOnMap, 5);
    EXPECT_EQ(All<Animal>().size(), animals);
    // An emptied point takes the replacement, exactly there.
    auto emptied = fill->FilledSpawnPoints.begin();
    // The flag stored with each position says whether it is filled; clearing it marks the point as
    // free for a replacement.
    emptied->second = false;
    map->OnAnimalLost();
    // The loss takes the count from 5 to 4 and the replacement brings it back to 5.
    EXPECT_EQ(fill->AnimalsOnMap, 5);
    EXPECT_EQ(All<Animal>().size(), animals + 1);
    EXPECT_TRUE(emptied->second);
    bool there = false;
    for (Animal* a : All<Animal>()) there |= a->transform().position() == emptied->first;
    EXPECT_TRUE(there);
}

TEST_F(WorldTest, FriendlyAnimalsAreKeptAtFive) {
    UseLevel(kEmptyMap);
    BuildScene();
    RunSeconds(8.0);
    ASSERT_EQ(map->SpawnedFriendlyAnimals.size(), 5u);
    map->SpawnedFriendlyAnimals[1]->CollidePlayer();
    // Long enough for the replacement to arrive. The list then holds five living animals and the
    // dead one.
    RunSeconds(1.1);
    EXPECT_EQ(map->SpawnedFriendlyAnimals.size(), 6u) << "a dead one is replaced and stays in the list";
    for (const auto& f : map->SpawnedFriendlyAnimals) EXPECT_FLOAT_EQ(f->transform().position().y, 0.0f);
}

TEST_F(WorldTest, ANextLocationIsDrawnAfterAWin) {
    UseLevel(kEmptyMap);
    BuildScene();
    std::set<int> seen;
    for (int i = 0; i < 200; ++i) {
        map->GetComponent<SpawnMapHelper>()->CheckOpenMap(3);
        // The default of -1 would end up in the set and fail the comparison if no location had
        // been stored.
        seen.insert(PlayerPrefs::GetInt(SpawnMapHelper::kSelectedLocation, -1));
    }
    EXPECT_EQ(seen, (std::set<int>{0, 1, 2, 3, 4, 5}));
}

TEST_F(WorldTest, AStoredLocationOutOfRangePlaysTheFirstLocation) {
    UseLevel(kEmptyMap);
    // 9 lies outside 0 to 5, so the first location is built, mapType holds 0 rather than 9, and
    // the fallback is logged once.
    BuildScene(9);
    EXPECT_NE(GameObject::Find("Map_rancho_1"), nullptr);
    EXPECT_EQ(map->GetComponent<SpawnMapHelper>()->mapType, 0);
    EXPECT_EQ(LogCount("stored location 9 is not 0 to 5"), 1);
}

}  // namespace

// The map fill: the herd's point, the counts, the shortage rule, box typing and the
// record of filled points; yards and their turn away from fences.
#include <gtest/gtest.h>

#include <algorithm>

#include "content/world/Looks.h"
#include "game/world/Obstacles.h"
#include "game/world/PointsParent.h"
#include "tests/game/world/WorldFixture.h"

using namespace world_testing;

namespace {

// Builds the fill settings as bare JSON members, with no outer braces and no trailing comma.
// Animals, yards and hay get one number as both minimum and maximum, so the range holds a single
// value and a test can predict the total.
std::string Counts(int animals, int yards, int hay, int bombs, int timers, int coins) {
    auto n = [](int v) { return std::to_string(v); };
    return R"("_minAnimalsAtStart":)" + n(animals) + R"(,"_maxAnimalsAtStart":)" + n(animals) +
           R"(,"_minYardGroupAtStart":)" + n(yards) + R"(,"_maxYardGroupAtStart":)" + n(yards) +
           R"(,"_minHayAtStart":)" + n(hay) + R"(,"_maxHayAtStart":)" + n(hay) + R"(,"_bombInBox":)" + n(bombs) +
           R"(,"_timersInBox":)" + n(timers) + R"(,"_coinInBox":)" + n(coins);
}

// rancho_1 has 64 fill points: 63 are free once the herd has its own.
constexpr int kPoints = 64;

// The level asks for 30 + 10 + 10 + 14 boxes = 64 places against 63, so one item has to go. The
// expected loser is a loose animal: 30 becomes 29 while hay, boxes and yards keep their numbers.
TEST_F(WorldTest, OneItemTooManyCostsOneLooseAnimal) {
    UseLevel(Counts(30, 10, 10, 5, 4, 5));  // 64 items for 63 free points
    BuildScene();
    ASSERT_EQ(int(fill->GetAllPoints().size()), kPoints);
    EXPECT_EQ(fill->_animalsCount, 29);
    EXPECT_EQ(fill->_hayCount, 10);
    // A yard adds one to this total although it places two animals, so the sum is 29 + 10 = 39.
    EXPECT_EQ(fill->AnimalsOnMap, 29 + 10);
    EXPECT_TRUE(fill->_pointsForFill.empty()) << "every free point holds an item";
    EXPECT_EQ(All<Hay>().size(), 10u);
    EXPECT_EQ(All<Box>().size(), 14u);
    EXPECT_EQ(All<YardGroupHelper>().size(), 10u);
    // One record per loose animal, hay stack and box; none for yards.
    EXPECT_EQ(fill->FilledSpawnPoints.size(), size_t(29 + 10 + 14));
}

// Which kind pays for a missing point is random, so six seeds are tried and the split is checked
// as a range. If 1 to 4 of the 5 cuts are animals, hay loses 4 to 1, so both kinds give up at
// least one.
TEST_F(WorldTest, AShortMapTrimsOnlyLooseAnimalsAndHay) {
    for (uint64_t seed : {1, 2, 3, 4, 5, 6}) {
        SCOPED_TRACE(seed);
        Random::InitState(seed);
        UseLevel(Counts(30, 12, 12, 5, 4, 5));  // 68 items: 5 too many
        BuildScene();
        int animalsCut = 30 - fill->_animalsCount, hayCut = 12 - fill->_hayCount;
        EXPECT_EQ(animalsCut + hayCut, 5);
        EXPECT_GE(animalsCut, 1);
        EXPECT_LE(animalsCut, 4);
        EXPECT_EQ(All<YardGroupHelper>().size(), 12u);
        EXPECT_EQ(All<Box>().size(), 14u);
        EXPECT_TRUE(fill->_pointsForFill.empty());
        // Rebuilds the fixture so the next seed starts from a fresh world. The framework's own
        // TearDown then closes the last SetUp, which keeps the calls paired.
        TearDown();
        SetUp();
    }
}

TEST_F(WorldTest, BoxesAreTypedBombsThenTimeThenCoins) {
    UseLevel(Counts(0, 0, 0, 3, 2, 3));
    BuildScene();
    std::vector<BoxType> types;
    for (Box* b : All<Box>()) types.push_back(b->Type);  // in the order they were placed
    EXPECT_EQ(types, (std::vector<BoxType>{BoxType::BOMB, BoxType::BOMB, BoxType::BOMB, BoxType::TIME, BoxType::TIME,
                                           BoxType::COIN, BoxType::COIN, BoxType::COIN}));
    // A bomb or timer box takes one off its counter, so 3 and 2 end at zero. After the fill these
    // two no longer tell how many were placed.
    EXPECT_EQ(fill->_bombsInBoxCount, 0);
    EXPECT_EQ(fill->_timersInBoxCount, 0);
    EXPECT_EQ(fill->_coinsInBoxCount, 3) << "the coin count is not counted down";
}

TEST_F(WorldTest, TheHerdsPointNeverHoldsAnItem) {
    for (uint64_t seed = 1; seed <= 8; ++seed) {
        SCOPED_TRACE(seed);
        Random::InitState(seed);
        UseLevel(Counts(40, 10, 8, 2, 2, 2));  // more than the map holds
        BuildScene();
        ASSERT_NE(fill->PlayerPoint(), nullptr);
        Vector3 home = fill->PlayerPoint()->position();
        EXPECT_EQ(fill->FilledSpawnPoints.count(home), 0u);
        for (YardGroupHelper* y : All<YardGroupHelper>())
            EXPECT_NE(y->transform().parent()->position(), home);
        for (const auto& p : fill->_pointsForFill) EXPECT_NE(p->transform().position(), home);
        TearDown();
        SetUp();
    }
}

TEST_F(WorldTest, ItemsStandOnFillPointsTurnedAtRandom) {
    UseLevel(Counts(6, 0, 3, 0, 0, 3));
    BuildScene();
    std::set<std::pair<float, float>> points;
    // Keeps x and z alone, so a height difference between an item and its point does not matter.
    // The match is exact, so an item must take its point's coordinates unchanged.
    for (const auto& p : fill->GetAllPoints()) points.insert({p->transform().position().x, p->transform().position().z});
    std::set<float> turns;
    for (const auto& [at, filled] : fill->FilledSpawnPoints) {
        EXPECT_TRUE(filled);
        EXPECT_EQ(points.count({at.x, at.z}), 1u);
    }
    for (Hay* h : All<Hay>()) turns.insert(h->transform().eulerAngles().y);
    // Three stacks must give three different headings; a fixed rotation would collapse the set to
    // one value.
    EXPECT_EQ(turns.size(), 3u);
    for (Hay* h : All<Hay>()) EXPECT_EQ(h->transform().parent(), &map->transform());
}

TEST_F(WorldTest, YardsPlaceTwoAnimalsAndTurnAwayFromFencesAndObstacles) {
    struct Case {
        const char* tag;
        bool turns;
    };
    for (const Case& c : {Case{"YardFence", true}, Case{"indestructible", true}, Case{"destroyableFence", false}}) {
        SCOPED_TRACE(c.tag);
        UseLevel(kEmptyMap);
        BuildScene();
        Vector3 at(900, 0, 700);
        GameObject* yard = Instantiate("World/YardGroup_rancho_0", &map->transform());
        yard->transform().SetPosition(at);
        yard->transform().SetRotation(Quat::Euler(0, 33, 0));
        GameObject* wall = GameObject::Create("Wall");
        wall->SetTag(c.tag);
        wall->SetLayer(content::looks::kWorldLayer);  // where the map keeps its obstacles
        wall->transform().SetPosition(at + Vector3(1.5f, 0.5f, 0));
        wall->AddComponent<BoxCollider>();
        RunFrames(3);
        auto* helper = yard->GetComponentInChildren<YardGroupHelper>();
        ASSERT_NE(helper, nullptr);
        ASSERT_TRUE(helper->animals[0] && helper->animals[1]);
        // Looks from the yard toward the world's origin, then adds a quarter turn about y. It
        // differs from the starting 33 degrees, so a turn and no turn can be told apart.
        Quaternion expected = Quat::LookRotation(-at) * Quat::Euler(0, 90, 0);
        float off = Quat::Angle(yard->transform().rotation(), c.turns ? expected : Quat::Euler(0, 33, 0));
        EXPECT_LT(off, 0.1f);
        // Measured after the possible turn, so the animals must match the spots where the yard
        // ended up.
        for (int i = 0; i < 2; ++i)
            EXPECT_LT(Vec3::Distance(helper->animals[i]->transform().position(),
                                     helper->SpawnPoints[size_t(i)]->transform().position()),
                      1e-4f)
                << "the animals stay on their spots";
        TearDown();
        SetUp();
    }
}

}  // namespace

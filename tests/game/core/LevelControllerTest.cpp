/*
 * Checks how the current level is stored and advanced, how a level is matched to a range of the
 * balance table, and which tables are refused. The level number lives in PlayerPrefs, where the
 * tests write it directly, while LevelController picks the range from the table in _balanceData. A
 * test that relies on particular goals has to assign that table before it asks for level data. The
 * parsing tests go straight to BalanceData, which returns nothing and fills in an error text when
 * a table is not accepted. The last test walks the shipped table from range to range.
 */
#include <gtest/gtest.h>

#include <fstream>
#include <set>

#include "engine/core/Random.h"
#include "engine/core/Resources.h"
#include "engine/prefs/PlayerPrefs.h"
#include "game/core/LevelController.h"
#include "tests/support/EngineFixture.h"

using namespace engine;

namespace {

// Adds only a helper that parses a small table with known goals, so that a test of the range
// lookup does not depend on the shipped numbers.
class LevelControllerTest : public engine::testing::EngineTest {
protected:
    // A table of three ranges: 1-2 (goal 3), 3-5 (goal 4), 6-10 (goal 5).
    static std::shared_ptr<const BalanceData> ThreeRanges() {
        std::string error;
        auto data = BalanceData::Parse(R"({"levelsData": [
            {"FromLevel": 1, "ToLevel": 2, "_mustCatchAnimals": 3},
            {"FromLevel": 3, "ToLevel": 5, "_mustCatchAnimals": 4},
            {"FromLevel": 6, "ToLevel": 10, "_mustCatchAnimals": 5}]})",
                                       "table", error);
        // This has to be EXPECT and not ASSERT, because GoogleTest's ASSERT macros return without
        // a value and cannot stand in a function that returns one.
        EXPECT_TRUE(data) << error;
        return data;
    }
};

TEST_F(LevelControllerTest, ANewInstallationIsOnLevelOneAndNextLevelMovesBoth) {
    auto* levels = LevelController::Instance();
    EXPECT_EQ(levels->CurrentLevel(), 1);
    EXPECT_EQ(levels->PreviousLevel(), 1);
    // Written past the controller on purpose: NextLevel must read the stored value, so 7 becomes
    // the previous level and 8 the current one.
    PlayerPrefs::SetInt("LEVEL_CURRENT", 7);
    levels->NextLevel();
    EXPECT_EQ(PlayerPrefs::GetInt("LEVEL_PREVIOUS"), 7);
    EXPECT_EQ(PlayerPrefs::GetInt("LEVEL_CURRENT"), 8);
    levels->ResetLevels();
    EXPECT_EQ(PlayerPrefs::GetInt("LEVEL_PREVIOUS"), 1);
    EXPECT_EQ(PlayerPrefs::GetInt("LEVEL_CURRENT"), 1);
}

TEST_F(LevelControllerTest, ALevelGetsTheFirstRangeThatHoldsItAndOtherwiseTheFirstRange) {
    auto* levels = LevelController::Instance();
    levels->_balanceData = ThreeRanges();
    struct Case {
        int level, goal;
    } cases[] = {{1, 3}, {2, 3}, {3, 4}, {4, 4}, {5, 4}, {6, 5}, {10, 5}, {11, 3}, {0, 3}, {-4, 3}};
    // Both ends of a range belong to it: 3 and 5 give goal 4. Level 11 lies past the last range,
    // and 0 and -4 lie before the first, so all three get goal 3 from the first range.
    for (const Case& c : cases) EXPECT_EQ(levels->GetLevelData(c.level).MustCatchAnimals(), c.goal) << c.level;
    PlayerPrefs::SetInt("LEVEL_CURRENT", 0);  // a stored level of 0 plays the first range
    EXPECT_EQ(levels->GetCurrentLevelData().FromLevel, 1);
}

// Fixes the values a record has when a table leaves its members out. The three counts are drawn
// anew at each call, so they are checked as sets of possible results.
TEST_F(LevelControllerTest, AFreshRecordHoldsTheDefaults) {
    LevelData d;
    EXPECT_EQ(d.FromLevel, 1);
    EXPECT_EQ(d.ToLevel, 2);
    EXPECT_EQ(d.MustCatchAnimals(), 5);
    EXPECT_EQ(d.LevelTime(), 30);
    EXPECT_FLOAT_EQ(d.PlayerSpeed(), 11.0f);
    EXPECT_FLOAT_EQ(d.PlayerRotationSpeed(), 7.0f);
    EXPECT_FLOAT_EQ(d.TractorTimeGeneration(), 5.0f);
    EXPECT_EQ(d.MaxTractorCount, 5);
    EXPECT_TRUE(d.TractorsData.empty());
    EXPECT_EQ(d.MapSize, 1);
    EXPECT_EQ(d.TimersInBox(), 2);
    EXPECT_EQ(d.BombInBox(), 3);
    EXPECT_EQ(d.CoinInBox(), 3);
    std::set<int> animals, yards, hay;
    Random::InitState(5);
    // With six possible values, 600 draws all but surely produce each of them, so the sets show
    // that both 10 and 15 can occur and that nothing lies outside.
    for (int i = 0; i < 600; ++i) {
        animals.insert(d.AnimalsCount());
        yards.insert(d.YardCount());
        hay.insert(d.HayCount());
    }
    const std::set<int> tenToFifteen{10, 11, 12, 13, 14, 15};
    EXPECT_EQ(animals, tenToFifteen);
    EXPECT_EQ(yards, tenToFifteen);
    EXPECT_EQ(hay, tenToFifteen);
}

TEST_F(LevelControllerTest, ABadTableNamesTheFaultAndTheLevelRange) {
    struct Case {
        const char* json;
        const char* expected;  // part of the error
    } cases[] = {
        {"{", "table: not readable as JSON"},
        {"[]", "member \"levelsData\""},
        {R"({"levelsData": []})", "\"levelsData\" is empty"},
        {R"({"levelsData": [{"FromLevel": 1, "ToLevel": 3, "_levelTime": "long"}]})",
         "levelsData[0] (levels 1-3): _levelTime: must be a whole number"},
        {R"({"levelsData": [{"FromLevel": 1, "ToLevel": 2}, {"FromLevel": 3, "ToLevel": 4, "_mustCatchAnimals": 0}]})",
         "levelsData[1] (levels 3-4): _mustCatchAnimals"},
        {R"({"levelsData": [{"FromLevel": 1, "ToLevel": 2, "_playerSpeed": -1}]})", "(levels 1-2): _playerSpeed"},
        {R"({"levelsData": [{"FromLevel": 1, "ToLevel": 2, "_mustCatchAnimal": 4}]})",
         "(levels 1-2): _mustCatchAnimal: unknown member"},
        {R"({"levelsData": [{"FromLevel": 4, "ToLevel": 2}]})", "(levels 4-2): ToLevel: lies before FromLevel"},
        {R"({"levelsData": [{"FromLevel": 2, "ToLevel": 5}]})", "(levels 2-5): FromLevel: the first range"},
        {R"({"levelsData": [{"FromLevel": 1, "ToLevel": 2, "_minHayAtStart": 5, "_maxHayAtStart": 4}]})",
         "_maxHayAtStart: below _minHayAtStart"},
        {R"({"levelsData": [{"FromLevel": 1, "ToLevel": 9, "TractorsData": [{"TractorSize": 4, "Speed": 5}]}]})",
         "(levels 1-9): TractorsData[0].TractorSize"},
        {R"({"levelsData": [{"FromLevel": 1, "ToLevel": 9, "TractorsData": [{"TractorSize": 1, "Speed": 0}]}]})",
         "(levels 1-9): TractorsData[0].Speed"},
    };
    // Only a part of each message is compared, which leaves the rest of the wording free. The
    // table with levels 4-2 also does not begin at level 1; its error must at least name the
    // reversed range.
    for (const Case& c : cases) {
        std::string error;
        EXPECT_FALSE(BalanceData::Parse(c.json, "table", error)) << c.json;
        EXPECT_NE(error.find(c.expected), std::string::npos) << c.json << "\n -> " << error;
    }
}

TEST_F(LevelControllerTest, AMissingOrEmptyTableIsAnErrorNamingTheFile) {
    // A fresh directory serves as the content root, so the first load finds no table at all. The
    // error has to name both the file and the directory searched.
    std::string dir = engine::testing::FreshTempDir("content");
    Resources::SetContentRoot(dir);
    std::string error;
    EXPECT_FALSE(BalanceData::Load(error));
    EXPECT_NE(error.find("BalanceDataStore"), std::string::npos) << error;
    EXPECT_NE(error.find(dir), std::string::npos) << error;

    // The stream is a temporary and closes at the end of this statement, so the file is complete
    // before it is loaded. It holds only white space, which must count as empty and not as a JSON
    // error.
    std::ofstream(dir + "/BalanceDataStore.json") << "  \n";
    // Cleared so that the text of the first failure cannot satisfy the checks on the second.
    error.clear();
    EXPECT_FALSE(BalanceData::Load(error));
    EXPECT_NE(error.find(dir + "/BalanceDataStore.json"), std::string::npos) << error;
    EXPECT_NE(error.find("empty"), std::string::npos) << error;
}

// The shipped table: every level from 1 to 100 is covered by exactly one range, in
// order, and the level's demands never fall as the level rises.
TEST_F(LevelControllerTest, TheShippedTableIsAProgressionOverAHundredLevels) {
    std::string error;
    auto data = BalanceData::Load(error);
    ASSERT_TRUE(data) << error;
    // The level at which the next range must begin. After a range 1-2 it is 3, so a following
    // range that starts at 4 leaves a gap and one that starts at 2 overlaps; both fail.
    int next = 1;
    const LevelData* prev = nullptr;
    for (const LevelData& d : data->levelsData) {
        EXPECT_EQ(d.FromLevel, next);
        next = d.ToLevel + 1;
        // The first range has nothing to be compared with. Equal values are accepted between
        // neighbours; the tractor interval may only stay or shrink, as shorter means tractors come
        // more often.
        if (prev) {
            EXPECT_GE(d.MustCatchAnimals(), prev->MustCatchAnimals()) << d.FromLevel;
            EXPECT_GE(d.MaxAnimalsAtStart(), prev->MaxAnimalsAtStart()) << d.FromLevel;
            EXPECT_GE(d.MapSize, prev->MapSize) << d.FromLevel;
            EXPECT_LE(d.TractorTimeGeneration(), prev->TractorTimeGeneration()) << d.FromLevel;
        }
        // Enough loose animals to reach the goal.
        EXPECT_GE(d.MaxAnimalsAtStart(), d.MustCatchAnimals()) << d.FromLevel;
        // Points into the table itself, which data keeps alive and unchanged for the whole loop.
        prev = &d;
    }
    // After the loop this is one past the last level covered, so a table ending at level 100 gives
    // 101.
    EXPECT_GT(next, 100);
    auto* levels = LevelController::Instance();
    LevelData first = levels->GetLevelData(1);
    EXPECT_TRUE(first.TractorsData.empty());
    EXPECT_EQ(first.MaxTractorCount, 0);
    // Level 50 asks for far more animals, with less time for each, against tractors.
    LevelData fifty = levels->GetLevelData(50);
    EXPECT_FALSE(fifty.TractorsData.empty());
    // Three times the goal alone could be met with more time, so the next check compares the
    // seconds for each animal. If level 1 gave 30 s for 5 animals, or 6 s each, level 50 would
    // have to allow less than 3 s.
    EXPECT_GE(fifty.MustCatchAnimals(), 3 * first.MustCatchAnimals());
    EXPECT_LT(float(fifty.LevelTime()) / float(fifty.MustCatchAnimals()),
              0.5f * float(first.LevelTime()) / float(first.MustCatchAnimals()));
}

}  // namespace

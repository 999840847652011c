#pragma once
// The player's level number (kept in the preferences store) and the tuning record of
// each level, read from the level table "BalanceDataStore".
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "app/Singletons.h"

// The kinds of tractor.
enum class TractorSize { small = 0, medium = 1, big = 2, huge = 3 };

// One kind of tractor that may spawn on a level, with its speeds.
struct TractorLevelData {
    enum TractorSize TractorSize = TractorSize::small;
    float Speed = 0.0f;
    float RotationSpeed = 0.0f;
};

// The tuning record of a range of levels. A newly constructed record holds the
// defaults of a fresh table row.
class LevelData {
public:
    int FromLevel = 1;  // first level of the range (inclusive)
    int ToLevel = 2;    // last level of the range (inclusive)
    int MaxTractorCount = 5;
    std::vector<TractorLevelData> TractorsData;
    int MapSize = 1;

    int MustCatchAnimals() const { return _mustCatchAnimals; }
    int LevelTime() const { return _levelTime; }
    float PlayerSpeed() const { return _playerSpeed; }
    float PlayerRotationSpeed() const { return _playerRotationSpeed; }
    float TractorTimeGeneration() const { return _tractorTimeGeneration; }
    int TimersInBox() const { return _timersInBox; }
    int BombInBox() const { return _bombInBox; }
    int CoinInBox() const { return _coinInBox; }
    // Drawn anew on every read, uniformly over [min, max] with both ends included.
    int AnimalsCount() const;
    int YardCount() const;
    int HayCount() const;

    // The most loose animals, yard groups and hay stacks a read can answer.
    int MaxAnimalsAtStart() const { return _maxAnimalsAtStart; }
    int MaxYardGroupAtStart() const { return _maxYardGroupAtStart; }
    int MaxHayAtStart() const { return _maxHayAtStart; }

private:
    friend class BalanceData;
    int _mustCatchAnimals = 5;
    int _levelTime = 30;
    float _playerSpeed = 11.0f;
    float _playerRotationSpeed = 7.0f;
    float _tractorTimeGeneration = 5.0f;
    int _minAnimalsAtStart = 10;
    int _maxAnimalsAtStart = 15;
    int _timersInBox = 2;
    int _bombInBox = 3;
    int _coinInBox = 3;
    int _minYardGroupAtStart = 10;
    int _maxYardGroupAtStart = 15;
    int _minHayAtStart = 10;
    int _maxHayAtStart = 15;
};

// The level table: ranges of levels in order.
class BalanceData {
public:
    static constexpr const char* kResourceName = "BalanceDataStore";

    std::vector<LevelData> levelsData;

    // Reads a table from its JSON text. On failure `error` names `source`, and for a bad
    // member the member and the level range of its record; none is answered then.
    static std::shared_ptr<const BalanceData> Parse(std::string_view json, const std::string& source,
                                                    std::string& error);
    // Loads the table asset "BalanceDataStore" from the content folder. A missing,
    // unreadable or empty table answers none with an error naming the file.
    static std::shared_ptr<const BalanceData> Load(std::string& error);

    // The largest goal of any range (the herd needs one slot fewer than that).
    int LargestGoal() const;
};

class LevelController : public CrossSceneSingelton<LevelController> {
public:
    static constexpr const char* PPK_LEVEL = "LEVEL_CURRENT";
    static constexpr const char* PPK_LEVEL_PREV = "LEVEL_PREVIOUS";

    // The table in use; may be set before the first read (as an editor would),
    // otherwise loaded from "BalanceDataStore" on first need.
    std::shared_ptr<const BalanceData> _balanceData;

    // Read from the preferences store on every read; a write stores at once.
    int CurrentLevel() const;
    void SetCurrentLevel(int level);
    int PreviousLevel() const;
    void SetPreviousLevel(int level);

    // The record whose range holds `level`; the first record when none does.
    LevelData GetLevelData(int level);
    LevelData GetCurrentLevelData() { return GetLevelData(CurrentLevel()); }
    // PreviousLevel becomes the current level, then CurrentLevel rises by one.
    void NextLevel();
    void ResetLevels();
    // Loads the table if none is held.
    void SetBalanceData();

    void Awake() override;
};

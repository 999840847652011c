/*
 * Turns the JSON level table into checked LevelData records and keeps the player's place in the
 * levels. Load finds and reads the file, and Parse checks it row by row and refuses the whole
 * table at the first bad row, so GetLevelData searches checked rows only. A failure travels as a
 * null result with its text in `error`, which SetBalanceData logs. The level numbers live in
 * PlayerPrefs, apart from the table, so they outlast a scene reload.
 */
#include "game/core/LevelController.h"

#include <fmt/format.h>

#include <nlohmann/json.hpp>

#include "engine/core/Log.h"
#include "engine/core/Random.h"
#include "engine/core/Resources.h"
#include "engine/prefs/PlayerPrefs.h"

using engine::PlayerPrefs;
using nlohmann::json;

// The + 1 makes the maximum itself reachable: 3 and 5 become Range(3, 6), which gives 3, 4 or 5.
// Each call draws again, so a caller that needs one stable count must keep it.
int LevelData::AnimalsCount() const { return engine::Random::Range(_minAnimalsAtStart, _maxAnimalsAtStart + 1); }
int LevelData::YardCount() const { return engine::Random::Range(_minYardGroupAtStart, _maxYardGroupAtStart + 1); }
int LevelData::HayCount() const { return engine::Random::Range(_minHayAtStart, _maxHayAtStart + 1); }

namespace {

// Reads the members of one table row, each checked against its least value; the first
// fault is kept in `error` as "<member>: <what is wrong>".
class RowReader {
public:
    // Keeps a reference to the row, so the parsed JSON must outlive the reader.
    explicit RowReader(const json& row) : _row(row) {}

    // A member the row leaves out keeps the default already in `out`. After the first fault the
    // later reads do nothing, so `error` names the earliest one.
    void Int(const char* member, int& out, int least) {
        auto it = _row.find(member);
        if (it == _row.end() || !_error.empty()) return;
        // The type is tested before the value is read, so 5.0 and "5" are refused and only 5
        // passes. The upper limit keeps the conversion to int, and the + 1 in the random counts,
        // from overflowing.
        if (!it->is_number_integer() || it->get<int64_t>() < least || it->get<int64_t>() > 1000000) {
            _error = fmt::format("{}: must be a whole number from {} to 1000000", member, least);
            return;
        }
        out = it->get<int>();
    }
    void Float(const char* member, float& out, float above) {
        auto it = _row.find(member);
        if (it == _row.end() || !_error.empty()) return;
        // The bound itself is refused: with `above` 0, a speed of 0 fails. Whole numbers are
        // accepted here.
        if (!it->is_number() || !(it->get<double>() > above) || it->get<double>() > 1e6) {
            _error = fmt::format("{}: must be a number above {} (at most 1000000)", member, above);
            return;
        }
        out = it->get<float>();
    }
    void Fail(std::string what) {
        if (_error.empty()) _error = std::move(what);
    }
    const std::string& error() const { return _error; }

private:
    const json& _row;
    std::string _error;
};

// A new row member needs an entry here as well as a read in Parse; without the entry, a table that
// uses it is refused as having an unknown member.
constexpr const char* kRowMembers[] = {
    "FromLevel", "ToLevel", "_mustCatchAnimals", "_levelTime", "_playerSpeed", "_playerRotationSpeed",
    "_tractorTimeGeneration", "MaxTractorCount", "TractorsData", "MapSize", "_minAnimalsAtStart",
    "_maxAnimalsAtStart", "_timersInBox", "_bombInBox", "_coinInBox", "_minYardGroupAtStart",
    "_maxYardGroupAtStart", "_minHayAtStart", "_maxHayAtStart"};

bool IsRowMember(const std::string& name) {
    for (const char* m : kRowMembers)
        if (name == m) return true;
    return false;
}

}  // namespace

std::shared_ptr<const BalanceData> BalanceData::Parse(std::string_view text, const std::string& source,
                                                      std::string& error) {
    // With exceptions off, bad text comes back as a discarded value, which the next test turns
    // into an error message.
    json root = json::parse(text.begin(), text.end(), nullptr, /*allow_exceptions=*/false);
    if (root.is_discarded()) {
        error = fmt::format("{}: not readable as JSON", source);
        return nullptr;
    }
    auto levels = root.is_object() ? root.find("levelsData") : root.end();
    if (levels == root.end() || !levels->is_array()) {
        error = fmt::format("{}: member \"levelsData\" (an array of level ranges) is missing", source);
        return nullptr;
    }
    if (levels->empty()) {
        error = fmt::format("{}: \"levelsData\" is empty; the table needs at least one level range", source);
        return nullptr;
    }
    auto data = std::make_shared<BalanceData>();
    for (size_t i = 0; i < levels->size(); ++i) {
        const json& row = (*levels)[i];
        if (!row.is_object()) {
            error = fmt::format("{}: levelsData[{}]: not an object", source, i);
            return nullptr;
        }
        LevelData d;
        RowReader r(row);
        // Runs before the reads, so a misspelled name is reported instead of quietly leaving its
        // default in place.
        for (const auto& [name, value] : row.items())
            if (!IsRowMember(name)) r.Fail(fmt::format("{}: unknown member", name));
        r.Int("FromLevel", d.FromLevel, 1);
        r.Int("ToLevel", d.ToLevel, 1);
        r.Int("_mustCatchAnimals", d._mustCatchAnimals, 1);
        r.Int("_levelTime", d._levelTime, 1);
        r.Float("_playerSpeed", d._playerSpeed, 0.0f);
        r.Float("_playerRotationSpeed", d._playerRotationSpeed, 0.0f);
        r.Float("_tractorTimeGeneration", d._tractorTimeGeneration, 0.0f);
        r.Int("MaxTractorCount", d.MaxTractorCount, 0);
        r.Int("MapSize", d.MapSize, 1);
        r.Int("_minAnimalsAtStart", d._minAnimalsAtStart, 0);
        r.Int("_maxAnimalsAtStart", d._maxAnimalsAtStart, 0);
        r.Int("_timersInBox", d._timersInBox, 0);
        r.Int("_bombInBox", d._bombInBox, 0);
        r.Int("_coinInBox", d._coinInBox, 0);
        r.Int("_minYardGroupAtStart", d._minYardGroupAtStart, 0);
        r.Int("_maxYardGroupAtStart", d._maxYardGroupAtStart, 0);
        r.Int("_minHayAtStart", d._minHayAtStart, 0);
        r.Int("_maxHayAtStart", d._maxHayAtStart, 0);
        // These comparisons also see the defaults of members the row left out, so a row that
        // raises only a minimum can fail here.
        if (d.ToLevel < d.FromLevel) r.Fail("ToLevel: lies before FromLevel");
        if (d._maxAnimalsAtStart < d._minAnimalsAtStart) r.Fail("_maxAnimalsAtStart: below _minAnimalsAtStart");
        if (d._maxYardGroupAtStart < d._minYardGroupAtStart)
            r.Fail("_maxYardGroupAtStart: below _minYardGroupAtStart");
        if (d._maxHayAtStart < d._minHayAtStart) r.Fail("_maxHayAtStart: below _minHayAtStart");
        if (auto t = row.find("TractorsData"); t != row.end()) {
            if (!t->is_array()) r.Fail("TractorsData: must be an array");
            // Fail does not leave the function, so the loop tests for an array again; indexing
            // another kind of value by number would throw.
            for (size_t k = 0; t->is_array() && k < t->size(); ++k) {
                const json& tj = (*t)[k];
                std::string at = fmt::format("TractorsData[{}]", k);
                if (!tj.is_object()) {
                    r.Fail(at + ": not an object");
                    break;
                }
                for (const auto& [name, value] : tj.items())
                    if (name != "TractorSize" && name != "Speed" && name != "RotationSpeed")
                        r.Fail(fmt::format("{}.{}: unknown member", at, name));
                TractorLevelData td;
                auto size = tj.find("TractorSize");
                // Unlike the other members, the size has no fallback: a tractor without one is a
                // fault. The range test also keeps the cast below within the four listed sizes.
                if (size == tj.end() || !size->is_number_integer() || size->get<int64_t>() < 0 ||
                    size->get<int64_t>() > 3)
                    r.Fail(at + ".TractorSize: must be 0 (small), 1 (medium), 2 (big) or 3 (huge)");
                else
                    td.TractorSize = static_cast<enum TractorSize>(size->get<int>());
                RowReader tr(tj);
                tr.Float("Speed", td.Speed, 0.0f);
                tr.Float("RotationSpeed", td.RotationSpeed, 0.0f);
                // Puts the tractor's place before the member name, as in "TractorsData[0].Speed:
                // ...".
                if (!tr.error().empty()) r.Fail(at + "." + tr.error());
                d.TractorsData.push_back(td);
            }
        }
        // GetLevelData falls back to the first row, so that row is tied to level 1.
        if (i == 0 && r.error().empty() && d.FromLevel != 1) r.Fail("FromLevel: the first range must start at level 1");
        if (!r.error().empty()) {
            error = fmt::format("{}: levelsData[{}] (levels {}-{}): {}", source, i, d.FromLevel, d.ToLevel, r.error());
            return nullptr;
        }
        data->levelsData.push_back(std::move(d));
    }
    return data;
}

std::shared_ptr<const BalanceData> BalanceData::Load(std::string& error) {
    std::string path = engine::Resources::FindDataFile(kResourceName);
    if (path.empty()) {
        error = fmt::format("the level table \"{}\" is missing from {}", kResourceName,
                            engine::Resources::ContentRoot());
        return nullptr;
    }
    auto text = engine::Resources::LoadText(kResourceName);
    if (!text) {
        error = fmt::format("the level table {} cannot be read", path);
        return nullptr;
    }
    // Catches a file of nothing but white space, which Parse would otherwise report as unreadable
    // JSON.
    if (text->find_first_not_of(" \t\r\n") == std::string::npos) {
        error = fmt::format("the level table {} is empty", path);
        return nullptr;
    }
    return Parse(*text, path, error);
}

// The highest goal in the table, or 0 when it has no rows.
int BalanceData::LargestGoal() const {
    int goal = 0;
    for (const LevelData& d : levelsData) goal = std::max(goal, d.MustCatchAnimals());
    return goal;
}

void LevelController::Awake() { SetBalanceData(); }

int LevelController::CurrentLevel() const { return PlayerPrefs::GetInt(PPK_LEVEL, 1); }
void LevelController::SetCurrentLevel(int level) { PlayerPrefs::SetInt(PPK_LEVEL, level); }
int LevelController::PreviousLevel() const { return PlayerPrefs::GetInt(PPK_LEVEL_PREV, 1); }
void LevelController::SetPreviousLevel(int level) { PlayerPrefs::SetInt(PPK_LEVEL_PREV, level); }

void LevelController::SetBalanceData() {
    // Loaded once and then kept. After a failed load the pointer stays null, so the next call
    // tries again and logs again.
    if (_balanceData) return;
    std::string error;
    _balanceData = BalanceData::Load(error);
    if (!_balanceData) engine::Log::Error(error);
}

LevelData LevelController::GetLevelData(int level) {
    SetBalanceData();
    // The start refuses a missing or empty table (CheckLevelTable in main); a test or a
    // broken install that gets here anyway plays on a fresh record rather than crash.
    if (!_balanceData || _balanceData->levelsData.empty()) return LevelData{};
    // The first matching row wins where ranges overlap. With ranges 1-3 and 4-10, level 4 takes
    // the second row, while level 11 matches none and takes the first.
    for (const LevelData& d : _balanceData->levelsData)
        if (d.FromLevel <= level && level <= d.ToLevel) return d;
    return _balanceData->levelsData.front();
}

void LevelController::NextLevel() {
    // Read before the writes, because CurrentLevel goes to the store each time. At level 3 this
    // stores 3 as previous and 4 as current; there is no upper limit.
    int current = CurrentLevel();
    SetPreviousLevel(current);
    SetCurrentLevel(current + 1);
}

// Both numbers return to 1, the value they also have before anything is stored.
void LevelController::ResetLevels() {
    SetPreviousLevel(1);
    SetCurrentLevel(1);
}

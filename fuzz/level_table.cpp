// The level table: any text gives either a whole table or none with an error that
// names the file; a table is never half applied (every range well formed).
#include <cstdlib>
#include <string>

#include "game/core/LevelController.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string_view json(reinterpret_cast<const char*>(data), size);
    std::string error;
    auto table = BalanceData::Parse(json, "BalanceDataStore.json", error);
    if (!table) {
        if (error.find("BalanceDataStore.json") == std::string::npos) std::abort();
        return 0;
    }
    if (!error.empty() || table->levelsData.empty()) std::abort();
    for (const LevelData& d : table->levelsData) {
        if (d.FromLevel > d.ToLevel || d.MustCatchAnimals() < 1 || d.LevelTime() < 1) std::abort();
        const int animals = d.AnimalsCount();
        if (animals < 0 || animals > d.MaxAnimalsAtStart()) std::abort();
    }
    if (table->LargestGoal() < 1) std::abort();
    return 0;
}

/*
 * Turns the stored location and a requested map size into one map template. GetMap rebuilds the
 * table of lists, replaces a stored number outside 0 to 5 by 0, sets the weather and then picks
 * the element. CheckOpenMap only writes the stored location, which the next GetMap reads.
 */
#include "game/world/SpawnMapHelper.h"

#include <string>

#include "engine/core/Log.h"
#include "engine/core/Random.h"
#include "engine/prefs/PlayerPrefs.h"

using namespace engine;

void SpawnMapHelper::ManageOpenedMaps() {
    maps.clear();
    maps.emplace(0, ranchoMap);
    maps.emplace(1, beachMap);
    maps.emplace(2, snowMap);
    maps.emplace(3, westernMap);
    maps.emplace(4, jungleMap);
    maps.emplace(5, nightMap);
}

void SpawnMapHelper::LoadEnvironmentEffect(int location) {
    switch (location) {
        case 2:
            if (snowEffect) snowEffect->SetActive(true);
            break;
        case 4:
            if (rainEffect) rainEffect->SetActive(true);
            break;
        case 5:
            if (lightEffect) lightEffect->SetActive(false);
            break;
        default:
            break;
    }
}

Template SpawnMapHelper::GetMap(int mapSize) {
    ManageOpenedMaps();
    mapType = PlayerPrefs::GetInt(kSelectedLocation, 0);
    // A stored value that names no location would leave the round without a map.
    if (mapType < 0 || mapType > 5) {
        Log::Error("SpawnMapHelper: stored location " + std::to_string(mapType) + " is not 0 to 5; location 0 is used");
        mapType = 0;
    }
    LoadEnvironmentEffect(mapType);
    // With mapInspectorSize at -1, a mapSize of 3 gives index 2; with mapInspectorSize at 4 the
    // index is 4 whatever mapSize is. The range test below covers both cases.
    int index = mapInspectorSize >= 0 ? mapInspectorSize : mapSize - 1;
    auto it = maps.find(mapType);
    if (it == maps.end() || index < 0 || index >= int(it->second.size())) {
        Log::Error("SpawnMapHelper: no map " + std::to_string(index) + " at location " + std::to_string(mapType));
        return {};
    }
    return it->second[size_t(index)];
}

// The upper bound is exclusive, so the stored value stays within GetMap's 0 to 5.
void SpawnMapHelper::CheckOpenMap(int /*level*/) { PlayerPrefs::SetInt(kSelectedLocation, Random::Range(0, 6)); }

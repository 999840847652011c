#pragma once
// Holds the map templates of the six locations (element n - 1 of a list is the map of
// size n) and the weather of the scene; answers the map to load and picks the location
// of the next round.
#include <map>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/GameObject.h"
#include "engine/core/Resources.h"

class SpawnMapHelper : public engine::Component {
public:
    static constexpr const char* kSelectedLocation = "SelectedLocation";

    engine::Ref<engine::GameObject> rainEffect, snowEffect, lightEffect;
    // Negative: the level's map size picks the template; zero or more forces that index.
    int mapInspectorSize = 0;
    // The location of the map that was loaded.
    int mapType = 0;
    std::vector<engine::Template> ranchoMap, beachMap, snowMap, westernMap, jungleMap, nightMap;
    std::map<int, std::vector<engine::Template>> maps;

    // The template of the selected location's map of that size (sets the weather); an
    // empty template, with an error naming the location and the index, when the list
    // has none there.
    engine::Template GetMap(int mapSize);
    // After a won level: a random location (0..5) for the next map; `level` is not used.
    void CheckOpenMap(int level);
    void ManageOpenedMaps();
    void LoadEnvironmentEffect(int location);
};

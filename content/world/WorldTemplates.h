#pragma once
// The world's templates and the part of the game scene that holds the map: the map
// templates "Maps/<location>_<size>", the tractors "World/Tractor_<size>", the cage,
// hay stacks, boxes, coins, bombs, clocks, yard groups and friendly animals, and the
// weather.
#include <string>

class BalanceData;
class SpawnMapHelper;

namespace content {

void RegisterWorldTemplates();

// The map controller with its spawner (answered), the map fill, the weather and the
// day light. Call after the herd exists (the map controller takes it when it is made).
SpawnMapHelper* BuildWorld();

// At start: every map layout loads, and every map size the level table names has a map.
// The error names the file and the member (or the level range) otherwise.
std::string CheckWorldContent(const BalanceData& table);

}  // namespace content

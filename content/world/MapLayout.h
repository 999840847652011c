#pragma once
// Map layouts: the reviewed data of each location's maps (content/resources/maps/
// "<location>_<size>.json", written by tools/mapgen.py). A layout is read whole or not
// at all: any missing or malformed member makes the load fail with an error that names
// the file and the member.
#include <optional>
#include <string>
#include <vector>

namespace content {

inline constexpr int kLocationCount = 6;
// The locations by number: 0 rancho, 1 beach, 2 snow, 3 western, 4 jungle, 5 night.
const char* LocationName(int location);
// Map sizes 1..kMapSizeCount have a layout at every location.
inline constexpr int kMapSizeCount = 4;

struct MapPoint {
    float x = 0, z = 0;
};

// Something standing on the map: an obstacle, a prop or decor.
struct MapThing {
    std::string kind;
    float x = 0, z = 0;
    float rot = 0;  // degrees about the vertical axis
    float scale = 1;
};

// A straight row (of fence pickets or paddock rail) centred on (x, z), running along
// its own +z after a turn of `rot` degrees.
struct MapRow {
    float x = 0, z = 0;
    float rot = 0;
    float length = 1;
};

struct MapLayout {
    std::string location;
    int size = 1;
    float halfExtent = 0;
    std::vector<MapPoint> points;
    std::vector<MapThing> obstacles;  // kinds: tree, rock, big, lamp
    std::vector<MapRow> fences;
    std::vector<MapRow> yardFences;
    std::vector<MapThing> props;      // kinds: trough, scarecrow, villa
    std::vector<MapThing> decor;      // kinds: grass, flower, patch, shell, drift, bones, fern, glow
};

struct MapLayoutResult {
    std::optional<MapLayout> layout;
    std::string error;  // set when layout is none: "<file>: <member>: <what>"
};

// Parses a layout; `file` is the name the errors give.
MapLayoutResult ParseMapLayout(const std::string& text, const std::string& file);

// The asset name of a location's map of that size ("maps/rancho_1").
std::string MapAssetName(int location, int size);
// Reads and parses the asset `MapAssetName(location, size)`.
MapLayoutResult LoadMapLayout(int location, int size);

// Every layout of every location, loaded once per run; the error of the first bad one
// otherwise (nothing is kept then).
const std::vector<MapLayout>* AllMapLayouts(std::string* error);
// The loaded layout of a location and size, or none.
const MapLayout* FindMapLayout(int location, int size);

}  // namespace content

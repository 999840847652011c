/*
 * Turns the JSON text of a map into a checked MapLayout and keeps the full set for the rest of the
 * run. FindMapLayout asks AllMapLayouts, which on first use runs LoadMapLayout for each location
 * and size; that finds the text and hands it to ParseMapLayout. The small readers throw BadMember
 * at the first bad member, and ParseMapLayout turns the throw into an error string. One bad file
 * leaves the whole set empty.
 */
#include "content/world/MapLayout.h"

#include <nlohmann/json.hpp>

#include <cmath>
#include <initializer_list>
#include <set>
#include <stdexcept>
#include <utility>

#include "engine/core/Resources.h"
#include "engine/core/RunState.h"

namespace content {

namespace {

using nlohmann::json;

// The index is the location number. The same words form the asset names and must match the
// location member inside each file.
const char* const kLocations[kLocationCount] = {"rancho", "beach", "snow", "western", "jungle", "night"};

// A member that cannot be read; `what` names it by its path in the file.
struct BadMember : std::runtime_error {
    using std::runtime_error::runtime_error;
};

[[noreturn]] void Bad(const std::string& member, const std::string& what) { throw BadMember(member + ": " + what); }

// `path` is the prefix of the object, empty for the root or ending in a dot, so path + key reads
// like props[2].x. The returned reference points into the parsed tree and lives no longer than it.
const json& Member(const json& obj, const char* key, const std::string& path) {
    auto it = obj.find(key);
    if (it == obj.end()) Bad(path + key, "missing");
    return *it;
}

float Number(const json& obj, const char* key, const std::string& path) {
    const json& v = Member(obj, key, path);
    if (!v.is_number()) Bad(path + key, "expected a number");
    double d = v.get<double>();
    if (!std::isfinite(d)) Bad(path + key, "expected a finite number");
    return float(d);
}

const json& Array(const json& obj, const char* key, const std::string& path) {
    const json& v = Member(obj, key, path);
    if (!v.is_array()) Bad(path + key, "expected an array");
    return v;
}

// Accepts just the words in `kinds`, so a new kind has to be added to the list its caller passes.
// Bad does not return, which is why no return follows it.
std::string Kind(const json& obj, const std::string& path, std::initializer_list<const char*> kinds) {
    const json& v = Member(obj, "kind", path);
    if (!v.is_string()) Bad(path + "kind", "expected a text");
    std::string kind = v.get<std::string>();
    for (const char* k : kinds)
        if (kind == k) return kind;
    Bad(path + "kind", "unknown kind \"" + kind + "\"");
}

// Index("props", 2) gives "props[2]."; callers cut the final dot when the element itself is at
// fault.
std::string Index(const char* key, size_t i) { return std::string(key) + "[" + std::to_string(i) + "]."; }

// The map is a square around the origin and its border counts as inside: with half = 20, x = -20
// passes and x = 20.5 is refused. `path` must end in a dot, which is cut off for the message.
void Inside(float x, float z, float half, const std::string& path) {
    if (std::fabs(x) > half || std::fabs(z) > half) Bad(path.substr(0, path.size() - 1), "outside the map");
}

std::vector<MapThing> Things(const json& root, const char* key, float half, std::initializer_list<const char*> kinds) {
    std::vector<MapThing> out;
    const json& list = Array(root, key, "");
    out.reserve(list.size());
    for (size_t i = 0; i < list.size(); ++i) {
        std::string path = Index(key, i);
        if (!list[i].is_object()) Bad(path.substr(0, path.size() - 1), "expected an object");
        MapThing t;
        t.kind = Kind(list[i], path, kinds);
        t.x = Number(list[i], "x", path);
        t.z = Number(list[i], "z", path);
        t.rot = Number(list[i], "rot", path);
        t.scale = Number(list[i], "scale", path);
        if (t.scale <= 0) Bad(path + "scale", "must be above 0");
        Inside(t.x, t.z, half, path);
        out.push_back(std::move(t));
    }
    return out;
}

// Only the centre of a row is held inside the map. With half = 20, a row at x = 19 turned by 90
// degrees with length 6 is accepted though it reaches x = 22.
std::vector<MapRow> Rows(const json& root, const char* key, float half) {
    std::vector<MapRow> out;
    const json& list = Array(root, key, "");
    out.reserve(list.size());
    for (size_t i = 0; i < list.size(); ++i) {
        std::string path = Index(key, i);
        if (!list[i].is_object()) Bad(path.substr(0, path.size() - 1), "expected an object");
        MapRow r;
        r.x = Number(list[i], "x", path);
        r.z = Number(list[i], "z", path);
        r.rot = Number(list[i], "rot", path);
        r.length = Number(list[i], "length", path);
        if (r.length <= 0) Bad(path + "length", "must be above 0");
        Inside(r.x, r.z, half, path);
        out.push_back(r);
    }
    return out;
}

std::vector<MapPoint> Points(const json& root, float half) {
    const json& list = Array(root, "points", "");
    // Two fill points are needed: the herd's and at least one for an item.
    if (list.size() < 2) Bad("points", "needs at least 2 fill points");
    std::vector<MapPoint> out;
    out.reserve(list.size());
    // Holds positions as floats, so coordinates that differ only beyond float precision count as
    // equal: 1.00000001 and 1.0 clash.
    std::set<std::pair<float, float>> seen;
    for (size_t i = 0; i < list.size(); ++i) {
        std::string member = "points[" + std::to_string(i) + "]";
        const json& p = list[i];
        if (!p.is_array() || p.size() != 2 || !p[0].is_number() || !p[1].is_number())
            Bad(member, "expected [x, z]");
        MapPoint mp{p[0].get<float>(), p[1].get<float>()};
        if (!std::isfinite(mp.x) || !std::isfinite(mp.z)) Bad(member, "expected finite numbers");
        if (std::fabs(mp.x) > half || std::fabs(mp.z) > half) Bad(member, "outside the map");
        // Items are found again by their exact position, so two points may not share one.
        if (!seen.insert({mp.x, mp.z}).second) Bad(member, "same position as an earlier point");
        out.push_back(mp);
    }
    return out;
}

// `loaded` means that loading was tried, not that it worked; after a failure `error` is set and
// `layouts` is empty.
struct LayoutCache {
    bool loaded = false;
    std::string error;
    std::vector<MapLayout> layouts;  // location-major, size-minor
};

}  // namespace

const char* LocationName(int location) {
    return location >= 0 && location < kLocationCount ? kLocations[location] : "";
}

MapLayoutResult ParseMapLayout(const std::string& text, const std::string& file) {
    json root = json::parse(text, nullptr, false);
    if (root.is_discarded()) return {std::nullopt, file + ": not valid JSON"};
    if (!root.is_object()) return {std::nullopt, file + ": expected an object"};
    try {
        MapLayout m;
        const json& loc = Member(root, "location", "");
        if (!loc.is_string()) Bad("location", "expected a text");
        m.location = loc.get<std::string>();
        const json& size = Member(root, "size", "");
        if (!size.is_number_integer() || size.get<int>() < 1) Bad("size", "expected a whole number from 1");
        m.size = size.get<int>();
        m.halfExtent = Number(root, "halfExtent", "");
        // The extent is read before the lists because each position in them is checked against it.
        if (m.halfExtent < 5) Bad("halfExtent", "must be at least 5");
        m.points = Points(root, m.halfExtent);
        m.obstacles = Things(root, "obstacles", m.halfExtent, {"tree", "rock", "big", "lamp"});
        m.fences = Rows(root, "fences", m.halfExtent);
        m.yardFences = Rows(root, "yardFences", m.halfExtent);
        m.props = Things(root, "props", m.halfExtent, {"trough", "scarecrow", "villa"});
        m.decor = Things(root, "decor", m.halfExtent,
                         {"grass", "flower", "patch", "shell", "drift", "bones", "fern", "glow"});
        return {std::move(m), {}};
    } catch (const BadMember& e) {
        return {std::nullopt, file + ": " + e.what()};
    } catch (const json::exception& e) {
        return {std::nullopt, file + ": " + e.what()};
    }
}

std::string MapAssetName(int location, int size) {
    return std::string("maps/") + LocationName(location) + "_" + std::to_string(size);
}

MapLayoutResult LoadMapLayout(int location, int size) {
    std::string name = MapAssetName(location, size);
    std::string file = name + ".json";
    std::string path = engine::Resources::FindDataFile(name);
    if (path.empty()) return {std::nullopt, file + ": missing"};
    std::optional<std::string> text = engine::Resources::LoadText(name);
    if (!text) return {std::nullopt, file + ": cannot be read"};
    MapLayoutResult r = ParseMapLayout(*text, file);
    if (!r.layout) return r;
    // Catches a file stored under another map's name, such as a beach layout in snow_1.json.
    if (r.layout->location != LocationName(location))
        return {std::nullopt, file + ": location: expected \"" + LocationName(location) + "\""};
    if (r.layout->size != size) return {std::nullopt, file + ": size: expected " + std::to_string(size)};
    return r;
}

const std::vector<MapLayout>* AllMapLayouts(std::string* error) {
    LayoutCache& c = engine::PerRun<LayoutCache>::Get();
    if (!c.loaded) {
        // Set before the work, so a failed load is remembered and later calls return the same
        // error without reading again.
        c.loaded = true;
        // The break below leaves just the inner loop; the test on c.error ends the outer one.
        for (int loc = 0; loc < kLocationCount && c.error.empty(); ++loc)
            for (int size = 1; size <= kMapSizeCount; ++size) {
                MapLayoutResult r = LoadMapLayout(loc, size);
                if (!r.layout) {
                    c.error = r.error;
                    c.layouts.clear();
                    break;
                }
                c.layouts.push_back(std::move(*r.layout));
            }
    }
    if (!c.error.empty()) {
        if (error) *error = c.error;
        return nullptr;
    }
    return &c.layouts;
}

// Sizes count from 1, so snow (2) at size 3 is index 2 * 4 + 3 - 1 = 10. The range test matters:
// location 0 with size 5 would otherwise give index 4, which is beach at size 1. The pointer leads
// into the per-run cache.
const MapLayout* FindMapLayout(int location, int size) {
    const std::vector<MapLayout>* all = AllMapLayouts(nullptr);
    if (!all || location < 0 || location >= kLocationCount || size < 1 || size > kMapSizeCount) return nullptr;
    return &(*all)[size_t(location * kMapSizeCount + size - 1)];
}

}  // namespace content

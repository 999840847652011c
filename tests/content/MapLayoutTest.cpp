// The shipped map layouts and their loader: every map is whole and playable, and a bad
// file is refused with an error that names the file and the member.
#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <fstream>
#include <set>
#include <string>

#include "content/world/MapLayout.h"
#include "engine/core/Resources.h"
#include "tests/support/EngineFixture.h"

using namespace content;

namespace {

class MapLayoutTest : public engine::testing::EngineTest {};

// The smallest and largest number of fill points a size must offer: the biggest demand
// of a level (animals, yards, hay, boxes and the herd's own point) must fit, so that
// the shortage rule stays the exception.
constexpr size_t kMinPoints[kMapSizeCount + 1] = {0, 60, 80, 100, 120};

// Distance from a point to a fence row, taken as a segment of the given length centred on (x, z).
// Rotation 0 runs along z and 90 along x. For a row at the origin with rot 0 and length 4, the
// point (3, 5) projects to t = 5, is clamped to 2, and lies hypot(3, 3), about 4.24, away.
float RowDistance(const MapRow& r, float x, float z) {
    float a = r.rot * 3.14159265f / 180.0f, dx = std::sin(a), dz = std::cos(a);
    // The clamp holds the nearest point within the row's ends; without it the row would count as
    // an endless line and reject points well past it.
    float t = std::clamp((x - r.x) * dx + (z - r.z) * dz, -r.length / 2, r.length / 2);
    return std::hypot(x - (r.x + dx * t), z - (r.z + dz * t));
}

TEST_F(MapLayoutTest, EveryLocationHasAWholePlayableMapOfEverySize) {
    std::string error;
    // Null means the whole set was refused, with the reason in error, so nothing below can run
    // without it.
    const auto* all = AllMapLayouts(&error);
    ASSERT_NE(all, nullptr) << error;
    ASSERT_EQ(all->size(), size_t(kLocationCount * kMapSizeCount));
    for (int loc = 0; loc < kLocationCount; ++loc)
        for (int size = 1; size <= kMapSizeCount; ++size) {
            const MapLayout* m = FindMapLayout(loc, size);
            ASSERT_NE(m, nullptr);
            SCOPED_TRACE(MapAssetName(loc, size));
            EXPECT_EQ(m->location, LocationName(loc));
            EXPECT_GE(m->points.size(), kMinPoints[size]);
            EXPECT_FALSE(m->fences.empty());
            EXPECT_FALSE(m->yardFences.empty());
            std::set<std::string> props;
            // A set counts distinct kinds, so many troughs still count once and all three kinds
            // must be present.
            for (const MapThing& p : m->props) props.insert(p.kind);
            EXPECT_EQ(props.size(), 3u) << "troughs, scarecrows and villas";
            std::set<std::pair<float, float>> seen;
            for (const MapPoint& p : m->points) {
                // insert returns false for a pair already seen. The floats are compared exactly,
                // so this catches repeated points and not merely close ones.
                EXPECT_TRUE(seen.insert({p.x, p.z}).second) << "two points at " << p.x << "," << p.z;
                // Inside the border with room for a yard, and clear of every solid thing.
                EXPECT_LT(std::fabs(p.x), m->halfExtent - 2.5f);
                EXPECT_LT(std::fabs(p.z), m->halfExtent - 2.5f);
                for (const MapThing& o : m->obstacles)
                    EXPECT_GT(std::hypot(p.x - o.x, p.z - o.z), 2.5f) << o.kind << " on a fill point";
                for (const MapRow& r : m->fences) EXPECT_GT(RowDistance(r, p.x, p.z), 2.5f) << "fence on a fill point";
                for (const MapRow& r : m->yardFences) EXPECT_GT(RowDistance(r, p.x, p.z), 2.5f);
            }
        }
    // Bigger maps are bigger.
    for (int loc = 0; loc < kLocationCount; ++loc)
        for (int size = 2; size <= kMapSizeCount; ++size)
            EXPECT_GT(FindMapLayout(loc, size)->halfExtent, FindMapLayout(loc, size - 1)->halfExtent);
}

TEST_F(MapLayoutTest, ABadLayoutNamesTheFileAndTheMember) {
    // A small valid layout from which every bad case is made by one replacement. Its line breaks
    // and indentation matter, since one case searches across them.
    const std::string good = R"({"location":"beach","size":2,"halfExtent":20,
        "points":[[1,2],[3,4],[5,6]],
        "obstacles":[{"kind":"tree","x":0,"z":9,"rot":0,"scale":1}],
        "fences":[{"x":1,"z":1,"rot":0,"length":4}],"yardFences":[],
        "props":[{"kind":"villa","x":4,"z":4,"rot":0,"scale":1}],
        "decor":[]})";
    // The unchanged text has to parse first, so that each refusal below can be put down to its
    // replacement.
    ASSERT_TRUE(ParseMapLayout(good, "maps/beach_2.json").layout);
    struct Case {
        std::string from, to, error;
    };
    const Case cases[] = {
        {"\"points\":[[1,2],[3,4],[5,6]]", "\"points\":[[1,2],[3,4],[1,2]]",
         "maps/beach_2.json: points[2]: same position as an earlier point"},
        {"[3,4]", "[3]", "maps/beach_2.json: points[1]: expected [x, z]"},
        {"\"points\":[[1,2],[3,4],[5,6]]", "\"points\":[[1,2]]", "maps/beach_2.json: points: needs at least 2"},
        {"[5,6]", "[5,60]", "maps/beach_2.json: points[2]: outside the map"},
        {"\"kind\":\"tree\"", "\"kind\":\"palm\"", "maps/beach_2.json: obstacles[0].kind: unknown kind \"palm\""},
        {"\"length\":4", "\"length\":\"4\"", "maps/beach_2.json: fences[0].length: expected a number"},
        {"\"yardFences\":[],", "", "maps/beach_2.json: yardFences: missing"},
        {"\"scale\":1}],\n        \"decor\"", "\"scale\":0}],\n        \"decor\"",
         "maps/beach_2.json: props[0].scale: must be above 0"},
        {"\"size\":2", "\"size\":0", "maps/beach_2.json: size: expected a whole number from 1"},
        {"{\"location\"", "[{\"location\"", "maps/beach_2.json: not valid JSON"},
    };
    for (const Case& c : cases) {
        std::string text = good;
        // Only the first match is replaced. "scale":1 occurs in obstacles before props, so the
        // props case also matches the start of "decor" to reach the right one.
        size_t at = text.find(c.from);
        // A pattern that no longer occurs in the text stops the test here, before replace is given
        // an invalid position.
        ASSERT_NE(at, std::string::npos) << c.from;
        text.replace(at, c.from.size(), c.to);
        MapLayoutResult r = ParseMapLayout(text, "maps/beach_2.json");
        EXPECT_FALSE(r.layout) << c.error;
        // Only the start of the message is compared, which leaves room for further detail after
        // it, such as a parser's own words.
        EXPECT_EQ(r.error.substr(0, c.error.size()), c.error);
    }
}

TEST_F(MapLayoutTest, OneMissingOrBrokenFileRefusesEveryMap) {
    // A copy of the shipped maps with one file broken, one test each.
    for (const char* fault : {"missing", "broken", "wrong location"}) {
        SCOPED_TRACE(fault);
        // Each fault gets a new run, so that maps or errors kept from the previous round cannot
        // decide the result.
        engine::Engine::Shutdown();
        engine::Engine::Init();
        std::string dir = engine::testing::FreshTempDir(std::string("maps-") + fault);
        // Without the recursive option, copy creates the target directory and takes only the files
        // directly inside the source.
        std::filesystem::copy(std::string(FARMHERD_SOURCE_DIR) + "/content/resources/maps", dir + "/maps");
        std::string victim = dir + "/maps/snow_3.json";
        if (std::string(fault) == "missing") {
            std::filesystem::remove(victim);
        } else {
            std::ofstream out(victim, std::ios::trunc);
            // "broken" is JSON cut off after a comma; "wrong location" is valid JSON whose
            // location does not match the snow in the file's name.
            out << (std::string(fault) == "broken" ? "{\"location\":\"snow\",\"size\":3,"
                                                   : std::string("{\"location\":\"night\"}"));
        }
        // The root is set before this round first asks for a map, so the damaged copy is what gets
        // read.
        engine::Resources::SetContentRoot(dir);
        std::string error;
        EXPECT_EQ(AllMapLayouts(&error), nullptr);
        // rfind with position 0 can match only at the start, so this asks whether the error begins
        // with the file's name.
        EXPECT_EQ(error.rfind("maps/snow_3.json: ", 0), 0u) << error;
        // Size 1 is not the damaged file, which is of size 3, yet it must be refused as well.
        EXPECT_EQ(FindMapLayout(0, 1), nullptr) << "no map is kept when one is bad";
    }
}

}  // namespace

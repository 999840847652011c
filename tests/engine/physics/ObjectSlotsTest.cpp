// The object-to-slots map against std::map over long random runs of lookups, inserts
// and erases: erasing shifts later entries back, which must never lose or misfile one.
#include <gtest/gtest.h>

#include <map>
#include <random>
#include <vector>

#include "engine/physics/ObjectSlots.h"

namespace engine::detail {
namespace {

struct Case {
    int keys;  // distinct objects in play
    int live;  // about how many are in the map at once
};

class ObjectSlotsRun : public ::testing::TestWithParam<Case> {};

TEST_P(ObjectSlotsRun, AgreesWithAnOrderedMap) {
    const Case c = GetParam();
    std::vector<int> objects(size_t(c.keys));
    ObjectSlots<int> map;
    std::map<const int*, std::vector<uint32_t>> reference;
    std::mt19937 rng(uint32_t(c.keys * 31 + c.live));
    for (int step = 0; step < 20000; ++step) {
        const int* key = &objects[rng() % objects.size()];
        const bool add = int(reference.size()) < c.live ? rng() % 4 != 0 : rng() % 4 == 0;
        if (add) {
            map.Get(key).push_back(uint32_t(step));
            reference[key].push_back(uint32_t(step));
        } else {
            map.Erase(key);
            reference.erase(key);
        }
        ASSERT_EQ(map.size(), reference.size()) << "step " << step;
        if (step % 97 != 0 && step < 19900) continue;
        for (const int& o : objects) {
            const std::vector<uint32_t>* found = map.Find(&o);
            auto it = reference.find(&o);
            ASSERT_EQ(found != nullptr, it != reference.end()) << "step " << step;
            if (found) {
                ASSERT_EQ(*found, it->second) << "step " << step;
            }
        }
    }
}

INSTANTIATE_TEST_SUITE_P(Loads, ObjectSlotsRun,
                         ::testing::Values(Case{8, 6}, Case{100, 31}, Case{100, 32}, Case{3000, 900}));

}  // namespace
}  // namespace engine::detail

#pragma once
// The one seedable generator (xoshiro128**, so a seed gives the same draws on every
// platform). Integer ranges exclude their upper bound; float ranges include both.
#include <cstdint>

#include "engine/math/Math.h"

namespace engine {

class Random {
public:
    static void InitState(uint64_t seed);
    // [minInclusive, maxExclusive); answers min when max <= min.
    static int Range(int minInclusive, int maxExclusive);
    // [min, max], both bounds included.
    static float Range(float minInclusive, float maxInclusive);
    // [0, 1], both included.
    static float value();
    static Vector3 insideUnitSphere();
    static Vector2 insideUnitCircle();
    static Vector3 onUnitSphere();
    static Quaternion rotation();
    // Raw 32 random bits.
    static uint32_t NextUInt();
};

}  // namespace engine

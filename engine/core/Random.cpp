/*
 * Every random value comes from one static generator, shared by all callers without a lock.
 * InitState fills its four words from a seed, NextUInt steps them, and the ranges, vectors and
 * rotations are built on those steps. The state starts from fixed words, so a run that never seeds
 * repeats the same sequence.
 */
#include "engine/core/Random.h"

namespace engine {

namespace {
struct State {
    uint32_t s[4];
};
State& Gen() {
    static State st{{0x9E3779B9u, 0x243F6A88u, 0xB7E15162u, 0x0F1BBCDCu}};
    return st;
}
// k must be 1 to 31, as a shift by 32 is undefined.
inline uint32_t Rotl(uint32_t x, int k) { return (x << k) | (x >> (32 - k)); }
uint64_t SplitMix(uint64_t& x) {
    uint64_t z = (x += 0x9E3779B97F4A7C15ull);
    z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
    z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
    return z ^ (z >> 31);
}
}  // namespace

void Random::InitState(uint64_t seed) {
    auto& g = Gen();
    uint64_t a = SplitMix(seed), b = SplitMix(seed);
    g.s[0] = uint32_t(a);
    g.s[1] = uint32_t(a >> 32);
    g.s[2] = uint32_t(b);
    g.s[3] = uint32_t(b >> 32);
    // An all-zero state would stay zero for ever, since the step only shifts, rotates and xors.
    if ((g.s[0] | g.s[1] | g.s[2] | g.s[3]) == 0) g.s[0] = 1;
}

uint32_t Random::NextUInt() {
    // xoshiro128**
    auto& g = Gen();
    uint32_t* s = g.s;
    const uint32_t result = Rotl(s[1] * 5, 7) * 9;
    const uint32_t t = s[1] << 9;
    s[2] ^= s[0];
    s[3] ^= s[1];
    s[1] ^= s[2];
    s[0] ^= s[3];
    s[2] ^= t;
    s[3] = Rotl(s[3], 11);
    return result;
}

int Random::Range(int minInclusive, int maxExclusive) {
    if (maxExclusive <= minInclusive) return minInclusive;
    uint64_t span = uint64_t(int64_t(maxExclusive) - int64_t(minInclusive));
    // Multiply-shift maps 32 random bits onto the span without modulo bias worth noting.
    uint64_t r = (uint64_t(NextUInt()) * span) >> 32;
    // For Range(0, 10) a draw of 0x80000000 gives r = 5 and the largest draw gives 9.
    return int(int64_t(minInclusive) + int64_t(r));
}

float Random::value() {
    // 24 random bits over 2^24 - 1 steps, so both 0 and 1 can be drawn.
    return float(NextUInt() >> 8) / float((1u << 24) - 1);
}

float Random::Range(float minInclusive, float maxInclusive) {
    float t = value();
    float v = minInclusive + (maxInclusive - minInclusive) * t;
    // Guard against rounding past either bound.
    float lo = minInclusive < maxInclusive ? minInclusive : maxInclusive;
    float hi = minInclusive < maxInclusive ? maxInclusive : minInclusive;
    return v < lo ? lo : (v > hi ? hi : v);
}

Vector3 Random::insideUnitSphere() {
    for (;;) {
        Vector3 p(Range(-1.0f, 1.0f), Range(-1.0f, 1.0f), Range(-1.0f, 1.0f));
        // Corners of the cube are drawn again to keep the density even, so one call may use
        // several draws.
        if (glm::dot(p, p) <= 1.0f) return p;
    }
}

Vector2 Random::insideUnitCircle() {
    for (;;) {
        Vector2 p(Range(-1.0f, 1.0f), Range(-1.0f, 1.0f));
        if (glm::dot(p, p) <= 1.0f) return p;
    }
}

Vector3 Random::onUnitSphere() {
    for (;;) {
        Vector3 p = insideUnitSphere();
        float m = glm::length(p);
        // Very short vectors are redrawn, since dividing by a length near zero magnifies rounding
        // error.
        if (m > 1e-4f) return p / m;
    }
}

Quaternion Random::rotation() {
    return Quat::Euler(Range(0.0f, 360.0f), Range(0.0f, 360.0f), Range(0.0f, 360.0f));
}

}  // namespace engine

#pragma once
// Small measurements shared by the media tests.
#include <cmath>
#include <cstddef>
#include <vector>

namespace engine::testing {

// The frequency of a tone in `samples` (one channel of `channels` interleaved), from
// its rising zero crossings.
inline double ToneFrequency(const std::vector<float>& samples, int channels, int sampleRate, int channel = 0) {
    int crossings = 0, first = -1, last = -1;
    const size_t frames = samples.size() / size_t(channels);
    for (size_t i = 1; i < frames; ++i) {
        float a = samples[(i - 1) * channels + channel], b = samples[i * channels + channel];
        if (a < 0.0f && b >= 0.0f) {
            if (first < 0) first = int(i);
            last = int(i);
            ++crossings;
        }
    }
    if (crossings < 2) return 0.0;
    return double(crossings - 1) * sampleRate / double(last - first);
}

inline float Peak(const std::vector<float>& samples) {
    float m = 0.0f;
    for (float s : samples) m = std::fmax(m, std::fabs(s));
    return m;
}

}  // namespace engine::testing

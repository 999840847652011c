/*
 * Turns the recorded frame times, held in seconds, into nearest-rank percentiles, a mean rate and
 * a one-line summary in milliseconds.
 */
#include "engine/render/FrameStats.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <numeric>

namespace engine::render {

double FrameStats::Percentile(double fraction) const {
    if (_frames.empty()) return 0.0;
    std::vector<double> sorted = _frames;
    std::sort(sorted.begin(), sorted.end());
    fraction = std::clamp(fraction, 0.0, 1.0);
    // With 10 frames the median has rank 5, so index 4: the lower middle one. Fraction 0 gives
    // rank 0, which the clamp below raises to 1.
    size_t rank = size_t(std::ceil(fraction * double(sorted.size())));
    return sorted[std::clamp<size_t>(rank, 1, sorted.size()) - 1];
}

double FrameStats::FramesPerSecond() const {
    double total = std::accumulate(_frames.begin(), _frames.end(), 0.0);
    return total > 0.0 ? double(_frames.size()) / total : 0.0;
}

std::string FrameStats::Summary() const {
    char line[160];
    std::snprintf(line, sizeof line, "frames %zu  median %.2f ms  p99 %.2f ms  fps %.1f", _frames.size(),
                  Median() * 1000.0, Percentile(0.99) * 1000.0, FramesPerSecond());
    return line;
}

}  // namespace engine::render

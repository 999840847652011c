#pragma once
// Frame times of a window run, summarised as the median, the 99th percentile and the
// frames per second.
#include <string>
#include <vector>

namespace engine::render {

class FrameStats {
public:
    void Add(double seconds) { _frames.push_back(seconds); }
    size_t count() const { return _frames.size(); }
    // The value below which `fraction` (0..1) of the frames lie, in seconds (nearest
    // rank); 0 without frames.
    double Percentile(double fraction) const;
    double Median() const { return Percentile(0.5); }
    // Frames per second over the whole run.
    double FramesPerSecond() const;
    // "frames N  median X ms  p99 Y ms  fps Z"
    std::string Summary() const;

private:
    std::vector<double> _frames;
};

}  // namespace engine::render

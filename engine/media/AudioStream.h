#pragma once
// A stream of PCM frames fed while it plays (a video's sound track): one thread
// pushes, the audio device's thread pulls. Bounded: when nobody pulls (headless) or
// the pulling falls behind, the oldest frames are dropped.
#include <cstdint>
#include <mutex>
#include <vector>

namespace engine {

class AudioStream {
public:
    AudioStream(int sampleRate, int channels, float capacitySeconds = 2.0f);

    int sampleRate() const { return _rate; }
    int channels() const { return _channels; }
    int capacityFrames() const { return _capacity; }

    // Appends `frames` interleaved frames.
    void Push(const float* interleaved, int frames);
    // Moves up to `frames` frames into `out`; answers how many it moved.
    int Pull(float* out, int frames);
    void Clear();

    int bufferedFrames() const;
    uint64_t pushedFrames() const;
    uint64_t droppedFrames() const;

private:
    const int _rate;
    const int _channels;
    const int _capacity;  // frames
    mutable std::mutex _mutex;
    std::vector<float> _ring;
    int _head = 0;   // frame index of the oldest buffered frame
    int _count = 0;  // buffered frames
    uint64_t _pushed = 0;
    uint64_t _dropped = 0;
};

}  // namespace engine

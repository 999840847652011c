/*
 * A fixed-size ring of interleaved frames, described by the oldest frame's index and a count, with
 * one mutex around both. Push writes behind the newest frame and discards the oldest when room
 * runs out; Pull copies from the oldest onwards. Either may need two copies where a block crosses
 * the ring's end.
 */
#include "engine/media/AudioStream.h"

#include <algorithm>
#include <cmath>
#include <cstring>

namespace engine {

// At least one frame of capacity, since indices are taken modulo it. At 48000 Hz, 2 s gives 96000
// frames.
AudioStream::AudioStream(int sampleRate, int channels, float capacitySeconds)
    : _rate(std::max(sampleRate, 1)),
      _channels(std::max(channels, 1)),
      _capacity(std::max(1, int(std::lround(double(std::max(capacitySeconds, 0.01f)) * _rate)))),
      _ring(size_t(_capacity) * size_t(_channels)) {}

void AudioStream::Push(const float* in, int frames) {
    if (!in || frames <= 0) return;
    std::lock_guard lock(_mutex);
    _pushed += uint64_t(frames);
    if (frames > _capacity) {
        // Only the newest capacity's worth can be kept.
        _dropped += uint64_t(frames - _capacity);
        in += size_t(frames - _capacity) * _channels;
        frames = _capacity;
    }
    // With capacity 10, 8 buffered and 5 arriving, overflow is 3: the head moves on 3, leaving 5
    // old frames plus 5 new.
    int overflow = _count + frames - _capacity;
    if (overflow > 0) {
        _head = (_head + overflow) % _capacity;
        _count -= overflow;
        _dropped += uint64_t(overflow);
    }
    int tail = (_head + _count) % _capacity;
    // With capacity 10 and tail 7, 5 frames split into 3 at the end and 2 at the start.
    int first = std::min(frames, _capacity - tail);
    std::memcpy(&_ring[size_t(tail) * _channels], in, size_t(first) * _channels * sizeof(float));
    if (first < frames)
        std::memcpy(_ring.data(), in + size_t(first) * _channels, size_t(frames - first) * _channels * sizeof(float));
    _count += frames;
}

int AudioStream::Pull(float* out, int frames) {
    if (!out || frames <= 0) return 0;
    std::lock_guard lock(_mutex);
    // May be fewer than asked for, even 0; the rest of `out` is left untouched.
    int n = std::min(frames, _count);
    int first = std::min(n, _capacity - _head);
    std::memcpy(out, &_ring[size_t(_head) * _channels], size_t(first) * _channels * sizeof(float));
    if (first < n) std::memcpy(out + size_t(first) * _channels, _ring.data(), size_t(n - first) * _channels * sizeof(float));
    _head = (_head + n) % _capacity;
    _count -= n;
    return n;
}

// The pushed and dropped totals carry on; frames discarded here are not counted as dropped.
void AudioStream::Clear() {
    std::lock_guard lock(_mutex);
    _head = 0;
    _count = 0;
}

int AudioStream::bufferedFrames() const {
    std::lock_guard lock(_mutex);
    return _count;
}

uint64_t AudioStream::pushedFrames() const {
    std::lock_guard lock(_mutex);
    return _pushed;
}

uint64_t AudioStream::droppedFrames() const {
    std::lock_guard lock(_mutex);
    return _dropped;
}

}  // namespace engine

/*
 * Builds sample buffers in code and wraps them in immutable shared clips. Tone and Noise fill in
 * settings for Generate, which computes one value per frame from waveform, fades and sweep, then
 * copies it to the channels. Silence and Concat build their data directly, and the constructor has
 * the last word on channel count, rate and data length.
 */
#include "engine/media/AudioClip.h"

#include <algorithm>
#include <cmath>

#include "engine/core/Log.h"

namespace engine {

namespace {
constexpr double kTwoPi = 6.283185307179586;

// xorshift32: noise clips have their own generator, so that making a sound never
// moves the game's random sequence.
uint32_t NextNoise(uint32_t& state) {
    // A state of 0 would stay 0 for good, so Generate replaces a zero seed before the first call.
    state ^= state << 13;
    state ^= state >> 17;
    state ^= state << 5;
    return state;
}

float Wave(Waveform w, double phase, uint32_t& noise) {
    double f = phase - std::floor(phase);  // position in the cycle, [0, 1)
    switch (w) {
        case Waveform::Sine: return float(std::sin(kTwoPi * f));
        case Waveform::Square: return f < 0.5 ? 1.0f : -1.0f;
        // Rises from -1 at f = 0 to 1 at 0.5, then falls back; at 0.25 and 0.75 it is 0.
        case Waveform::Triangle: return float(f < 0.5 ? 4.0 * f - 1.0 : 3.0 - 4.0 * f);
        case Waveform::Sawtooth: return float(2.0 * f - 1.0);
        case Waveform::Noise: return float(NextNoise(noise) / 4294967295.0 * 2.0 - 1.0);
    }
    return 0.0f;
}
}  // namespace

AudioClip::AudioClip(std::string name, std::vector<float> samples, int channels, int frequency)
    : _name(std::move(name)), _data(std::move(samples)), _channels(std::max(channels, 1)), _frequency(std::max(frequency, 1)) {
    // Drops an incomplete last frame: 7 values with 2 channels become 6. The channel count is at
    // least 1 here, so the division is defined.
    _data.resize(_data.size() / size_t(_channels) * size_t(_channels));
}

std::shared_ptr<const AudioClip> AudioClip::Generate(const ToneSettings& s, std::string name) {
    const int rate = std::max(s.sampleRate, 1);
    const int channels = std::max(s.channels, 1);
    const int frames = std::max(0, int(std::lround(double(s.seconds) * rate)));
    const double f0 = s.frequency;
    const double f1 = s.endFrequency < 0.0f ? f0 : double(s.endFrequency);
    const double attack = std::max(0.0f, s.attack) * rate;
    const double release = std::max(0.0f, s.release) * rate;
    uint32_t noise = s.seed ? s.seed : 0x9e3779b9u;

    std::vector<float> data(size_t(frames) * size_t(channels));
    // Counted in cycles, not radians: 441 Hz at a rate of 44100 adds 0.01 per frame.
    double phase = 0.0;
    for (int i = 0; i < frames; ++i) {
        double t = frames > 1 ? double(i) / double(frames - 1) : 0.0;
        double gain = s.amplitude;
        // Fades are measured in frames. An attack of 0.01 s at 44100 Hz spans 441 frames, so frame
        // 0 is silent and frame 147 has a third of the amplitude. Where attack and release
        // overlap, both factors apply.
        if (attack > 0.0 && i < attack) gain *= i / attack;
        if (release > 0.0 && frames - 1 - i < release) gain *= (frames - 1 - i) / release;
        // Computed once per frame, so the noise sequence does not depend on the channel count.
        float v = float(gain) * Wave(s.waveform, phase, noise);
        for (int c = 0; c < channels; ++c) data[size_t(i) * channels + c] = v;
        // Integrating the frequency keeps a sweep free of phase jumps.
        phase += (f0 + (f1 - f0) * t) / rate;
    }
    return std::make_shared<const AudioClip>(std::move(name), std::move(data), channels, rate);
}

std::shared_ptr<const AudioClip> AudioClip::Tone(float frequency, float seconds, float amplitude, int sampleRate) {
    ToneSettings s;
    s.frequency = frequency;
    s.seconds = seconds;
    s.amplitude = amplitude;
    s.sampleRate = sampleRate;
    return Generate(s, "Tone");
}

std::shared_ptr<const AudioClip> AudioClip::Noise(float seconds, float amplitude, uint32_t seed, int sampleRate) {
    ToneSettings s;
    s.waveform = Waveform::Noise;
    s.seconds = seconds;
    s.amplitude = amplitude;
    s.seed = seed;
    s.sampleRate = sampleRate;
    return Generate(s, "Noise");
}

std::shared_ptr<const AudioClip> AudioClip::Silence(float seconds, int sampleRate, int channels) {
    // A negative length gives an empty clip.
    size_t frames = size_t(std::max(0L, std::lround(double(seconds) * sampleRate)));
    return std::make_shared<const AudioClip>("Silence", std::vector<float>(frames * size_t(std::max(channels, 1))),
                                             channels, sampleRate);
}

std::shared_ptr<const AudioClip> AudioClip::Concat(std::string name,
                                                   const std::vector<std::shared_ptr<const AudioClip>>& parts) {
    std::vector<float> data;
    int channels = 0, rate = 0;
    for (const auto& p : parts) {
        if (!p) continue;
        // A clip has at least one channel, so 0 means that no part has set the format yet. Null
        // parts are skipped.
        if (channels == 0) {
            channels = p->channels();
            rate = p->frequency();
        } else if (p->channels() != channels || p->frequency() != rate) {
            Log::Error("AudioClip " + name + ": cannot join '" + p->name() + "' (" + std::to_string(p->frequency()) +
                       " Hz, " + std::to_string(p->channels()) + " channels) to " + std::to_string(rate) + " Hz, " +
                       std::to_string(channels) + " channels");
            return nullptr;
        }
        data.insert(data.end(), p->data().begin(), p->data().end());
    }
    // Reached with no usable part, as for an empty list; there is no format to build a clip with.
    if (channels == 0) return nullptr;
    return std::make_shared<const AudioClip>(std::move(name), std::move(data), channels, rate);
}

}  // namespace engine

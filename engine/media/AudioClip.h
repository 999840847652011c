#pragma once
// Sounds as PCM samples (floats in [-1, 1], channels interleaved). The game's sounds
// are generated in code (tones, sweeps, noise bursts) and shared read-only between the
// sources that play them.
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace engine {

enum class Waveform { Sine, Square, Triangle, Sawtooth, Noise };

struct ToneSettings {
    Waveform waveform = Waveform::Sine;
    float frequency = 440.0f;     // Hz at the start (unused by noise)
    float endFrequency = -1.0f;   // Hz at the end, for a sweep; negative: no sweep
    float seconds = 0.25f;
    float amplitude = 0.5f;
    float attack = 0.005f;        // seconds of linear fade-in
    float release = 0.02f;        // seconds of linear fade-out at the end
    int sampleRate = 44100;
    int channels = 1;             // every channel carries the same signal
    uint32_t seed = 1;            // noise only; its own generator, not engine::Random
};

class AudioClip {
public:
    // `samples` holds frames × channels values, interleaved.
    AudioClip(std::string name, std::vector<float> samples, int channels, int frequency);

    const std::string& name() const { return _name; }
    int channels() const { return _channels; }
    // Sample rate in Hz.
    int frequency() const { return _frequency; }
    // Length in sample frames (one value per channel each).
    int samples() const { return int(_data.size() / size_t(_channels)); }
    float length() const { return float(samples()) / float(_frequency); }
    const std::vector<float>& data() const { return _data; }

    static std::shared_ptr<const AudioClip> Generate(const ToneSettings& s, std::string name = "Tone");
    // A sine tone.
    static std::shared_ptr<const AudioClip> Tone(float frequency, float seconds, float amplitude = 0.5f,
                                                 int sampleRate = 44100);
    // White noise; the same seed gives the same samples.
    static std::shared_ptr<const AudioClip> Noise(float seconds, float amplitude = 0.5f, uint32_t seed = 1,
                                                  int sampleRate = 44100);
    static std::shared_ptr<const AudioClip> Silence(float seconds, int sampleRate = 44100, int channels = 1);
    // The clips one after another. They must share sample rate and channel count
    // (none, and an error, otherwise).
    static std::shared_ptr<const AudioClip> Concat(std::string name,
                                                   const std::vector<std::shared_ptr<const AudioClip>>& parts);

private:
    std::string _name;
    std::vector<float> _data;
    int _channels;
    int _frequency;
};

}  // namespace engine

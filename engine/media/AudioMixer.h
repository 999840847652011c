#pragma once
// Mixes every playing AudioSource into one float buffer. The window build's audio
// device calls Mix from its own thread whenever it needs samples; headless nobody
// calls it and sources only keep their time. Everything here is thread-safe.
#include <memory>
#include <mutex>
#include <vector>

namespace engine {

class AudioClip;
class AudioStream;

class AudioMixer {
public:
    static constexpr int kDefaultSampleRate = 48000;
    static constexpr int kDefaultChannels = 2;

    // The device's format, set when it opens (channels: 1 or 2).
    static void SetOutputFormat(int sampleRate, int channels);
    static int outputSampleRate();
    static int outputChannels();

    // Writes `frames` frames (× outputChannels() interleaved floats) into `out`: the sum
    // of all playing sources, each resampled to the output rate, times the master
    // volume, clamped to [-1, 1]. Silence while paused or when nothing plays.
    static void Mix(float* out, int frames);

    static void SetMasterVolume(float volume);  // clamped to [0, 1]
    static float masterVolume();
    static void SetPaused(bool paused);
    static bool paused();
    // Sources that the mixer would hear right now.
    static int playingVoiceCount();
};

namespace detail {
// What the mixer knows of one AudioSource. The source writes it, under MixerMutex(),
// whenever its state changes; the mixer advances `position` as it plays.
struct Voice {
    std::shared_ptr<const AudioClip> clip;
    std::shared_ptr<AudioStream> stream;  // plays instead of the clip when set
    float volume = 1.0f;
    float pitch = 1.0f;
    bool loop = false;
    bool mute = false;
    bool playing = false;  // started, not paused, not at its end
    double position = 0.0;  // clip: frames from the start; stream: into `pending`
    std::vector<float> pending;  // stream frames pulled, not yet played
};
std::mutex& MixerMutex();
void RegisterVoice(Voice* v);
void UnregisterVoice(Voice* v);
}  // namespace detail

}  // namespace engine

#pragma once
// The SDL audio device. Its thread pulls samples from engine::AudioMixer, which mixes
// every playing AudioSource.
#include <memory>
#include <string>

namespace engine::render {

class AudioDevice {
public:
    // Opens the default output (float samples, stereo at 48 kHz when the device
    // allows, whatever it gives otherwise) and starts pulling. None, with `error`, when
    // there is no device.
    static std::unique_ptr<AudioDevice> Open(std::string* error);
    ~AudioDevice();
    AudioDevice(const AudioDevice&) = delete;
    AudioDevice& operator=(const AudioDevice&) = delete;

    // Stops pulling; the mixer is no longer called after this returns.
    void Close();
    int sampleRate() const { return _rate; }
    int channels() const { return _channels; }

private:
    AudioDevice() = default;
    unsigned _device = 0;
    bool _ownsSubsystem = false;
    int _rate = 0;
    int _channels = 0;
};

}  // namespace engine::render

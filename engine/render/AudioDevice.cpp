#include "engine/render/AudioDevice.h"

#include <SDL.h>

#include <cstring>

#include "engine/media/AudioMixer.h"

namespace engine::render {

namespace {

void Pull(void*, Uint8* stream, int bytes) {
    int frames = bytes / int(sizeof(float) * size_t(AudioMixer::outputChannels()));
    AudioMixer::Mix(reinterpret_cast<float*>(stream), frames);
}

}  // namespace

std::unique_ptr<AudioDevice> AudioDevice::Open(std::string* error) {
    std::unique_ptr<AudioDevice> device(new AudioDevice());
    if (!SDL_WasInit(SDL_INIT_AUDIO)) {
        if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) {
            if (error) *error = SDL_GetError();
            return nullptr;
        }
        device->_ownsSubsystem = true;
    }
    SDL_AudioSpec want{}, have{};
    want.freq = AudioMixer::kDefaultSampleRate;
    want.format = AUDIO_F32SYS;
    want.channels = Uint8(AudioMixer::kDefaultChannels);
    want.samples = 1024;  // about 21 ms at 48 kHz: small enough for effects to feel immediate
    want.callback = Pull;
    // The mixer resamples any rate; the sample format and a channel count of 1 or 2
    // are what it writes, so only those must hold.
    device->_device = SDL_OpenAudioDevice(nullptr, 0, &want, &have, SDL_AUDIO_ALLOW_FREQUENCY_CHANGE);
    if (device->_device == 0) {
        if (error) *error = SDL_GetError();
        return nullptr;
    }
    device->_rate = have.freq;
    device->_channels = have.channels;
    AudioMixer::SetOutputFormat(have.freq, have.channels);
    SDL_PauseAudioDevice(device->_device, 0);
    return device;
}

void AudioDevice::Close() {
    if (_device) {
        SDL_CloseAudioDevice(_device);
        _device = 0;
    }
    if (_ownsSubsystem) {
        SDL_QuitSubSystem(SDL_INIT_AUDIO);
        _ownsSubsystem = false;
    }
}

AudioDevice::~AudioDevice() { Close(); }

}  // namespace engine::render

/*
 * Holds the playback state of one source and copies it into the voice that the mixer reads. Two
 * clocks run side by side: Update advances _time by frame time, while the mixer advances the
 * voice's position as it renders. For a clip, Sync(true) lines the voice up with _time;
 * Sync(false) passes on settings without a jump. An idle source puts its Update to sleep, so
 * whatever starts playback has to wake it again.
 */
#include "engine/media/AudioSource.h"

#include <algorithm>
#include <cmath>

#include "engine/core/Time.h"
#include "engine/media/AudioClip.h"
#include "engine/media/AudioMixer.h"
#include "engine/media/AudioStream.h"

namespace engine {

AudioSource::AudioSource() : _voice(std::make_unique<detail::Voice>()) { detail::RegisterVoice(_voice.get()); }

// The body runs before the members are destroyed, so the mixer lets go of the voice before it is
// freed.
AudioSource::~AudioSource() { detail::UnregisterVoice(_voice.get()); }

void AudioSource::Sync(bool seek) {
    std::lock_guard lock(detail::MixerMutex());
    detail::Voice& v = *_voice;
    v.clip = _clip;
    // Frames pulled from the old stream, and the position that indexes them, mean nothing for the
    // new one.
    if (v.stream != _stream) {
        v.stream = _stream;
        v.pending.clear();
        v.position = 0.0;
    }
    v.volume = _volume;
    v.pitch = _pitch;
    v.loop = _loop;
    v.mute = _mute;
    v.playing = isPlaying();
    // Seconds to clip frames: 1.5 s at 44100 Hz is frame 66150. A stream cannot seek.
    if (seek && !_stream && _clip) v.position = _time * _clip->frequency();
}

void AudioSource::SetClip(std::shared_ptr<const AudioClip> clip) {
    if (clip == _clip) return;
    _clip = std::move(clip);
    _playing = _paused = false;
    _time = 0.0;
    Sync(true);
}

void AudioSource::SetVolume(float v) {
    _volume = std::clamp(v, 0.0f, 1.0f);
    Sync(false);
}

void AudioSource::SetPitch(float p) {
    _pitch = std::clamp(p, 0.0f, 3.0f);
    Sync(false);
}

void AudioSource::SetLoop(bool v) {
    _loop = v;
    Sync(false);
}

void AudioSource::SetMute(bool v) {
    _mute = v;
    Sync(false);
}

void AudioSource::Play() {
    // An explicit call settles the automatic start, so the next Update does not restart the clip.
    _playOnAwakePending = false;
    if (_stream) {
        if (!_playing) _time = 0.0;
    } else if (_clip) {
        _time = 0.0;
    } else {
        return;
    }
    _playing = true;
    _paused = false;
    SleepUpdate(false);
    Sync(true);
}

void AudioSource::Stop() {
    _playOnAwakePending = false;
    _playing = _paused = false;
    _time = 0.0;
    Sync(true);
}

void AudioSource::Pause() {
    _playOnAwakePending = false;
    if (!_playing) return;
    _paused = true;
    Sync(false);
}

void AudioSource::UnPause() {
    if (!_playing || !_paused) return;
    _paused = false;
    SleepUpdate(false);
    // Seeks, so the voice resumes from _time even if the two clocks had drifted apart.
    Sync(true);
}

void AudioSource::SetTime(float seconds) {
    if (_stream || !_clip) return;
    _time = std::clamp(double(seconds), 0.0, double(_clip->length()));
    Sync(true);
}

void AudioSource::SetStream(std::shared_ptr<AudioStream> stream) {
    if (stream == _stream) return;
    _stream = std::move(stream);
    _playing = _paused = false;
    _time = 0.0;
    Sync(true);
}

void AudioSource::OnEnable() {
    _playOnAwakePending = true;
    SleepUpdate(false);
}

void AudioSource::OnDisable() { Stop(); }

void AudioSource::Update() {
    if (_playOnAwakePending) {
        _playOnAwakePending = false;
        if (_playOnAwake) Play();
    }
    if (!isPlaying()) {
        // Until Play, UnPause or OnEnable (each wakes the source) there is no time to keep.
        SleepUpdate(true);
        return;
    }
    _time += double(Time::unscaledDeltaTime()) * _pitch;
    if (_stream || !_clip) return;
    double length = _clip->length();
    if (_time < length) return;
    // A 2 s clip at 2.1 s goes on from 0.1 s. No Sync is needed, because the mixer wraps its own
    // position; the length test keeps fmod from dividing by zero.
    if (_loop && length > 0.0) {
        _time = std::fmod(_time, length);
    } else {
        _playing = false;
        _time = 0.0;
        Sync(true);
    }
}

}  // namespace engine

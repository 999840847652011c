#pragma once
// Plays an AudioClip, or a stream fed by a video player. The source keeps its own
// playback time on the engine clock (unscaled: sound does not slow down with the time
// scale), so headless runs see the same isPlaying and time as the window build; there
// the AudioMixer also hears it.
//
// Disabling the source or deactivating its object stops it; with playOnAwake it
// starts again in its first Update after it is enabled (so that settings made right
// after AddComponent apply first).
#include <memory>

#include "engine/core/Component.h"

namespace engine {

class AudioClip;
class AudioStream;
namespace detail {
struct Voice;
}

class AudioSource : public Component {
public:
    AudioSource();
    ~AudioSource() override;

    const std::shared_ptr<const AudioClip>& clip() const { return _clip; }
    // Changing the clip stops the source.
    void SetClip(std::shared_ptr<const AudioClip> clip);

    float volume() const { return _volume; }
    void SetVolume(float v);  // clamped to [0, 1]
    float pitch() const { return _pitch; }
    void SetPitch(float p);  // clamped to [0, 3]; the speed of playback
    bool loop() const { return _loop; }
    void SetLoop(bool v);
    bool mute() const { return _mute; }
    void SetMute(bool v);
    bool playOnAwake() const { return _playOnAwake; }
    void SetPlayOnAwake(bool v) { _playOnAwake = v; }

    // Plays the clip from its start (a playing clip restarts). With a stream attached,
    // plays the stream from where it is. Nothing happens with neither.
    void Play();
    void Stop();
    void Pause();
    void UnPause();
    // Playing and not paused.
    bool isPlaying() const { return _playing && !_paused; }
    bool isPaused() const { return _playing && _paused; }

    // Seconds into the clip (or since a stream started).
    float time() const { return float(_time); }
    // Moves a clip's playback to `seconds`, clamped to the clip.
    void SetTime(float seconds);

    // A stream (a video's sound track) that plays instead of the clip; none detaches it.
    const std::shared_ptr<AudioStream>& stream() const { return _stream; }
    void SetStream(std::shared_ptr<AudioStream> stream);

    void OnEnable() override;
    void OnDisable() override;
    void Update() override;

private:
    // Copies the state to the mixer's voice; `seek` also moves its play position.
    void Sync(bool seek);

    std::shared_ptr<const AudioClip> _clip;
    std::shared_ptr<AudioStream> _stream;
    std::unique_ptr<detail::Voice> _voice;
    float _volume = 1.0f;
    float _pitch = 1.0f;
    bool _loop = false;
    bool _mute = false;
    bool _playOnAwake = true;
    bool _playing = false;
    bool _paused = false;
    bool _playOnAwakePending = false;
    double _time = 0.0;
};

}  // namespace engine

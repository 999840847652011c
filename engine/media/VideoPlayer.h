#pragma once
// Plays a video file (FFmpeg) into a texture on the game clock.
//
// Prepare() opens the source and decodes its first picture on a worker thread; the
// result is taken over on the main thread in the player's first Update of a later
// frame (so a run on the virtual clock is repeatable: a prepare always completes in
// the next frame). Then isPrepared() is true, texture() shows the first picture and
// prepareCompleted is raised. A source that cannot be read, or that has no picture,
// never becomes prepared: the error is logged with its path and errorReceived is
// raised.
//
// While playing, each Update advances time() by the frame's delta (scaled, or
// unscaled with VideoTimeUpdateMode::UnscaledGameTime) × playbackSpeed and shows the
// last picture due. At the end loopPointReached is raised; a looping player starts
// again from the first picture, another one stops. The first audio track can be
// routed to an AudioSource, whose stream then receives the decoded sound.
#include <cstdint>
#include <memory>
#include <string>
#include <thread>

#include "engine/core/Component.h"
#include "engine/core/Event.h"
#include "engine/core/Object.h"
#include "engine/media/VideoDecoder.h"

namespace engine {

class AudioSource;
class Texture;
class Texture2D;
class VideoClip;

enum class VideoSource { Url, VideoClip };
enum class VideoAudioOutputMode { None, AudioSource };
enum class VideoTimeUpdateMode { GameTime, UnscaledGameTime };

class VideoPlayer : public Component {
public:
    VideoPlayer();
    ~VideoPlayer() override;

    // The source. Changing it stops the player.
    VideoSource source() const { return _source; }
    void SetSource(VideoSource s);
    const std::string& url() const { return _url; }
    void SetUrl(std::string url);  // also makes the source Url
    const std::shared_ptr<VideoClip>& clip() const { return _clip; }
    void SetClip(std::shared_ptr<VideoClip> clip);  // also makes the source VideoClip

    // Where pictures go: a RenderTexture or a Texture2D. None: a texture of the
    // video's size that the player makes when it is prepared.
    const std::shared_ptr<Texture>& targetTexture() const { return _target; }
    void SetTargetTexture(std::shared_ptr<Texture> t) { _target = std::move(t); }
    // The texture that shows the video (the target, or the player's own; none before
    // the first prepare without a target).
    std::shared_ptr<Texture> texture() const;

    bool playOnAwake() const { return _playOnAwake; }
    void SetPlayOnAwake(bool v) { _playOnAwake = v; }
    // Play() before preparation completes: start the clock at the first picture (true)
    // or count the waiting time as played (false).
    bool waitForFirstFrame() const { return _waitForFirstFrame; }
    void SetWaitForFirstFrame(bool v) { _waitForFirstFrame = v; }
    // Catch up with the clock by skipping pictures (true), or let the clock wait so
    // that every picture is shown (false: at most one new picture per Update).
    bool skipOnDrop() const { return _skipOnDrop; }
    void SetSkipOnDrop(bool v) { _skipOnDrop = v; }
    bool isLooping() const { return _looping; }
    void SetLooping(bool v) { _looping = v; }
    float playbackSpeed() const { return _speed; }
    void SetPlaybackSpeed(float s) { _speed = s < 0.0f ? 0.0f : s; }
    VideoTimeUpdateMode timeUpdateMode() const { return _timeMode; }
    void SetTimeUpdateMode(VideoTimeUpdateMode m) { _timeMode = m; }

    // Sound. Track 0 is the first audio track of the file; the others are not played.
    VideoAudioOutputMode audioOutputMode() const { return _audioMode; }
    void SetAudioOutputMode(VideoAudioOutputMode m) { _audioMode = m; }
    void EnableAudioTrack(uint16_t track, bool enabled);
    bool IsAudioTrackEnabled(uint16_t track) const { return track == 0 && _trackEnabled; }
    void SetTargetAudioSource(uint16_t track, AudioSource* source);
    AudioSource* GetTargetAudioSource(uint16_t track) const;
    uint16_t audioTrackCount() const { return _info.hasAudio ? 1 : 0; }

    void Prepare();
    // Plays; an unprepared player prepares first and plays when ready.
    void Play();
    void Pause();
    // Stops, back to the start, and releases the file (isPrepared becomes false). The
    // texture keeps the picture it last showed.
    void Stop();

    bool isPrepared() const { return _prepared; }
    bool isPreparing() const { return bool(_worker); }
    bool isPlaying() const { return _playing; }
    bool isPaused() const { return _prepared && !_playing && _paused; }
    // Seconds from the start of the video.
    double time() const { return _time; }
    // The index of the picture shown (-1 before any).
    int64_t frame() const { return _frame; }
    // From the file (0 before prepared).
    uint64_t frameCount() const { return uint64_t(_info.frameCount); }
    double length() const { return _info.length; }
    double frameRate() const { return _info.frameRate; }
    int width() const { return _info.width; }
    int height() const { return _info.height; }

    Event<VideoPlayer&>& prepareCompleted() { return _prepareCompleted; }
    Event<VideoPlayer&>& started() { return _started; }
    Event<VideoPlayer&>& loopPointReached() { return _loopPointReached; }
    // (player, message)
    Event<VideoPlayer&, const std::string&>& errorReceived() { return _errorReceived; }

    void OnEnable() override;
    void OnDisable() override;
    void Update() override;

private:
    struct PrepareJob;
    std::string SourcePath() const;
    void FinishPrepare();
    static std::string OpenError(const std::string& path, const std::string& why);
    void Fail(const std::string& message);
    void StartPlaying();
    void Advance(double dt);
    void Present(const VideoFrame& f);
    void CancelPrepare();
    AudioSource* RoutedSource() const;

    VideoSource _source = VideoSource::Url;
    std::string _url;
    std::shared_ptr<VideoClip> _clip;
    std::shared_ptr<Texture> _target;
    std::shared_ptr<Texture2D> _ownTexture;
    bool _playOnAwake = true;
    bool _waitForFirstFrame = true;
    bool _skipOnDrop = true;
    bool _looping = false;
    float _speed = 1.0f;
    VideoTimeUpdateMode _timeMode = VideoTimeUpdateMode::GameTime;
    VideoAudioOutputMode _audioMode = VideoAudioOutputMode::None;
    bool _trackEnabled = true;
    Ref<AudioSource> _audioTarget;

    std::unique_ptr<PrepareJob> _job;
    std::unique_ptr<std::thread> _worker;
    int _prepareFrame = 0;
    std::unique_ptr<VideoDecoder> _decoder;
    VideoInfo _info;
    VideoFrame _next;
    bool _hasNext = false;
    bool _ended = false;   // the decoder has no more pictures
    double _lastShown = 0.0;  // time of the picture shown

    bool _prepared = false;
    bool _playing = false;
    bool _paused = false;
    bool _playWhenPrepared = false;
    bool _playOnAwakePending = false;
    double _waited = 0.0;  // clock time spent waiting for a prepare that Play asked for
    double _time = 0.0;
    int64_t _frame = -1;

    Event<VideoPlayer&> _prepareCompleted;
    Event<VideoPlayer&> _started;
    Event<VideoPlayer&> _loopPointReached;
    Event<VideoPlayer&, const std::string&> _errorReceived;
};

}  // namespace engine

/*
 * Plays a video into a texture, driven by Update and the game's clock. Prepare opens the file and
 * decodes the first picture on a worker thread; a later Update joins that thread in FinishPrepare
 * and takes over the decoder. From then on Advance moves _time forward and shows the pictures that
 * have come due, keeping at most one decoded picture ahead in _next. The decoder, flags and
 * counters belong to one source, so switching to another goes through Stop, which resets them.
 */
#include "engine/media/VideoPlayer.h"

#include <algorithm>

#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Time.h"
#include "engine/media/AudioSource.h"
#include "engine/media/AudioStream.h"
#include "engine/media/Texture.h"
#include "engine/media/VideoClip.h"

namespace engine {

// What the worker thread hands back: an open decoder and the first picture, or why
// there are none. Only the worker touches it until it has been joined.
struct VideoPlayer::PrepareJob {
    std::string path;
    bool withAudio = false;
    std::unique_ptr<VideoDecoder> decoder;
    VideoFrame first;
    bool ok = false;
    std::string error;

    // Decodes a picture as part of opening, so a file that opens but yields none counts as a
    // failed prepare.
    void Run() {
        decoder = std::make_unique<VideoDecoder>();
        if (!decoder->Open(path, withAudio)) {
            error = decoder->error();
            return;
        }
        switch (decoder->Next(first)) {
            case VideoDecoder::Result::Frame: ok = true; break;
            case VideoDecoder::Result::End: error = "no picture could be decoded"; break;
            case VideoDecoder::Result::Error: error = "the first picture cannot be decoded: " + decoder->error(); break;
        }
    }
};

VideoPlayer::VideoPlayer() = default;

// The worker has to be joined first, since destroying a joinable std::thread terminates the
// program.
VideoPlayer::~VideoPlayer() { CancelPrepare(); }

void VideoPlayer::SetSource(VideoSource s) {
    if (s == _source) return;
    Stop();
    _source = s;
}

void VideoPlayer::SetUrl(std::string url) {
    // Setting the same URL again leaves playback alone, which Stop would otherwise end.
    if (_source == VideoSource::Url && url == _url) return;
    Stop();
    _url = std::move(url);
    _source = VideoSource::Url;
}

void VideoPlayer::SetClip(std::shared_ptr<VideoClip> clip) {
    if (_source == VideoSource::VideoClip && clip == _clip) return;
    Stop();
    _clip = std::move(clip);
    _source = VideoSource::VideoClip;
}

std::shared_ptr<Texture> VideoPlayer::texture() const {
    if (_target) return _target;
    return _ownTexture;
}

void VideoPlayer::EnableAudioTrack(uint16_t track, bool enabled) {
    // The decoder opens a single audio stream, so only track 0 means anything; other numbers are
    // ignored.
    if (track == 0) _trackEnabled = enabled;
}

void VideoPlayer::SetTargetAudioSource(uint16_t track, AudioSource* source) {
    if (track == 0) _audioTarget.Reset(source);
}

AudioSource* VideoPlayer::GetTargetAudioSource(uint16_t track) const { return track == 0 ? _audioTarget.Get() : nullptr; }

AudioSource* VideoPlayer::RoutedSource() const {
    return _audioMode == VideoAudioOutputMode::AudioSource && _trackEnabled ? _audioTarget.Get() : nullptr;
}

std::string VideoPlayer::SourcePath() const {
    if (_source == VideoSource::VideoClip) return _clip ? _clip->originalPath() : std::string();
    return _url;
}

void VideoPlayer::Prepare() {
    if (_prepared || _worker) return;
    std::string path = SourcePath();
    if (path.empty()) {
        Fail("VideoPlayer on '" + gameObject().name() + "': no source is set");
        return;
    }
    _job = std::make_unique<PrepareJob>();
    _job->path = path;
    // Sound is decoded only if a source is routed at this moment. One set later finds no stream
    // until the video is prepared again.
    _job->withAudio = RoutedSource() != nullptr;
    _prepareFrame = Time::frameCount();
    // The thread works on a raw pointer into _job, so the job must outlive it: CancelPrepare and
    // FinishPrepare both join before letting go of it.
    _worker = std::make_unique<std::thread>([job = _job.get()] { job->Run(); });
}

void VideoPlayer::CancelPrepare() {
    if (_worker) {
        _worker->join();
        _worker.reset();
    }
    _job.reset();
}

std::string VideoPlayer::OpenError(const std::string& path, const std::string& why) {
    return "VideoPlayer: cannot open '" + path + "': " + why;
}

void VideoPlayer::Fail(const std::string& message) {
    // Cleared before the event is raised, so that a handler calling Play is not undone afterwards.
    _playWhenPrepared = false;
    Log::Error(message);
    _errorReceived.Raise(*this, message);
}

// Waits for the worker if it is still decoding. Thread and job are taken out of the members before
// any handler runs, so after a failure a handler can start a new prepare.
void VideoPlayer::FinishPrepare() {
    _worker->join();
    _worker.reset();
    std::unique_ptr<PrepareJob> job = std::move(_job);
    if (!job->ok) {
        Fail(OpenError(job->path, job->error));
        return;
    }
    _decoder = std::move(job->decoder);
    _info = _decoder->info();
    // Present adds one, so the first picture becomes frame 0.
    _frame = -1;
    _time = 0.0;
    _hasNext = _ended = false;
    Present(job->first);
    _prepared = true;
    if (AudioSource* src = RoutedSource(); src && _decoder->audio()) src->SetStream(_decoder->audio());
    _prepareCompleted.Raise(*this);
    // _prepared is tested again because a handler of the event above may have called Stop.
    if (_playWhenPrepared && _prepared) {
        _playWhenPrepared = false;
        StartPlaying();
        // Counts the time spent preparing since Play as played: after 0.2 s of waiting the clock
        // starts at 0.2 instead of 0.
        if (!_waitForFirstFrame) Advance(_waited);
    }
}

void VideoPlayer::Play() {
    _playOnAwakePending = false;
    if (!_prepared) {
        // Further calls to Play during the same prepare keep the waiting time already counted.
        if (!_playWhenPrepared) _waited = 0.0;
        _playWhenPrepared = true;
        Prepare();
        return;
    }
    if (!_playing) StartPlaying();
}

void VideoPlayer::StartPlaying() {
    _playing = true;
    _paused = false;
    // The source is touched only while it still carries this decoder's stream, since it may have
    // been given another sound in the meantime. Pause and Stop make the same check.
    if (AudioSource* src = RoutedSource(); src && src->stream() && src->stream() == _decoder->audio()) {
        if (src->isPaused())
            src->UnPause();
        else if (!src->isPlaying())
            src->Play();
    }
    _started.Raise(*this);
}

void VideoPlayer::Pause() {
    _playOnAwakePending = false;
    _playWhenPrepared = false;
    if (!_playing) return;
    _playing = false;
    _paused = true;
    if (AudioSource* src = RoutedSource(); src && _decoder && src->stream() == _decoder->audio()) src->Pause();
}

void VideoPlayer::Stop() {
    _playOnAwakePending = false;
    CancelPrepare();
    // Has to come before the decoder is released, because the comparison needs its stream.
    if (AudioSource* src = RoutedSource(); src && _decoder && src->stream() && src->stream() == _decoder->audio())
        src->Stop();
    _decoder.reset();
    _info = {};
    _prepared = _playing = _paused = _playWhenPrepared = false;
    _hasNext = _ended = false;
    _time = 0.0;
    _frame = -1;
}

void VideoPlayer::Present(const VideoFrame& f) {
    if (_target) {
        _target->WritePixels(f.rgba.data(), f.width, f.height);
    } else {
        if (!_ownTexture) _ownTexture = std::make_shared<Texture2D>(f.width, f.height);
        // Also resizes the texture, so a picture size that changes during the video is followed.
        _ownTexture->WritePixels(f.rgba.data(), f.width, f.height);
    }
    _lastShown = f.time;
    ++_frame;
}

// Each pass makes sure a picture is held, then shows it if it is due, leaves it for a later
// update, or deals with the end of the video.
void VideoPlayer::Advance(double dt) {
    _time += dt;
    int shown = 0;
    for (;;) {
        if (!_hasNext && !_ended) {
            switch (_decoder->Next(_next)) {
                case VideoDecoder::Result::Frame: _hasNext = true; break;
                case VideoDecoder::Result::End: _ended = true; break;
                case VideoDecoder::Result::Error: {
                    // Reason and path are copied before Stop destroys the decoder. Fail comes last
                    // because its handlers may start the player again.
                    std::string why = _decoder->error();
                    std::string path = SourcePath();
                    Stop();
                    Fail("VideoPlayer: cannot play '" + path + "': " + why);
                    return;
                }
            }
        }
        if (_hasNext) {
            // The tolerance absorbs rounding from summed time steps, which could otherwise delay a
            // picture that is due right now.
            if (_next.time > _time + 1e-9) break;
            // At 25 pictures per second, a step of 0.1 s from 0 shows the picture at 0.04 and sets
            // the clock back to 0.08. With skipping, the one at 0.08 is written in the same call
            // and replaces it.
            if (!_skipOnDrop && shown > 0) {
                // The clock waits at the next picture instead of skipping it.
                _time = _next.time;
                break;
            }
            Present(_next);
            _hasNext = false;
            ++shown;
            continue;
        }
        // The end of the video is the end of its last picture.
        double end = _lastShown + (_info.frameRate > 0.0 ? 1.0 / _info.frameRate : 0.0);
        // A last picture at 9.96 s and 25 pictures per second puts the end at 10.00 s.
        if (_time < end) break;
        _loopPointReached.Raise(*this);
        if (!_playing) return;  // a handler paused or stopped the player
        if (!_looping) {
            _playing = false;
            _time = end;
            break;
        }
        if (!_decoder->Rewind()) {
            std::string why = _decoder->error();
            std::string path = SourcePath();
            Stop();
            Fail("VideoPlayer: cannot play '" + path + "': " + why);
            return;
        }
        _ended = false;
        _frame = -1;
        // The overshoot carries over so that loops do not drift: 10.03 with an end at 10.00
        // continues at 0.03.
        _time = std::max(0.0, _time - end);
    }
}

void VideoPlayer::OnEnable() { _playOnAwakePending = true; }

void VideoPlayer::OnDisable() { Stop(); }

void VideoPlayer::Update() {
    // Starting here instead of in OnEnable lets settings made in between take effect, and a Play,
    // Pause or Stop before this point cancels the automatic start.
    if (_playOnAwakePending) {
        _playOnAwakePending = false;
        if (_playOnAwake) Play();
    }
    double dt = _timeMode == VideoTimeUpdateMode::UnscaledGameTime ? Time::unscaledDeltaTime() : Time::deltaTime();
    if (_worker) {
        if (_playWhenPrepared) _waited += dt * _speed;
        // A prepare started in this frame completes in the next one, whatever the
        // worker's speed, so that runs repeat exactly.
        if (Time::frameCount() > _prepareFrame) FinishPrepare();
        return;
    }
    if (_playing) Advance(dt * _speed);
}

}  // namespace engine

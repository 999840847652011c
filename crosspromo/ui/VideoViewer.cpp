/*
 * Plays one video at a time through a player component that it adds to its own object. Prepare
 * starts a coroutine that sets the source and the sound output, then polls the player each frame
 * until it is ready, has failed or has run out of time. The _prepared flag links the calls:
 * PlayVideo starts at once when it is set and prepares first when it is not, and StopVideo clears
 * it. Each new Prepare cancels the one before.
 */
#include "crosspromo/ui/VideoViewer.h"

#include "engine/core/GameObject.h"
#include "engine/core/Time.h"
#include "engine/media/AudioSource.h"
#include "engine/media/VideoClip.h"
#include "engine/media/VideoPlayer.h"
#include "engine/ui/Graphic.h"

namespace CrossPromoSystem::UI {

using namespace engine;

void VideoViewer::Awake() {
    _image = GetComponent<RawImage>();
    auto* player = gameObject().AddComponent<VideoPlayer>();
    player->SetWaitForFirstFrame(true);
    player->SetPlayOnAwake(false);
    player->SetSkipOnDrop(false);
    // The handler only sets a flag; the preparing coroutine reads it and does the clean-up.
    player->errorReceived().Subscribe([this](VideoPlayer&, const std::string&) { _playerFailed = true; });
    _videoPlayer = player;
    // Read once here, so UseSound has to be set before Awake. The sound starts muted until
    // ChangeMusicState(true).
    if (UseSound) {
        auto* audio = gameObject().AddComponent<AudioSource>();
        audio->SetPlayOnAwake(false);
        audio->SetVolume(0.0f);
        _audioSource = audio;
    }
}

std::shared_ptr<VideoClip> VideoViewer::GetVideoFromResources(const std::string& path) { return VideoClip::Load(path); }

void VideoViewer::Prepare(const std::string& url, Callback onPrepared) {
    _prepared = false;
    // A cancelled preparation reports neither success nor failure, so its onPrepared is never
    // called.
    StopAllCoroutines();
    StartCoroutine(Preparing(url, std::move(onPrepared)));
}

Routine VideoViewer::Preparing(std::string url, Callback onPrepared) {
    co_await NextFrame{};
    VideoPlayer* player = _videoPlayer.Get();
    if (!player) co_return;
    player->SetLooping(Loop);
    // Cleared before the source is set: an error left from an earlier video is forgotten, while
    // one raised by the new source still counts.
    _playerFailed = false;
    if (url.find("LocalAd") != std::string::npos) {
        if (auto clip = GetVideoFromResources(url))
            player->SetClip(std::move(clip));
        else
            _playerFailed = true;
    } else {
        player->SetUrl(url);
    }
    if (AudioSource* audio = _audioSource.Get()) {
        player->SetAudioOutputMode(VideoAudioOutputMode::AudioSource);
        player->EnableAudioTrack(0, true);
        player->SetTargetAudioSource(0, audio);
    } else {
        player->SetAudioOutputMode(VideoAudioOutputMode::None);
        player->EnableAudioTrack(0, false);
    }
    if (!_playerFailed && !player->isPrepared()) player->Prepare();
    // Bounded in game time, so that a paused game does not give up on its video.
    for (float waited = 0.0f;; waited += Time::deltaTime()) {
        // Readiness is tested before the limit, so a video that becomes ready on the very frame
        // when `waited` reaches 10 s still plays.
        if (player->isPrepared()) {
            if (_image) _image->SetTexture(player->texture());
            _prepared = true;
            Invoke(onPrepared);
            co_return;
        }
        if (_playerFailed || waited >= PrepareTimeLimit) {
            player->Stop();
            OnPrepareFailed.Raise(url);
            co_return;
        }
        co_await NextFrame{};
    }
}

void VideoViewer::PlayVideo(const std::string& url, Callback onPlayed) {
    if (_prepared) {
        Play();
        Invoke(onPlayed);
        return;
    }
    // If the preparation fails, onPlayed is not called; OnPrepareFailed is the only signal.
    Prepare(url, [self = Ref<VideoViewer>(this), onPlayed = std::move(onPlayed)] {
        if (!self) return;
        self->Play();
        Invoke(onPlayed);
    });
}

void VideoViewer::Play() {
    if (VideoPlayer* player = _videoPlayer.Get()) player->Play();
    if (AudioSource* audio = _audioSource.Get()) audio->Play();
}

void VideoViewer::StopVideo() {
    // The next PlayVideo must prepare again, even for the same path.
    _prepared = false;
    StopAllCoroutines();
    if (VideoPlayer* player = _videoPlayer.Get()) player->Pause();
    if (AudioSource* audio = _audioSource.Get()) audio->Stop();
}

void VideoViewer::ChangeMusicState(bool enable) {
    if (AudioSource* audio = _audioSource.Get()) audio->SetVolume(enable ? 1.0f : 0.0f);
}

}  // namespace CrossPromoSystem::UI

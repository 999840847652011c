#pragma once
// Shows a promo video on its object's raw image: prepares it (a file path, or the
// built-in clip for a path with "LocalAd"), plays, pauses and mutes it.
//
// A video that is not prepared within PrepareTimeLimit seconds of game time (or that
// the player reports as unreadable) is given up: the player is stopped and
// OnPrepareFailed is raised with the path.
#include <memory>
#include <string>

#include "engine/core/Callback.h"
#include "engine/core/Component.h"
#include "engine/core/Event.h"
#include "engine/core/Object.h"

namespace engine {
class AudioSource;
class RawImage;
class VideoClip;
class VideoPlayer;
}  // namespace engine

namespace CrossPromoSystem::UI {

class VideoViewer : public engine::Component {
public:
    void Awake() override;

    void Prepare(const std::string& url, engine::Callback onPrepared);
    // Plays at once when prepared (whatever url says), else prepares url first.
    void PlayVideo(const std::string& url, engine::Callback onPlayed);
    void Play();
    void StopVideo();
    // Volume 1 or 0; nothing without an audio source.
    void ChangeMusicState(bool enable);
    bool Prepared() const { return _prepared; }

    static std::shared_ptr<engine::VideoClip> GetVideoFromResources(const std::string& path);

    bool Loop = true;
    bool UseSound = false;
    float PrepareTimeLimit = 10.0f;
    engine::Event<const std::string&> OnPrepareFailed;

    engine::VideoPlayer* player() const { return _videoPlayer.Get(); }
    engine::AudioSource* audioSource() const { return _audioSource.Get(); }

private:
    engine::Routine Preparing(std::string url, engine::Callback onPrepared);

    engine::Ref<engine::RawImage> _image;
    engine::Ref<engine::VideoPlayer> _videoPlayer;
    engine::Ref<engine::AudioSource> _audioSource;
    bool _prepared = false;
    bool _playerFailed = false;
};

}  // namespace CrossPromoSystem::UI

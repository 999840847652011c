#pragma once
// Floating words: a particle effect that shows a text. Each instance films its own UI
// text with a private camera into a render texture, and the effect's material shows
// that picture.
#include <memory>
#include <string>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Object.h"

namespace engine {
class Camera;
class Material;
class ParticleSystem;
class RenderTexture;
class Text;
}  // namespace engine

// The camera below a text particle that renders its word.
class TextCamera : public engine::Component {
public:
    engine::Ref<engine::Text> Text;                      // the first UI text below it
    std::shared_ptr<engine::RenderTexture> RenderTexture;  // its render target
    engine::Ref<engine::Camera> Camera;                  // its own camera

    // Takes the camera and the text, makes a 256 × 256 target (ARGB, 8 bits a channel,
    // 16-bit depth) for the camera and gives it to `material` as its main texture.
    void Init(engine::Material& material);
    // Sets the UI text, if there is one.
    void SetText(const std::string& text);
};

class TextParticle : public engine::Component {
public:
    std::shared_ptr<engine::Material> _material;  // the effect renderer's material
    bool DestroyAfterPlay = true;
    engine::Ref<::TextCamera> TextCamera;
    engine::Ref<engine::ParticleSystem> ParticleSystem;

    // One of `words`, drawn uniformly, then plays.
    void Play(const std::vector<std::string>& words);
    void Play(const std::string& text);
    // Plays with the current text.
    void Play();
    void SetText(const std::string& text);

    void Awake() override;

private:
    engine::Routine PlayRoutine();
};

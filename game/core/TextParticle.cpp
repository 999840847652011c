/*
 * Shows a word as the picture on a particle effect. Awake connects the parts: the camera below the
 * effect draws into a render texture, and the effect's material uses that texture. After that a
 * new text only has to reach the UI text, and PlayRoutine runs the effect and removes the object
 * when its lifetime is over.
 */
#include "game/core/TextParticle.h"

#include "engine/core/GameObject.h"
#include "engine/core/Random.h"
#include "engine/media/Camera.h"
#include "engine/media/Material.h"
#include "engine/media/ParticleSystem.h"
#include "engine/media/Renderer.h"
#include "engine/media/Texture.h"
#include "engine/ui/Graphic.h"

using namespace engine;

void TextCamera::Init(Material& material) {
    Camera = GetComponent<engine::Camera>();
    Text = GetComponentInChildren<engine::Text>(true);
    RenderTexture = std::make_shared<engine::RenderTexture>(256, 256, 16, RenderTextureFormat::ARGB32);
    if (Camera) Camera->SetTargetTexture(RenderTexture);
    material.SetMainTexture(RenderTexture);
}

void TextCamera::SetText(const std::string& text) {
    if (Text) Text->SetText(text);
}

void TextParticle::Awake() {
    // The leading `::` is needed because the member of the same name hides the class inside this
    // scope.
    TextCamera = GetComponentInChildren<::TextCamera>(true);
    ParticleSystem = GetComponent<engine::ParticleSystem>();
    // The renderer's own copy: every instance shows its own picture.
    if (auto* renderer = GetComponent<Renderer>()) {
        // Called for its effect, not its result: sharedMaterial() below then returns this
        // renderer's own copy.
        renderer->material();
        _material = renderer->sharedMaterial();
    }
    // Without a renderer a plain material stands in, so that Init still has one to refer to.
    if (!_material) _material = std::make_shared<Material>();
    if (TextCamera) TextCamera->Init(*_material);
}

void TextParticle::Play(const std::vector<std::string>& words) {
    if (!words.empty()) SetText(words[size_t(Random::Range(0, int(words.size())))]);
    Play();
}

void TextParticle::Play(const std::string& text) {
    SetText(text);
    Play();
}

void TextParticle::Play() { StartCoroutine(PlayRoutine()); }

void TextParticle::SetText(const std::string& text) {
    if (TextCamera) TextCamera->SetText(text);
}

Routine TextParticle::PlayRoutine() {
    if (!ParticleSystem) co_return;
    ParticleSystem->Play();
    co_await WaitForSeconds{ParticleSystem->main().startLifetimeMultiplier()};
    // The particle system is tested again because it may have been destroyed during the wait.
    if (DestroyAfterPlay && ParticleSystem) Destroy(&ParticleSystem->gameObject());
}

/*
 * Spawns TextParticle objects from a template, either when a streak of hits is long enough or when
 * a button is clicked, and hands them a word to play.
 */
#include "game/core/TextEffects.h"

#include "engine/core/GameObject.h"
#include "engine/core/Random.h"
#include "engine/media/ParticleSystem.h"
#include "engine/ui/Button.h"
#include "game/core/TextParticle.h"

using namespace engine;

void TextEffectController::OnHit(const Vector3& position) {
    // With `_paintedToEffect` 3, hits one and two return early; the third sets the count to 0 and
    // spawns a word.
    _paintedByTimeCount = _reset ? 1 : _paintedByTimeCount + 1;
    _reset = false;
    // Restarting the wait at each hit means `_reset` turns true only after `_timeToReset` seconds
    // without a hit.
    StopCoroutine(_resetRoutine);
    _resetRoutine = StartCoroutine(ResetRoutine());
    if (_paintedByTimeCount < _paintedToEffect) return;
    _paintedByTimeCount = 0;
    GameObject* go = Instantiate(_textParticle, position + Vector3(0.0f, 0.0f, -0.2f), Quat::identity);
    if (!go) return;
    go->SetActive(true);
    if (auto* particle = go->GetComponent<TextParticle>()) particle->Play(_words);
}

Routine TextEffectController::ResetRoutine() {
    co_await WaitForSeconds{_timeToReset};
    _reset = true;
}

void InstanceParticle::Awake() {
    _thisBtn = GetComponent<Button>();
    if (!_thisBtn) return;
    Ref<InstanceParticle> self(this);
    _thisBtn->onClick().Subscribe([self] {
        if (self) self->InstaceParticle();
    });
}

void InstanceParticle::InstaceParticle() {
    GameObject* go = Instantiate(_textParticle);
    if (!go) return;
    go->transform().SetPosition(Vec3::zero);
    go->transform().SetLocalRotation(Quat::identity);
    auto* particle = go->GetComponent<TextParticle>();
    if (!particle) return;
    if (!_words.empty()) particle->SetText(_words[size_t(Random::Range(0, int(_words.size())))]);
    particle->Play();
    // Without a particle system PlayRoutine ends at once and destroys nothing, so the object is
    // destroyed here with a delay of 0.
    float lifetime = particle->ParticleSystem ? particle->ParticleSystem->main().startLifetime.constant() : 0.0f;
    Destroy(go, lifetime);
}

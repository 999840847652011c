/*
 * Moves the UFO and the herd's lead animal through the scenes around a round, with tweens for
 * motion and coroutines for timing. DeliverPlayer or HoldPlayer freezes the herd, stores where the
 * model belongs and starts its spin; PlacePlayer then puts the model back, unfreezes the herd and
 * leaves. GoToPlayer activates the UFO again above the herd, and GetAllAnimals collects the
 * animals under one parent that shrinks and rises. Both endings go through HideFromCamera, which
 * deactivates the UFO when its flight is done.
 */
#include "game/core/UFO.h"

#include "engine/core/GameObject.h"
#include "engine/core/Random.h"
#include "engine/core/Time.h"
#include "engine/media/ParticleSystem.h"
#include "engine/media/Renderer.h"
#include "engine/tween/Tween.h"
#include "game/core/GameController.h"
#include "game/core/Player.h"
#include "game/world/Animal.h"
#include "game/world/MapFillController.h"

using namespace engine;

namespace {
constexpr float kFlyAwaySpeed = 35.0f;  // units per second
const Vector3 kFacing{0.0f, -180.0f, 0.0f};

void SetCanStart(bool value) {
    if (GameController* round = GameController::Instance()) round->SetcanStart(value);
}

// Falls back to the world origin when there is no fill controller or it has no player point.
Vector3 PlayerPointPosition() {
    MapFillController* fill = MapFillController::Existing();
    Transform* point = fill ? fill->PlayerPoint() : nullptr;
    return point ? point->position() : Vec3::zero;
}
}  // namespace

void UFO::Awake() { _player = FindObjectOfType<Player>(); }

GameObject* UFO::Head() const { return _player ? &_player->gameObject() : nullptr; }

// Follows the chain from player to loaded animal to its Animal component to the model; a gap at
// any link gives null, so callers must test the result.
GameObject* UFO::Model() const {
    GameObject* lead = _player ? _player->LoadedAnimal() : nullptr;
    Animal* animal = lead ? lead->GetComponent<Animal>() : nullptr;
    return animal ? animal->Model() : nullptr;
}

void UFO::Spin(GameObject& model) {
    auto sign = [] { return Random::Range(0, 2) == 0 ? -1.0f : 1.0f; };
    // Each axis draws its own sign, so the spin has one of eight directions.
    float x = sign(), y = sign(), z = sign();
    // The loop count of -1 keeps the spin going until PlaceRoutine kills it, and incremental loops
    // go on from the reached angle instead of jumping back.
    Tween::RotateBy(model.transform(), {x, y, z}, 5.0f, Space::Self)
        .SetEase(Ease::Linear)
        .SetLoops(-1, LoopType::Incremental);
}

void UFO::DeliverPlayer() {
    GameObject* head = Head();
    GameObject* model = Model();
    transform().SetRotation(Quat::Euler(kFacing));
    if (head) transform().SetParent(&head->transform());
    // For a player point at the origin the flight starts at height 20 with x between -10 and 10.
    Vector3 from = PlayerPointPosition() + Vector3(Random::Range(-10.0f, 10.0f), 20.0f, 0.0f);
    transform().SetLocalPosition(from);
    Ref<UFO> self(this);
    // With a model, both the model's tween and the UFO's own tween call this; the second call only
    // sets the same states again. Without a model the UFO's tween alone still enables the start.
    auto ready = [self] {
        if (self) self->ShowPlayerPointer();
    };
    if (model) {
        // Must be read before the model is moved to the start of the flight, because PlaceRoutine
        // returns the model to this position.
        _playerStartPosition = model->transform().localPosition();
        model->transform().SetLocalPosition(from);
        Tween::LocalMove(model->transform(), {0.0f, 3.0f, 0.0f}, 1.0f).SetEase(Ease::OutQuart).OnComplete(ready);
    }
    Tween::LocalMove(transform(), Vec3::zero, 1.0f).SetEase(Ease::OutQuart).OnComplete(ready);
    if (model) Spin(*model);
    if (_player) {
        _player->ShowMainCircle(false);
        _player->Freez = true;
    }
    SetCanStart(false);
    LightPlaneOnAnimation(0.5f);
}

void UFO::HoldPlayer() {
    transform().SetRotation(Quat::Euler(kFacing));
    if (GameObject* model = Model()) {
        Transform& m = model->transform();
        _playerStartPosition = m.localPosition();
        _playerStartRotation = m.localEulerAngles();
        m.SetLocalPosition({m.localPosition().x, transform().position().y + 3.0f, m.localPosition().z});
        Spin(*model);
    }
    if (_player) _player->Freez = true;
}

void UFO::ShowPlayerPointer() {
    if (_player) _player->ShowMainCircle(true);
    SetCanStart(true);
}

void UFO::LightPlaneOnAnimation(float delay) {
    auto* beam = _lightPlane ? _lightPlane->GetComponent<Renderer>() : nullptr;
    if (!beam) return;
    Material& material = beam->material();
    // The beam goes dark at once and is lit only after the delay: with a delay of 0.5 it reaches
    // full alpha at 0.6 s.
    material.SetColor(material.color().WithAlpha(0.0f));
    Tween::Fade(Ref<Object>(beam), material, 1.0f, 0.1f).SetDelay(delay);
}

void UFO::PlacePlayer() { StartCoroutine(PlaceRoutine()); }

Routine UFO::PlaceRoutine() {
    if (GameObject* model = Model()) {
        // Ends the endless spin first; otherwise it would go on turning the model against the
        // rotation tween below.
        Tween::Kill(model);
        Tween::LocalMove(model->transform(), _playerStartPosition, 0.3f).SetEase(Ease::OutQuart);
        Tween::LocalRotate(model->transform(), _playerStartRotation, 0.3f).SetEase(Ease::OutQuart);
    }
    // Shorter than the 0.3 s tweens, so the herd is free to move while the model still has 0.1 s
    // to settle.
    co_await WaitForSeconds{0.2f};
    if (_player) _player->Freez = false;
    HideFromCamera();
}

void UFO::HideFromCamera() {
    float side = Random::Range(0, 2) == 0 ? -1.0f : 1.0f;
    // The target is measured from the herd, or from the UFO itself when there is no herd. A UFO
    // right above the herd has 35 units to fly at 35 units per second, which takes one second.
    float herdX = Head() ? Head()->transform().position().x : transform().position().x;
    Vector3 to(herdX + side * kFlyAwaySpeed, transform().position().y, transform().position().z);
    // Detached so that a moving herd does not carry the UFO along during its flight to a world
    // position.
    transform().SetParent(nullptr);
    Ref<UFO> self(this);
    Tween::Move(transform(), to, kFlyAwaySpeed).SetSpeedBased().SetEase(Ease::InSine).OnComplete([self] {
        if (self) self->Disable();
    });
}

void UFO::Disable() { gameObject().SetActive(false); }

void UFO::GoToPlayer() {
    transform().SetRotation(Quat::Euler(kFacing));
    if (GameObject* head = Head()) transform().SetParent(&head->transform());
    transform().SetLocalPosition({0.0f, 10.0f, 0.0f});
    // HideFromCamera ends by deactivating the object, so it has to be switched on again here.
    gameObject().SetActive(true);
    Tween::LocalMove(transform(), Vec3::zero, 0.3f).SetEase(Ease::InQuad);
    LightPlaneOnAnimation(0.4f);
}

void UFO::GetAllAnimals() { StartCoroutine(GatherRoutine()); }

Routine UFO::GatherRoutine() {
    // As long as the descent in GoToPlayer, so the gathering starts when a UFO sent down at the
    // same moment has arrived.
    co_await WaitForSeconds{0.3f};
    if (!_player || !animalsParent) co_return;
    _player->locked = true;
    _player->ShowMainCircle(false);
    Transform& parent = animalsParent->transform();
    Vector3 up = parent.localPosition() + Vector3(0.0f, 10.0f, 0.0f);

    Ref<GameObject> lead = _player->LoadedAnimal();
    if (lead) {
        lead->transform().SetParent(&parent);
        if (auto* dust = lead->GetComponentInChildren<ParticleSystem>()) dust->Stop();
    }
    // The caught animals ride below the tail segments' parent; the lead animal (already
    // gathered) is not one of them.
    std::vector<Ref<Animal>> caught;
    if (!_player->animalLines.empty() && _player->animalLines[0]) {
        Transform* tail = _player->animalLines[0]->transform().parent();
        GameObject& root = tail ? tail->gameObject() : *_player->animalLines[0];
        for (Animal* a : root.GetComponentsInChildren<Animal>()) {
            if (lead && &a->gameObject() == lead.Get()) continue;
            caught.emplace_back(a);
        }
    }
    Quaternion leadRotation = lead ? lead->transform().localRotation() : Quat::identity;
    for (auto& a : caught) {
        a->StopDustParticle();
        Transform& t = a->transform();
        t.SetParent(&parent);
        // Keeps x and z under the new parent but sets the height to 0, which brings the caught
        // animals to one level.
        t.SetLocalPosition({t.localPosition().x, 0.0f, t.localPosition().z});
        t.SetLocalRotation(leadRotation);
    }
    Tween::Scale(parent, 0.5f, 2.0f).SetEase(Ease::InQuad);
    Tween::LocalMove(parent, up, 2.0f).SetEase(Ease::InQuad);

    // The loop lasts as long as the two tweens above. In each frame the caught animals copy the
    // lead animal's rotation, so they turn together with it; an animal destroyed meanwhile is
    // skipped.
    double end = Time::timeAsDouble() + 2.0;
    while (Time::timeAsDouble() < end) {
        if (lead)
            for (auto& a : caught)
                if (a) a->transform().SetLocalRotation(lead->transform().localRotation());
        co_await NextFrame{};
    }
    // Hides the whole gathered herd at once through its parent, before the UFO leaves.
    if (animalsParent) animalsParent->SetActive(false);
    HideFromCamera();
}

#pragma once
// What the herd runs into on the map: hay stacks, boxes, the bombs boxes release, and
// the cages tractors lock taken animals in.
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/GameObject.h"
#include "engine/core/Resources.h"
#include "engine/core/Routine.h"
#include "game/world/BoxType.h"

namespace engine {
class AudioSource;
class BoxCollider;
class Collider;
class Image;
class ParticleSystem;
class Renderer;
class Rigidbody;
}  // namespace engine

class Animal;
class Player;

// A hay stack: the lead animal's first hit destroys it and starts a fountain of coins;
// a tractor driving through destroys it without coins.
class Hay : public engine::Component {
public:
    engine::Ref<engine::Image> hayHealthImage;
    engine::Ref<engine::GameObject> hayCanvas;
    engine::Ref<engine::ParticleSystem> hayDestroyParticles2;
    engine::Ref<engine::GameObject> hayMesh;
    engine::Ref<engine::BoxCollider> hayCollider;
    engine::Template coinObject;
    int hayHealth = 1;
    int hayHealthBase = 1;
    int minCoins = 5;
    int maxCoins = 10;  // exclusive; drawn from 10 to 19 when enabled
    bool onPlayerStay = false;
    engine::Ref<Player> player;
    bool isActive = true;
    engine::Ref<engine::AudioSource> explosionAudioSource;

    // One hit of the lead animal.
    void CallDecreaseHayHP(Player* hitBy);
    void destroyHay();

    void OnEnable() override;
    void OnTriggerEnter(engine::Collider& other) override;
    void OnTriggerStay(engine::Collider& other) override;
    void OnTriggerExit(engine::Collider& other) override;

private:
    engine::Routine CoinFountain();
};

// A box: the lead animal breaks it and it releases what its type says.
class Box : public engine::Component {
public:
    BoxType Type = BoxType::COIN;
    engine::Ref<engine::BoxCollider> boxCollider;
    engine::Ref<engine::GameObject> boxMesh;
    engine::Ref<engine::ParticleSystem> boxDestroyParticles1, boxDestroyParticles2;
    engine::Template coinObject, bombObject, timeObject;

    void CollideWithPlayer();

private:
    engine::Routine Coins();
    // One bomb or clock, untouchable for its first 0.3 s.
    engine::Routine Release(engine::Template item);
};

// A bomb released by a box; goes off once, at the lead animal or a tractor.
class Bomb : public engine::Component {
public:
    engine::Ref<engine::Collider> _collider;
    engine::Ref<engine::Rigidbody> _rigidbody;
    engine::Ref<engine::GameObject> _fire;
    engine::Ref<engine::GameObject> _explosion;
    engine::Ref<engine::GameObject> _model;

    void CollideWithPlayer();
    void Active();
    void UnActive();

    void Awake() override;
    void OnEnable() override;
};

// A cage holding an animal a tractor took; the lead animal breaks it open from 0.8 s on.
class CageComponents : public engine::Component {
public:
    bool allowDestroy = false;
    engine::Ref<engine::ParticleSystem> destroyCageParticles1, destroyCageParticles2;
    engine::Ref<engine::AudioSource> cageAudioSource;
    engine::Ref<engine::GameObject> cageModel;
    engine::Ref<Animal> catchedAnimal;

    engine::Transform* GetCageObject() const;
    void SetCatchedAnimal(Animal* animal);

    void Awake() override;
    void OnTriggerEnter(engine::Collider& other) override;

private:
    engine::Routine AllowDestroyLater();
    // The bars' renderers, taken before any animal hangs under the model.
    std::vector<engine::Ref<engine::Renderer>> _bars;
};

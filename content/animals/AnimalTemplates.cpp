#include "content/animals/AnimalTemplates.h"

#include <memory>
#include <string>

#include "content/animals/AnimalModels.h"
#include "engine/core/GameObject.h"
#include "engine/core/Resources.h"
#include "engine/media/Animator.h"
#include "engine/media/Material.h"
#include "engine/media/ParticleSystem.h"
#include "engine/physics/Collider.h"
#include "engine/tween/Tween.h"
#include "game/world/Animal.h"

using namespace engine;

namespace content {

namespace {

Color Hex(const char* hex) { return Color::FromHex(hex).value_or(Color::white()); }

// The ring under a loose animal; its one clip is a slow pulse.
GameObject* BuildCircle(Transform& root) {
    GameObject* ring = GameObject::Create("Circle", &root);
    ring->transform().SetLocalPosition({0.0f, 0.03f, 0.0f});
    auto* disc = ring->AddComponent<MeshRenderer>();
    disc->SetMesh(PrimitiveType::Cylinder);
    auto material = std::make_shared<Material>(Hex("#FFFFFF").WithAlpha(0.45f), "Circle");
    material->SetMode(MaterialMode::Transparent);
    material->SetLit(false);
    disc->SetSharedMaterial(material);
    disc->SetCastShadows(false);
    ring->transform().SetLocalScale({1.3f, 0.01f, 1.3f});
    auto* clip = ring->AddComponent<Animator>();
    Ref<GameObject> target(ring);
    clip->OnState("Circle", [target] {
        if (!target) return;
        Tween::Kill(target.Get());
        target->transform().SetLocalScale({1.3f, 0.01f, 1.3f});
        Tween::Scale(target->transform(), Vector3(1.55f, 0.01f, 1.55f), 0.6f)
            .SetEase(Ease::InOutSine)
            .SetLoops(-1, LoopType::Yoyo);
    });
    return ring;
}

// Running dust behind the feet, played while the animal runs in the herd.
void BuildDust(Transform& root) {
    GameObject* go = GameObject::Create("PlayerRust", &root);
    go->transform().SetLocalPositionAndRotation({0.0f, 0.1f, -0.5f}, Quat::Euler(-60.0f, 180.0f, 0.0f));
    auto* dust = go->AddComponent<ParticleSystem>();
    auto& m = dust->main();
    m.playOnAwake = false;
    m.loop = true;
    m.duration = 1.0f;
    m.startLifetime = MinMaxCurve(0.35f, 0.55f);
    m.startSpeed = MinMaxCurve(0.6f, 1.4f);
    m.startSize = MinMaxCurve(0.16f, 0.3f);
    m.startColor = Hex("#D8C7A0").WithAlpha(0.85f);
    m.maxParticles = 5;
    m.simulationSpace = ParticleSimulationSpace::World;
    dust->emission().rateOverTime = 6.0f;
    dust->shape().shapeType = ParticleShapeType::Cone;
    dust->shape().radius = 0.2f;
    dust->shape().angle = 30.0f;
    dust->colorOverLifetime().enabled = true;
    dust->colorOverLifetime().end = Color::white().WithAlpha(0.0f);
    dust->sizeOverLifetime().enabled = true;
    dust->sizeOverLifetime().start = 0.6f;
    dust->sizeOverLifetime().end = 1.4f;
}

// "isRun" 1: the model pops once (an animal has just joined or the lead sets off) and
// bobs while it runs; 0: it stands still.
void BuildRunAnimation(GameObject& root, GameObject& model) {
    auto* animator = root.AddComponent<Animator>();
    animator->AddState("Idle");
    animator->AddInteger("isRun", 0);
    Ref<GameObject> body(&model);
    const Vector3 scale = model.transform().localScale();
    animator->OnInteger("isRun", [body, scale](int run) {
        if (!body) return;
        Transform& t = body->transform();
        Tween::Kill(body.Get());
        t.SetLocalPosition(Vec3::zero);
        t.SetLocalScale(scale);
        if (run != 1) return;
        Tween::Scale(t, scale * 1.35f, 0.09f).SetEase(Ease::OutQuad).SetLoops(2, LoopType::Yoyo);
        Tween::LocalMove(t, {0.0f, 0.12f, 0.0f}, 0.13f).SetEase(Ease::OutSine).SetLoops(-1, LoopType::Yoyo);
    });
}

void BuildAnimal(GameObject& root, const std::string& suffix) {
    root.SetTag("Animal");
    root.SetLayer(kAnimalLayer);
    // A trigger box and no body: the engine reports a trigger's contacts without one and
    // the collider follows the animal's transform, so the physics simulation never sees a
    // standing or riding animal. A thrown one gets its falling body from the herd.
    root.AddComponent<BoxCollider>(BoxColliderSettings{{0.0f, 0.6f, 0.0f}, {0.9f, 1.2f, 1.3f}, true});
    // The run animation bobs a pivot above the model, so that whoever moves or turns the
    // model itself (the UFO's drop and spin) is never undone by it.
    GameObject* bob = GameObject::Create("Bob", &root.transform());
    GameObject* model = BuildAnimalModel(suffix, bob->transform());
    BuildRunAnimation(root, *bob);
    GameObject* circle = BuildCircle(root.transform());
    BuildDust(root.transform());
    auto* animal = root.AddComponent<Animal>();
    animal->_model = model;
    animal->_circleSprite = circle;
}

// A one-shot burst that removes itself.
void BuildBurst(GameObject& root, Color start, Color end, int count, float speed, float size, float gravity) {
    auto* ps = root.AddComponent<ParticleSystem>();
    auto& m = ps->main();
    m.loop = false;
    m.duration = 0.2f;
    m.startLifetime = MinMaxCurve(0.45f, 0.8f);
    m.startSpeed = MinMaxCurve(speed * 0.5f, speed);
    m.startSize = MinMaxCurve(size * 0.6f, size);
    m.startColor = start;
    m.gravityModifier = gravity;
    m.maxParticles = count;
    m.simulationSpace = ParticleSimulationSpace::World;
    ps->emission().rateOverTime = 0.0f;
    ps->emission().bursts.push_back({0.0f, count});
    ps->shape().shapeType = ParticleShapeType::Sphere;
    ps->shape().radius = 0.3f;
    ps->colorOverLifetime().enabled = true;
    ps->colorOverLifetime().end = end;
    ps->sizeOverLifetime().enabled = true;
    ps->sizeOverLifetime().end = 0.2f;
    Destroy(&root, 1.5f);
}

}  // namespace

void RegisterAnimalTemplates() {
    for (const std::string& suffix : AnimalModelSuffixes())
        Resources::RegisterTemplate(kAnimalTemplatePrefix + suffix, [suffix](GameObject& root) {
            BuildAnimal(root, suffix);
        });

    Resources::RegisterTemplate("CoinDestroyParticles", [](GameObject& root) {
        BuildBurst(root, Hex("#FFE14D"), Hex("#FFB300").WithAlpha(0.0f), 14, 3.5f, 0.22f, 0.6f);
    });
    Resources::RegisterTemplate("FenceDestroy", [](GameObject& root) {
        BuildBurst(root, Hex("#A0703C"), Hex("#6B4423").WithAlpha(0.0f), 18, 5.0f, 0.26f, 1.2f);
    });
    Resources::RegisterTemplate("FenceIndestructible", [](GameObject& root) {
        BuildBurst(root, Hex("#E8E8E8"), Hex("#9E9E9E").WithAlpha(0.0f), 12, 2.5f, 0.4f, 0.1f);
    });
}

}  // namespace content

// The herd's layout: the head with its trigger and markers, and the tail of segments
// that carry three slots each (left, right and one behind between them), so the caught
// animals ride in a widening wedge behind the lead.
#include <algorithm>
#include <cmath>
#include <memory>
#include <string>

#include "content/animals/AnimalModels.h"
#include "content/animals/AnimalTemplates.h"
#include "engine/core/GameObject.h"
#include "engine/media/AudioSource.h"
#include "engine/media/Camera.h"
#include "engine/media/ParticleSystem.h"
#include "engine/physics/Collider.h"
#include "game/core/GameController.h"
#include "game/core/LevelController.h"
#include "game/core/Player.h"
#include "game/core/Props.h"

using namespace engine;

namespace content {

namespace {

// The gap the tail follow keeps between segments at full speed (speed ÷ tail speed).
constexpr float kSegmentGap = 2.4f;
constexpr float kSlotSide = 0.85f;
constexpr float kSlotBack = 1.2f;
// A herd for a table that cannot be read still holds a few rows.
constexpr int kMinimumSlots = 12;

Color Hex(const char* hex) { return Color::FromHex(hex).value_or(Color::white()); }

// The lead's marker: a golden ring on the ground and a crown floating above.
GameObject* BuildMainCircle(Transform& head) {
    GameObject* marker = GameObject::Create("MainCircle", &head);
    const Color gold = Hex("#FFC928"), gem = Hex("#E53950");
    ModelPart(marker->transform(), PrimitiveType::Cylinder, gold, {0, 0.02f, 0}, {1.7f, 0.03f, 1.7f});
    ModelPart(marker->transform(), PrimitiveType::Cylinder, Hex("#5FA843"), {0, 0.03f, 0}, {1.4f, 0.03f, 1.4f});
    GameObject* crown = GameObject::Create("Crown", &marker->transform());
    crown->transform().SetLocalPosition({0.0f, 2.0f, 0.0f});
    auto* spin = crown->AddComponent<ObjectRotator>();  // a slow turn about its upright
    spin->_rotationSpeed = 9.0f;
    spin->_randomizeStartRotation = false;
    spin->_y = true;
    Transform& c = crown->transform();
    ModelPart(c, PrimitiveType::Cylinder, gold, {0, 0, 0}, {0.5f, 0.16f, 0.5f});
    for (int i = 0; i < 5; ++i) {
        float a = float(i) / 5.0f * 2.0f * Mathf::PI;
        Vector3 rim(std::sin(a) * 0.2f, 0.15f, std::cos(a) * 0.2f);
        ModelPart(c, PrimitiveType::Cone, gold, rim, {0.13f, 0.2f, 0.13f});
        ModelPart(c, PrimitiveType::Sphere, gem, rim + Vector3(0, 0.13f, 0), Vector3(0.07f));
    }
    ModelPart(c, PrimitiveType::Sphere, gem, {0, 0, 0.25f}, {0.1f, 0.1f, 0.04f});
    return marker;
}

// One bright star per joining animal.
ParticleSystem* BuildPlusOne(Transform& head) {
    GameObject* go = GameObject::Create("PlusOne", &head);
    go->transform().SetLocalPositionAndRotation({0.0f, 1.6f, 0.0f}, Quat::Euler(-90.0f, 0.0f, 0.0f));
    auto* ps = go->AddComponent<ParticleSystem>();
    auto& m = ps->main();
    m.playOnAwake = false;
    m.loop = false;
    m.startLifetime = MinMaxCurve(0.7f);
    m.startSpeed = MinMaxCurve(3.0f);
    m.startSize = MinMaxCurve(0.75f);
    m.startColor = Hex("#FFE95C");
    m.gravityModifier = 0.25f;
    m.maxParticles = 16;
    m.simulationSpace = ParticleSimulationSpace::World;
    ps->emission().rateOverTime = 0.0f;
    ps->shape().shapeType = ParticleShapeType::Point;
    ps->colorOverLifetime().enabled = true;
    ps->colorOverLifetime().end = Hex("#FF8A00").WithAlpha(0.0f);
    ps->sizeOverLifetime().enabled = true;
    ps->sizeOverLifetime().start = 0.5f;
    ps->sizeOverLifetime().end = 1.2f;
    return ps;
}

}  // namespace

int HerdSlotCount() {
    int goal = 0;
    if (auto* levels = LevelController::Instance()) {
        levels->SetBalanceData();
        if (levels->_balanceData) goal = levels->_balanceData->LargestGoal();
    }
    // The level passes at goal − 1 taken slots, so that many always suffice.
    return std::max(goal - 1, kMinimumSlots);
}

Player* BuildHerd(GameController* gameController) {
    GameObject* head = GameObject::Create("Player");
    head->SetActive(false);  // the fields below are set before the herd's Awake
    head->SetTag("Player");
    head->SetLayer(kHeadLayer);
    head->AddComponent<SphereCollider>(SphereColliderSettings{{0.0f, 0.6f, 0.45f}, 0.75f, true});
    auto* sound = head->AddComponent<AudioSource>();
    sound->SetPlayOnAwake(false);
    auto* player = head->AddComponent<Player>();
    player->gameController = gameController;
    player->cam = Camera::main();
    player->_words = {"Cool", "Nice", "Awesome", "Great", "Yeah!", "Super"};
    player->mainPosition = GameObject::Create("MainPosition", &head->transform());
    player->startPosition = GameObject::Create("StartPosition", &head->transform());
    player->startPosition->transform().SetLocalPosition({0.0f, 0.0f, -1.0f});
    player->mainCirclePointer = BuildMainCircle(head->transform());
    player->plusOneParticles = BuildPlusOne(head->transform());

    GameObject* lines = GameObject::Create("AnimalLines");
    const int slots = HerdSlotCount();
    const int segments = (slots + kSlotsPerSegment - 1) / kSlotsPerSegment;
    const Vector3 offsets[kSlotsPerSegment] = {{-kSlotSide, 0, 0}, {kSlotSide, 0, 0}, {0, 0, -kSlotBack}};
    for (int i = 0; i < segments; ++i) {
        GameObject* segment = GameObject::Create("Line" + std::to_string(i), &lines->transform());
        segment->transform().SetPosition({0.0f, 0.0f, -kSegmentGap * float(i + 1)});
        player->animalLines.emplace_back(segment);
        for (int k = 0; k < kSlotsPerSegment && int(player->animalPivots.size()) < slots; ++k) {
            GameObject* slot =
                GameObject::Create("Pivot" + std::to_string(player->animalPivots.size()), &segment->transform());
            slot->transform().SetLocalPosition(offsets[k]);
            player->animalPivots.emplace_back(slot);
        }
    }
    player->isEmptyPivot.assign(player->animalPivots.size(), false);
    head->SetActive(true);
    return player;
}

}  // namespace content

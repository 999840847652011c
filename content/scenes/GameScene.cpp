// The game scene: the camera, the test map, the round controller with its sounds, the
// herd and the interface.
#include "content/Content.h"
#include "content/world/WorldTemplates.h"
#include "content/animals/AnimalTemplates.h"
#include "content/scenes/GameSceneParts.h"
#include "engine/core/GameObject.h"
#include "engine/core/Scene.h"
#include "engine/media/AudioSource.h"
#include "engine/media/Camera.h"
#include "game/world/SpawnMapHelper.h"
#include "game/core/GameController.h"

using namespace engine;

namespace content {

namespace {

Ref<AudioSource> Sound(GameObject& parent, const char* name) {
    auto* source = GameObject::Create(name, &parent.transform())->AddComponent<AudioSource>();
    source->SetPlayOnAwake(false);
    return source;
}

void BuildGame(Scene) {
    // seam: CameraController on this camera (start, play and win views, the follow and
    // the shake); until it lands the camera overlooks the whole meadow from the south.
    auto* cameraGo = GameObject::Create("Main Camera");
    cameraGo->SetTag("MainCamera");
    cameraGo->transform().SetPositionAndRotation({0, 40, -34}, Quat::Euler(52, 0, 0));
    auto* camera = cameraGo->AddComponent<Camera>();
    camera->SetFieldOfView(60);
    camera->SetBackgroundColor(Color::FromHex("#7EC8F0").value_or(Color::blue()));

    GameObject* gcGo = GameObject::Create("GameController");
    gcGo->SetTag("GameController");
    auto* gc = gcGo->AddComponent<GameController>();
    gc->coinAudioSource = Sound(*gcGo, "CoinSound");
    gc->plusAnimalAudioSource = Sound(*gcGo, "PlusAnimalSound");
    gc->cbreakWood1AudioSource = Sound(*gcGo, "BreakWood1Sound");
    gc->cbreakWood2AudioSource = Sound(*gcGo, "BreakWood2Sound");

    BuildHerd(gc);
    // The map controller takes the herd when it is created, and the round controller
    // picks the next round's location through its spawner.
    gc->spawnMapHelper = BuildWorld();
    BuildGameUi(*gc);
}

}  // namespace

void RegisterGameScene() { SceneManager::RegisterScene(ToString(SceneSystem::ScenesName::Game), kGameIndex, BuildGame); }

}  // namespace content

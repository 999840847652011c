// The game scene: the camera, the round controller with its sounds, the herd, the
// interface and the world.
#include "content/Content.h"
#include "content/animals/AnimalTemplates.h"
#include "content/scenes/GameSceneParts.h"
#include "content/staging/StagingContent.h"
#include "content/world/WorldTemplates.h"
#include "engine/core/GameObject.h"
#include "engine/core/Scene.h"
#include "engine/media/AudioSource.h"
#include "engine/media/Camera.h"
#include "game/core/CameraController.h"
#include "game/core/GameController.h"
#include "game/core/Player.h"
#include "game/world/SpawnMapHelper.h"

using namespace engine;

namespace content {

namespace {

Ref<AudioSource> Sound(GameObject& parent, const char* name) {
    auto* source = GameObject::Create(name, &parent.transform())->AddComponent<AudioSource>();
    source->SetPlayOnAwake(false);
    return source;
}

void BuildGame(Scene) {
    auto* cameraGo = GameObject::Create("Main Camera");
    cameraGo->SetTag("MainCamera");
    cameraGo->transform().SetPositionAndRotation({0, 40, -34}, Quat::Euler(52, 0, 0));
    auto* camera = cameraGo->AddComponent<Camera>();
    camera->SetFieldOfView(60);
    camera->SetBackgroundColor(Color::FromHex("#7EC8F0").value_or(Color::blue()));
    auto* cameraController = cameraGo->AddComponent<CameraController>();
    ConfigureCameraViews(*cameraController);

    GameObject* gcGo = GameObject::Create("GameController");
    gcGo->SetTag("GameController");
    auto* gc = gcGo->AddComponent<GameController>();
    gc->coinAudioSource = Sound(*gcGo, "CoinSound");
    gc->plusAnimalAudioSource = Sound(*gcGo, "PlusAnimalSound");
    gc->cbreakWood1AudioSource = Sound(*gcGo, "BreakWood1Sound");
    gc->cbreakWood2AudioSource = Sound(*gcGo, "BreakWood2Sound");

    gc->cameraController = cameraController;
    Player* herd = BuildHerd(gc);
    herd->cam = camera;
    herd->_words = PraiseWords();
    herd->praiseWordEffect = PraiseWordTemplate();
    herd->timerEffect = TimerTextTemplate();
    // After the camera: the beam turns to face it.
    BuildUFO(&herd->transform());
    // The map controller takes the herd when it is created, and the round controller
    // picks the next round's location through its spawner.
    gc->spawnMapHelper = BuildWorld();
    BuildGameUi(*gc);
}

}  // namespace

void RegisterGameScene() { SceneManager::RegisterScene(ToString(SceneSystem::ScenesName::Game), kGameIndex, BuildGame); }

}  // namespace content

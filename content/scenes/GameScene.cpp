// The game scene: its camera for now; the round, the map and the herd are added to it
// as they are built.
#include "content/Content.h"
#include "engine/core/GameObject.h"
#include "engine/core/Scene.h"
#include "engine/media/Camera.h"

using namespace engine;

namespace content {

namespace {
void BuildGame(Scene) {
    auto* cameraGo = GameObject::Create("Main Camera");
    cameraGo->SetTag("MainCamera");
    cameraGo->transform().SetPositionAndRotation({0, 14, -12}, Quat::Euler(50, 0, 0));
    auto* camera = cameraGo->AddComponent<Camera>();
    camera->SetFieldOfView(50);
    camera->SetBackgroundColor(Color::FromHex("#7EC8F0").value_or(Color::blue()));
}
}  // namespace

void RegisterGameScene() { SceneManager::RegisterScene(ToString(SceneSystem::ScenesName::Game), kGameIndex, BuildGame); }

}  // namespace content

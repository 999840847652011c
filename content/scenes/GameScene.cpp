// The game scene. The round, the map and the herd are added to it as they are built.
#include "content/Content.h"
#include "engine/core/GameObject.h"
#include "engine/core/Scene.h"

using namespace engine;

namespace content {

namespace {
void BuildGame(Scene) { GameObject::Create("Game"); }
}  // namespace

void RegisterGameScene() { SceneManager::RegisterScene("Game", kGameIndex, BuildGame); }

}  // namespace content

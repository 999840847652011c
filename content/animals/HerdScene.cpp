// "Herd": the herd in play on an open meadow, for looking at it (--scene Herd). The
// round starts at once, a slow weave on the stick steers through scattered animals of
// every kind and the camera rides behind the lead.
#include <cmath>
#include <string>
#include <vector>

#include "content/animals/AnimalModels.h"
#include "content/animals/AnimalTemplates.h"
#include "engine/core/GameObject.h"
#include "engine/core/Random.h"
#include "engine/core/Resources.h"
#include "engine/core/Scene.h"
#include "engine/core/Time.h"
#include "engine/input/Input.h"
#include "engine/media/Camera.h"
#include "game/core/GameController.h"
#include "game/core/LevelController.h"
#include "game/core/Player.h"

using namespace engine;

namespace content {

namespace {

class HerdShow : public Component {
public:
    Ref<GameController> round;
    Ref<Player> herd;
    Ref<Camera> view;

    void Start() override {
        if (round) round->ActualStartGame();
    }
    void Update() override {
        // A gentle weave, unless a person holds the stick.
        if (Input::joystick().active()) return;
        Input::SetAxis("X", 0.6f * std::sin(Time::time() * 0.8f));
        Input::SetAxis("Y", 1.0f);
    }
    void LateUpdate() override {
        if (!herd || !view) return;
        Vector3 at = herd->transform().position();
        view->transform().SetPositionAndRotation(at + Vector3(0.0f, 13.0f, -11.0f), Quat::Euler(48.0f, 0.0f, 0.0f));
    }
};

void BuildHerdShow(Scene) {
    Camera* camera = BuildMeadow(300.0f, 55.0f);

    // A long round with room for every animal here: this scene plays its own level.
    std::string error;
    LevelController::Instance()->_balanceData = BalanceData::Parse(
        R"({"levelsData": [{"FromLevel": 1, "ToLevel": 100000, "_mustCatchAnimals": 100, "_levelTime": 600}]})",
        "the Herd scene's level", error);

    GameObject* roundGo = GameObject::Create("GameController");
    auto* round = roundGo->AddComponent<GameController>();
    Player* herd = BuildHerd(round);
    round->player = herd;

    // Animals scattered ahead of the herd, every kind and variant.
    const std::vector<std::string> suffixes = AnimalModelSuffixes();
    for (int i = 0; i < 90; ++i) {
        const std::string& suffix = suffixes[size_t(Random::Range(0, int(suffixes.size())))];
        Vector3 at(Random::Range(-14.0f, 14.0f), 0.0f, Random::Range(6.0f, 120.0f));
        Instantiate(Resources::LoadTemplate(kAnimalTemplatePrefix + suffix), at,
                    Quat::Euler(0.0f, float(Random::Range(0, 360)), 0.0f));
    }

    auto* show = GameObject::Create("HerdShow")->AddComponent<HerdShow>();
    show->round = round;
    show->herd = herd;
    show->view = camera;
}

}  // namespace

void RegisterHerdScene() { SceneManager::RegisterScene("Herd", kHerdIndex, BuildHerdShow); }

}  // namespace content

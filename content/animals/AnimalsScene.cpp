// "Animals": every kind and colour variant on a meadow, seen from about the game
// camera's height; the first one runs. A look-book for the models (--scene Animals).
#include <string>
#include <vector>

#include "content/animals/AnimalModels.h"
#include "content/animals/AnimalTemplates.h"
#include "engine/core/GameObject.h"
#include "engine/core/Resources.h"
#include "engine/core/Scene.h"
#include "engine/media/Animator.h"
#include "engine/media/Camera.h"
#include "engine/media/Renderer.h"

using namespace engine;

namespace content {

namespace {

// Columns are centred on x = 0: with four of them 2.3 apart, the animals stand at x = -3.45,
// -1.15, 1.15 and 3.45.
constexpr int kColumns = 4;
constexpr float kColumnGap = 2.3f;
constexpr float kRowGap = 2.6f;

void BuildAnimals(Scene) {
    Camera* camera = BuildMeadow(40.0f, 50.0f);
    // BuildMeadow leaves the camera's position and rotation unset, so each scene has to place it.
    camera->transform().SetPositionAndRotation({0.0f, 17.0f, -11.0f}, Quat::Euler(52.0f, 0.0f, 0.0f));

    const std::vector<std::string> suffixes = AnimalModelSuffixes();
    // Integer division rounded up, so a partly filled last row still counts: 24 suffixes give (24
    // + 3) / 4 = 6 rows.
    const float rows = float((int(suffixes.size()) + kColumns - 1) / kColumns);
    for (size_t i = 0; i < suffixes.size(); ++i) {
        float col = float(int(i) % kColumns) - float(kColumns - 1) * 0.5f;
        float row = float(int(i) / kColumns);
        // Row 0 is the farthest from the camera and later rows come nearer; six rows run from z =
        // 9.5 to z = -3.5, centred on z = 3.
        Vector3 at(col * kColumnGap, 0.0f, (rows - 1.0f) * kRowGap * 0.5f - row * kRowGap + 3.0f);
        GameObject* animal =
            Instantiate(Resources::LoadTemplate(kAnimalTemplatePrefix + suffixes[i]), at, Quat::Euler(0, 150, 0));
        if (animal && i == 0)
            if (auto* run = animal->GetComponent<Animator>()) run->SetInteger("isRun", 1);
    }
}

}  // namespace

Camera* BuildMeadow(float size, float fieldOfView) {
    GameObject* cameraGo = GameObject::Create("Main Camera");
    cameraGo->SetTag("MainCamera");
    auto* camera = cameraGo->AddComponent<Camera>();
    camera->SetFieldOfView(fieldOfView);
    camera->SetBackgroundColor(Color::FromHex("#7EC8F0").value_or(Color::blue()));
    GameObject* ground = CreatePrimitive(PrimitiveType::Plane, "Ground");
    // A size of 40 gives a scale of 4.
    ground->transform().SetLocalScale({size * 0.1f, 1.0f, size * 0.1f});  // the plane is 10 across
    ground->GetComponent<MeshRenderer>()->material().SetColor(Color::FromHex("#8CCB5E").value_or(Color::green()));
    ground->GetComponent<MeshRenderer>()->SetCastShadows(false);
    return camera;
}

void RegisterAnimalsScene() { SceneManager::RegisterScene("Animals", kAnimalsIndex, BuildAnimals); }

}  // namespace content

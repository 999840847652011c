// The first scene: the start-up component and the pre-loading screen (a full-screen
// panel with the game's title and a progress bar from 0 to 100).
#include "app/AppPreLoadingStart.h"
#include "app/Screens.h"
#include "content/Content.h"
#include "content/ui/UiKit.h"
#include "engine/core/Scene.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Slider.h"

using namespace engine;
using namespace content::ui;

namespace content {

namespace {

// Builds the start-up scene in code: a canvas with the pre-loading screen, and a separate object
// whose component is given Game as the scene to load. The screen's controller is handed the
// slider, so progress is shown by setting that slider's value. Registration ties the builder to
// the scene's name and index.
void BuildAppPreLoading(Scene) {
    auto* canvasGo = MakeCanvas("Canvas");

    auto* screen = Child("PreLoadingUI", *canvasGo);
    Stretch(*screen, {0, 0}, {1, 1});
    AddImage(*screen, Hex("#8CCB5E"));
    screen->AddComponent<CanvasGroup>();
    screen->AddComponent<FadeCanvas>();
    auto* controller = screen->AddComponent<PreLoadingUIController>();

    auto* sky = Child("Sky", *screen);
    Stretch(*sky, {0, 0.45f}, {1, 1});
    AddImage(*sky, Hex("#7EC8F0"));

    auto* title = Child("Title", *screen);
    Stretch(*title, {0.05f, 0.6f}, {0.95f, 0.75f});
    AddText(*title, "Farm Herd", 120, Color::white(), TextAnchor::MiddleCenter, FontStyle::Bold);

    auto* bar = Child("ProgressBar", *screen);
    // Both anchors sit at 20% of the height, so the offsets alone make the bar's height: -30 to
    // 30, or 60 units on a screen of any height.
    Stretch(*bar, {0.15f, 0.2f}, {0.85f, 0.2f}, {0, -30}, {0, 30});
    auto* background = Child("Background", *bar);
    Stretch(*background, {0, 0}, {1, 1});
    AddImage(*background, Hex("#3B5323"), 30);
    auto* fillArea = Child("Fill Area", *bar);
    Stretch(*fillArea, {0, 0}, {1, 1}, {6, 6}, {-6, -6});
    auto* fill = Child("Fill", *fillArea);
    // The fill starts with no width, as both anchors are at x = 0; the slider gets this rectangle
    // to size it by the value.
    auto& fillRect = Stretch(*fill, {0, 0}, {0, 1});
    AddImage(*fill, Hex("#FFD23F"), 24);
    auto* slider = bar->AddComponent<Slider>();
    // The bar only displays progress, so the player must not be able to drag it.
    slider->SetInteractable(false);
    slider->SetFillRect(&fillRect);
    slider->SetMinValue(0);
    slider->SetMaxValue(100);
    slider->SetValue(0);
    controller->_progressBar = slider;

    auto* label = Child("Label", *screen);
    Stretch(*label, {0.1f, 0.1f}, {0.9f, 0.17f});
    AddText(*label, "Loading...", 48, Color::white());

    auto* start = GameObject::Create("AppPreLoadingStart");
    start->AddComponent<AppPreLoadingStart>()->LoadingScene = SceneSystem::ScenesName::Game;
}

}  // namespace

void RegisterAppPreLoadingScene() {
    SceneManager::RegisterScene(ToString(SceneSystem::ScenesName::AppPreLoading), kAppPreLoadingIndex, BuildAppPreLoading);
}

}  // namespace content

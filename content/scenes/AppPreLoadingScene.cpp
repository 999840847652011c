// The first scene: the start-up component and the pre-loading screen (a full-screen
// panel with the game's title and a progress bar from 0 to 100).
#include "app/AppPreLoadingStart.h"
#include "app/Screens.h"
#include "content/Content.h"
#include "engine/core/Scene.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Slider.h"

using namespace engine;

namespace content {

namespace {

RectTransform& Panel(GameObject& go, Vector2 anchorMin, Vector2 anchorMax, Vector2 offsetMin = {0, 0},
                     Vector2 offsetMax = {0, 0}) {
    RectTransform& rt = RectTransform::Of(go);
    rt.SetAnchors(anchorMin, anchorMax);
    rt.SetOffsetMin(offsetMin);
    rt.SetOffsetMax(offsetMax);
    return rt;
}

GameObject* Child(const char* name, GameObject& parent) { return GameObject::Create(name, &parent.transform()); }

void BuildAppPreLoading(Scene) {
    auto* canvasGo = GameObject::Create("Canvas");
    canvasGo->AddComponent<Canvas>();
    auto* scaler = canvasGo->AddComponent<CanvasScaler>();
    scaler->SetUiScaleMode(CanvasScaler::ScaleMode::ScaleWithScreenSize);
    scaler->SetReferenceResolution({1080, 1920});
    scaler->SetMatchWidthOrHeight(0.5f);
    RectTransform::Of(*canvasGo);

    auto* screen = Child("PreLoadingUI", *canvasGo);
    Panel(*screen, {0, 0}, {1, 1});
    screen->AddComponent<Image>()->SetColor(Color::FromHex("#8CCB5E").value_or(Color::green()));
    screen->AddComponent<CanvasGroup>();
    screen->AddComponent<FadeCanvas>();
    auto* controller = screen->AddComponent<PreLoadingUIController>();

    auto* sky = Child("Sky", *screen);
    Panel(*sky, {0, 0.45f}, {1, 1});
    sky->AddComponent<Image>()->SetColor(Color::FromHex("#7EC8F0").value_or(Color::blue()));

    auto* title = Child("Title", *screen);
    Panel(*title, {0.05f, 0.6f}, {0.95f, 0.75f});
    auto* titleText = title->AddComponent<Text>();
    titleText->SetText("Farm Herd");
    titleText->SetFontSize(120);
    titleText->SetFontStyle(FontStyle::Bold);
    titleText->SetAlignment(TextAnchor::MiddleCenter);
    titleText->SetColor(Color::white());

    auto* bar = Child("ProgressBar", *screen);
    Panel(*bar, {0.15f, 0.2f}, {0.85f, 0.2f}, {0, -30}, {0, 30});
    auto* background = Child("Background", *bar);
    Panel(*background, {0, 0}, {1, 1});
    auto* bgImage = background->AddComponent<Image>();
    bgImage->SetColor(Color::FromHex("#3B5323").value_or(Color::black()));
    bgImage->SetCornerRadius(30);
    auto* fillArea = Child("Fill Area", *bar);
    Panel(*fillArea, {0, 0}, {1, 1}, {6, 6}, {-6, -6});
    auto* fill = Child("Fill", *fillArea);
    auto& fillRect = Panel(*fill, {0, 0}, {0, 1});
    auto* fillImage = fill->AddComponent<Image>();
    fillImage->SetColor(Color::FromHex("#FFD23F").value_or(Color::yellow()));
    fillImage->SetCornerRadius(24);
    auto* slider = bar->AddComponent<Slider>();
    slider->SetInteractable(false);
    slider->SetFillRect(&fillRect);
    slider->SetMinValue(0);
    slider->SetMaxValue(100);
    slider->SetValue(0);
    controller->_progressBar = slider;

    auto* label = Child("Label", *screen);
    Panel(*label, {0.1f, 0.1f}, {0.9f, 0.17f});
    auto* labelText = label->AddComponent<Text>();
    labelText->SetText("Loading...");
    labelText->SetFontSize(48);
    labelText->SetAlignment(TextAnchor::MiddleCenter);
    labelText->SetColor(Color::white());

    auto* start = GameObject::Create("AppPreLoadingStart");
    start->AddComponent<AppPreLoadingStart>()->LoadingScene = SceneSystem::ScenesName::Game;
}

}  // namespace

void RegisterAppPreLoadingScene() { SceneManager::RegisterScene("AppPreLoading", kAppPreLoadingIndex, BuildAppPreLoading); }

}  // namespace content

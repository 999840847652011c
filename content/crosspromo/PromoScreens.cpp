// The cross-promo screen templates: "Interstitial_Ad", the promo interstitial over the
// whole screen, and "VideoIncut_Ad", the video panel that a caller places in its own
// screen. Both are overlay canvases above the game's own.
#include <cmath>
#include <memory>

#include "content/Content.h"
#include "crosspromo/ui/InterstitiaAdUI.h"
#include "crosspromo/ui/VideoIncutAdUI.h"
#include "crosspromo/ui/VideoViewer.h"
#include "crosspromo/ui/Widgets.h"
#include "engine/core/GameObject.h"
#include "engine/core/Resources.h"
#include "engine/media/Texture.h"
#include "engine/ui/Button.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/RectTransform.h"

using namespace engine;
using namespace CrossPromoSystem::UI;

namespace content {

namespace {

constexpr int kInterstitialOrder = 500;
constexpr int kVideoIncutOrder = 400;

GameObject& Child(const char* name, GameObject& parent) { return *CreateUIObject(name, &parent.transform()); }

// Anchors, then the corners' offsets from them.
RectTransform& Place(GameObject& go, Vector2 anchorMin, Vector2 anchorMax, Vector2 offsetMin = {0, 0},
                     Vector2 offsetMax = {0, 0}) {
    RectTransform& rt = RectTransform::Of(go);
    rt.SetAnchors(anchorMin, anchorMax);
    rt.SetOffsetMin(offsetMin);
    rt.SetOffsetMax(offsetMax);
    return rt;
}

Color Hex(const char* hex) { return Color::FromHex(hex).value_or(Color::white()); }

Text& Label(GameObject& go, const char* text, int size, Color color, FontStyle style = FontStyle::Bold) {
    auto* t = go.AddComponent<Text>();
    t->SetText(text);
    t->SetFontSize(size);
    t->SetFontStyle(style);
    t->SetAlignment(TextAnchor::MiddleCenter);
    t->SetColor(color);
    t->SetRaycastTarget(false);
    return *t;
}

void ScreenRoot(GameObject& root, int sortingOrder) {
    RectTransform::Of(root);
    root.AddComponent<Canvas>()->SetSortingOrder(sortingOrder);
    auto* scaler = root.AddComponent<CanvasScaler>();
    scaler->SetReferenceResolution({1080, 1920});
    scaler->SetMatchWidthOrHeight(0.5f);
    root.AddComponent<CanvasGroup>();
}

VideoViewer& Video(GameObject& go, bool sound) {
    go.AddComponent<RawImage>();
    auto* viewer = go.AddComponent<VideoViewer>();
    viewer->UseSound = sound;
    return *viewer;
}

// A white cross on a dark disc.
SpritePtr CloseSprite() {
    constexpr int n = 64;
    auto tex = std::make_shared<Texture2D>(n, n);
    const float c = (n - 1) / 2.0f;
    for (int y = 0; y < n; ++y)
        for (int x = 0; x < n; ++x) {
            const float dx = float(x) - c, dy = float(y) - c;
            if (dx * dx + dy * dy > c * c) continue;
            const bool cross = std::fabs(std::fabs(dx) - std::fabs(dy)) < 4.0f && std::fabs(dx) < c * 0.5f;
            tex->SetPixel(x, y, cross ? Color::white() : Color{0.1f, 0.1f, 0.1f, 0.8f});
        }
    tex->Apply();
    return MakeSprite(tex, "CloseCross");
}

void BuildInterstitial(GameObject& root) {
    ScreenRoot(root, kInterstitialOrder);

    auto& shade = Child("Background", root);
    Place(shade, {0, 0}, {1, 1});
    shade.AddComponent<Image>()->SetColor({0.02f, 0.03f, 0.05f, 0.94f});

    auto& panel = Child("ClickablePanel", root);
    Place(panel, {0.04f, 0.12f}, {0.96f, 0.88f});
    panel.AddComponent<Image>()->SetColor({1, 1, 1, 0});
    panel.AddComponent<Button>()->SetTransition(Selectable::Transition::None);
    panel.AddComponent<ClickablePanel>();

    auto& video = Child("Video", panel);
    Place(video, {0, 0.3f}, {1, 1});
    Video(video, true);

    auto& refer = Child("ReferBtn", panel);
    Place(refer, {0.15f, 0.06f}, {0.85f, 0.2f});
    auto* referImage = refer.AddComponent<Image>();
    referImage->SetCornerRadius(48);
    referImage->SetRaycastTarget(false);
    refer.AddComponent<ScaleAnimation>();
    auto& referText = Child("ReferTxt", refer);
    Place(referText, {0, 0}, {1, 1});
    Label(referText, "PLAY", 72, Color::black());

    auto& sound = Child("SoundSwitch", root);
    Place(sound, {0, 1}, {0, 1}, {40, -160}, {300, -40});
    sound.AddComponent<Image>()->SetColor({0, 0, 0, 0});
    sound.AddComponent<Button>();
    sound.AddComponent<SwitchButton>();
    for (bool on : {true, false}) {
        auto& state = Child(on ? "On" : "Off", sound);
        Place(state, {0, 0}, {1, 1});
        auto* image = state.AddComponent<Image>();
        image->SetColor(on ? Hex("#3FA34D") : Hex("#555A60"));
        image->SetCornerRadius(40);
        auto& text = Child("Label", state);
        Place(text, {0, 0}, {1, 1});
        Label(text, on ? "SOUND ON" : "SOUND OFF", 36, Color::white());
        state.SetActive(!on);  // the sound starts muted
    }
    sound.SetActive(false);

    auto& close = Child("CloseButton", root);
    Place(close, {1, 1}, {1, 1}, {-170, -170}, {-40, -40});
    auto* closeImage = close.AddComponent<Image>();
    closeImage->SetSprite(CloseSprite());
    close.AddComponent<Button>();
    close.AddComponent<CloseButton>();
    close.SetActive(false);

    root.AddComponent<InterstitiaAdUI>();
}

void BuildVideoIncut(GameObject& root) {
    ScreenRoot(root, kVideoIncutOrder);

    // Placed by the caller (SetVideoInСutPosition); until then low in the middle.
    auto& panel = Child("ClickablePanel", root);
    Place(panel, {0.08f, 0.06f}, {0.92f, 0.42f});
    auto* back = panel.AddComponent<Image>();
    back->SetColor(Hex("#1E2A38"));
    back->SetCornerRadius(36);
    panel.AddComponent<Button>()->SetTransition(Selectable::Transition::None);
    panel.AddComponent<ClickablePanel>();

    auto& header = Child("Header", panel);
    Place(header, {0.04f, 0.84f}, {0.96f, 0.98f});
    Label(header, "", 44, Color::white());
    header.AddComponent<HeaderView>();
    header.SetActive(false);

    auto& video = Child("Video", panel);
    Place(video, {0.04f, 0.2f}, {0.96f, 0.83f});
    Video(video, false);

    auto& name = Child("GameNameTxt", panel);
    Place(name, {0.04f, 0.03f}, {0.6f, 0.18f});
    Label(name, "", 44, Color::white()).SetAlignment(TextAnchor::MiddleLeft);

    auto& playBack = Child("PlayBtn", panel);
    Place(playBack, {0.64f, 0.03f}, {0.96f, 0.18f});
    auto* playImage = playBack.AddComponent<Image>();
    playImage->SetColor(Hex("#3FA34D"));
    playImage->SetCornerRadius(30);
    playImage->SetRaycastTarget(false);
    playBack.AddComponent<ScaleAnimation>();
    auto& play = Child("PlayTxt", panel);
    Place(play, {0.64f, 0.03f}, {0.96f, 0.18f});
    Label(play, "", 40, Color::white());

    root.AddComponent<VideoIncutAdUI>();
}

}  // namespace

void RegisterPromoScreens() {
    Resources::RegisterTemplate(InterstitiaAdUI::kTemplateName, BuildInterstitial);
    Resources::RegisterTemplate(VideoIncutAdUI::kTemplateName, BuildVideoIncut);
}

}  // namespace content

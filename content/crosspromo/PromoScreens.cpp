// The cross-promo screen templates: "Interstitial_Ad", the promo interstitial over the
// whole screen, and "VideoIncut_Ad", the video panel that a caller places in its own
// screen. Both are overlay canvases above the game's own.
#include <cmath>
#include <memory>

#include "content/Content.h"
#include "content/ui/UiKit.h"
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
using CrossPromoSystem::UI::ClickablePanel;
using CrossPromoSystem::UI::CloseButton;
using CrossPromoSystem::UI::HeaderView;
using CrossPromoSystem::UI::InterstitiaAdUI;
using CrossPromoSystem::UI::ScaleAnimation;
using CrossPromoSystem::UI::SwitchButton;
using CrossPromoSystem::UI::VideoIncutAdUI;
using CrossPromoSystem::UI::VideoViewer;
namespace ui = content::ui;
using ui::Hex;
using ui::Stretch;

namespace content {

namespace {

// Where both screens are open, the higher order puts the interstitial over the video panel, so 500
// must stay above 400.
constexpr int kInterstitialOrder = 500;
constexpr int kVideoIncutOrder = 400;

Text& Label(GameObject& go, const char* text, int size, Color color) {
    return *ui::AddText(go, text, size, color, TextAnchor::MiddleCenter, FontStyle::Bold);
}

// Gives both templates the same base. The 1080 by 1920 reference is the portrait layout that the
// pixel offsets and font sizes in the builders are written for.
void ScreenRoot(GameObject& root, int sortingOrder) {
    RectTransform::Of(root);
    root.AddComponent<Canvas>()->SetSortingOrder(sortingOrder);
    auto* scaler = root.AddComponent<CanvasScaler>();
    scaler->SetReferenceResolution({1080, 1920});
    scaler->SetMatchWidthOrHeight(0.5f);
    root.AddComponent<CanvasGroup>();
}

// The caller decides on sound: the interstitial passes true, the video panel passes false.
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
    // With 64 pixels the centre lies between two of them, at 31.5, which keeps the disc and the
    // cross symmetric.
    const float c = (n - 1) / 2.0f;
    for (int y = 0; y < n; ++y)
        for (int x = 0; x < n; ++x) {
            const float dx = float(x) - c, dy = float(y) - c;
            // Pixels outside the radius of 31.5 are not written. The corner (0, 0) is one: 2 ×
            // 31.5² = 1984.5 against 992.25.
            if (dx * dx + dy * dy > c * c) continue;
            // Near-equal distances on both axes pick out the two diagonals at once, and the second
            // test ends the arms at 15.75 from the centre. Pixel (40, 40) has 8.5 and 8.5 and
            // turns white; (40, 31) differs by 8 and stays dark; (50, 50) lies at 18.5, past the
            // arm's end.
            const bool cross = std::fabs(std::fabs(dx) - std::fabs(dy)) < 4.0f && std::fabs(dx) < c * 0.5f;
            tex->SetPixel(x, y, cross ? Color::white() : Color{0.1f, 0.1f, 0.1f, 0.8f});
        }
    tex->Apply();
    return MakeSprite(tex, "CloseCross");
}

// Children are made back to front: the shade, the clickable panel, then the sound switch and the
// close button. Those two hang on the root, not on the panel, so that pressing them is not a press
// on the ad.
void BuildInterstitial(GameObject& root) {
    ScreenRoot(root, kInterstitialOrder);

    auto& shade = *ui::Child("Background", root);
    Stretch(shade, {0, 0}, {1, 1});
    ui::AddImage(shade, {0.02f, 0.03f, 0.05f, 0.94f});

    auto& panel = *ui::Child("ClickablePanel", root);
    Stretch(panel, {0.04f, 0.12f}, {0.96f, 0.88f});
    // The image draws nothing at alpha 0, yet it gives the button a surface that can be pressed.
    ui::AddImage(panel, {1, 1, 1, 0});
    panel.AddComponent<Button>()->SetTransition(Selectable::Transition::None);
    panel.AddComponent<ClickablePanel>();

    auto& video = *ui::Child("Video", panel);
    Stretch(video, {0, 0.3f}, {1, 1});
    Video(video, true);

    auto& refer = *ui::Child("ReferBtn", panel);
    Stretch(refer, {0.15f, 0.06f}, {0.85f, 0.2f});
    // Without a raycast target of its own, the backdrop lets a press through to the clickable
    // panel behind it.
    ui::AddImage(refer, Color::white(), 48)->SetRaycastTarget(false);
    refer.AddComponent<ScaleAnimation>();
    auto& referText = *ui::Child("ReferTxt", refer);
    Stretch(referText, {0, 0}, {1, 1});
    Label(referText, "PLAY", 72, Color::black());

    auto& sound = *ui::Child("SoundSwitch", root);
    // Both anchors sit on the top left corner, so the offsets alone set the size: 260 by 120, 40
    // in from either edge.
    Stretch(sound, {0, 1}, {0, 1}, {40, -160}, {300, -40});
    ui::AddImage(sound, {0, 0, 0, 0});
    sound.AddComponent<Button>();
    sound.AddComponent<SwitchButton>();
    // The two states fill the same rectangle, so just one may be active at a time.
    for (bool on : {true, false}) {
        auto& state = *ui::Child(on ? "On" : "Off", sound);
        Stretch(state, {0, 0}, {1, 1});
        ui::AddImage(state, on ? Hex("#3FA34D") : Hex("#555A60"), 40);
        auto& text = *ui::Child("Label", state);
        Stretch(text, {0, 0}, {1, 1});
        Label(text, on ? "SOUND ON" : "SOUND OFF", 36, Color::white());
        state.SetActive(!on);  // the sound starts muted
    }
    // The switch is hidden as a whole with its Off state already chosen inside, so activating this
    // one object shows it correctly.
    sound.SetActive(false);

    auto& close = *ui::Child("CloseButton", root);
    // A square of 130, held 40 in from the top right corner.
    Stretch(close, {1, 1}, {1, 1}, {-170, -170}, {-40, -40});
    ui::AddImage(close, Color::white())->SetSprite(CloseSprite());
    close.AddComponent<Button>();
    close.AddComponent<CloseButton>();
    close.SetActive(false);

    // Added last, when the whole tree beneath the root exists.
    root.AddComponent<InterstitiaAdUI>();
}

void BuildVideoIncut(GameObject& root) {
    ScreenRoot(root, kVideoIncutOrder);

    // Placed by the caller (SetVideoInСutPosition); until then low in the middle.
    auto& panel = *ui::Child("ClickablePanel", root);
    // Anchors are fractions of the parent here and in the children below, so the contents keep
    // their proportions when the panel is moved or resized.
    Stretch(panel, {0.08f, 0.06f}, {0.92f, 0.42f});
    ui::AddImage(panel, Hex("#1E2A38"), 36);
    panel.AddComponent<Button>()->SetTransition(Selectable::Transition::None);
    panel.AddComponent<ClickablePanel>();

    auto& header = *ui::Child("Header", panel);
    Stretch(header, {0.04f, 0.84f}, {0.96f, 0.98f});
    Label(header, "", 44, Color::white());
    header.AddComponent<HeaderView>();
    // The header has no text yet and stays hidden, so no empty strip shows.
    header.SetActive(false);

    auto& video = *ui::Child("Video", panel);
    Stretch(video, {0.04f, 0.2f}, {0.96f, 0.83f});
    Video(video, false);

    auto& name = *ui::Child("GameNameTxt", panel);
    Stretch(name, {0.04f, 0.03f}, {0.6f, 0.18f});
    Label(name, "", 44, Color::white()).SetAlignment(TextAnchor::MiddleLeft);

    auto& playBack = *ui::Child("PlayBtn", panel);
    Stretch(playBack, {0.64f, 0.03f}, {0.96f, 0.18f});
    ui::AddImage(playBack, Hex("#3FA34D"), 30)->SetRaycastTarget(false);
    playBack.AddComponent<ScaleAnimation>();
    // The text is a sibling of the backdrop, not its child as on the interstitial, so scaling the
    // backdrop leaves the text at its own size. Both rectangles must be changed together.
    auto& play = *ui::Child("PlayTxt", panel);
    Stretch(play, {0.64f, 0.03f}, {0.96f, 0.18f});
    Label(play, "", 40, Color::white());

    root.AddComponent<VideoIncutAdUI>();
}

}  // namespace

// The names come from the UI classes themselves, so a template and the code that asks for it by
// that constant cannot drift apart.
void RegisterPromoScreens() {
    Resources::RegisterTemplate(InterstitiaAdUI::kTemplateName, BuildInterstitial);
    Resources::RegisterTemplate(VideoIncutAdUI::kTemplateName, BuildVideoIncut);
}

}  // namespace content

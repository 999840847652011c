// The rate prompt's screen template "RateUSPopup": a dimmed overlay above every other
// canvas with a rounded panel holding the title, the request and thank-you texts, five
// stars, the rate button and a close button. The panel pops in and out on real time.
#include <cmath>
#include <memory>

#include "content/Content.h"
#include "content/ui/UiKit.h"
#include "engine/core/Resources.h"
#include "engine/media/Animator.h"
#include "engine/media/Texture.h"
#include "engine/tween/Tween.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/CanvasGroup.h"
#include "rate/RateUIController.h"

using namespace engine;
using namespace content::ui;

namespace content {

namespace {

// Builds the rate prompt and registers the builder as a template. The canvas, dim and panel go
// onto the root the builder is given, and the controller added to that root receives the panel,
// texts, sprites, star images and buttons through its public fields. A star press reaches the
// controller with the star's index. The panel's movement is separate: its animator waits for the
// triggers "Show" and "Hide", which nothing here fires.
constexpr int kSortingOrder = 600;  // above the promo screens
constexpr float kPopDuration = 0.25f;
constexpr float kHiddenScale = 0.7f;

// A five-pointed star, anti-aliased by 4×4 samples per pixel.
SpritePtr StarSprite(Color fill, Color rim, const char* name) {
    constexpr int n = 96;
    auto tex = std::make_shared<Texture2D>(n, n);
    constexpr float kPi = 3.14159265f;
    float px[10], py[10];
    for (int i = 0; i < 10; ++i) {
        // Even points are tips at radius 0.48 × 96 = 46.08, odd ones notches at 0.2 × 96 = 19.2.
        // Starting at 90° in steps of 36° points the first tip along +y.
        const float r = (i % 2 == 0 ? 0.48f : 0.2f) * n;
        const float a = kPi / 2 + float(i) * kPi / 5;
        px[i] = n / 2.0f + r * std::cos(a);
        py[i] = n / 2.0f + r * std::sin(a) - n * 0.03f;
    }
    // Even-odd test: each edge crossed to the right of the point flips the answer. The division is
    // reached only when the edge's ends lie on different sides of y, so a level edge cannot divide
    // by zero.
    auto inside = [&](float x, float y) {
        bool in = false;
        for (int i = 0, j = 9; i < 10; j = i++)
            if ((py[i] > y) != (py[j] > y) && x < (px[j] - px[i]) * (y - py[i]) / (py[j] - py[i]) + px[i]) in = !in;
        return in;
    };
    for (int y = 0; y < n; ++y)
        for (int x = 0; x < n; ++x) {
            int hits = 0, core = 0;
            for (int sy = 0; sy < 4; ++sy)
                for (int sx = 0; sx < 4; ++sx) {
                    const float fx = float(x) + (float(sx) + 0.5f) / 4, fy = float(y) + (float(sy) + 0.5f) / 4;
                    if (!inside(fx, fy)) continue;
                    ++hits;
                    // The rim: points near the outline, found by testing a shrunken star.
                    const float cx = n / 2.0f + (fx - n / 2.0f) * 1.12f, cy = n / 2.0f + (fy - n / 2.0f) * 1.12f;
                    if (inside(cx, cy)) ++core;
                }
            if (!hits) continue;
            // The majority of covered samples picks the colour and a tie goes to the rim: 6 core
            // of 10 hits gives the fill, 5 of 10 the rim. Alpha is the covered share, so 4 hits of
            // 16 give 0.25.
            Color c = core * 2 > hits ? fill : rim;
            c.a = float(hits) / 16.0f;
            tex->SetPixel(x, y, c);
        }
    tex->Apply();
    return MakeSprite(tex, name);
}

// The animator's "Show" and "Hide": the panel grows in and fades in, or shrinks and fades out.
void Animate(GameObject& popup) {
    auto* group = popup.AddComponent<CanvasGroup>();
    auto* animator = popup.AddComponent<Animator>();
    animator->SetUpdateMode(AnimatorUpdateMode::UnscaledTime);
    animator->AddState("Idle");
    Ref<CanvasGroup> groupRef(group);
    Transform* t = &popup.transform();
    // The group is passed as the tween's target so that a Kill on the group reaches the fade.
    auto fade = [groupRef](float to, float duration) {
        return Tween::To(
            groupRef, [groupRef] { return groupRef->alpha(); }, [groupRef](float a) { groupRef->SetAlpha(a); }, to,
            duration);
    };
    animator->OnTrigger("Show", [t, groupRef, fade] {
        // Without these kills a Show during a Hide would leave two tweens writing the same scale
        // and alpha. Show then restarts from the hidden pose.
        Tween::Kill(*t);
        Tween::Kill(groupRef.Get());
        t->SetLocalScale(Vector3(kHiddenScale));
        groupRef->SetAlpha(0);
        Tween::Scale(*t, 1.0f, kPopDuration).SetEase(Ease::OutBack).SetUpdate(true);
        fade(1.0f, kPopDuration * 0.6f).SetUpdate(true);
    });
    animator->OnTrigger("Hide", [t, groupRef, fade] {
        Tween::Kill(*t);
        Tween::Kill(groupRef.Get());
        // Hide starts from the present scale and alpha, so it can cut a Show short without a jump.
        // It does not deactivate the panel.
        Tween::Scale(*t, kHiddenScale, kPopDuration).SetEase(Ease::InBack).SetUpdate(true);
        fade(0.0f, kPopDuration).SetUpdate(true);
    });
}

void BuildRateUSPopup(GameObject& root) {
    RectTransform::Of(root);
    auto* canvas = root.AddComponent<Canvas>();
    canvas->SetSortingOrder(kSortingOrder);
    auto* scaler = root.AddComponent<CanvasScaler>();
    scaler->SetUiScaleMode(CanvasScaler::ScaleMode::ScaleWithScreenSize);
    scaler->SetReferenceResolution({1080, 1920});
    scaler->SetMatchWidthOrHeight(0.5f);
    auto* ui = root.AddComponent<RateUsSystem::RateUIController>();

    // The dim catches every press outside the panel.
    AddImage(*Fill("Dim", root), Hex("#000000A0"));

    GameObject* popup = Child("Popup", root);
    Place(*popup, {0.5f, 0.5f}, {0.5f, 0.5f}, {0.5f, 0.5f}, {0, 0}, {900, 860});
    AddImage(*popup, Hex("#FFF8E7"), 48);
    Animate(*popup);
    ui->Popup = popup;

    AddText(*Box("Title", *popup, {60, 700}, {780, 110}), "ENJOYING FARM HERD?", 54, Hex("#5A3E1B"),
            TextAnchor::MiddleCenter, FontStyle::Bold);

    GameObject* request = Box("RateDescription", *popup, {70, 540}, {760, 150});
    AddText(*request, "Tap a star to rate the game.\nYour rating helps the herd grow!", 42, Hex("#6B5434"));
    ui->RateDescription = request;

    GameObject* thanks = Box("ThanksDescription", *popup, {70, 300}, {760, 320});
    AddText(*thanks, "Thank you for your rating!", 56, Hex("#3E7B27"), TextAnchor::MiddleCenter, FontStyle::Bold);
    // Starts inactive because its box, y 300 to 620, overlaps the request (540 to 690) and the
    // stars (360 to 500).
    thanks->SetActive(false);
    ui->ThanksDescription = thanks;

    ui->FillStar = StarSprite(Hex("#FFC531"), Hex("#D88A00"), "StarFill");
    ui->NoFillStar = StarSprite(Hex("#E3DCCB"), Hex("#BFB6A0"), "StarNoFill");
    constexpr float kStar = 140, kGap = 12;
    // Centres the row: 5 × 140 + 4 × 12 = 748, so left is (900 - 748) / 2 = 76 and the last star
    // ends at 824.
    const float left = (900 - (5 * kStar + 4 * kGap)) / 2;
    Ref<RateUsSystem::RateUIController> uiRef(ui);
    for (int i = 0; i < 5; ++i) {
        GameObject* star = Box(("Star" + std::to_string(i + 1)).c_str(), *popup,
                               {left + float(i) * (kStar + kGap), 360}, {kStar, kStar});
        auto* image = star->AddComponent<Image>();
        image->SetSprite(ui->NoFillStar);
        image->SetPreserveAspect(true);
        // The copied i runs from 0 to 4 and matches the image's place in Stars, although the
        // objects are named Star1 to Star5.
        star->AddComponent<Button>()->onClick().Subscribe([uiRef, i] {
            if (uiRef) uiRef->StarClicked(i);
        });
        ui->Stars.emplace_back(image);
    }

    ui->Rate = AddButton(*popup, "Rate", {150, 90}, {600, 150}, Hex("#F28C28"), "GIVE US 5 STARS", 52);

    GameObject* close = Box("Close", *popup, {800, 760}, {84, 84});
    AddImage(*close, Hex("#B9A98A"), 42);
    AddText(*Fill("Label", *close), "X", 46, Color::white(), TextAnchor::MiddleCenter, FontStyle::Bold);
    ui->Close = close->AddComponent<Button>();
    close->SetActive(false);
}

}  // namespace

void RegisterRateUSPopup() { Resources::RegisterTemplate("RateUSPopup", BuildRateUSPopup); }

}  // namespace content

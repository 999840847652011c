/*
 * Builds in code the floating words, the UFO, the camera views, the shop window and the start and
 * unlock panels. The larger builders make a tree of objects, put a game controller on it and fill
 * the controller's fields with the parts, so layout lives here and behaviour in the controllers.
 * The UFO, the shop and the panels stay inactive until those fields are set and are activated
 * last. Buttons reach their targets through Ref handles that are tested on each click. Cards in
 * the shop and the start panel share the cached pictures, names and colours of the animal kinds.
 */
#include "content/staging/StagingContent.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <memory>
#include <vector>

#include "content/staging/AnimalIcons.h"
#include "content/staging/StagingUi.h"
#include "engine/core/GameObject.h"
#include "engine/core/RunState.h"
#include "engine/media/Animator.h"
#include "engine/media/Camera.h"
#include "engine/media/Material.h"
#include "engine/media/ParticleSystem.h"
#include "engine/media/Renderer.h"
#include "engine/media/Texture.h"
#include "engine/tween/Tween.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/PagedScrollView.h"
#include "engine/ui/PointerClickCatcher.h"
#include "engine/ui/RectMask2D.h"
#include "game/core/CameraController.h"
#include "game/core/Props.h"
#include "game/core/TextParticle.h"
#include "game/core/UFO.h"
#include "game/world/HideActivePanel.h"
#include "game/world/OpenAnimalsController.h"
#include "game/world/PurchaseItem.h"
#include "game/world/ShopController.h"

using namespace engine;
using namespace content::staging;

namespace content {

namespace {

const Color kInk = Hex("#3A3A3A");
const Color kCream = Hex("#FFF4DC");
const Color kGrass = Hex("#7CC35B");
const Color kBuy = Hex("#FF9F1C");
const Color kSelect = Hex("#3F88C5");
// Also marks the open tab of the shop, while the other tabs take kLocked.
const Color kSelected = Hex("#2EB872");
const Color kLocked = Hex("#8D99A6");

// ------------------------------------------------------------------ floating texts

// Shows the word of a text particle where its particle is on the screen: the word's
// own camera films it for the effect's material, and this label draws the same text
// over the view, rising and fading with the particle.
class FloatingLabel : public Component {
public:
    // Needs the Text on this object and the ParticleSystem above it to exist already, which is why
    // BuildFloatingText adds this component after both. _base keeps the full colour, so each fade
    // starts from it and not from an already faded one.
    void Awake() override {
        _text = GetComponent<Text>();
        _particles = GetComponentInParent<ParticleSystem>();
        if (_text) _base = _text->color();
    }
    void Start() override {
        // A dark copy under the word keeps it readable on any ground. Made after the
        // text camera has taken the first text below it, so that it takes the word.
        if (!_text) return;
        GameObject* shadow = CreateUIObject("Shadow", transform().parent());
        // Taking the word's own index puts the shadow just before it among the siblings, so it is
        // drawn underneath.
        shadow->transform().SetSiblingIndex(transform().GetSiblingIndex());
        // Anchored to the bottom left corner like the word, because LateUpdate gives both a
        // position measured from there.
        RectTransform::Of(*shadow).SetAnchors({0, 0}, {0, 0});
        RectTransform::Of(*shadow).SetSizeDelta(RectTransform::Of(gameObject()).sizeDelta());
        _shadow = AddText(*shadow, "", _text->fontSize(), kShadow);
        Hide();
    }
    // Follows the first particle, which is the only one since the effect allows just one. Without
    // a particle, without a main camera or with the point behind that camera, the word is hidden
    // for this frame.
    void LateUpdate() override {
        if (!_text) return;
        // Most frames the effect is idle: the word stays hidden with no camera looked up.
        if (!_particles || _particles->particleCount() == 0) return Hide();
        Camera* main = Camera::main();
        if (!main) return Hide();
        const Particle& p = _particles->particles().front();
        Vector3 screen = main->WorldToScreenPoint(_particles->WorldPosition(p));
        // A point behind the camera would still project to some place on the screen, and the word
        // would show up there.
        if (screen.z <= 0.0f) return Hide();
        Canvas* canvas = _text->canvas();
        // Turns screen pixels into canvas units: at a scale factor of 0.5, pixel 270 is canvas
        // position 540. Without a canvas the pixels are used as they are.
        float k = canvas ? canvas->scaleFactor() : 1.0f;
        Vector2 at(screen.x / k, screen.y / k);
        if (!_rect) _rect = &RectTransform::Of(gameObject());
        _rect->SetAnchoredPosition(at);
        // Runs from 1 at birth to 0 at the end; a start lifetime of zero counts as ended instead
        // of being divided by.
        float life = p.startLifetime > 0.0f ? Mathf::Clamp01(p.remainingLifetime / p.startLifetime) : 0.0f;
        // Stays fully visible until a third of the life is left, then fades: life 0.5 gives 1,
        // life 0.2 gives 0.6.
        float alpha = Mathf::Clamp01(life * 3.0f);
        _text->SetColor(_base.WithAlpha(_base.a * alpha));
        // Grows from 1 to 1.25 over the life of the particle.
        float grow = 1.0f + 0.25f * (1.0f - life);
        transform().SetLocalScale({grow, grow, 1.0f});
        if (_shadow) {
            // The word may be set at any time, so it is compared each frame, and the shadow's text
            // is touched only when it differs.
            if (_shadow->text() != _text->text()) _shadow->SetText(_text->text());
            _shadow->SetColor(kShadow.WithAlpha(kShadow.a * alpha));
            if (!_shadowRect) _shadowRect = &RectTransform::Of(_shadow->gameObject());
            // The offset is multiplied by the same growth, so the shadow keeps its distance in
            // proportion to the letters.
            _shadowRect->SetAnchoredPosition(at + Vector2(4.0f, -5.0f) * grow);
            _shadow->transform().SetLocalScale({grow, grow, 1.0f});
        }
    }

private:
    static constexpr Color kShadow{0.1f, 0.15f, 0.1f, 0.6f};
    // Hides by alpha and leaves the object active, because LateUpdate has to keep running to bring
    // the word back. It uses _text unchecked, so callers return first when there is none.
    void Hide() {
        _text->SetColor(_base.WithAlpha(0.0f));
        if (_shadow) _shadow->SetColor(kShadow.WithAlpha(0.0f));
    }
    Ref<Text> _text;
    Ref<Text> _shadow;
    Ref<ParticleSystem> _particles;
    Ref<RectTransform> _rect;
    Ref<RectTransform> _shadowRect;
    Color _base;
};

// The order matters: particle system first, then camera, canvas and text, then FloatingLabel,
// which looks for the text and the particle system as it wakes. The caller chooses only colour,
// font size and lifetime in seconds.
void BuildFloatingText(GameObject& root, Color color, int fontSize, float lifetime) {
    auto* ps = root.AddComponent<ParticleSystem>();
    ParticleMainModule& m = ps->main();
    // Nothing shows when the object is created; the effect has to be played by someone.
    m.playOnAwake = false;
    m.loop = false;
    m.duration = 0.1f;
    m.startLifetime = MinMaxCurve(lifetime);
    m.startSpeed = MinMaxCurve(0.0f);
    m.startSize = MinMaxCurve(0.4f);
    m.startColor = Color::clear();  // the label shows the word; the particle only carries it
    m.gravityModifier = -0.35f;     // rises, faster as it goes
    m.maxParticles = 1;
    // With no steady rate and one burst of one particle at time 0, each play carries exactly one
    // word.
    ps->emission().rateOverTime = 0.0f;
    ps->emission().bursts = {ParticleBurst{0.0f, 1}};
    ps->shape().shapeType = ParticleShapeType::Point;

    GameObject* camGo = GameObject::Create("TextCamera", &root.transform());
    auto* cam = camGo->AddComponent<Camera>();
    cam->SetCullingMask(0);  // films its own text only
    cam->SetClearFlags(CameraClearFlags::SolidColor);
    cam->SetBackgroundColor(Color::clear());
    cam->SetDepth(-10.0f);
    camGo->AddComponent<TextCamera>();

    GameObject* canvasGo = CreateUIObject("Label", &camGo->transform());
    canvasGo->AddComponent<Canvas>()->SetSortingOrder(-1);  // under the game's windows
    auto* scaler = canvasGo->AddComponent<CanvasScaler>();
    scaler->SetReferenceResolution({1080, 1920});
    scaler->SetMatchWidthOrHeight(0.5f);
    GameObject* textGo = CreateUIObject("Text", &canvasGo->transform());
    RectTransform& rt = RectTransform::Of(*textGo);
    // Puts the origin at the bottom left corner, the point from which FloatingLabel sets the
    // position.
    rt.SetAnchors({0, 0}, {0, 0});
    rt.SetSizeDelta({700, 140});
    // Starts empty; FloatingLabel copies whatever is written here later into its shadow.
    AddText(*textGo, "", fontSize, color);
    textGo->AddComponent<FloatingLabel>();

    root.AddComponent<TextParticle>();
}

// ------------------------------------------------------------------ the UFO

// The beam: a soft trapezoid of light, brightest under the saucer.
std::shared_ptr<Texture2D> PaintBeam() {
    constexpr int w = 64, h = 128;
    // Filled with 255 so that the colour stays white; the loop writes only the alpha byte, and the
    // material and sprite give the tint.
    std::vector<uint8_t> rgba(size_t(w) * h * 4, 255);
    for (int y = 0; y < h; ++y) {
        float v = float(y) / float(h - 1);        // 0 at the ground, 1 at the saucer
        float half = Mathf::Lerp(0.5f, 0.16f, v);  // half width as a fraction of the picture
        float alpha = Mathf::Lerp(0.35f, 0.85f, v);
        for (int x = 0; x < w; ++x) {
            float u = std::fabs((float(x) + 0.5f) / float(w) - 0.5f);
            // Softens the sides over the last 0.06 of the picture's width and is 0 outside the
            // beam. On the ground row, where half is 0.5, a pixel at u 0.47 gets 0.5.
            float edge = Mathf::Clamp01((half - u) / 0.06f);
            // Dims from 1 on the middle line to 0.55 at the side. Together with the other factors
            // the brightest pixels, in the top row, reach an alpha of about 212.
            float core = 1.0f - 0.45f * Mathf::Clamp01(u / half);
            rgba[(size_t(y) * w + size_t(x)) * 4 + 3] = uint8_t(alpha * edge * core * 255.0f + 0.5f);
        }
    }
    auto tex = std::make_shared<Texture2D>(1, 1);
    tex->WritePixels(rgba.data(), w, h);
    tex->SetName("UFOBeam");
    return tex;
}

// Painted once per run: every build of the game scene shares the same picture, which
// nothing writes to after painting.
struct BeamCache {
    std::shared_ptr<Texture2D> beam;
};

// Paints on the first call of a run and returns the same texture afterwards.
std::shared_ptr<Texture2D> BeamTexture() {
    auto& cache = PerRun<BeamCache>::Get();
    if (!cache.beam) cache.beam = PaintBeam();
    return cache.beam;
}

// With lit set to false the part shows its plain colour whatever the light, as the lamps on the
// saucer do.
GameObject* Part(Transform& parent, PrimitiveType type, const char* name, Vector3 pos, Vector3 scale, Color c,
                 bool lit = true) {
    GameObject* go = CreatePrimitive(type, name, &parent);
    go->transform().SetLocalPosition(pos);
    go->transform().SetLocalScale(scale);
    Material& m = go->GetComponent<MeshRenderer>()->material();
    m.SetColor(c);
    m.SetLit(lit);
    // Alpha has no effect on an opaque material, so a see-through colour such as the dome's needs
    // the mode changed too.
    if (c.a < 1.0f) m.SetMode(MaterialMode::Transparent);
    return go;
}

// ------------------------------------------------------------------ shop cards

// The centre of cell (column, row) of a grid of `columns` × `rows` cells centred in its page.
Vector2 GridPosition(int column, int row, int columns, int rows, Vector2 cell, Vector2 gap) {
    // Row 0 is at the top and y falls with the row. Nine cells of 300 by 380 with gaps of 25 and
    // 20 make a block of 950 by 1180: cell (0, 0) is centred at (-325, 400) and cell (2, 2) at
    // (325, -400).
    Vector2 size(float(columns) * cell.x + float(columns - 1) * gap.x, float(rows) * cell.y + float(rows - 1) * gap.y);
    return {-size.x * 0.5f + cell.x * 0.5f + float(column) * (cell.x + gap.x),
            size.y * 0.5f - cell.y * 0.5f - float(row) * (cell.y + gap.y)};
}

// Has the place and size of the buttons on an animal card, so a change of state swaps one for the
// other on the same spot. It is no raycast target, so it does not take taps itself.
GameObject* Pill(Transform& parent, const char* name, Color c, const std::string& label) {
    GameObject* pill = Box(name, parent, {0.5f, 0.0f}, {0, 58}, {250, 84});
    AddImage(*pill, c, 43)->SetRaycastTarget(false);
    AddText(*Fill("Label", pill->transform()), label, 38, Color::white());
    return pill;
}

Button* PriceButton(Transform& parent, int price) {
    // The button's own label stays empty, because the coin and the number are laid on it as
    // separate children.
    Button* buy = AddButton(parent, "BuyButton", {0.5f, 0.0f}, {0, 58}, {250, 84}, kBuy, "", 38);
    Coin(buy->transform(), {0.5f, 0.5f}, {-62, 2}, 50);
    AddText(*Box("Price", buy->transform(), {0.5f, 0.5f}, {30, 2}, {150, 80}), std::to_string(price), 42,
            Color::white(), TextAnchor::MiddleCenter);
    return buy;
}

// The card's face: a tinted top, the picture and the name.
void CardFace(GameObject& card, Color tint, const std::string& name) {
    AddImage(card, Color::white(), 36);
    // Moves the tint 65 percent of the way to white, so the picture, painted in the same main
    // colour, still stands out.
    AddImage(*Box("Top", card.transform(), {0.5f, 1.0f}, {0, -115}, {300, 230}),
             Color::Lerp(tint, Color::white(), 0.65f), 36)
        ->SetRaycastTarget(false);
    AddText(*Box("Name", card.transform(), {0.5f, 0.0f}, {0, 130}, {290, 56}), name, 38, kInk);
}

// Stacks four overlays on one face, on sale, owned, selected and locked, and gives them to
// PurchaseItemUI. The kind is at once the id, the index into the prices and the picture number, so
// it must lie within the price table.
PurchaseItemUI* AnimalCard(Transform& page, int kind, Vector2 pos) {
    GameObject* card = Box("Animal_" + std::to_string(kind), page, {0.5f, 0.5f}, pos, {300, 380});
    CardFace(*card, AnimalKindColor(kind), AnimalKindName(kind));
    auto picture = [&](Transform& parent, bool grey) {
        auto* img = AddImage(*Box("Picture", parent, {0.5f, 1.0f}, {0, -115}, {200, 200}), Color::white());
        img->SetSprite(AnimalIcon(kind, grey));
        img->SetPreserveAspect(true);
        img->SetRaycastTarget(false);
    };
    // The coloured picture belongs to the card itself and stays under the overlays. The grey copy
    // has the same alpha and the same box, so it covers the coloured one exactly.
    picture(card->transform(), false);

    auto* ui = card->AddComponent<PurchaseItemUI>();
    ui->itemType = ItemType::Animal;
    ui->_purchaseItem.Id = kind;
    // The same table entry is written on the button below, so the price shown and the cost stored
    // agree.
    ui->_purchaseItem.Cost = kAnimalPrices[kind];

    GameObject* onSale = Fill("OnSale", card->transform());
    picture(onSale->transform(), true);  // not owned yet: the grey picture over the coloured one
    ui->_buyBtn = PriceButton(onSale->transform(), kAnimalPrices[kind]);
    // Mind the field names: _unlockState holds the overlay with the price, and _purchaseState the
    // one for a kind already owned.
    ui->_unlockState = onSale;

    GameObject* owned = Fill("Owned", card->transform());
    ui->_selectBtn = AddButton(owned->transform(), "SelectButton", {0.5f, 0.0f}, {0, 58}, {250, 84}, kSelect,
                               "SELECT", 38);
    ui->_purchaseState = owned;

    GameObject* selected = Fill("Selected", card->transform());
    Pill(selected->transform(), "SelectedLabel", kSelected, "SELECTED");
    ui->_selectState = selected;

    GameObject* locked = Fill("Locked", card->transform());
    picture(locked->transform(), true);
    Pill(locked->transform(), "LockedLabel", kLocked, "LOCKED");
    ui->_lockState = locked;
    // Called last, once the four overlays and both buttons have been assigned.
    ui->UpdateStates();
    return ui;
}

// Like AnimalCard, but with no price and no buy button; the picture is just a sky panel with a
// strip of ground over its lower 92 of 210 units.
PurchaseItemUI* LocationCard(Transform& page, int location, Vector2 pos) {
    GameObject* card = Box("Location_" + std::to_string(location), page, {0.5f, 0.5f}, pos, {470, 380});
    AddImage(*card, Color::white(), 36);
    GameObject* picture = Box("Picture", card->transform(), {0.5f, 1.0f}, {0, -120}, {430, 210});
    AddImage(*picture, LocationSky(location), 28)->SetRaycastTarget(false);
    AddImage(*Box("Ground", picture->transform(), {0.5f, 0.0f}, {0, 46}, {430, 92}), LocationGround(location), 28)
        ->SetRaycastTarget(false);
    AddText(*Box("Name", card->transform(), {0.5f, 0.0f}, {0, 130}, {440, 56}), LocationName(location), 40, kInk);

    auto* ui = card->AddComponent<PurchaseItemUI>();
    ui->itemType = ItemType::Location;
    ui->_purchaseItem.Id = location;

    // An empty overlay, so that the field still points to an object like the other three.
    ui->_unlockState = Fill("OnSale", card->transform());  // a location opens straight to owned
    GameObject* owned = Fill("Owned", card->transform());
    ui->_selectBtn = AddButton(owned->transform(), "SelectButton", {0.5f, 0.0f}, {0, 58}, {300, 84}, kSelect,
                               "SELECT", 38);
    ui->_purchaseState = owned;
    GameObject* selected = Fill("Selected", card->transform());
    Pill(selected->transform(), "SelectedLabel", kSelected, "SELECTED");
    ui->_selectState = selected;
    GameObject* locked = Fill("Locked", card->transform());
    AddImage(*Box("Shade", locked->transform(), {0.5f, 1.0f}, {0, -120}, {430, 210}), Color(0, 0, 0, 0.55f), 28)
        ->SetRaycastTarget(false);
    // Read from the shop's own table, so the card names the level the shop has for this location.
    int level = ShopController::kLocationLevels[location];
    AddText(*Box("Opens", locked->transform(), {0.5f, 1.0f}, {0, -120}, {430, 100}), "LEVEL " + std::to_string(level),
            56, Color::white());
    Pill(locked->transform(), "LockedLabel", kLocked, "LOCKED");
    ui->_lockState = locked;
    ui->UpdateStates();
    return ui;
}

GameObject* Page(Transform& content, const std::string& name) { return CreateUIObject(name, &content); }

// A paged view whose pages fill it; the content child is laid out by the view.
PagedScrollView* PagedView(GameObject& view, bool clip) {
    if (!clip) view.AddComponent<RectMask2D>()->SetEnabled(false);  // pages beside it stay visible
    auto* pages = view.AddComponent<PagedScrollView>();
    GameObject* content = CreateUIObject("Content", &view.transform());
    RectTransform& rt = RectTransform::Of(*content);
    // Stretches the content to the view's height and ties it to the left edge. With the pivot on
    // the left as well, it widens to the right, and position 0 leaves its start at the view's left
    // edge.
    rt.SetAnchors({0, 0}, {0, 1});
    rt.SetPivot({0, 0.5f});
    rt.SetSizeDelta({0, 0});
    rt.SetAnchoredPosition({0, 0});
    pages->SetContent(&rt);
    return pages;
}

}  // namespace

// ------------------------------------------------------------------ floating texts

const std::vector<std::string>& PraiseWords() {
    // Static, so the returned reference stays valid for callers that keep it.
    static const std::vector<std::string> words{"Nice!", "Cool!", "Great!", "Super!", "Yeehaw!", "Wow!", "Moo-velous!"};
    return words;
}

Template PraiseWordTemplate() {
    // The builder runs on the root it is handed, so this call only describes the effect and
    // creates nothing.
    return Template{"PraiseWord", [](GameObject& root) { BuildFloatingText(root, Hex("#FFE066"), 76, 1.0f); }};
}

Template TimerTextTemplate() {
    // Differs from the praise word in colour, in a larger font and in lasting 1.3 seconds instead
    // of 1.
    return Template{"TimerText", [](GameObject& root) { BuildFloatingText(root, Hex("#8CFF66"), 84, 1.3f); }};
}

// ------------------------------------------------------------------ UFO and camera

UFO* BuildUFO(Transform* herdHead) {
    // A child of the herd's head, so it moves along with it. Being inactive keeps the UFO
    // component from running before its fields are set below.
    GameObject* root = GameObject::Create("UFO", herdHead);
    root->SetActive(false);
    Transform& t = root->transform();

    GameObject* saucer = GameObject::Create("Saucer", &t);
    saucer->transform().SetLocalPosition({0, 9, 0});
    Transform& s = saucer->transform();
    Part(s, PrimitiveType::Sphere, "Belly", {0, -0.35f, 0}, {4.6f, 1.3f, 4.6f}, Hex("#7D8A93"));
    Part(s, PrimitiveType::Cylinder, "Disc", {0, 0, 0}, {7.2f, 0.32f, 7.2f}, Hex("#C5D0D8"));
    Part(s, PrimitiveType::Cylinder, "Rim", {0, -0.1f, 0}, {7.8f, 0.1f, 7.8f}, Hex("#55646E"));
    Part(s, PrimitiveType::Sphere, "Dome", {0, 0.55f, 0}, {3.2f, 2.4f, 3.2f}, Hex("#8FD3FF").WithAlpha(0.75f));
    Part(s, PrimitiveType::Sphere, "Pilot", {0, 0.75f, 0}, {0.9f, 0.9f, 0.9f}, Hex("#7CFC8A"));
    for (int i = 0; i < 10; ++i) {
        // Ten lamps 36 degrees apart on a circle of radius 3.3. The count is even, so the two
        // colours alternate all the way round without two equal neighbours.
        float a = float(i) / 10.0f * 2.0f * Mathf::PI;
        Part(s, PrimitiveType::Sphere, "Light", {std::cos(a) * 3.3f, -0.05f, std::sin(a) * 3.3f},
             {0.5f, 0.5f, 0.5f}, i % 2 ? Hex("#FF5D8F") : Hex("#FFD23F"), false);
    }
    // Sits on the saucer and not on the root, so the beam and the gathered animals do not spin
    // with it.
    auto* spin = saucer->AddComponent<ObjectRotator>();
    spin->_rotationSpeed = 6.0f;
    spin->_y = true;

    GameObject* beam = GameObject::Create("LightPlane", &t);
    // The picture is 9 high and centred at 4.5, so it reaches from the root's level at 0 up to the
    // saucer at 9. A change of the saucer's height has to change both numbers.
    beam->transform().SetLocalPosition({0, 4.5f, 0});
    auto* sprite = beam->AddComponent<SpriteRenderer>();
    sprite->SetSprite(BeamTexture());
    sprite->SetSize({6.5f, 9.0f});
    sprite->SetColor(Color(1, 1, 1, 0.75f));
    sprite->SetCastShadows(false);
    // The beam gets a material of its own: transparent, because the whole shape lies in the
    // texture's alpha, and unlit, because it stands for light itself.
    auto material = std::make_shared<Material>(Hex("#D4FF9E"), "Beam");
    material->SetMode(MaterialMode::Transparent);
    material->SetLit(false);
    sprite->SetSharedMaterial(material);
    beam->AddComponent<LookAtCamera>()->_lookAxis = {1, 0, 1};  // turns about y only

    // An empty holder at the root's origin, handed to the UFO as the parent for animals.
    GameObject* gathered = GameObject::Create("AnimalsParent", &t);

    auto* ufo = root->AddComponent<UFO>();
    ufo->_lightPlane = beam;
    ufo->animalsParent = gathered;
    root->SetActive(true);
    return ufo;
}

// The three views differ only in height and pitch: 14 up at 24 degrees, 17 at 44 and 13 at 26. The
// x and z offsets are zero in each.
void ConfigureCameraViews(CameraController& camera) {
    // Start: low and far behind, the map ahead. Play: high behind the herd, looking
    // down on it with room ahead. Win: low, so the saucer and the rising herd are seen.
    camera.startPositionOffset = {0, 14, 0};
    camera.startRotation = {24, 0, 0};
    camera.playPositionOffset = {0, 17, 0};
    camera.playRotation = {44, 0, 0};
    camera.winPositionOffset = {0, 13, 0};
    camera.winRotation = {26, 0, 0};
    camera.cameraSpeed = 4.0f;
    camera.shakeForce = 0.35f;
}

// ------------------------------------------------------------------ the shop

ShopController* BuildShopWindow(Transform& canvas, std::function<void()> onClose) {
    GameObject* window = Fill("ShopWindow", canvas);
    // Stays inactive until the lists, texts and button fields of the shop are filled at the end.
    window->SetActive(false);
    AddImage(*window, kCream);
    Transform& w = window->transform();
    auto* shop = window->AddComponent<ShopController>();

    GameObject* header = Box("Header", w, {0.5f, 1.0f}, {0, -130}, {1080, 260});
    AddImage(*header, kGrass);
    AddText(*Box("Title", header->transform(), {0.5f, 0.5f}, {0, 10}, {500, 140}), "SHOP", 104, Color::white());
    GameObject* balance = Box("Balance", header->transform(), {1.0f, 0.5f}, {-190, 10}, {300, 110});
    AddImage(*balance, Color(0, 0, 0, 0.22f), 55)->SetRaycastTarget(false);
    Coin(balance->transform(), {0.0f, 0.5f}, {58, 0}, 84);
    shop->CoinShopText = AddText(*Box("Coins", balance->transform(), {0.5f, 0.5f}, {40, 0}, {200, 100}), "0", 60,
                                 Color::white());
    Button* close = AddButton(header->transform(), "CloseButton", {0.0f, 0.5f}, {110, 10}, {130, 130},
                              Hex("#E94F37"), "X", 64);

    // Three pages: two of animals and one of locations, chosen by tabs or a swipe.
    GameObject* view = Box("Pages", w, {0.5f, 0.5f}, {0, -35}, {1000, 1180});
    PagedScrollView* pages = PagedView(*view, true);
    AddImage(*view, Color::clear());  // catches swipes between the cards
    Transform& content = pages->content()->transform();
    const Vector2 animalCell{300, 380}, locationCell{470, 380}, gap{25, 20};
    for (int p = 0; p < 2; ++p) {
        GameObject* page = Page(content, "Animals" + std::to_string(p + 1));
        for (int i = 0; i < 9; ++i) {
            // Page 0 holds kinds 0 to 8 and page 1 kinds 9 to 17, so the two pages cover the 18
            // kinds exactly. Cards are appended in this order, which makes a card's place in the
            // list equal to its kind; more kinds would need another page and tab.
            int kind = p * 9 + i;
            shop->_animalItemsUi.emplace_back(
                AnimalCard(page->transform(), kind, GridPosition(i % 3, i / 3, 3, 3, animalCell, gap)));
        }
    }
    GameObject* places = Page(content, "Locations");
    for (int i = 0; i < kLocationCount; ++i)
        shop->_locationItemsUi.emplace_back(
            LocationCard(places->transform(), i, GridPosition(i % 2, i / 2, 2, 3, locationCell, gap)));

    const char* tabNames[] = {"ANIMALS", "MORE", "PLACES"};
    std::vector<Ref<Image>> tabFaces;
    for (int i = 0; i < 3; ++i) {
        // The tabs are centred at x -330, 0 and 330. The first one starts in the selected colour
        // because no page change has been reported yet.
        Button* tab = AddButton(w, std::string("Tab") + tabNames[i], {0.5f, 1.0f}, {-330.0f + 330.0f * float(i), -322},
                                {300, 100}, i == 0 ? kSelected : kLocked, tabNames[i], 40);
        // Relies on AddButton giving the button a child named Face that carries the image;
        // renaming it there breaks the tab colours.
        tabFaces.emplace_back(tab->transform().Find("Face")->gameObject().GetComponent<Image>());
        Ref<PagedScrollView> ref(pages);
        tab->onClick().Subscribe([ref, i] {
            if (ref) ref->GoToPage(i);
        });
    }
    // Colours follow the page and not the tap on a tab, so a swipe updates them as well.
    pages->onPageChanged().Subscribe([tabFaces](int page) {
        for (size_t i = 0; i < tabFaces.size(); ++i)
            if (tabFaces[i]) tabFaces[i]->SetColor(int(i) == page ? kSelected : kLocked);
    });

    Button* random = AddButton(w, "RandomButton", {0.5f, 0.0f}, {-255, 238}, {470, 150}, kBuy, "", 48);
    AddText(*Box("Label", random->transform(), {0.5f, 0.5f}, {-90, 0}, {260, 120}), "RANDOM", 46, Color::white());
    Coin(random->transform(), {0.5f, 0.5f}, {105, 0}, 56);
    // The price is read once while building; a later change of _randomPrice would not reach this
    // label.
    AddText(*Box("Price", random->transform(), {0.5f, 0.5f}, {178, 0}, {110, 120}), std::to_string(shop->_randomPrice),
            46, Color::white());
    shop->BuyRandomAnimalButton = &random->gameObject();

    Button* reward = AddButton(w, "RewardCoinButton", {0.5f, 0.0f}, {255, 238}, {470, 150}, Hex("#9B5DE5"), "", 48);
    AddText(*Box("Label", reward->transform(), {0.5f, 0.5f}, {-60, 18}, {300, 70}), "+100", 56, Color::white());
    AddText(*Box("Hint", reward->transform(), {0.5f, 0.5f}, {-60, -34}, {300, 50}), "WATCH AD", 32, Color::white());
    Coin(reward->transform(), {0.5f, 0.5f}, {140, 0}, 70);
    shop->RewardCoinButton = &reward->gameObject();

    // The handlers capture this handle and not the bare pointer, so a click after the shop is gone
    // does nothing.
    Ref<ShopController> ref(shop);
    random->onClick().Subscribe([ref] {
        if (ref) ref->BuyAnimalRandom();
    });
    reward->onClick().Subscribe([ref] {
        if (ref) ref->RewardCoin();
    });
    // The shop handles a bought item first and the caller's onClose comes second; onClose may be
    // empty and is tested for that.
    close->onClick().Subscribe([ref, onClose] {
        if (ref) ref->RestartOnBoughtItem();
        if (onClose) onClose();
    });
    window->SetActive(true);
    return shop;
}

// ------------------------------------------------------------------ start and unlock panels

OpenAnimalsController* BuildAnimalPanels(Transform& canvas) {
    GameObject* root = Fill("AnimalPanels", canvas);
    root->SetActive(false);
    auto* panels = root->AddComponent<OpenAnimalsController>();
    Transform& r = root->transform();

    // Start panel: the kinds in a strip of four, the current level's next unlock in view.
    GameObject* start = Fill("StartPanel", r);
    AddImage(*start, Color(0.08f, 0.12f, 0.1f, 0.62f));
    AddText(*Box("Title", start->transform(), {0.5f, 0.5f}, {0, 330}, {1000, 120}), "YOUR ANIMALS", 84,
            Color::white());
    AddText(*Box("Hint", start->transform(), {0.5f, 0.5f}, {0, -330}, {1000, 100}), "TAP TO START", 72,
            Hex("#FFE066"));
    AddText(*Box("Help", start->transform(), {0.5f, 0.5f}, {0, -420}, {1000, 70}),
            "Win a level to free its animal", 40, Color(1, 1, 1, 0.85f), TextAnchor::MiddleCenter, false);
    constexpr float cardW = 230, cardH = 330, gap = 20;
    // Four cards, three gaps and a margin of 20 at both ends: 920 + 60 + 40 = 1020 wide. The mask
    // on this strip is what cuts off the cards beyond it.
    GameObject* strip = Box("Strip", start->transform(), {0.5f, 0.5f}, {0, 0}, {4 * cardW + 3 * gap + 40, cardH + 40});
    AddImage(*strip, Color(1, 1, 1, 0.16f), 44);
    strip->AddComponent<RectMask2D>();
    // Only one card wide and set at the strip's left margin, so one page is one kind and a step
    // moves by 250, card plus gap. The view itself does not clip, so the next three cards show
    // beside it.
    GameObject* view = Box("Kinds", strip->transform(), {0.0f, 0.5f}, {20 + cardW * 0.5f, 0}, {cardW, cardH});
    PagedScrollView* pages = PagedView(*view, false);
    pages->SetSpacing(gap);
    Transform& content = pages->content()->transform();
    for (int k = 0; k < kAnimalKindCount; ++k) {
        GameObject* card = Page(content, "Kind_" + std::to_string(k));
        AddImage(*card, Color::white(), 30)->SetRaycastTarget(false);
        // Builds one of the two looks of a card, both filling it: the colour picture with the
        // name, or the grey one with a level text.
        auto look = [&](const char* name, bool unlocked) {
            GameObject* l = Fill(name, card->transform());
            auto* img = AddImage(*Box("Picture", l->transform(), {0.5f, 1.0f}, {0, -110}, {190, 190}), Color::white());
            img->SetSprite(AnimalIcon(k, !unlocked));
            img->SetPreserveAspect(true);
            img->SetRaycastTarget(false);
            // The level number is the kind's own number, so kind 5 reads LEVEL 5 while locked.
            std::string label = unlocked ? AnimalKindName(k) : "LEVEL " + std::to_string(k);
            AddText(*Box("Name", l->transform(), {0.5f, 0.0f}, {0, 62}, {220, 60}), label, unlocked ? 36 : 40,
                    unlocked ? kInk : kLocked);
            return l;
        };
        // Both lists grow together, so entry k in either of them belongs to kind k.
        panels->LockStates.emplace_back(look("Locked", false));
        panels->UnlockStates.emplace_back(look("Unlocked", true));
    }
    panels->scrollSnap = pages;
    panels->StartPanel = start;
    start->SetActive(false);

    // The tap catcher covers the whole screen above the start panel.
    GameObject* catcher = Fill("TapCatcher", r);
    catcher->AddComponent<PointerClickCatcher>();
    panels->hideActivePanel = catcher->AddComponent<HideActivePanel>();
    catcher->SetActive(false);

    // Unlock panel: the new kind drops in grey and turns to colour.
    GameObject* finish = Fill("UnlockPanel", r);
    AddImage(*finish, Color(0.05f, 0.08f, 0.12f, 0.78f));
    AddText(*Box("Title", finish->transform(), {0.5f, 0.5f}, {0, 470}, {1000, 140}), "NEW ANIMAL!", 100,
            Hex("#FFE066"));
    AddImage(*Box("Glow", finish->transform(), {0.5f, 0.5f}, {0, 0}, {700, 700}), Hex("#FFE066").WithAlpha(0.18f), 350)
        ->SetRaycastTarget(false);
    // Waits 1400 above the centre. At 560 high its lower edge is at 1120, beyond the top of a
    // canvas 1920 high, which ends at 960.
    GameObject* picture = Box("AnimalParent", finish->transform(), {0.5f, 0.5f}, {0, 1400}, {560, 560});
    // The coloured image comes first, so the grey one lies over it. Neither has a sprite yet; the
    // lists filled below hold the candidates.
    AddImage(*Fill("Colour", picture->transform()), Color::white())->SetPreserveAspect(true);
    AddImage(*Fill("Grey", picture->transform()), Color::white())->SetPreserveAspect(true);
    auto* animator = GameObject::Create("Reveal", &picture->transform())->AddComponent<Animator>();
    animator->AddState("Idle");
    Ref<GameObject> pic(picture);
    // Entering this state gives the picture a short pop: up to 1.2 in 0.15 seconds, then back to 1
    // in 0.35 with a slight overshoot. The handle is tested again in the second step, since the
    // picture may be gone by then.
    animator->OnState("Unlock", [pic] {
        if (!pic) return;
        Tween::Scale(pic->transform(), 1.2f, 0.15f).SetEase(Ease::OutQuad).OnComplete([pic] {
            if (pic) Tween::Scale(pic->transform(), 1.0f, 0.35f).SetEase(Ease::OutBack);
        });
    });
    panels->AnimalParent = picture;
    panels->animalName = AddText(*Box("Name", finish->transform(), {0.5f, 0.5f}, {0, -380}, {1000, 120}), "", 88,
                                 Color::white());
    // Indexed by kind like the card lists. The pictures come from the cache already filled by the
    // strip above, so nothing is painted again.
    for (int k = 0; k < kAnimalKindCount; ++k) {
        panels->activeAnimalsUI.push_back(AnimalIcon(k, false));
        panels->inActiveAnimalsUI.push_back(AnimalIcon(k, true));
    }
    panels->FinishPanel = finish;
    finish->SetActive(false);

    // The root becomes active only now, with the start panel, the catcher and the unlock panel
    // each switched off, so nothing shows until one of them is turned on.
    root->SetActive(true);
    return panels;
}

}  // namespace content

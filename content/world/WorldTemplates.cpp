/*
 * Builds the objects of the game world in code and puts them together into a scene.
 * RegisterWorldTemplates ties a builder function to each template name, and BuildWorld and some of
 * the builders fetch templates by those same names, so registration comes first. CheckWorldContent
 * tells beforehand whether the map layouts load and whether the levels ask for map sizes that
 * exist. BuildWorld then fills the map controller's lists while its object is inactive, switches
 * it on and creates the map fill last.
 */
#include "content/world/WorldTemplates.h"

#include <algorithm>
#include <functional>
#include <memory>
#include <string>

#include "content/world/Looks.h"
#include "content/world/MapLayout.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Resources.h"
#include "engine/core/RunState.h"
#include "engine/media/Animator.h"
#include "engine/media/AudioClip.h"
#include "engine/media/AudioSource.h"
#include "engine/media/Camera.h"
#include "engine/media/Light.h"
#include "engine/media/ParticleSystem.h"
#include "engine/physics/Collider.h"
#include "engine/physics/Physics.h"
#include "engine/physics/Rigidbody.h"
#include "engine/prefs/PlayerPrefs.h"
#include "engine/tween/Tween.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/RectTransform.h"
#include "game/core/Clock.h"
#include "game/core/LevelController.h"
#include "game/core/Props.h"
#include "game/world/FriendlyAnimal.h"
#include "game/world/MapController.h"
#include "game/world/MapFillController.h"
#include "game/world/Obstacles.h"
#include "game/world/PointsParent.h"
#include "game/world/SpawnMapHelper.h"
#include "game/world/TractorBehaviour.h"

using namespace engine;
using namespace content::looks;

namespace content {

namespace {

using P = PrimitiveType;

// Indexed by tractor size, 0 to 3. BuildTractor skips the first 14 characters, "World/Tractor_",
// to get the bare size word, so a change of prefix must change that offset too.
constexpr const char* kTractorNames[4] = {"World/Tractor_small", "World/Tractor_medium", "World/Tractor_big",
                                          "World/Tractor_huge"};
constexpr const char* kCage = "World/Cage";
// The index is the variant that BuildHay receives: 0 is the roll, 1 the stack of square bales.
constexpr const char* kHay[2] = {"World/Hay_bale", "World/Hay_stack"};
constexpr const char* kBox = "World/Box";
constexpr const char* kCoin = "World/Coin";
constexpr const char* kBomb = "World/Bomb";
constexpr const char* kClock = "World/Clock";
constexpr const char* kFriendly[3] = {"World/Friendly_chicken", "World/Friendly_rabbit", "World/Friendly_duck"};
// Variant 0 is the plain pen and variant 1 adds the trough; BuildYardGroup tells them apart.
constexpr int kYardVariants = 2;

std::string YardName(int location, int variant) {
    return std::string("World/YardGroup_") + LocationName(location) + "_" + std::to_string(variant);
}
// The name of a template, such as "Maps/beach_2". MapAssetName gives "maps/beach_2" with a small
// m, which is the layout data the template is built from.
std::string MapName(int location, int size) { return std::string("Maps/") + LocationName(location) + "_" + std::to_string(size); }

// The world's sounds, made once per run.
struct Sounds {
    std::shared_ptr<const AudioClip> engine, clank, burst, pop;
    Sounds() {
        ToneSettings rumble;
        rumble.waveform = Waveform::Sawtooth;
        rumble.frequency = 52.0f;
        rumble.seconds = 1.0f;
        rumble.amplitude = 0.5f;
        // This clip is looped, so it has no fade at either end; a fade would be heard as a dip
        // once a second. At 52 Hz for 1 second it also holds 52 whole waves, so the end meets the
        // start.
        rumble.attack = rumble.release = 0.0f;
        engine = AudioClip::Generate(rumble, "TractorEngine");
        ToneSettings bars;
        bars.waveform = Waveform::Square;
        bars.frequency = 900.0f;
        bars.endFrequency = 420.0f;
        bars.seconds = 0.18f;
        bars.amplitude = 0.3f;
        clank = AudioClip::Generate(bars, "CageBreak");
        burst = AudioClip::Noise(0.3f, 0.4f, 7);
        pop = AudioClip::Tone(660.0f, 0.08f, 0.3f);
    }
};
const Sounds& S() { return PerRun<Sounds>::Get(); }

// `loop` also decides whether the sound starts by itself: looping sounds play on awake, one-shot
// sounds wait until something plays them.
AudioSource* Sound(GameObject& go, const std::shared_ptr<const AudioClip>& clip, float volume, bool loop) {
    auto* a = go.AddComponent<AudioSource>();
    a->SetClip(clip);
    a->SetVolume(volume);
    a->SetLoop(loop);
    a->SetPlayOnAwake(loop);
    return a;
}

// A trigger reports overlaps without pushing anything away. `center` is relative to the object;
// the callers that stand things on the ground pass half the height as its y.
BoxCollider* Trigger(GameObject& go, const Vector3& center, const Vector3& size) {
    BoxColliderSettings s;
    s.center = center;
    s.size = size;
    s.isTrigger = true;
    return go.AddComponent<BoxCollider>(s);
}

// A thrown pick-up: a dynamic body with one trigger sphere, so it lands on the ground
// and passes through everything else.
void PickUpBody(GameObject& go, float radius) {
    RigidbodySettings rb;
    rb.mass = 1.0f;
    rb.drag = 0.5f;
    go.AddComponent<Rigidbody>(rb);
    SphereColliderSettings s;
    // Raised by its own radius, the sphere touches the ground just when the object's origin does:
    // a radius of 0.45 spans heights 0 to 0.9.
    s.center = {0, radius, 0};
    s.radius = radius;
    s.isTrigger = true;
    go.AddComponent<SphereCollider>(s);
}

// Callers pass the model and not the root, so the turning stays apart from the physics body on the
// root.
void Spin(GameObject& model, float speed) {
    auto* r = model.AddComponent<ObjectRotator>();
    r->_rotationSpeed = speed;
    r->_y = true;
}

// Keeps a screen-space bar over a point of the world (the hay stack's health bar).
class ScreenAnchor : public Component {
public:
    // HealthBar fills in both references. They are tested on each update, and the bar stays where
    // it is when either is gone.
    Ref<GameObject> anchor;
    Ref<RectTransform> bar;
    Vector3 offset{0.0f, 2.6f, 0.0f};
    void LateUpdate() override {
        Camera* cam = Camera::main();
        Canvas* canvas = GetComponent<Canvas>();
        if (!cam || !canvas || !anchor || !bar) return;
        Vector3 s = cam->WorldToScreenPoint(anchor->transform().position() + offset);
        // Turns screen pixels into canvas units: at a scale factor of 0.5, pixel 540 becomes 1080
        // units. A factor of 0 is replaced by 1 to avoid dividing by zero.
        float k = canvas->scaleFactor() > 0 ? canvas->scaleFactor() : 1.0f;
        bar->SetAnchoredPosition({s.x / k, s.y / k});
    }
};

// Paints the camera's background in the location's sky when the map appears.
class LocationSky : public Component {
public:
    // Set by BuildMapTemplate right after the component is added, and read in Start.
    Color sky;
    void Start() override {
        if (Camera* cam = Camera::main()) {
            cam->SetClearFlags(CameraClearFlags::SolidColor);
            cam->SetBackgroundColor(sky);
        }
    }
};

// ---------------------------------------------------------------- templates

void BuildTractor(GameObject& root, int size) {
    // Gives "Tractor_small" for size 0, as the pointer moves past the 14 characters of
    // "World/Tractor_".
    root.SetName(std::string("Tractor_") + (kTractorNames[size] + 14));
    root.SetTag("Tractor");
    TractorLook look = looks::BuildTractor(root.transform(), size);
    // Two boxes, the bonnet and the cabin: a big tractor can touch a thing with both.
    Vector3 s = look.colliderSize, c = look.colliderCenter;
    // Each box has half the length along x and sits a quarter of it from the centre. For a length
    // of 4 the two are 2 long, centred at -1 and +1, and together cover the same space as one box.
    // Since both can report the same contact, code that handles a tractor's triggers has to expect
    // a thing twice.
    Trigger(root, c + Vector3(-s.x / 4, 0, 0), {s.x / 2, s.y, s.z});
    Trigger(root, c + Vector3(s.x / 4, 0, 0), {s.x / 2, s.y, s.z});
    // The engine loop starts on awake at volume 0, so it runs unheard until its volume is raised.
    Sound(root, S().engine, 0.0f, true);
    auto* t = root.AddComponent<TractorBehaviour>();
    t->TractorSize = static_cast<enum TractorSize>(size);
    t->cageTemplate = Resources::LoadTemplate(kCage);
    t->tractorMesh = look.model;
    t->tractorDestroy = look.wreck;
    t->tractorSplash = look.splash;
}

// The trigger is 2.2 high with its centre at 1.1, so it stands on the ground. The clank and the
// two bursts are only prepared here: the sound does not loop, so it does not play on awake.
void BuildCage(GameObject& root) {
    root.SetName("Cage");
    root.SetTag("Cage");
    Trigger(root, {0, 1.1f, 0}, {2.4f, 2.2f, 2.4f});
    Sound(root, S().clank, 0.6f, false);
    auto* c = root.AddComponent<CageComponents>();
    c->cageModel = BuildCageModel(root.transform());
    c->destroyCageParticles1 = Burst(root.transform(), "Sparks", Hex("#FFFFFF"), Hex("#9FB4C8").WithAlpha(0), 24, 7,
                                     0.25f, 0.8f, 0.7f);
    c->destroyCageParticles2 = Burst(root.transform(), "Bars", Hex("#B4BDC6"), Hex("#5E6670").WithAlpha(0), 12, 5,
                                     0.35f, 1.5f, 1.0f);
}

void BuildCoin(GameObject& root) {
    root.SetName("Coin");
    root.SetTag("Coin");
    PickUpBody(root, 0.45f);
    GameObject* model = BuildCoinModel(root.transform());
    // Lifts the model alone; the root stays at ground level, where the pick-up sphere expects it.
    model->transform().SetLocalPosition({0, 0.55f, 0});
    Spin(*model, 18.0f);
}

void BuildClock(GameObject& root) {
    root.SetName("Clock");
    root.SetTag("Clock");
    PickUpBody(root, 0.55f);
    auto* c = root.AddComponent<Clock>();
    c->_model = BuildClockModel(root.transform());
    // Only the model turns, as with the coin; the root keeps the body, the trigger and the Clock
    // component.
    Spin(*c->_model, 12.0f);
    ParticleSystem* hit = Burst(root.transform(), "Hit", Hex("#7FDBFF"), Hex("#FFFFFF").WithAlpha(0), 20, 5, 0.3f,
                                0.3f, 0.6f);
    hit->main().playOnAwake = true;
    c->_hitParticle = hit;
}

// Three parts hang on the root: the model, a burning fuse that is on from the start, and an
// explosion kept inactive. The Bomb component gets a pointer to each, so it can switch them
// without searching by name.
void BuildBomb(GameObject& root) {
    root.SetName("Bomb");
    root.SetTag("Bomb");
    PickUpBody(root, 0.5f);
    auto* b = root.AddComponent<Bomb>();
    b->_model = BuildBombModel(root.transform());
    GameObject* fire = GameObject::Create("Fire", &root.transform());
    fire->transform().SetLocalPosition({0.1f, 1.2f, 0});
    ParticleSystem* sparks = Smoke(fire->transform(), "Fuse", Hex("#FFB13B"), 30.0f, 0.22f);
    sparks->main().startLifetime = MinMaxCurve(0.2f, 0.4f);
    // Puts the sparks at the origin of Fire, so that Fire's own position alone decides where the
    // fuse burns.
    sparks->transform().SetLocalPosition({0, 0, 0});
    b->_fire = fire;
    GameObject* boom = GameObject::Create("Explosion", &root.transform());
    boom->transform().SetLocalPosition({0, 0.2f, 0});
    ParticleSystem* flash = Burst(boom->transform(), "Blast", Hex("#FFD34D"), Hex("#FF4A1C").WithAlpha(0), 60, 9, 0.9f,
                                  0.2f, 0.7f);
    flash->main().playOnAwake = true;
    ParticleSystem* smoke = Burst(boom->transform(), "BlastSmoke", Hex("#5A5A5A"), Hex("#2A2A2A").WithAlpha(0), 30, 3,
                                  1.4f, -0.05f, 1.6f);
    smoke->main().playOnAwake = true;
    // Both bursts inside play on awake, so making this one object active is enough to set off the
    // whole explosion. Left active, it would go off as soon as the bomb appeared.
    boom->SetActive(false);
    b->_explosion = boom;
}

// The trigger, the mesh and the two bursts are handed to the Box component one by one. What may
// come out of the box is given as templates, so a coin, bomb or clock is not built as part of it.
void BuildBox(GameObject& root) {
    root.SetName("Box");
    root.SetTag("Box");
    auto* b = root.AddComponent<Box>();
    b->boxCollider = Trigger(root, {0, 0.5f, 0}, {1.1f, 1.0f, 1.1f});
    b->boxMesh = BuildBoxModel(root.transform());
    b->boxDestroyParticles1 = Burst(root.transform(), "Planks", Hex("#C98B4A"), Hex("#8E5A2B").WithAlpha(0), 16, 6,
                                    0.35f, 1.4f, 0.9f);
    b->boxDestroyParticles2 = Burst(root.transform(), "Dust", Hex("#E8D9B5"), Hex("#E8D9B5").WithAlpha(0), 20, 2.5f,
                                    0.8f, 0.0f, 0.8f);
    b->coinObject = Resources::LoadTemplate(kCoin);
    b->bombObject = Resources::LoadTemplate(kBomb);
    b->timeObject = Resources::LoadTemplate(kClock);
}

// Builds a small canvas under the hay with a dark bar and a green fill, and a ScreenAnchor that
// moves the bar. The hay gets the canvas, to show or hide it, and the fill image, to set the
// health.
void HealthBar(GameObject& root, Hay& hay) {
    GameObject* canvasGo = CreateUIObject("HayCanvas", &root.transform());
    canvasGo->AddComponent<Canvas>();
    auto* scaler = canvasGo->AddComponent<CanvasScaler>();
    scaler->SetReferenceResolution({1080, 1920});
    // Halfway between matching width and matching height, so neither side of the screen alone sets
    // the scale.
    scaler->SetMatchWidthOrHeight(0.5f);
    GameObject* back = CreateUIObject("Bar", &canvasGo->transform());
    RectTransform& rt = RectTransform::Of(*back);
    // Anchored to one point, the lower left corner, so the position that ScreenAnchor sets is
    // counted from the screen's origin. With stretched or centred anchors the bar would be
    // shifted. The pivot in the middle centres the bar on that point.
    rt.SetAnchors({0, 0}, {0, 0});
    rt.SetPivot({0.5f, 0.5f});
    rt.SetSizeDelta({140, 24});
    auto* bg = back->AddComponent<Image>();
    bg->SetColor(Hex("#3B2A1A").WithAlpha(0.85f));
    bg->SetCornerRadius(12);
    // The bar and its fill are for display only and must not catch touches meant for what lies
    // behind them.
    bg->SetRaycastTarget(false);
    GameObject* fill = CreateUIObject("Fill", &back->transform());
    RectTransform& frt = RectTransform::Of(*fill);
    frt.SetAnchors({0, 0}, {1, 1});
    // Leaves a rim of 4 units on each side: inside the 140 by 24 bar the fill is 132 by 16.
    frt.SetOffsetMin({4, 4});
    frt.SetOffsetMax({-4, -4});
    auto* img = fill->AddComponent<Image>();
    img->SetColor(Hex("#7ED957"));
    // A filled image is drawn up to its fill amount, so the bar can shorten from one side without
    // a change of its rectangle.
    img->SetType(Image::Type::Filled);
    img->SetFillMethod(Image::FillMethod::Horizontal);
    img->SetCornerRadius(9);
    img->SetRaycastTarget(false);
    auto* anchor = canvasGo->AddComponent<ScreenAnchor>();
    anchor->anchor = &root;
    anchor->bar = &rt;
    // Hidden until it is switched on through hay.hayCanvas.
    canvasGo->SetActive(false);
    hay.hayCanvas = canvasGo;
    hay.hayHealthImage = img;
}

// Both variants share the trigger, the straw burst, the sound and the health bar; only the visible
// mesh differs. The trigger is 1.6 high, which is also the top of the stack: the lower bale ends
// at 0.9 and the upper one, 0.7 high, rests on it.
void BuildHay(GameObject& root, int variant) {
    root.SetName("Hay");
    root.SetTag("HayStack");
    auto* hay = root.AddComponent<Hay>();
    hay->hayCollider = Trigger(root, {0, 0.8f, 0}, {2.2f, 1.6f, 1.8f});
    GameObject* mesh = BuildHayModel(root.transform());
    if (variant == 1) {
        // A stack of square bales instead of a roll.
        for (int i = 0; i < mesh->transform().childCount(); ++i) mesh->transform().GetChild(i)->gameObject().SetActive(false);
        // These parts are added after the loop has hidden the roll's own; placed before it, they
        // would be hidden as well.
        Part(mesh->transform(), P::Box, {0, 0.45f, 0}, {2.0f, 0.9f, 1.2f}, Hex("#E8C24A"));
        Part(mesh->transform(), P::Box, {0.1f, 1.25f, 0}, {1.4f, 0.7f, 1.1f}, Hex("#D8B03E"), {0, 12, 0});
        // The band is 0.02 thick and centred at z = 0.61, so it lies on the bale's front face at
        // 0.6 instead of inside it.
        Part(mesh->transform(), P::Box, {0, 0.45f, 0.61f}, {2.02f, 0.08f, 0.02f}, Hex("#A8752C"));
    }
    hay->hayMesh = mesh;
    hay->hayDestroyParticles2 = Burst(root.transform(), "Straw", Hex("#F2D16B"), Hex("#C9A032").WithAlpha(0), 40, 7,
                                      0.35f, 1.0f, 1.0f);
    hay->coinObject = Resources::LoadTemplate(kCoin);
    hay->explosionAudioSource = Sound(root, S().burst, 0.6f, false);
    HealthBar(root, *hay);
}

void BuildYardGroup(GameObject& root, int location, int variant) {
    root.SetName("YardGroup");
    BuildYardPen(root.transform(), location);
    if (variant == 1) {
        // A pen with a water trough in the back.
        Part(root.transform(), P::Box, {0, 0.3f, -1.2f}, {1.4f, 0.4f, 0.5f}, ThemeOf(location).fenceRail);
        // The water's top is at 0.505, just over the trough's 0.5, so it shows. It is smaller than
        // the trough in both directions, which leaves a rim.
        Part(root.transform(), P::Box, {0, 0.48f, -1.2f}, {1.2f, 0.05f, 0.35f}, Hex("#4FA3D9"));
    }
    GameObject* yard = GameObject::Create("Yard", &root.transform());
    // The trigger has an object of its own so that it can be on the yard layer, for which
    // BuildWorld switches off most collision tests.
    yard->SetLayer(kYardLayer);
    Trigger(*yard, {0, 0.5f, 0}, {4.0f, 1.0f, 4.0f});
    auto* helper = yard->AddComponent<YardGroupHelper>();
    for (float x : {-0.7f, 0.7f}) {
        GameObject* spot = GameObject::Create("Spot", &root.transform());
        // With the trough, which fills z from -1.45 to -0.95, both spots move forward to 0.3 to
        // keep the animals clear of it.
        spot->transform().SetLocalPosition({x, 0, variant == 1 ? 0.3f : 0.0f});
        helper->SpawnPoints.emplace_back(spot);
    }
}

// `kind` is the index in kFriendly and in kNames: 0 chicken, 1 rabbit, 2 duck. The shapes go under
// a Model child, so the hop moves the looks while the root, with its trigger, stays on its path.
void BuildFriendly(GameObject& root, int kind) {
    static const char* const kNames[3] = {"Chicken", "Rabbit", "Duck"};
    root.SetName(kNames[kind]);
    root.SetTag("FriendlyAnimal");
    Trigger(root, {0, 0.35f, 0}, {0.7f, 0.7f, 0.7f});
    GameObject* model = GameObject::Create("Model", &root.transform());
    Transform& m = model->transform();
    if (kind == 0) {
        Part(m, P::Sphere, {0, 0.35f, 0}, {0.5f, 0.45f, 0.6f}, Color::white());
        Part(m, P::Sphere, {0, 0.62f, 0.22f}, {0.3f, 0.3f, 0.3f}, Color::white());
        Part(m, P::Box, {0, 0.8f, 0.22f}, {0.06f, 0.14f, 0.18f}, Hex("#E53935"));
        Part(m, P::Cone, {0, 0.6f, 0.4f}, {0.1f, 0.14f, 0.1f}, Hex("#FFB300"), {90, 0, 0});
        for (float x : {-0.1f, 0.1f}) Part(m, P::Cylinder, {x, 0.08f, 0}, {0.05f, 0.08f, 0.05f}, Hex("#FFB300"));
    } else if (kind == 1) {
        Part(m, P::Sphere, {0, 0.3f, 0}, {0.5f, 0.45f, 0.65f}, Hex("#C8B8A6"));
        Part(m, P::Sphere, {0, 0.55f, 0.28f}, {0.32f, 0.32f, 0.32f}, Hex("#C8B8A6"));
        for (float x : {-0.08f, 0.08f}) Part(m, P::Capsule, {x, 0.85f, 0.25f}, {0.08f, 0.22f, 0.06f}, Hex("#E8D9CC"));
        Part(m, P::Sphere, {0, 0.35f, -0.33f}, {0.18f, 0.18f, 0.18f}, Color::white());
    } else {
        Part(m, P::Sphere, {0, 0.3f, 0}, {0.5f, 0.4f, 0.62f}, Hex("#FFD54F"));
        Part(m, P::Sphere, {0, 0.58f, 0.24f}, {0.3f, 0.3f, 0.3f}, Hex("#FFD54F"));
        Part(m, P::Box, {0, 0.55f, 0.42f}, {0.16f, 0.06f, 0.14f}, Hex("#FF8F00"));
    }
    GameObject* dead = GameObject::Create("Dead", &root.transform());
    ParticleSystem* puff = Burst(dead->transform(), "Feathers", Color::white(), Hex("#DDDDDD").WithAlpha(0), 18, 3.5f,
                                 0.3f, 0.4f, 0.9f);
    puff->main().playOnAwake = true;
    auto* anim = model->AddComponent<Animator>();
    anim->AddState("Idle");
    anim->AddTrigger("Run");
    anim->AddTrigger("Idle");
    Ref<GameObject> body(model);
    // Kills the old hop and returns to the ground before starting a new one. Otherwise a second
    // Run in mid-hop would take the raised height as its base. One way takes 0.14 seconds, so a
    // full hop up and down takes 0.28, repeated without end until Idle.
    anim->OnTrigger("Run", [body] {
        if (!body) return;
        Tween::Kill(body.Get());
        body->transform().SetLocalPosition({0, 0, 0});
        Tween::LocalMove(body->transform(), {0, 0.18f, 0}, 0.14f).SetLoops(-1, LoopType::Yoyo).SetEase(Ease::OutQuad);
    });
    // The hop has no end of its own, so it is killed here; the reset then puts down a model that
    // was caught in the air.
    anim->OnTrigger("Idle", [body] {
        if (!body) return;
        Tween::Kill(body.Get());
        body->transform().SetLocalPosition({0, 0, 0});
    });
    auto* f = root.AddComponent<FriendlyAnimal>();
    f->_model = model;
    f->_deadParticle = dead;
}

// Without a layout the template is only named and logged, and stays an empty map. FindMapLayout
// gives none for all maps when a single file is bad; CheckWorldContent returns the reason.
void BuildMapTemplate(GameObject& root, int location, int size) {
    root.SetName(std::string("Map_") + LocationName(location) + "_" + std::to_string(size));
    const MapLayout* layout = FindMapLayout(location, size);
    if (!layout) {
        Log::Error("Map layout " + MapAssetName(location, size) + " is not loaded");
        return;
    }
    GameObject* points = BuildMap(root, *layout, location);
    // SetPoints runs after BuildMap has returned the finished points object.
    points->AddComponent<PointsParent>()->SetPoints();
    root.AddComponent<LocationSky>()->sky = ThemeOf(location).sky;
}

// Keeps the order of the names, so an index into the result is the index of the name.
std::vector<Template> Templates(std::initializer_list<std::string> names) {
    std::vector<Template> out;
    for (const std::string& n : names) out.push_back(Resources::LoadTemplate(n));
    return out;
}

// Registers a template whose whole object lands on the world's layer.
void Register(const std::string& name, std::function<void(GameObject&)> build) {
    // The builder is moved into the registered function, which owns it from then on. The layer is
    // set after the build because the children do not exist before it.
    Resources::RegisterTemplate(name, [build = std::move(build)](GameObject& root) {
        build(root);
        OnWorldLayer(root);
    });
}

}  // namespace

// Registers 14 single templates and, for each of the 6 locations, 2 yards and 4 maps, 50 in all.
// The lambdas capture their numbers by value, since a builder kept by the registry outlives the
// loop variables.
void RegisterWorldTemplates() {
    for (int s = 0; s < 4; ++s) Register(kTractorNames[s], [s](GameObject& r) { BuildTractor(r, s); });
    Register(kCage, BuildCage);
    Register(kCoin, BuildCoin);
    Register(kClock, BuildClock);
    Register(kBomb, BuildBomb);
    Register(kBox, BuildBox);
    for (int v = 0; v < 2; ++v) Register(kHay[v], [v](GameObject& r) { BuildHay(r, v); });
    for (int k = 0; k < 3; ++k) Register(kFriendly[k], [k](GameObject& r) { BuildFriendly(r, k); });
    for (int loc = 0; loc < kLocationCount; ++loc) {
        for (int v = 0; v < kYardVariants; ++v) Register(YardName(loc, v), [loc, v](GameObject& r) { BuildYardGroup(r, loc, v); });
        // Maps are registered directly and not through Register, so their objects are not moved to
        // the world layer as a whole.
        for (int size = 1; size <= kMapSizeCount; ++size)
            Resources::RegisterTemplate(MapName(loc, size), [loc, size](GameObject& r) { BuildMapTemplate(r, loc, size); });
    }
}

// Returns the first problem as text, or an empty string when there is none. The layouts are
// checked first, which also fills the per-run cache that the map templates read. A level range
// with MapSize 5 is reported with its first and last level, because sizes end at 4.
std::string CheckWorldContent(const BalanceData& table) {
    std::string error;
    if (!AllMapLayouts(&error)) return error;
    for (const LevelData& d : table.levelsData)
        if (d.MapSize < 1 || d.MapSize > kMapSizeCount)
            return "BalanceDataStore.json: MapSize of levels " + std::to_string(d.FromLevel) + "-" +
                   std::to_string(d.ToLevel) + ": no map of size " + std::to_string(d.MapSize) + " (maps go from 1 to " +
                   std::to_string(kMapSizeCount) + ")";
    return {};
}

// Creates the weather and light objects, then the map controller with its lists, then the map
// fill. Returns the SpawnMapHelper, which sits on the same object as the MapController.
SpawnMapHelper* BuildWorld() {
    // A yard's trigger meets only obstacles and rails: the animals in it, its own pickets
    // and everything that moves past it would cost a test every physics step.
    for (int layer = 0; layer < Physics::kLayerCount; ++layer)
        if (layer != kWorldLayer) Physics::IgnoreLayerCollision(kYardLayer, layer, true);
    GameObject* rain = BuildRain();
    rain->SetActive(false);
    GameObject* snow = BuildSnow();
    snow->SetActive(false);
    GameObject* light = GameObject::Create("Day Light");
    light->transform().SetRotation(Quat::Euler(50, -30, 0));
    light->AddComponent<Light>();

    // The map controller builds the map when it is created, before the map fill.
    GameObject* go = GameObject::Create("MapController");
    // Kept inactive while components are added and filled in, so that none of them starts with
    // empty lists. SetActive(true) further down must stay after the last assignment.
    go->SetActive(false);
    auto* spawn = go->AddComponent<SpawnMapHelper>();
    spawn->rainEffect = rain;
    spawn->snowEffect = snow;
    spawn->lightEffect = light;
    spawn->mapInspectorSize = -1;
    // The order must follow the location numbers, because the loop below uses the number as index.
    // Sizes are pushed from 1 up, so size 3 ends at index 2 of its list.
    std::vector<Template>* lists[kLocationCount] = {&spawn->ranchoMap, &spawn->beachMap,  &spawn->snowMap,
                                                    &spawn->westernMap, &spawn->jungleMap, &spawn->nightMap};
    for (int loc = 0; loc < kLocationCount; ++loc)
        for (int size = 1; size <= kMapSizeCount; ++size) lists[loc]->push_back(Resources::LoadTemplate(MapName(loc, size)));

    auto* map = go->AddComponent<MapController>();
    map->boxTemplate = Resources::LoadTemplate(kBox);
    for (int s = 0; s < 4; ++s)
        map->tractorTemplates.push_back({static_cast<TractorSize>(s), Resources::LoadTemplate(kTractorNames[s])});
    // The position in the list equals the number in the name, 0 to 17.
    for (int k = 0; k < 18; ++k) map->animalTemplates.push_back(Resources::LoadTemplate("Actors/Animal_" + std::to_string(k)));
    map->additionalBull = Templates({"Actors/Animal_0_pink"});
    map->additionalWoolf = Templates({"Actors/Animal_1_white"});
    map->additionalGoat = Templates({"Actors/Animal_3_gray"});
    map->additionalHorse = Templates({"Actors/Animal_4_gray", "Actors/Animal_4_pink", "Actors/Animal_4_white"});
    map->hayTemplates = Templates({kHay[0], kHay[1]});
    map->friendlyAnimalTemplates = Templates({kFriendly[0], kFriendly[1], kFriendly[2]});
    // The yards look like the location they stand in.
    int location = PlayerPrefs::GetInt(SpawnMapHelper::kSelectedLocation, 0);
    // A stored number out of range falls back to rancho. Without this LocationName would give an
    // empty text and the yard name would match no registered template.
    if (location < 0 || location >= kLocationCount) location = 0;
    for (int v = 0; v < kYardVariants; ++v) map->yardGroupTemplates.push_back(Resources::LoadTemplate(YardName(location, v)));
    go->SetActive(true);

    // Created after the controller is active, because the fill needs the map to be there already.
    GameObject::Create("MapFillController")->AddComponent<MapFillController>();
    return spawn;
}

}  // namespace content

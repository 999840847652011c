/*
 * Builds a showcase scene for the engine's 3D, particles, UI, sound, video and input, in a light
 * and a heavy variant. BuildDemo creates the controller first; BuildWorld and BuildUi then fill in
 * its references, and from there it animates the scene each frame and answers the widgets' events.
 * Two textures link the world and the UI: the video's, shown on a screen in both, and the one the
 * top camera films into. The clip is generated by WriteDemoVideo into the temporary folder when it
 * is not there yet.
 */
#include "content/demo/DemoScene.h"

#include <cmath>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "content/ui/UiKit.h"
#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Scene.h"
#include "engine/core/Time.h"
#include "engine/input/Input.h"
#include "engine/media/AudioClip.h"
#include "engine/media/AudioSource.h"
#include "engine/media/Camera.h"
#include "engine/media/Material.h"
#include "engine/media/ParticleSystem.h"
#include "engine/media/Renderer.h"
#include "engine/media/Texture.h"
#include "engine/media/VideoPlayer.h"
#include "engine/media/VideoWriter.h"
#include "engine/ui/Button.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/PagedScrollView.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Slider.h"
#include "engine/ui/Toggle.h"

using namespace engine;
using namespace content::ui;

namespace content {

namespace {

// The texture and the writer share these sizes. 96 by 72 is 4:3, the shape of the world screen
// (2.4 by 1.8) and of the UI view (280 by 210), so the picture is not distorted. 45 frames at 15 a
// second make a loop of three seconds.
constexpr int kVideoWidth = 96;
constexpr int kVideoHeight = 72;
constexpr int kVideoFps = 15;
constexpr int kVideoFrames = 45;


// ---------------------------------------------------------------- behaviour

class DemoController : public Component {
public:
    // The references below are set by the builders and tested before each use, so a part that was
    // not built, such as the video when its clip cannot be written, is simply skipped.
    std::vector<Ref<GameObject>> spinners;
    Ref<GameObject> player;
    Ref<GameObject> scaled;  // follows the slider
    Ref<Image> radial;
    Ref<Image> bar;
    Ref<Text> clickText;
    Ref<Text> axesText;
    Ref<Text> sliderText;
    Ref<Text> pageText;
    Ref<CanvasGroup> pulse;
    Ref<VideoPlayer> video;
    Ref<AudioSource> beep;
    // Holds the emitters that the toggle controls, the fountain and the sparks; those of the heavy
    // load are not added.
    std::vector<Ref<ParticleSystem>> particles;
    int clicks = 0;
    // Flipped by each click, so the spinners stand still whenever the click count is odd.
    bool spinning = true;

    void Start() override {
        // Playback waits for Start because BuildDemo sets the video only after this component has
        // been added.
        if (video) video->Play();
    }

    void OnClick() {
        ++clicks;
        spinning = !spinning;
        if (clickText) clickText->SetText("Clicks: " + std::to_string(clicks));
        if (beep) beep->Play();
    }

    // Reaches the emitters in the list only, so the extra ones of the heavy scene keep running
    // when the toggle is off.
    void OnToggle(bool on) {
        for (auto& p : particles)
            if (p) on ? p->Play() : p->Stop();
    }

    void OnSlider(float v) {
        // Values from 0 to 1 give scales from 0.6 to 1.6; the starting 0.4 gives exactly 1, the
        // size the sphere was built with. The label shows the slider's value, not this scale.
        if (scaled) scaled->transform().SetLocalScale(Vector3(0.6f + v));
        if (sliderText) sliderText->SetText("Size " + std::to_string(int(std::lround(v * 100))) + "%");
    }

    void OnPage(int page) {
        // Pages count from 0, so page 2 reads "Page 3 of 3". The 3 is fixed text and must follow
        // the number of pages made in BuildUi.
        if (pageText) pageText->SetText("Page " + std::to_string(page + 1) + " of 3");
    }

    void Update() override {
        float dt = Time::deltaTime(), t = Time::time();
        if (Input::GetKeyDown(KeyCode::Escape)) Engine::RequestQuit();
        // 60 degrees a second is a full turn in six seconds; multiplying by the frame time keeps
        // that pace at any frame rate.
        if (spinning)
            for (auto& s : spinners)
                if (s) s->transform().Rotate(Vector3(0.0f, 60.0f * dt, 0.0f), Space::World);
        float x = Input::GetAxis("X"), y = Input::GetAxis("Y");
        if (player) {
            // The stick's Y drives world z. At full X and a frame of 0.02 s the step is 0.06
            // units.
            Vector3 p = player->transform().position() + Vector3(x, 0.0f, y) * (3.0f * dt);
            // The limits keep the player on the stage and short of the video screen, which stands
            // at z 8.6.
            p.x = Mathf::Clamp(p.x, -4.5f, 4.5f);
            p.z = Mathf::Clamp(p.z, -1.0f, 8.0f);
            player->transform().SetPosition(p);
            // A centred stick gives no direction to look along, so the last heading is kept.
            if (x != 0.0f || y != 0.0f) player->transform().SetRotation(Quat::LookRotation({x, 0.0f, y}));
        }
        if (axesText) {
            char line[64];
            // The size passed in bounds the write, so a longer line would be cut and still end in
            // a null.
            std::snprintf(line, sizeof line, "Joystick  X %+.2f  Y %+.2f", x, y);
            axesText->SetText(line);
        }
        // Half of a sine around one half stays within 0 to 1, so the pie opens and closes about
        // every 4.2 seconds.
        if (radial) radial->SetFillAmount(0.5f + 0.5f * std::sin(t * 1.5f));
        // Rises evenly for four seconds, then drops back to empty: at t = 5 the amount is 0.25.
        if (bar) bar->SetFillAmount(Mathf::Repeat(t * 0.25f, 1.0f));
        // Runs between 0.1 and 1, so the box never vanishes completely.
        if (pulse) pulse->SetAlpha(0.55f + 0.45f * std::sin(t * 2.0f));
    }
};

// ---------------------------------------------------------------- 3D helpers

GameObject* Primitive(PrimitiveType type, const char* name, Vector3 pos, Vector3 scale, Color color,
                      Transform* parent = nullptr) {
    // The position is set in world space even when a parent is given, while the scale is local to
    // that parent. A child that needs a local position has to set it afterwards, as the nose does.
    GameObject* go = CreatePrimitive(type, name, parent);
    go->transform().SetPosition(pos);
    go->transform().SetLocalScale(scale);
    go->GetComponent<MeshRenderer>()->material().SetColor(color);
    return go;
}

std::shared_ptr<Texture2D> Checkerboard() {
    auto tex = std::make_shared<Texture2D>(8, 8);
    // Squares alternate with the parity of x + y: (0, 0) is even and red, (1, 0) is odd and white.
    for (int y = 0; y < 8; ++y)
        for (int x = 0; x < 8; ++x) tex->SetPixel(x, y, (x + y) % 2 ? Hex("#FFFFFF") : Hex("#E0523A"));
    tex->Apply();
    // Point filtering keeps the edges hard; smoothing would blur eight texels stretched over a
    // whole face.
    tex->SetFilterMode(FilterMode::Point);
    tex->SetName("Checkerboard");
    return tex;
}

// The given speed and size are upper limits: a speed of 4 yields 2.8 to 4, a size of 0.25 yields
// 0.15 to 0.25. At a rate of 60 and lives of 1 to 1.4 seconds some 60 to 84 particles are alive,
// well under the fountain's cap of 200.
ParticleSystem* Particles(const char* name, Vector3 pos, Color start, Color end, float rate, float speed,
                          float size, int maxParticles) {
    GameObject* go = GameObject::Create(name);
    go->transform().SetPosition(pos);
    go->transform().SetRotation(Quat::Euler(-90.0f, 0.0f, 0.0f));  // the cone's +z points up
    auto* ps = go->AddComponent<ParticleSystem>();
    auto& m = ps->main();
    m.startLifetime = MinMaxCurve(1.0f, 1.4f);
    m.startSpeed = MinMaxCurve(speed * 0.7f, speed);
    m.startSize = MinMaxCurve(size * 0.6f, size);
    m.startColor = start;
    m.gravityModifier = 0.35f;
    m.maxParticles = maxParticles;
    m.simulationSpace = ParticleSimulationSpace::World;
    ps->emission().rateOverTime = rate;
    ps->shape().shapeType = ParticleShapeType::Cone;
    ps->shape().angle = 18.0f;
    ps->shape().radius = 0.15f;
    ps->colorOverLifetime().enabled = true;
    ps->colorOverLifetime().start = Color::white();
    ps->colorOverLifetime().end = end;
    ps->sizeOverLifetime().enabled = true;
    ps->sizeOverLifetime().start = 1.0f;
    ps->sizeOverLifetime().end = 0.3f;
    return ps;
}

// Starts black, and that is what both screens show until a frame arrives, or throughout if there
// is no clip.
std::shared_ptr<Texture2D> MakeVideoTexture() {
    auto tex = std::make_shared<Texture2D>(kVideoWidth, kVideoHeight, Color::black());
    tex->SetName("DemoVideo");
    return tex;
}

// The path is fixed, so a later run finds the clip that an earlier one wrote.
std::string DemoVideoPath() {
    return (std::filesystem::temp_directory_path() / "farmherd-demo" / "demo-video.mp4").string();
}

// ---------------------------------------------------------------- the scene

// Builds the 3D showcase; answers the render texture its top camera films into.
std::shared_ptr<RenderTexture> BuildWorld(DemoController& c, const std::shared_ptr<Texture>& videoTexture) {
    GameObject* cam = GameObject::Create("Main Camera");
    cam->SetTag("MainCamera");
    cam->transform().SetPosition({0.0f, 6.5f, -9.5f});
    // Aiming comes after the position is set, because the direction is worked out from where the
    // camera stands.
    cam->transform().LookAt(Vector3(0.0f, -0.4f, 3.0f));
    auto* camera = cam->AddComponent<Camera>();
    camera->SetFieldOfView(55.0f);
    camera->SetClearFlags(CameraClearFlags::Skybox);

    GameObject* ground = Primitive(PrimitiveType::Plane, "Ground", {0, 0, 8}, {2.4f, 1, 3.0f}, Hex("#7FBF5A"));
    // Nothing lies beneath the ground for its shadow to fall on.
    ground->GetComponent<MeshRenderer>()->SetCastShadows(false);

    // The showcase row: one of each primitive.
    struct Item {
        PrimitiveType type;
        const char* name;
        Vector3 pos;
        Vector3 scale;
        const char* color;
    };
    const Item items[] = {
        {PrimitiveType::Box, "Box", {-3.0f, 0.5f, 3.0f}, {1, 1, 1}, "#E94F37"},
        {PrimitiveType::Sphere, "Sphere", {-1.5f, 0.5f, 3.0f}, {1, 1, 1}, "#3F88C5"},
        {PrimitiveType::Cylinder, "Cylinder", {0.0f, 0.5f, 3.0f}, {0.8f, 0.5f, 0.8f}, "#F6AE2D"},
        {PrimitiveType::Capsule, "Capsule", {1.5f, 0.6f, 3.0f}, {0.6f, 0.6f, 0.6f}, "#9B5DE5"},
        {PrimitiveType::Cone, "Cone", {3.0f, 0.5f, 3.0f}, {1, 1, 1}, "#00BBA7"},
    };
    for (const Item& it : items) c.spinners.emplace_back(Primitive(it.type, it.name, it.pos, it.scale, Hex(it.color)));
    // Only the five items of the table are in the list yet, so index 1 is the sphere. Reordering
    // the table gives the slider another object.
    c.scaled = c.spinners[1];

    // A colour wheel of small boxes behind the row.
    for (int i = 0; i < 12; ++i) {
        float a = float(i) / 12.0f * 2.0f * Mathf::PI;
        float h = float(i) / 12.0f;
        auto channel = [h](float offset) {
            // One colour channel of a pure hue: a wave over the wheel, clipped to 0 to 1, which
            // the offset shifts for red, green and blue. For h = 0 the offsets 0, 2/3 and 1/3 give
            // 2, 0 and 0 before clipping, which is red; for i = 4, h = 1/3, only green is full.
            return Mathf::Clamp01(std::fabs(Mathf::Repeat(h + offset, 1.0f) * 6.0f - 3.0f) - 1.0f);
        };
        Color col(channel(0.0f), channel(2.0f / 3.0f), channel(1.0f / 3.0f));
        Primitive(PrimitiveType::Box, "Swatch", {std::cos(a) * 1.6f, 0.2f, 6.5f + std::sin(a) * 1.6f},
                  {0.35f, 0.4f, 0.35f}, col);
    }

    GameObject* glass = Primitive(PrimitiveType::Sphere, "Glass", {-2.2f, 0.8f, 0.6f}, {1.2f, 1.2f, 1.2f},
                                  Hex("#8FD3FF").WithAlpha(0.45f));
    // The colour's alpha of 0.45 needs the transparent mode to let the scene behind show through.
    glass->GetComponent<MeshRenderer>()->material().SetMode(MaterialMode::Transparent);
    GameObject* crate = Primitive(PrimitiveType::Box, "Textured", {2.2f, 0.45f, 0.6f}, {0.9f, 0.9f, 0.9f}, Color::white());
    crate->GetComponent<MeshRenderer>()->material().SetMainTexture(Checkerboard());
    c.spinners.emplace_back(crate);
    Primitive(PrimitiveType::Sphere, "Floating", {0.0f, 2.2f, 1.0f}, {0.6f, 0.6f, 0.6f}, Hex("#FFD23F"));
    // A screen in the world that shows the video, unlit like a display.
    GameObject* screen = Primitive(PrimitiveType::Quad, "VideoScreen", {0.0f, 1.1f, 8.6f}, {2.4f, 1.8f, 1.0f},
                                   Color::white());
    screen->GetComponent<MeshRenderer>()->material().SetLit(false);
    screen->GetComponent<MeshRenderer>()->material().SetMainTexture(videoTexture);

    c.player = Primitive(PrimitiveType::Capsule, "Player", {0.0f, 0.5f, 1.0f}, {0.5f, 0.5f, 0.5f}, Hex("#FF7F50"));
    GameObject* nose = Primitive(PrimitiveType::Cone, "Nose", {0, 0, 0}, {0.5f, 0.5f, 0.5f}, Hex("#333333"),
                                 &c.player->transform());
    // Replaces the world position set by Primitive. The parent is scaled by 0.5, so 0.55 here is
    // 0.275 units in the world.
    nose->transform().SetLocalPosition({0.0f, 0.4f, 0.55f});
    // A quarter turn about x tips the cone from upright to +z, the direction that the player's
    // LookRotation points along the stick.
    nose->transform().SetLocalRotation(Quat::Euler(90.0f, 0.0f, 0.0f));

    c.particles.emplace_back(Particles("Fountain", {-1.2f, 0.0f, 5.2f}, Hex("#7FDBFF"), Hex("#FFFFFF").WithAlpha(0.0f),
                                       60.0f, 4.0f, 0.25f, 200));
    c.particles.emplace_back(Particles("Sparks", {1.2f, 0.0f, 5.2f}, Hex("#FFDC00"), Hex("#FF4136").WithAlpha(0.0f),
                                       40.0f, 3.0f, 0.3f, 200));

    // A second camera films the row from above into a render texture shown by the UI.
    GameObject* topCam = GameObject::Create("Top Camera");
    topCam->transform().SetPosition({0.0f, 7.0f, 3.0f});
    // Turned by 90 degrees about x, the camera looks straight down on the row at z 3.
    topCam->transform().SetRotation(Quat::Euler(90.0f, 0.0f, 0.0f));
    auto* top = topCam->AddComponent<Camera>();
    top->SetClearFlags(CameraClearFlags::SolidColor);
    top->SetBackgroundColor(Hex("#1B2A41"));
    top->SetFieldOfView(50.0f);
    // A lower depth renders earlier, so the texture is filmed before the main camera's pass.
    top->SetDepth(-1.0f);
    // Square like the 200 by 200 view in the UI, so the filmed image is not stretched.
    auto filmed = std::make_shared<RenderTexture>(256, 256);
    top->SetTargetTexture(filmed);
    return filmed;
}

void BuildHeavyLoad() {
    // 2,000 more primitives in a carpet behind the showcase, and 500 more particles.
    const PrimitiveType kinds[] = {PrimitiveType::Box, PrimitiveType::Sphere, PrimitiveType::Cylinder,
                                   PrimitiveType::Capsule, PrimitiveType::Cone};
    GameObject* carpet = GameObject::Create("Carpet");
    for (int row = 0; row < 50; ++row)
        for (int col = 0; col < 40; ++col) {
            int i = row * 40 + col;
            // Adding a row adds 280 to i × 7, a multiple of 40, so h depends on the column alone.
            // As 7 and 40 share no factor, the 40 columns get 40 different values in a scattered
            // order: column 1 gives 7/40, column 6 gives 2/40. The row changes only the blue part,
            // in steps of 0.15 over three rows.
            float h = float((i * 7) % 40) / 40.0f;
            Color c(0.35f + 0.6f * h, 0.9f - 0.5f * h, 0.4f + 0.3f * float(row % 3) / 2.0f);
            // The 40 columns are a multiple of the five kinds, so each column repeats one kind all
            // the way back. The carpet spans x from -4.8 to 4.56 and z from 9 to 23.7.
            Primitive(kinds[i % 5], "Load", {-4.8f + 0.24f * float(col), 0.1f, 9.0f + 0.3f * float(row)},
                      {0.16f, 0.16f, 0.16f}, c, &carpet->transform());
        }
    // A rate of 100 with lives of at least a second reaches the cap of 100, so the five emitters
    // together hold the 500 particles. They are not handed to the controller.
    for (int i = 0; i < 5; ++i)
        Particles("LoadParticles", {-4.0f + 2.0f * float(i), 0.0f, 12.0f}, Hex("#FFFFFF"), Hex("#FF851B").WithAlpha(0.0f),
                  100.0f, 4.0f, 0.3f, 100);
}

// Expects the finished world: both textures are only put on images here, while the text, fill and
// pulse references go into the controller for its Update and event handlers.
void BuildUi(DemoController& c, const std::shared_ptr<Texture>& rt, const std::shared_ptr<Texture>& videoTex) {
    GameObject* canvasGo = MakeCanvas("Canvas");

    // Title band.
    GameObject* title = CreateUIObject("TitleBand", &canvasGo->transform());
    // Across a stretched axis the size is relative to the parent, so -48 leaves a margin of 24 on
    // both sides. The band ends 154 below the top, which leaves 16 before the axes line at 170.
    Place(*title, {0, 1}, {1, 1}, {0.5f, 1}, {0, -24}, {-48, 130});
    AddImage(*title, Hex("#000000").WithAlpha(0.45f), 36);
    AddText(*Fill("Title", *title), "farmherd renderer demo", 60, Color::white(), TextAnchor::MiddleCenter,
            FontStyle::Bold);
    GameObject* axes = CreateUIObject("Axes", &canvasGo->transform());
    Place(*axes, {0, 1}, {1, 1}, {0.5f, 1}, {0, -170}, {-48, 60});
    c.axesText = AddText(*axes, "Joystick  X +0.00  Y +0.00", 38, Hex("#1B2A41"), TextAnchor::MiddleCenter);

    // The bottom panel holds the widgets.
    GameObject* panel = CreateUIObject("Panel", &canvasGo->transform());
    // Boxes inside are placed from the panel's bottom left: the first row spans 650 to 760 of the
    // 800 in height, and the rows below follow at smaller y.
    Place(*panel, {0, 0}, {1, 0}, {0.5f, 0}, {0, 20}, {-40, 800});
    AddImage(*panel, Hex("#FFFFFF").WithAlpha(0.9f), 48);
    panel->AddComponent<CanvasGroup>()->SetAlpha(0.97f);

    // Row 1: button, toggle, click counter.
    Button* spin = AddButton(*panel, "SpinButton", {40, 650}, {300, 110}, Hex("#3F88C5"), "Spin");
    // The handlers keep a copy of this reference instead of the plain one and test it on every
    // call, so an event that comes after the controller is gone does nothing.
    Ref<DemoController> ctl(&c);
    spin->onClick().Subscribe([ctl] {
        if (ctl) ctl->OnClick();
    });
    GameObject* toggleGo = Box("ParticlesToggle", *panel, {380, 650}, {340, 110});
    auto* toggle = toggleGo->AddComponent<Toggle>();
    GameObject* boxGo = Box("Background", *toggleGo, {0, 15}, {80, 80});
    Image* boxImage = AddImage(*boxGo, Hex("#DDDDDD"), 14);
    GameObject* check = Fill("Checkmark", *boxGo, {14, 14});
    Image* checkImage = AddImage(*check, Hex("#2ECC40"), 8);
    // The two images play different parts: the background is the toggle's own surface, the
    // checkmark is what shows its on state.
    toggle->SetTargetGraphic(boxImage);
    toggle->SetGraphic(checkImage);
    AddText(*Box("Label", *toggleGo, {100, 0}, {240, 110}), "Particles", 40, Hex("#222222"), TextAnchor::MiddleLeft);
    toggle->onValueChanged().Subscribe([ctl](bool on) {
        if (ctl) ctl->OnToggle(on);
    });
    c.clickText = AddText(*Box("ClickCount", *panel, {740, 650}, {280, 110}), "Clicks: 0", 40, Hex("#222222"),
                          TextAnchor::MiddleRight);

    // Row 2: slider and its value.
    GameObject* sliderGo = Box("SizeSlider", *panel, {60, 540}, {660, 70});
    GameObject* track = Fill("Background", *sliderGo, {0, 20});
    AddImage(*track, Hex("#C8D3DC"), 15);
    GameObject* fillArea = Fill("Fill Area", *sliderGo, {0, 20});
    GameObject* fill = CreateUIObject("Fill", &fillArea->transform());
    RectTransform& fillRect = Place(*fill, {0, 0}, {0, 1}, {0, 0.5f}, {0, 0}, {0, 0});
    AddImage(*fill, Hex("#FF851B"), 15);
    // The inset of 30 is half the handle's width of 60, so the handle stays inside the slider at
    // both ends.
    GameObject* handleArea = Fill("Handle Slide Area", *sliderGo, {30, 0});
    GameObject* handle = CreateUIObject("Handle", &handleArea->transform());
    RectTransform& handleRect = Place(*handle, {0, 0}, {0, 1}, {0.5f, 0.5f}, {0, 0}, {60, 0});
    AddImage(*handle, Hex("#FFFFFF"), 30);
    GameObject* ring = Fill("Ring", *handle);
    Image* ringImage = AddImage(*ring, Hex("#FF851B"), 30);
    // The ring covers the whole handle, so it must leave the press to the handle's image beneath.
    ringImage->SetRaycastTarget(false);
    auto* slider = sliderGo->AddComponent<Slider>();
    slider->SetFillRect(&fillRect);
    slider->SetHandleRect(&handleRect);
    // Set before the handler is subscribed, so OnSlider does not run for it. That works because
    // the label is created with "Size 40%" and the sphere already has the matching scale of 1.
    slider->SetValue(0.4f);
    c.sliderText = AddText(*Box("SliderValue", *panel, {740, 540}, {280, 70}), "Size 40%", 40, Hex("#222222"),
                           TextAnchor::MiddleRight);
    slider->onValueChanged().Subscribe([ctl](float v) {
        if (ctl) ctl->OnSlider(v);
    });

    // Row 3: fills, colours, the render texture and the video.
    GameObject* radialGo = Box("RadialFill", *panel, {40, 300}, {200, 200});
    // A radius of half the side turns the square into a disc: 100 for 200 here, and 88 for the
    // pie, which measures 176 after its inset of 12.
    AddImage(*radialGo, Hex("#E0E0E0"), 100)->SetRaycastTarget(false);
    Image* radial = AddImage(*Fill("Pie", *radialGo, {12, 12}), Hex("#B10DC9"), 88);
    radial->SetType(Image::Type::Filled);
    radial->SetFillMethod(Image::FillMethod::Radial360);
    radial->SetFillOrigin(Image::RadialTop);
    c.radial = radial;
    GameObject* barGo = Box("BarFill", *panel, {270, 440}, {220, 60});
    AddImage(*barGo, Hex("#E0E0E0"), 12);
    Image* bar = AddImage(*Fill("Bar", *barGo, {6, 6}), Hex("#2ECC40"));
    bar->SetType(Image::Type::Filled);
    bar->SetFillMethod(Image::FillMethod::Horizontal);
    c.bar = bar;
    const char* swatches[] = {"#E94F37", "#F6AE2D", "#3F88C5", "#9B5DE5"};
    // The corner radius grows from 0 to 24 along the four swatches. Steps of 57 with a width of 50
    // leave gaps of 7, and the row ends at 491, level with the bar above it.
    for (int i = 0; i < 4; ++i)
        AddImage(*Box("Swatch", *panel, {270.0f + 57.0f * float(i), 300}, {50, 120}), Hex(swatches[i]), float(i) * 8);
    GameObject* rtGo = Box("RenderTextureView", *panel, {520, 300}, {200, 200});
    auto* rtImage = rtGo->AddComponent<RawImage>();
    rtImage->SetTexture(rt);
    GameObject* videoGo = Box("VideoView", *panel, {740, 300}, {280, 210});
    auto* videoImage = videoGo->AddComponent<RawImage>();
    videoImage->SetTexture(videoTex);

    // Row 4: a paged scroll view of three pages.
    GameObject* view = Box("Pages", *panel, {40, 40}, {980, 230});
    AddImage(*view, Hex("#1B2A41"), 24);
    auto* pages = view->AddComponent<PagedScrollView>();
    GameObject* content = CreateUIObject("Content", &view->transform());
    Place(*content, {0, 0}, {0, 1}, {0, 0.5f}, {0, 0}, {0, 0});
    pages->SetContent(&RectTransform::Of(*content));
    const char* pageColours[] = {"#FF4136", "#0074D9", "#FFDC00"};
    const char* pageTexts[] = {"Swipe the pages", "Texts: left, centre, right", "Canvas groups fade"};
    for (int i = 0; i < 3; ++i) {
        GameObject* page = CreateUIObject("Page" + std::to_string(i + 1), &content->transform());
        AddImage(*page, Hex(pageColours[i]).WithAlpha(0.85f), 24);
        GameObject* heading = Fill("Heading", *page);
        // The lower margin of 80 keeps the heading clear of the small labels at the bottom of the
        // page.
        RectTransform::Of(*heading).SetOffsetMin({30, 80});
        RectTransform::Of(*heading).SetOffsetMax({-30, -20});
        AddText(*heading, pageTexts[i], 44, i == 2 ? Hex("#111111") : Color::white(),
                TextAnchor::MiddleCenter, FontStyle::Bold);
        // All three labels fill the same rectangle and are kept apart by their alignment alone.
        AddText(*Fill("Left", *page, {30, 20}), "left", 30, Color::white(), TextAnchor::LowerLeft);
        AddText(*Fill("Centre", *page, {30, 20}), "centre", 30, Hex("#111111"), TextAnchor::LowerCenter);
        AddText(*Fill("Right", *page, {30, 20}), "right", 30, Color::white(), TextAnchor::LowerRight, FontStyle::Italic);
        // Only the last page has the fading box; its group goes to the controller, whose Update
        // drives the alpha.
        if (i == 2) {
            GameObject* faded = Fill("Pulse", *page, {400, 60});
            AddImage(*faded, Hex("#FFFFFF"), 20);
            c.pulse = faded->AddComponent<CanvasGroup>();
        }
    }
    c.pageText = AddText(*Box("PageNumber", *panel, {40, 0}, {980, 40}), "Page 1 of 3", 28, Hex("#555555"));
    pages->onPageChanged().Subscribe([ctl](int page) {
        if (ctl) ctl->OnPage(page);
    });
}

// The order matters: the controller and the video texture must exist before BuildWorld, and
// BuildUi needs the render texture that BuildWorld returns.
void BuildDemo(bool heavy) {
    GameObject* root = GameObject::Create("Demo");
    auto* controller = root->AddComponent<DemoController>();
    auto videoTexture = MakeVideoTexture();
    std::shared_ptr<RenderTexture> filmed = BuildWorld(*controller, videoTexture);
    if (heavy) BuildHeavyLoad();

    std::string path = DemoVideoPath();
    // Writing is tried only when the file is missing, so after a change to the drawing the old
    // clip has to be deleted to see the new one. If writing fails, the scene is built without a
    // player.
    if (std::filesystem::exists(path) || WriteDemoVideo(path)) {
        GameObject* screen = GameObject::Create("Video");
        auto* player = screen->AddComponent<VideoPlayer>();
        player->SetUrl(path);
        player->SetLooping(true);
        player->SetTargetTexture(videoTexture);
        controller->video = player;
    }
    auto* beep = root->AddComponent<AudioSource>();
    beep->SetClip(AudioClip::Tone(660.0f, 0.12f, 0.3f));
    // The tone is meant for clicks, so it must not sound when the scene opens.
    beep->SetPlayOnAwake(false);
    controller->beep = beep;

    BuildUi(*controller, filmed, videoTexture);
}

}  // namespace

// Answers true only once the finished clip stands at the given path. Each failure is logged and
// answers false before or at the rename, so the caller never takes a partial clip for a whole one.
bool WriteDemoVideo(const std::string& path) {
    std::error_code ec;
    // The error is not checked here: a folder that already exists is fine, and one that could not
    // be made shows up when the writer opens its file.
    std::filesystem::create_directories(std::filesystem::path(path).parent_path(), ec);
    // Written beside the target and renamed, so a half-written file is never played.
    std::string temp = path + ".part.mp4";
    VideoWriter writer;
    VideoWriterSettings settings;
    settings.width = kVideoWidth;
    settings.height = kVideoHeight;
    settings.frameRate = kVideoFps;
    if (!writer.Open(temp, settings)) {
        Log::Error("Demo video: " + writer.error());
        return false;
    }
    // One RGBA frame of 96 × 72 × 4 = 27,648 bytes, reused throughout because every pass writes
    // all its pixels.
    std::vector<uint8_t> rgba(size_t(kVideoWidth) * kVideoHeight * 4);
    for (int f = 0; f < kVideoFrames; ++f) {
        // Runs from 0 to 44/45 and never reaches 1. The rainbow shifts by one full period over
        // that range, so the last frame leads into the first without a jump when the clip loops.
        float t = float(f) / float(kVideoFrames);
        // Taking off the square's width of 24 keeps it in the picture: in the last frame it starts
        // at 70 and ends before 94.
        int bx = int(t * float(kVideoWidth - 24));
        for (int y = 0; y < kVideoHeight; ++y)
            for (int x = 0; x < kVideoWidth; ++x) {
                // Rows follow one another with four bytes a pixel: x = 2, y = 1 starts at (96 + 2)
                // × 4 = 392.
                uint8_t* p = &rgba[(size_t(y) * kVideoWidth + size_t(x)) * 4];
                // A sweeping rainbow with a white square crossing it.
                float u = float(x) / float(kVideoWidth) + t;
                // The channels are the same wave about a third of a period apart. Its range of 0
                // to 255 fits the byte without clamping.
                p[0] = uint8_t(127.5f + 127.5f * std::sin(6.2831853f * u));
                p[1] = uint8_t(127.5f + 127.5f * std::sin(6.2831853f * (u + 0.33f)));
                p[2] = uint8_t(127.5f + 127.5f * std::sin(6.2831853f * (u + 0.67f)));
                p[3] = 255;
                bool square = x >= bx && x < bx + 24 && y >= 24 && y < 48;
                if (square) p[0] = p[1] = p[2] = 255;
            }
        if (!writer.WriteFrame(rgba.data())) {
            Log::Error("Demo video: " + writer.error());
            return false;
        }
    }
    // The file is complete only after a successful close, so this has to come before the rename.
    if (!writer.Close()) {
        Log::Error("Demo video: " + writer.error());
        return false;
    }
    // Source and target share a folder, so this is a plain rename and not a copy between volumes.
    // The overload with an error code reports a failure without throwing.
    std::filesystem::rename(temp, path, ec);
    if (ec) {
        Log::Error("Demo video: cannot move " + temp + " to " + path);
        return false;
    }
    return true;
}

// Both scenes come from the same builder and differ only in the flag that adds the heavy load.
void RegisterDemoScene() {
    SceneManager::RegisterScene("Demo", kDemoIndex, [](Scene) { BuildDemo(false); });
    SceneManager::RegisterScene("DemoHeavy", kDemoHeavyIndex, [](Scene) { BuildDemo(true); });
}

}  // namespace content

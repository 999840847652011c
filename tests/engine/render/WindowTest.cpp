// Window tests: a real SDL window with OpenGL (Mesa's software renderer under Xvfb).
// Each test skips when no display can be opened; CTest also runs this program under
// xvfb-run.
#include <SDL.h>
#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <set>

#include "content/Content.h"
#include "content/demo/DemoScene.h"
#include "engine/app/Application.h"
#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/core/Scene.h"
#include "engine/input/Input.h"
#include "engine/media/Camera.h"
#include "engine/media/Light.h"
#include "engine/media/Renderer.h"
#include "engine/media/Screen.h"
#include "engine/render/Png.h"
#include "engine/render/SceneRenderer.h"
#include "engine/render/Window.h"
#include "engine/ui/Button.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/RectTransform.h"
#include "tests/support/WindowFixture.h"

namespace engine::render {
namespace {

struct Rgb {
    int r, g, b;
};

// Takes a position in screen space, where y counts up from the bottom edge, while the picture's
// rows are stored from the top down. With a height of 960, y = 0 reads row 959 and y = 959 reads
// row 0. Positions outside the picture are clamped to the nearest edge pixel, so a wrong position
// shows up as a wrong colour and not as a read out of bounds. The image needs at least one pixel
// and three channels.
Rgb PixelAt(const Image& img, float x, float yFromBottom) {
    int px = std::clamp(int(x), 0, img.width - 1);
    int py = std::clamp(img.height - 1 - int(yFromBottom), 0, img.height - 1);
    const uint8_t* p = &img.pixels[(size_t(py) * size_t(img.width) + size_t(px)) * size_t(img.channels)];
    return {p[0], p[1], p[2]};
}

// The wanted colour's 0..1 channels are scaled to 0..255 and rounded, then compared one by one;
// alpha takes no part. The result is false as soon as a single channel is off by more than the
// tolerance.
bool Near(Rgb a, Color want, int tolerance) {
    auto ch = [](float v) { return int(std::lround(v * 255.0f)); };
    return std::abs(a.r - ch(want.r)) <= tolerance && std::abs(a.g - ch(want.g)) <= tolerance &&
           std::abs(a.b - ch(want.b)) <= tolerance;
}

std::string Describe(Rgb p) {
    char text[48];
    std::snprintf(text, sizeof text, "(%d, %d, %d)", p.r, p.g, p.b);
    return text;
}

// Distinct colours in a sample grid: a blank or uniform picture has one.
size_t DistinctColours(const Image& img) {
    std::set<int> seen;
    for (int y = 0; y < img.height; y += 7)
        for (int x = 0; x < img.width; x += 7) {
            Rgb p = PixelAt(img, float(x), float(y));
            // Dropping the low three bits puts shades within the same step of 8 together, so
            // slight shading does not raise the count. The three 5-bit values are packed into one
            // key: (255, 128, 7) gives 31, 16 and 0, which is 31 * 1024 + 16 * 32 = 32256.
            seen.insert((p.r >> 3) << 10 | (p.g >> 3) << 5 | (p.b >> 3));
        }
    return seen.size();
}

Rect ScreenRectOf(const char* name) {
    GameObject* go = GameObject::Find(name);
    EXPECT_NE(go, nullptr) << name;
    // The expectation above records a failure but does not return, so the pointer still has to be
    // checked before it is used. The caller then goes on with a default Rect.
    if (!go) return {};
    auto* rt = go->GetComponent<RectTransform>();
    return rt ? rt->screenRect() : Rect{};
}

class RenderWindowTest : public engine::testing::WindowTest {
protected:
    void SetUp() override {
        WindowTest::SetUp();
        // A skip or failure inside the base SetUp returns only from that function, so control
        // still arrives here without a window.
        if (!window) return;
        content::RegisterContent();
        content::RegisterDemoScene();
    }

    // Tests look objects up by name right after this call, so they depend on the frames run here
    // as well as on the load request.
    void Load(const std::string& scene) {
        SceneManager::LoadScene(scene);
        RunFrames(10);
    }

    // Takes a position with y up, as ScreenRectOf returns it, and turns it into SDL's y down. One
    // frame runs before it returns, so the caller can check the effect of the event on the next
    // line.
    void Mouse(Uint32 type, Vector2 screen) {
        SDL_Event e{};
        e.type = type;
        int h = window->drawableHeight();
        if (type == SDL_MOUSEMOTION) {
            e.motion.x = int(screen.x);
            e.motion.y = h - int(screen.y);
            // The left button is reported as held, which makes the motion a drag and not a hover.
            e.motion.state = SDL_BUTTON_LMASK;
        } else {
            e.button.button = SDL_BUTTON_LEFT;
            e.button.state = type == SDL_MOUSEBUTTONDOWN ? SDL_PRESSED : SDL_RELEASED;
            e.button.x = int(screen.x);
            e.button.y = h - int(screen.y);
        }
        // SDL lays out motion and button events with the window id at the same place, so this one
        // assignment through the union serves both branches.
        e.button.windowID = SDL_GetWindowID(window->sdlWindow());
        SDL_PushEvent(&e);
        RunFrames(1);
    }

};

TEST_F(RenderWindowTest, PreLoadingScreenShowsItsPanelTitleAndBar) {
    Load("AppPreLoading");
    Image img = Capture("preloading.png");
    ASSERT_EQ(img.width, Screen::width());
    EXPECT_GT(DistinctColours(img), 4u);

    Rect bar = ScreenRectOf("ProgressBar");
    Rect title = ScreenRectOf("Title");
    Rect screen = ScreenRectOf("PreLoadingUI");
    EXPECT_NEAR(screen.width, float(img.width), 1.0f);
    // The ground colour below the bar, the bar's dark track at its left end, and white
    // glyphs somewhere in the title.
    Rgb ground = PixelAt(img, screen.center().x, bar.yMin() * 0.5f);
    EXPECT_TRUE(Near(ground, Color::FromHex("#8CCB5E").value(), 6)) << Describe(ground);
    // The sample sits one bar height in from xMax, the right end of the bar, at half its height.
    Rgb track = PixelAt(img, bar.xMax() - bar.height, bar.center().y);
    EXPECT_TRUE(Near(track, Color::FromHex("#3B5323").value(), 10)) << Describe(track);
    int white = 0;
    // Walks the title's middle row in steps of two pixels. Glyphs cover only part of that row, so
    // the test asks for more than 10 near-white samples and not for a share of the width.
    for (float x = title.xMin(); x < title.xMax(); x += 2)
        if (Near(PixelAt(img, x, title.center().y), Color::white(), 30)) ++white;
    EXPECT_GT(white, 10);
}

TEST_F(RenderWindowTest, DemoSceneDrawsWidgetsWhereTheUiPutsThemAndObjectsWhereTheCameraSees) {
    Load("Demo");
    RunFrames(30);
    Image img = Capture("demo.png");
    EXPECT_GT(DistinctColours(img), 40u);

    Rect button = ScreenRectOf("SpinButton");
    // Off the label, inside the rounded shape.
    Rgb b = PixelAt(img, button.xMin() + button.width * 0.15f, button.center().y);
    EXPECT_TRUE(Near(b, Color::FromHex("#3F88C5").value(), 14)) << Describe(b);
    Rect pages = ScreenRectOf("Pages");
    // Screen y grows upwards, so yMax is the top edge and this point lies 4 pixels below it.
    Rgb page = PixelAt(img, pages.center().x, pages.yMax() - 4.0f);
    EXPECT_FALSE(Near(page, Color::FromHex("#FFFFFF").value(), 30)) << Describe(page);

    // The cone's base and the box sit where the camera's conversion puts them.
    Camera* cam = Camera::main();
    ASSERT_NE(cam, nullptr);
    for (const char* name : {"Box", "Sphere"}) {
        GameObject* go = GameObject::Find(name);
        ASSERT_NE(go, nullptr);
        // The projected point has its y counted from the bottom, as PixelAt expects, so it is
        // passed on without a flip.
        Vector3 s = cam->WorldToScreenPoint(go->transform().position());
        Rgb p = PixelAt(img, s.x, s.y);
        Color c = go->GetComponent<MeshRenderer>()->sharedMaterial()->color();
        // Lit surfaces differ from the flat colour, but keep its dominant channel.
        float channels[3] = {c.r, c.g, c.b};
        int got[3] = {p.r, p.g, p.b};
        // The index of the largest channel: a material colour of (0.2, 0.5, 0.9) gives 2, and the
        // pixel's largest channel must then be blue too. On a tie max_element picks the first.
        int want = int(std::max_element(channels, channels + 3) - channels);
        EXPECT_EQ(int(std::max_element(got, got + 3) - got), want) << name << " " << Describe(p);
    }
    // Sky above the ground in the 3D view: a blue picture, not the clear colour.
    Rgb sky = PixelAt(img, 10, float(img.height) * 0.82f);
    EXPECT_GT(sky.b, sky.r) << Describe(sky);
}

TEST_F(RenderWindowTest, ALightSetsTheSunAndSwitchedOffLeavesOnlyItsNightAmbient) {
    SceneManager::RegisterScene("LightTest", 90, [](Scene) {
        GameObject* cam = GameObject::Create("Main Camera");
        cam->SetTag("MainCamera");
        cam->transform().SetPosition({0, 0, -4});
        cam->AddComponent<Camera>()->SetClearFlags(CameraClearFlags::SolidColor);
        GameObject* box = CreatePrimitive(PrimitiveType::Box, "LitBox");
        // The box stays at the origin, straight ahead of the camera at z = -4, so the centre pixel
        // read below falls on it.
        box->transform().SetLocalScale(Vector3(3.0f));
        GameObject* sun = GameObject::Create("Sun");
        sun->transform().SetRotation(Quat::LookRotation({0, 0, 1}));  // straight at the box's front
        sun->AddComponent<Light>()->color = Color(1.0f, 0.2f, 0.2f);
    });
    Load("LightTest");
    // Takes a new picture on each call, so the two readings show the same point before and after
    // the light is switched off.
    auto centre = [&](const char* name) {
        Image img = Capture(name);
        return PixelAt(img, float(img.width) / 2, float(img.height) / 2);
    };
    Rgb lit = centre("light-on.png");
    EXPECT_GT(lit.r, lit.g + 60) << "a red sun " << Describe(lit);
    GameObject::Find("Sun")->SetActive(false);
    RunFrames(1);
    Rgb night = centre("light-off.png");
    // Compared with the lit reading and not with a fixed value: the same pixel must lose more than
    // 60 of its 255 steps of red.
    EXPECT_LT(int(night.r), int(lit.r) - 60) << Describe(night);
    EXPECT_GT(night.b, night.r) << "moonlight is blue " << Describe(night);
    ASSERT_EQ(Light::All().size(), 1u) << "an inactive light still counts";
}

TEST_F(RenderWindowTest, DragOutsideTheUiDrivesTheJoystickAndClicksReachButtons) {
    Load("Demo");
    // A drag in the 3D view, between the title and the panel.
    Vector2 start(float(window->drawableWidth()) * 0.5f, float(window->drawableHeight()) * 0.6f);
    // Stick offsets are measured in this radius, so the drags below are given as fractions of it
    // and hold at any window size.
    float r = Input::joystick().radius();
    Mouse(SDL_MOUSEBUTTONDOWN, start);
    EXPECT_TRUE(Input::joystick().active());
    // Half a radius right and half a radius down gives axes of 0.5 and -0.5. The offset is about
    // 0.71 radii long, so it stays inside the ring and no limit on the stick's travel comes into
    // play.
    Mouse(SDL_MOUSEMOTION, start + Vector2(r * 0.5f, -r * 0.5f));
    // Mouse cuts positions down to whole pixels, so the axis can miss the exact fraction by a
    // small share of the radius.
    EXPECT_NEAR(Input::GetAxis("X"), 0.5f, 0.02f);
    EXPECT_NEAR(Input::GetAxis("Y"), -0.5f, 0.02f);
    // The picture has to be taken while the button is still down, because the release below ends
    // the drag.
    Image ringShot = Capture("joystick.png");
    // The ring is drawn around where the drag began.
    Rgb ring = PixelAt(ringShot, start.x - r + 2.0f, start.y);
    // The sum can reach 765, so more than 600 means an average above 200 per channel, a nearly
    // white pixel.
    EXPECT_GT(ring.r + ring.g + ring.b, 600) << Describe(ring);
    Mouse(SDL_MOUSEBUTTONUP, start + Vector2(r * 0.5f, -r * 0.5f));
    EXPECT_EQ(Input::GetAxis("X"), 0.0f);
    EXPECT_EQ(Input::GetAxis("Y"), 0.0f);

    Rect button = ScreenRectOf("SpinButton");
    Mouse(SDL_MOUSEBUTTONDOWN, button.center());
    // A press that lands on a button belongs to the UI and must not start the joystick as well.
    EXPECT_FALSE(Input::joystick().active());
    Mouse(SDL_MOUSEBUTTONUP, button.center());
    GameObject* count = GameObject::Find("ClickCount");
    ASSERT_NE(count, nullptr);
    EXPECT_EQ(count->GetComponent<Text>()->text(), "Clicks: 1");
}

TEST_F(RenderWindowTest, AFingerDragIsTheJoystickAndATapClicks) {
    Load("Demo");
    auto finger = [&](Uint32 type, Vector2 screen) {
        SDL_Event e{};
        e.type = type;
        // Down, motion and up carry the same id, which is what makes them one touch.
        e.tfinger.fingerId = 7;
        // Fractions of the window, y down.
        e.tfinger.x = screen.x / float(window->drawableWidth());
        // A point at 0.6 of the height from the bottom becomes 0.4 from the top.
        e.tfinger.y = 1.0f - screen.y / float(window->drawableHeight());
        e.tfinger.windowID = SDL_GetWindowID(window->sdlWindow());
        SDL_PushEvent(&e);
        RunFrames(1);
    };
    Vector2 start(float(window->drawableWidth()) * 0.5f, float(window->drawableHeight()) * 0.6f);
    float r = Input::joystick().radius();
    finger(SDL_FINGERDOWN, start);
    finger(SDL_FINGERMOTION, start + Vector2(-r * 0.4f, r * 0.3f));
    EXPECT_NEAR(Input::GetAxis("X"), -0.4f, 0.02f);
    EXPECT_NEAR(Input::GetAxis("Y"), 0.3f, 0.02f);
    finger(SDL_FINGERUP, start + Vector2(-r * 0.4f, r * 0.3f));
    EXPECT_EQ(Input::GetAxis("X"), 0.0f);

    Rect button = ScreenRectOf("SpinButton");
    finger(SDL_FINGERDOWN, button.center());
    finger(SDL_FINGERUP, button.center());
    EXPECT_EQ(GameObject::Find("ClickCount")->GetComponent<Text>()->text(), "Clicks: 1");
}

TEST_F(RenderWindowTest, AGamepadsLeftStickSteers) {
    Load("Demo");
    // The result is a device index, or negative on failure. It is needed again to detach the
    // device at the end, separately from the opened stick.
    int index = SDL_JoystickAttachVirtual(SDL_JOYSTICK_TYPE_GAMECONTROLLER, SDL_CONTROLLER_AXIS_MAX,
                                          SDL_CONTROLLER_BUTTON_MAX, 0);
    ASSERT_GE(index, 0) << SDL_GetError();
    SDL_Joystick* stick = SDL_JoystickOpen(index);
    ASSERT_NE(stick, nullptr) << SDL_GetError();
    // The window opens the pad when SDL tells it of the device, and the axes arrive as
    // events (only for a changed value); under a loaded shared display either can take a
    // few frames, so the stick wobbles by one step until the game reads it.
    auto axesNear = [](float x, float y) {
        return std::fabs(Input::GetAxis("X") - x) < 0.02f && std::fabs(Input::GetAxis("Y") - y) < 0.02f;
    };
    int wobble = 0;
    EXPECT_TRUE(Engine::RunUntil([&] {
        wobble ^= 1;
        // SDL axes run to 32767, so 16384 is about 0.5 and the extra step changes it by only
        // 0.00003, far inside the 0.02 that axesNear allows. SDL's y axis is negative when pushed
        // away, while the game's Y is expected to be positive.
        SDL_JoystickSetVirtualAxis(stick, SDL_CONTROLLER_AXIS_LEFTX, Sint16(16384 + wobble));
        SDL_JoystickSetVirtualAxis(stick, SDL_CONTROLLER_AXIS_LEFTY, Sint16(-16384 - wobble));  // pushed away: up
        return axesNear(0.5f, 0.5f);
    }, 600)) << "X " << Input::GetAxis("X") << " Y " << Input::GetAxis("Y");
    // Zero differs from either wobble value, so one call is enough to produce an event here.
    SDL_JoystickSetVirtualAxis(stick, SDL_CONTROLLER_AXIS_LEFTX, 0);
    SDL_JoystickSetVirtualAxis(stick, SDL_CONTROLLER_AXIS_LEFTY, 0);
    EXPECT_TRUE(Engine::RunUntil([&] { return axesNear(0.0f, 0.0f); }, 600));
    SDL_JoystickClose(stick);
    SDL_JoystickDetachVirtual(index);
    // Lets the window handle the removal of the device before the fixture is torn down.
    RunFrames(1);
}

TEST_F(RenderWindowTest, KeysAndWindowEventsReachTheGame) {
    Load("Demo");
    SDL_Event key{};
    key.type = SDL_KEYDOWN;
    key.key.keysym.sym = SDLK_d;
    SDL_PushEvent(&key);
    RunFrames(1);
    EXPECT_EQ(Input::GetAxis("X"), 1.0f);
    // The event is reused with only its type changed, so the release names the same key as the
    // press.
    key.type = SDL_KEYUP;
    SDL_PushEvent(&key);
    RunFrames(1);
    EXPECT_EQ(Input::GetAxis("X"), 0.0f);

    // Focus and minimising are the application's focus and pause.
    auto windowEvent = [&](Uint8 what) {
        SDL_Event e{};
        e.type = SDL_WINDOWEVENT;
        e.window.event = what;
        e.window.windowID = SDL_GetWindowID(window->sdlWindow());
        SDL_PushEvent(&e);
        RunFrames(1);
    };
    // No frame runs between this press and the focus event, so both are handled in the same frame,
    // the press first. The axis must still read 0 afterwards, which shows that losing focus lets
    // go of held keys.
    key.type = SDL_KEYDOWN;
    SDL_PushEvent(&key);
    windowEvent(SDL_WINDOWEVENT_FOCUS_LOST);
    EXPECT_FALSE(Application::isFocused());
    EXPECT_EQ(Input::GetAxis("X"), 0.0f) << "a key held while the focus left stays down";
    windowEvent(SDL_WINDOWEVENT_FOCUS_GAINED);
    EXPECT_TRUE(Application::isFocused());
    windowEvent(SDL_WINDOWEVENT_MINIMIZED);
    EXPECT_TRUE(Application::isPaused());
    windowEvent(SDL_WINDOWEVENT_RESTORED);
    EXPECT_FALSE(Application::isPaused());

    SDL_Event close{};
    close.type = SDL_QUIT;
    SDL_PushEvent(&close);
    RunFrames(1);
    // One SDL_QUIT has to show in both places: on the window that received it and on the engine.
    EXPECT_TRUE(window->quitRequested());
    EXPECT_TRUE(Engine::QuitRequested());
}

TEST(WindowOpenTest, MissingFontIsNamed) {
    if (!DisplayAvailable()) GTEST_SKIP() << "no display (run under xvfb-run)";
    WindowOptions options;
    options.audio = false;
    options.hidden = true;
    options.fontPath = "/nonexistent/farmherd-font.ttf";
    std::string error;
    // Open must return null and put the path it could not load into the error text.
    EXPECT_EQ(GameWindow::Open(options, &error), nullptr);
    EXPECT_NE(error.find(options.fontPath), std::string::npos) << error;
}

TEST_F(RenderWindowTest, AnyWindowSizeDrawsAndTheUiScales) {
    Load("Demo");
    Canvas* canvas = FindObjectOfType<Canvas>();
    ASSERT_NE(canvas, nullptr);
    float before = canvas->scaleFactor();
    // The tiny sizes check that drawing survives when there is hardly any room. The order matters:
    // 540 x 960 comes last, because the check after the loop expects the scale factor to be back
    // at the value read before it.
    for (auto [w, h] : {std::pair{1, 1}, std::pair{37, 12}, std::pair{1080, 1000}, std::pair{540, 960}}) {
        window->SetSize(w, h);
        RunFrames(2);
        Image img = Capture("size.png");
        // Compared with the size the window reports and not with w and h, since a window system
        // may grant another size than the one asked for.
        EXPECT_EQ(img.width, window->drawableWidth());
        EXPECT_EQ(Screen::width(), window->drawableWidth());
        if (w == 1080) {
            EXPECT_GT(canvas->scaleFactor(), before);
        }
    }
    EXPECT_NEAR(canvas->scaleFactor(), before, 1e-4f);
}

}  // namespace
}  // namespace engine::render

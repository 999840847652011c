// The rate prompt in a real window (Mesa's software renderer under Xvfb): the panel,
// its stars and button are drawn, a click on a star fills the stars up to it, and the
// window's focus and minimise notifications reach the application states.
#include <SDL.h>
#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <filesystem>

#include "content/Content.h"
#include "engine/core/Engine.h"
#include "engine/render/Png.h"
#include "engine/render/Window.h"
#include "engine/ui/Button.h"
#include "engine/ui/RectTransform.h"
#include "rate/RateUIController.h"
#include "rate/RateUS.h"
#include "session/ApplicationStates.h"
#include "tests/support/WindowFixture.h"

using namespace engine;
using namespace engine::render;
using RateUsSystem::RateUS;

namespace {

struct Rgb {
    int r, g, b;
};

// Screen positions count y upward from the bottom, image rows downward from the top, so y is
// flipped: in an image 720 high, y = 0 reads row 719. Points outside are clamped to the nearest
// edge pixel. The image needs at least three channels.
Rgb PixelAt(const render::Image& img, Vector2 p) {
    int px = std::clamp(int(p.x), 0, img.width - 1);
    int py = std::clamp(img.height - 1 - int(p.y), 0, img.height - 1);
    const uint8_t* q = &img.pixels[(size_t(py) * size_t(img.width) + size_t(px)) * size_t(img.channels)];
    return {q[0], q[1], q[2]};
}

// The tolerance is per channel, on the 0 to 255 scale. The empty star #E3DCCB and the panel
// #FFF8E7 differ by 28 in each channel, so a tolerance of 28 or more could no longer tell them
// apart. A hex string that does not parse is compared as black.
bool Near(Rgb a, const char* hex, int tolerance = 24) {
    Color want = Color::FromHex(hex).value_or(Color::black());
    auto ch = [](float v) { return int(std::lround(v * 255.0f)); };
    return std::abs(a.r - ch(want.r)) <= tolerance && std::abs(a.g - ch(want.g)) <= tolerance &&
           std::abs(a.b - ch(want.b)) <= tolerance;
}

std::string Describe(Rgb p) { return std::to_string(p.r) + "," + std::to_string(p.g) + "," + std::to_string(p.b); }

class RateWindowTest : public engine::testing::WindowTest {
protected:
    void SetUp() override {
        WindowTest::SetUp();
        // The base set-up can end without a window, and then there is nothing to prepare.
        if (!window) return;
        content::RegisterRateUSPopup();
    }

    // The event only enters SDL's queue here; the frame that follows delivers it, so callers can
    // check the result at once. It carries the window's own ID, as a real notification would.
    void WindowEvent(Uint8 what) {
        SDL_Event e{};
        e.type = SDL_WINDOWEVENT;
        e.window.event = what;
        e.window.windowID = SDL_GetWindowID(window->sdlWindow());
        SDL_PushEvent(&e);
        RunFrames(1);
    }

    static Vector2 Centre(const engine::Component& c) {
        return c.gameObject().GetComponent<RectTransform>()->screenRect().center();
    }

};

TEST_F(RateWindowTest, ThePromptIsDrawnAndAClickedStarFillsTheStarsUpToIt) {
    RateUS::ShowRatePopup();
    RunFrames(30);  // the pop-in is over
    auto* ui = RateUS::_rateUiController();
    ASSERT_NE(ui, nullptr);
    render::Image shown = Capture("rate-prompt.png");
    // The points are taken once the pop-in is over and used again for the second capture, so both
    // images are compared at the same places.
    const Vector2 star1 = Centre(*ui->Stars[0]), star5 = Centre(*ui->Stars[4]);
    EXPECT_TRUE(Near(PixelAt(shown, star1), "#E3DCCB")) << Describe(PixelAt(shown, star1));
    const Vector2 rate = Centre(*ui->Rate);
    EXPECT_TRUE(Near(PixelAt(shown, {rate.x, rate.y + 28}), "#F28C28")) << Describe(PixelAt(shown, rate));
    const Vector2 panelCorner = ui->Popup->GetComponent<RectTransform>()->screenRect().min() + Vector2(30, 200);
    EXPECT_TRUE(Near(PixelAt(shown, panelCorner), "#FFF8E7")) << Describe(PixelAt(shown, panelCorner));

    // Index 3 is the fourth star: the first must now be filled and the fifth still empty.
    Click(Centre(*ui->Stars[3]));
    EXPECT_EQ(ui->starsCount(), 4);
    render::Image chosen = Capture("rate-prompt-4-stars.png");
    EXPECT_TRUE(Near(PixelAt(chosen, star1), "#FFC531")) << Describe(PixelAt(chosen, star1));
    EXPECT_TRUE(Near(PixelAt(chosen, star5), "#E3DCCB")) << Describe(PixelAt(chosen, star5));
}

TEST_F(RateWindowTest, MinimisingAndLeavingTheWindowPauseTheGame) {
    auto* states = SessionSystem::ApplicationStates::Instance();
    RunFrames(10);  // the window's own first events (shown, focus gained) are in
    // Minimising alone does not pause; losing focus does. Once both have happened, regaining focus
    // is not enough, and the game resumes only when the window is restored too.
    WindowEvent(SDL_WINDOWEVENT_MINIMIZED);
    EXPECT_FALSE(states->gamePaused());
    WindowEvent(SDL_WINDOWEVENT_FOCUS_LOST);
    EXPECT_TRUE(states->gamePaused());
    WindowEvent(SDL_WINDOWEVENT_FOCUS_GAINED);
    EXPECT_TRUE(states->gamePaused());  // still minimised
    WindowEvent(SDL_WINDOWEVENT_RESTORED);
    EXPECT_FALSE(states->gamePaused());
}

}  // namespace

#pragma once
// The engine on the virtual clock with a real window (under Xvfb in the suite): skips
// where no display can be opened. A derived fixture's SetUp calls this one first and
// returns when `window` is none.
#include <SDL.h>
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>

#include "engine/core/Engine.h"
#include "engine/render/Png.h"
#include "engine/render/Window.h"
#include "tests/support/EngineFixture.h"

namespace engine::testing {

class WindowTest : public EngineTest {
protected:
    void SetUp() override {
        if (!render::DisplayAvailable()) GTEST_SKIP() << "no display (run under xvfb-run)";
        EngineTest::SetUp();
        render::WindowOptions options;
        options.audio = false;
        options.vsync = false;
        std::string error;
        window = render::GameWindow::Open(options, &error);
        ASSERT_TRUE(window) << error;
        window->Attach();
    }
    void TearDown() override {
        if (!window) return;
        Engine::Shutdown();  // while the window's GL context still exists
        window.reset();
        EngineTest::TearDown();
    }

    // The next frame as drawn; kept under FARMHERD_SCREENSHOT_DIR (else the test's own
    // temporary folder) as `name` for a person to look at.
    render::Image Capture(const std::string& name) {
        window->RequestCapture();
        RunFrames(1);
        render::Image img = window->TakeCapture();
        const char* keep = std::getenv("FARMHERD_SCREENSHOT_DIR");
        auto dir = std::filesystem::path(keep && *keep ? keep : TestTempRoot());
        std::filesystem::create_directories(dir);
        EXPECT_TRUE(render::WritePng((dir / name).string(), img));
        return img;
    }

    // A left-button press and release at a screen point (pixels, origin bottom-left),
    // through SDL's event queue as a player's are; a frame each.
    void Click(Vector2 screen) {
        int h = window->drawableHeight();
        for (Uint32 type : {Uint32(SDL_MOUSEBUTTONDOWN), Uint32(SDL_MOUSEBUTTONUP)}) {
            SDL_Event e{};
            e.type = type;
            e.button.button = SDL_BUTTON_LEFT;
            e.button.state = type == SDL_MOUSEBUTTONDOWN ? SDL_PRESSED : SDL_RELEASED;
            e.button.x = int(screen.x);
            e.button.y = h - int(screen.y);
            e.button.windowID = SDL_GetWindowID(window->sdlWindow());
            SDL_PushEvent(&e);
            RunFrames(1);
        }
    }
    // A finger's touch and lift at a screen point; a frame each.
    void Tap(Vector2 screen, int finger = 3) {
        for (Uint32 type : {Uint32(SDL_FINGERDOWN), Uint32(SDL_FINGERUP)}) {
            SDL_Event e{};
            e.type = type;
            e.tfinger.fingerId = finger;
            e.tfinger.x = screen.x / float(window->drawableWidth());
            e.tfinger.y = 1.0f - screen.y / float(window->drawableHeight());
            e.tfinger.windowID = SDL_GetWindowID(window->sdlWindow());
            SDL_PushEvent(&e);
            RunFrames(1);
        }
    }

    std::unique_ptr<render::GameWindow> window;
};

}  // namespace engine::testing

#pragma once
// The engine on the virtual clock with a real window (Mesa's software GL under
// Xvfb); a test skips where no display can be opened. Presses go through SDL's event
// queue, as a player's do. Pictures are kept for a person to look at in
// FARMHERD_SCREENSHOT_DIR when it is set. Link engine_render.
#include <SDL.h>

#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>

#include "engine/render/Png.h"
#include "engine/render/Window.h"
#include "tests/support/EngineFixture.h"

namespace engine::testing {

class WindowFixture : public EngineTest {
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
        Engine::Shutdown();
        window.reset();
        EngineTest::TearDown();
    }

    // The window's picture after one more frame, also written as `name`.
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

    // A left-button press and release at a screen point (pixels, origin bottom-left).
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
    // A finger's touch and lift at a screen point.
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

#pragma once
// The window build's entry point: an SDL2 window with an OpenGL 3.3 core context, the
// engine's frame loop on the real clock, drawing in the render phase, the window's
// input fed to engine::Input and the UI, and the SDL audio device pulling the mixer.
#include <functional>
#include <memory>
#include <string>

#include "engine/core/RunState.h"
#include "engine/render/Png.h"
#include "engine/render/TextCache.h"

struct SDL_Window;

namespace engine::render {

class SceneRenderer;
class WindowInput;

struct WindowOptions {
    int width = 540;    // window size in pixels (portrait phone by default)
    int height = 960;
    bool fullscreen = false;  // F11 toggles it while running
    bool hidden = false;      // no window on the desktop (tests)
    std::string title = "farmherd";
    // Non-empty: play `seconds` of game time on a fixed 1/60 s frame clock, write the
    // window's picture to this PNG and end with 0.
    std::string screenshotPath;
    // >= 0: end after this much game time (unscaled) even without a screenshot.
    double seconds = -1.0;
    // Print the median and 99th-percentile frame times and the frame rate at the end.
    bool stats = false;
    bool vsync = true;
    bool audio = true;
    std::string fontPath = kDefaultFontPath;
};

// A display can be opened: DISPLAY or WAYLAND_DISPLAY is set and SDL's video starts.
bool DisplayAvailable();

// An open window with its GL context, renderer and input. While attached to the
// running engine it reads events in the input phase and draws (and swaps) in the
// render phase.
class GameWindow {
public:
    // Opens the window. None, with `error` set to one line, when there is no display,
    // no OpenGL 3.3 core (the line names the version found) or no font (the line names
    // the file).
    static std::unique_ptr<GameWindow> Open(const WindowOptions& options, std::string* error);
    ~GameWindow();
    GameWindow(const GameWindow&) = delete;
    GameWindow& operator=(const GameWindow&) = delete;

    // Adds the input and render phases to the running engine (again after each Init).
    void Attach();
    // The phases stay installed but do nothing until Attach is called again.
    void Detach();

    // The picture of the next frame drawn, read before it is shown; empty until then.
    void RequestCapture() { _captureRequested = true; }
    bool hasCapture() const { return !_capture.pixels.empty(); }
    Image TakeCapture();

    // The window was closed (or Esc pressed twice).
    bool quitRequested() const;
    int drawableWidth() const;
    int drawableHeight() const;
    void SetSize(int width, int height);

    SDL_Window* sdlWindow() const { return _window; }
    SceneRenderer& scene() { return *_scene; }
    WindowInput& input() { return *_input; }

private:
    GameWindow() = default;
    void RenderPhase();

    SDL_Window* _window = nullptr;
    void* _context = nullptr;
    std::unique_ptr<SceneRenderer> _scene;
    std::unique_ptr<WindowInput> _input;
    engine::Scoped _inputPhase, _renderPhase;  // while attached to the engine run
    bool _captureRequested = false;
    Image _capture;
};

// Opens the window and runs the game until it quits; answers the process exit code.
// Needs a running engine (for a screenshot, on a fixed 1/60 s frame clock). Attaches
// the window, opens the audio device, calls `startGame` (which loads the first scene)
// and runs frames until the window closes, the game asks to quit (Engine::RequestQuit)
// or the time is up. Failures print one line to stderr and answer 1.
int RunWindowed(const WindowOptions& options, const std::function<void()>& startGame);

}  // namespace engine::render

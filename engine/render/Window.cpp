/*
 * Opens an SDL window with an OpenGL context, ties input and drawing to the engine's frame phases
 * and runs frames until something ends the game. GameWindow owns the window, context, renderer and
 * input, and its destructor also cleans up after an Open that gave up halfway. RunWindowed goes
 * through the whole life in order: open, attach, start the game, run frames, detach, announce the
 * quit, tear down. A screenshot is requested before a frame, read during that frame's render phase
 * and written to disk after it.
 */
#include "engine/render/Window.h"

#include <SDL.h>
#include <epoxy/gl.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>

#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "engine/core/Time.h"
#include "engine/render/AudioDevice.h"
#include "engine/render/FrameStats.h"
#include "engine/render/SceneRenderer.h"
#include "engine/render/WindowInput.h"

namespace engine::render {

namespace {

// A variable that is set but empty counts as unset.
bool DisplayVariableSet() {
    const char* x = std::getenv("DISPLAY");
    const char* w = std::getenv("WAYLAND_DISPLAY");
    return (x && *x) || (w && *w);
}

// The version a context of whatever kind the driver gives reports, for the message
// that says why 3.3 core could not be had.
std::string FoundGlVersion(SDL_Window* window) {
    // Drops the version and profile that Open asked for, so that the driver may give its default
    // context; the same request would just fail again. Creating the context also makes it current,
    // which glGetString needs.
    SDL_GL_ResetAttributes();
    SDL_GLContext ctx = SDL_GL_CreateContext(window);
    if (!ctx) return std::string("none (") + SDL_GetError() + ")";
    const char* v = reinterpret_cast<const char*>(glGetString(GL_VERSION));
    std::string version = v ? v : "unknown";
    SDL_GL_DeleteContext(ctx);
    return version;
}

Image ReadFramebuffer(int width, int height) {
    Image image;
    image.width = width;
    image.height = height;
    image.channels = 3;
    image.pixels.resize(size_t(width) * size_t(height) * 3);
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
    // Rows are stored without padding. At a width of 5 a row takes 15 bytes, and GL's default
    // alignment of 4 would step 16 bytes per row and run past the buffer.
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    // The back buffer holds the new frame only until the swap, so this has to be called before it.
    glReadBuffer(GL_BACK);
    glReadPixels(0, 0, width, height, GL_RGB, GL_UNSIGNED_BYTE, image.pixels.data());
    // GL delivers the bottom row first.
    FlipRows(image);
    return image;
}

// SDL counts its users: each open window holds one reference to video and events.
int g_sdlUsers = 0;

}  // namespace

bool DisplayAvailable() {
    if (!DisplayVariableSet()) return false;
    // Video that is already running is left alone; only a start made by this probe is undone.
    if (SDL_WasInit(SDL_INIT_VIDEO)) return true;
    if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) return false;
    SDL_QuitSubSystem(SDL_INIT_VIDEO);
    return true;
}

std::unique_ptr<GameWindow> GameWindow::Open(const WindowOptions& options, std::string* error) {
    auto fail = [error](const std::string& line) -> std::unique_ptr<GameWindow> {
        if (error) *error = line;
        return nullptr;
    };
    if (!DisplayVariableSet()) return fail("no display (DISPLAY and WAYLAND_DISPLAY are unset)");
    if (SDL_InitSubSystem(SDL_INIT_VIDEO | SDL_INIT_GAMECONTROLLER | SDL_INIT_EVENTS) != 0)
        return fail(std::string("cannot open the display: ") + SDL_GetError());
    // Created only once SDL has started and counted at once, because the destructor lowers the
    // count on every way out, including the failures below.
    std::unique_ptr<GameWindow> w(new GameWindow());
    ++g_sdlUsers;

    Uint32 flags = SDL_WINDOW_OPENGL | SDL_WINDOW_RESIZABLE | SDL_WINDOW_ALLOW_HIGHDPI;
    if (options.fullscreen) flags |= SDL_WINDOW_FULLSCREEN_DESKTOP;
    if (options.hidden) flags |= SDL_WINDOW_HIDDEN;
    // These attributes are global to SDL and help choose the window's pixel format, so they are
    // set before the window is created. The reset clears values left by an earlier window.
    SDL_GL_ResetAttributes();
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, 3);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, 3);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, SDL_GL_CONTEXT_PROFILE_CORE);
    SDL_GL_SetAttribute(SDL_GL_DOUBLEBUFFER, 1);
    SDL_GL_SetAttribute(SDL_GL_DEPTH_SIZE, 24);
    w->_window = SDL_CreateWindow(options.title.c_str(), SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED,
                                  std::max(options.width, 1), std::max(options.height, 1), flags);
    if (!w->_window) return fail(std::string("cannot create the window: ") + SDL_GetError());
    SDL_SetWindowMinimumSize(w->_window, 1, 1);

    w->_context = SDL_GL_CreateContext(w->_window);
    // A context may be granted and still be too old. It then reports its own version; only when
    // there was none does FoundGlVersion try an unrestricted one.
    if (!w->_context || gl::ContextVersion() < 33) {
        std::string found;
        if (w->_context) {
            const char* v = reinterpret_cast<const char*>(glGetString(GL_VERSION));
            found = v ? v : "unknown";
            SDL_GL_DeleteContext(w->_context);
            // Cleared so that the destructor, which runs when this function returns, does not
            // delete the context twice.
            w->_context = nullptr;
        } else {
            found = FoundGlVersion(w->_window);
        }
        return fail("OpenGL 3.3 core is required; this system offers OpenGL " + found);
    }
    // A screenshot run does not wait for the display's refresh, whatever the vsync option says.
    SDL_GL_SetSwapInterval(options.vsync && options.screenshotPath.empty() ? 1 : 0);

    w->_scene = std::make_unique<SceneRenderer>();
    std::string why;
    if (!w->_scene->Init(options.fontPath, &why)) return fail(why);
    w->_input = std::make_unique<WindowInput>(w->_window);
    return w;
}

GameWindow::~GameWindow() {
    // The phase callbacks hold a plain pointer to this window and use its input and scene, so they
    // go before either is destroyed.
    Detach();
    _input.reset();
    _scene.reset();  // GL objects go while their context is still current
    if (_context) SDL_GL_DeleteContext(_context);
    if (_window) SDL_DestroyWindow(_window);
    // SDL_Quit shuts down every subsystem, so it has to wait for the last open window.
    if (--g_sdlUsers == 0) SDL_Quit();
}

void GameWindow::Attach() {
    // Attaching again replaces the earlier phases instead of adding a second pair that would poll
    // and draw twice per frame.
    Detach();
    _inputPhase = Engine::AddPhase(Phase::Input, [this] { _input->Poll(); });
    _renderPhase = Engine::AddPhase(Phase::Render, [this] { RenderPhase(); });
    _input->UpdateSizes();
}

void GameWindow::Detach() {
    _inputPhase.Reset();
    _renderPhase.Reset();
}

void GameWindow::RenderPhase() {
    // The same size serves drawing and capture, so the picture matches the frame just rendered.
    int w = _input->drawableWidth(), h = _input->drawableHeight();
    _scene->Render(w, h);
    if (_captureRequested) {
        _captureRequested = false;
        _capture = ReadFramebuffer(w, h);
    }
    SDL_GL_SwapWindow(_window);
}

// Leaves an empty image behind, which turns hasCapture false again.
Image GameWindow::TakeCapture() { return std::exchange(_capture, Image{}); }
bool GameWindow::quitRequested() const { return _input->quitRequested(); }
int GameWindow::drawableWidth() const { return _input->drawableWidth(); }
int GameWindow::drawableHeight() const { return _input->drawableHeight(); }

void GameWindow::SetSize(int width, int height) {
    SDL_SetWindowSize(_window, std::max(width, 1), std::max(height, 1));
    // Reads the size at once instead of waiting for the resize event, which is handled only at the
    // next poll.
    _input->UpdateSizes();
}

int RunWindowed(const WindowOptions& options, const std::function<void()>& startGame) {
    std::string error;
    std::unique_ptr<GameWindow> window = GameWindow::Open(options, &error);
    if (!window) {
        std::fprintf(stderr, "farmherd: %s\n", error.c_str());
        return 1;
    }
    bool screenshot = !options.screenshotPath.empty();
    window->Attach();

    std::unique_ptr<AudioDevice> audio;
    // Sound is optional: when the device cannot be opened, the run goes on with a warning.
    if (options.audio && !screenshot) {
        audio = AudioDevice::Open(&error);
        if (!audio) Log::Warning("No sound: " + error);
    }

    if (startGame) startGame();

    // For a screenshot, the default of -1 becomes 0, so capture is due at once. Otherwise a
    // negative value stays negative and means no time limit.
    double endTime = screenshot ? std::max(options.seconds, 0.0) : options.seconds;
    int exitCode = 0;
    FrameStats stats;
    // Taken after startGame, so loading does not count towards the first frame's time.
    auto last = std::chrono::steady_clock::now();
    while (!Engine::QuitRequested() && !window->quitRequested()) {
        // The clock already reads the time of the frame about to run: the first frame
        // at or past the end time is the one captured.
        if (screenshot && Engine::clock().Now() >= endTime) window->RequestCapture();
        Engine::Frame();
        auto now = std::chrono::steady_clock::now();
        stats.Add(std::chrono::duration<double>(now - last).count());
        last = now;
        if (window->hasCapture()) {
            std::string why;
            // A failed write changes the exit code but still leaves through the normal shutdown
            // below.
            if (!WritePng(options.screenshotPath, window->TakeCapture(), &why)) {
                std::fprintf(stderr, "farmherd: cannot write the screenshot: %s\n", why.c_str());
                exitCode = 1;
            }
            break;
        }
        // Checked after the frame, so a limit of 0 does not stop the loop before its first frame.
        if (!screenshot && endTime >= 0.0 && Time::unscaledTimeAsDouble() >= endTime) break;
    }
    window->Detach();
    // However the run ended (the window closed, the game quit, the time ran out), the
    // game hears of it once, while its objects still exist.
    Engine::SendApplicationQuit();
    if (audio) audio->Close();
    if (options.stats) std::printf("%s\n", stats.Summary().c_str());

    // The audio device goes before the window, whose destructor may call SDL_Quit and so end SDL's
    // audio as well.
    audio.reset();
    window.reset();
    return exitCode;
}

}  // namespace engine::render

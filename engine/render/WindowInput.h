#pragma once
// The window's events as the game sees them: mouse and touch pointers go to the UI
// router (which hands presses outside the UI to the on-screen joystick); keys (arrows, WASD, Esc, ...)
// and a gamepad's left stick feed engine::Input; focus and minimising become the
// application's focus and pause notifications; closing the window is its quit.
#include <cstdint>

union SDL_Event;
struct SDL_Window;
typedef struct _SDL_GameController SDL_GameController;

namespace engine::render {

class WindowInput {
public:
    explicit WindowInput(SDL_Window* window);
    ~WindowInput();
    WindowInput(const WindowInput&) = delete;
    WindowInput& operator=(const WindowInput&) = delete;

    // Reads every pending SDL event.
    void Poll();
    void Handle(const SDL_Event& e);

    // The window was closed or Esc pressed twice within a second.
    bool quitRequested() const { return _quit; }
    // The drawable (framebuffer) size in pixels, kept current on resize.
    int drawableWidth() const { return _drawableW; }
    int drawableHeight() const { return _drawableH; }
    // Reads the window's sizes again and passes them to the screen and UI.
    void UpdateSizes();

private:
    void PointerDown(float x, float y, int pointerId);
    void PointerMove(float x, float y, int pointerId);
    void PointerUp(float x, float y, int pointerId);
    void WindowEvent(const SDL_Event& e);
    void Key(const SDL_Event& e, bool down);
    void Quit();
    void ReleaseAll();
    void OpenPad(int deviceIndex);
    void ReadStick();

    SDL_Window* _window;
    SDL_GameController* _pad = nullptr;
    int _windowW = 1, _windowH = 1;
    int _drawableW = 1, _drawableH = 1;
    bool _quit = false;
    bool _paused = false;
    uint32_t _lastEscape = 0;  // SDL ticks of the last Esc, 0 for none
};

}  // namespace engine::render

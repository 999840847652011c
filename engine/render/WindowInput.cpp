/*
 * Turns SDL events into engine input: keys and the pad's left stick go to Input, mouse and fingers
 * to the UI router as numbered pointers, and window events become screen size, focus and pause
 * changes. Poll empties the event queue through Handle, which converts positions with the sizes
 * cached by UpdateSizes, so those must be refreshed whenever the window changes. The finger table
 * is shared by the whole file and outlives a WindowInput object. When focus is lost, all held
 * input is let go.
 */
#include "engine/render/WindowInput.h"

#include <SDL.h>

#include <algorithm>
#include <cmath>

#include "engine/app/Application.h"
#include "engine/core/Engine.h"
#include "engine/input/Input.h"
#include "engine/media/Screen.h"
#include "engine/ui/PointerEvents.h"
#include "engine/ui/UIInput.h"

namespace engine::render {

namespace {

// A second Esc within this many milliseconds of the first quits.
constexpr uint32_t kEscapeQuitWindowMs = 1000;

// Keys not listed come back as None, which Key does not pass on. The two Enter keys share one
// code, as do Escape and the back key.
KeyCode MapKey(SDL_Keycode k) {
    switch (k) {
        case SDLK_UP: return KeyCode::UpArrow;
        case SDLK_DOWN: return KeyCode::DownArrow;
        case SDLK_LEFT: return KeyCode::LeftArrow;
        case SDLK_RIGHT: return KeyCode::RightArrow;
        case SDLK_w: return KeyCode::W;
        case SDLK_a: return KeyCode::A;
        case SDLK_s: return KeyCode::S;
        case SDLK_d: return KeyCode::D;
        case SDLK_q: return KeyCode::Q;
        case SDLK_e: return KeyCode::E;
        case SDLK_r: return KeyCode::R;
        case SDLK_p: return KeyCode::P;
        case SDLK_m: return KeyCode::M;
        case SDLK_SPACE: return KeyCode::Space;
        case SDLK_RETURN:
        case SDLK_KP_ENTER: return KeyCode::Return;
        case SDLK_ESCAPE:
        case SDLK_AC_BACK: return KeyCode::Escape;
        case SDLK_BACKSPACE: return KeyCode::Backspace;
        case SDLK_TAB: return KeyCode::Tab;
        case SDLK_LSHIFT: return KeyCode::LeftShift;
        case SDLK_RSHIFT: return KeyCode::RightShift;
        default: break;
    }
    // Relies on digits and function keys being consecutive in both enumerations: SDLK_7 lies 7
    // past SDLK_0 and becomes Alpha0 + 7.
    if (k >= SDLK_0 && k <= SDLK_9) return KeyCode(int(KeyCode::Alpha0) + (k - SDLK_0));
    if (k >= SDLK_F1 && k <= SDLK_F12) return KeyCode(int(KeyCode::F1) + (k - SDLK_F1));
    return KeyCode::None;
}

// Touch fingers get small pointer ids (0, 1, ...) in the order they land.
constexpr int kMaxFingers = 10;
// An id means something only while its used flag is set; a freed slot keeps the old one.
SDL_FingerID g_fingers[kMaxFingers];
bool g_fingerUsed[kMaxFingers];

// Finds the finger's slot or, if allowed, takes the lowest free one. With fingers in slots 0 and
// 1, lifting the first lets the next finger to land take 0 again. The answer is -1 when all slots
// are taken, or when a finger without a slot moves or lifts, and the caller then ignores the
// event.
int FingerSlot(SDL_FingerID id, bool allocate) {
    for (int i = 0; i < kMaxFingers; ++i)
        if (g_fingerUsed[i] && g_fingers[i] == id) return i;
    if (!allocate) return -1;
    for (int i = 0; i < kMaxFingers; ++i)
        if (!g_fingerUsed[i]) {
            g_fingerUsed[i] = true;
            g_fingers[i] = id;
            return i;
        }
    return -1;
}

}  // namespace

WindowInput::WindowInput(SDL_Window* window) : _window(window) {
    // Touches are handled as touches; SDL's mouse events made from them would press twice.
    SDL_SetHint(SDL_HINT_TOUCH_MOUSE_EVENTS, "0");
    // The opposite direction: a real mouse is not reported as a touch as well.
    SDL_SetHint(SDL_HINT_MOUSE_TOUCH_EVENTS, "0");
    // The table may still hold fingers from an earlier window.
    std::fill(std::begin(g_fingerUsed), std::end(g_fingerUsed), false);
    UpdateSizes();
}

WindowInput::~WindowInput() {
    if (_pad) SDL_GameControllerClose(_pad);
}

void WindowInput::UpdateSizes() {
    SDL_GetWindowSize(_window, &_windowW, &_windowH);
    // On a high-DPI display this can exceed the window size, for example 1080 drawable pixels for
    // a window 540 wide.
    SDL_GL_GetDrawableSize(_window, &_drawableW, &_drawableH);
    // The window sizes are divisors in Handle, so none of them may be 0.
    _windowW = std::max(_windowW, 1);
    _windowH = std::max(_windowH, 1);
    _drawableW = std::max(_drawableW, 1);
    _drawableH = std::max(_drawableH, 1);
    Screen::SetResolution(_drawableW, _drawableH);
}

// Pads are looked for only after the queue is empty and only while none is open; the first that
// opens is kept.
void WindowInput::Poll() {
    SDL_Event e;
    while (SDL_PollEvent(&e)) Handle(e);
    // A pad plugged in before the window opened sends no added event; one whose added
    // event came before it could be opened is found here too.
    if (!_pad)
        for (int i = 0; i < SDL_NumJoysticks() && !_pad; ++i)
            if (SDL_IsGameController(i)) OpenPad(i);
}

void WindowInput::OpenPad(int deviceIndex) {
    // On failure this stays null, so Poll tries again the next time it runs.
    _pad = SDL_GameControllerOpen(deviceIndex);
    // Motion before the pad was open was not delivered: start from where the stick is.
    if (_pad) ReadStick();
}

void WindowInput::ReadStick() {
    // SDL's axes run from -32768 to 32767, so the lowest value divides to slightly below -1; the
    // clamp takes that off. Both axes are read even if one moved, because the stick is set as a
    // pair.
    float x = float(SDL_GameControllerGetAxis(_pad, SDL_CONTROLLER_AXIS_LEFTX)) / 32767.0f;
    float y = float(SDL_GameControllerGetAxis(_pad, SDL_CONTROLLER_AXIS_LEFTY)) / 32767.0f;
    // The stick's y grows downwards; the game's grows up.
    Input::SetGamepadStick({std::clamp(x, -1.0f, 1.0f), std::clamp(-y, -1.0f, 1.0f)});
}

void WindowInput::Handle(const SDL_Event& e) {
    // Window coordinates (top-left origin) to drawable pixels (bottom-left origin).
    auto sx = [this](float x) { return x * float(_drawableW) / float(_windowW); };
    // Flips and scales in one step: with a window 960 high and 1920 drawable pixels, y 240 becomes
    // 1920 - 480 = 1440.
    auto sy = [this](float y) { return float(_drawableH) - y * float(_drawableH) / float(_windowH); };
    switch (e.type) {
        case SDL_QUIT: Quit(); break;
        case SDL_WINDOWEVENT: WindowEvent(e); break;
        case SDL_KEYDOWN:
        case SDL_KEYUP: Key(e, e.type == SDL_KEYDOWN); break;
        case SDL_MOUSEBUTTONDOWN:
            // Mouse events that SDL makes from touches are skipped even if the hint had no effect,
            // since the finger cases already deliver them.
            if (e.button.which != SDL_TOUCH_MOUSEID && e.button.button == SDL_BUTTON_LEFT)
                PointerDown(sx(float(e.button.x)), sy(float(e.button.y)), kMousePointerId);
            break;
        case SDL_MOUSEBUTTONUP:
            if (e.button.which != SDL_TOUCH_MOUSEID && e.button.button == SDL_BUTTON_LEFT)
                PointerUp(sx(float(e.button.x)), sy(float(e.button.y)), kMousePointerId);
            break;
        case SDL_MOUSEMOTION:
            if (e.motion.which != SDL_TOUCH_MOUSEID) PointerMove(sx(float(e.motion.x)), sy(float(e.motion.y)), kMousePointerId);
            break;
        case SDL_FINGERDOWN:
        case SDL_FINGERMOTION:
        case SDL_FINGERUP: {
            // Finger positions are fractions of the window.
            float x = e.tfinger.x * float(_drawableW), y = float(_drawableH) - e.tfinger.y * float(_drawableH);
            // Only a landing finger may take a slot. One whose slot ReleaseAll freed stays ignored
            // until it lands again.
            int slot = FingerSlot(e.tfinger.fingerId, e.type == SDL_FINGERDOWN);
            if (slot < 0) break;
            if (e.type == SDL_FINGERDOWN)
                PointerDown(x, y, slot);
            else if (e.type == SDL_FINGERMOTION)
                PointerMove(x, y, slot);
            else {
                PointerUp(x, y, slot);
                // After this the next finger to land may get the same pointer id.
                g_fingerUsed[slot] = false;
            }
            break;
        }
        case SDL_CONTROLLERDEVICEADDED:
            // Here which is a device index, as OpenPad expects; in the removed event it is an
            // instance id, which is why that case looks up the open pad's own id.
            if (!_pad) OpenPad(e.cdevice.which);
            break;
        case SDL_CONTROLLERDEVICEREMOVED:
            if (_pad && SDL_JoystickInstanceID(SDL_GameControllerGetJoystick(_pad)) == e.cdevice.which) {
                SDL_GameControllerClose(_pad);
                _pad = nullptr;
                // No further motion will come from this pad, so without this the game would keep
                // its last direction.
                Input::SetGamepadStick({0.0f, 0.0f});
            }
            break;
        case SDL_CONTROLLERAXISMOTION:
            if (_pad && (e.caxis.axis == SDL_CONTROLLER_AXIS_LEFTX || e.caxis.axis == SDL_CONTROLLER_AXIS_LEFTY))
                ReadStick();
            break;
        default: break;
    }
}

// The UI router decides: a press on a widget goes to the UI, anywhere else it drives
// the joystick until its release.
void WindowInput::PointerDown(float x, float y, int pointerId) { UIInput::PointerDown({x, y}, pointerId); }
void WindowInput::PointerMove(float x, float y, int pointerId) { UIInput::PointerMove({x, y}, pointerId); }
void WindowInput::PointerUp(float x, float y, int pointerId) { UIInput::PointerUp({x, y}, pointerId); }

void WindowInput::Key(const SDL_Event& e, bool down) {
    SDL_Keycode k = e.key.keysym.sym;
    // Key repeat is ignored, or holding F11 would keep switching back and forth. The key press
    // still goes on to the game below.
    if (down && k == SDLK_F11 && !e.key.repeat) {
        bool full = SDL_GetWindowFlags(_window) & SDL_WINDOW_FULLSCREEN_DESKTOP;
        SDL_SetWindowFullscreen(_window, full ? 0 : SDL_WINDOW_FULLSCREEN_DESKTOP);
        UpdateSizes();
    }
    if (down && k == SDLK_ESCAPE && !e.key.repeat) {
        // Esc is the game's back key; pressed again at once, it quits.
        uint32_t now = std::max<uint32_t>(SDL_GetTicks(), 1);
        // Zero means no earlier press, which is why now is at least 1. Presses at 5000 and 5800 ms
        // quit; at 5000 and 6200 the second only starts a new wait. The unsigned difference stays
        // right when the tick counter wraps.
        if (_lastEscape && now - _lastEscape <= kEscapeQuitWindowMs) Quit();
        _lastEscape = now;
    }
    KeyCode code = MapKey(k);
    if (code != KeyCode::None) Input::SetKey(code, down);
}

void WindowInput::WindowEvent(const SDL_Event& e) {
    switch (e.window.event) {
        case SDL_WINDOWEVENT_SIZE_CHANGED:
        // One resize may send both events; handling it twice merely reads the sizes again.
        case SDL_WINDOWEVENT_RESIZED: UpdateSizes(); break;
        case SDL_WINDOWEVENT_FOCUS_GAINED: Application::SetFocused(true); break;
        case SDL_WINDOWEVENT_FOCUS_LOST:
            // Keys and drags held while the focus leaves would never see their release.
            ReleaseAll();
            Application::SetFocused(false);
            break;
        case SDL_WINDOWEVENT_MINIMIZED:
        case SDL_WINDOWEVENT_HIDDEN:
            // Minimising and hiding can both be reported for one change, so the flag passes on
            // only real switches between paused and running.
            if (!_paused) {
                _paused = true;
                Application::SetPaused(true);
            }
            break;
        case SDL_WINDOWEVENT_RESTORED:
        case SDL_WINDOWEVENT_SHOWN:
        case SDL_WINDOWEVENT_MAXIMIZED:
            if (_paused) {
                _paused = false;
                Application::SetPaused(false);
            }
            break;
        case SDL_WINDOWEVENT_CLOSE: Quit(); break;
        default: break;
    }
}

// Lets go of everything held. Pointers are cancelled instead of lifted, because no release took
// place at any position. Fingers also lose their slots, so their later moves and lifts are
// ignored.
void WindowInput::ReleaseAll() {
    UIInput::PointerCancel(kMousePointerId);
    for (int slot = 0; slot < kMaxFingers; ++slot)
        if (g_fingerUsed[slot]) {
            UIInput::PointerCancel(slot);
            g_fingerUsed[slot] = false;
        }
    Input::joystick().Cancel();
    // Only keys that read as held are released, so the others get no needless key-up.
    for (int k = 1; k < int(KeyCode::Count); ++k)
        if (Input::GetKey(KeyCode(k))) Input::SetKey(KeyCode(k), false);
}

void WindowInput::Quit() {
    // Closing the last window brings both a close event and SDL_QUIT, and a double Esc may come on
    // top; the engine is asked only once.
    if (_quit) return;
    _quit = true;
    Engine::RequestQuit();
}

}  // namespace engine::render

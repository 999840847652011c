#pragma once
// Player input as the game reads it: the axes "X" and "Y" (−1..1), keys with their
// pressed and released edges, a gamepad stick and the on-screen joystick. The window
// feeds it (SDL events) and so can a script (tests, bots): the same setters serve both.
//
// Axes are resolved when read, in this order of precedence: a scripted value set with
// SetAxis; the joystick while a drag holds it; the gamepad stick outside its dead zone;
// the keys (arrows and WASD). "Horizontal" and "Vertical" read the same as "X" and "Y".
// Any other name reads 0 unless a script set it.
//
// Key edges last until the end of a frame: a key pressed between frames (for example by
// the window in the input phase, or by a test) reads as GetKeyDown during the next
// frame; one pressed during a frame reads so for the rest of that frame. The state
// belongs to the engine run: a new run starts with nothing held.
#include <cstdint>
#include <string>
#include <string_view>

#include "engine/input/Joystick.h"
#include "engine/math/Math.h"

namespace engine {

enum class KeyCode : uint8_t {
    None,
    UpArrow, DownArrow, LeftArrow, RightArrow,
    W, A, S, D, Q, E, R, P, M,
    Space, Return, Escape, Backspace, Tab, LeftShift, RightShift,
    Alpha0, Alpha1, Alpha2, Alpha3, Alpha4, Alpha5, Alpha6, Alpha7, Alpha8, Alpha9,
    F1, F2, F3, F4, F5, F6, F7, F8, F9, F10, F11, F12,
    Count
};

class Input {
public:
    // The axis value in −1..1; 0 for an unknown name.
    static float GetAxis(std::string_view name);
    // Holds `value` (clamped to −1..1) on the axis until ClearAxis or ClearScriptedAxes.
    static void SetAxis(std::string_view name, float value);
    static void ClearAxis(std::string_view name);
    static void ClearScriptedAxes();

    // Held now.
    static bool GetKey(KeyCode key);
    // Went down (up) in the current frame.
    static bool GetKeyDown(KeyCode key);
    static bool GetKeyUp(KeyCode key);
    // Feeds a key change; repeats of the same state are ignored (no new edge).
    static void SetKey(KeyCode key, bool down);
    static void PressKey(KeyCode key) { SetKey(key, true); }
    static void ReleaseKey(KeyCode key) { SetKey(key, false); }
    static bool anyKey();

    // The gamepad's left stick, each component −1..1 with y up. Inside the dead zone
    // it counts as released, so the keys act.
    static void SetGamepadStick(Vector2 value);
    static Vector2 gamepadStick();
    static constexpr float kGamepadDeadZone = 0.15f;

    static Joystick& joystick();

    // Forgets every key, axis, stick and drag (a fresh engine does so itself).
    static void Reset();
};

}  // namespace engine

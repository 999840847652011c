#pragma once
// Pointer routing. The window (or a script) reports presses, moves and releases in
// screen pixels (origin bottom-left, y up), per pointer: kMousePointerId for the mouse,
// finger ids for touches.
//
// A press goes to the topmost raycast target under the pointer: the last drawn one
// (later sibling, higher canvas sortingOrder) that is enabled on an active object,
// whose rectangle (and any RectMask2D clip above it) holds the point, and whose canvas
// groups all block raycasts. From that object the press is delivered to the nearest
// component, up the parents, that handles it (IPointerDownHandler, else
// IPointerClickHandler); a click follows when the release is over the same handler.
// A widget that is not interactable still takes the press and so blocks what lies
// behind it, but does not act. A press that hits no UI starts the joystick
// (Input::joystick()), and that pointer's moves and release go to it; a press that
// starts on the UI never moves the joystick. When a drag begins on a handler other than
// the pressed one (a swipe over a button in a scroll view), the press is cancelled
// without a click.
#include <vector>

#include "engine/math/Math.h"
#include "engine/ui/PointerEvents.h"

namespace engine {

class GameObject;

class UIInput {
public:
    static void PointerDown(Vector2 screenPos, int pointerId = kMousePointerId);
    static void PointerMove(Vector2 screenPos, int pointerId = kMousePointerId);
    static void PointerUp(Vector2 screenPos, int pointerId = kMousePointerId);
    // The pointer is gone without a release (window focus lost, touch cancelled): its
    // press ends with no click and its drag (or the joystick) is released.
    static void PointerCancel(int pointerId);

    // The topmost raycast target at that point, or none.
    static GameObject* Hit(Vector2 screenPos);
    static bool IsPointerOverUI(Vector2 screenPos) { return Hit(screenPos) != nullptr; }
    // The pointer is down and its press started on the UI.
    static bool IsPointerCapturedByUI(int pointerId);
    static bool IsPointerDown(int pointerId);

    // Pixels a pointer must travel from its press before a drag begins (default 10).
    static float dragThreshold();
    static void SetDragThreshold(float pixels);

    // Script helpers: a press and a release at one point; a press, `steps` evenly spaced
    // moves and a release.
    static void Click(Vector2 screenPos, int pointerId = kMousePointerId);
    static void Drag(Vector2 from, Vector2 to, int steps = 5, int pointerId = kMousePointerId);

    // Forgets every pointer (a fresh engine does so itself).
    static void Reset();
};

}  // namespace engine

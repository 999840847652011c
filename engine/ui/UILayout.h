#pragma once
// Layout internals shared by the UI's source files: how a UI object's own units map to
// screen pixels. Not for game code.
#include "engine/math/Math.h"
#include "engine/ui/Rect.h"

namespace engine {

class Canvas;
class Transform;

struct UINode {
    Vector2 origin{0.0f};  // screen pixels of the local origin (the pivot)
    Vector2 scale{1.0f};   // screen pixels per local unit
    Rect rect;             // own rectangle in local units, relative to the pivot

    Vector2 ToScreen(Vector2 p) const { return origin + p * scale; }
    Vector2 ToLocal(Vector2 s) const {
        return {scale.x != 0 ? (s.x - origin.x) / scale.x : 0.0f, scale.y != 0 ? (s.y - origin.y) / scale.y : 0.0f};
    }
    // A local rectangle in pixels (a negative scale flips it; the result has a positive size).
    Rect ToScreen(const Rect& local) const {
        Vector2 a = ToScreen(local.min()), b = ToScreen(local.max());
        return Rect::MinMax(std::min(a.x, b.x), std::min(a.y, b.y), std::max(a.x, b.x), std::max(a.y, b.y));
    }
    Rect ScreenRect() const { return ToScreen(rect); }
};

struct UILayout {
    // The whole screen at one pixel per unit, origin at its bottom-left corner.
    static UINode Screen();
    // A root canvas: the screen in canvas units, pivot at its centre.
    static UINode RootCanvas(const Canvas& canvas);
    // A child placed in its parent's node: through its RectTransform, or, without one,
    // at its local position with the parent's rectangle.
    static UINode Child(const UINode& parent, const Transform& child);
    // Any object, from its topmost canvas (or the screen) down.
    static UINode Resolve(const Transform& t);
};

}  // namespace engine

#include <vector>

namespace engine {

class Graphic;

// One graphic as the canvas tree places it, in draw order.
struct UIElement {
    Graphic* graphic = nullptr;
    Rect rect;               // screen pixels
    Vector2 scale{1.0f};     // pixels per local unit
    float groupAlpha = 1.0f;
    bool blocksRaycasts = true;  // every canvas group above lets raycasts hit
    bool clipped = false;
    Rect clip;
    int sortingOrder = 0;
};

// Every enabled graphic on an active object of the enabled root canvases, bottom first.
void CollectUIElements(std::vector<UIElement>& out);

}  // namespace engine

#pragma once
// Layout internals shared by the UI's source files: how a UI object's own units map to
// screen pixels. Not for game code.
#include <cstdint>

#include "engine/math/Math.h"
#include "engine/ui/Rect.h"

namespace engine {

class Canvas;
class RectTransform;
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

// What a tree's top measures the screen with: its canvas (none for the bare screen), the
// screen size and the canvas scale factor. A node resolved under one root holds only
// while the root still measures the same.
struct UIRoot {
    const Canvas* canvas = nullptr;
    int width = 0;
    int height = 0;
    float scale = 1.0f;
    bool operator==(const UIRoot&) const = default;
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

    // The same as RootCanvas and Child, but answered from the node remembered on the
    // object's RectTransform while nothing it depends on has changed. `root` is the
    // tree's current UIRoot (RootOf of its top canvas); `serial` receives the node's
    // serial (0 when it is not remembered), which its children are placed under.
    static UINode CachedRoot(const Canvas& canvas, const UIRoot& root, uint64_t& serial);
    static UINode CachedChild(const UINode& parent, uint64_t parentSerial, const Transform& child,
                              const UIRoot& root, uint64_t& serial);
    static UIRoot RootOf(const Canvas* canvas);

    // A canvas came or went: every remembered node is stale (where trees start may have
    // changed). The epoch only ever rises and stamps are compared for equality, so it
    // needs no reset between engine runs.
    static void Invalidate() {
        ++_epoch;
        ++_generation;
    }
    static uint64_t epoch() { return _epoch; }
    // Rises whenever a node that others hang from may have taken a new value without
    // their Transforms moving (a rectangle with children laid out to a new value, a
    // RectTransform or a canvas scaler that went or came, a scale setting that changed):
    // stamps of an older generation are not trusted. It only ever rises, like the epoch.
    static void Changed() { ++_generation; }
    static uint64_t generation() { return _generation; }

    // Rises whenever what a raycast can hit may have changed, apart from where things
    // are: the object tree of the UI, a graphic's raycast flag, a canvas group's raycast
    // settings, the canvases and their order. It only rises, like the epoch.
    static void TargetsChanged() { ++_targets; }
    static uint64_t targets() { return _targets; }

    // Rises at every change of any object tree (an object made, moved, activated or
    // destroyed; a component added, enabled or removed) from the first WatchTrees() of an
    // engine run on, and at that call. It only rises, like the epoch.
    static uint64_t trees() { return _trees; }
    // Starts watching the object trees for this engine run; cheap once watching.
    static void WatchTrees() {
        if (!_watching) StartWatching();
    }
    static void TreesChanged() { ++_trees; }

    // Lays `rt` out again in its parent's node when that node is known to hold (nothing
    // above changed since it was found), as Resolve would: the usual change of one
    // object. False when the parent's node must be found first.
    static bool Relayout(const RectTransform& rt);

    // The object's rectangle on the screen now: its remembered node while that is known
    // to hold, else laid out afresh (and then known to hold until something changes).
    static Rect ScreenRectNow(const RectTransform& rt);

private:
    // Child() with the child's RectTransform already looked up (none: a plain Transform).
    static UINode Place(const UINode& parent, const Transform& child, const RectTransform* rt);
    static inline uint64_t _epoch = 1;
    static inline uint64_t _generation = 1;
    static inline uint64_t _targets = 1;
    static inline uint64_t _trees = 1;
    static inline bool _watching = false;  // the tree hook is on for this run
    static void StartWatching();
    friend struct TreeWatch;
};

}  // namespace engine

#include <array>
#include <typeinfo>
#include <vector>

#include "engine/core/Component.h"

namespace engine {

class Graphic;

// What a component is to the UI's walks, found from its dynamic type once per type
// (the answer depends on nothing else) and kept in a table indexed by the type's
// identity, like GameObject's own type checks. Main thread only.
struct UIKinds {
    enum : uint8_t { kGraphic = 1, kGroup = 2, kMask = 4, kPlaced = 8, kCanvas = 16 };
    static uint8_t Of(const Component* c) {
        const std::type_info* type = &typeid(*c);
        Known& k = _known[(reinterpret_cast<uintptr_t>(type) >> 4) % _known.size()];
        return k.type == type ? k.kinds : Learn(c, k);
    }

private:
    struct Known {
        const std::type_info* type = nullptr;
        uint8_t kinds = 0;
    };
    static uint8_t Learn(const Component* c, Known& k);
    static std::array<Known, 256> _known;
};

// One graphic as the canvas tree places it, in draw order.
struct UIElement {
    Graphic* graphic = nullptr;
    Rect rect;               // screen pixels
    Vector2 scale{1.0f};     // pixels per local unit
    float groupAlpha = 1.0f;
    bool blocksRaycasts = true;  // every canvas group above lets raycasts hit
    bool clipped = false;
    Rect clip;
    int clipIndex = -1;  // the innermost mask's entry in the walk's clips, when recorded
    int sortingOrder = 0;
};

// A mask the raycast walk met: the object whose rectangle clips, and the mask above it
// (an index into the same list, -1 for none). Parents come before their children.
struct UIClip {
    const RectTransform* rect = nullptr;
    int parent = -1;
};

// Every enabled graphic on an active object of the enabled root canvases, bottom first.
void CollectUIElements(std::vector<UIElement>& out);
// The same walk, keeping only what a raycast can hit (raycast targets that every canvas
// group above lets through), in the same order.
void CollectRaycastTargets(std::vector<UIElement>& out);
// The same, also recording the masks met in `clips` (UIElement::clipIndex points into
// it). Returns whether every object walked has a RectTransform.
bool CollectRaycastTargets(std::vector<UIElement>& out, std::vector<UIClip>& clips);

}  // namespace engine

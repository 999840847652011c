#pragma once
// The 2D layout of a UI object, as in the well-known engine: anchors (fractions of the
// parent's rectangle), a pivot (fraction of the own rectangle), the pivot's offset from
// the anchor point and the size beyond the anchored size. It works beside the object's
// Transform: parenting comes from the Transform hierarchy, and the Transform's local x
// and y are kept equal to the pivot's place in the parent's space (moving the
// Transform, for example with a tween, moves the anchored position with it). Local
// scale is honoured; rotation is not (UI rectangles stay axis-aligned).
//
// Units: a root canvas measures the screen in canvas units (pixels ÷ the canvas scale
// factor); every rectangle below it is in those units. Screen rectangles are in pixels
// with the origin at the bottom-left of the window and y up.
#include <string>

#include "engine/core/Component.h"
#include "engine/math/Math.h"
#include "engine/ui/Rect.h"
#include "engine/ui/UILayout.h"

namespace engine {

class CanvasScaler;
class GameObject;
class Transform;

enum class RectAxis { Horizontal, Vertical };
enum class RectEdge { Left, Right, Top, Bottom };

class RectTransform : public Component {
public:
    RectTransform();
    ~RectTransform() override;

    const Vector2& anchorMin() const { return _anchorMin; }
    void SetAnchorMin(Vector2 v);
    const Vector2& anchorMax() const { return _anchorMax; }
    void SetAnchorMax(Vector2 v);
    void SetAnchors(Vector2 min, Vector2 max);
    const Vector2& pivot() const { return _pivot; }
    void SetPivot(Vector2 v);
    // The pivot's offset from the anchor reference point (the anchors' rectangle at the pivot).
    Vector2 anchoredPosition() const;
    void SetAnchoredPosition(Vector2 v);
    // The size minus the part that the anchors give.
    const Vector2& sizeDelta() const { return _sizeDelta; }
    void SetSizeDelta(Vector2 v);
    // Lower-left and upper-right corners relative to the lower-left and upper-right anchors.
    Vector2 offsetMin() const;
    void SetOffsetMin(Vector2 v);
    Vector2 offsetMax() const;
    void SetOffsetMax(Vector2 v);

    // Sets anchors, pivot, anchored position and size together, with one layout pass
    // (the same result as setting them one by one, the anchored position last).
    void SetLayout(Vector2 anchorMin, Vector2 anchorMax, Vector2 pivot, Vector2 anchoredPosition, Vector2 sizeDelta);

    // Fills the parent: anchors 0..1, no offsets.
    void Stretch();
    // Makes the size along `axis` exactly `size`, keeping the anchors.
    void SetSizeWithCurrentAnchors(RectAxis axis, float size);
    // Anchors to one edge of the parent at `inset` from it, with `size` along that axis.
    void SetInsetAndSizeFromParentEdge(RectEdge edge, float inset, float size);

    // The rectangle in its own units relative to the pivot (x = −pivot.x × width).
    Rect rect() const;
    Vector2 size() const { return rect().size(); }
    // The size of the parent's rectangle (the screen in canvas units for a root).
    Vector2 parentSize() const;
    // The rectangle on the screen, in pixels.
    Rect screenRect() const;
    // Screen pixels per own unit (canvas scale times the local scales).
    Vector2 screenScale() const;
    // Corners in screen pixels: bottom-left, top-left, top-right, bottom-right.
    void GetScreenCorners(Vector2 out[4]) const;
    bool ContainsScreenPoint(Vector2 screenPoint) const;
    // Converts between screen pixels and own units relative to the pivot.
    Vector2 ScreenToLocalPoint(Vector2 screenPoint) const;
    Vector2 LocalToScreenPoint(Vector2 localPoint) const;

    // The object's RectTransform, added when it has none.
    static RectTransform& Of(GameObject& go);

private:
    friend struct UILayout;
    Vector2 _anchorMin{0.5f, 0.5f};
    Vector2 _anchorMax{0.5f, 0.5f};
    Vector2 _pivot{0.5f, 0.5f};
    Vector2 _sizeDelta{100.0f, 100.0f};
    mutable Vector2 _anchoredPosition{0.0f};
    // The local x and y last written into the Transform; a differing Transform means
    // someone moved it, and the anchored position follows.
    mutable Vector2 _written{0.0f};
    mutable bool _hasWritten = false;
    mutable bool _positionSet = false;  // the anchored position was set since the last sync

    // The node last resolved for this object and what it was resolved from. A root
    // canvas's node holds while its root measures the screen the same and no canvas came
    // above it; any other node holds while it sits as it sat (local position and scale)
    // in the very node of its parent that it was placed in. A serial names one node
    // value of one RectTransform; a change of the layout values marks the node stale.
    struct Resolved {
        UINode node;
        uint64_t epoch = 0;  // 0: nothing remembered
        uint64_t serial = 0;
        uint64_t parentSerial = 0;  // 0: placed in a node that is not remembered
        UIRoot root;
        Vector2 local{0.0f};
        Vector2 scale{1.0f};
        const Transform* parent = nullptr;  // of a root canvas
        uint32_t version = 0;               // of a root canvas's Transform
        bool top = false;
        bool stale = false;
        // Set when the node was last found to hold: the Transform's version, the layout
        // generation, the screen and the root canvas's scaler (whether it is enabled;
        // its settings raise the generation) then. While they are unchanged (nothing in
        // this object's chain moved, no rectangle with children anywhere took a new
        // value), the node still holds without a climb to the top.
        bool stamped = false;
        bool stampScalerEnabled = false;
        uint32_t stampVersion = 0;
        uint64_t stampGeneration = 0;
        const CanvasScaler* stampScaler = nullptr;
    };
    mutable Resolved _resolved;
    void Stamp(const UIRoot& root) const;
    bool Stamped() const;
    bool Sits() const;  // not marked stale, and at the remembered local position and scale
    bool HoldsTop(const UIRoot& root) const;
    bool HoldsUnder(uint64_t parentSerial) const;
    // Returns the node's serial.
    uint64_t Remember(const UINode& node, const UIRoot& root, bool top, uint64_t parentSerial) const;

    // Lays this object out again after a change of its layout values.
    void Sync();
};

// A new object with a RectTransform, under `parent` when given.
GameObject* CreateUIObject(std::string name, Transform* parent = nullptr);

}  // namespace engine

#pragma once
// Pointer notifications that UIInput sends to components. A component receives one by
// deriving from the matching handler interface; the router looks for it on the object
// that was hit and then up its parents, and only active, enabled components are asked.
#include "engine/math/Math.h"

namespace engine {

class GameObject;

// The mouse; touches use their finger ids (0, 1, ...).
inline constexpr int kMousePointerId = -1;

struct PointerEventData {
    int pointerId = kMousePointerId;
    Vector2 position{0.0f};       // screen pixels, origin bottom-left, y up
    Vector2 delta{0.0f};          // since the previous event of this pointer
    Vector2 pressPosition{0.0f};  // where the press began
    bool dragging = false;
    // A potential-drag handler may clear it so that dragging starts with the first move.
    bool useDragThreshold = true;
    GameObject* pressed = nullptr;  // the object that took the press, if any
    GameObject* hit = nullptr;      // the topmost raycast target under the pointer, if any
};

class IPointerEnterHandler {
public:
    virtual ~IPointerEnterHandler() = default;
    virtual void OnPointerEnter(const PointerEventData& e) = 0;
};
class IPointerExitHandler {
public:
    virtual ~IPointerExitHandler() = default;
    virtual void OnPointerExit(const PointerEventData& e) = 0;
};
class IPointerDownHandler {
public:
    virtual ~IPointerDownHandler() = default;
    virtual void OnPointerDown(const PointerEventData& e) = 0;
};
class IPointerUpHandler {
public:
    virtual ~IPointerUpHandler() = default;
    virtual void OnPointerUp(const PointerEventData& e) = 0;
};
// A press and a release on the same object.
class IPointerClickHandler {
public:
    virtual ~IPointerClickHandler() = default;
    virtual void OnPointerClick(const PointerEventData& e) = 0;
};
// Drags begin once the pointer has moved UIInput::dragThreshold() pixels from the press.
// Asked at the press, before any drag, by the object that would be dragged.
class IInitializePotentialDragHandler {
public:
    virtual ~IInitializePotentialDragHandler() = default;
    virtual void OnInitializePotentialDrag(PointerEventData& e) = 0;
};
class IBeginDragHandler {
public:
    virtual ~IBeginDragHandler() = default;
    virtual void OnBeginDrag(const PointerEventData& e) = 0;
};
class IDragHandler {
public:
    virtual ~IDragHandler() = default;
    virtual void OnDrag(const PointerEventData& e) = 0;
};
class IEndDragHandler {
public:
    virtual ~IEndDragHandler() = default;
    virtual void OnEndDrag(const PointerEventData& e) = 0;
};

}  // namespace engine

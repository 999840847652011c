#pragma once
// The base of widgets the player presses. A selectable is interactable when its own flag
// is set and every canvas group above it allows interaction; when it is not, it still
// takes the presses that land on its graphics (it blocks) but does nothing with them.
// Its look follows its state through the colour tint of its target graphic.
#include "engine/core/Component.h"
#include "engine/core/Object.h"
#include "engine/math/Color.h"
#include "engine/ui/PointerEvents.h"

namespace engine {

class Graphic;

enum class SelectionState { Normal, Highlighted, Pressed, Disabled };

struct ColorBlock {
    Color normalColor{1.0f, 1.0f, 1.0f, 1.0f};
    Color highlightedColor{245.0f / 255.0f, 245.0f / 255.0f, 245.0f / 255.0f, 1.0f};
    Color pressedColor{200.0f / 255.0f, 200.0f / 255.0f, 200.0f / 255.0f, 1.0f};
    Color disabledColor{200.0f / 255.0f, 200.0f / 255.0f, 200.0f / 255.0f, 128.0f / 255.0f};
    float colorMultiplier = 1.0f;
    bool operator==(const ColorBlock&) const = default;
};

class Selectable : public Component,
                   public IPointerDownHandler,
                   public IPointerUpHandler,
                   public IPointerEnterHandler,
                   public IPointerExitHandler {
public:
    enum class Transition { None, ColorTint };

    bool interactable() const { return _interactable; }
    void SetInteractable(bool v);
    // Own flag, active and enabled, and every canvas group above allows interaction.
    bool IsInteractable() const;

    // The graphic tinted by the transition; the object's own graphic unless set.
    Graphic* targetGraphic() const { return _target.Get(); }
    void SetTargetGraphic(Graphic* g);
    Transition transition() const { return _transition; }
    void SetTransition(Transition t);
    const ColorBlock& colors() const { return _colors; }
    void SetColors(const ColorBlock& c);

    SelectionState currentState() const;
    // Held down by a pointer that is still over it (the pressed look).
    bool isPressed() const { return _pointerDown && _pointerInside && isActiveAndEnabled(); }
    bool isPointerDown() const { return _pointerDown; }
    bool isPointerInside() const { return _pointerInside; }

    void OnPointerDown(const PointerEventData& e) override;
    void OnPointerUp(const PointerEventData& e) override;
    void OnPointerEnter(const PointerEventData& e) override;
    void OnPointerExit(const PointerEventData& e) override;

    void Awake() override;
    void OnEnable() override;
    void OnDisable() override;
    // Refreshes the look, which canvas groups can change without telling.
    void LateUpdate() override;

protected:
    void ApplyTransition();

private:
    Ref<Graphic> _target;
    Transition _transition = Transition::ColorTint;
    ColorBlock _colors;
    bool _interactable = true;
    bool _pointerDown = false;
    bool _pointerInside = false;
};

}  // namespace engine

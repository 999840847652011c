/*
 * Derives a widget's look from a few flags and pushes it into the target graphic as a tint. The
 * setters and pointer handlers change a flag or setting and then call ApplyTransition, which asks
 * currentState for the state and writes the matching colour. The state itself is never stored, so
 * LateUpdate can repeat the same call to pick up changes made elsewhere.
 */
#include "engine/ui/Selectable.h"

#include "engine/core/GameObject.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/RectTransform.h"

namespace engine {

void Selectable::SetInteractable(bool v) {
    _interactable = v;
    ApplyTransition();
}

bool Selectable::IsInteractable() const {
    return _interactable && isActiveAndEnabled() && GroupsAllowInteraction(gameObject());
}

void Selectable::SetTargetGraphic(Graphic* g) {
    // The old target keeps no tint of ours.
    if (Graphic* old = _target.Get(); old && old != g) old->SetTint(Color::white());
    _target = g;
    ApplyTransition();
}

void Selectable::SetTransition(Transition t) {
    _transition = t;
    // ApplyTransition returns early for None, so the last tint would stay on the graphic without
    // this reset.
    if (t == Transition::None)
        if (Graphic* g = _target.Get()) g->SetTint(Color::white());
    ApplyTransition();
}

void Selectable::SetColors(const ColorBlock& c) {
    _colors = c;
    ApplyTransition();
}

SelectionState Selectable::currentState() const {
    // The order of the tests is the priority: Disabled wins over a held pointer, and a press
    // dragged off the widget shows as Normal until the pointer comes back.
    if (!IsInteractable()) return SelectionState::Disabled;
    if (isPressed()) return SelectionState::Pressed;
    if (_pointerInside) return SelectionState::Highlighted;
    return SelectionState::Normal;
}

void Selectable::ApplyTransition() {
    Graphic* g = _target.Get();
    if (!g || _transition != Transition::ColorTint) return;
    Color c;
    switch (currentState()) {
        case SelectionState::Normal: c = _colors.normalColor; break;
        case SelectionState::Highlighted: c = _colors.highlightedColor; break;
        case SelectionState::Pressed: c = _colors.pressedColor; break;
        case SelectionState::Disabled: c = _colors.disabledColor; break;
    }
    float m = _colors.colorMultiplier;
    // The multiplier scales alpha as well: at 0.5, an alpha of 1 becomes 0.5.
    g->SetTint({c.r * m, c.g * m, c.b * m, c.a * m});
}

void Selectable::OnPointerDown(const PointerEventData&) {
    _pointerDown = true;
    ApplyTransition();
}

void Selectable::OnPointerUp(const PointerEventData&) {
    _pointerDown = false;
    ApplyTransition();
}

void Selectable::OnPointerEnter(const PointerEventData&) {
    _pointerInside = true;
    ApplyTransition();
}

void Selectable::OnPointerExit(const PointerEventData&) {
    _pointerInside = false;
    ApplyTransition();
}

void Selectable::Awake() {
    RectTransform::Of(gameObject());
    // A target chosen before Awake is kept.
    if (!_target) _target = GetComponent<Graphic>();
}

void Selectable::OnEnable() { ApplyTransition(); }

void Selectable::OnDisable() {
    // A widget switched off forgets the pointer, as if it had been released.
    _pointerDown = false;
    _pointerInside = false;
    if (Graphic* g = _target.Get(); g && _transition == Transition::ColorTint) g->SetTint(Color::white());
}

void Selectable::LateUpdate() { ApplyTransition(); }

}  // namespace engine

#include "engine/ui/Button.h"

namespace engine {

void Button::Press() {
    if (!IsInteractable()) return;
    _onClick.Raise();
}

void Button::OnPointerClick(const PointerEventData&) { Press(); }

}  // namespace engine

/*
 * Turns a pointer click into an onClick event and makes sure the object has a rectangle.
 */
#include "engine/ui/PointerClickCatcher.h"

#include "engine/core/GameObject.h"
#include "engine/ui/RectTransform.h"

namespace engine {

void PointerClickCatcher::OnPointerClick(const PointerEventData&) { _onClick.Raise(); }

void PointerClickCatcher::Awake() {
    // An existing RectTransform keeps its layout.
    if (GetComponent<RectTransform>()) return;
    gameObject().AddComponent<RectTransform>()->Stretch();
}

}  // namespace engine

/*
 * Hides the panel before raising OnClick, so a listener may show it again.
 */
#include "game/world/HideActivePanel.h"

#include "engine/core/GameObject.h"

void HideActivePanel::OnPointerClick(const engine::PointerEventData&) {
    gameObject().SetActive(false);
    OnClick.Raise();
}

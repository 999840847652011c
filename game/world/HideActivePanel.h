#pragma once
// A full-screen tap catcher: a click on it hides its own object, then raises OnClick.
// Its object needs a raycast target (a PointerClickCatcher or an image) to be hit.
#include "engine/core/Component.h"
#include "engine/core/Event.h"
#include "engine/ui/PointerEvents.h"

class HideActivePanel : public engine::Component, public engine::IPointerClickHandler {
public:
    engine::Event<> OnClick;

    void OnPointerClick(const engine::PointerEventData& e) override;
};

#pragma once
// A push button: a press and a release on it raise onClick, when it is interactable.
#include "engine/core/Event.h"
#include "engine/ui/Selectable.h"

namespace engine {

class Button : public Selectable, public IPointerClickHandler {
public:
    Event<>& onClick() { return _onClick; }
    // Clicks the button from code (a script or a bot): raises onClick when it is
    // active and interactable, as a pointer click would.
    void Press();

    void OnPointerClick(const PointerEventData& e) override;

private:
    Event<> _onClick;
};

}  // namespace engine

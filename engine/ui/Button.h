#pragma once
// A push button: a press and a release on it raise onClick, when it is interactable.
#include <vector>

#include "engine/core/Event.h"
#include "engine/ui/Selectable.h"

namespace engine {

class Button : public Selectable, public IPointerClickHandler {
public:
    Button();
    ~Button() override;

    // Every button of the run that is not yet destroyed, shown or not, in the order
    // they were made (a search of every component finds them in the same order).
    static const std::vector<Button*>& All();

    Event<>& onClick() { return _onClick; }
    // Clicks the button from code (a script or a bot): raises onClick when it is
    // active and interactable, as a pointer click would.
    void Press();

    void OnPointerClick(const PointerEventData& e) override;

private:
    Event<> _onClick;
};

}  // namespace engine

/*
 * Keeps a per-run list of buttons from construction to destruction, and sends pointer clicks and
 * scripted presses through one interactable check.
 */
#include "engine/ui/Button.h"

#include <algorithm>

#include "engine/core/RunState.h"

namespace engine {
namespace {
struct Buttons {
    std::vector<Button*> all;
};
}  // namespace

Button::Button() { PerRun<Buttons>::Get().all.push_back(this); }

Button::~Button() {
    // Find can answer null, and then there is no list to leave.
    if (Buttons* buttons = PerRun<Buttons>::Find()) std::erase(buttons->all, this);
}

const std::vector<Button*>& Button::All() { return PerRun<Buttons>::Get().all; }

void Button::Press() {
    if (!IsInteractable()) return;
    _onClick.Raise();
}

void Button::OnPointerClick(const PointerEventData&) { Press(); }

}  // namespace engine

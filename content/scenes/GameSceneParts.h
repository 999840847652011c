#pragma once
// The parts of the game scene: its interface (the six windows, the coin balance, the
// popups). The world is content/world/WorldTemplates.h.

class GameController;

namespace content {

// The canvas with the UIController, its windows and controls, bound to `gc`.
void BuildGameUi(GameController& gc);

}  // namespace content

#pragma once
// The parts of the game scene: its interface (the six windows, the coin balance, the
// popups) and the plain test map with its fill points.

class GameController;

namespace content {

// The canvas with the UIController, its windows and controls, bound to `gc`.
void BuildGameUi(GameController& gc);

// A plain fenced meadow sized by the level's MapSize, with a few rocks, the herd's
// "PlayerPoint" and fill points on which loose animals are placed when the round loads.
void BuildTestMap();

}  // namespace content

#pragma once
// What an editor would hold: the scenes with their build indices and the templates.

namespace content {

// Build indices of the scenes.
inline constexpr int kAppPreLoadingIndex = 0;
inline constexpr int kGameIndex = 1;

// Registers every scene and template of the game with the engine.
void RegisterContent();

void RegisterAppPreLoadingScene();
void RegisterGameScene();
// The cross-promo screen templates "Interstitial_Ad" and "VideoIncut_Ad".
void RegisterPromoScreens();

}  // namespace content

#pragma once
// What an editor would hold: the scenes with their build indices and the templates.
#include "app/ScenesName.h"

namespace content {

// Build indices of the scenes (declared with their names in app/ScenesName.h).
inline constexpr int kAppPreLoadingIndex = SceneSystem::BuildIndex(SceneSystem::ScenesName::AppPreLoading);
inline constexpr int kGameIndex = SceneSystem::BuildIndex(SceneSystem::ScenesName::Game);

// Registers every scene and template of the game with the engine.
void RegisterContent();

void RegisterAppPreLoadingScene();
void RegisterGameScene();
// The cross-promo screen templates "Interstitial_Ad" and "VideoIncut_Ad".
void RegisterPromoScreens();
// The rate prompt's screen template "RateUSPopup".
void RegisterRateUSPopup();

}  // namespace content

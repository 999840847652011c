#pragma once
#include <string>

namespace SceneSystem {

// The application's scenes; a scene's name is the text of its enumerator.
enum class ScenesName { AppPreLoading = 0, Game = 1, Loading = 2, Main = 3, MainMenu = 4, GameLevel = 5 };

std::string ToString(ScenesName scene);

}  // namespace SceneSystem

#pragma once
// The application's scenes, declared here once: a scene's name is the text of its
// enumerator and its build index is the enumerator's value.
#include <optional>
#include <string>

namespace SceneSystem {

enum class ScenesName { AppPreLoading = 0, Game = 1, Loading = 2, Main = 3, MainMenu = 4, GameLevel = 5 };

// The enumerator's text; empty for a value that names no scene.
std::string ToString(ScenesName scene);
constexpr int BuildIndex(ScenesName scene) { return int(scene); }
// The scene at a build index, if any.
std::optional<ScenesName> SceneAtBuildIndex(int buildIndex);

}  // namespace SceneSystem

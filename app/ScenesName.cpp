/*
 * Converts scenes to names and build indexes to scenes, with range checks in both directions.
 */
#include "app/ScenesName.h"

#include <array>

namespace SceneSystem {

namespace {
// Indexed by enumerator value, so the order must match ScenesName: GameLevel is 5 and reads the
// sixth entry.
constexpr std::array<const char*, 6> kNames = {"AppPreLoading", "Game", "Loading", "Main", "MainMenu", "GameLevel"};
}

std::string ToString(ScenesName scene) {
    const int i = BuildIndex(scene);
    return i >= 0 && size_t(i) < kNames.size() ? kNames[size_t(i)] : std::string();
}

std::optional<ScenesName> SceneAtBuildIndex(int buildIndex) {
    if (buildIndex < 0 || size_t(buildIndex) >= kNames.size()) return std::nullopt;
    return ScenesName(buildIndex);
}

}  // namespace SceneSystem

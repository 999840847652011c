#include "app/ScenesName.h"

namespace SceneSystem {

std::string ToString(ScenesName scene) {
    switch (scene) {
        case ScenesName::AppPreLoading: return "AppPreLoading";
        case ScenesName::Game: return "Game";
        case ScenesName::Loading: return "Loading";
        case ScenesName::Main: return "Main";
        case ScenesName::MainMenu: return "MainMenu";
        case ScenesName::GameLevel: return "GameLevel";
    }
    return "AppPreLoading";
}

}  // namespace SceneSystem

/*
 * Keeps the controller behind the facade in per-run storage, starting with the empty one, and
 * holds the stored first-start marker.
 */
#include "ads/GlobalAds.h"

#include "engine/core/RunState.h"
#include "engine/prefs/PlayerPrefs.h"

namespace GlobalAdsService {

namespace detail {
// An unset key reads as 1 and gives true; a stored 0 or 2 gives false.
bool ReadFirstStart() { return engine::PlayerPrefs::GetInt("IS_FIRST_START", 1) == 1; }
void WriteFirstStart(bool value) { engine::PlayerPrefs::SetInt("IS_FIRST_START", value ? 1 : 0); }
}  // namespace detail

namespace {
struct FacadeState {
    std::shared_ptr<IGlobalAdController> _globalAdController = std::make_shared<EmptyGlobalAdsController>();
};
}  // namespace

std::shared_ptr<IGlobalAdController>& GlobalAds::_globalAdController() {
    return engine::PerRun<FacadeState>::Get()._globalAdController;
}

IGlobalAdController& GlobalAds::Controller() { return *_globalAdController(); }

void GlobalAds::Init(std::shared_ptr<IGlobalAdController> globalAdController) {
    if (!globalAdController) return;  // keep a controller in place: the facade never answers with none
    // Put in place before its Init runs, so facade calls made during Init already reach the new
    // controller.
    _globalAdController() = globalAdController;
    globalAdController->Init();
}

}  // namespace GlobalAdsService

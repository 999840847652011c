#include "ads/GlobalAds.h"

namespace GlobalAdsService {

std::shared_ptr<IGlobalAdController>& GlobalAds::_globalAdController() {
    static std::shared_ptr<IGlobalAdController> controller = std::make_shared<EmptyGlobalAdsController>();
    return controller;
}

IGlobalAdController& GlobalAds::Controller() { return *_globalAdController(); }

void GlobalAds::Init(std::shared_ptr<IGlobalAdController> globalAdController) {
    if (!globalAdController) return;  // keep a controller in place: the facade never answers with none
    _globalAdController() = std::move(globalAdController);
    _globalAdController()->Init();
}

}  // namespace GlobalAdsService

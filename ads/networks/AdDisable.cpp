/*
 * Keeps a controller's identifiers and adapters in step: setting identifiers through the base
 * class pushes their disabled flags into the adapters installed at that moment, so adapters are
 * installed first.
 */
#include "ads/networks/AdDisable.h"

#include "ads/AdsLogger.h"

namespace AdsSystem {

void AdControllerBase::SetIds(AdIdsPtr ids) {
    // A null argument becomes a default AdIds, so the flag reads below have an object to read.
    _ids = ids ? std::move(ids) : std::make_shared<AdIds>();
    if (auto* banner = Banner()) banner->SetDisabled(_ids->BannerDisabled);
    if (auto* reward = Reward()) reward->SetDisabled(_ids->RewardDisabled);
    if (auto* inter = Interstitial()) inter->SetDisabled(_ids->InterstitialDisabled);
}

void AdControllerBase::InstallDoNothing() {
    _banner.Own(std::make_unique<AdDisableBanner>());
    _interstitial.Own(std::make_unique<AdDisableInterstitial>());
    _reward.Own(std::make_unique<AdDisableReward>());
}

void AdControllerBase::DisabledSetUp() {
    AdsLogger::LocalLog(std::string(ToString(Source())) + ": DISABLED");
    InstallDoNothing();
}

void AdControllerBase::LogInited() { AdsLogger::LocalLog(std::string(ToString(Source())) + ": INITED"); }

void AdDisableController::Init(AdIdsPtr ids) {
    AdsLogger::LocalLog("Init disable ad");
    InstallDoNothing();
    SetIdsWithoutFlags(std::move(ids));
}

}  // namespace AdsSystem

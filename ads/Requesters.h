#pragma once
// The standard requesters: each asks the networks of its request order for one
// format, falls back from the first network to the second on a failed load, and shows
// through the network whose adapter it asked last.
#include <optional>

#include "ads/AdInterfaces.h"

namespace AdsSystem {

class DefauldBannerRequester : public IBannerRequester {
public:
    void SetSequences(AdSequence adControllers) override { _adControllers = std::move(adControllers); }
    // Before a full-screen ad: rebuilds the banner when `source` is the current banner's
    // network, otherwise requests one only when no network holds or loads a banner.
    void UpdateBanner(AD_SOURCE source) override;
    void Show(Callback shownCalback, Callback hidedCalback) override;
    void Hide() override;
    void Request(BannerSize size, BannerPosition position, BoolCallback loadedCallback) override;

    IAdBunner* CurrentBanner() const { return _currentController ? _currentController->Banner() : nullptr; }
    const AdControllerPtr& CurrentController() const { return _currentController; }

private:
    void RequestAndShow();

    std::optional<AdSequence> _adControllers;
    AdControllerPtr _currentController;
};

class DefauldInterstitialRequester : public IInterstitialRequester {
public:
    AdControllerPtr CurrentController() override { return _currentController; }
    IAdInterstitial* CurrentInterstitial() override {
        return _currentController ? _currentController->Interstitial() : nullptr;
    }
    void SetSequences(AdSequence adControllers) override { _adControllers = std::move(adControllers); }
    void Show(Callback shownCalback, Callback hidedCalback) override;
    void Request(BoolCallback loadedCallback) override;
    // Address one network directly, outside the request order; the current network
    // stays as it is.
    void Show(const AdControllerPtr& adController, Callback shownCalback, Callback hidedCalback) override;
    void Request(const std::string& id, const AdControllerPtr& adController, BoolCallback loadedCallback) override;

private:
    std::optional<AdSequence> _adControllers;
    AdControllerPtr _currentController;
};

class DefauldRewardRequester : public IRewardRequester {
public:
    IAdReward* CurrentReward() override { return _currentController ? _currentController->Reward() : nullptr; }
    AdControllerPtr CurrentController() override { return _currentController; }
    void SetSequences(AdSequence adControllers) override { _adControllers = std::move(adControllers); }
    void Show(Callback shownCallback, Callback closedCallback, Callback watchedCallback) override;
    void Request(BoolCallback loadedCallback) override;

private:
    std::optional<AdSequence> _adControllers;
    AdControllerPtr _currentController;
};

}  // namespace AdsSystem

#pragma once
// The interfaces between the ads manager and the networks: a network controller owns
// one adapter per format; the three requesters ask the networks in the request order.
//
// Adapter contract: Request reports through its bool callback (true loaded, false
// failed or disabled); while a load is in flight InRequesting is true and a further
// Request only replaces the pending callback; when already loaded, Request reports true
// at once. Show does nothing unless loaded. A rewarded Show ends with exactly one of
// the closed callback (closed early) and the watched callback (reward earned).
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "ads/AdTypes.h"
#include "engine/core/Callback.h"

namespace AdsSystem {

using engine::BoolCallback;
using engine::Callback;

class IAdBunner {
public:
    virtual ~IAdBunner() = default;
    virtual bool IsLoaded() = 0;
    virtual bool InRequesting() = 0;
    virtual bool Disabled() = 0;
    virtual void SetDisabled(bool value) = 0;
    virtual void Show(Callback shownCalback, Callback hidedCalback) = 0;
    virtual void Request(const std::string& id, BannerSize size, BannerPosition position,
                         BoolCallback loadedCallback) = 0;
    virtual void Unsubscribe() = 0;
    virtual void Dispose() = 0;
};

class IAdInterstitial {
public:
    virtual ~IAdInterstitial() = default;
    virtual bool IsLoaded() = 0;
    virtual bool Disabled() = 0;
    virtual void SetDisabled(bool value) = 0;
    virtual bool InRequesting() = 0;
    virtual void Show(Callback shownCalback, Callback hidedCalback) = 0;
    virtual void Request(const std::string& id, BoolCallback loadedCallback) = 0;
    virtual void Unsubscribe() = 0;
};

class IAdReward {
public:
    virtual ~IAdReward() = default;
    virtual bool Disabled() = 0;
    virtual void SetDisabled(bool value) = 0;
    virtual bool InRequesting() = 0;
    virtual bool IsLoaded() = 0;
    virtual void Show(Callback shownCallback, Callback closedCallback, Callback watchedCallback) = 0;
    virtual void Request(const std::string& id, BoolCallback loadedCallback) = 0;
    virtual void Unsubscribe() = 0;
};

// One network. The adapters it answers may change (a disabled set-up installs the
// do-nothing family); an adapter that is a component reads as none once destroyed.
class IAdController {
public:
    virtual ~IAdController() = default;
    virtual AD_SOURCE Source() = 0;
    virtual IAdBunner* Banner() = 0;
    virtual IAdInterstitial* Interstitial() = 0;
    virtual IAdReward* Reward() = 0;
    virtual AdIdsPtr Ids() = 0;
    virtual void SetIds(AdIdsPtr ids) = 0;
    virtual bool Disabled() = 0;
    virtual void SetDisabled(bool value) = 0;
    virtual void Init(AdIdsPtr ids) = 0;
    virtual void OnAdsEnabled() = 0;
};
using AdControllerPtr = std::shared_ptr<IAdController>;
// A request order; an absent sequence (std::nullopt) serves nothing.
using AdSequence = std::vector<AdControllerPtr>;

}  // namespace AdsSystem

class IBannerRequester {
public:
    virtual ~IBannerRequester() = default;
    virtual void SetSequences(AdsSystem::AdSequence adControllers) = 0;
    virtual void UpdateBanner(AdsSystem::AD_SOURCE source) = 0;
    virtual void Show(engine::Callback shownCalback, engine::Callback hidedCalback) = 0;
    virtual void Hide() = 0;
    virtual void Request(AdsSystem::BannerSize size, AdsSystem::BannerPosition position,
                         engine::BoolCallback loadedCallback) = 0;
};

class IInterstitialRequester {
public:
    virtual ~IInterstitialRequester() = default;
    virtual AdsSystem::AdControllerPtr CurrentController() = 0;
    virtual AdsSystem::IAdInterstitial* CurrentInterstitial() = 0;
    virtual void SetSequences(AdsSystem::AdSequence adControllers) = 0;
    virtual void Show(engine::Callback shownCalback, engine::Callback hidedCalback) = 0;
    virtual void Request(engine::BoolCallback loadedCallback) = 0;
    virtual void Show(const AdsSystem::AdControllerPtr& adController, engine::Callback shownCalback,
                      engine::Callback hidedCalback) = 0;
    virtual void Request(const std::string& id, const AdsSystem::AdControllerPtr& adController,
                         engine::BoolCallback loadedCallback) = 0;
};

class IRewardRequester {
public:
    virtual ~IRewardRequester() = default;
    virtual AdsSystem::IAdReward* CurrentReward() = 0;
    virtual AdsSystem::AdControllerPtr CurrentController() = 0;
    virtual void SetSequences(AdsSystem::AdSequence adControllers) = 0;
    virtual void Show(engine::Callback shownCallback, engine::Callback closedCallback,
                      engine::Callback watchedCallback) = 0;
    virtual void Request(engine::BoolCallback loadedCallback) = 0;
};

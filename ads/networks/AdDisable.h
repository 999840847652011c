#pragma once
// The do-nothing family: installed while a network runs its disabled set-up. Nothing
// is ever loaded; a load callback hears false at once. Also the base every network
// controller builds on: its current adapters, its identifiers and the disabled set-up.
#include <functional>

#include "ads/AdInterfaces.h"
#include "engine/core/Object.h"

namespace AdsSystem {

// An adapter's pending callbacks are copied before they run: they may request again and
// replace themselves.
inline void Answer(const BoolCallback& callback, bool result) {
    BoolCallback copy = callback;
    engine::Invoke(copy, result);
}
inline void Call(const Callback& callback) {
    Callback copy = callback;
    engine::Invoke(copy);
}

class AdDisableBanner : public IAdBunner {
public:
    bool IsLoaded() override { return false; }
    bool InRequesting() override { return false; }
    bool Disabled() override { return _disabled; }
    void SetDisabled(bool value) override { _disabled = value; }
    void Show(Callback, Callback) override {}
    void Request(const std::string&, BannerSize, BannerPosition, BoolCallback loadedCallback) override {
        engine::Invoke(loadedCallback, false);
    }
    void Unsubscribe() override {}
    void Dispose() override {}

private:
    bool _disabled = false;
};

class AdDisableInterstitial : public IAdInterstitial {
public:
    bool IsLoaded() override { return false; }
    bool Disabled() override { return _disabled; }
    void SetDisabled(bool value) override { _disabled = value; }
    bool InRequesting() override { return false; }
    void Show(Callback, Callback) override {}
    void Request(const std::string&, BoolCallback loadedCallback) override { engine::Invoke(loadedCallback, false); }
    void Unsubscribe() override {}
    void Destroy() {}

private:
    bool _disabled = false;
};

class AdDisableReward : public IAdReward {
public:
    bool Disabled() override { return _disabled; }
    void SetDisabled(bool value) override { _disabled = value; }
    bool InRequesting() override { return false; }
    bool IsLoaded() override { return false; }
    void Show(Callback, Callback, Callback) override {}
    void Request(const std::string&, BoolCallback loadedCallback) override { engine::Invoke(loadedCallback, false); }
    void Unsubscribe() override {}

private:
    bool _disabled = false;
};

// A controller's current adapter of one format: a plain object it owns, or a
// component, which reads as none once destroyed.
template <class I>
class AdapterSlot {
public:
    void Own(std::unique_ptr<I> adapter) {
        _own = std::move(adapter);
        _component = nullptr;
    }
    template <class C>
    void Refer(C* component) {
        _own.reset();
        _component = [ref = engine::Ref<C>(component)]() -> I* { return ref.Get(); };
    }
    I* Get() const { return _own ? _own.get() : _component ? _component() : nullptr; }

private:
    std::unique_ptr<I> _own;
    std::function<I*()> _component;
};

// Holds a network's current adapters and identifiers; writing Ids pushes the three
// disabled flags into the adapters.
class AdControllerBase : public IAdController {
public:
    IAdBunner* Banner() override { return _banner.Get(); }
    IAdInterstitial* Interstitial() override { return _interstitial.Get(); }
    IAdReward* Reward() override { return _reward.Get(); }
    AdIdsPtr Ids() override { return _ids; }
    void SetIds(AdIdsPtr ids) override;
    bool Disabled() override { return _disabled; }
    void SetDisabled(bool value) override { _disabled = value; }

protected:
    // Writes "<SOURCE>: DISABLED" and installs the do-nothing adapters.
    void DisabledSetUp();
    // Writes "<SOURCE>: INITED".
    void LogInited();
    void SetIdsWithoutFlags(AdIdsPtr ids) { _ids = std::move(ids); }
    void InstallDoNothing();

    AdapterSlot<IAdBunner> _banner;
    AdapterSlot<IAdInterstitial> _interstitial;
    AdapterSlot<IAdReward> _reward;

private:
    AdIdsPtr _ids = std::make_shared<AdIds>();
    bool _disabled = false;
};

class AdDisableController : public AdControllerBase {
public:
    AD_SOURCE Source() override { return AD_SOURCE::NONE; }
    // Writes "Init disable ad" and installs the do-nothing adapters.
    void Init(AdIdsPtr ids) override;
    void OnAdsEnabled() override {}
    void SetIds(AdIdsPtr ids) override { SetIdsWithoutFlags(std::move(ids)); }
};

}  // namespace AdsSystem

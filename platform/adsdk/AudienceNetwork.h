#pragma once
// The Audience Network client-library calls the adapters make, served by the sandbox
// networks. Callbacks are invoked on the library's own thread; subscribe before
// loading. Every ad object is registered with a scene object and disposed by its owner.
#include <memory>
#include <string>

#include "engine/core/Event.h"

namespace engine {
class GameObject;
}

namespace adsdk::audience {

using Callback = engine::Event<>;
using ErrorCallback = engine::Event<const std::string&>;  // the error text

enum class AdSize { BANNER_HEIGHT_50 };

class AdUtility {
public:
    // The screen height in the library's points.
    static float Height();
};

class AdView {
public:
    AdView(const std::string& placementId, AdSize size);
    ~AdView();
    AdView(const AdView&) = delete;
    AdView& operator=(const AdView&) = delete;

    void Register(engine::GameObject* owner) { _owner = owner; }
    Callback& AdViewDidLoad();
    ErrorCallback& AdViewDidFailWithError();
    Callback& AdViewWillLogImpression();
    Callback& AdViewDidClick();

    void LoadAd();
    bool Show(float y);  // at the top (0) or at the bottom (a negative y)
    bool ShowTop() { return Show(0); }
    bool ShowBottom() { return Show(-1); }
    bool Show(float x, float y);
    void Dispose();

private:
    struct Impl;
    std::shared_ptr<Impl> _impl;
    engine::GameObject* _owner = nullptr;
};

class InterstitialAd {
public:
    explicit InterstitialAd(const std::string& placementId);
    ~InterstitialAd();
    InterstitialAd(const InterstitialAd&) = delete;
    InterstitialAd& operator=(const InterstitialAd&) = delete;

    void Register(engine::GameObject* owner) { _owner = owner; }
    Callback& InterstitialAdDidLoad();
    ErrorCallback& InterstitialAdDidFailWithError();
    Callback& InterstitialAdWillLogImpression();
    Callback& InterstitialAdDidClick();
    Callback& InterstitialAdDidClose();
    Callback& InterstitialAdActivityDestroyed();

    void LoadAd();
    bool IsValid() const;
    bool Show();
    void Dispose();

private:
    struct Impl;
    std::shared_ptr<Impl> _impl;
    engine::GameObject* _owner = nullptr;
};

struct RewardData {
    std::string UserId;
    std::string Currency;
};

class RewardedVideoAd {
public:
    RewardedVideoAd(const std::string& placementId, RewardData rewardData);
    ~RewardedVideoAd();
    RewardedVideoAd(const RewardedVideoAd&) = delete;
    RewardedVideoAd& operator=(const RewardedVideoAd&) = delete;

    void Register(engine::GameObject* owner) { _owner = owner; }
    Callback& RewardedVideoAdDidLoad();
    ErrorCallback& RewardedVideoAdDidFailWithError();
    Callback& RewardedVideoAdWillLogImpression();
    Callback& RewardedVideoAdDidClick();
    Callback& RewardedVideoAdDidSucceed();  // the reward was granted
    Callback& RewardedVideoAdDidFail();     // the reward was refused
    Callback& RewardedVideoAdDidClose();
    Callback& RewardedVideoAdActivityDestroyed();

    void LoadAd();
    bool IsValid() const;
    bool Show();
    void Dispose();
    const RewardData& rewardData() const { return _rewardData; }

private:
    struct Impl;
    std::shared_ptr<Impl> _impl;
    RewardData _rewardData;
    engine::GameObject* _owner = nullptr;
};

}  // namespace adsdk::audience

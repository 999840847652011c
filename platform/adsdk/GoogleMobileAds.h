/*
 * Declares one handle class per ad format, each hiding its state behind a shared Impl. The usual
 * order is to construct, subscribe through the On functions, load, wait for the loaded
 * notification and then show; a full-screen ad needs a new load after each show.
 */
#pragma once
// The AdMob (Google Mobile Ads) client-library calls the adapters make, served by the
// sandbox networks. Notifications are raised on the library's own thread; subscribe
// before loading.
#include <memory>
#include <string>

#include "engine/core/Event.h"

namespace adsdk::detail {
struct Unit;
}

namespace adsdk::admob {

class MobileAds {
public:
    static void Initialize(const std::string& appId);
    static const std::string& AppId();
};

// A request built with no options.
struct AdRequest {};

enum class AdSize { Banner, Leaderboard, MediumRectangle, SmartBanner };  // 320×50, 728×90, 300×250, smart
enum class AdPosition { Top, Bottom };

using Notification = engine::Event<>;
using FailedNotification = engine::Event<const std::string&>;  // the message

class BannerView {
public:
    BannerView(const std::string& adUnitId, AdSize size, AdPosition position);
    ~BannerView();
    // Copying is forbidden because the destructor destroys the ad: a copy going out of scope would
    // take away the ad of the other object.
    BannerView(const BannerView&) = delete;
    BannerView& operator=(const BannerView&) = delete;

    // The reference leads to the event inside the Impl, so it must not be used after the view is
    // gone.
    Notification& OnAdLoaded();
    FailedNotification& OnAdFailedToLoad();
    Notification& OnAdOpening();
    Notification& OnAdClosed();
    Notification& OnAdLeavingApplication();

    void LoadAd(const AdRequest& request);
    void Show();
    // Reversible by Show, unlike Destroy.
    void Hide();
    void Destroy();
    AdSize size() const { return _size; }
    AdPosition position() const { return _position; }

private:
    // Only declared here, so users of this header do not depend on the sandbox's unit types.
    struct Impl;
    std::shared_ptr<Impl> _impl;
    AdSize _size;
    AdPosition _position;
};

class InterstitialAd {
public:
    explicit InterstitialAd(const std::string& adUnitId);
    ~InterstitialAd();
    InterstitialAd(const InterstitialAd&) = delete;
    InterstitialAd& operator=(const InterstitialAd&) = delete;

    Notification& OnAdLoaded();
    FailedNotification& OnAdFailedToLoad();
    Notification& OnAdOpening();
    Notification& OnAdClosed();
    Notification& OnAdLeavingApplication();

    void LoadAd(const AdRequest& request);
    // Turns false again as soon as the ad is shown or a new load begins.
    bool IsLoaded() const;
    void Show();
    void Destroy();

private:
    struct Impl;
    std::shared_ptr<Impl> _impl;
};

// The one shared rewarded-video object of the run.
class RewardBasedVideoAd {
public:
    static RewardBasedVideoAd& Instance();

    Notification& OnAdLoaded();
    FailedNotification& OnAdFailedToLoad();
    Notification& OnAdOpening();
    Notification& OnAdStarted();
    // Comes while the ad is still open, before OnAdClosed.
    Notification& OnAdRewarded();
    Notification& OnAdClosed();
    Notification& OnAdLeavingApplication();

    void LoadAd(const AdRequest& request, const std::string& adUnitId);
    bool IsLoaded() const;
    void Show();

    // Public because Instance builds the object through std::make_unique; callers use Instance.
    RewardBasedVideoAd();
    ~RewardBasedVideoAd();

private:
    struct Impl;
    std::shared_ptr<Impl> _impl;
};

}  // namespace adsdk::admob

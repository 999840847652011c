#pragma once
// The single entry point of cross-promotion: loads promos of the two formats (the
// promo interstitial, INTER, and the video in-cut, INCUT), tells whether one is ready,
// prepares, shows and hides it, and reports loads, shows, clicks and closes through
// its events. Init must run before anything else; a second Init does nothing.
//
// In six names the "С" after "In" is the Cyrillic capital Es (U+0421); callers bind
// to them as written.
#include <string>

#include "crosspromo/AdData.h"
#include "engine/core/Callback.h"
#include "engine/core/Event.h"
#include "engine/math/Math.h"
#include "platform/http/Http.h"

namespace CrossPromoSystem {

class LoadController;
class InterstitialController;
class VideoIncutController;

class CrossPromo {
public:
    static void Init();
    static bool IsInited();

    static void RequestInterstitial();
    static void RequestVideoInCut();

    // The current promo of the format exists and its video is stored.
    static bool InterstitialLoaded();
    static bool VideoIncutLoaded();
    static bool InterstitiaIsShown();
    static bool VideoIncutIsShown();

    // Prepares the current promo's video on its screen without showing it; onPrepared
    // runs once the video can play (never when there is no ready promo).
    static void PrepareInterstitial(engine::Callback onPrepared);
    static void PrepareVideoInCut(engine::Callback onPrepared);
    static void ShowInterstitial();
    static void ShowVideoInCut();
    // Hides the interstitial without a close event.
    static void HideInterstitial();
    // Hides the in-cut and raises OnVideoInСutClose.
    static void HideVideoInСut();
    // Places the in-cut panel: anchored position, size delta and anchors (fractions of
    // the parent rectangle).
    static void SetVideoInСutPosition(engine::Vector2 position, engine::Vector2 size, engine::Vector2 anchorMin,
                                      engine::Vector2 anchorMax);

    // Settings, filled by Init and replaceable afterwards (the next request uses them).
    static const std::string& Identifier();
    static void SetIdentifier(std::string value);
    static const std::string& UniqueIdentifier();
    static void SetUniqueIdentifier(std::string value);
    static const std::string& AppVersion();
    static void SetAppVersion(std::string value);
    // The first request of each format after installation is answered from the
    // built-in promo (default true).
    static bool FirstPreloadLocal();
    static void SetFirstPreloadLocal(bool value);

    // The promo server's base address (scheme and host, "--promo-server").
    static const std::string& ServerBaseUrl();
    static void SetServerBaseUrl(std::string value);
    // Limits of the catalogue and video downloads.
    static platform::HttpLimits& CatalogueLimits();
    static platform::HttpLimits& VideoLimits();

    // The loader and show controllers (none before Init).
    static LoadController* Loader();
    static InterstitialController* Interstitial();
    static VideoIncutController* VideoIncut();

    static inline engine::Event<> OnInterstitialLoaded;
    static inline engine::Event<> OnInterstitialFailedLoad;
    static inline engine::Event<> OnVideoIncutLoaded;
    static inline engine::Event<> OnVideoInСutFailedLoad;
    static inline engine::Event<> OnInterstitialShow;
    static inline engine::Event<> OnInterstitialClick;
    static inline engine::Event<> OnInterstitialClose;
    static inline engine::Event<> OnVideoInСutShow;
    static inline engine::Event<> OnVideoInСutClick;
    static inline engine::Event<> OnVideoInСutClose;
};

// The base address used when none is set: the local promo server's default.
inline constexpr const char* kDefaultPromoServer = "http://127.0.0.1:8642";

}  // namespace CrossPromoSystem

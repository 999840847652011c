/*
 * Puts a static front on state kept per run: the load controller, one show controller per format
 * and the settings. Init creates the controllers and forwards their events to the static ones, so
 * callers need not know them. A request goes to the load controller, which stores the promo of
 * each format; the ready checks and the prepare and show calls then read that stored promo. Before
 * Init the controllers are null, and calls that need them do nothing or return false.
 */
#include "crosspromo/CrossPromo.h"

#include "ads/plugin/Android.h"
#include "ads/plugin/Karvona.h"

#include <memory>

#include "ads/plugin/Karvona.h"
#include "crosspromo/CrossPromoLogger.h"
#include "crosspromo/LoadController.h"
#include "crosspromo/ShowControllers.h"
#include "engine/app/Application.h"
#include "engine/core/RunState.h"

namespace CrossPromoSystem {

using Log::CROSS_EVENT;
using Log::CrossPromoLogger;

namespace {

platform::HttpLimits CatalogueDefaults() {
    platform::HttpLimits l;
    // 30 seconds; the size limit below is 4 x 1,048,576 = 4,194,304 bytes.
    l.totalTimeoutMs = 30'000;
    l.maxBytes = 4u << 20;  // a catalogue of a thousand promos is well under 1 MB
    return l;
}

platform::HttpLimits VideoDefaults() {
    platform::HttpLimits l;
    // Ten minutes and 134,217,728 bytes, as videos are far larger than a catalogue.
    l.totalTimeoutMs = 600'000;
    l.maxBytes = 128u << 20;
    return l;
}

// Null controllers are how the other functions tell that Init has not run. The server address, the
// limits and FirstPreloadLocal have defaults here and can be set before Init, which leaves them
// alone.
struct CrossPromoState {
    bool _inited = false;
    std::unique_ptr<LoadController> _loadController;
    std::unique_ptr<VideoIncutController> _videoIncut;
    std::unique_ptr<InterstitialController> _interstitial;
    std::string Identifier;
    std::string UniqueIdentifier;
    std::string AppVersion;
    bool FirstPreloadLocal = true;
    std::string ServerBaseUrl = kDefaultPromoServer;
    platform::HttpLimits catalogueLimits = CatalogueDefaults();
    platform::HttpLimits videoLimits = VideoDefaults();
};

CrossPromoState& S() { return engine::PerRun<CrossPromoState>::Get(); }

std::string DeviceId() {
    return KarvonaSDK::OnAndroid() ? KarvonaSDK::Utils::GetDeviceId() : engine::Application::deviceUniqueIdentifier();
}

std::shared_ptr<AdData> Current(CROSS_TYPE type) {
    auto* lc = S()._loadController.get();
    // Null before Init, and also from the start of a new load until its catalogue answer arrives.
    if (!lc) return nullptr;
    return type == CROSS_TYPE::INCUT ? lc->VideoIncutData : lc->InterstitialData;
}

bool Ready(CROSS_TYPE type) {
    auto data = Current(type);
    // Having a promo is not enough: while its video downloads, and for the placeholder of a failed
    // load, VideoLoaded is false.
    return data && data->VideoLoaded;
}

}  // namespace

void CrossPromo::Init() {
    auto& s = S();
    if (s._inited) return;
    // These three overwrite values set earlier, so replacements must be set after Init.
    s.Identifier = engine::Application::identifier();
    s.UniqueIdentifier = DeviceId();
    s.AppVersion = engine::Application::version();

    s._loadController = std::make_unique<LoadController>();
    s._videoIncut = std::make_unique<VideoIncutController>();
    s._interstitial = std::make_unique<InterstitialController>();

    // The handlers capture nothing and raise static events, so listeners may subscribe before
    // Init.
    s._videoIncut->OnClick.Subscribe([] { OnVideoInСutClick.Raise(); });
    s._videoIncut->OnClose.Subscribe([] { OnVideoInСutClose.Raise(); });
    s._videoIncut->OnShown.Subscribe([] { OnVideoInСutShow.Raise(); });
    s._interstitial->OnClick.Subscribe([] { OnInterstitialClick.Raise(); });
    s._interstitial->OnClose.Subscribe([] { OnInterstitialClose.Raise(); });
    s._interstitial->OnShown.Subscribe([] { OnInterstitialShow.Raise(); });

    // Each finished load raises exactly one event, chosen by format and result.
    s._loadController->OnLoaded.Subscribe([](CROSS_TYPE type, bool ready) {
        if (type == CROSS_TYPE::INCUT)
            (ready ? OnVideoIncutLoaded : OnVideoInСutFailedLoad).Raise();
        else
            (ready ? OnInterstitialLoaded : OnInterstitialFailedLoad).Raise();
    });

    CrossPromoLogger::LogEvent(CROSS_EVENT::INITED);
    // Set last, so handlers of the INITED log event still see IsInited as false.
    s._inited = true;
}

bool CrossPromo::IsInited() { return S()._inited; }

void CrossPromo::RequestInterstitial() {
    if (auto* lc = S()._loadController.get()) lc->Load(CROSS_TYPE::INTER);
}

void CrossPromo::RequestVideoInCut() {
    if (auto* lc = S()._loadController.get()) lc->Load(CROSS_TYPE::INCUT);
}

bool CrossPromo::InterstitialLoaded() { return Ready(CROSS_TYPE::INTER); }
bool CrossPromo::VideoIncutLoaded() { return Ready(CROSS_TYPE::INCUT); }
// The pointer test comes first, so asking before Init gives false.
bool CrossPromo::InterstitiaIsShown() { return S()._interstitial && S()._interstitial->IsShown; }
bool CrossPromo::VideoIncutIsShown() { return S()._videoIncut && S()._videoIncut->IsShown; }

void CrossPromo::PrepareInterstitial(engine::Callback onPrepared) {
    // Without a controller the callback is dropped and does not run. The current promo is passed
    // on as it is, and may be null or not ready.
    if (auto* c = S()._interstitial.get()) c->PrepareVideo(Current(CROSS_TYPE::INTER), std::move(onPrepared));
}

void CrossPromo::PrepareVideoInCut(engine::Callback onPrepared) {
    if (auto* c = S()._videoIncut.get()) c->PrepareVideo(Current(CROSS_TYPE::INCUT), std::move(onPrepared));
}

void CrossPromo::ShowInterstitial() {
    if (auto* c = S()._interstitial.get()) c->Show(Current(CROSS_TYPE::INTER));
}

void CrossPromo::ShowVideoInCut() {
    if (auto* c = S()._videoIncut.get()) c->Show(Current(CROSS_TYPE::INCUT));
}

void CrossPromo::HideInterstitial() {
    if (auto* c = S()._interstitial.get()) c->Hide();
}

void CrossPromo::HideVideoInСut() {
    if (auto* c = S()._videoIncut.get()) c->Hide();
}

void CrossPromo::SetVideoInСutPosition(engine::Vector2 position, engine::Vector2 size, engine::Vector2 anchorMin,
                                       engine::Vector2 anchorMax) {
    // A position given before Init is not remembered and must be sent again.
    if (auto* c = S()._videoIncut.get()) c->SetPosition(position, size, anchorMin, anchorMax);
}

// The string getters return references into the state, so a later set shows through a reference
// that was kept.
const std::string& CrossPromo::Identifier() { return S().Identifier; }
void CrossPromo::SetIdentifier(std::string value) { S().Identifier = std::move(value); }
const std::string& CrossPromo::UniqueIdentifier() { return S().UniqueIdentifier; }
void CrossPromo::SetUniqueIdentifier(std::string value) { S().UniqueIdentifier = std::move(value); }
const std::string& CrossPromo::AppVersion() { return S().AppVersion; }
void CrossPromo::SetAppVersion(std::string value) { S().AppVersion = std::move(value); }
bool CrossPromo::FirstPreloadLocal() { return S().FirstPreloadLocal; }
void CrossPromo::SetFirstPreloadLocal(bool value) { S().FirstPreloadLocal = value; }
const std::string& CrossPromo::ServerBaseUrl() { return S().ServerBaseUrl; }
void CrossPromo::SetServerBaseUrl(std::string value) { S().ServerBaseUrl = std::move(value); }
// Returned by mutable reference so that callers can adjust single limits in place.
platform::HttpLimits& CrossPromo::CatalogueLimits() { return S().catalogueLimits; }
platform::HttpLimits& CrossPromo::VideoLimits() { return S().videoLimits; }

// The state keeps ownership; callers must not delete these pointers.
LoadController* CrossPromo::Loader() { return S()._loadController.get(); }
InterstitialController* CrossPromo::Interstitial() { return S()._interstitial.get(); }
VideoIncutController* CrossPromo::VideoIncut() { return S()._videoIncut.get(); }

}  // namespace CrossPromoSystem

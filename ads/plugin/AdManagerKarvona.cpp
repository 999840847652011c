/*
 * Drives ads through Java calls on the game's activity and turns the plug-in's replies into
 * events. Init makes the listener, fetches the activity and registers the listener with it; the
 * show, hide and ready calls then go to that same activity. Replies enter through OnInvoke, which
 * picks a handler by method name and argument count. The handler logs the reply and raises the
 * matching event, if there is one. Off Android none of the activity's methods is called.
 */
#include "ads/plugin/AdManagerKarvona.h"

#include <cctype>

#include "ads/plugin/AdverstingType.h"
#include "ads/plugin/Android.h"
#include "engine/core/Log.h"
#include "engine/core/RunState.h"

namespace KarvonaSDK {

using AdsSystem::AD_SOURCE;

namespace {

struct AdManagerState {
    java::Class _veltaPlayerClass{java::kPlayerClass};
    java::Object _veltaActivity;
    std::shared_ptr<VeltaAdListener> AdListener;
    bool _inited = false;
};

AdManagerState& M() { return engine::PerRun<AdManagerState>::Get(); }

std::string Upper(std::string s) {
    // The cast is needed because toupper is undefined for negative char values. The string is a
    // copy, so the caller's ad type stays in lower case for the comparisons.
    for (char& c : s) c = char(std::toupper(static_cast<unsigned char>(c)));
    return s;
}

// Compares the whole text and its case: "admob_inter" does not match "admob_inter_for_fb".
bool Is(const std::string& adType, const char* a) { return adType == a; }

// Calls one of the activity's show methods, on Android only.
template <class... A>
void Show(const char* line, const char* method, A... args) {
    if (!OnAndroid()) return;
    // Logged before the call, so the attempt is on record even if the Java side fails; the call's
    // result is dropped.
    engine::Log::Message(line);
    (void)M()._veltaActivity.Call(method, args...);
}

}  // namespace

// --- VeltaAdListener ---------------------------------------------------------

VeltaAdListener::VeltaAdListener() : java::Proxy(kInterface) {}

void VeltaAdListener::onLoaded(const std::string& adType) {
    engine::Log::Message("ADS: LOADED: " + Upper(adType));
    if (Is(adType, AdverstingType::FACEBOOK_REWARDED) || Is(adType, AdverstingType::ADMOB_REWARDED)) {
        // The source is stored before the event is raised, so a handler that reads it sees the
        // network of this ad. For "admob_rewarded" it becomes ADMOB, then OnRewordLoaded fires.
        RewardedSource = Is(adType, AdverstingType::FACEBOOK_REWARDED) ? AD_SOURCE::FB : AD_SOURCE::ADMOB;
        OnRewordLoaded.Raise();
    } else if (Is(adType, AdverstingType::FACEBOOK_BANNER) || Is(adType, AdverstingType::ADMOB_BANNER)) {
        // Banners raise their event without recording a network.
        OnBannerLoaded.Raise();
    } else if (Is(adType, AdverstingType::FACEBOOK_INTERSTITIAL) || Is(adType, AdverstingType::ADMOB_INTERSTITIAL)) {
        InterstitialSource = Is(adType, AdverstingType::FACEBOOK_INTERSTITIAL) ? AD_SOURCE::FB : AD_SOURCE::ADMOB;
        OnInterstitialLoaded.Raise();
    }
}

void VeltaAdListener::onClosed(const std::string& adType) {
    engine::Log::Message("ADS: CLOSED: " + Upper(adType));
    if (Is(adType, AdverstingType::FACEBOOK_REWARDED) || Is(adType, AdverstingType::ADMOB_REWARDED))
        OnRewordClosed.Raise();
    else if (Is(adType, AdverstingType::FACEBOOK_INTERSTITIAL) || Is(adType, AdverstingType::ADMOB_INTERSTITIAL))
        OnInterstitialClosed.Raise();
}

void VeltaAdListener::onReward() {
    engine::Log::Message("ADS: REWARDED");
    OnReworded.Raise();
}

bool VeltaAdListener::OnInvoke(const std::string& method, const java::Args& args) {
    // Java may pass a null String; it reads as an empty ad type.
    auto text = [&]() -> std::string {
        // Reads args[0], so it may run only after the argument count has been checked, as the
        // tests below do.
        const std::string* s = args[0].As<std::string>();
        return s ? *s : std::string();
    };
    if (method == "onLoaded" && args.size() == 1) onLoaded(text());
    else if (method == "onClosed" && args.size() == 1) onClosed(text());
    else if (method == "onReward" && args.empty()) onReward();
    else return false;
    // True means a handler ran. An unknown name, or a known one with the wrong number of
    // arguments, has already returned false.
    return true;
}

// --- AdManagerKarvona --------------------------------------------------------

void AdManagerKarvona::Init() {
    auto& s = M();
    // Made before the platform test, so AdListener() gives an object to subscribe to off Android
    // too.
    s.AdListener = std::make_shared<VeltaAdListener>();
    if (!OnAndroid() || s._inited) return;
    s._veltaActivity = ActivityRef::Fetch().activity;
    (void)s._veltaActivity.Call("setVeltaAdCallback", s.AdListener);
    s._inited = true;
}

std::shared_ptr<VeltaAdListener> AdManagerKarvona::AdListener() { return M().AdListener; }

bool AdManagerKarvona::IsReady(const std::string& key) {
    auto& s = M();
    if (!OnAndroid() || s._veltaActivity.IsNull()) return false;
    // A call that yields no value counts as not ready.
    return s._veltaActivity.Call<bool>("isAdReady", key).value_or(false);
}

void AdManagerKarvona::ShowReward(bool useInterstitial) {
    Show("ADS: TRY SHOW REWARDED", "showRewarded", useInterstitial);
}
void AdManagerKarvona::ShowBanner() { Show("ADS: TRY SHOW BANNER", "showBanner"); }
void AdManagerKarvona::ShowInterstitial() { Show("ADS: TRY SHOW INERSTITIAL", "showInter"); }
void AdManagerKarvona::HideBannerAd() { Show("ADS: TRY HIDE BANNER", "hideBanner"); }

bool AdManagerKarvona::_enabled() { return OnAndroid(); }

}  // namespace KarvonaSDK

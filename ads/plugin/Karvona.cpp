/*
 * Starts the publisher SDK layer and answers its questions by calling Java static methods, with a
 * local answer for each when the plug-in gives none. Karvona::Init enables, starts and then copies
 * the ad settings; the other Karvona methods mostly pass on to Utils. Utils keeps the activity and
 * two helper objects in per-run state, and most queries go through Plugin, which decides between
 * Java and the local path. SetEnabled must come before Utils::Init, because Init does nothing
 * while the flag is off.
 */
#include "ads/plugin/Karvona.h"

#include <chrono>
#include <ctime>

#include "ads/Ads.h"
#include "ads/plugin/AdverstingType.h"
#include "ads/plugin/Android.h"
#include "ads/plugin/Logger.h"
#include "engine/app/Application.h"
#include "engine/core/Log.h"
#include "engine/core/Random.h"
#include "engine/core/RunState.h"

namespace KarvonaSDK {

using AdsSystem::AdsRequestType;

namespace {

struct KarvonaState {
    bool _inited = false;
};

// The objects stay null until Utils::Init fills them, and Enabled starts false, so a query made
// before start-up takes its local path.
struct UtilsState {
    java::Class _veltaPlayerClass{java::kPlayerClass};
    java::Object _veltaActivity;
    java::Object _platformUtils;
    java::Object _preferenceUtils;
    bool Enabled = false;
};

UtilsState& U() { return engine::PerRun<UtilsState>::Get(); }

// The plug-in path is taken on Android with the utilities on, and only when the
// utility object exists: a null one was already reported when it could not be made.
const java::Object* Plugin(const java::Object& utils) {
    // The pointer returned is to the argument itself, which lives in the per-run state, so callers
    // use it at once and do not keep it.
    if (!OnAndroid() || !U().Enabled || utils.IsNull()) return nullptr;
    return &utils;
}

// Makes an object of the class named by one of the activity's static getters.
java::Object MakeFromClassName(const java::Object& activity, const char* getter) {
    // Two steps: the getter answers a class name, and the object is made from that name. If the
    // getter fails the result is null, which later makes Plugin return nullptr.
    auto name = activity.CallStatic<std::string>(getter);
    return name ? java::Object::New(name.value()) : java::Object();
}

}  // namespace

// --- Karvona ---------------------------------------------------------------

void Karvona::Init() {
    auto& s = engine::PerRun<KarvonaState>::Get();
    if (s._inited) return;
    // Both switches go on before the Init calls, since each Init returns early while its switch is
    // off.
    Utils::SetEnabled(true);
    Logger::SetEnabled(true);
    Logger::Init();
    Utils::Init();
    // Needs Utils::Init done: before it the preference object is null, and the plug-in's
    // placements could not be read.
    SetUpAdIds();
    s._inited = true;
}

void Karvona::SetUpAdIds() {
    // Off Android the configured ids stay as they are; going on would overwrite all six with the
    // local answer, an empty string.
    if (!OnAndroid()) return;
    AdsSystem::Ads::SetRequestType(GetAdRequestType());
    const auto& admob = AdsSystem::AdsConfig::AdMob();
    const auto& facebook = AdsSystem::AdsConfig::Facebook();
    admob->RewardPlatformID->SetAndroidId(GetPlacementByKey(AdverstingType::ADMOB_REWARDED));
    admob->InterstitialPlatformID->SetAndroidId(GetPlacementByKey(AdverstingType::ADMOB_INTERSTITIAL));
    admob->BannerPlatformID->SetAndroidId(GetPlacementByKey(AdverstingType::ADMOB_BANNER));
    facebook->BannerPlatformID->SetAndroidId(GetPlacementByKey(AdverstingType::FACEBOOK_BANNER));
    facebook->InterstitialPlatformID->SetAndroidId(GetPlacementByKey(AdverstingType::FACEBOOK_INTERSTITIAL));
    facebook->RewardPlatformID->SetAndroidId(GetPlacementByKey(AdverstingType::FACEBOOK_REWARDED));
}

std::string Karvona::GetPlacementByKey(const std::string& key) { return Utils::GetPlacementByKey(key); }
AdsRequestType Karvona::GetAdRequestType() { return Utils::GetAdRequestType(); }
bool Karvona::HasInternet() { return Utils::HasInternet(); }

// The answer is not stored. On the local path each call draws again, so two calls in one run can
// differ; a caller that needs one cohort must keep the result.
AdsSystem::AD_SOURCE Karvona::Cohort() {
    bool fb = Utils::IsFbCohort();
    engine::Log::Message(std::string("Cohort: ") + (fb ? "Facebook" : "Admob"));
    return fb ? AdsSystem::AD_SOURCE::FB : AdsSystem::AD_SOURCE::ADMOB;
}

void Karvona::SetEnableLogger(bool value) { Logger::SetEnabled(value); }
// Only flips the flag. Turning it off leaves the Java objects in place, so turning it on again
// resumes without another Init.
void Karvona::SetEnableUtils(bool value) { Utils::SetEnabled(value); }

// --- Utils -----------------------------------------------------------------

void Utils::Init() {
    if (!OnAndroid() || !U().Enabled) return;
    auto& s = U();
    s._veltaActivity = ActivityRef::Fetch().activity;
    // Without an activity neither class name can be asked for, so the helper objects are left
    // unset.
    if (s._veltaActivity.IsNull()) return;
    s._platformUtils = MakeFromClassName(s._veltaActivity, "getPlatformUtils");
    s._preferenceUtils = MakeFromClassName(s._veltaActivity, "getPrefs");
}

bool Utils::HasInternet() {
    // Two checks guard the Java answer: Plugin must give an object and the call must succeed.
    // Failing either falls through to the local draw, and only that draw is logged here.
    if (auto* p = Plugin(U()._platformUtils))
        if (auto r = p->CallStatic<bool>("hasInternet", U()._veltaActivity)) return r.value();
    bool v = _randomValue();
    engine::Log::Message(std::string("Has internet: ") + BoolText(v));
    return v;
}

bool Utils::IsFbCohort() {
    if (auto* p = Plugin(U()._platformUtils))
        if (auto r = p->CallStatic<bool>("isFbCohort", U()._veltaActivity)) return r.value();
    bool v = _randomValue();
    engine::Log::Message(std::string("Fb cohort: ") + BoolText(v));
    return v;
}

bool Utils::IsPackageInstalled(const std::string& packageName) {
    if (auto* p = Plugin(U()._platformUtils)) {
        if (auto r = p->CallStatic<bool>("isPackageInstalled", U()._veltaActivity, packageName)) {
            engine::Log::Message("PACKAGE " + packageName + " INSTALED : " + BoolText(r.value()));
            return r.value();
        }
    }
    return false;
}

std::string Utils::GetDeviceId() {
    if (auto* p = Plugin(U()._platformUtils))
        if (auto r = p->CallStatic<std::string>("getDeviceId", U()._veltaActivity)) return r.value();
    return engine::Application::deviceUniqueIdentifier();
}

std::string Utils::GetPlacementByKey(const std::string& key) {
    if (auto* p = Plugin(U()._preferenceUtils))
        if (auto r = p->CallStatic<std::string>("getPlacementByKey", U()._veltaActivity, key)) return r.value();
    return "";
}

AdsRequestType Utils::GetAdRequestType() {
    if (auto* p = Plugin(U()._preferenceUtils)) {
        if (auto r = p->CallStatic<int32_t>("getAdMode", U()._veltaActivity)) {
            int mode = r.value();
            engine::Log::Message("GetAdMode return: " + std::to_string(mode));
            // The range is checked before the cast, so no value outside 0 to 3 becomes an
            // enumerator: 3 is cast, while 4 or -1 gives RANDOM.
            return mode >= 0 && mode <= 3 ? AdsRequestType(mode) : AdsRequestType::RANDOM;
        }
    }
    // Reached when no mode was obtained at all, which is kept distinct from an out-of-range mode.
    return AdsRequestType::FACEBOOK_ADMOB;
}

std::string Utils::GetInitTime() {
    // Asks the activity itself through an instance call, so Plugin, which checks a helper object,
    // is not used.
    if (OnAndroid() && U().Enabled)
        if (auto r = U()._veltaActivity.Call<std::string>("getInitTime")) return r.value();
    std::time_t t = std::chrono::system_clock::to_time_t(std::chrono::system_clock::now());
    std::tm tm{};
    localtime_r(&t, &tm);
    // The format yields 19 characters and a terminator, 20 bytes, so 32 is enough.
    char buf[32];
    std::strftime(buf, sizeof buf, "%m/%d/%Y %H:%M:%S", &tm);
    return buf;
}

bool Utils::IsClientTrust() {
    if (auto* p = Plugin(U()._preferenceUtils))
        if (auto r = p->CallStatic<bool>("isClientTrust", U()._veltaActivity)) return r.value();
    return false;
}

// Fair because the upper bound is exclusive: the draw is 0 or 1.
bool Utils::_randomValue() { return engine::Random::Range(0, 2) == 1; }

bool Utils::Enabled() { return U().Enabled; }
void Utils::SetEnabled(bool value) { U().Enabled = value; }

}  // namespace KarvonaSDK

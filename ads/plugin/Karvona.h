#pragma once
// The program's side of the publisher's Android plug-in: start-up of the SDK layer, the
// ad request order and placement ids taken from the plug-in, and its platform and
// preference utilities. Off Android, or while the utilities are off, every operation
// answers locally and no Java call is made; a failed Java call answers the same way.
#include <string>

#include "ads/AdTypes.h"

namespace KarvonaSDK {

class Karvona {
public:
    // Once per run: turns the utilities and the plug-in logger on, starts the logger and
    // the utilities, and copies the request order and placements into the ads config.
    static void Init();
    // On Android only: Ads' request type from the plug-in, then the Android placements of
    // AdMob (rewarded, interstitial, banner) and Facebook (banner, interstitial,
    // rewarded), in that order.
    static void SetUpAdIds();
    static std::string GetPlacementByKey(const std::string& key);
    static AdsSystem::AdsRequestType GetAdRequestType();
    static bool HasInternet();
    // FB for the Facebook cohort, else ADMOB; logs "Cohort: Facebook" / "Cohort: Admob".
    static AdsSystem::AD_SOURCE Cohort();
    static void SetEnableLogger(bool value);
    static void SetEnableUtils(bool value);
};

class Utils {
public:
    // Fetches the activity and makes the platform and preference utility objects from
    // the class names the activity answers.
    static void Init();
    // Local answer: a fair random bool, logged "Has internet: True|False".
    static bool HasInternet();
    // Local answer: a fair random bool, logged "Fb cohort: True|False".
    static bool IsFbCohort();
    // The plug-in's answer is logged "PACKAGE <name> INSTALED : True|False"; local: false.
    static bool IsPackageInstalled(const std::string& packageName);
    // Local answer: the engine's device identifier.
    static std::string GetDeviceId();
    // Local answer: "".
    static std::string GetPlacementByKey(const std::string& key);
    // The plug-in's mode, logged "GetAdMode return: <n>": 0 to 3 as the request type of
    // that value, anything else RANDOM. Local answer: FACEBOOK_ADMOB.
    static AdsSystem::AdsRequestType GetAdRequestType();
    // Local answer: the local time now, "MM/dd/yyyy HH:mm:ss".
    static std::string GetInitTime();
    // Local answer: false.
    static bool IsClientTrust();
    // A fair random bool.
    static bool _randomValue();

    static bool Enabled();
    static void SetEnabled(bool value);
};

}  // namespace KarvonaSDK

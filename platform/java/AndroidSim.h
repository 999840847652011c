#pragma once
// A simulated Android runtime: the publisher's plug-in classes as C++ objects behind
// the Java bridge.
//
// Classes: the engine's player class (static field "currentActivity"), the activity
// (static getPlatformUtils, getPrefs, getLogger, close; instance getInitTime,
// setVeltaAdCallback, isAdReady, showRewarded, showBanner, showInter, hideBanner), the
// platform utilities (hasInternet, isFbCohort, isPackageInstalled, getDeviceId,
// showDialogPopup), the preference utilities (getPlacementByKey, getAdMode,
// isClientTrust), the logger (logSessionEvent, logGameRetention, logFacebookEvent,
// logAdEvent, logGameSession, logLevelEvent, logGameEvent, logCrossPromoEvent,
// logVeltaCrash, logFps) and android.widget.Toast.
//
// Methods are looked up by name and argument types as Java would: a call with other
// arguments is a NoSuchMethodError, a null activity where the plug-in needs one a
// NullPointerException. Every call is recorded with its arguments (also when it
// fails) and answered as the Config says; failures of any call can be injected.
//
// The plug-in's own ads: with `ads.autoLoad` it loads a banner, an interstitial and a
// rewarded video `loadSeconds` (game time) after the ad callback is registered,
// telling the callback onLoaded; a show closes `showSeconds` later (onReward first for
// a watched rewarded video) and loads the next one. Tests drive it by hand with
// SendLoaded / SendClosed / SendReward and ClickPositive / ClickNegative.
//
// Config, record and notifications are meant for the main thread; calls through the
// bridge may come from any thread.
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/java/Java.h"

namespace java::sim {

inline constexpr const char* kActivityClass = "com.karvona.ext.ads.game.GameActivity";
inline constexpr const char* kPlatformUtilsClass = "com.karvona.ext.ads.game.helper.PlatformUtils";
inline constexpr const char* kPreferenceUtilsClass = "com.karvona.ext.ads.game.helper.PreferenceUtils";
inline constexpr const char* kLoggerClass = "com.karvona.ext.ads.game.helper.VeltaLogger";
inline constexpr const char* kToastClass = "android.widget.Toast";
inline constexpr const char* kAdCallbackInterface = "com.karvona.ext.ads.game.ads.interfaces.VeltaAdCallback";
inline constexpr const char* kDialogListenerInterface = "com.karvona.ext.ads.game.helper.VeltaDialogListener";

// How an injected failure shows itself.
enum class FailKind {
    MissingClass,   // ClassNotFoundException
    MissingMethod,  // NoSuchMethodError (NoSuchFieldError for a field)
    Exception,      // the method throws a RuntimeException
    WrongType,      // the method answers a value of another type
    Null,           // the method answers null
};

struct Config {
    // Platform utilities.
    bool hasInternet = true;
    bool fbCohort = false;
    std::vector<std::string> installedPackages;
    std::string deviceId = "android-sim-device";
    // Preference utilities: the placement id of each ad-type key ("" when missing).
    std::map<std::string, std::string> placements = {
        {"admob_rewarded", "sim-admob-rewarded"},   {"admob_inter", "sim-admob-inter"},
        {"admob_banner", "sim-admob-banner"},       {"facebook_banner", "sim-facebook-banner"},
        {"facebook_inter", "sim-facebook-inter"},   {"facebook_rewarded", "sim-facebook-rewarded"},
        {"admob_inter_splash", "sim-admob-inter-splash"},
    };
    int adMode = 3;
    bool clientTrust = true;
    // Activity. Empty: the moment the runtime was made, "MM/dd/yyyy HH:mm:ss".
    std::string initTime;
    // The class names getPlatformUtils, getPrefs and getLogger answer.
    std::string platformUtilsClass = kPlatformUtilsClass;
    std::string prefsClass = kPreferenceUtilsClass;
    std::string loggerClass = kLoggerClass;

    struct Ads {
        bool autoLoad = true;
        float loadSeconds = 1.0f;
        float showSeconds = 1.0f;
        bool watchRewarded = true;
        // The ad types named in onLoaded / onClosed for each format.
        std::string interstitial = "admob_inter";
        std::string rewarded = "admob_rewarded";
        std::string banner = "admob_banner";
    } ads;

    // Answered by itself after a dialog opens: "none", "positive" or "negative".
    std::string dialogAnswer = "none";

    // Injected failures by target: "*" (every call), "method", "Class.method" or
    // "Class.*", the class named in full or by its simple name. The most specific
    // target wins.
    std::map<std::string, FailKind> failures;

    // Every call fails in this way.
    static Config FailingEverything(FailKind kind);
};

// Reads a JSON config file (empty path: the defaults) and then applies `sets`, each
// "key=value" with a JSON value (a bare word is a string) and a key that may name one
// member of an object ("placements.admob_inter=ca-1", "fail.*=exception"). Unknown keys
// and values of the wrong type are errors. Answers "" or the error, naming the file or
// the setting.
std::string LoadConfig(const std::string& path, const std::vector<std::string>& sets, Config& out);

// "missing-class", "missing-method", "exception", "wrong-type", "null".
std::optional<FailKind> ParseFailKind(std::string_view text);

// One recorded call.
struct Call {
    enum class Op { New, Static, Method, Field } op;
    std::string className;
    std::string member;
    Args args;
    // "new <class>(args)", "<class>.<method>(args)" for static methods,
    // "<class>#<method>(args)" for instance methods, "<class>.<field>" for fields.
    std::string ToString() const;
};

class AndroidSim final : public Runtime, public std::enable_shared_from_this<AndroidSim> {
public:
    explicit AndroidSim(Config config = {});
    ~AndroidSim() override;

    // The answers; change them at any time (main thread).
    Config& config() { return _config; }

    // The record.
    std::vector<Call> Calls() const;
    std::vector<Call> CallsTo(std::string_view member) const;
    size_t CallCount() const;
    void ClearCalls();
    // Also appends every later call, one line each, to this file. Answers false when
    // it cannot be opened.
    [[nodiscard]] bool RecordTo(const std::string& path);

    // The plug-in's notifications to the registered ad callback and dialog listener.
    // SendLoaded also marks the ad type's format ready. Each answers false when nothing
    // is registered to receive it.
    bool SendLoaded(const std::string& adType);
    bool SendClosed(const std::string& adType);
    bool SendReward();
    bool ClickPositive();
    bool ClickNegative();

    // What the plug-in shows.
    std::vector<std::string> Toasts() const;
    std::string LastDialogMessage() const;
    bool BannerShown() const;
    bool Closed() const;
    // Readiness as isAdReady answers it, by key ("KEY_BANNER", "KEY_INTER", "KEY_REWARDED").
    void SetReady(const std::string& key, bool ready);
    bool IsReady(const std::string& key) const;
    Object Activity() const { return _activity; }

    Outcome NewObject(const std::string& className, const Args& args) override;
    Outcome CallStatic(const std::string& className, const std::string& method, const Args& args) override;
    Outcome CallMethod(const Object& target, const std::string& method, const Args& args) override;
    Outcome GetStaticField(const std::string& className, const std::string& field) override;

    struct Impl;

private:
    Outcome Dispatch(Call call, const Object* target);
    bool Notify(const std::shared_ptr<Proxy>& to, const std::string& method, Args args);

    Config _config;
    Object _activity;
    std::unique_ptr<Impl> _impl;
};

// Makes a simulated runtime with this config, installs it for the engine run (see
// java::Install) and answers it.
std::shared_ptr<AndroidSim> InstallAndroidSim(Config config = {});

// The program's --platform android-sim: a runtime with the config of LoadConfig(path,
// sets), recording to `recordPath` when one is given. Answers "" or the error.
std::string InstallFromOptions(const std::string& configPath, const std::vector<std::string>& sets,
                               const std::string& recordPath);

}  // namespace java::sim

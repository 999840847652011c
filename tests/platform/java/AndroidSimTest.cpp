// The simulated Android runtime: methods found by name and argument types, every call
// recorded, answers and failures as configured, and the plug-in's own ads and dialog.
#include <gtest/gtest.h>

#include <fstream>

#include "engine/core/Engine.h"
#include "platform/java/AndroidSim.h"
#include "tests/support/EngineFixture.h"

using namespace engine;
using namespace java::sim;

namespace {

// Records what the plug-in tells an ad callback or a dialog listener.
struct Recorder : java::Proxy {
    explicit Recorder(const char* iface) : java::Proxy(iface) {}
    // Joins the method name and the arguments' texts with spaces, so text arguments keep their
    // quotes: onLoaded "admob_inter". Returning true marks the method as known, whatever it is
    // called.
    bool OnInvoke(const std::string& method, const java::Args& args) override {
        std::string s = method;
        for (const auto& a : args) {
            s += ' ';
            s += a.ToString();
        }
        heard.push_back(s);
        return true;
    }
    std::vector<std::string> heard;
};

// Each test calls Install itself, with its own config; until then both sim and activity are null.
class AndroidSimTest : public engine::testing::EngineTest {
protected:
    std::shared_ptr<AndroidSim> Install(Config c = {}) {
        sim = InstallAndroidSim(std::move(c));
        // Fetches the activity through the bridge, from the player class's static field. If that
        // read fails the activity stays null, which one test below relies on.
        activity = java::Class(java::kPlayerClass).GetStatic<java::Object>("currentActivity").value_or({});
        return sim;
    }
    // The activity's getters return class names, not objects, so the object is made here from the
    // name. A failed getter leaves an empty name.
    java::Object Make(const char* getter) {
        return java::Object::New(activity.CallStatic<std::string>(getter).value_or(""));
    }
    std::shared_ptr<AndroidSim> sim;
    java::Object activity;
};

// Gives each setting a value that can be told apart in the answers, then reads it back through the
// helper class that reports it.
TEST_F(AndroidSimTest, TheActivityLeadsToTheUtilitiesWhichAnswerAsConfigured) {
    Config c;
    c.hasInternet = false;
    c.fbCohort = true;
    c.installedPackages = {"com.other.game"};
    c.deviceId = "dev-42";
    c.placements["admob_inter"] = "ca-inter";
    c.adMode = 7;
    c.clientTrust = false;
    c.initTime = "01/02/2026 03:04:05";
    Install(c);
    ASSERT_FALSE(activity.IsNull());
    EXPECT_EQ(activity.ClassName(), kActivityClass);
    java::Object utils = Make("getPlatformUtils");
    java::Object prefs = Make("getPrefs");
    EXPECT_EQ(utils.ClassName(), kPlatformUtilsClass);
    EXPECT_EQ(prefs.ClassName(), kPreferenceUtilsClass);
    EXPECT_EQ(Make("getLogger").ClassName(), kLoggerClass);

    EXPECT_FALSE(utils.CallStatic<bool>("hasInternet", activity).value());
    EXPECT_TRUE(utils.CallStatic<bool>("isFbCohort", activity).value());
    EXPECT_TRUE(utils.CallStatic<bool>("isPackageInstalled", activity, "com.other.game").value());
    EXPECT_FALSE(utils.CallStatic<bool>("isPackageInstalled", activity, "com.missing").value());
    EXPECT_EQ(utils.CallStatic<std::string>("getDeviceId", activity).value(), "dev-42");
    EXPECT_EQ(prefs.CallStatic<std::string>("getPlacementByKey", activity, "admob_inter").value(), "ca-inter");
    // The missing placement comes back as empty text, not as null, which would be a failed text
    // result.
    EXPECT_EQ(prefs.CallStatic<std::string>("getPlacementByKey", activity, "offers").value(), "") << "a key without a placement";
    EXPECT_EQ(prefs.CallStatic<int32_t>("getAdMode", activity).value(), 7);
    EXPECT_FALSE(prefs.CallStatic<bool>("isClientTrust", activity).value());
    EXPECT_EQ(activity.Call<std::string>("getInitTime").value(), "01/02/2026 03:04:05");
    sim->config().adMode = 2;  // answers follow the config at any time
    // The same prefs object sees the new value, so the simulator need not be installed again after
    // a change.
    EXPECT_EQ(prefs.CallStatic<int32_t>("getAdMode", activity).value(), 2);
}

TEST_F(AndroidSimTest, EveryCallIsRecordedWithItsArguments) {
    Install();
    java::Object logger = Make("getLogger");
    // Drops what the setup above has recorded, so that the list below holds just the three calls
    // that follow.
    sim->ClearCalls();
    (void)logger.CallStatic("logLevelEvent", activity, 3, "PASSLEVEL");
    (void)activity.Call<bool>("isAdReady", "KEY_INTER");
    (void)java::Object::New(kLoggerClass);
    std::vector<std::string> lines;
    for (const auto& c : sim->Calls()) lines.push_back(c.ToString());
    // A static call is written with a dot, an instance call with #, and a constructor with new.
    // Objects appear by their short class name and text in quotes.
    EXPECT_EQ(lines, (std::vector<std::string>{
                         std::string(kLoggerClass) + ".logLevelEvent(GameActivity, 3, \"PASSLEVEL\")",
                         std::string(kActivityClass) + "#isAdReady(\"KEY_INTER\")",
                         "new " + std::string(kLoggerClass) + "()",
                     }));
    EXPECT_EQ(sim->CallsTo("logLevelEvent").size(), 1u);
}

// Overloads are told apart by the order and types of the arguments, and the types must fit
// exactly: nothing is converted to make a call match.
TEST_F(AndroidSimTest, MethodsAreFoundByArgumentTypesAsJavaWould) {
    Install();
    java::Object logger = Make("getLogger");
    struct Case {
        const char* what;
        java::Result<void> result;
        bool found;
    };
    // The calls run while the list is being built; the loop below only examines their results.
    std::vector<Case> cases;
    cases.push_back({"level event: int then text", logger.CallStatic("logLevelEvent", activity, 3, "PASSLEVEL"), true});
    cases.push_back({"mission event: text then int", logger.CallStatic("logLevelEvent", activity, "PASSLEVEL", 3), true});
    cases.push_back({"level as text", logger.CallStatic("logLevelEvent", activity, "3", "PASSLEVEL"), false});
    cases.push_back({"session with length", logger.CallStatic("logGameSession", activity, "a", "b", int64_t(9)), true});
    // An int is not widened to a long: 9 finds no method, where int64_t(9) above does.
    cases.push_back({"length as int", logger.CallStatic("logGameSession", activity, "a", "b", 9), false});
    // The whole array counts as one argument, and a null element does not change its type.
    cases.push_back({"ad event fields", logger.CallStatic("logAdEvent", activity, java::StringArray{"a", std::nullopt}), true});
    cases.push_back({"missing argument", logger.CallStatic("logFps", activity), false});
    cases.push_back({"facebook event has no activity", logger.CallStatic("logFacebookEvent", "x"), true});
    cases.push_back({"instance method called statically", activity.CallStatic<void>("showInter"), false});
    cases.push_back({"unknown method", logger.CallStatic("logEverything", activity), false});
    for (const auto& c : cases) {
        EXPECT_EQ(c.result.ok(), c.found) << c.what << ": " << c.result.error();
        if (!c.found) {
            EXPECT_NE(c.result.error().find("java.lang.NoSuchMethodError"), std::string::npos) << c.what;
        }
    }
}

TEST_F(AndroidSimTest, ANullActivityThrowsWhereThePluginReadsIt) {
    Install();
    java::Object utils = Make("getPlatformUtils");
    // Null is accepted as an argument, so the method is found and the exception comes from inside
    // it. That is why the log line names the utilities class and not "null".
    auto r = utils.CallStatic<bool>("hasInternet", java::Object());
    EXPECT_FALSE(r.ok());
    EXPECT_NE(r.error().find("java.lang.NullPointerException"), std::string::npos);
    EXPECT_EQ(LogCount("Java call failed: " + std::string(kPlatformUtilsClass) + ".hasInternet"), 1);
}

// First makes one method fail in each possible way, then makes everything fail with a single
// exception to the rule.
TEST_F(AndroidSimTest, InjectedFailuresShowAsTheirKindAndTheMostSpecificTargetWins) {
    struct Case {
        FailKind kind;
        const char* error;  // part of the error text
    };
    const Case cases[] = {
        {FailKind::MissingClass, "java.lang.ClassNotFoundException: " },
        {FailKind::MissingMethod, "java.lang.NoSuchMethodError: hasInternet"},
        {FailKind::Exception, "java.lang.RuntimeException"},
        {FailKind::WrongType, "wrong result type: expected boolean, got java.lang.String"},
        {FailKind::Null, "wrong result type: expected boolean, got null"},
    };
    for (const auto& c : cases) {
        // A fresh simulator for each kind keeps the failure of the previous round out of this one.
        Install();
        java::Object utils = Make("getPlatformUtils");
        // The target may be written with the short class name, as here, or with the full one, as
        // further down.
        sim->config().failures["PlatformUtils.hasInternet"] = c.kind;
        auto r = utils.CallStatic<bool>("hasInternet", activity);
        EXPECT_FALSE(r.ok());
        EXPECT_NE(r.error().find(c.error), std::string::npos) << r.error();
        EXPECT_TRUE(utils.CallStatic<bool>("isFbCohort", activity).ok()) << "only the named method fails";
    }
    Config all = Config::FailingEverything(FailKind::Exception);
    // Both the general rule and this entry apply to getDeviceId. The error expected below is the
    // one for Null, which shows that the entry for the method wins.
    all.failures[std::string(kPlatformUtilsClass) + ".getDeviceId"] = FailKind::Null;
    Install(all);
    EXPECT_TRUE(activity.IsNull());  // the field read failed too
    EXPECT_FALSE(java::Object::New(kPlatformUtilsClass));
    // Called through the class, because no object can be made now. The null activity does not
    // matter either: the injected result comes in place of the method's own exception.
    auto id = java::Class(kPlatformUtilsClass).CallStatic<std::string>("getDeviceId", java::Object());
    EXPECT_EQ(id.error(), std::string(kPlatformUtilsClass) + ".getDeviceId: wrong result type: expected java.lang.String, got null");
}

TEST_F(AndroidSimTest, ThePluginsOwnAdsLoadShowAndReload) {
    Config c;
    c.ads.loadSeconds = 1.0f;
    c.ads.showSeconds = 2.0f;
    Install(c);
    auto cb = std::make_shared<Recorder>(kAdCallbackInterface);
    ASSERT_TRUE(activity.Call("setVeltaAdCallback", cb).ok());
    EXPECT_FALSE(activity.Call<bool>("isAdReady", "KEY_INTER").value());
    // Loading takes 1 second, so after 1.1 all three ads have arrived.
    RunSeconds(1.1);
    EXPECT_EQ(cb->heard, (std::vector<std::string>{"onLoaded \"admob_banner\"", "onLoaded \"admob_inter\"",
                                                   "onLoaded \"admob_rewarded\""}));
    EXPECT_TRUE(activity.Call<bool>("isAdReady", "KEY_INTER").value());
    EXPECT_FALSE(activity.Call<bool>("isAdReady", "KEY_OTHER").value());

    cb->heard.clear();
    (void)activity.Call("showRewarded", false);
    // Showing uses the ad up at once, before it has closed.
    EXPECT_FALSE(activity.Call<bool>("isAdReady", "KEY_REWARDED").value());
    RunSeconds(2.1);
    // The show lasts 2 seconds, and the reward is told before the close. No onLoaded is heard yet,
    // so the reload has not finished by 2.1 seconds and cannot have begun with the show.
    EXPECT_EQ(cb->heard, (std::vector<std::string>{"onReward", "onClosed \"admob_rewarded\""}));
    // The close came at 2 seconds and loading takes 1 more, so the ad is back at 3; this run ends
    // at 3.1.
    RunSeconds(1.0);
    EXPECT_TRUE(activity.Call<bool>("isAdReady", "KEY_REWARDED").value());

    // Nothing rewarded loaded: the interstitial stands in only when asked to.
    sim->SetReady("KEY_REWARDED", false);
    // Clears away anything heard during the reload, so that the empty check below concerns the
    // refused show alone.
    cb->heard.clear();
    (void)activity.Call("showRewarded", false);
    RunSeconds(2.1);
    EXPECT_TRUE(cb->heard.empty());
    (void)activity.Call("showRewarded", true);
    RunSeconds(2.1);
    // The interstitial closes under its own placement name and brings no onReward.
    EXPECT_EQ(cb->heard, (std::vector<std::string>{"onClosed \"admob_inter\""}));

    (void)activity.Call("showBanner");
    EXPECT_TRUE(sim->BannerShown());
    (void)activity.Call("hideBanner");
    EXPECT_FALSE(sim->BannerShown());
}

TEST_F(AndroidSimTest, TestsSendNotificationsByHand) {
    Config c;
    // With automatic loading off, the 2 seconds run below stay silent and everything heard comes
    // from a Send call.
    c.ads.autoLoad = false;
    Install(c);
    EXPECT_FALSE(sim->SendReward()) << "nothing registered yet";
    auto cb = std::make_shared<Recorder>(kAdCallbackInterface);
    (void)activity.Call("setVeltaAdCallback", cb);
    RunSeconds(2);
    EXPECT_TRUE(cb->heard.empty());
    EXPECT_TRUE(sim->SendLoaded("facebook_inter"));
    // Notifications carry a placement name while readiness is asked by key: loading facebook_inter
    // makes KEY_INTER ready.
    EXPECT_TRUE(sim->IsReady("KEY_INTER"));
    EXPECT_TRUE(sim->SendClosed("facebook_inter"));
    EXPECT_TRUE(sim->SendReward());
    // No frames run between sending and this check, so the callback hears each notification inside
    // its Send call, in the order sent.
    EXPECT_EQ(cb->heard, (std::vector<std::string>{"onLoaded \"facebook_inter\"", "onClosed \"facebook_inter\"", "onReward"}));
}

TEST_F(AndroidSimTest, TheDialogAnswersByHandOrByItself) {
    Config c;
    c.dialogAnswer = "negative";
    Install(c);
    auto listener = std::make_shared<Recorder>(kDialogListenerInterface);
    java::Object utils = java::Object::New(kPlatformUtilsClass);
    ASSERT_TRUE(utils.CallStatic("showDialogPopup", activity, listener, "Quit?").ok());
    EXPECT_EQ(sim->LastDialogMessage(), "Quit?");
    EXPECT_TRUE(listener->heard.empty()) << "the answer follows, it does not come inside the call";
    // Frames have to run before the configured answer reaches the listener.
    RunFrames(2);
    EXPECT_EQ(listener->heard, std::vector<std::string>{"OnNegativeBtnClick"});
    // The listener stays reachable after the automatic answer, and a click by hand gets to it at
    // once, without a frame.
    EXPECT_TRUE(sim->ClickPositive());
    EXPECT_EQ(listener->heard.back(), "OnPositiveBtnClick");
    // The argument is a proxy, but for the ad callback interface, so it does not fit the listener
    // parameter and the call fails.
    auto wrong = std::make_shared<Recorder>(kAdCallbackInterface);
    EXPECT_FALSE(utils.CallStatic("showDialogPopup", activity, wrong, "x").ok()) << "a proxy of another interface";
}

TEST_F(AndroidSimTest, ToastsAreShownAndClosingTheActivityEndsTheProgram) {
    Install();
    java::Class toast(kToastClass);
    auto t = toast.CallStatic<java::Object>("makeText", activity, "Saved", 0);
    ASSERT_TRUE(t.ok());
    // makeText only creates the toast; it joins the list when show is called on the returned
    // object.
    EXPECT_TRUE(sim->Toasts().empty());
    EXPECT_TRUE(t.value().Call("show").ok());
    EXPECT_EQ(sim->Toasts(), std::vector<std::string>{"Saved"});
    EXPECT_FALSE(Engine::QuitRequested());
    EXPECT_TRUE(activity.CallStatic("close", activity).ok());
    // The quit request is checked after a frame has run, so this test does not settle whether it
    // is raised inside the call.
    RunFrames(1);
    EXPECT_TRUE(sim->Closed());
    EXPECT_TRUE(Engine::QuitRequested());
}

TEST_F(AndroidSimTest, TheRecordFileGetsOneLinePerCall) {
    std::string path = engine::testing::FreshTempDir("sim") + "/calls.txt";
    Install();
    // Recording starts after Install, so the file begins with the isAdReady call and not with the
    // read of the activity.
    ASSERT_TRUE(sim->RecordTo(path));
    (void)activity.Call<bool>("isAdReady", "KEY_BANNER");
    (void)java::Class(kToastClass).CallStatic<java::Object>("makeText", activity, "a\"b", 0);
    // The simulator still has the file open for recording, so each line must be written out by the
    // time its call returns.
    std::ifstream in(path);
    std::string l1, l2;
    std::getline(in, l1);
    std::getline(in, l2);
    EXPECT_EQ(l1, std::string(kActivityClass) + "#isAdReady(\"KEY_BANNER\")");
    // A quote inside a text is escaped with a backslash, which keeps the end of the argument
    // clear.
    EXPECT_EQ(l2, std::string(kToastClass) + ".makeText(GameActivity, \"a\\\"b\", 0)");
    // calls.txt is a file and not a directory, so nothing can be opened beneath it.
    EXPECT_FALSE(sim->RecordTo(path + "/no/such/dir/x"));
}

}  // namespace

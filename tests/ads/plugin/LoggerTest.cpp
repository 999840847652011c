// The plug-in logger: when it subscribes, what each forwarding sends, and the level it
// remembers.
#include <gtest/gtest.h>

#include "ads/AdsLogger.h"
#include "ads/plugin/Logger.h"
#include "crosspromo/CrossPromoLogger.h"
#include "rate/RateUsLogger.h"
#include "session/SessionLogger.h"
#include "ads/plugin/VeltaErrorTracker.h"
#include "engine/prefs/PlayerPrefs.h"
#include "tests/ads/plugin/PluginFixture.h"

using namespace engine;
using KarvonaSDK::Logger;
using KarvonaSDK::VeltaErrorTracker;

namespace {

// Follows events from the static logging classes through the plug-in logger to the simulated
// plug-in. Enabling and then initialising on Android creates the plug-in's logger object and
// subscribes to the event sources; after that each forwarding becomes one recorded call, which the
// tests compare as text. The current level is kept in the preferences, apart from the
// subscription, and goes out with cross-promotion events. The tests also cover a logger that is
// off and a plug-in that fails, where events stop at the engine's side.
class LoggerTest : public plugintest::PluginTest {
protected:
    // The platform comes first because Init decides by it, and the flag must be set before Init
    // for the same reason.
    void AndroidLogger(java::sim::Config c = {}) {
        Android(std::move(c));
        Logger::SetEnabled(true);
        Logger::Init();
    }
};

TEST_F(LoggerTest, InitDisabledLogsItAndSubscribesNothing) {
    struct Case {
        bool android;
        bool enabled;
    };
    // Each case meets one of the two conditions and misses the other: enabled but on the desktop,
    // then on Android but disabled. Either gap alone has to stop Init.
    for (Case c : {Case{false, true}, Case{true, false}}) {
        if (c.android) Android();
        else Desktop();
        Logger::SetEnabled(c.enabled);
        Logger::Init();
        EXPECT_TRUE(Logged("Logger Disabled"));
        EXPECT_EQ(sim->CallCount(), 0u);
        EXPECT_EQ(FindObjectOfType<VeltaErrorTracker>(), nullptr) << "the error tracker is not even made";
        // Forwarding without a logger object must be harmless: the calls return and nothing
        // reaches the simulator.
        Logger::LogLevelEvent("PASSLEVEL", 2);
        Logger::LogGameActionEvent("x");
        EXPECT_EQ(sim->CallCount(), 0u);
    }
}

TEST_F(LoggerTest, InitMakesThePluginLoggerAndTheErrorTracker) {
    AndroidLogger();
    std::vector<std::string> lines;
    for (const auto& c : sim->Calls()) lines.push_back(c.ToString());
    // The complete list of calls, in order: the activity is fetched, its getLogger is called, and
    // then the logger object is constructed. Any further call at start-up would break the
    // comparison.
    EXPECT_EQ(lines, (std::vector<std::string>{
                         std::string(java::kPlayerClass) + ".currentActivity",
                         std::string(java::sim::kActivityClass) + ".getLogger()",
                         "new " + std::string(java::sim::kLoggerClass) + "()",
                     }));
    auto* tracker = FindObjectOfType<VeltaErrorTracker>();
    // Asserted because the pointer is used on the next line.
    ASSERT_NE(tracker, nullptr);
    EXPECT_EQ(tracker->OnLogError.SubscriberCount(), 2u);  // its own empty handler and the logger
    EXPECT_FALSE(Logged("Logger Disabled"));
}

TEST_F(LoggerTest, EveryForwardingSendsItsExactArguments) {
    AndroidLogger();
    struct Case {
        std::function<void()> call;
        const char* method;
        std::string sent;
    };
    // The rows run in order and one depends on another: the 3 at the end of the cross-promotion
    // call is the level stored by the LogLevelEvent row, and the mission row with 9 in between
    // does not change it. The track argument of a game session is not sent, its time travels as a
    // long (90L), and a missing placement becomes null, so the array keeps its four elements.
    const Case cases[] = {
        {[] { Logger::LogSessionEvent("12", "3", "5"); }, "logSessionEvent",
         "logSessionEvent(GameActivity, \"12\", \"3\", \"5\")"},
        {[] { Logger::LogGameRetentionEvent(); }, "logGameRetention", "logGameRetention(GameActivity)"},
        {[] { Logger::LogFacebookEvent("fb_action"); }, "logFacebookEvent", "logFacebookEvent(\"fb_action\")"},
        {[] { Logger::LogAdWithPlacementEvent("ADMOB", "INTER", "LOADED", std::string("ca-1")); }, "logAdEvent",
         "logAdEvent(GameActivity, [\"ADMOB\", \"INTER\", \"LOADED\", \"ca-1\"])"},
        {[] { Logger::LogAdWithPlacementEvent("FB", "BANNER", "SHOW", std::nullopt); }, "logAdEvent",
         "logAdEvent(GameActivity, [\"FB\", \"BANNER\", \"SHOW\", null])"},
        {[] { Logger::LogAdErrorAndPlacementEvent("FB", "REWARDED", "FAILED", std::string("no fill"), std::string("fb-2")); },
         "logAdEvent", "logAdEvent(GameActivity, [\"FB\", \"REWARDED\", \"FAILED\", \"no fill\", \"fb-2\"])"},
        {[] { Logger::LogGameSessionEvent("type", "track", "event"); }, "logGameSession",
         "logGameSession(GameActivity, \"type\", \"event\")"},
        {[] { Logger::LogGameSessionEvent("type", "track", "event", 90); }, "logGameSession",
         "logGameSession(GameActivity, \"type\", \"event\", 90L)"},
        {[] { Logger::LogLevelEvent("PASSLEVEL", 3); }, "logLevelEvent", "logLevelEvent(GameActivity, 3, \"PASSLEVEL\")"},
        {[] { Logger::LogMissionEvent("PASSLEVEL", 9); }, "logLevelEvent", "logLevelEvent(GameActivity, \"PASSLEVEL\", 9)"},
        {[] { Logger::LogGameActionEvent("CLICK_CLOSE_GAME"); }, "logGameEvent",
         "logGameEvent(GameActivity, \"CLICK_CLOSE_GAME\")"},
        {[] { Logger::LogCrossEvent("INTER", "SHOWED", "Farm Two"); }, "logCrossPromoEvent",
         "logCrossPromoEvent(GameActivity, \"INTER\", \"SHOWED\", \"Farm Two\", 3)"},
        {[] { Logger::LogErrorEvent("ERROR", "bad", "at x"); }, "logVeltaCrash",
         "logVeltaCrash(GameActivity, \"ERROR\", \"bad\", \"at x\")"},
        {[] { Logger::LogFpsEvent(58); }, "logFps", "logFps(GameActivity, 58)"},
    };
    for (const auto& c : cases) {
        sim->ClearCalls();
        c.call();
        // Comparing with a list of one element checks the text and also that the method was called
        // just once.
        EXPECT_EQ(CallsTo(c.method), std::vector<std::string>{plugintest::LoggerCall(c.sent)}) << c.sent;
    }
    EXPECT_TRUE(Errors().empty()) << Errors()[0];
}

TEST_F(LoggerTest, TheLevelIsStoredEvenOffAndroidAndTravelsWithCrossPromoEvents) {
    Desktop();
    // With nothing stored yet, the level reads as 1.
    EXPECT_EQ(Logger::_currentLevel(), 1);
    Logger::LogLevelEvent("PASSLEVEL", 7);
    EXPECT_EQ(PlayerPrefs::GetInt("LOG_LEVEL_CURRENT"), 7);
    EXPECT_EQ(sim->CallCount(), 0u);

    // The platform changes within the test, but the preference written on the desktop stays, so
    // the cross-promotion event below carries 7.
    Android();
    Logger::SetEnabled(true);
    Logger::Init();
    Logger::LogCrossEvent("VIDEO_INCUT", "CLICKED", "Ranch");
    EXPECT_EQ(CallsTo("logCrossPromoEvent"),
              std::vector<std::string>{plugintest::LoggerCall(
                  "logCrossPromoEvent(GameActivity, \"VIDEO_INCUT\", \"CLICKED\", \"Ranch\", 7)")});
}

TEST_F(LoggerTest, AFailingPluginLoggerIsLoggedAndNothingElseHappens) {
    java::sim::Config c;
    // Only this one method throws; the logger object itself is created normally, so the failure
    // appears at the event and not in Init.
    c.failures["logLevelEvent"] = java::sim::FailKind::Exception;
    AndroidLogger(c);
    Logger::LogLevelEvent("PASSLEVEL", 5);
    // The level is stored although the call to the plug-in failed.
    EXPECT_EQ(PlayerPrefs::GetInt("LOG_LEVEL_CURRENT"), 5);
    ASSERT_EQ(Errors().size(), 1u);
    // Only the beginning is compared, up to the name of the exception, so whatever text follows it
    // may change.
    EXPECT_EQ(Errors()[0].rfind("Java call failed: " + std::string(java::sim::kLoggerClass) + ".logLevelEvent: "
                                "java.lang.RuntimeException", 0),
              0u);

    // No logger class at all: Init reports it once, the forwardings then send nothing.
    java::sim::Config none;
    none.loggerClass = "com.missing.Logger";
    Android(none);
    // The logger is still enabled from the first half of the test, so this Init goes on to the
    // constructor and fails there. The constructor appears in the log as <init>.
    Logger::Init();
    EXPECT_EQ(LogCount("Java call failed: com.missing.Logger.<init>: java.lang.ClassNotFoundException"), 1);
    sim->ClearCalls();
    // There is no logger object to call, so this event adds neither a call nor a repeated report.
    Logger::LogFpsEvent(30);
    EXPECT_EQ(sim->CallCount(), 0u);
}

}  // namespace

namespace {

TEST_F(LoggerTest, TheEventLogsReachThePluginOnceSubscribed) {
    AndroidLogger();
    // Stores level 6 before the list is emptied, so the call itself is not in the comparison but
    // its level is, at the end of the cross-promotion event.
    Logger::LogLevelEvent("PASSLEVEL", 6);
    sim->ClearCalls();
    using AdsSystem::AdsLogger;
    AdsLogger::LogEvent(AdsSystem::AD_SOURCE::ADMOB, AdsSystem::AD_TYPE::INTER, AdsSystem::AD_EVENT::LOADED,
                        std::string("ca-inter"));
    AdsLogger::LogEvent(AdsSystem::AD_SOURCE::FB, AdsSystem::AD_TYPE::REWARDED, AdsSystem::AD_EVENT::FAILED,
                        std::string("no fill"), std::string("fb-rew"));
    AdsLogger::LogEvent(AdsSystem::AD_SOURCE::FB, AdsSystem::AD_TYPE::BANNER, AdsSystem::AD_EVENT::DISABLE);
    CrossPromoSystem::Log::CrossPromoLogger::LogEvent(CrossPromoSystem::CROSS_TYPE::INTER,
                                                      CrossPromoSystem::Log::CROSS_EVENT::SHOWED, "Ranch");
    std::vector<std::string> lines;
    for (const auto& c : sim->Calls()) lines.push_back(c.ToString());
    // Four events were logged but three calls are expected: the ads event that has neither error
    // nor placement is not forwarded. An error goes in front of the placement in the array.
    EXPECT_EQ(lines, (std::vector<std::string>{
                         plugintest::LoggerCall("logAdEvent(GameActivity, [\"ADMOB\", \"INTER\", \"LOADED\", \"ca-inter\"])"),
                         plugintest::LoggerCall(
                             "logAdEvent(GameActivity, [\"FB\", \"REWARDED\", \"FAILED\", \"no fill\", \"fb-rew\"])"),
                         plugintest::LoggerCall("logCrossPromoEvent(GameActivity, \"INTER\", \"SHOWED\", \"Ranch\", 6)"),
                     }));
    EXPECT_TRUE(Logged("FB: BANNER : DISABLE")) << "the plain form stays in the engine log";
}

TEST_F(LoggerTest, WithTheLoggerDisabledTheAdsEventsStayInTheEngineLog) {
    Android();
    Logger::SetEnabled(false);
    // Init still runs, but with the flag off it subscribes nothing, so the ads event below has no
    // listener that could pass it on.
    Logger::Init();
    AdsSystem::AdsLogger::LogEvent(AdsSystem::AD_SOURCE::ADMOB, AdsSystem::AD_TYPE::INTER, AdsSystem::AD_EVENT::LOADED,
                                   std::string("ca-inter"));
    EXPECT_TRUE(Logged("ADMOB: INTER : LOADED"));
    EXPECT_EQ(sim->CallCount(), 0u);
}

}  // namespace

namespace {

TEST_F(LoggerTest, SessionReportsAndRatingsReachThePlugin) {
    AndroidLogger();
    // Takes away the three calls that created the logger; without this they would head the list
    // compared below.
    sim->ClearCalls();
    // The numbers are given as integers and reach the plug-in as quoted strings.
    SessionSystem::SessionLogger::LogTimeEvent(12, 3, 5);
    SessionSystem::SessionLogger::LogRetentionEvent();
    // A rating has no plug-in method of its own and goes out as a general game event. The "RATE
    // US: " prefix appears only in the engine log.
    RateUsLogger::LogEvent("RATED_5");
    std::vector<std::string> lines;
    for (const auto& c : sim->Calls()) lines.push_back(c.ToString());
    EXPECT_EQ(lines, (std::vector<std::string>{
                         plugintest::LoggerCall("logSessionEvent(GameActivity, \"12\", \"3\", \"5\")"),
                         plugintest::LoggerCall("logGameRetention(GameActivity)"),
                         plugintest::LoggerCall("logGameEvent(GameActivity, \"RATED_5\")"),
                     }));
    EXPECT_TRUE(Logged("RATE US: RATED_5"));
}

}  // namespace

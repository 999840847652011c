// The error tracker: each distinct error or exception reaches the plug-in once.
#include <gtest/gtest.h>

#include <thread>

#include "ads/plugin/Logger.h"
#include "ads/plugin/VeltaErrorTracker.h"
#include "tests/ads/plugin/PluginFixture.h"

using namespace engine;
using KarvonaSDK::Logger;
using KarvonaSDK::VeltaErrorTracker;

namespace {

// Throws the same exception from every Update.
struct Thrower : Component {
    void Update() override { throw std::runtime_error("wheel came off"); }
};

class VeltaErrorTrackerTest : public plugintest::PluginTest {
protected:
    // The platform is set and the simulator installed before the logger starts, so that Init finds
    // the Java side. ClearCalls then drops whatever Init called, and the tests count only their
    // own calls.
    void SetUp() override {
        PluginTest::SetUp();
        Android();
        Logger::SetEnabled(true);
        Logger::Init();
        sim->ClearCalls();
    }
    std::vector<std::string> Crashes() const { return CallsTo("logVeltaCrash"); }
};

TEST_F(VeltaErrorTrackerTest, TheSameExceptionTwiceIsReportedOnceAsAnException) {
    GameObject::Create("thrower")->AddComponent<Thrower>();
    // Two frames mean two throws. The engine logs both and keeps running, while the tracker passes
    // on only the first.
    RunFrames(2);
    EXPECT_EQ(LogCount("wheel came off"), 2);
    auto crashes = Crashes();
    ASSERT_EQ(crashes.size(), 1u);
    // Only the start of the call is compared, up to the engine's "Exception in " prefix; the kind
    // must be "EXCEPTION", not "ERROR".
    EXPECT_NE(crashes[0].find("(GameActivity, \"EXCEPTION\", \"Exception in "), std::string::npos) << crashes[0];
    EXPECT_NE(crashes[0].find("wheel came off"), std::string::npos);
}

TEST_F(VeltaErrorTrackerTest, ErrorsAreToldApartByStackTraceAndOtherKindsReachNothing) {
    Log::Write(LogType::Error, "first", "at A.a");
    // The message is new but the trace "at A.a" is already known, so this line is dropped: the
    // trace decides, not the text.
    Log::Write(LogType::Error, "second, same place", "at A.a");
    Log::Write(LogType::Exception, "elsewhere", "at B.b");
    Log::Warning("a warning");
    Log::Write(LogType::Assert, "an assertion", "at C.c");
    Log::Message("a message");
    EXPECT_EQ(Crashes(), (std::vector<std::string>{
                             plugintest::LoggerCall("logVeltaCrash(GameActivity, \"ERROR\", \"first\", \"at A.a\")"),
                             plugintest::LoggerCall("logVeltaCrash(GameActivity, \"EXCEPTION\", \"elsewhere\", \"at B.b\")"),
                         }));
    // The list keeps the traces in order of first arrival, with errors and exceptions sharing it.
    // "at C.c" is absent because an assertion is not recorded at all.
    auto* tracker = VeltaErrorTracker::Instance();
    EXPECT_EQ(tracker->errors, (std::vector<std::string>{"at A.a", "at B.b"}));
}

TEST_F(VeltaErrorTrackerTest, LinesWithoutAStackTraceAreToldApartByTheirText) {
    // The engine logs most errors without a trace; keying them all on "" would report
    // only the first error of the run.
    Log::Error("cannot open a.png");
    Log::Error("cannot open b.png");
    // Repeats the first text, so three lines give two reports.
    Log::Error("cannot open a.png");
    EXPECT_EQ(Crashes().size(), 2u);
}

TEST_F(VeltaErrorTrackerTest, ADisabledTrackerHearsNothing) {
    auto* tracker = VeltaErrorTracker::Instance();
    tracker->SetEnabled(false);
    // A line that arrives while the tracker is disabled is not remembered either. The same trace
    // "at D.d" must still count as new after enabling, or the later report would be lost.
    Log::Write(LogType::Error, "while disabled", "at D.d");
    EXPECT_TRUE(Crashes().empty());
    tracker->SetEnabled(true);
    Log::Write(LogType::Error, "enabled again", "at D.d");
    EXPECT_EQ(Crashes().size(), 1u);
}

TEST_F(VeltaErrorTrackerTest, ErrorsFromManyThreadsAreEachReportedOnce) {
    // The engine delivers log lines on the thread that logs them.
    auto* tracker = VeltaErrorTracker::Instance();
    // The tracker was fetched on this thread before any worker starts, so the workers contend only
    // inside OnLog and not over creating the instance.
    std::vector<std::thread> threads;
    // Each thread makes 200 calls, but i % 50 yields only 50 traces, each sent four times. The
    // thread number keeps the sets apart, so 4 * 50 = 200 distinct traces must come through out of
    // 800 calls.
    for (int t = 0; t < 4; ++t)
        threads.emplace_back([t, tracker] {
            for (int i = 0; i < 200; ++i)
                tracker->OnLog("e", "at T" + std::to_string(t) + "." + std::to_string(i % 50), LogType::Error);
        });
    // All threads have to be joined before errors is read, because the test reads it without a
    // lock.
    for (auto& th : threads) th.join();
    EXPECT_EQ(Crashes().size(), 200u);
    EXPECT_EQ(tracker->errors.size(), 200u);
}

}  // namespace

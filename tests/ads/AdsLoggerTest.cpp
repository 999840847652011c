// The ads event log: the line shapes and which of the three events carries what.
#include <gtest/gtest.h>

#include "ads/AdsLogger.h"
#include "tests/support/EngineFixture.h"

using namespace AdsSystem;
using Lines = std::vector<std::string>;

namespace {

// Records each of the three events in its own list, one string per call with the parts joined by
// "|". An absent text is written as <absent>, so it can be told from an empty one.
class AdsLoggerTest : public engine::testing::EngineTest {
protected:
    void SetUp() override {
        EngineTest::SetUp();
        // The callbacks hold this fixture's address, so TearDown must remove them before the
        // fixture is destroyed.
        _subs[0] = AdsLogger::OnLogEvent().Subscribe([this](const std::string& s, const std::string& t,
                                                            const std::string& e) { plain.push_back(s + "|" + t + "|" + e); });
        _subs[1] = AdsLogger::OnLogEventWithPlacement().Subscribe(
            [this](const std::string& s, const std::string& t, const std::string& e, const OptionalText& id) {
                placement.push_back(s + "|" + t + "|" + e + "|" + id.value_or("<absent>"));
            });
        _subs[2] = AdsLogger::OnLogEventWithErrorAndPlacement().Subscribe(
            [this](const std::string& s, const std::string& t, const std::string& e, const OptionalText& error,
                   const OptionalText& id) {
                withError.push_back(s + "|" + t + "|" + e + "|" + error.value_or("<absent>") + "|" +
                                    id.value_or("<absent>"));
            });
    }
    void TearDown() override {
        // Undone in reverse: the subscriptions go first, the engine last.
        AdsLogger::OnLogEvent().Unsubscribe(_subs[0]);
        AdsLogger::OnLogEventWithPlacement().Unsubscribe(_subs[1]);
        AdsLogger::OnLogEventWithErrorAndPlacement().Unsubscribe(_subs[2]);
        EngineTest::TearDown();
    }
    Lines plain, placement, withError;
    engine::Subscription _subs[3];
};

TEST_F(AdsLoggerTest, EachFormWritesItsLineAndRaisesOnlyItsEvent) {
    // The number of texts picks the event: none raises the plain one, one is a placement, two are
    // an error followed by a placement.
    AdsLogger::LogEvent(AD_SOURCE::FB, AD_TYPE::BANNER, AD_EVENT::DISABLE);
    AdsLogger::LogEvent(AD_SOURCE::ADMOB, AD_TYPE::INTER, AD_EVENT::LOADED, std::string("ca-app-pub/1"));
    AdsLogger::LogEvent(AD_SOURCE::ADMOB, AD_TYPE::INTER, AD_EVENT::FAILED, std::string("No fill"),
                        std::string("ca-app-pub/1"));
    AdsLogger::LogEvent(AD_SOURCE::FB, AD_TYPE::REWARDED, AD_EVENT::FAILEDONWATCH, std::string("Timeout"),
                        std::string("fb-rewarded"));

    // The log line shows the error but not the placement; "ca-app-pub/1" reaches only the
    // subscribers.
    EXPECT_EQ(LogLines(), (Lines{"FB: BANNER : DISABLE", "ADMOB: INTER : LOADED", "ADMOB: INTER : FAILED = No fill",
                                 "FB: REWARDED : FAILEDONWATCH = Timeout"}));
    // Comparing whole lists also proves that no call raised a second event.
    EXPECT_EQ(plain, Lines{"FB|BANNER|DISABLE"});
    EXPECT_EQ(placement, Lines{"ADMOB|INTER|LOADED|ca-app-pub/1"});
    EXPECT_EQ(withError, (Lines{"ADMOB|INTER|FAILED|No fill|ca-app-pub/1", "FB|REWARDED|FAILEDONWATCH|Timeout|fb-rewarded"}));
}

TEST_F(AdsLoggerTest, AbsentTextsStayAbsent) {
    AdsLogger::LogEvent(AD_SOURCE::VELTA, AD_TYPE::NATIVE, AD_EVENT::SHOW, std::nullopt);
    AdsLogger::LogEvent(AD_SOURCE::IRONSOURCE, AD_TYPE::REWARDED, AD_EVENT::FAILED, std::nullopt, std::nullopt);
    // An absent error still leaves its " = " at the end of the line, while an absent placement
    // leaves no trace.
    EXPECT_EQ(LogLines(), (Lines{"VELTA: NATIVE : SHOW", "IRONSOURCE: REWARDED : FAILED = "}));
    EXPECT_EQ(placement, Lines{"VELTA|NATIVE|SHOW|<absent>"});
    EXPECT_EQ(withError, Lines{"IRONSOURCE|REWARDED|FAILED|<absent>|<absent>"});
}

TEST_F(AdsLoggerTest, EveryValueNameTravels) {
    const Lines events = {"LOADED",  "FAILED", "IMPRESSION", "CLICKED",    "COMPLETED", "REQUEST",
                          "SHOW",    "CLOSED", "DISABLE",    "FAILEDONWATCH", "INSTEAD_REWARDED", "LEVEL_3", "DISPOSED"};
    // The index is cast to the enum, so the list fixes the numeric order as well as the names: a
    // value inserted in the middle shifts the later ones and fails here.
    for (int e = 0; e < int(events.size()); ++e) EXPECT_EQ(ToString(AD_EVENT(e)), events[size_t(e)]);
    const Lines sources = {"ADMOB", "FB", "IRONSOURCE", "VELTA", "APPLOVIN", "APPODEAL", "NONE"};
    for (int s = 0; s < int(sources.size()); ++s) EXPECT_EQ(ToString(AD_SOURCE(s)), sources[size_t(s)]);
    EXPECT_EQ(ToString(AD_TYPE::INTER), "INTER");
    EXPECT_EQ(ToString(AdsRequestType::FACEBOOK_VELTA_ADMOB), "FACEBOOK_VELTA_ADMOB");
    // Pins the number itself, so that adding or moving request types before RANDOM is noticed.
    EXPECT_EQ(int(AdsRequestType::RANDOM), 16);
}

TEST_F(AdsLoggerTest, TheEventsStartWithOneDoNothingSubscriberAndUnknownRemovalsChangeNothing) {
    // Ours plus the initial one.
    EXPECT_EQ(AdsLogger::OnLogEvent().SubscriberCount(), 2u);
    // An id that no Subscribe call here returned; removing it must leave both subscribers in
    // place.
    AdsLogger::OnLogEvent().Unsubscribe(engine::Subscription{987654321});
    EXPECT_EQ(AdsLogger::OnLogEvent().SubscriberCount(), 2u);
    // TearDown removes this subscription a second time, which relies on the rule just tested.
    AdsLogger::OnLogEvent().Unsubscribe(_subs[0]);
    EXPECT_EQ(AdsLogger::OnLogEvent().SubscriberCount(), 1u);
    AdsLogger::LogEvent(AD_SOURCE::FB, AD_TYPE::BANNER, AD_EVENT::CLOSED);  // still raises safely
    // The event was raised with only the initial subscriber left, so the removed recorder must
    // have received nothing.
    EXPECT_TRUE(plain.empty());
}

}  // namespace

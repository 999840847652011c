// The event log's line shapes and events, the language codes and the file names made
// from catalogue data.
#include <gtest/gtest.h>

#include "crosspromo/CrossPromoLogger.h"
#include "crosspromo/LanguageHelper.h"
#include "crosspromo/PromoFiles.h"
#include "engine/app/SystemLanguage.h"
#include "tests/support/EngineFixture.h"

namespace {

using namespace CrossPromoSystem;
using namespace CrossPromoSystem::Log;

// Records what the logger raises in one list, each item prefixed by the event it came from. A test
// can then compare the whole list and notice an extra or a wrong event as well as a missing one.
class CrossPromoLoggerTest : public engine::testing::EngineTest {
protected:
    void SetUp() override {
        EngineTest::SetUp();
        subs[0] = CrossPromoLogger::OnLogEvent.Subscribe([this](const std::string& e) { raised.push_back("event " + e); });
        subs[1] = CrossPromoLogger::OnLogTypedEvent.Subscribe(
            [this](const std::string& t, const std::string& e) { raised.push_back("typed " + t + "|" + e); });
        subs[2] = CrossPromoLogger::OnLogTypedEventWithAppName.Subscribe(
            [this](const std::string& t, const std::string& e, const std::string& n) {
                raised.push_back("named " + t + "|" + e + "|" + n);
            });
        subs[3] = CrossPromoLogger::OnLogTypedWithError.Subscribe(
            [this](const std::string& t, const std::string& e) { raised.push_back("error " + t + "|" + e); });
    }
    void TearDown() override {
        // The events are static and outlive the fixture, while the handlers capture this. Without
        // these calls the next test's log lines would reach a destroyed object.
        CrossPromoLogger::OnLogEvent.Unsubscribe(subs[0]);
        CrossPromoLogger::OnLogTypedEvent.Unsubscribe(subs[1]);
        CrossPromoLogger::OnLogTypedEventWithAppName.Unsubscribe(subs[2]);
        CrossPromoLogger::OnLogTypedWithError.Unsubscribe(subs[3]);
        EngineTest::TearDown();
    }
    engine::Subscription subs[4];
    std::vector<std::string> raised;
};

// The overload decides the event: no type gives "event", a type gives "typed", and a name gives
// "named". An empty name still counts as a name, so HIDED with "" raises the named event and its
// line keeps the trailing ": ".
TEST_F(CrossPromoLoggerTest, EachOperationWritesItsLineThenRaisesItsEventWithTheSameParts) {
    struct Case {
        std::function<void()> log;
        const char* line;
        const char* event;
    } cases[] = {
        {[] { CrossPromoLogger::LogEvent(CROSS_EVENT::INITED); }, "CROSS PROM: INITED", "event INITED"},
        {[] { CrossPromoLogger::LogEvent(CROSS_TYPE::INCUT, CROSS_EVENT::REQUEST); }, "CROSS PROM: INCUT: REQUEST",
         "typed INCUT|REQUEST"},
        {[] { CrossPromoLogger::LogEvent(CROSS_TYPE::INTER, CROSS_EVENT::FAILED_LOAD); },
         "CROSS PROM: INTER: FAILED_LOAD", "typed INTER|FAILED_LOAD"},
        {[] { CrossPromoLogger::LogEvent(CROSS_TYPE::INTER, CROSS_EVENT::CLICKED, "Racer"); },
         "CROSS PROM: INTER: CLICKED: Racer", "named INTER|CLICKED|Racer"},
        {[] { CrossPromoLogger::LogEvent(CROSS_TYPE::INCUT, CROSS_EVENT::HIDED, ""); }, "CROSS PROM: INCUT: HIDED: ",
         "named INCUT|HIDED|"},
        {[] { CrossPromoLogger::LogErrorEvent(CROSS_TYPE::INTER, "Dont have any json file"); },
         "CROSS PROM: INTER: ERROR: Dont have any json file", "error INTER|Dont have any json file"},
        {[] { CrossPromoLogger::LogErrorEvent(CROSS_TYPE::INCUT, ""); }, "CROSS PROM: INCUT: ERROR: ", "error INCUT|"},
    };
    for (const Case& c : cases) {
        // The base set-up may have logged already, so the line count is taken relative to this
        // point, and the recorded events are cleared for the same reason.
        const size_t before = LogLines().size();
        raised.clear();
        c.log();
        // Exactly one new line is required, which also ensures that back() below is the line of
        // this case and not an older one.
        ASSERT_EQ(LogLines().size(), before + 1) << c.line;
        EXPECT_EQ(LogLines().back(), c.line);
        // Comparing the full list shows that one event was raised and that none of the other three
        // fired along with it.
        EXPECT_EQ(raised, std::vector<std::string>{c.event});
    }
}

// Removes the fixture's own handlers so that the logger runs with just the ones it starts with.
// TearDown makes the same Unsubscribe calls again afterwards.
TEST_F(CrossPromoLoggerTest, WithOnlyTheEmptyHandlersEveryOperationStillWritesItsLine) {
    CrossPromoLogger::OnLogEvent.Unsubscribe(subs[0]);
    CrossPromoLogger::OnLogTypedEvent.Unsubscribe(subs[1]);
    CrossPromoLogger::OnLogTypedEventWithAppName.Unsubscribe(subs[2]);
    CrossPromoLogger::OnLogTypedWithError.Unsubscribe(subs[3]);
    // The remaining subscriber is the built-in empty handler, so raising an event never depends on
    // someone having subscribed.
    EXPECT_EQ(CrossPromoLogger::OnLogEvent.SubscriberCount(), 1u);
    CrossPromoLogger::LogEvent(CROSS_EVENT::FAILED_INIT);
    CrossPromoLogger::LogEvent(CROSS_TYPE::INTER, CROSS_EVENT::SHOWED, "X");
    CrossPromoLogger::LocalLog("plain");
    EXPECT_TRUE(Logged("CROSS PROM: FAILED_INIT"));
    EXPECT_TRUE(Logged("CROSS PROM: INTER: SHOWED: X"));
    EXPECT_TRUE(Logged("plain"));
    EXPECT_TRUE(raised.empty());
}

TEST(CrossEventTest, NamesAndValues) {
    // The numeric values are pinned, so inserting or reordering an enumerator fails here: SHOWED
    // must stay 0 and FAILED_INIT 8.
    EXPECT_EQ(int(CROSS_EVENT::SHOWED), 0);
    EXPECT_EQ(int(CROSS_EVENT::FAILED_INIT), 8);
    EXPECT_STREQ(CrossEventName(CROSS_EVENT::FAILED_LOAD), "FAILED_LOAD");
    EXPECT_STREQ(CrossTypeName(CROSS_TYPE::INTER), "INTER");
    EXPECT_STREQ(CrossTypeName(CROSS_TYPE::INCUT), "INCUT");
    EXPECT_EQ(int(CROSS_TYPE::INCUT), 1);
}

TEST(LanguageHelperTest, TheTableAndEnglishForEverythingElse) {
    using L = engine::SystemLanguage;
    // Some codes differ from the current two-letter language codes, such as IW for Hebrew, IN for
    // Indonesian and BY for Belarusian. They have to match the catalogue's keys, so they should
    // not be modernised. Plain Chinese has its own code, while the simplified and traditional
    // variants fall to EN.
    const std::pair<L, const char*> cases[] = {
        {L::English, "EN"},       {L::Russian, "RU"},    {L::Belarusian, "BY"},      {L::Hebrew, "IW"},
        {L::Indonesian, "IN"},    {L::Greek, "EL"},      {L::SerboCroatian, "SH"},   {L::Ukrainian, "UK"},
        {L::Chinese, "ZH"},       {L::ChineseSimplified, "EN"}, {L::ChineseTraditional, "EN"}, {L::Hindi, "EN"},
        {L::Unknown, "EN"},       {L::Vietnamese, "VI"}, {L::Afrikaans, "AF"},       {L::Basque, "EU"},
    };
    for (const auto& [language, code] : cases) EXPECT_EQ(LanguageHelper::CodeOf(language), code) << code;
    // The region matters: zh_CN is parsed to a variant without a code and ends as EN, whereas bare
    // zh gives ZH.
    EXPECT_EQ(LanguageHelper::CodeOf(engine::ParseSystemLanguage("zh_CN")), "EN");
    EXPECT_EQ(LanguageHelper::CodeOf(engine::ParseSystemLanguage("zh")), "ZH");
}

TEST(PromoFilesTest, OrdinaryValuesKeepTheirShapeAndOthersCannotLeaveTheFolder) {
    AdData d;
    d.Id = "17";
    d.LanguageCode = "EN";
    d.Name = "Racer";
    // No type has been set yet, so the INTER in this name also shows the default of AdData::Type.
    EXPECT_EQ(PromoFiles::VideoFileName(d), "17ENRacerINTER.mp4");
    d.Type = CROSS_TYPE::INCUT;
    // Hyphen, underscore and an inner dot are kept. Only the characters and leading dots shown in
    // the table below are removed.
    d.Name = "Farm-Racer_2.0";
    EXPECT_EQ(PromoFiles::VideoFileName(d), "17ENFarm-Racer_2.0INCUT.mp4");
    EXPECT_EQ(PromoFiles::CatalogueFileName("17"), "17adinfo.json");

    // Bad characters are removed, not replaced, so different ids can end in the same file name:
    // ".." and a Cyrillic id both leave nothing but "adinfo.json".
    const std::pair<std::string, std::string> ids[] = {
        {"../../x", "xadinfo.json"}, {"/etc/passwd", "etcpasswdadinfo.json"}, {"..", "adinfo.json"},
        {".hidden", "hiddenadinfo.json"}, {"a b\nc\\d", "abcdadinfo.json"}, {"\xD0\x98\xD0\xB3", "adinfo.json"},
    };
    for (const auto& [id, file] : ids) EXPECT_EQ(PromoFiles::CatalogueFileName(id), file) << id;
    // Id and name together are 20,000 characters. The cut has to fall on them and not on the end
    // of the finished name, or the format and the extension would be lost.
    d.Id = std::string(10000, '9');
    d.Name = std::string(10000, 'n');
    const std::string longName = PromoFiles::VideoFileName(d);
    EXPECT_LT(longName.size(), 255u);
    EXPECT_TRUE(longName.ends_with("INCUT.mp4"));
    d.Id = "..";
    d.LanguageCode = ".";
    d.Name = "..";
    // All three parts reduce to nothing, and the fixed ending still gives a usable name that does
    // not start with a dot.
    EXPECT_EQ(PromoFiles::VideoFileName(d), "INCUT.mp4");

    EXPECT_EQ(PromoFiles::PathIn("/data", "17adinfo.json"), "/data/17adinfo.json");
    // PathIn refuses instead of repairing: "../x" gives an empty path, not "/data/x". Callers must
    // treat an empty result as no file.
    EXPECT_EQ(PromoFiles::PathIn("/data", "../x"), "");
    EXPECT_EQ(PromoFiles::PathIn("/data", ".x"), "");
    EXPECT_EQ(PromoFiles::PathIn("/data", ""), "");
}

TEST(PromoFilesTest, TextIsDecodedAsUtf8WithReplacementCharacters) {
    // Each undecodable byte yields its own replacement character: the two bytes of the overlong
    // slash give two, the surrogate's three give three, and the cut-off E2 82 gives two. The
    // literal "a\xFF" is split from "b" because a hex escape would otherwise take the b as another
    // digit.
    const std::pair<std::string, std::string> cases[] = {
        {"plain", "plain"},
        {"\xD0\x98\xD0\xB3\xD1\x80\xD0\xB0", "\xD0\x98\xD0\xB3\xD1\x80\xD0\xB0"},
        {"a\xFF" "b", "a\xEF\xBF\xBD" "b"},
        {"\xC0\xAF", "\xEF\xBF\xBD\xEF\xBF\xBD"},          // overlong '/'
        {"\xED\xA0\x80", "\xEF\xBF\xBD\xEF\xBF\xBD\xEF\xBF\xBD"},  // a surrogate
        {"end\xE2\x82", "end\xEF\xBF\xBD\xEF\xBF\xBD"},    // cut short
    };
    for (const auto& [in, out] : cases) EXPECT_EQ(PromoFiles::DecodeUtf8(in), out);
}

TEST(PromoFilesTest, MembersReadAsText) {
    const Json e = Json::parse(R"({"s": "x", "i": 17, "f": 1.5, "b": true, "n": null, "a": [1], "o": {}})");
    EXPECT_EQ(PromoFiles::Member(e, "s"), "x");
    EXPECT_EQ(PromoFiles::Member(e, "i"), "17");
    EXPECT_EQ(PromoFiles::Member(e, "f"), "1.5");
    // Only strings and numbers become text. A boolean, null, list, object or absent member all
    // read as "", so callers cannot tell these cases apart.
    for (const char* k : {"b", "n", "a", "o", "missing"}) EXPECT_EQ(PromoFiles::Member(e, k), "") << k;
    // Asking a list for a named member gives "" as well, where indexing the Json directly with a
    // key would throw.
    EXPECT_EQ(PromoFiles::Member(Json::array({1}), "s"), "");
    // Malformed text gives a discarded value instead of an exception, so the caller has to test
    // is_discarded() before using the result.
    EXPECT_TRUE(PromoFiles::Parse("{").is_discarded());
}

}  // namespace

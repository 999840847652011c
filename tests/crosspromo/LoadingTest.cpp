// Loading promos against a real server on 127.0.0.1: the built-in promo, the local
// copies, the language, the store link, video downloads and every fault the network or
// a hostile catalogue can bring.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>

#include "crosspromo/CrossPromo.h"
#include "crosspromo/LoadController.h"
#include "engine/prefs/PlayerPrefs.h"
#include "tests/crosspromo/CrossPromoFixture.h"
#include "tests/platform/http/HttpTestSupport.h"

namespace crosspromo_testing {
namespace {

using namespace CrossPromoSystem;
using engine::PlayerPrefs;
using farmherd::testing::ReadFile;
namespace fs = std::filesystem;

// Counts overlapping occurrences, because the search resumes one character after the last hit:
// Count("aaa", "aa") gives 2. An empty part matches at each position including the end, so the
// result is then the length plus one.
int Count(const std::string& text, const std::string& part) {
    int n = 0;
    for (size_t at = text.find(part); at != std::string::npos; at = text.find(part, at + 1)) ++n;
    return n;
}

using LoadingTest = CrossPromoTest;

TEST_F(LoadingTest, TheFirstRequestOfEachFormatIsAnsweredByTheBuiltInPromoAndTheSecondGoesToTheServer) {
    // With the built-in promo enabled, the first request of a format is answered inside the call
    // itself, so the checks in the loop run no frames. The catalogue served next is valid for both
    // formats, which makes zero hits mean that the server was not asked, rather than that it had
    // nothing to give.
    Init(/*firstPreloadLocal=*/true);
    server.Serve(kListPath, Catalogue({Entry("7", "big", "Racer", ServeVideo("r.mp4")),
                                       Entry("8", "small", "Sheep", ServeVideo("s.mp4"))}));
    for (CROSS_TYPE type : {CROSS_TYPE::INTER, CROSS_TYPE::INCUT}) {
        const std::string name = CrossTypeName(type);
        type == CROSS_TYPE::INTER ? CrossPromo::RequestInterstitial() : CrossPromo::RequestVideoInCut();
        // Ready when the request returns, without a frame or the network.
        auto data = type == CROSS_TYPE::INTER ? CrossPromo::Loader()->InterstitialData : CrossPromo::Loader()->VideoIncutData;
        ASSERT_TRUE(data) << name;
        EXPECT_TRUE(data->VideoLoaded);
        EXPECT_EQ(data->LocalVideoPath, "LocalAd/LocalVideo");
        EXPECT_EQ(data->Id, type == CROSS_TYPE::INTER ? "local1" : "local2");
        // The built-in answer completes inside the request, so LOADED is logged before the REQUEST
        // line of the same call. A load over the network has the opposite order.
        EXPECT_LT(LogIndex("CROSS PROM: " + name + ": LOADED"), LogIndex("CROSS PROM: " + name + ": REQUEST"));
        // Guards the comparison above, which a negative index for a missing LOADED line would
        // satisfy as well.
        EXPECT_GE(LogIndex("CROSS PROM: " + name + ": LOADED"), 0);
        // The flag is kept per format under FirstRequestINTER and FirstRequestINCUT, so using up
        // the built-in promo for one format leaves the other's first request untouched.
        EXPECT_EQ(PlayerPrefs::GetString("FirstRequest" + name), "TRUE");
    }
    EXPECT_EQ(server.Hits(kListPath), 0);

    ASSERT_TRUE(Load(CROSS_TYPE::INTER));
    EXPECT_EQ(server.Hits(kListPath), 1);
    EXPECT_EQ(CrossPromo::Loader()->InterstitialData->Id, "7");
    // The request appends version, identifier and device id to the list path as further segments.
    // The hit count above still finds it under the bare kListPath, so the test server matches the
    // longer path to the shorter one.
    EXPECT_EQ(server.Paths().front(), std::string(kListPath) + "/" + CrossPromo::AppVersion() + "/" +
                                          CrossPromo::Identifier() + "/" + CrossPromo::UniqueIdentifier());
}

TEST_F(LoadingTest, OfflineTheStoredCopyNamedByLastLoadedIdIsDeliveredWithItsVideo) {
    Init();
    server.Serve(kListPath, Catalogue({Entry("17", "big", "Racer", ServeVideo("r.mp4"))}));
    ASSERT_TRUE(Load(CROSS_TYPE::INTER));
    EXPECT_TRUE(fs::exists(data + "/17adinfo.json"));
    // The video's name joins id, language, promo name and format: 17 + EN + Racer + INTER. The
    // catalogue copy is named by the id alone.
    EXPECT_TRUE(fs::exists(data + "/17ENRacerINTER.mp4"));
    // This preference is the only link from a later run to the stored files: it gives the 17 from
    // which 17adinfo.json is found when no response arrives.
    EXPECT_EQ(PlayerPrefs::GetString("lastLoadedIdINTER"), "17");
    EXPECT_EQ(CrossPromo::Loader()->InterstitialData->LocalVideoPath, data + "/17ENRacerINTER.mp4");

    // A new run (a loader without a response of its own) with the server failing.
    server.Serve(kListPath, "", 500);
    // A separate controller is needed because the one behind CrossPromo::Loader() has already
    // received a response in this test. The new one shares just the data directory and the
    // preferences with it.
    LoadController offline;
    bool ready = false, ended = false;
    // Subscribed before Load so that a load which ends at once is not missed. Both flags are set
    // because ended alone would not tell success from failure.
    offline.OnLoaded.Subscribe([&](CROSS_TYPE, bool r) { ready = r, ended = true; });
    offline.Load(CROSS_TYPE::INTER);
    ASSERT_TRUE(WaitFor([&] { return ended; }));
    EXPECT_TRUE(ready);
    ASSERT_TRUE(offline.InterstitialData);
    EXPECT_EQ(offline.InterstitialData->Id, "17");
    EXPECT_TRUE(offline.InterstitialData->VideoLoaded);
    // The single hit comes from the first, online load. The offline load found the stored video
    // and did not fetch it again, although the video address was still being served.
    EXPECT_EQ(server.Hits("/videos/r.mp4"), 1);
}

TEST_F(LoadingTest, OfflineWithNothingStoredTheLoadFailsWithThePlaceholder) {
    Init();
    int failed = 0;
    // The event is static and the handler captures a local by reference, so the subscription is
    // kept and removed at the end of the test. Left in place, it would write to a dead variable on
    // the next failure.
    auto sub = CrossPromo::OnInterstitialFailedLoad.Subscribe([&] { ++failed; });
    server.Serve(kListPath, "", 500);
    EXPECT_FALSE(Load(CROSS_TYPE::INTER));
    const int error = LogIndex("CROSS PROM: INTER: ERROR: Dont have any json file");
    EXPECT_GE(error, 0);
    EXPECT_GT(LogIndex("CROSS PROM: INTER: FAILED_LOAD"), error);
    // The placeholder is a real object whose Id is the text "null", not a null pointer, so code
    // that reads InterstitialData after a failed load must compare the Id.
    EXPECT_EQ(CrossPromo::Loader()->InterstitialData->Id, "null");
    EXPECT_EQ(failed, 1);
    CrossPromo::OnInterstitialFailedLoad.Unsubscribe(sub);
}

// Each case is checked from both sides: the expected format must find the entry and the other must
// not. A comparison that ignored the type would pass the first check and fail the second.
TEST_F(LoadingTest, SmallInAnyCaseSelectsTheInCutAndEveryOtherTypeTheInterstitial) {
    Init();
    AdInfoLoader& loader = CrossPromo::Loader()->adInfoLoader();
    struct Case {
        Json type;
        CROSS_TYPE format;
    } cases[] = {{"small", CROSS_TYPE::INCUT}, {"Small", CROSS_TYPE::INCUT}, {"SMALL", CROSS_TYPE::INCUT},
                 {"smalls", CROSS_TYPE::INTER}, {"big", CROSS_TYPE::INTER},   {"", CROSS_TYPE::INTER},
                 {5, CROSS_TYPE::INTER}};
    for (const Case& c : cases) {
        Json e = Entry("1", "", "A", "");
        // Entry takes the type as a string, so the member is overwritten here to let the number 5
        // through. A type that is not text counts as an interstitial, just like the empty string.
        e["type"] = c.type;
        const CROSS_TYPE other = c.format == CROSS_TYPE::INTER ? CROSS_TYPE::INCUT : CROSS_TYPE::INTER;
        EXPECT_TRUE(loader.Choose(c.format, Catalogue({e}))) << c.type.dump();
        EXPECT_FALSE(loader.Choose(other, Catalogue({e}))) << c.type.dump();
    }
    Json untyped = Entry("1", "", "A", "");
    // A missing type differs from an empty one: "" selects the interstitial, while an entry
    // without the member is offered to neither format.
    untyped.erase("type");
    EXPECT_FALSE(loader.Choose(CROSS_TYPE::INTER, Catalogue({untyped})));
    EXPECT_FALSE(loader.Choose(CROSS_TYPE::INCUT, Catalogue({untyped})));
    // The first matching entry, group by group.
    Json root;
    // The in-cut candidates are both in the second group, behind a group with no match. Getting id
    // 2 shows that the search goes on past the first group and then stops at the first hit, before
    // id 3.
    root["EN"] = Json::array({Json::array({Entry("1", "big", "A", "")}),
                              Json::array({Entry("2", "Small", "B", ""), Entry("3", "small", "C", "")})});
    EXPECT_EQ(loader.Choose(CROSS_TYPE::INCUT, root.dump())->Id, "2");

    server.Serve(kListPath, Catalogue({Entry("2", "small", "B", ""), Entry("3", "SMALL", "C", "")}));
    EXPECT_FALSE(Load(CROSS_TYPE::INTER));
    // A catalogue that arrived but holds nothing for the format logs this message. "Dont have any
    // json file" is logged when there is neither a response nor a stored copy.
    EXPECT_TRUE(Logged("CROSS PROM: INTER: ERROR: Cant parse any json files"));
    EXPECT_TRUE(Logged("CROSS PROM: INTER: FAILED_LOAD"));
}

class GermanDeviceTest : public CrossPromoTest {
protected:
    // Set in the constructor because the test framework runs SetUp after it, so the language is in
    // place before any set-up code can read it.
    GermanDeviceTest() { lang = "de"; }
};

TEST_F(GermanDeviceTest, TheDevicesLanguageComesFirstThenEnglish) {
    Init();
    AdInfoLoader& loader = CrossPromo::Loader()->adInfoLoader();
    Json both;
    // EN is inserted first and the ordered JSON type keeps that order, so picking DE below cannot
    // be the result of taking the first language in the document.
    both["EN"] = Json::array({Json::array({Entry("1", "big", "English", "")})});
    both["DE"] = Json::array({Json::array({Entry("2", "big", "Deutsch", "")})});
    auto de = loader.Choose(CROSS_TYPE::INTER, both.dump());
    ASSERT_TRUE(de);
    EXPECT_EQ(de->LanguageCode, "DE");
    EXPECT_EQ(de->Name, "Deutsch");
    auto en = loader.Choose(CROSS_TYPE::INTER, Catalogue({Entry("1", "big", "English", "")}, "EN"));
    ASSERT_TRUE(en);
    EXPECT_EQ(en->LanguageCode, "EN");
    // The file name carries the language of the entry that was chosen, EN, and not the device's
    // DE. Copies in two languages therefore do not overwrite each other.
    EXPECT_EQ(fs::path(en->LocalVideoPath).filename(), "1ENEnglishINTER.mp4");

    server.Serve(kListPath, Catalogue({Entry("3", "small", "Fr", "")}, "FR"));
    EXPECT_FALSE(Load(CROSS_TYPE::INCUT));
    // Both DE and EN are absent here. The message names EN because that is the last language
    // tried, and a catalogue holding only FR is not used as a further fallback.
    EXPECT_TRUE(Logged("CROSS PROM: INCUT: ERROR: Dont have language EN INCUT"));
}

TEST_F(LoadingTest, TheDeviceIdIsAppendedToTheStoreLinkExactlyOnce) {
    Init();
    const std::string part = "&device_id=" + CrossPromo::UniqueIdentifier();
    Json plain = Entry("5", "big", "Plain", ServeVideo("p.mp4"));
    Json tagged = Entry("6", "small", "Tagged", ServeVideo("t.mp4"));
    // This link already has a device_id with a different value. It must come through unchanged,
    // neither replaced nor given a second parameter.
    tagged["appUrl"] = "https://example.com/app?x=1&device_id=given";
    server.Serve(kListPath, Catalogue({plain, tagged}));
    ASSERT_TRUE(Load(CROSS_TYPE::INTER));
    ASSERT_TRUE(Load(CROSS_TYPE::INCUT));
    EXPECT_EQ(CrossPromo::Loader()->InterstitialData->AppUrl, plain["appUrl"].get<std::string>() + part);
    EXPECT_EQ(CrossPromo::Loader()->VideoIncutData->AppUrl, "https://example.com/app?x=1&device_id=given");
    // The copy written from the response (named by the interstitial's promo) carries it once.
    auto links = [&] {
        // The file is read afresh on each call, so the checks after the second round of loads see
        // what those loads wrote. Index [0][0] is the plain entry and [0][1] the tagged one, in
        // catalogue order.
        const Json copy = Json::parse(ReadFile(data + "/5adinfo.json"));
        return std::pair{copy["EN"][0][0]["appUrl"].get<std::string>(), copy["EN"][0][1]["appUrl"].get<std::string>()};
    };
    EXPECT_EQ(Count(links().first, "&device_id="), 1) << links().first;
    // The count before this one allows a single device_id of any value; this one requires that it
    // is this device's. Together they rule out a duplicate and a wrong id.
    EXPECT_EQ(Count(links().first, part), 1) << links().first;
    EXPECT_EQ(links().second, "https://example.com/app?x=1&device_id=given");
    // Loading again, now over the copy, does not append a second one.
    ASSERT_TRUE(Load(CROSS_TYPE::INTER));
    ASSERT_TRUE(Load(CROSS_TYPE::INCUT));
    EXPECT_EQ(Count(links().first, "&device_id="), 1) << links().first;
}

TEST_F(LoadingTest, ANewVideoAddressDownloadsAgainOverTheSameFileAndAnUnchangedOneDoesNot) {
    Init();
    // Different hues give the two files different content. With equal bytes the final comparisons
    // could not tell a new download from the old file.
    const std::string first = ServeVideo("a.mp4", 0.1f), second = ServeVideo("b.mp4", 0.7f);
    server.Serve(kListPath, Catalogue({Entry("9", "big", "Racer", first)}));
    ASSERT_TRUE(Load(CROSS_TYPE::INTER));
    ASSERT_TRUE(Load(CROSS_TYPE::INTER));
    // Two loads and one hit: with the address unchanged, the file from the first load is used
    // again.
    EXPECT_EQ(server.Hits("/videos/a.mp4"), 1);

    // Id, language, name and format stay the same, so the target is still 9ENRacerINTER.mp4. Only
    // the changed address can trigger the download, since a file of that name already exists.
    server.Serve(kListPath, Catalogue({Entry("9", "big", "Racer", second)}));
    ASSERT_TRUE(Load(CROSS_TYPE::INTER));
    EXPECT_EQ(server.Hits("/videos/b.mp4"), 1);
    EXPECT_EQ(ReadFile(data + "/9ENRacerINTER.mp4"), ReadFile(sandbox + "/served-b.mp4"));
    EXPECT_NE(ReadFile(data + "/9ENRacerINTER.mp4"), ReadFile(sandbox + "/served-a.mp4"));
}

TEST_F(LoadingTest, AStoredCopyWithThreeTitlesRefreshedByTwoKeepsTheThird) {
    Init();
    const std::string video = ServeVideo("a.mp4");
    Json three = Entry("4", "big", "Racer", video);
    three["title"] = Json::array({"old one", "old two", "old three"});
    server.Serve(kListPath, Catalogue({three}));
    ASSERT_TRUE(Load(CROSS_TYPE::INTER));

    Json two = Entry("4", "big", "Racer", video);
    two["title"] = Json::array({"new one", "new two"});
    two["callToAction"] = "GO";
    server.Serve(kListPath, Catalogue({two}));
    ASSERT_TRUE(Load(CROSS_TYPE::INTER));
    const Json copy = Json::parse(ReadFile(data + "/4adinfo.json"));
    // Lists are merged by index into the stored copy: positions 0 and 1 are replaced, and position
    // 2 has no counterpart in the response and stays.
    EXPECT_EQ(copy["EN"][0][0]["title"], Json::array({"new one", "new two", "old three"}));
    EXPECT_EQ(copy["EN"][0][0]["callToAction"], "GO");
    // The delivered promo takes its titles from the response alone, so the leftover third title
    // exists in the file but is not in the data handed to the screen.
    EXPECT_EQ(CrossPromo::Loader()->InterstitialData->Title, (std::vector<std::string>{"new one", "new two"}));
}

TEST_F(LoadingTest, ASecondLoadWhileOneRunsIsIgnored) {
    Init();
    server.Serve(kListPath, Catalogue({Entry("1", "big", "A", ServeVideo("a.mp4"))}));
    CrossPromo::RequestInterstitial();
    // Called before any frame has run, so the first load is certainly still in progress. The
    // second call must not log REQUEST either.
    CrossPromo::RequestInterstitial();
    EXPECT_FALSE(CrossPromo::InterstitialLoaded());
    ASSERT_TRUE(WaitFor([] { return CrossPromo::InterstitialLoaded(); }));
    // Ten more frames give a second load, had one been queued, the chance to show up in the counts
    // below.
    RunFrames(10);
    EXPECT_EQ(LogCount("CROSS PROM: INTER: REQUEST"), 1);
    EXPECT_EQ(LogCount("CROSS PROM: INTER: LOADED"), 1);
    EXPECT_EQ(server.Hits(kListPath), 1);
    EXPECT_EQ(loadsEnded, 1);
}

// Faults of the network, each for the catalogue and for the video.
struct Fault {
    const char* name;
    // A plain function pointer is enough because the lambdas in the table capture nothing. Path
    // and body are parameters so that the same fault can hit the catalogue or the video.
    void (*serve)(farmherd::testing::TestServer&, const std::string& path, const std::string& body);
};
// Makes the test framework print the case's name in failure messages instead of the raw bytes of
// the struct.
void PrintTo(const Fault& f, std::ostream* os) { *os << f.name; }

// The stall case hands over only the first 64 bytes of the body, so the client has a partial
// answer when the data stops. The size case generates 2u << 20 = 2,097,152 bytes and ignores the
// real body.
const Fault kFaults[] = {
    {"status500", [](auto& s, const std::string& p, const std::string&) { s.Serve(p, "", 500); }},
    {"closedMidBody", [](auto& s, const std::string& p, const std::string& b) { s.ServeTruncated(p, b); }},
    {"stall", [](auto& s, const std::string& p, const std::string& b) { s.ServeStall(p, b.substr(0, 64)); }},
    {"overSizeLimit", [](auto& s, const std::string& p, const std::string&) { s.ServeGenerated(p, 2u << 20, true); }},
};

class NetworkFaultTest : public CrossPromoTest, public ::testing::WithParamInterface<Fault> {};

TEST_P(NetworkFaultTest, AFailedCatalogueEndsTheLoadAsFailedAndWritesNoCopy) {
    Init();
    GetParam().serve(server, kListPath, Catalogue({Entry("1", "big", "A", ServeVideo("a.mp4"))}));
    EXPECT_FALSE(Load(CROSS_TYPE::INTER));
    // Every fault ends in the same message as having no catalogue at all: a partial body is
    // dropped whole, not parsed as far as it goes.
    EXPECT_TRUE(Logged("CROSS PROM: INTER: ERROR: Dont have any json file"));
    EXPECT_TRUE(Logged("CROSS PROM: INTER: FAILED_LOAD"));
    EXPECT_FALSE(fs::exists(data + "/1adinfo.json"));
    EXPECT_TRUE(FilesOutsideData().empty());
}

TEST_P(NetworkFaultTest, AFailedVideoEndsTheLoadAsFailedWithoutAPartialFileAndTheNextLoadTriesAgain) {
    Init();
    // This call also leaves served-a.mp4 in the sandbox, which supplies the expected bytes. The
    // catalogue points to /broken/a.mp4 instead, where the fault is installed.
    const std::string video = ServeVideo("a.mp4");
    const std::string bytes = ReadFile(sandbox + "/served-a.mp4");
    server.Serve(kListPath, Catalogue({Entry("1", "big", "A", server.Url("/broken/a.mp4"))}));
    GetParam().serve(server, "/broken/a.mp4", bytes);
    EXPECT_FALSE(Load(CROSS_TYPE::INTER));
    EXPECT_TRUE(Logged("CROSS PROM: INTER: FAILED_LOAD"));
    // A failed video still leaves the chosen promo's data in the loader. VideoLoaded, not the
    // pointer, tells whether it can be shown.
    ASSERT_TRUE(CrossPromo::Loader()->InterstitialData);
    EXPECT_FALSE(CrossPromo::Loader()->InterstitialData->VideoLoaded);
    // Nothing but the catalogue copy: no video, no temporary file.
    for (const std::string& f : DataFiles())
        EXPECT_TRUE(f == "1adinfo.json" || f.rfind("prefs.sqlite", 0) == 0 || f == "farmherd.log" || f == "device-id")
            << f;

    // The same address now works. A failed download must not be remembered as done, or this load
    // would skip it and find no file.
    server.ServeFile("/broken/a.mp4", sandbox + "/served-a.mp4");
    EXPECT_TRUE(Load(CROSS_TYPE::INTER));
    EXPECT_EQ(ReadFile(data + "/1ENAINTER.mp4"), bytes);
}

INSTANTIATE_TEST_SUITE_P(Faults, NetworkFaultTest, ::testing::ValuesIn(kFaults),
                         [](const auto& info) { return std::string(info.param.name); });

// Catalogues written to do harm: none may write outside the data directory or crash.
struct Hostile {
    const char* name;
    std::string (*catalogue)(const std::string& video);
};
void PrintTo(const Hostile& h, std::ostream* os) { *os << h.name; }

// Takes the entry by value, so the caller's copy is untouched. Json as the value type allows ids
// and titles of shapes that Entry's string parameters cannot express.
Json WithMember(Json e, const char* key, Json value) {
    e[key] = std::move(value);
    return e;
}

const Hostile kHostile[] = {
    {"idClimbsOut", [](const std::string& v) { return Catalogue({WithMember(Entry("../../escaped", "big", "A", v), "id", "../../escaped")}); }},
    {"idAbsolute", [](const std::string& v) { return Catalogue({WithMember(Entry("x", "big", "A", v), "id", "/tmp/escaped")}); }},
    {"nameClimbsOut", [](const std::string& v) { return Catalogue({Entry("1", "big", "/../../../escaped", v)}); }},
    {"leadingDots", [](const std::string& v) { return Catalogue({WithMember(Entry("x", "big", "", v), "id", "..")}); }},
    {"hugeId", [](const std::string& v) { return Catalogue({WithMember(Entry("x", "big", std::string(10000, 'n'), v), "id", std::string(10000, '7'))}); }},
    {"wrongTypes",
     [](const std::string& v) {
         Json e = Entry("1", "big", "A", v);
         e["id"] = Json::array({1, 2});
         e["name"] = Json::object({{"a", 1}});
         e["title"] = "not a list";
         e["btnColor"] = true;
         e["appUrl"] = nullptr;
         Json root;
         // The usable entry sits behind a number and a string in its group, and a string stands
         // where a second group belongs. The reader has to check the type at each level before it
         // indexes.
         root["EN"] = Json::array({Json::array({42, "text", e}), "not a group"});
         return root.dump();
     }},
    {"languageIsAString", [](const std::string&) { return std::string(R"({"EN": "nothing here"})"); }},
    {"topIsAnArray", [](const std::string&) { return std::string("[1, 2, 3]"); }},
    {"invalidUtf8",
     [](const std::string& v) {
         // Written out by hand because the library's dump() throws on invalid UTF-8 by default, so
         // this text could not be produced from a Json value.
         return "{\"EN\": [[{\"id\": \"1\xff\xfe\", \"type\": \"big\", \"name\": \"\xc3\x28\xed\xa0\x80\", \"videoUrl\": \"" + v +
                "\", \"title\": [\"\xf8\x88\x80\x80\x80\"]}]]}";
     }},
    {"deepNesting",
     [](const std::string&) { return "{\"EN\": " + std::string(200000, '[') + std::string(200000, ']') + "}"; }},
    {"notJson", [](const std::string&) { return std::string("<html>gateway timeout</html>"); }},
    {"backslashesAndNul",
     [](const std::string& v) {
         // The explicit length carries the embedded NUL into the string; built from the pointer
         // alone, the id would end after "esc". Its 14 characters are 9 before the NUL, the NUL
         // and 4 after.
         const std::string id("..\\..\\esc\0aped", 14), name("C:\\Windows\0x", 13);
         return Catalogue({WithMember(Entry("x", "big", name, v), "id", id)});
     }},
    {"tenMegabyteTitle",
     [](const std::string& v) {
         return Catalogue({WithMember(Entry("1", "big", "A", v), "title", Json::array({std::string(10 << 20, 't')}))});
     }},
    {"duplicateIds",
     [](const std::string& v) { return Catalogue({Entry("1", "big", "A", v), Entry("1", "big", "B", v), Entry("1", "small", "C", v)}); }},
};

class HostileCatalogueTest : public CrossPromoTest, public ::testing::WithParamInterface<Hostile> {};

TEST_P(HostileCatalogueTest, WritesNothingOutsideTheDataDirectoryAndNeverCrashes) {
    Init();
    const std::string video = ServeVideo("a.mp4");
    server.Serve(kListPath, GetParam().catalogue(video));
    // The results are ignored on purpose of the check: some of these catalogues yield a playable
    // promo and others none, and both are acceptable here.
    Load(CROSS_TYPE::INTER);
    Load(CROSS_TYPE::INCUT);
    Load(CROSS_TYPE::INTER);  // again, now with a local copy in play
    EXPECT_TRUE(FilesOutsideData().empty());
    for (const std::string& f : DataFiles()) {
        EXPECT_EQ(f.find('/'), std::string::npos) << f;
        // 255 bytes is the usual limit for one file name. The hugeId case brings 10,000 characters
        // each of id and name, so they have to be cut before the file is created.
        EXPECT_LT(f.size(), 255u);
        EXPECT_NE(f[0], '.') << f;
    }
    EXPECT_FALSE(fs::exists(sandbox + "/escaped"));
    // Needs its own check because FilesOutsideData looks only below the sandbox.
    EXPECT_FALSE(fs::exists("/tmp/escaped"));
}

INSTANTIATE_TEST_SUITE_P(Catalogues, HostileCatalogueTest, ::testing::ValuesIn(kHostile),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(LoadingTest, AnInvalidUtf8CatalogueIsReadWithReplacementCharactersAndStoredAsValidJson) {
    Init();
    const std::string video = ServeVideo("a.mp4");
    server.Serve(kListPath, "{\"EN\": [[{\"id\": \"1\", \"type\": \"big\", \"name\": \"Ra\xffr\", \"videoUrl\": \"" + video +
                                "\"}]]}");
    ASSERT_TRUE(Load(CROSS_TYPE::INTER));
    // The stray byte becomes U+FFFD, which is EF BF BD in UTF-8, and the characters around it
    // survive.
    EXPECT_EQ(CrossPromo::Loader()->InterstitialData->Name, "Ra\xEF\xBF\xBDr");
    // The replacement character stays in the promo's name but is dropped from the file name, which
    // leaves "Rar".
    EXPECT_TRUE(fs::exists(data + "/1ENRarINTER.mp4"));
    EXPECT_NO_THROW(Json::parse(ReadFile(data + "/1adinfo.json")));
}

}  // namespace
}  // namespace crosspromo_testing

// The simulated runtime's config file and settings.
#include <gtest/gtest.h>

#include <fstream>

#include "platform/java/AndroidSim.h"
#include "tests/support/EngineFixture.h"

using namespace java::sim;

namespace {

// The stream is a temporary, so it is flushed and closed at the end of its own statement, before
// the returned path can be read.
std::string WriteFile(const std::string& text) {
    std::string path = engine::testing::FreshTempDir("simconfig") + "/sim.json";
    std::ofstream(path) << text;
    return path;
}

TEST(SimConfigTest, AFileAndSettingsCombine) {
    std::string path = WriteFile(R"({
        "hasInternet": false, "adMode": 2, "placements": {"admob_inter": "ca-1"},
        "installedPackages": ["com.a"], "ads": {"autoLoad": false, "showSeconds": 0.5},
        "fail": {"VeltaLogger.logFps": "exception"}, "dialogAnswer": "positive"
    })");
    Config c;
    // An empty string back means success. Settings are laid over the file: adMode is 2 in the file
    // and 7 afterwards, while placements.facebook_inter joins the file's admob_inter instead of
    // replacing the whole map.
    ASSERT_EQ(LoadConfig(path, {"adMode=7", "placements.facebook_inter=fb-1", "fail.*=missing-method",
                                "ads.interstitial=facebook_inter", "deviceId=dev", "fail.logFps=null"},
                         c),
              "");
    EXPECT_FALSE(c.hasInternet);
    EXPECT_EQ(c.adMode, 7);
    EXPECT_EQ(c.placements.at("admob_inter"), "ca-1");
    EXPECT_EQ(c.placements.at("facebook_inter"), "fb-1");
    EXPECT_EQ(c.installedPackages, std::vector<std::string>{"com.a"});
    EXPECT_FALSE(c.ads.autoLoad);
    EXPECT_FLOAT_EQ(c.ads.showSeconds, 0.5f);
    EXPECT_EQ(c.ads.interstitial, "facebook_inter");
    // What follows "fail." is the key as written, so the file's VeltaLogger.logFps and the
    // settings' logFps and * stay three entries, each with its own kind.
    EXPECT_EQ(c.failures.at("VeltaLogger.logFps"), FailKind::Exception);
    EXPECT_EQ(c.failures.at("logFps"), FailKind::Null);
    EXPECT_EQ(c.failures.at("*"), FailKind::MissingMethod);
    EXPECT_EQ(c.dialogAnswer, "positive");
    EXPECT_EQ(c.deviceId, "dev");
}

TEST(SimConfigTest, BadInputIsAnErrorNamingTheFileOrTheSetting) {
    struct Case {
        std::string file;  // "" for none
        std::vector<std::string> sets;
        std::string error;  // the start of the error
    };
    std::string missing = engine::testing::FreshTempDir("simconfig-missing") + "/none.json";
    // The file cases are, in order, cut-off JSON, an unknown key, a root that is no object, a
    // string where a bool belongs and an unknown kind of failure. The rest give no file and one
    // bad setting each.
    const Case cases[] = {
        {"{\"adMode\": 2,", {}, "android-sim config '"},
        {"{\"adMod\": 2}", {}, "android-sim config '"},
        {"[1, 2]", {}, "android-sim config '"},
        {"{\"hasInternet\": \"yes\"}", {}, "android-sim config '"},
        {"{\"fail\": {\"*\": \"sometimes\"}}", {}, "android-sim config '"},
        {"", {"adMode=x"}, "android-sim setting 'adMode=x': adMode: expected a whole number"},
        {"", {"noequals"}, "android-sim setting 'noequals': expected key=value"},
        {"", {"ads.speed=2"}, "android-sim setting 'ads.speed=2': unknown key 'ads.speed'"},
        {"", {"dialogAnswer=maybe"}, "android-sim setting 'dialogAnswer=maybe'"},
    };
    for (const auto& c : cases) {
        Config config;
        std::string path = c.file.empty() ? "" : WriteFile(c.file);
        std::string error = LoadConfig(path, c.sets, config);
        // rfind from position 0 can match only at the start, so this is a prefix check and the
        // parser's own wording after it stays free.
        EXPECT_EQ(error.rfind(c.error, 0), 0u) << c.file << " -> " << error;
        if (!path.empty()) {
            EXPECT_NE(error.find(path), std::string::npos) << error;
        }
    }
    Config config;
    // Nothing was written at this path, and here the whole message is compared, not just its
    // start.
    EXPECT_EQ(LoadConfig(missing, {}, config), "android-sim config '" + missing + "': cannot be read");
}

}  // namespace

/*
 * Exercises Application against real files and environment variables: its data directory with log,
 * store and device id, the URLs it opens, and the language, pause, focus and platform it reports.
 * The fixture gives each test a fresh temporary directory, which its Configure helper fills in
 * when the options name none. Application, the preferences and the log are process-wide, so
 * configuring again moves them to the new options, and teardown closes the files. Results are
 * mostly read back from disk or from recorded calls and not only from return values.
 */
#include "engine/app/Application.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <thread>

#include "engine/core/Component.h"
#include "engine/core/GameObject.h"
#include "engine/prefs/DataDirectory.h"
#include "engine/prefs/PlayerPrefs.h"
#include "tests/engine/prefs/StoredValue.h"
#include "tests/support/EngineFixture.h"

namespace engine {
namespace {

namespace fs = std::filesystem;
using engine::testing::StoredValue;

// Options with one field changed; the rest keep their defaults.
template <class Field, class Value>
AppOptions With(Field AppOptions::*field, Value value) {
    AppOptions o;
    // Field and Value are separate template parameters, so a string literal can be passed for a
    // string field and is converted by this assignment.
    o.*field = value;
    return o;
}

// A file that can't be opened reads as an empty string, so a missing file shows up as a failed
// comparison. Binary mode keeps line endings as they were written.
std::string ReadFile(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), {}};
}

class ApplicationTest : public engine::testing::EngineTest {
protected:
    void SetUp() override {
        EngineTest::SetUp();
        dataDir = engine::testing::FreshTempDir("data");
    }
    // The store and the log hold files open in the test's directory, so both are closed before the
    // engine itself is torn down.
    void TearDown() override {
        PlayerPrefs::Close();
        Log::CloseLogFile();
        EngineTest::TearDown();
    }
    void Configure(AppOptions options = {}) {
        if (options.dataDir.empty()) options.dataDir = dataDir;
        // A fatal assertion leaves only the function it stands in: the failure is recorded, but
        // the calling test goes on.
        ASSERT_TRUE(Application::Configure(options));
    }

    std::string dataDir;
};

TEST_F(ApplicationTest, ConfigureMakesTheDataDirectoryWithItsLogAndStore) {
    // Several levels are missing and the path ends in a slash. All of them must be created, and
    // the slash must be gone from the path reported later.
    const std::string nested = dataDir + "/a/b/";
    Configure(With(&AppOptions::dataDir, nested));
    const std::string dir = dataDir + "/a/b";
    EXPECT_EQ(Application::persistentDataPath(), dir);
    EXPECT_TRUE(fs::is_directory(dir));
    EXPECT_EQ(PlayerPrefs::Path(), dir + "/prefs.sqlite");
    EXPECT_TRUE(fs::exists(dir + "/prefs.sqlite"));

    Log::Message("written to the log file");
    // The log is still open here, so the line has to reach the file when it is written and not
    // when the log closes.
    EXPECT_NE(ReadFile(dir + "/farmherd.log").find("written to the log file\n"), std::string::npos);
}

TEST_F(ApplicationTest, ConfigureFailsNamingADataDirectoryThatCannotBeMade) {
    // A plain file where a parent directory is needed makes creation fail whatever the user's
    // permissions are. The error must name the full path that was asked for.
    const std::string blocker = dataDir + "/plain-file";
    std::ofstream(blocker) << "x";
    const AppResult result = Application::Configure(With(&AppOptions::dataDir, blocker + "/farmherd"));
    EXPECT_FALSE(result.ok);
    EXPECT_NE(result.error.find(blocker + "/farmherd"), std::string::npos) << result.error;
}

TEST_F(ApplicationTest, OnlyWellFormedHttpHttpsAndMarketUrlsOpen) {
    struct Case {
        const char* url;
        bool opens;
    };
    // Letter case in the scheme doesn't matter, and "%20" passes while "%zz" fails because an
    // escape needs two hex digits. The dollar sign and parentheses are accepted in one row, so it
    // is the braces that rule out the row with "${IFS}". White space, quotes, backticks, pipes, a
    // user part before '@', a port that isn't a number and a host starting with '-' are refused
    // too.
    const Case cases[] = {
        {"http://example.com", true},
        {"https://play.google.com/store/apps/details?id=com.farmherd.game&device_id=0a1b", true},
        {"HTTPS://Example.com:8443/path#frag", true},
        {"https://example.com/a%20b", true},
        {"market://details?id=com.farmherd.game", true},
        {"https://example.com/a;b$c'(d)", true},  // legal URL characters; no shell sees them
        {"file:///etc/passwd", false},
        {"javascript:alert(1)", false},
        {"ftp://example.com/file", false},
        {"intent://scan/#Intent;scheme=zxing;end", false},
        {"http://x y", false},
        {"https://example.com/\ttab", false},
        {"https://example.com/\nLocation: evil", false},
        {"https://example.com/`id`", false},
        {"https://example.com/a|b", false},
        {"https://example.com/$(touch${IFS}x)", false},
        {"https://example.com/a\"b", false},
        {"https://example.com/%zz", false},
        {"https://store.example@evil.example/", false},
        {"https://example.com:port/", false},
        {"https:/example.com", false},
        {"https://", false},
        {"https://-rf/", false},
        {"https://exämple.com", false},
        {"market:details?id=x", false},
        {"", false},
    };
    std::vector<std::string> expected;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.url);
        EXPECT_EQ(Application::OpenURL(c.url), c.opens);
        // The log line appears exactly when the URL is accepted.
        EXPECT_EQ(Logged(std::string("Open URL: ") + c.url), c.opens);
        if (c.opens) expected.push_back(c.url);
    }
    // Comparing the whole list checks the order of the accepted URLs and that the refused ones
    // were never recorded.
    EXPECT_EQ(Application::OpenedUrls(), expected);
}

TEST_F(ApplicationTest, WindowRunsHandTheUrlToXdgOpenAsOneArgument) {
    // A stand-in xdg-open that writes each argument on its own line.
    const std::string bin = dataDir + "/bin";
    fs::create_directories(bin);
    const std::string out = dataDir + "/xdg-open.args";
    {
        std::ofstream script(bin + "/xdg-open");
        // The arguments are collected in a ".part" file that is renamed at the end, so `out` comes
        // into being only when it is complete and the wait below can't read half a result.
        script << "#!/bin/sh\nfor a in \"$@\"; do printf '%s\\n' \"$a\" >> '" << out << ".part'; done\nmv '" << out
               << ".part' '" << out << "'\n";
    }
    ASSERT_EQ(chmod((bin + "/xdg-open").c_str(), 0755), 0);
    // Put in front of the existing path, so this xdg-open is found first while the script can
    // still find `mv`.
    ASSERT_EQ(setenv("PATH", (bin + ":" + std::getenv("PATH")).c_str(), 1), 0);
    ASSERT_EQ(setenv("DISPLAY", ":99", 1), 0);
    Configure(With(&AppOptions::headless, false));

    EXPECT_TRUE(Application::OpenURL("market://details?id=com.farmherd.game"));  // recorded, not launched
    // Holds ';', '$', '&' and quotes, all legal in a URL but special to a shell. Passed through
    // one, the text would be cut apart at ';' and '&'.
    const std::string url = "https://example.com/a;touch$IFS" + dataDir + "/pwned&b='c'";
    EXPECT_TRUE(Application::OpenURL(url));

    // Wait for the opener to finish (bounded); the assertions below are about content.
    for (int i = 0; i < 500 && !fs::exists(out); ++i) std::this_thread::sleep_for(std::chrono::milliseconds(10));
    // Each argument gets its own line, so a URL split into several would not match.
    EXPECT_EQ(ReadFile(out), url + "\n");
    EXPECT_FALSE(fs::exists(dataDir + "/pwned"));
    EXPECT_EQ(Application::OpenedUrls().size(), 2u);
}

TEST_F(ApplicationTest, DeviceIdIsStablePerDataDirectoryAndStoredWhole) {
    Configure();
    const std::string id = Application::deviceUniqueIdentifier();
    ASSERT_EQ(id.size(), 32u);
    // Together with the length this means 32 lowercase hex digits and nothing else.
    EXPECT_EQ(id.find_first_not_of("0123456789abcdef"), std::string::npos) << id;
    EXPECT_EQ(ReadFile(dataDir + "/device-id"), id + "\n");

    const std::string other = engine::testing::FreshTempDir("other");
    Configure(With(&AppOptions::dataDir, other));
    const std::string otherId = Application::deviceUniqueIdentifier();
    EXPECT_NE(otherId, id);

    // Going back to the first directory must bring back its id, so the value has to come from that
    // directory's file and not from one kept for the whole process.
    Configure();
    EXPECT_EQ(Application::deviceUniqueIdentifier(), id);

    // A damaged file is replaced by a new id, written in one piece (no temporary left).
    std::ofstream(other + "/device-id") << "not-an-id";
    Configure(With(&AppOptions::dataDir, other));
    // Text that isn't a valid id must not be returned as one; a full new id takes its place both
    // in memory and in the file.
    const std::string replaced = Application::deviceUniqueIdentifier();
    EXPECT_EQ(replaced.size(), 32u);
    EXPECT_EQ(ReadFile(other + "/device-id"), replaced + "\n");
    for (const auto& e : fs::directory_iterator(other))
        EXPECT_EQ(e.path().filename().string().find(".tmp"), std::string::npos) << e.path();
}

TEST_F(ApplicationTest, LanguagesParseFromLocalesAndNames) {
    struct Case {
        const char* text;
        SystemLanguage language;
        const char* code;
    };
    // The region or script selects the Chinese variant, while a bare "zh" stays general, and all
    // three report "zh". The reported code isn't always the one parsed: "iw" becomes "he", "in"
    // becomes "id", "nb" becomes "no" and "sr" becomes "sh". "C" and "POSIX" count as English,
    // full names match in any letter case, and what can't be recognised is Unknown with an empty
    // code.
    const Case cases[] = {
        {"en_US.UTF-8", SystemLanguage::English, "en"},
        {"ru_RU.UTF-8", SystemLanguage::Russian, "ru"},
        {"de_DE@euro", SystemLanguage::German, "de"},
        {"pt-BR", SystemLanguage::Portuguese, "pt"},
        {"FR", SystemLanguage::French, "fr"},
        {"tr_TR", SystemLanguage::Turkish, "tr"},
        {"ja_JP.eucJP", SystemLanguage::Japanese, "ja"},
        {"ko", SystemLanguage::Korean, "ko"},
        {"zh", SystemLanguage::Chinese, "zh"},
        {"zh_CN.UTF-8", SystemLanguage::ChineseSimplified, "zh"},
        {"zh-Hans-HK", SystemLanguage::ChineseSimplified, "zh"},
        {"zh_TW", SystemLanguage::ChineseTraditional, "zh"},
        {"zh-Hant", SystemLanguage::ChineseTraditional, "zh"},
        {"iw_IL", SystemLanguage::Hebrew, "he"},
        {"in_ID", SystemLanguage::Indonesian, "id"},
        {"nb_NO", SystemLanguage::Norwegian, "no"},
        {"sr_RS", SystemLanguage::SerboCroatian, "sh"},
        {"C", SystemLanguage::English, "en"},
        {"C.UTF-8", SystemLanguage::English, "en"},
        {"POSIX", SystemLanguage::English, "en"},
        {"Russian", SystemLanguage::Russian, "ru"},
        {"chinesetraditional", SystemLanguage::ChineseTraditional, "zh"},
        {"xx_YY", SystemLanguage::Unknown, ""},
        {"e", SystemLanguage::Unknown, ""},
        {"", SystemLanguage::Unknown, ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(ParseSystemLanguage(c.text), c.language);
        EXPECT_STREQ(SystemLanguageCode(ParseSystemLanguage(c.text)), c.code);
    }
}

TEST_F(ApplicationTest, SystemLanguageFollowsLangThenTheEnvironmentInPosixOrder) {
    ASSERT_EQ(setenv("LANG", "de_DE.UTF-8", 1), 0);
    ASSERT_EQ(setenv("LC_MESSAGES", "fr_FR.UTF-8", 1), 0);
    // POSIX looks at LC_ALL, then LC_MESSAGES, then LANG. With the first one empty, the French
    // setting wins over the German.
    ASSERT_EQ(setenv("LC_ALL", "", 1), 0);  // empty counts as unset
    Configure();
    EXPECT_EQ(Application::systemLanguage(), SystemLanguage::French);

    ASSERT_EQ(setenv("LC_ALL", "es_ES.UTF-8", 1), 0);
    // There is no new Configure after the change, so the environment is read at each query and not
    // remembered.
    EXPECT_EQ(Application::systemLanguage(), SystemLanguage::Spanish);
    EXPECT_EQ(Application::systemLanguageCode(), "es");

    // LC_ALL still says Spanish, so this shows that a language given in the options comes before
    // the environment.
    Configure(With(&AppOptions::lang, "ru"));
    EXPECT_EQ(Application::systemLanguage(), SystemLanguage::Russian);
}

// Records each notification. It also stores a preference from within the pause hook, which reaches
// the disk during the pause only if the commit comes after the hooks.
class PauseProbe : public Component {
public:
    void OnApplicationPause(bool paused) override {
        pauses.push_back(paused);
        if (paused) PlayerPrefs::SetInt("stored-in-pause-hook", 1);
    }
    void OnApplicationFocus(bool focused) override { focuses.push_back(focused); }
    std::vector<bool> pauses, focuses;
};

TEST_F(ApplicationTest, PausingDeliversTheHookThenCommitsWhatItStored) {
    Configure();
    auto* probe = GameObject::Create("probe")->AddComponent<PauseProbe>();

    Application::SetPaused(true);
    EXPECT_TRUE(Application::isPaused());
    // Read from the database file and not through PlayerPrefs, so a value held only in memory
    // would not be found. It must be there by the time SetPaused returns.
    EXPECT_EQ(StoredValue(dataDir + "/prefs.sqlite", "stored-in-pause-hook"), "1");

    Application::SetPaused(true);  // no change, no second notification
    Application::SetPaused(false);
    EXPECT_FALSE(Application::isPaused());
    EXPECT_EQ(probe->pauses, (std::vector<bool>{true, false}));
}

TEST_F(ApplicationTest, FocusChangesReachHooksAndListenersAndResetWithTheEngine) {
    auto* probe = GameObject::Create("probe")->AddComponent<PauseProbe>();
    std::vector<bool> heard;
    const auto sub = Application::focusChanged().Subscribe([&](bool f) { heard.push_back(f); });

    EXPECT_TRUE(Application::isFocused());
    Application::SetFocused(false);
    // Repeating the current state must notify neither the hook nor the listener, hence the single
    // entry in both lists.
    Application::SetFocused(false);
    EXPECT_FALSE(Application::isFocused());
    EXPECT_EQ(probe->focuses, (std::vector<bool>{false}));
    EXPECT_EQ(heard, (std::vector<bool>{false}));
    // The callback refers to the local `heard`, so it must not stay subscribed beyond this test.
    Application::focusChanged().Unsubscribe(sub);

    // Focus is still false here, so the true below can only come from the reset.
    Engine::Init();
    EXPECT_TRUE(Application::isFocused());
}

TEST_F(ApplicationTest, PlatformsParseAndMobileOnesAreMobile) {
    EXPECT_EQ(Application::platform(), RuntimePlatform::Desktop);
    EXPECT_FALSE(Application::isMobilePlatform());
    EXPECT_EQ(ParseRuntimePlatform("desktop"), RuntimePlatform::Desktop);
    EXPECT_EQ(ParseRuntimePlatform("android-sim"), RuntimePlatform::Android);
    EXPECT_EQ(ParseRuntimePlatform("ios-sim"), RuntimePlatform::IPhonePlayer);
    // Only the "-sim" names are accepted for the mobile platforms; a bare "android" yields no
    // value and no default.
    EXPECT_EQ(ParseRuntimePlatform("android"), std::nullopt);

    Configure(With(&AppOptions::platform, RuntimePlatform::Android));
    EXPECT_EQ(Application::platform(), RuntimePlatform::Android);
    EXPECT_TRUE(Application::isMobilePlatform());
    // Changes the platform after Configure, so the mobile query must follow the current value and
    // not the configured one.
    Application::SetPlatform(RuntimePlatform::IPhonePlayer);
    EXPECT_TRUE(Application::isMobilePlatform());
}

TEST_F(ApplicationTest, FactsAboutTheMachineAndTheBuild) {
    // The cast comes before the multiplication, so the byte count is formed in 64 bits even where
    // long is narrower.
    const long long physicalMb = (long long)sysconf(_SC_PHYS_PAGES) * sysconf(_SC_PAGESIZE) / (1024 * 1024);
    // Allows two per cent plus 1 MB: for 16000 MB, a difference of up to 321.
    EXPECT_NEAR(Application::systemMemorySize(), physicalMb, physicalMb / 50 + 1);

    EXPECT_EQ(Application::identifier(), "com.farmherd.game");
    EXPECT_EQ(Application::version(), "1.0.0");
    EXPECT_EQ(Application::streamingAssetsPath(), std::string(FARMHERD_SOURCE_DIR) + "/content/streaming");
    Configure(With(&AppOptions::contentDir, "/opt/farmherd/content/"));
    EXPECT_EQ(Application::streamingAssetsPath(), "/opt/farmherd/content/streaming");

    ASSERT_EQ(setenv("XDG_DATA_HOME", dataDir.c_str(), 1), 0);
    EXPECT_EQ(DefaultDataDirectory(), dataDir + "/farmherd");
    // The XDG rules require an absolute path here, so a relative one is ignored and the directory
    // falls back to .local/share under HOME.
    ASSERT_EQ(setenv("XDG_DATA_HOME", "relative/ignored", 1), 0);
    ASSERT_EQ(setenv("HOME", "/home/player", 1), 0);
    EXPECT_EQ(DefaultDataDirectory(), "/home/player/.local/share/farmherd");

    // Quitting only records a request, so control comes back here and the flag can be checked.
    Application::Quit();
    EXPECT_TRUE(Engine::QuitRequested());
}

}  // namespace
}  // namespace engine

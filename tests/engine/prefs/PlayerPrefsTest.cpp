/*
 * Runs the PlayerPrefs store through typed values, commits, reopening, and recovery from bad, full
 * or damaged files. Tests set values through the static calls, let a frame end, Save, Close or
 * Shutdown commit them, then check the result by reopening the store or through StoredValue, which
 * has its own connection and so sees only committed rows. The store is shared by the whole
 * process, so the fixture gives each test a new directory and closes the store afterwards.
 */
#include "engine/prefs/PlayerPrefs.h"

#include <gtest/gtest.h>
#include <signal.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <climits>
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <thread>

#include "engine/core/Engine.h"
#include "tests/engine/prefs/StoredValue.h"
#include "tests/support/EngineFixture.h"

namespace engine {
namespace {

namespace fs = std::filesystem;
using engine::testing::StoredValue;
using namespace std::string_literals;

std::string ReadFile(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    // The empty braces stand for the end-of-stream iterator. A file that cannot be opened reads as
    // an empty string, not as an error.
    return {std::istreambuf_iterator<char>(in), {}};
}

void WriteFile(const std::string& path, const std::string& bytes) {
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out << bytes;
}

// Files moved aside next to `path`, oldest name first.
std::vector<std::string> AsideFiles(const std::string& path) {
    std::vector<std::string> out;
    const std::string prefix = fs::path(path).filename().string() + ".corrupt-";
    for (const auto& e : fs::directory_iterator(fs::path(path).parent_path())) {
        const std::string name = e.path().filename().string();
        // rfind with position 0 is a starts-with test. Names containing "-wal" are skipped so that
        // a log set aside along with its database does not count as a second damaged store.
        if (name.rfind(prefix, 0) == 0 && name.find("-wal") == std::string::npos) out.push_back(e.path().string());
    }
    // directory_iterator promises no order, and the recovery test takes back() as the file moved
    // last.
    std::sort(out.begin(), out.end());
    return out;
}

// SetUp only prepares the path and leaves the store closed, because some tests open another
// location, rely on the default one or fork first.
class PlayerPrefsTest : public engine::testing::EngineTest {
protected:
    void SetUp() override {
        EngineTest::SetUp();
        dir = engine::testing::FreshTempDir("prefs");
        path = dir + "/prefs.sqlite";
    }
    // Closing here also covers a test that a failed ASSERT ended early, so its open store cannot
    // leak into the next test.
    void TearDown() override {
        PlayerPrefs::Close();
        EngineTest::TearDown();
    }
    // Close drops the values held in memory, so reads after this come from the file. A failed
    // ASSERT in here returns from this helper only; the calling test runs on.
    void Reopen() {
        PlayerPrefs::Close();
        ASSERT_TRUE(PlayerPrefs::Open(path));
    }

    std::string dir, path;
};

TEST_F(PlayerPrefsTest, ValuesKeepTheirTypesInMemoryAndAcrossReopen) {
    ASSERT_TRUE(PlayerPrefs::Open(path));
    PlayerPrefs::SetInt("int.max", INT_MAX);
    PlayerPrefs::SetInt("int.min", INT_MIN);
    // 0.1f has no exact binary form, so the exact comparison in check fails if storing loses any
    // of its precision.
    PlayerPrefs::SetFloat("float.tenth", 0.1f);
    PlayerPrefs::SetFloat("float.negzero", -0.0f);
    PlayerPrefs::SetFloat("float.max", 3.4028235e38f);
    PlayerPrefs::SetString("text.utf8", "Привет, ферма ✓");
    // The s suffix keeps all three characters; a plain literal would end at the NUL when converted
    // to a string.
    PlayerPrefs::SetString("text.nul", "a\0b"s);
    PlayerPrefs::SetString("text.empty", "");
    // Quotes of both kinds would break any SQL statement that had the key pasted into its text.
    PlayerPrefs::SetInt("key with spaces 'and' \"quotes\"", 7);
    PlayerPrefs::SetInt("retyped", 1);
    PlayerPrefs::SetString("retyped", "now text");

    // Runs twice, first on the values just set and then after Reopen, so memory and file must give
    // the same answers.
    auto check = [] {
        EXPECT_EQ(PlayerPrefs::GetInt("int.max"), INT_MAX);
        EXPECT_EQ(PlayerPrefs::GetInt("int.min"), INT_MIN);
        EXPECT_EQ(PlayerPrefs::GetFloat("float.tenth"), 0.1f);
        // -0.0f == 0.0f holds, so only the sign bit tells them apart. The default of 1.0f makes a
        // lost key fail here too.
        EXPECT_TRUE(std::signbit(PlayerPrefs::GetFloat("float.negzero", 1.0f)));
        EXPECT_EQ(PlayerPrefs::GetFloat("float.max"), 3.4028235e38f);
        EXPECT_EQ(PlayerPrefs::GetString("text.utf8"), "Привет, ферма ✓");
        EXPECT_EQ(PlayerPrefs::GetString("text.nul"), "a\0b"s);
        EXPECT_TRUE(PlayerPrefs::HasKey("text.empty"));
        // The default differs from the stored value, which separates a stored empty string from a
        // missing key.
        EXPECT_EQ(PlayerPrefs::GetString("text.empty", "default"), "");
        EXPECT_EQ(PlayerPrefs::GetInt("key with spaces 'and' \"quotes\""), 7);
        EXPECT_EQ(PlayerPrefs::GetString("retyped"), "now text");
        // The later SetString replaced the integer, so asking for the old type gives the default
        // and not the earlier 1.
        EXPECT_EQ(PlayerPrefs::GetInt("retyped", -1), -1);
    };
    check();
    RunFrames(1);
    Reopen();
    check();
}

// The defaults are picked so that a conversion would show: GetInt on "f" would give 2 and on "s"
// 12, where -1 is expected.
TEST_F(PlayerPrefsTest, MissingKeysAndKeysOfAnotherTypeAnswerTheDefault) {
    ASSERT_TRUE(PlayerPrefs::Open(path));
    PlayerPrefs::SetInt("i", 5);
    PlayerPrefs::SetFloat("f", 2.5f);
    PlayerPrefs::SetString("s", "12");

    EXPECT_FALSE(PlayerPrefs::HasKey("missing"));
    EXPECT_EQ(PlayerPrefs::GetInt("missing"), 0);
    EXPECT_EQ(PlayerPrefs::GetFloat("missing"), 0.0f);
    EXPECT_EQ(PlayerPrefs::GetString("missing"), "");

    // No conversion between kinds: a text of digits is not an integer, an integer
    // is not a float.
    EXPECT_EQ(PlayerPrefs::GetInt("f", -1), -1);
    EXPECT_EQ(PlayerPrefs::GetInt("s", -1), -1);
    EXPECT_EQ(PlayerPrefs::GetFloat("i", -1.0f), -1.0f);
    EXPECT_EQ(PlayerPrefs::GetFloat("s", -1.0f), -1.0f);
    EXPECT_EQ(PlayerPrefs::GetString("i", "d"), "d");
    EXPECT_EQ(PlayerPrefs::GetString("f", "d"), "d");
    EXPECT_FALSE(PlayerPrefs::HasKey("I"));  // keys are case-sensitive
}

TEST_F(PlayerPrefsTest, DeletesReachTheFile) {
    ASSERT_TRUE(PlayerPrefs::Open(path));
    PlayerPrefs::SetInt("a", 1);
    PlayerPrefs::SetInt("b", 2);
    PlayerPrefs::SetInt("c", 3);
    // Commits the three rows first, so the delete below must remove a row from the file and not
    // merely cancel a pending write.
    RunFrames(1);

    PlayerPrefs::DeleteKey("a");
    // Deleting a key that does not exist must neither fail nor disturb the other deletes of the
    // frame.
    PlayerPrefs::DeleteKey("never-set");
    EXPECT_FALSE(PlayerPrefs::HasKey("a"));
    RunFrames(1);
    Reopen();
    EXPECT_FALSE(PlayerPrefs::HasKey("a"));
    EXPECT_EQ(PlayerPrefs::GetInt("b"), 2);

    // A key written after DeleteAll in the same frame is the only one left.
    PlayerPrefs::DeleteAll();
    PlayerPrefs::SetInt("d", 4);
    EXPECT_FALSE(PlayerPrefs::HasKey("b"));
    RunFrames(1);
    Reopen();
    EXPECT_FALSE(PlayerPrefs::HasKey("b"));
    EXPECT_FALSE(PlayerPrefs::HasKey("c"));
    EXPECT_EQ(PlayerPrefs::GetInt("d"), 4);

    // Deleting and setting back the same value within one frame keeps the value.
    PlayerPrefs::DeleteKey("d");
    PlayerPrefs::SetInt("d", 4);
    RunFrames(1);
    Reopen();
    EXPECT_EQ(PlayerPrefs::GetInt("d"), 4);
}

TEST_F(PlayerPrefsTest, ChangesOfAFrameBecomeVisibleTogetherAtItsEnd) {
    ASSERT_TRUE(PlayerPrefs::Open(path));
    PlayerPrefs::SetInt("coins", 5);
    PlayerPrefs::SetInt("coins", 7);
    PlayerPrefs::SetString("name", "Daisy");
    // Nothing is committed before the frame ends. StoredValue also answers nullopt when the file
    // or its table cannot be read yet.
    EXPECT_EQ(StoredValue(path, "coins"), std::nullopt);
    EXPECT_EQ(StoredValue(path, "name"), std::nullopt);

    RunFrames(1);
    // Two sets within one frame leave a single row holding the later value, 7 and not 5.
    EXPECT_EQ(StoredValue(path, "coins"), "7");
    EXPECT_EQ(StoredValue(path, "name"), "Daisy");
}

TEST_F(PlayerPrefsTest, SaveShutdownAndTheNextEngineCommit) {
    ASSERT_TRUE(PlayerPrefs::Open(path));
    PlayerPrefs::SetInt("saved", 1);
    // No frame runs between the set and the check, so Save has to commit by itself; Shutdown below
    // must do the same.
    PlayerPrefs::Save();
    EXPECT_EQ(StoredValue(path, "saved"), "1");

    PlayerPrefs::SetInt("at-shutdown", 2);
    Engine::Shutdown();
    EXPECT_EQ(StoredValue(path, "at-shutdown"), "2");

    // A new run starts a fresh store, as a new process would: it reads the file again
    // and commits at its own frame ends.
    Engine::Init();
    ASSERT_TRUE(PlayerPrefs::Open(path));
    EXPECT_EQ(PlayerPrefs::GetInt("at-shutdown", 0), 2);
    PlayerPrefs::SetInt("next-engine", 3);
    RunFrames(1);
    EXPECT_EQ(StoredValue(path, "next-engine"), "3");
}

// Open is never called here. The variable has to be set before Path, the first use, because the
// location is derived from it.
TEST_F(PlayerPrefsTest, FirstUseOpensTheDefaultFileInTheDataDirectory) {
    ASSERT_EQ(setenv("XDG_DATA_HOME", dir.c_str(), 1), 0);
    const std::string expected = dir + "/farmherd/prefs.sqlite";
    EXPECT_EQ(PlayerPrefs::Path(), expected);

    PlayerPrefs::SetInt("LEVEL_CURRENT", 4);
    RunFrames(1);
    EXPECT_EQ(StoredValue(expected, "LEVEL_CURRENT"), "4");
}

TEST_F(PlayerPrefsTest, AnInMemoryStoreWorksWithoutTouchingTheDisk) {
    // Points the default location at the empty test directory, so a store that wrongly fell back
    // to a file would leave it there and fail the last check.
    ASSERT_EQ(setenv("XDG_DATA_HOME", dir.c_str(), 1), 0);
    ASSERT_TRUE(PlayerPrefs::Open(":memory:"));
    PlayerPrefs::SetInt("coins", 9);
    RunFrames(1);
    EXPECT_EQ(PlayerPrefs::GetInt("coins"), 9);
    EXPECT_TRUE(fs::is_empty(dir));
}

TEST_F(PlayerPrefsTest, ValuesCommittedAtFrameEndSurviveSigkill) {
    // The fork comes before Open because an SQLite connection must not be carried into a child
    // process.
    const pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        // The child: nothing here may return into the test framework.
        if (!PlayerPrefs::Open(path)) _exit(2);
        PlayerPrefs::SetInt("LEVEL_CURRENT", 12);
        PlayerPrefs::SetFloat("volume", 0.75f);
        PlayerPrefs::SetString("DAY_OF_SESSION", "2024-05-01");
        Engine::Frame();
        // SIGKILL cannot be caught, so no destructor, exit handler or Close runs in the child.
        // Only what the frame end committed can be found afterwards.
        raise(SIGKILL);
        _exit(3);
    }
    int status = 0;
    // Waiting also makes sure the child is gone before the parent opens the same file. Exit code 2
    // means that Open failed, 3 that the signal did not end the child.
    ASSERT_EQ(waitpid(child, &status, 0), child);
    ASSERT_TRUE(WIFSIGNALED(status)) << "child exited with " << WEXITSTATUS(status);
    ASSERT_EQ(WTERMSIG(status), SIGKILL);

    ASSERT_TRUE(PlayerPrefs::Open(path));
    EXPECT_EQ(PlayerPrefs::GetInt("LEVEL_CURRENT"), 12);
    EXPECT_EQ(PlayerPrefs::GetFloat("volume"), 0.75f);
    EXPECT_EQ(PlayerPrefs::GetString("DAY_OF_SESSION"), "2024-05-01");
}

TEST_F(PlayerPrefsTest, TheLogIsFoldedIntoTheFileWhileFramesGoOn) {
    ASSERT_TRUE(PlayerPrefs::Open(path));
    // About eight pages of log per frame: the log passes a thousand pages, which wakes
    // the background checkpoint while frames keep committing.
    // Built by appending: GCC 12 warns falsely (-Wrestrict) on "k" + std::to_string(i).
    auto name = [](int key) { return std::string("k").append(std::to_string(key)); };
    // The frame number followed by 200 copies of a letter chosen by the key: frame 12, key 27
    // gives "12" and 200 times 'b'. A stale or swapped row therefore reads differently.
    auto text = [](int frame, int key) { return std::to_string(frame).append(200, char('a' + key % 26)); };
    const int frames = 300;
    for (int f = 0; f < frames; ++f) {
        for (int k = 0; k < 100; ++k) {
            // Each frame writes the next block of 100 keys and wraps after ten frames: frame 12
            // writes keys 200 to 299. Every key is thus overwritten many times while checkpoints
            // may run.
            const int key = (f * 100 + k) % 1000;
            PlayerPrefs::SetString(name(key), text(f, key));
        }
        RunFrames(1);
    }
    // The rows reach the database file itself while the store is still open.
    for (int i = 0; i < 500 && fs::file_size(path) < 100000; ++i) std::this_thread::sleep_for(std::chrono::milliseconds(10));
    // A thousand rows of over 200 bytes need more than 200,000 bytes, so this size is reached only
    // once rows have left the log. The loop above gives up after 500 waits of 10 ms, about five
    // seconds.
    EXPECT_GE(fs::file_size(path), 100000u);

    Reopen();
    for (int key = 0; key < 1000; ++key) {
        // Counts back from the last write, number 29999. Key 0: 29999 % 1000 = 999, 999 / 100 = 9,
        // so frame 290. Key 950: 29049 % 1000 = 49, 49 / 100 = 0, so frame 299.
        const int lastFrame = frames - 1 - ((frames * 100 - 1 - key) % 1000) / 100;
        ASSERT_EQ(PlayerPrefs::GetString(name(key)), text(lastFrame, key)) << key;
    }
}

// A real store with enough rows to span many pages, as bytes.
std::string SampleDatabase(const std::string& path) {
    // EXPECT and not ASSERT, since ASSERT returns without a value and cannot be used in a function
    // that returns one.
    EXPECT_TRUE(PlayerPrefs::Open(path));
    // 2000 values of 100 characters exceed the 100,000 bytes the caller asks for. No frame runs
    // here, so Close has to commit them.
    for (int i = 0; i < 2000; ++i) PlayerPrefs::SetString("key" + std::to_string(i), std::string(100, char('a' + i % 26)));
    PlayerPrefs::Close();  // the last connection folds the log into the file
    std::string bytes = ReadFile(path);
    fs::remove(path);
    return bytes;
}

TEST_F(PlayerPrefsTest, UnreadableDatabasesAreMovedAsideAndAFreshStoreStarts) {
    const std::string sample = SampleDatabase(dir + "/sample.sqlite");
    ASSERT_GT(sample.size(), 100000u);

    // Builds a valid SQLite file with a foreign schema through the raw API. The bytes are read
    // only after the close, and the file is removed so that the next call starts from nothing.
    auto otherDatabase = [this](const char* sql) {
        const std::string other = dir + "/other.sqlite";
        sqlite3* db = nullptr;
        sqlite3_open(other.c_str(), &db);
        sqlite3_exec(db, sql, nullptr, nullptr, nullptr);
        sqlite3_close(db);
        std::string bytes = ReadFile(other);
        fs::remove(other);
        return bytes;
    };

    struct Case {
        const char* name;
        std::string bytes;
        bool movedAside;
    };
    // An SQLite header takes 100 bytes, so both cut samples begin like a sound database and only
    // their missing pages give them away. An empty file counts as a new, empty database to SQLite,
    // hence no move.
    const Case cases[] = {
        {"garbage", "this is not a database at all\n" + std::string(5000, '\x7f'), true},
        {"truncated", sample.substr(0, sample.size() / 2), true},
        {"header only", sample.substr(0, 100), true},
        {"table of another shape", otherDatabase("CREATE TABLE prefs (key TEXT PRIMARY KEY, value)"), true},
        {"value column with a type",
         otherDatabase("CREATE TABLE prefs (id INTEGER PRIMARY KEY, key TEXT NOT NULL UNIQUE, value TEXT NOT NULL)"), true},
        {"another program's database", otherDatabase("CREATE TABLE songs (title TEXT)"), true},
        {"empty file", "", false},
    };
    // Files moved aside stay in the directory from case to case, so the expected number grows
    // through the loop and is not reset.
    size_t asideCount = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The store of the previous case is still open on this path and must let go before the
        // file is replaced.
        PlayerPrefs::Close();
        fs::remove(path);
        WriteFile(path, c.bytes);
        const int errorsBefore = LogCount(path);

        ASSERT_TRUE(PlayerPrefs::Open(path));
        // The cut samples came from a store that held key0; the fresh store must not take over any
        // of it.
        EXPECT_FALSE(PlayerPrefs::HasKey("key0"));
        const auto aside = AsideFiles(path);
        if (c.movedAside) {
            EXPECT_EQ(LogCount(path), errorsBefore + 1);
            // Each bad file gets a name of its own, even within the same second.
            ASSERT_EQ(aside.size(), ++asideCount);
            // Compared inside EXPECT_TRUE so that a mismatch does not print the whole binary
            // content, as EXPECT_EQ would.
            EXPECT_TRUE(ReadFile(aside.back()) == c.bytes) << aside.back() << " holds other bytes";
        } else {
            EXPECT_EQ(LogCount(path), errorsBefore);
            EXPECT_EQ(aside.size(), asideCount);
        }

        PlayerPrefs::SetInt("fresh", 1);
        RunFrames(1);
        Reopen();
        EXPECT_EQ(PlayerPrefs::GetInt("fresh"), 1);
        // The replacement must itself pass as a good store on reopening; otherwise another file
        // would appear here.
        EXPECT_EQ(AsideFiles(path).size(), asideCount);
    }
}

TEST_F(PlayerPrefsTest, AFullDiskIsReportedOnceTheGameCanAskAndALaterCommitCatchesUp) {
    ASSERT_TRUE(PlayerPrefs::Open(path));
    PlayerPrefs::SetInt("LEVEL_CURRENT", 3);
    RunFrames(1);
    ASSERT_FALSE(PlayerPrefs::LastSaveFailed());
    // The disk fills: no file may grow past what it holds now (root ignores permissions,
    // so the size limit stands in for a full disk).
    signal(SIGXFSZ, SIG_IGN);
    rlimit old{};
    getrlimit(RLIMIT_FSIZE, &old);
    rlimit full = old;
    // Only the soft limit is lowered: an unprivileged process could not raise a lowered hard limit
    // again. The limit holds for each file separately, so the larger of database and log is taken.
    full.rlim_cur = rlim_t(std::max(fs::file_size(path), fs::exists(path + "-wal") ? fs::file_size(path + "-wal") : 0));
    ASSERT_EQ(setrlimit(RLIMIT_FSIZE, &full), 0);
    PlayerPrefs::SetInt("LEVEL_CURRENT", 4);
    // The large value forces the files to grow. LEVEL_CURRENT waits in the same commit and must
    // fail with it, which is why the file still shows 3 below.
    PlayerPrefs::SetString("big", std::string(256 * 1024, 'x'));
    PlayerPrefs::Save();
    EXPECT_TRUE(PlayerPrefs::LastSaveFailed());
    EXPECT_FALSE(PlayerPrefs::AllSaved());
    RunFrames(3);  // every frame end retries; the failure is logged once
    EXPECT_EQ(LogCount("Cannot save preferences to " + path), 1);
    EXPECT_EQ(PlayerPrefs::GetInt("LEVEL_CURRENT"), 4);  // the game plays on from memory
    EXPECT_EQ(StoredValue(path, "LEVEL_CURRENT"), "3");  // nothing saved is lost

    ASSERT_EQ(setrlimit(RLIMIT_FSIZE, &old), 0);  // space again
    // Nothing is set again before this frame, so the values must still be pending from the failed
    // attempts.
    RunFrames(1);
    EXPECT_FALSE(PlayerPrefs::LastSaveFailed());
    EXPECT_TRUE(PlayerPrefs::AllSaved());
    EXPECT_EQ(StoredValue(path, "LEVEL_CURRENT"), "4");
}

// The database file damaged by something else while the game runs: the file is moved
// aside once, the whole store is written again, and the next start finds everything.
TEST_F(PlayerPrefsTest, ADatabaseReplacedTruncatedOrRemovedWhileRunningIsWrittenAgainWhole) {
    // Truncation changes the file the store has open. Renaming over it or removing it leaves the
    // open handle on a file that no longer has this name, so writes through it could succeed and
    // still be lost.
    const std::vector<std::pair<const char*, std::function<void(const std::string&)>>> faults = {
        {"truncated", [](const std::string& p) { fs::resize_file(p, 0); }},
        {"garbage", [](const std::string& p) { WriteFile(p + ".new", std::string(8192, 'x')); fs::rename(p + ".new", p); }},
        {"removed", [](const std::string& p) { fs::remove(p); }},
    };
    for (const auto& [name, damage] : faults) {
        SCOPED_TRACE(name);
        fs::remove_all(dir);
        fs::create_directories(dir);
        ASSERT_TRUE(PlayerPrefs::Open(path));
        PlayerPrefs::SetInt("LEVEL_CURRENT", 7);
        PlayerPrefs::SetString("SelectedAnimal", "3");
        RunFrames(1);
        damage(path);
        // Gives the next frame end something to commit. The two older keys are not touched again,
        // so finding them below proves that more than the changed key was written.
        PlayerPrefs::SetInt("COINS_COUNT", 120);
        RunFrames(2);
        EXPECT_EQ(LogCount("was damaged while the game ran"), 1);
        EXPECT_FALSE(PlayerPrefs::LastSaveFailed());
        EXPECT_EQ(StoredValue(path, "LEVEL_CURRENT"), "7");
        EXPECT_EQ(StoredValue(path, "SelectedAnimal"), "3");
        EXPECT_EQ(StoredValue(path, "COINS_COUNT"), "120");
        Reopen();  // the next start
        EXPECT_EQ(PlayerPrefs::GetInt("LEVEL_CURRENT"), 7);
        EXPECT_EQ(PlayerPrefs::GetInt("COINS_COUNT"), 120);
        PlayerPrefs::Close();
        // The count of one damage message is checked for each fault, so earlier messages must go.
        ClearLog();
    }
}

// A regular file stands where a directory is needed, which fails even for root, whom permissions
// would not stop.
TEST_F(PlayerPrefsTest, AnUncreatableDirectoryIsAFailureNamingIt) {
    const std::string blocker = dir + "/not-a-directory";
    WriteFile(blocker, "x");
    const std::string bad = blocker + "/farmherd/prefs.sqlite";

    const PrefsOpenResult result = PlayerPrefs::Open(bad);
    EXPECT_FALSE(result.ok);
    EXPECT_NE(result.error.find(blocker + "/farmherd"), std::string::npos) << result.error;
    EXPECT_EQ(LogCount(blocker), 1);

    // The run goes on with the values in memory.
    PlayerPrefs::SetInt("coins", 3);
    RunFrames(1);
    EXPECT_EQ(PlayerPrefs::GetInt("coins"), 3);
}

}  // namespace
}  // namespace engine

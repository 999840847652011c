// The farmherd program as a user runs it: options, exit codes, the headless log.
#include <gtest/gtest.h>
#include <spawn.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "tests/support/EngineFixture.h"

extern char** environ;

namespace {

// code stays -1, which no finished run gives, when the program could not be started.
struct Outcome {
    int code = -1;
    std::string out, err;
};

// Starts the built program directly, without a shell, so arguments such as an empty string or a
// path with spaces arrive unchanged. The child gets this process's environment, which is how the
// tests below steer it with setenv and unsetenv. After a successful start it returns once both
// outputs have ended and the child has been waited for.
Outcome Farmherd(std::vector<std::string> args) {
    args.insert(args.begin(), FARMHERD_BINARY);
    std::vector<char*> argv;
    // argv points into the strings of args, so args must not change from here until the spawn;
    // argv has to end in a null pointer.
    for (auto& a : args) argv.push_back(a.data());
    argv.push_back(nullptr);
    int out[2], err[2];
    EXPECT_EQ(pipe(out), 0);
    EXPECT_EQ(pipe(err), 0);
    posix_spawn_file_actions_t fa;
    posix_spawn_file_actions_init(&fa);
    posix_spawn_file_actions_adddup2(&fa, out[1], 1);
    posix_spawn_file_actions_adddup2(&fa, err[1], 2);
    posix_spawn_file_actions_addclose(&fa, out[0]);
    posix_spawn_file_actions_addclose(&fa, err[0]);
    pid_t pid;
    Outcome r;
    if (posix_spawn(&pid, FARMHERD_BINARY, &fa, nullptr, argv.data(), environ) != 0) return r;
    // read() gives 0 only when no write end is left open, so the parent has to drop its own copies
    // or the loops below would never end.
    close(out[1]);
    close(err[1]);
    // Read both pipes to the end (the outputs here are small).
    char buf[4096];
    ssize_t n;
    while ((n = read(out[0], buf, sizeof buf)) > 0) r.out.append(buf, size_t(n));
    while ((n = read(err[0], buf, sizeof buf)) > 0) r.err.append(buf, size_t(n));
    close(out[0]);
    close(err[0]);
    int status = 0;
    // Waiting comes after the reading: a child blocked on a full pipe would never exit.
    waitpid(pid, &status, 0);
    posix_spawn_file_actions_destroy(&fa);
    // A killed run gets 128 plus the signal number, as in shells: SIGSEGV, 11 on Linux, gives 139,
    // which cannot be taken for the exit codes 0, 1 or 2 expected here.
    r.code = WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
    return r;
}

TEST(ProgramTest, HeadlessRunLoadsTheGameThenUnloadsTheFirstScene) {
    std::string dir = engine::testing::FreshTempDir("data");
    Outcome r = Farmherd({"--headless", "--seconds", "3", "--data-dir", dir});
    ASSERT_EQ(r.code, 0) << r.err;
    size_t load = r.out.find("Loading Game\n");
    size_t unload = r.out.find("UnLoading AppPreLoading\n");
    // find() gives npos, the largest size_t, for a missing line; without these checks a missing
    // unload line would pass the order test.
    ASSERT_NE(load, std::string::npos) << r.out;
    ASSERT_NE(unload, std::string::npos) << r.out;
    EXPECT_LT(load, unload);
    EXPECT_TRUE(std::filesystem::exists(dir + "/farmherd.log"));
}

TEST(ProgramTest, SameSeedSameLog) {
    // Each run in a fresh data folder: what a run stores (its run count) shows in the next one's log.
    Outcome a = Farmherd({"--headless", "--frames", "200", "--seed", "7", "--data-dir", engine::testing::FreshTempDir("a")});
    // Whole outputs are compared, so stdout must hold nothing that differs between the runs, such
    // as the data folder's path or real times.
    Outcome b = Farmherd({"--headless", "--frames", "200", "--seed", "7", "--data-dir", engine::testing::FreshTempDir("b")});
    // Two runs that fail alike would also have equal output.
    EXPECT_EQ(a.code, 0);
    EXPECT_EQ(a.out, b.out);
}

TEST(ProgramTest, BadOptionsPrintTheUsageAndExitTwo) {
    // Besides unknown names and bad values, the list has options that do not go together:
    // --seconds with --frames, and --rounds or --report without --autoplay. --seed stands last so
    // that it has no value.
    const std::vector<std::vector<std::string>> cases = {
        {"--headless", "--bogus"},
        {"--headless", "--frames", "ten"},
        {"--headless", "--frames", "-3"},
        {"--headless", "--seconds", "1", "--frames", "5"},
        {"--headless", "--platform", "amiga"},
        {"--headless", "--seed"},
        {"--headless", "--scene", "Nowhere"},
        {"--headless", "--autoplay", "--rounds", "0"},
        {"--headless", "--autoplay", "--rounds", "-2"},
        {"--headless", "--rounds", "3"},
        {"--headless", "--report", "r.json"},
        {"--headless", "--ad-controller", "NoSuch"},
    };
    for (const auto& args : cases) {
        Outcome r = Farmherd(args);
        EXPECT_EQ(r.code, 2) << args[1];
        EXPECT_NE(r.err.find("--headless"), std::string::npos) << "usage expected on stderr for " << args[1];
    }
}

TEST(ProgramTest, EveryNumericOptionRefusesZeroNegativeHugeAndNonNumbersSayingWhy) {
    struct Case {
        std::string option, value, reason;
    };
    // The expected reason, a part of the error message, tells parsing from range: for --frames,
    // 1e12 is read as a number and then refused as out of range, while 5s, nan and inf for
    // --seconds are refused as no number. For --location, -1 and 6 lie just outside 0 to 5.
    const std::vector<Case> cases = {
        {"--frames", "0", "from 1 to"},          {"--frames", "-1", "from 1 to"},
        {"--frames", "abc", "is not a number"},  {"--frames", "", "is not a number"},
        {"--frames", "2.5", "whole number"},     {"--frames", "1e12", "from 1 to"},
        {"--seconds", "0", "to 10000000"},       {"--seconds", "-2", "to 10000000"},
        {"--seconds", "1e308", "to 10000000"},   {"--seconds", "nan", "is not a number"},
        {"--seconds", "inf", "is not a number"}, {"--seconds", "5s", "is not a number"},
        {"--seed", "-1", "whole number"},        {"--seed", "1e300", "whole number"},
        {"--seed", "x", "is not a number"},      {"--level", "0", "from 1 to"},
        {"--level", "abc", "is not a number"},   {"--level", "1e7", "from 1 to"},
        {"--location", "-1", "from 0 to 5"},     {"--location", "6", "from 0 to 5"},
        {"--location", "x", "is not a number"},
    };
    // --rounds has its own list because it needs --autoplay; without it even a good value such as
    // 3 is refused, as the test above shows.
    const std::vector<Case> rounds = {
        {"--rounds", "0", "from 1 to"}, {"--rounds", "-1", "from 1 to"}, {"--rounds", "1e12", "from 1 to"},
        {"--rounds", "x", "is not a number"}, {"--rounds", "", "is not a number"}};
    for (const Case& c : rounds) {
        Outcome r = Farmherd({"--headless", "--autoplay", c.option, c.value});
        EXPECT_EQ(r.code, 2) << c.option << " " << c.value;
        EXPECT_NE(r.err.find(c.reason), std::string::npos) << c.option << " '" << c.value << "': " << r.err;
    }
    for (const Case& c : cases) {
        Outcome r = Farmherd({"--headless", c.option, c.value});
        EXPECT_EQ(r.code, 2) << c.option << " " << c.value;
        EXPECT_NE(r.err.find(c.reason), std::string::npos) << c.option << " '" << c.value << "': " << r.err;
    }
}

// Exit code 1 stands for a run that cannot go on with what it finds, here and in the report and
// OpenGL tests; refused options and settings give 2.
TEST(ProgramTest, UnwritableDataDirectoryIsAnErrorNamingItAndExitOne) {
    std::string base = engine::testing::FreshTempDir("ro");
    std::string file = base + "/not-a-dir";
    FILE* f = std::fopen(file.c_str(), "w");
    ASSERT_NE(f, nullptr);
    std::fclose(f);
    // A path below a regular file can never be created, whoever runs the test.
    std::string dir = file + "/data";
    Outcome r = Farmherd({"--headless", "--frames", "1", "--data-dir", dir});
    EXPECT_EQ(r.code, 1);
    EXPECT_NE(r.err.find(dir), std::string::npos) << r.err;
}

TEST(ProgramTest, AutoplayWritesItsReportOrNamesTheReportPathItCannotWrite) {
    std::string dir = engine::testing::FreshTempDir("data");
    std::string report = dir + "/rounds.json";
    Outcome r = Farmherd({"--headless", "--autoplay", "--seed", "3", "--report", report, "--data-dir", dir});
    ASSERT_EQ(r.code, 0) << r.err;
    std::ifstream in(report);
    std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    EXPECT_EQ(text.front(), '[') << text;
    EXPECT_NE(text.find("\"level\": 1"), std::string::npos) << text;
    EXPECT_NE(text.find("\"outcome\": "), std::string::npos) << text;

    std::string blocker = dir + "/file";
    std::ofstream(blocker) << "x";
    // Three ways to fail: a path below a regular file, a folder that does not exist and is not
    // made, and a path that is itself a folder.
    for (const std::string& bad : {blocker + "/r.json", dir + "/missing/r.json", dir}) {
        Outcome b = Farmherd({"--headless", "--autoplay", "--report", bad, "--data-dir", dir});
        EXPECT_EQ(b.code, 1) << bad;
        EXPECT_NE(b.err.find("cannot write the report " + bad), std::string::npos) << b.err;
        // The path is tried before play starts, so a bad one does not cost a whole run.
        EXPECT_EQ(b.out.find("Loading Game"), std::string::npos) << "nothing is played for " << bad;
    }
}

// Without a display the program says so in one line and plays the headless game.
TEST(ProgramTest, NoDisplayFallsBackToTheHeadlessGame) {
    unsetenv("DISPLAY");
    unsetenv("WAYLAND_DISPLAY");
    std::string dir = engine::testing::FreshTempDir("data");
    // No --headless here: the fallback has to come from the program itself.
    Outcome r = Farmherd({"--seconds", "3", "--data-dir", dir});
    EXPECT_EQ(r.code, 0);
    EXPECT_EQ(std::count(r.err.begin(), r.err.end(), '\n'), 1) << r.err;
    EXPECT_NE(r.err.find("no display"), std::string::npos) << r.err;
    EXPECT_NE(r.out.find("UnLoading AppPreLoading\n"), std::string::npos) << r.out;
}

// The window build as a user starts it; these need a display (CTest runs them under
// xvfb-run) and skip without one.
class ProgramWindowTest : public ::testing::Test {
protected:
    void SetUp() override {
        // GTEST_SKIP in SetUp leaves the test body out. An empty DISPLAY counts as none.
        const char* display = std::getenv("DISPLAY");
        if (!display || !*display) GTEST_SKIP() << "no display (run under xvfb-run)";
        // The program inherits this, so no sound device is needed.
        setenv("SDL_AUDIODRIVER", "dummy", 1);
    }
};

TEST_F(ProgramWindowTest, ScreenshotIsWrittenAfterTheGivenGameTime) {
    std::string dir = engine::testing::FreshTempDir("shot");
    std::string png = dir + "/shot.png";
    Outcome r = Farmherd({"--screenshot", png, "--seconds", "0.5", "--stats", "--data-dir", dir});
    ASSERT_EQ(r.code, 0) << r.err;
    std::ifstream in(png, std::ios::binary);
    // A PNG file starts with the byte 0x89 and then the letters PNG, hence the offset of 1 below.
    // The array starts zeroed, so a missing or very short file compares unequal.
    char magic[8] = {};
    in.read(magic, 8);
    EXPECT_EQ(std::string(magic + 1, 3), "PNG");
    EXPECT_NE(r.out.find("median"), std::string::npos) << r.out;
    EXPECT_NE(r.out.find("p99"), std::string::npos) << r.out;
}

TEST_F(ProgramWindowTest, OldOpenGlIsNamedAndExitsOne) {
    // Mesa reports the version it is told to.
    setenv("MESA_GL_VERSION_OVERRIDE", "3.0", 1);
    std::string dir = engine::testing::FreshTempDir("data");
    Outcome r = Farmherd({"--seconds", "0.1", "--data-dir", dir});
    EXPECT_EQ(r.code, 1);
    EXPECT_NE(r.err.find("OpenGL 3.0"), std::string::npos) << r.err;
}

}  // namespace

// ---- the sandbox ad networks' options ----------------------------------------------------

TEST(ProgramTest, BadAdsSettingsAreNamedAndExitTwoBeforeAnythingStarts) {
    std::string dir = engine::testing::FreshTempDir("ads");
    // The temporary stream is closed at the end of this statement, so the file is complete before
    // the program reads it. The first two lines are good and the third is the one refused.
    std::ofstream(dir + "/bad.ads") << "# the sandbox\nadmob.inter.fill=loaded\nfb.banner.latency=soon\n";
    struct Case {
        std::vector<std::string> args;
        std::string named;
    };
    // A setting has the form network.format.name=value, and the first five cases break it at the
    // network, the format, the value (twice) and the missing '='.
    const std::vector<Case> cases = {
        {{"--ads", "yandex.inter.fill=1"}, "unknown network 'yandex'"},
        {{"--ads", "admob.native.fill=1"}, "unknown format 'native'"},
        {{"--ads", "fb.rewarded.behaviour=skip"}, "unknown behaviour 'skip'"},
        {{"--ads", "admob.inter.fill=maybe"}, "unknown fill 'maybe'"},
        {{"--ads", "admob.inter"}, "expected name=value"},
        {{"--ads-file", dir + "/bad.ads"}, "'soon' is not a number of seconds"},
        {{"--ads-file", dir + "/missing.ads"}, "cannot read the ads settings file"},
        {{"--ads-file", dir}, "cannot read the ads settings file"},
    };
    for (const auto& c : cases) {
        std::vector<std::string> args = {"--headless", "--frames", "5", "--data-dir", dir + "/data"};
        args.insert(args.end(), c.args.begin(), c.args.end());
        Outcome r = Farmherd(args);
        EXPECT_EQ(r.code, 2) << c.named;
        EXPECT_NE(r.err.find(c.named), std::string::npos) << r.err;
        EXPECT_EQ(r.out.find("INITED"), std::string::npos) << "started anyway: " << c.named;
    }
    EXPECT_FALSE(std::filesystem::exists(dir + "/data"));
}

TEST(ProgramTest, AdsSettingsChooseFillAndBehaviour) {
    std::string dir = engine::testing::FreshTempDir("ads");
    // The value ends before the blanks and the # comment, while the error text keeps its inner
    // spaces.
    std::ofstream(dir + "/fill.ads") << "fb.inter.fill=failed   # no Facebook interstitials\nfb.inter.error=Test no fill\n";
    // File and command line are used together. The 4 s leave room for the 2.5 s latency.
    Outcome r = Farmherd({"--headless", "--seconds", "4", "--data-dir", dir + "/data", "--ads-file", dir + "/fill.ads",
                          "--ads", "fb.rewarded.latency=2.5"});
    ASSERT_EQ(r.code, 0) << r.err;
    // One search string holds both lines: the fallback's request has to follow the failure
    // directly, with no line between.
    EXPECT_NE(r.out.find("FB: INTER : FAILED = Test no fill\nADMOB: INTER : REQUEST\n"), std::string::npos) << r.out;
    EXPECT_NE(r.out.find("ADMOB: INTER : LOADED"), std::string::npos);
    // The rewarded video loads 2.5 s after the start instead of 0.5 s: after the banner's
    // and the fallback's lines.
    EXPECT_GT(r.out.find("FB: REWARDED : LOADED"), r.out.find("ADMOB: INTER : LOADED"));
}

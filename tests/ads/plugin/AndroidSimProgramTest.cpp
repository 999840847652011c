// The program with --platform android-sim: its options and what reaches the simulated
// plug-in in a headless run.
#include <gtest/gtest.h>
#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>

#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "tests/support/EngineFixture.h"

// Runs the built program as a child process and judges it from outside: by its exit code, its
// printed text and the file in which the simulated plug-in records its calls. Farmherd starts the
// binary, waits for it and hands back code and text together, and the tests search that text or
// read the record line by line. Bad options must end the program with code 2 and a message that
// quotes the offending value. Whole rounds must end with code 0, even when the simulated calls
// fail.
extern char** environ;

namespace {

struct ProgramRun {
    // Stays -1 when the process could not be started, a value that none of the tests expects.
    int code = -1;
    std::string out;  // stdout and stderr together
};

// Blocks until the child has ended. Each call writes to an output file in its own temporary
// directory, so one run's text is not mixed with that of the next.
ProgramRun Farmherd(std::vector<std::string> args) {
    std::string dir = engine::testing::FreshTempDir("program");
    std::string outPath = dir + "/out.txt";
    // The program's path goes in front because a process expects its own name as argument 0.
    args.insert(args.begin(), FARMHERD_BINARY);
    std::vector<char*> argv;
    // The pointers lead into the strings of args, so args must not grow or change between here and
    // the spawn. The array has to end with a null pointer.
    for (auto& a : args) argv.push_back(a.data());
    argv.push_back(nullptr);
    posix_spawn_file_actions_t fa;
    posix_spawn_file_actions_init(&fa);
    // The order matters: descriptor 1 is opened on the file first, then 2 is made a copy of it.
    // The other way round, stderr would go to the test's own stdout.
    posix_spawn_file_actions_addopen(&fa, 1, outPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    posix_spawn_file_actions_adddup2(&fa, 1, 2);
    ProgramRun r;
    pid_t pid;
    // posix_spawn returns an error number, with 0 for success, and pid and the wait status mean
    // something only in that case.
    if (posix_spawn(&pid, FARMHERD_BINARY, &fa, nullptr, argv.data(), environ) == 0) {
        int status = 0;
        waitpid(pid, &status, 0);
        // A child ended by a signal has no exit code, so it gets 128 plus the signal number, as
        // shells do: an abort, signal 6, gives 134 and cannot pass for 0 or 2.
        r.code = WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
    }
    posix_spawn_file_actions_destroy(&fa);
    std::stringstream text;
    // Read only after the wait, when the child has written everything. An empty file leaves the
    // text empty.
    text << std::ifstream(outPath).rdbuf();
    r.out = text.str();
    return r;
}

std::string WriteFile(const std::string& name, const std::string& text) {
    std::string path = engine::testing::FreshTempDir(name) + "/" + name;
    // The temporary stream is closed at the end of this statement, so the text is on disk before
    // the path is handed to a child process.
    std::ofstream(path) << text;
    return path;
}

TEST(AndroidSimProgramTest, ABadSimConfigIsNamedAndExitsTwo) {
    std::string data = engine::testing::FreshTempDir("data");
    // The JSON breaks off after the colon, so the file can be opened but not parsed.
    std::string bad = WriteFile("sim.json", "{\"adMode\": ");
    ProgramRun r = Farmherd({"--headless", "--frames", "1", "--platform", "android-sim", "--android-sim-config", bad,
                      "--data-dir", data});
    EXPECT_EQ(r.code, 2);
    EXPECT_NE(r.out.find("android-sim config '" + bad + "'"), std::string::npos) << r.out;

    r = Farmherd({"--headless", "--frames", "1", "--platform", "android-sim", "--android-sim-set", "clientTrust=maybe",
                  "--data-dir", data});
    EXPECT_EQ(r.code, 2);
    EXPECT_NE(r.out.find("android-sim setting 'clientTrust=maybe'"), std::string::npos) << r.out;

    // The setting itself is well formed; what is refused is giving it without choosing the
    // simulated platform.
    r = Farmherd({"--headless", "--frames", "1", "--android-sim-set", "adMode=2", "--data-dir", data});
    EXPECT_EQ(r.code, 2);
    EXPECT_NE(r.out.find("need --platform android-sim"), std::string::npos) << r.out;
}

TEST(AndroidSimProgramTest, AnUnwritableRecordIsNamedAndExitsTwo) {
    std::string data = engine::testing::FreshTempDir("data");
    // The folders in the record's path do not exist under the fresh data directory, so the file
    // cannot be created there.
    ProgramRun r = Farmherd({"--headless", "--frames", "1", "--platform", "android-sim", "--android-sim-record",
                      data + "/no/such/folder/calls.txt", "--data-dir", data});
    EXPECT_EQ(r.code, 2);
    EXPECT_NE(r.out.find("android-sim record '" + data + "/no/such/folder/calls.txt'"), std::string::npos) << r.out;
}

std::vector<std::string> Lines(const std::string& path) {
    std::vector<std::string> out;
    std::ifstream in(path);
    for (std::string line; std::getline(in, line);) out.push_back(line);
    return out;
}

int CountStarting(const std::vector<std::string>& lines, const std::string& start) {
    int n = 0;
    // rfind with position 0 matches only at the start of the line, and the comparison adds 1 or 0.
    // A start that stops inside the argument list therefore counts calls whatever their remaining
    // arguments are.
    for (const auto& l : lines) n += l.rfind(start, 0) == 0;
    return n;
}

TEST(AndroidSimProgramTest, AHeadlessRoundReachesTheSimulatedPluginsLogger) {
    std::string dir = engine::testing::FreshTempDir("round");
    std::string record = dir + "/calls.txt";
    ProgramRun r = Farmherd({"--headless", "--autoplay", "--rounds", "1", "--seed", "0", "--platform", "android-sim",
                             "--data-dir", dir + "/data", "--android-sim-record", record});
    // Asserted rather than expected, because the record is of no use if the run failed; the
    // program's text is printed to show why.
    ASSERT_EQ(r.code, 0) << r.out;
    EXPECT_NE(r.out.find("GAME LEVEL: PASSLEVEL: 1"), std::string::npos);
    EXPECT_EQ(r.out.find("Java call failed"), std::string::npos) << r.out;
    auto calls = Lines(record);
    const std::string logger = "com.karvona.ext.ads.game.helper.VeltaLogger.";
    // Exact counts are for events that one round must send once; the checks with "at least" are
    // for calls that may come more often.
    EXPECT_EQ(CountStarting(calls, logger + "logLevelEvent(GameActivity, 1, \"PASSLEVEL\")"), 1);
    EXPECT_GE(CountStarting(calls, logger + "logAdEvent(GameActivity, ["), 1) << "ads events";
    EXPECT_EQ(CountStarting(calls, logger + "logSessionEvent(GameActivity, \"1\", \"1\", \"1\")"), 1);
    EXPECT_EQ(CountStarting(calls, logger + "logGameRetention(GameActivity)"), 1);
    EXPECT_GE(CountStarting(calls, "com.karvona.ext.ads.game.helper.PreferenceUtils.getAdMode(GameActivity)"), 1);
}

TEST(AndroidSimProgramTest, AWholeRoundSurvivesARuntimeInWhichEveryCallFails) {
    for (const char* kind : {"missing-class", "missing-method", "exception", "wrong-type", "null"}) {
        std::string dir = engine::testing::FreshTempDir(std::string("failing-") + kind);
        // The star makes the setting apply to every call, as in "fail.*=exception". The round must
        // still pass level 1 and exit with 0.
        ProgramRun r = Farmherd({"--headless", "--autoplay", "--rounds", "1", "--seed", "0", "--platform", "android-sim",
                                 "--data-dir", dir, "--android-sim-set", std::string("fail.*=") + kind});
        EXPECT_EQ(r.code, 0) << kind << "\n" << r.out;
        EXPECT_NE(r.out.find("GAME LEVEL: PASSLEVEL: 1"), std::string::npos) << kind;
        // A null activity is a good answer; the first call made on it is the failure.
        std::string first = std::string(kind) == "null" ? "Java call failed: null.getLogger: "
                                                         : "Java call failed: com.farmherd.engine.FarmherdPlayer.currentActivity: ";
        EXPECT_NE(r.out.find(first), std::string::npos) << kind << "\n" << r.out;
    }
}

}  // namespace

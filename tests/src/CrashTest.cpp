// The program killed at random moments while it plays: the preferences store opens
// without repair every time, and the progress it holds is never behind what the game
// last reported as saved nor ahead of what it earned.
#include <gtest/gtest.h>
#include <signal.h>
#include <spawn.h>
#include <sqlite3.h>
#include <sys/wait.h>
#include <unistd.h>

#include <fcntl.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <random>
#include <regex>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "tests/support/EngineFixture.h"

extern char** environ;

namespace {

namespace fs = std::filesystem;

struct Stored {
    bool whole = false;
    int level = 1, coins = 0, unlocked = 0;
};

// Reads the store as the next start would, through a connection of its own.
Stored ReadStore(const std::string& path) {
    Stored s;
    if (!fs::exists(path)) {  // killed before the store was first written
        s.whole = true;
        return s;
    }
    sqlite3* db = nullptr;
    if (sqlite3_open_v2(path.c_str(), &db, SQLITE_OPEN_READWRITE, nullptr) != SQLITE_OK) {
        sqlite3_close_v2(db);
        return s;
    }
    auto query = [&](const char* sql, auto&& row) {
        sqlite3_stmt* st = nullptr;
        if (sqlite3_prepare_v2(db, sql, -1, &st, nullptr) != SQLITE_OK) return false;
        while (sqlite3_step(st) == SQLITE_ROW) row(st);
        sqlite3_finalize(st);
        return true;
    };
    std::string check;
    query("PRAGMA integrity_check", [&](sqlite3_stmt* st) { check = reinterpret_cast<const char*>(sqlite3_column_text(st, 0)); });
    s.whole = check == "ok";
    query("SELECT key, value FROM prefs", [&](sqlite3_stmt* st) {
        const std::string key = reinterpret_cast<const char*>(sqlite3_column_text(st, 0));
        const int value = sqlite3_column_int(st, 1);
        if (key == "LEVEL_CURRENT") s.level = value;
        else if (key == "COINS_COUNT") s.coins = value;
        else if (key.rfind("AnimalIndex _", 0) == 0 && value == 1) ++s.unlocked;
    });
    sqlite3_close_v2(db);
    return s;
}

std::string ReadFile(const std::string& path) {
    std::ifstream in(path);
    std::stringstream ss;
    ss << in.rdbuf();
    return ss.str();
}

// Starts the program with its output in `logPath`; once it has logged `waitFor` (or at
// once when that is empty; at most 5 s) kills it `ms` later, and waits for it.
void RunAndKill(const std::vector<std::string>& args, const std::string& logPath, const std::string& waitFor, int ms) {
    std::vector<std::string> all{FARMHERD_BINARY};
    all.insert(all.end(), args.begin(), args.end());
    std::vector<char*> argv;
    for (auto& a : all) argv.push_back(a.data());
    argv.push_back(nullptr);
    posix_spawn_file_actions_t fa;
    posix_spawn_file_actions_init(&fa);
    posix_spawn_file_actions_addopen(&fa, 1, logPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    posix_spawn_file_actions_addopen(&fa, 2, "/dev/null", O_WRONLY, 0);
    pid_t pid = 0;
    ASSERT_EQ(posix_spawn(&pid, FARMHERD_BINARY, &fa, nullptr, argv.data(), environ), 0);
    posix_spawn_file_actions_destroy(&fa);
    const auto giveUp = std::chrono::steady_clock::now() + std::chrono::seconds(5);
    while (!waitFor.empty() && ReadFile(logPath).find(waitFor) == std::string::npos &&
           std::chrono::steady_clock::now() < giveUp)
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
    std::this_thread::sleep_for(std::chrono::milliseconds(ms));
    kill(pid, SIGKILL);
    int status = 0;
    waitpid(pid, &status, 0);
}

TEST(CrashTest, TwoHundredKillsLoseNothingSavedAndCorruptNothing) {
    const std::string dir = engine::testing::FreshTempDir("data");
    const std::string log = engine::testing::FreshTempDir("logs") + "/run.log";
    const std::regex saved(R"(^AUTOPLAY: SAVED LEVEL_CURRENT=(\d+) COINS_COUNT=(\d+) UNLOCKED=(\d+)$)");
    const std::regex passed(R"(^GAME LEVEL: PASSLEVEL: (\d+)$)");
    Stored promised;     // the last state reported as saved
    int mostPassed = 0;  // the highest level reported passed
    std::mt19937 rng(20261225);
    std::uniform_int_distribution<int> moment(5, 150);
    int killsAfterASave = 0;
    for (int i = 0; i < 200; ++i) {
        // Every other run is killed at any moment from start-up on, the others only once
        // play has saved something, however loaded the machine is.
        RunAndKill({"--headless", "--autoplay", "--rounds", "100000", "--seed", std::to_string(i), "--data-dir", dir},
                   log, i % 2 ? "AUTOPLAY: SAVED" : "", i % 2 ? moment(rng) / 3 : moment(rng));
        const std::string out = ReadFile(log);
        EXPECT_EQ(out.find("moved it to"), std::string::npos) << "run " << i << " had to repair the store";
        std::istringstream lines(out);
        bool sawSave = false;
        for (std::string line; std::getline(lines, line);) {
            std::smatch m;
            if (std::regex_match(line, m, saved)) {
                promised = {true, std::stoi(m[1]), std::stoi(m[2]), std::stoi(m[3])};
                sawSave = true;
            } else if (std::regex_match(line, m, passed)) {
                mostPassed = std::max(mostPassed, std::stoi(m[1]));
            }
        }
        killsAfterASave += sawSave;
        const Stored now = ReadStore(dir + "/prefs.sqlite");
        ASSERT_TRUE(now.whole) << "run " << i;
        EXPECT_GE(now.level, promised.level) << "run " << i;
        EXPECT_LE(now.level, mostPassed + 1) << "run " << i;
        EXPECT_GE(now.coins, promised.coins) << "run " << i;
        EXPECT_GE(now.unlocked, promised.unlocked) << "run " << i;
        if (::testing::Test::HasFailure()) break;
    }
    EXPECT_GE(killsAfterASave, 90);  // the kills did land in the middle of play
    for (const auto& e : fs::directory_iterator(dir))
        EXPECT_EQ(e.path().filename().string().find("corrupt"), std::string::npos) << e.path();
}

}  // namespace

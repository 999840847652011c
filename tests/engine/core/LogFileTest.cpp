// The log file stays bounded on a phone's storage, and a log subscriber that logs (or
// throws) on every line cannot recurse without end.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <stdexcept>
#include <string>

#include "engine/core/Log.h"
#include "tests/support/EngineFixture.h"

using namespace engine;
namespace fs = std::filesystem;

namespace {

std::string ReadFile(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), {}};
}

TEST(LogFileTest, KeepsThisRunAndTheOneBeforeAndCapsALongRun) {
    Log::SetConsole(nullptr);
    const std::string path = engine::testing::FreshTempDir("log") + "/farmherd.log";
    for (const char* run : {"first run", "second run", "third run"}) {
        ASSERT_TRUE(Log::SetLogFile(path));
        Log::Message(run);
        Log::CloseLogFile();
    }
    EXPECT_EQ(ReadFile(path), "third run\n");
    EXPECT_EQ(ReadFile(path + ".1"), "second run\n");

    // A run that writes 10 MiB keeps at most two files of 4 MiB each.
    ASSERT_TRUE(Log::SetLogFile(path));
    const std::string line(1023, 'x');
    for (int i = 0; i < 10 * 1024; ++i) Log::Message(line);
    Log::Message("last line");
    Log::CloseLogFile();
    EXPECT_LE(fs::file_size(path), 4u << 20);
    EXPECT_LE(fs::file_size(path + ".1"), 4u << 20);
    const std::string tail = ReadFile(path);
    EXPECT_EQ(tail.substr(tail.size() - 10), "last line\n");
}

TEST(LogFileTest, ASubscriberThatLogsOrThrowsOnEveryLineEnds) {
    Log::SetConsole(nullptr);
    int heard = 0;
    auto echo = Log::messageReceived().Subscribe([&](const std::string& text, const std::string&, LogType) {
        ++heard;
        Log::Message("echo of " + text);
    });
    auto thrower = Log::messageReceived().Subscribe(
        [](const std::string&, const std::string&, LogType) { throw std::runtime_error("no"); });
    Log::Message("hello");
    Log::messageReceived().Unsubscribe(echo);
    Log::messageReceived().Unsubscribe(thrower);
    EXPECT_GT(heard, 1);
    EXPECT_LT(heard, 100);
}

}  // namespace

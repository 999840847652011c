/*
 * Runs the engine for tests on a clock that steps 1/60 s per frame and gives each test files of
 * its own. SetUp() starts collecting log lines into _lines, which the lookup methods search, and
 * TearDown() stops the engine before it ends the collecting. The folders lie under one root for
 * the process, which is made on first use and removed by an exit handler.
 */
#include "tests/support/EngineFixture.h"

#include <cstdlib>
#include <filesystem>
#include <stdexcept>

namespace engine::testing {

void EngineTest::SetUp() {
    // Anything that falls back on the default data directory lands in this test's own.
    setenv("XDG_DATA_HOME", FreshTempDir("xdg-data").c_str(), 1);
    EngineConfig cfg;
    cfg.clock = std::make_unique<VirtualClock>(1.0 / 60.0);
    cfg.fixedDeltaTime = fixedDeltaTime;
    cfg.sceneLoadFrames = sceneLoadFrames;
    Engine::Init(std::move(cfg));
    Log::SetConsole(nullptr);
    // A test that restarts the engine calls SetUp again: one subscription, not two.
    Log::messageReceived().Unsubscribe(_sub);
    _sub = Log::messageReceived().Subscribe(
        [this](const std::string& text, const std::string&, LogType) { _lines.push_back(text); });
}

void EngineTest::TearDown() {
    Engine::Shutdown();
    Log::messageReceived().Unsubscribe(_sub);
    _sub = {};
    Log::SetConsole(stderr);
}

// The handler holds this, so it must not outlive the fixture, even when a derived class replaces
// TearDown().
EngineTest::~EngineTest() { Log::messageReceived().Unsubscribe(_sub); }

bool EngineTest::Logged(const std::string& line) const { return LogIndex(line) >= 0; }

int EngineTest::LogIndex(const std::string& line) const {
    for (size_t i = 0; i < _lines.size(); ++i)
        if (_lines[i] == line) return int(i);
    return -1;
}

int EngineTest::LogCount(const std::string& part) const {
    int n = 0;
    for (const auto& l : _lines)
        if (l.find(part) != std::string::npos) ++n;
    return n;
}

namespace {
std::string& Root() {
    static std::string root;
    return root;
}
void RemoveRoot() {
    std::error_code ec;
    if (!Root().empty()) std::filesystem::remove_all(Root(), ec);
}
}  // namespace

std::string TestTempRoot() {
    if (Root().empty()) {
        std::string pattern = (std::filesystem::temp_directory_path() / "farmherd-test-XXXXXX").string();
        if (!mkdtemp(pattern.data())) throw std::runtime_error("cannot make a temporary folder in " + pattern);
        Root() = pattern;
        // The string in Root() was built before this call, so the handler runs before that string
        // is destroyed.
        std::atexit(RemoveRoot);
    }
    return Root();
}

std::string FreshTempDir(const std::string& name) {
    const auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
    std::string leaf = name;
    if (info) leaf = std::string(info->test_suite_name()) + "." + info->name() + "." + name;
    // Parameterised tests have a slash in their names, as in Runs/SessionLaterRunTest; left in, it
    // would make nested folders.
    for (char& c : leaf)
        if (c == '/') c = '_';
    auto dir = std::filesystem::path(TestTempRoot()) / leaf;
    std::filesystem::remove_all(dir);
    std::filesystem::create_directories(dir);
    return dir.string();
}

}  // namespace engine::testing

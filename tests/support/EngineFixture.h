#pragma once
// The engine on the virtual clock (frames of 1/60 s), with every log line captured.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/core/Engine.h"
#include "engine/core/Event.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"

namespace engine::testing {

class EngineTest : public ::testing::Test {
protected:
    ~EngineTest() override;
    void SetUp() override;
    void TearDown() override;

    void RunFrames(int n) { Engine::RunFrames(n); }
    void RunSeconds(double s) { Engine::RunSeconds(s); }

    const std::vector<std::string>& LogLines() const { return _lines; }
    void ClearLog() { _lines.clear(); }
    bool Logged(const std::string& line) const;
    // Index of the first captured line equal to `line`, or -1.
    int LogIndex(const std::string& line) const;
    // Number of captured lines that contain `part`.
    int LogCount(const std::string& part) const;

    // Settings applied by SetUp; change them in a derived fixture's constructor.
    float fixedDeltaTime = 0.02f;
    int sceneLoadFrames = 4;

private:
    std::vector<std::string> _lines;
    Subscription _sub;
};

// This test process's own temporary folder: made fresh under TMPDIR (or /tmp) on first
// use and removed when the process ends, so no two tests or checkouts share files.
std::string TestTempRoot();
// A directory in TestTempRoot(), made empty.
std::string FreshTempDir(const std::string& name);

}  // namespace engine::testing

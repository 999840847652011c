#pragma once
// Session tests: the engine on the virtual clock, a preferences file of the test's own,
// and a settable wall clock (local time 2026-03-10 10:00:00 at UTC+1) that moves with
// the virtual clock. Restart() ends the engine run and begins the next one on the same
// preferences file and wall clock, as a second launch of the application would.
#include <memory>
#include <string>

#include "engine/core/Engine.h"
#include "engine/prefs/PlayerPrefs.h"
#include "session/WallClock.h"
#include "tests/support/EngineFixture.h"

namespace session_testing {

class SessionTest : public engine::testing::EngineTest {
protected:
    void SetUp() override {
        EngineTest::SetUp();
        _prefsPath = engine::testing::FreshTempDir("prefs") + "/prefs.sqlite";
        ASSERT_TRUE(engine::PlayerPrefs::Open(_prefsPath));
        clock->SetLocal({2026, 3, 10, 10, 0, 0});
        SessionSystem::WallClock::SetSource(clock);
        // The first frame of a run has no delta; from here on every frame is 1/60 s.
        RunFrames(1);
    }

    void Restart() {
        engine::Engine::Shutdown();
        engine::PlayerPrefs::Close();
        engine::Engine::Init();
        engine::Log::SetConsole(nullptr);
        ASSERT_TRUE(engine::PlayerPrefs::Open(_prefsPath));
        SessionSystem::WallClock::SetSource(clock);
        RunFrames(1);
    }

    // Frames of 1/60 s for that long.
    void Seconds(double s) { RunFrames(int(s * 60.0 + 0.5)); }

    std::shared_ptr<SessionSystem::SettableWallClock> clock =
        std::make_shared<SessionSystem::SettableWallClock>(SessionSystem::DateTime{}, 3600);

private:
    std::string _prefsPath;
};

}  // namespace session_testing

/*
 * Drives the pause and focus hooks and the ad calls of the ApplicationStates singleton and
 * compares the events it raises with an expected list. The fixture turns both event streams into
 * words in one vector, so the order between a pause event and an ad event is checked too. The game
 * counts as paused once it is both paused and unfocused, and as running once both have gone back;
 * an ad is reported only in combination with that paused state. The hooks are called directly,
 * except in one test that goes through Application.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/app/Application.h"
#include "session/ApplicationStates.h"
#include "tests/support/EngineFixture.h"

using namespace engine;
using SessionSystem::ApplicationStates;

namespace {

class ApplicationStatesTest : public engine::testing::EngineTest {
protected:
    void SetUp() override {
        EngineTest::SetUp();
        states = ApplicationStates::Instance();
        // Both handlers append to the same vector: with one vector each, "paused" before "ad"
        // could not be told from the reverse.
        states->OnGamePauseStateChanged.Subscribe([this](bool p) { events.push_back(p ? "paused" : "running"); });
        states->OnAdShowStateChanged.Subscribe([this](bool s) { events.push_back(s ? "ad" : "no ad"); });
    }
    ApplicationStates* states = nullptr;
    std::vector<std::string> events;
};

TEST_F(ApplicationStatesTest, IsOneInstanceKeptAcrossSceneLoads) {
    ASSERT_NE(states, nullptr);
    EXPECT_EQ(states->gameObject().name(), "(singleton) SessionSystem.ApplicationStates");
    EXPECT_EQ(ApplicationStates::Instance(), states);
}

// Pause and focus notifications, one after another, with the game-pause events they raise.
struct Sequence {
    const char* name;
    // The two flags have opposite senses: going to the background is {'p', true} and {'f', false},
    // coming back is {'p', false} and {'f', true}.
    std::vector<std::pair<char, bool>> steps;  // 'p' pause hook, 'f' focus hook
    std::vector<std::string> events;
};
void PrintTo(const Sequence& c, std::ostream* os) { *os << c.name; }


class ApplicationStatesSequenceTest : public ApplicationStatesTest,
                                      public ::testing::WithParamInterface<Sequence> {};

TEST_P(ApplicationStatesSequenceTest, TheGamePausesOnlyWhenPausedAndUnfocused) {
    for (auto [hook, value] : GetParam().steps) {
        if (hook == 'p')
            states->OnApplicationPause(value);
        else
            states->OnApplicationFocus(value);
    }
    EXPECT_EQ(events, GetParam().events);
}

// Between the two states the last one holds. In BackNeedsBoth, 'f' false raises nothing, 'p' true
// raises "paused", 'f' true leaves the game paused, and 'p' false raises "running".
// HalfwayBackStaysPaused turns round after one step back, so no second "paused" follows.
INSTANTIATE_TEST_SUITE_P(
    Hooks, ApplicationStatesSequenceTest,
    ::testing::Values(
        Sequence{"FocusLostOnly", {{'f', false}, {'f', true}}, {}},
        Sequence{"PausedButFocused", {{'p', true}, {'p', false}}, {}},
        Sequence{"PausedThenUnfocused", {{'p', true}, {'f', false}}, {"paused"}},
        Sequence{"UnfocusedThenPaused", {{'f', false}, {'p', true}}, {"paused"}},
        Sequence{"BackNeedsBoth", {{'f', false}, {'p', true}, {'f', true}, {'p', false}}, {"paused", "running"}},
        Sequence{"BackNeedsBothOtherOrder", {{'p', true}, {'f', false}, {'p', false}, {'f', true}}, {"paused", "running"}},
        Sequence{"HalfwayBackStaysPaused", {{'p', true}, {'f', false}, {'p', false}, {'p', true}}, {"paused"}},
        Sequence{"RepeatsChangeNothing", {{'p', true}, {'f', false}, {'f', false}, {'p', true}}, {"paused"}}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(ApplicationStatesTest, TheApplicationsPauseAndFocusReachIt) {
    // The window build reports minimising as a pause and focus changes as focus.
    Application::SetPaused(true);
    Application::SetFocused(false);
    EXPECT_TRUE(states->gamePaused());
    Application::SetFocused(true);
    Application::SetPaused(false);
    EXPECT_FALSE(states->gamePaused());
    EXPECT_EQ(events, (std::vector<std::string>{"paused", "running"}));
}

TEST_F(ApplicationStatesTest, AnAdShownWhileTheGameStaysInFrontCoversNothing) {
    states->OnShowAd();
    states->OnCloseAd();
    EXPECT_TRUE(events.empty());
}

// The ad is only remembered while the game is in front; losing the focus completes the pause and
// raises "paused", then "ad". The return raises "running" before "no ad" and ends the ad period by
// itself, so the later OnCloseAd adds no fifth event.
TEST_F(ApplicationStatesTest, AnAdInFrontOfThePausedGameCoversItUntilTheGameIsBack) {
    states->OnShowAd();
    states->OnShowAd();  // a second call does nothing
    states->OnApplicationPause(true);
    states->OnApplicationFocus(false);
    EXPECT_EQ(events, (std::vector<std::string>{"paused", "ad"}));
    states->OnApplicationFocus(true);
    states->OnApplicationPause(false);
    EXPECT_EQ(events, (std::vector<std::string>{"paused", "ad", "running", "no ad"}));
    states->OnCloseAd();
    EXPECT_EQ(events.size(), 4u);
}

// Here the pause comes first, so OnShowAd itself raises "ad". OnCloseAd raises nothing in the
// background; "no ad" waits for the return and follows "running".
TEST_F(ApplicationStatesTest, AnAdShownWhileInTheBackgroundCoversAtOnce) {
    states->OnApplicationPause(true);
    states->OnApplicationFocus(false);
    states->OnShowAd();
    states->OnCloseAd();  // closed while still in the background: the period goes on
    EXPECT_EQ(events, (std::vector<std::string>{"paused", "ad"}));
    states->OnApplicationFocus(true);
    states->OnApplicationPause(false);
    EXPECT_EQ(events, (std::vector<std::string>{"paused", "ad", "running", "no ad"}));
}

}  // namespace

// The whole game played headless by the bot from the first scene: the default
// controller preloads, and the interstitial is shown at the occasion after level 3 is
// passed, closed by the scripted player and requested again.
#include <gtest/gtest.h>

#include "content/Content.h"
#include "engine/core/Random.h"
#include "engine/core/Scene.h"
#include "game/core/AutoPlay.h"
#include "platform/adsdk/Sandbox.h"
#include "tests/ads/AdsFixture.h"

using namespace ads_testing;
using Lines = std::vector<std::string>;

namespace {

class AutoplayAdsTest : public AdsTest {
protected:
    // Plays until level 4 is passed (or `rounds` rounds); answers the ad and level lines.
    Lines Play(int rounds) {
        content::RegisterContent();
        engine::SceneManager::LoadScene(content::kAppPreLoadingIndex);
        AutoPlay bot(rounds);
        for (int frame = 0; frame < 60 * 60 * 20 && !bot.Done() && bot.stalled().empty(); ++frame) {
            bot.BeforeFrame();
            engine::Engine::Frame();
            if (Logged("GAME LEVEL: PASSLEVEL: 4")) break;
        }
        EXPECT_TRUE(bot.stalled().empty()) << bot.stalled();
        Lines out;
        for (const auto& l : LogLines())
            if (l.find(": INTER : ") != std::string::npos || l.rfind("GAME LEVEL: PASSLEVEL", 0) == 0 ||
                l.find(": INITED") != std::string::npos)
                out.push_back(l);
        return out;
    }
};

TEST_F(AutoplayAdsTest, ThePreloadedInterstitialIsShownAfterLevelThreeAndRequestedAgainWhenClosed) {
    engine::Random::InitState(0);
    const Lines lines = Play(8);
    ASSERT_TRUE(Logged("GAME LEVEL: PASSLEVEL: 4")) << "level 4 not passed";
    EXPECT_EQ(lines, (Lines{"ADMOB: INITED", "FB: INITED", "FB: INTER : REQUEST", "FB: INTER : LOADED",
                            "GAME LEVEL: PASSLEVEL: 1", "GAME LEVEL: PASSLEVEL: 2", "GAME LEVEL: PASSLEVEL: 3",
                            "FB: INTER : SHOW", "FB: INTER : IMPRESSION", "FB: INTER : CLOSED", "FB: INTER : REQUEST",
                            "FB: INTER : LOADED", "GAME LEVEL: PASSLEVEL: 4"}));
}

TEST_F(AutoplayAdsTest, WithNoInterstitialFilledNothingIsShownAndTheGameGoesOn) {
    engine::Random::InitState(0);
    Sandbox("*.inter.fill=failed");
    const Lines lines = Play(8);
    ASSERT_TRUE(Logged("GAME LEVEL: PASSLEVEL: 4"));
    EXPECT_EQ(LogCount(": INTER : SHOW"), 0);
    EXPECT_FALSE(adsdk::Sandbox::IsShowingFullScreen());
    // The start-up's preload fell back once and then nothing more was asked (the game's
    // own requests wait for the plug-in's trust).
    EXPECT_EQ(AdLinesEndingWith("INTER : REQUEST"), (Lines{"FB: INTER : REQUEST", "ADMOB: INTER : REQUEST"}));
}

}  // namespace

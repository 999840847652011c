// The sandbox's test ads in a real window (Mesa's software renderer under Xvfb): the
// banner strip at its place, the full-screen ad over it, and its close button answering
// the mouse and a finger. Skips where no display can be opened.
#include <SDL.h>
#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <optional>

#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/render/Png.h"
#include "engine/render/Window.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/RectTransform.h"
#include "platform/adsdk/AudienceNetwork.h"
#include "platform/adsdk/GoogleMobileAds.h"
#include "platform/adsdk/Sandbox.h"
#include "tests/support/WindowFixture.h"

using namespace engine;
using namespace engine::render;
using namespace adsdk;

namespace {

struct Rgb {
    int r, g, b;
};

Rgb PixelAt(const render::Image& img, float x, float yFromBottom) {
    int px = std::clamp(int(x), 0, img.width - 1);
    int py = std::clamp(img.height - 1 - int(yFromBottom), 0, img.height - 1);
    const uint8_t* p = &img.pixels[(size_t(py) * size_t(img.width) + size_t(px)) * size_t(img.channels)];
    return {p[0], p[1], p[2]};
}

// The sandbox's panel colour (a dark slate), as drawn.
bool IsPanel(Rgb p) { return std::abs(p.r - 28) <= 8 && std::abs(p.g - 33) <= 8 && std::abs(p.b - 46) <= 8; }

Rect ScreenRectOf(const char* name) {
    GameObject* go = GameObject::Find(name);
    EXPECT_NE(go, nullptr) << name;
    return go ? RectTransform::Of(*go).screenRect() : Rect{};
}

class SandboxWindowTest : public engine::testing::WindowTest {
protected:
    void SetUp() override {
        WindowTest::SetUp();
        if (!window) return;
        adsdk::Sandbox::Configure(adsdk::DefaultSettings(true));  // a person plays: nothing closes by itself
    }
};

TEST_F(SandboxWindowTest, TheBannerStripAndTheTestAdAreDrawnAndTheCloseButtonAnswersMouseAndFinger) {
    audience::AdView banner("fb-banner", audience::AdSize::BANNER_HEIGHT_50);
    admob::InterstitialAd first("admob-inter"), second("admob-inter");
    int closed = 0;
    first.OnAdClosed().Subscribe([&] { adsdk::Sandbox::ToMainThread([&] { ++closed; }); });
    second.OnAdClosed().Subscribe([&] { adsdk::Sandbox::ToMainThread([&] { ++closed; }); });
    banner.LoadAd();
    first.LoadAd({});
    second.LoadAd({});
    RunSeconds(1);

    // The strip along the bottom, the game's picture above it.
    ASSERT_TRUE(banner.ShowBottom());
    RunFrames(1);
    render::Image img = Capture("ad-banner.png");
    Rect strip = ScreenRectOf("AdSandbox: Banner");
    EXPECT_NEAR(strip.yMin(), 0.0f, 1.0f);
    EXPECT_NEAR(strip.width, float(img.width), 1.0f);
    EXPECT_TRUE(IsPanel(PixelAt(img, 4, strip.center().y)));
    EXPECT_FALSE(IsPanel(PixelAt(img, 4, strip.yMax() + 20)));

    // The full-screen ad covers everything, the strip included.
    first.Show();
    RunFrames(1);
    img = Capture("ad-interstitial.png");
    EXPECT_TRUE(IsPanel(PixelAt(img, img.width * 0.3f, img.height * 0.8f)));
    EXPECT_TRUE(IsPanel(PixelAt(img, 4, strip.center().y)));
    Rect close = ScreenRectOf("Close");
    EXPECT_GT(close.xMin(), img.width * 0.6f);
    EXPECT_GT(close.yMin(), img.height * 0.8f);
    // The close button is white.
    Rgb button = PixelAt(img, close.center().x, close.yMin() + 3);
    EXPECT_GT(button.r + button.g + button.b, 600);

    Click(close.center());
    RunFrames(2);
    EXPECT_EQ(closed, 1);
    EXPECT_FALSE(adsdk::Sandbox::IsShowingFullScreen());

    second.Show();
    RunFrames(1);
    ASSERT_TRUE(adsdk::Sandbox::IsShowingFullScreen());
    close = ScreenRectOf("Close");
    Tap(close.center());
    RunFrames(2);
    EXPECT_EQ(closed, 2);
    EXPECT_FALSE(adsdk::Sandbox::IsShowingFullScreen());
    EXPECT_EQ(adsdk::Sandbox::BannersShown(), 1);  // the banner stays
}

TEST_F(SandboxWindowTest, ARewardedTestAdCountsDownToItsReward) {
    auto& video = admob::RewardBasedVideoAd::Instance();
    video.LoadAd({}, "admob-rewarded");
    RunSeconds(1);
    video.Show();
    RunFrames(2);
    auto* countdown = GameObject::Find("Countdown");
    ASSERT_NE(countdown, nullptr);
    EXPECT_EQ(countdown->GetComponent<Text>()->text(), "Reward in 5");
    RunSeconds(5.1);
    EXPECT_EQ(countdown->GetComponent<Text>()->text(), "Reward earned");
    EXPECT_TRUE(adsdk::Sandbox::IsShowingFullScreen());  // waits for the player
}

}  // namespace

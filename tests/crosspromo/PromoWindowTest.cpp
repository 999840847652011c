// The promo interstitial drawn by the window build: the video from a local file on
// the raw image, the call-to-action button in the promo's colour, the game covered.
// Skips without a display; CTest runs it under xvfb-run.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <filesystem>

#include "content/Content.h"
#include "crosspromo/CrossPromo.h"
#include "crosspromo/ShowControllers.h"
#include "crosspromo/ui/InterstitiaAdUI.h"
#include "crosspromo/ui/VideoViewer.h"
#include "engine/app/Application.h"
#include "engine/render/Png.h"
#include "engine/render/Window.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/RectTransform.h"
#include "tests/support/WindowFixture.h"
#include "tools/promo-video/PromoVideo.h"

namespace {

using namespace CrossPromoSystem;
using namespace engine;

struct Rgb {
    int r, g, b;
};

// Takes a screen point with y running up from the bottom, while image rows run down from the top.
// In a 480-row image, y = 4 reads row 480 - 1 - 4 = 475. Points outside are clamped to the border,
// and at least three channels are assumed.
Rgb PixelAt(const render::Image& img, Vector2 p) {
    const int x = std::clamp(int(p.x), 0, img.width - 1);
    const int y = std::clamp(img.height - 1 - int(p.y), 0, img.height - 1);
    const uint8_t* px = &img.pixels[(size_t(y) * size_t(img.width) + size_t(x)) * size_t(img.channels)];
    return {px[0], px[1], px[2]};
}

class PromoWindowTest : public engine::testing::WindowTest {
protected:
    void SetUp() override {
        WindowTest::SetUp();
        // A skip in the base set-up returns only from that function, so this one has to stop by
        // itself when there is no window.
        if (!window) return;
        AppOptions app;
        app.dataDir = engine::testing::FreshTempDir("data");
        ASSERT_TRUE(Application::Configure(app));
        content::RegisterPromoScreens();
        CrossPromo::Init();
    }
};

TEST_F(PromoWindowTest, TheInterstitialDrawsItsVideoAndItsButtonOverTheGame) {
    AdData promo;
    promo.Id = "1";
    promo.Name = "Red";
    promo.LocalVideoPath = (std::filesystem::path(engine::testing::FreshTempDir("video")) / "red.mp4").string();
    // Set by hand because no loader runs in this test: the controller is given a promo that
    // already counts as downloaded.
    promo.VideoLoaded = true;
    promo.BtnColor = "00FF00";
    promo.CallToAction = "PLAY";
    auto data = std::make_shared<AdData>(std::move(promo));
    tools::PromoVideoSettings video;
    video.hue = 0.0f;  // a red field
    video.sound = false;
    std::string error;
    ASSERT_TRUE(tools::WritePromoVideo(data->LocalVideoPath, video, &error)) << error;

    InterstitialController& controller = *CrossPromo::Interstitial();
    bool shown = false;
    // Subscribed before Show so that the event cannot be missed, even if it is raised during the
    // call.
    controller.OnShown.Subscribe([&] { shown = true; });
    controller.Show(data);
    ASSERT_TRUE(Engine::RunUntil([&] { return shown; }, 120));
    RunSeconds(0.3);  // faded in
    // The capture is taken from a frame drawn after the request, so the order is request, one
    // frame, then TakeCapture.
    window->RequestCapture();
    RunFrames(1);
    const render::Image img = window->TakeCapture();
    ASSERT_FALSE(img.pixels.empty());
    // FARMHERD_SCREENSHOT_DIR keeps the picture for a person to look at.
    if (const char* keep = std::getenv("FARMHERD_SCREENSHOT_DIR"); keep && *keep) {
        EXPECT_TRUE(render::WritePng((std::filesystem::path(keep) / "promo-interstitial.png").string(), img));
    }

    UI::InterstitiaAdUI* screen = controller.ui();
    const Rect videoRect = RectTransform::Of(screen->videoViewer()->gameObject()).screenRect();
    const Rgb mid = PixelAt(img, {videoRect.center().x, videoRect.y + videoRect.height * 0.5f});
    // The limits are wide because lossy video coding and colour conversion shift the values; the
    // test asks for clearly red, not for an exact colour.
    EXPECT_GT(mid.r, 120);
    EXPECT_LT(mid.g, 60);
    EXPECT_LT(mid.b, 60);

    const Rect button = RectTransform::Of(screen->referButton()->gameObject()).screenRect();
    // Sampled a tenth of the width from the left edge, at half height, to stay clear of the middle
    // of the button, where its caption could cover the colour. BtnColor 00FF00 must show here as
    // strong green with little red.
    const Rgb b = PixelAt(img, {button.x + button.width * 0.1f, button.center().y});
    EXPECT_GT(b.g, 180);
    EXPECT_LT(b.r, 60);

    // Outside the promo area the dark cover hides the game.
    const Rgb edge = PixelAt(img, {4.0f, 4.0f});
    // The three channels are summed, so a limit of 60 means an average below 20 each: nearly
    // black, whatever the tint.
    EXPECT_LT(edge.r + edge.g + edge.b, 60);
}

}  // namespace

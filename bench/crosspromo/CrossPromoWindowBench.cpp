// The promo interstitial in the window build: from ShowInterstitial with the promo's
// video in a local file to the first drawn frame that shows it (the file opened and
// its first picture decoded by FFmpeg, uploaded and drawn, the GPU finished). Two
// files are shown in turn, so every show prepares a video afresh. Needs a display;
// without one it reports an error and skips.
#include <benchmark/benchmark.h>
#include <epoxy/gl.h>

#include <chrono>
#include <filesystem>
#include <memory>

#include "content/Content.h"
#include "crosspromo/CrossPromo.h"
#include "crosspromo/ShowControllers.h"
#include "crosspromo/ui/InterstitiaAdUI.h"
#include "engine/app/Application.h"
#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "engine/render/Window.h"
#include "engine/ui/CanvasGroup.h"
#include "tools/promo-video/PromoVideo.h"

namespace {

using namespace CrossPromoSystem;
using namespace engine;

void InterstitialOnScreen(benchmark::State& state) {
    render::WindowOptions o;
    o.vsync = false;
    o.audio = false;
    std::string error;
    auto window = render::GameWindow::Open(o, &error);
    if (!window) {
        state.SkipWithError(("no window: " + error).c_str());
        return;
    }
    Engine::Init();
    Log::SetConsole(nullptr);
    window->Attach();
    const auto dir = std::filesystem::temp_directory_path() / ("farmherd-bench-promo-" + std::to_string(getpid()));
    std::filesystem::create_directories(dir);
    AppOptions app;
    app.dataDir = dir.string();
    (void)Application::Configure(app);
    content::RegisterPromoScreens();
    CrossPromo::Init();

    std::shared_ptr<AdData> promos[2];
    for (int i = 0; i < 2; ++i) {
        tools::PromoVideoSettings v;
        v.hue = 0.2f + 0.4f * float(i);
        const std::string path = (dir / ("promo" + std::to_string(i) + ".mp4")).string();
        if (!tools::WritePromoVideo(path, v, &error)) {
            state.SkipWithError(error.c_str());
            return;
        }
        promos[i] = std::make_shared<AdData>();
        promos[i]->Id = std::to_string(i);
        promos[i]->Name = "Promo";
        promos[i]->LocalVideoPath = path;
        promos[i]->VideoLoaded = true;
    }
    InterstitialController& controller = *CrossPromo::Interstitial();
    bool shown = false;
    controller.OnShown.Subscribe([&] { shown = true; });

    int n = 0, frames = 0;
    for (auto _ : state) {
        shown = false;
        controller.Show(promos[n++ % 2]);
        // The frame in which the screen becomes visible is drawn with the video on it.
        while (!shown) {
            Engine::Frame();
            ++frames;
        }
        glFinish();
        state.PauseTiming();
        if (controller.ui()->canvasGroup()->alpha() <= 0.0f) state.SkipWithError("the screen is not visible");
        controller.Hide();
        Engine::Frame();
        state.ResumeTiming();
    }
    state.counters["frames"] = benchmark::Counter(double(frames) / double(state.iterations()));
    window->Detach();
    Engine::Shutdown();
    std::filesystem::remove_all(dir);
}
BENCHMARK(InterstitialOnScreen)->Unit(benchmark::kMillisecond)->MinTime(2.0)->UseRealTime();

}  // namespace

// Frame cost of the window build on the demo scenes: the whole frame (game update,
// scene walk, drawing, finishing the GPU work), the drawing alone, and the engine's
// frame with nothing drawn. Needs a display (xvfb-run with Mesa's software renderer
// is the reference setup); without one each benchmark reports an error and skips.
#include <benchmark/benchmark.h>
#include <epoxy/gl.h>

#include <cmath>
#include <memory>
#include <string>

#include "content/demo/DemoScene.h"
#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/media/Camera.h"
#include "engine/core/Log.h"
#include "engine/core/Scene.h"
#include <glm/gtc/matrix_transform.hpp>

#include "engine/render/SceneRenderer.h"
#include "engine/render/Window.h"

namespace {

using namespace engine;
using namespace engine::render;

// One window for the whole program: opening a GL context per benchmark would dominate.
GameWindow* SharedWindow() {
    static std::unique_ptr<GameWindow> window = [] {
        WindowOptions o;
        o.vsync = false;
        o.audio = false;
        std::string error;
        auto w = GameWindow::Open(o, &error);
        return w;
    }();
    return window.get();
}

bool StartScene(benchmark::State& state, const char* scene, bool attach) {
    GameWindow* window = SharedWindow();
    if (!window) {
        state.SkipWithError("no display");
        return false;
    }
    EngineConfig config;
    config.clock = std::make_unique<VirtualClock>(1.0 / 60.0);
    Engine::Init(std::move(config));
    Log::SetConsole(nullptr);
    if (attach) window->Attach();
    content::RegisterDemoScene();
    // The floor: a camera over an empty world (clearing, swapping, synchronising).
    SceneManager::RegisterScene("BenchEmpty", 99, [](Scene) {
        GameObject::Create("Camera")->AddComponent<Camera>()->SetClearFlags(CameraClearFlags::SolidColor);
    });
    SceneManager::LoadScene(scene);
    Engine::RunFrames(60);  // loaded, video prepared, particles at their steady count
    return true;
}

void Stop() {
    SharedWindow()->Detach();
    Engine::Shutdown();
}

void WholeFrame(benchmark::State& state, const char* scene) {
    if (!StartScene(state, scene, true)) return;
    for (auto _ : state) {
        Engine::Frame();
        glFinish();
    }
    const RenderStats& s = SharedWindow()->scene().lastStats();
    state.counters["draws"] = s.drawCalls;
    state.counters["instances"] = s.instances;
    state.counters["particles"] = s.particles;
    state.counters["impostors"] = s.impostors;
    Stop();
}

void DrawOnly(benchmark::State& state, const char* scene) {
    if (!StartScene(state, scene, false)) return;
    GameWindow* w = SharedWindow();
    for (auto _ : state) {
        w->scene().Render(w->drawableWidth(), w->drawableHeight());
        glFinish();
    }
    Stop();
}

void EngineOnly(benchmark::State& state, const char* scene) {
    if (!StartScene(state, scene, false)) return;
    for (auto _ : state) Engine::Frame();
    Stop();
}

// One batch of `count` instances of one mesh, straight through the GL renderer: what
// an instanced draw costs per object, without the scene walk.
void MeshBatch(benchmark::State& state) {
    GameWindow* w = SharedWindow();
    if (!w) {
        state.SkipWithError("no display");
        return;
    }
    auto kind = Primitive(state.range(0));
    int count = int(state.range(1));
    auto lod = uint8_t(state.range(2));
    GlRenderer& r = w->scene().renderer();
    CameraView view;
    view.view = glm::lookAt(Vector3(0, 8, -14), Vector3(0, 0, 0), Vector3(0, 1, 0));
    view.projection = glm::perspective(0.9f, float(w->drawableWidth()) / float(w->drawableHeight()), 0.3f, 100.0f);
    view.viewport = {0, 0, float(w->drawableWidth()), float(w->drawableHeight())};
    BatchBuilder items;
    int side = int(std::ceil(std::sqrt(float(count))));
    for (int i = 0; i < count; ++i) {
        DrawItem d;
        d.mesh = kind;
        d.lod = lod;
        Matrix4x4 m = glm::translate(Matrix4x4(1.0f), Vector3(float(i % side) * 0.3f - 6.0f, 0.0f, float(i / side) * 0.3f));
        d.instance.SetModel(glm::scale(m, Vector3(0.2f)));
        items.Add(d);
    }
    std::vector<Batch> batches;
    std::vector<InstanceData> instances;
    Lighting light;
    for (auto _ : state) {
        r.BeginTarget(0, w->drawableWidth(), w->drawableHeight());
        r.BeginCamera(view);
        items.Build(batches, instances);
        r.UploadInstances(instances);
        r.DrawMeshes(view, light, batches, false);
        glFinish();
    }
    state.counters["objects"] = count;
}
BENCHMARK(MeshBatch)
    ->ArgNames({"mesh", "count", "lod"})
    ->Args({int(Primitive::Box), 2000, 1})
    ->Args({int(Primitive::Sphere), 2000, 1})
    ->Args({int(Primitive::Sphere), 2000, 2})
    ->Args({int(Primitive::Sphere), 2000, 0})
    ->Args({int(Primitive::Capsule), 2000, 1})
    ->Args({int(Primitive::Box), 200, 1})
    ->Unit(benchmark::kMillisecond);

BENCHMARK_CAPTURE(WholeFrame, Empty, "BenchEmpty")->Unit(benchmark::kMillisecond)->MinTime(2.0);
BENCHMARK_CAPTURE(WholeFrame, Demo, "Demo")->Unit(benchmark::kMillisecond)->MinTime(3.0);
BENCHMARK_CAPTURE(WholeFrame, DemoHeavy, "DemoHeavy")->Unit(benchmark::kMillisecond)->MinTime(3.0);
BENCHMARK_CAPTURE(DrawOnly, Demo, "Demo")->Unit(benchmark::kMillisecond)->MinTime(3.0);
BENCHMARK_CAPTURE(DrawOnly, DemoHeavy, "DemoHeavy")->Unit(benchmark::kMillisecond)->MinTime(3.0);
BENCHMARK_CAPTURE(EngineOnly, DemoHeavy, "DemoHeavy")->Unit(benchmark::kMillisecond)->MinTime(3.0);

}  // namespace

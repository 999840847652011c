#pragma once
// Draws the loaded scenes as they are this frame: every camera (render-texture
// cameras first, then the screen's in depth order) sees the enabled renderers of its
// culling mask, their blob shadows and the particle systems; the UI canvases and the
// on-screen joystick go on top. Game code never calls this; the window build runs it
// in the engine's render phase.
#include <memory>
#include <string>
#include <vector>

#include "engine/render/GpuTextures.h"
#include "engine/render/GlRenderer.h"
#include "engine/render/TextCache.h"
#include "engine/render/UiDrawer.h"

namespace engine {
class Camera;
}

namespace engine::render {

// The sun when nothing else says: the usual default of a new scene, pitched 50°
// down and turned 30° to the left.
Vector3 DefaultSunDirection();

class SceneRenderer {
public:
    // Needs a current GL 3.3 context. False, with `error`, when the shaders or the
    // font cannot be had.
    [[nodiscard]] bool Init(const std::string& fontPath, std::string* error);

    // Draws a frame into the window's framebuffer of that size (pixels).
    void Render(int width, int height);

    GlRenderer& renderer() { return _renderer; }
    TextCache& text() { return _text; }
    GpuTextures& textures() { return _textures; }
    const RenderStats& lastStats() const { return _lastStats; }

private:
    struct Drawable {
        Matrix4x4 model;
        Vector3 boundsCentre;   // world bounding box
        Vector3 boundsExtent;
        Primitive mesh;
        uint32_t texture;
        Vector4 color;
        Vector4 uvTransform;
        uint32_t layerBit;
        bool transparent;
        bool lit;
        bool castShadow;
        bool ground;            // wide and flat: shadows land on it
    };
    void Collect();
    void CollectShadows();
    void DrawCamera(Camera& camera);
    static ImpostorInstance Impostor(const Drawable& d, const CameraView& view);

    GlRenderer _renderer;
    TextCache _text;
    GpuTextures _textures;
    UiDrawer _ui;
    BatchBuilder _batch;
    std::vector<Batch> _batches;
    std::vector<InstanceData> _instances;
    std::vector<ShadowInstance> _cameraShadows;
    std::vector<ImpostorInstance> _impostors;
    std::vector<Drawable> _drawables;
    std::vector<ShadowInstance> _shadows;
    std::vector<uint32_t> _shadowLayers;
    std::vector<const Drawable*> _grounds;
    std::vector<ParticleInstance> _particles;       // this frame's, in the world
    std::vector<uint32_t> _particleLayers;          // the layer bit of each
    std::vector<ParticleInstance> _cameraParticles; // those the current camera sees
    RenderStats _lastStats;
};

}  // namespace engine::render

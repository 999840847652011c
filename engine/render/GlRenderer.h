#pragma once
// The OpenGL 3.3 renderer: instanced primitive meshes lit by one sun and a sky/ground
// ambient, blob shadows, camera-facing particles and the 2D UI layer (rounded
// rectangles, textures, text). It draws lists that the scene walk fills; it knows
// nothing about game objects. Needs a current GL 3.3 core context.
#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include "engine/math/Color.h"
#include "engine/math/Math.h"
#include "engine/render/Batches.h"
#include "engine/render/Gl.h"
#include "engine/render/Meshes.h"

namespace engine::render {

struct Viewport {
    float x = 0, y = 0, width = 1, height = 1;  // pixels, origin at the bottom left
};

// A camera as the renderer needs it: the camera's own OpenGL-style matrices.
struct CameraView {
    Matrix4x4 view{1.0f};        // world to OpenGL eye space (looking down -z)
    Matrix4x4 projection{1.0f};
    Matrix4x4 viewProjection{1.0f};  // projection * view
    Vector3 right{1, 0, 0};      // world axes of the camera, for billboards
    Vector3 up{0, 1, 0};
    Viewport viewport;
    bool clearColor = true;
    bool clearDepth = true;
    Color background{0.19f, 0.30f, 0.47f, 1.0f};
};

struct Lighting {
    Vector3 sunDirection = Vector3(0.0f, -1.0f, 0.0f);  // the way the light travels
    Color sun{1.0f, 0.96f, 0.88f, 1.0f};
    Color sky{0.55f, 0.60f, 0.68f, 1.0f};
    Color ground{0.36f, 0.33f, 0.30f, 1.0f};
};

struct ParticleInstance {
    Vector3 position{0.0f};
    float size = 1.0f;  // diameter, world units
    Vector4 color{1.0f};
};

// A primitive too small on screen to need its mesh: a camera-facing quad cut to the
// primitive's outline and lit as a surface facing the camera.
enum class ImpostorShape : uint8_t { Rectangle, Ellipse, Stadium, Triangle };

// Three texels of the impostor buffer.
struct ImpostorInstance {
    Vector3 centre{0.0f};
    float halfWidth = 0.5f;   // along the camera's right, world units
    Vector3 color{1.0f};
    float lit = 1.0f;         // 1: sun and ambient; 0: flat colour
    float halfHeight = 0.5f;  // along the camera's up
    float shape = 0.0f;       // an ImpostorShape
    float unused[2] = {0.0f, 0.0f};
};

struct ShadowInstance {
    Vector3 position{0.0f};  // centre on the ground
    float radiusX = 0.5f;
    float radiusZ = 0.5f;
    float strength = 0.35f;  // darkening at the centre, 0..1
};

// One UI rectangle in window pixels (origin bottom left, y up).
struct UiQuad {
    float x = 0, y = 0, width = 0, height = 0;
    Color color;
    uint32_t texture = 0;               // 0: plain colour
    Vector4 uv{0.0f, 0.0f, 1.0f, 1.0f};  // u0, v0, u1, v1 (v0 at the quad's bottom edge)
    float cornerRadius = 0;             // pixels
    float border = 0;                   // > 0: only a ring this wide is drawn
    Vector4 clip{-1e9f, -1e9f, 1e9f, 1e9f};  // x0, y0, x1, y1 in pixels
    float radialFill = 1.0f;            // < 1: only this fraction of a pie is drawn ...
    float radialStart = 0.0f;           // ... starting at this turn (0 = 12 o'clock, 0.25 = 3 o'clock)
    bool radialClockwise = true;        // ... and going this way round
};

struct RenderStats {
    int drawCalls = 0;
    int instances = 0;
    int particles = 0;
    int impostors = 0;
    int uiQuads = 0;
};

class GlRenderer {
public:
    GlRenderer() = default;
    GlRenderer(const GlRenderer&) = delete;
    GlRenderer& operator=(const GlRenderer&) = delete;

    // Compiles the shaders and uploads the meshes. False, with `error`, on failure.
    [[nodiscard]] bool Init(std::string* error);

    // Binds `framebuffer` (0: the window) of that size for the next draws.
    void BeginTarget(uint32_t framebuffer, int width, int height);
    void BeginCamera(const CameraView& camera);

    // Sends the instances of this camera's batches (see BatchBuilder::Build).
    void UploadInstances(const std::vector<InstanceData>& instances);
    // Draws the opaque batches, or the transparent ones (blended, in their order).
    void DrawMeshes(const CameraView& camera, const Lighting& light, const std::vector<Batch>& batches,
                    bool transparent);
    void DrawShadows(const CameraView& camera, const std::vector<ShadowInstance>& shadows);
    void DrawParticles(const CameraView& camera, const std::vector<ParticleInstance>& particles);
    // Opaque impostors, depth-tested and written like meshes.
    void DrawImpostors(const CameraView& camera, const Lighting& light, const std::vector<ImpostorInstance>& items);
    // Draws the UI quads in order over the whole target.
    void DrawUi(const std::vector<UiQuad>& quads);

    const RenderStats& stats() const { return _stats; }
    void ResetStats() { _stats = {}; }

private:
    struct MeshBuffers {
        gl::VertexArray vao;
        gl::Buffer vertices;
        gl::Buffer indices;
        GLsizei indexCount = 0;  // of a whole cluster
        int copies = 1;          // meshes per cluster
    };
    void SetupMesh(Primitive kind, int lod);

    gl::Program _mesh, _meshTextured, _particle, _shadow, _impostor, _ui, _uiTextured;
    std::array<std::array<MeshBuffers, kLodCount>, kPrimitiveCount> _meshes;
    gl::Buffer _instanceBuffer;
    gl::Texture _instanceTexture;  // the buffer seen as RGBA32F texels
    size_t _instanceCapacity = 0;

    // Grows the shared quad index buffer to hold `quads` quads; needs a quad VAO bound.
    void EnsureQuadIndices(size_t quads);

    gl::VertexArray _particleVao, _shadowVao, _impostorVao, _uiVao;
    gl::Buffer _quadIndices, _particleBuffer, _shadowBuffer, _impostorBuffer, _uiBuffer;
    gl::Buffer _impostorQuads, _impostorQuadIndices;  // one cluster of quads
    gl::Texture _impostorTexture;                     // _impostorBuffer as texels
    size_t _particleCapacity = 0, _shadowCapacity = 0, _impostorCapacity = 0, _uiCapacity = 0, _quadIndexCount = 0;
    std::vector<uint8_t> _expanded;
    std::vector<float> _uiVertices;

    int _targetWidth = 1, _targetHeight = 1;
    RenderStats _stats;
};

}  // namespace engine::render

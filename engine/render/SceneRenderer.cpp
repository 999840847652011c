#include "engine/render/SceneRenderer.h"

#include <algorithm>
#include <cmath>

#include <glm/gtc/matrix_transform.hpp>

#include "engine/core/GameObject.h"
#include "engine/media/Camera.h"
#include "engine/media/Light.h"
#include "engine/media/ParticleSystem.h"
#include "engine/media/Renderer.h"
#include "engine/media/Texture.h"

namespace engine::render {

namespace {

// Unset sky of a "Skybox" camera: a clear blue between horizon and zenith.
constexpr Color kSkyColor{0.55f, 0.72f, 0.90f, 1.0f};

// The world box of a local box: the centre moves with the matrix, the half size
// is spread by the absolute values of its columns.
void WorldBounds(const Matrix4x4& m, const Vector3& centre, const Vector3& half, Vector3& outCentre,
                 Vector3& outHalf) {
    outCentre = Vector3(m * Vector4(centre, 1.0f));
    outHalf = glm::abs(Vector3(m[0])) * half.x + glm::abs(Vector3(m[1])) * half.y + glm::abs(Vector3(m[2])) * half.z;
}

Vector4 ToVec4(const Color& c) { return {c.r, c.g, c.b, c.a}; }

// The six planes of a view-projection's frustum (Gribb and Hartmann): a point p is
// inside when dot(plane.xyz, p) + plane.w >= 0 for all of them.
struct Frustum {
    Vector4 planes[6];
    explicit Frustum(const Matrix4x4& m) {
        Vector4 row[4];
        for (int i = 0; i < 4; ++i) row[i] = Vector4(m[0][i], m[1][i], m[2][i], m[3][i]);
        planes[0] = row[3] + row[0];
        planes[1] = row[3] - row[0];
        planes[2] = row[3] + row[1];
        planes[3] = row[3] - row[1];
        planes[4] = row[3] + row[2];
        planes[5] = row[3] - row[2];
        for (Vector4& p : planes) p /= std::max(glm::length(Vector3(p)), 1e-12f);
    }
    bool SphereVisible(const Vector3& c, float radius) const {
        for (const Vector4& p : planes)
            if (glm::dot(Vector3(p), c) + p.w < -radius) return false;
        return true;
    }
};

// Below this half-width on screen (pixels) a primitive is drawn as an impostor.
constexpr float kImpostorBelowPixels = 6.0f;
// Blob shadows with a smaller radius on screen (pixels) are left out.
constexpr float kSmallestShadowPixels = 3.5f;

ImpostorShape ShapeOf(Primitive p) {
    switch (p) {
        case Primitive::Sphere: return ImpostorShape::Ellipse;
        case Primitive::Capsule: return ImpostorShape::Stadium;
        case Primitive::Cone: return ImpostorShape::Triangle;
        default: return ImpostorShape::Rectangle;
    }
}

// The object's bounds seen as an ellipsoid, measured along the camera's axes.
float ExtentAlong(const Vector3& axis, const Vector3& extent) {
    Vector3 a = axis * extent;
    return std::sqrt(glm::dot(a, a));
}

}  // namespace

Vector3 DefaultSunDirection() { return Quat::Euler(50.0f, -30.0f, 0.0f) * Vector3(0.0f, 0.0f, 1.0f); }

bool SceneRenderer::Init(const std::string& fontPath, std::string* error) {
    if (!_renderer.Init(error)) return false;
    std::string bold;
    if (fontPath == kDefaultFontPath) bold = kDefaultBoldFontPath;
    if (!_text.Open(fontPath, error, bold)) return false;
    return true;
}

void SceneRenderer::Collect() {
    _drawables.clear();
    for (engine::Renderer* r : FindObjectsOfType<engine::Renderer>()) {
        if (!r->isVisible()) continue;
        const Material& material = *r->sharedMaterial();
        Drawable d{};
        d.model = r->transform().localToWorldMatrix();
        d.color = ToVec4(material.color());
        d.uvTransform = {material.mainTextureScale(), material.mainTextureOffset()};
        d.transparent = material.mode() == MaterialMode::Transparent;
        d.lit = material.lit();
        d.layerBit = 1u << (r->gameObject().layer() & 31);
        const Texture* texture = material.mainTexture().get();
        if (auto* mesh = dynamic_cast<MeshRenderer*>(r)) {
            d.mesh = mesh->mesh();
        } else if (auto* sprite = dynamic_cast<SpriteRenderer*>(r)) {
            d.mesh = Primitive::Quad;
            d.model = glm::scale(d.model, Vector3(sprite->size(), 1.0f));
            Color c = material.color() * sprite->color();
            d.color = ToVec4(c);
            if (sprite->sprite()) texture = sprite->sprite().get();
            // Pictures have see-through edges: sort them with the transparent ones.
            d.transparent = true;
            if (sprite->flipX()) d.uvTransform.x = -d.uvTransform.x, d.uvTransform.z += 1.0f;
            if (sprite->flipY()) d.uvTransform.y = -d.uvTransform.y, d.uvTransform.w += 1.0f;
        } else {
            continue;
        }
        if (!d.transparent) d.color.a = 1.0f;
        d.texture = _textures.Resolve(texture);
        const LocalBox& local = LocalBoundsOf(d.mesh);
        WorldBounds(d.model, local.centre, local.half, d.boundsCentre, d.boundsExtent);
        const Vector3& e = d.boundsExtent;
        d.ground = r->receiveShadows() && e.x >= 2.0f && e.z >= 2.0f && e.y <= 0.25f * std::min(e.x, e.z);
        d.castShadow = r->castShadows() && !d.ground && d.mesh != Primitive::Plane && d.mesh != Primitive::Quad &&
                       (!d.transparent || d.color.a > 0.3f);
        _drawables.push_back(d);
    }

    // Particles are placed once a frame, whichever cameras then see them.
    _particles.clear();
    _particleLayers.clear();
    for (ParticleSystem* ps : FindObjectsOfType<ParticleSystem>()) {
        if (!ps->isActiveAndEnabled() || ps->particleCount() == 0) continue;
        uint32_t layerBit = 1u << (ps->gameObject().layer() & 31);
        for (const Particle& p : ps->particles()) {
            ParticleInstance pi;
            pi.position = ps->WorldPosition(p);
            pi.size = p.size;
            pi.color = ToVec4(p.color);
            _particles.push_back(pi);
            _particleLayers.push_back(layerBit);
        }
    }
}

void SceneRenderer::CollectShadows() {
    _shadows.clear();
    _shadowLayers.clear();
    std::vector<const Drawable*>& grounds = _grounds;
    grounds.clear();
    for (const Drawable& d : _drawables)
        if (d.ground) grounds.push_back(&d);
    if (grounds.empty()) return;
    for (const Drawable& d : _drawables) {
        if (!d.castShadow) continue;
        float bottom = d.boundsCentre.y - d.boundsExtent.y;
        const Drawable* best = nullptr;
        float bestTop = -1e30f;
        for (const Drawable* g : grounds) {
            float top = g->boundsCentre.y + g->boundsExtent.y;
            if (top > bottom + 0.05f || top <= bestTop) continue;
            if (std::fabs(d.boundsCentre.x - g->boundsCentre.x) > g->boundsExtent.x ||
                std::fabs(d.boundsCentre.z - g->boundsCentre.z) > g->boundsExtent.z)
                continue;
            best = g;
            bestTop = top;
        }
        if (!best) continue;
        float height = std::max(bottom - bestTop, 0.0f);
        float size = std::max(d.boundsExtent.x, d.boundsExtent.z);
        // The blob fades and spreads as the object rises, gone at a few sizes up.
        float fade = std::clamp(1.0f - height / (1.0f + 3.0f * size), 0.0f, 1.0f);
        if (fade <= 0.0f) continue;
        float spread = 1.1f + 0.3f * (1.0f - fade);
        ShadowInstance s;
        s.position = {d.boundsCentre.x, bestTop, d.boundsCentre.z};
        s.radiusX = d.boundsExtent.x * spread;
        s.radiusZ = d.boundsExtent.z * spread;
        s.strength = 0.45f * fade;
        _shadows.push_back(s);
        _shadowLayers.push_back(d.layerBit);
    }
}

ImpostorInstance SceneRenderer::Impostor(const Drawable& d, const CameraView& view) {
    ImpostorInstance i;
    i.centre = d.boundsCentre;
    i.halfWidth = ExtentAlong(view.right, d.boundsExtent);
    i.halfHeight = ExtentAlong(view.up, d.boundsExtent);
    i.color = Vector3(d.color);
    i.shape = float(ShapeOf(d.mesh));
    i.lit = d.lit ? 1.0f : 0.0f;
    return i;
}

void SceneRenderer::DrawCamera(Camera& camera) {
    CameraView view;
    view.view = camera.worldToCameraMatrix();
    view.projection = camera.projectionMatrix();
    view.viewProjection = view.projection * view.view;
    view.right = camera.transform().right();
    view.up = camera.transform().up();
    PixelRect r = camera.pixelRect();
    view.viewport = {r.x, r.y, r.width, r.height};
    switch (camera.clearFlags()) {
        case CameraClearFlags::Skybox: view.background = kSkyColor; break;
        case CameraClearFlags::SolidColor: view.background = camera.backgroundColor().WithAlpha(1.0f); break;
        case CameraClearFlags::Depth: view.clearColor = false; break;
        case CameraClearFlags::Nothing: view.clearColor = view.clearDepth = false; break;
    }
    _renderer.BeginCamera(view);

    uint32_t mask = camera.cullingMask();
    Frustum frustum(view.viewProjection);
    bool perspective = !camera.orthographic();
    // Pixels on screen per world unit at depth 1 (perspective) or anywhere (orthographic).
    float pixelsPerUnit = view.projection[1][1] * view.viewport.height * 0.5f;
    // Pixels on screen of `size` world units at a world point.
    auto pixelsOf = [&](float size, const Vector3& at) {
        float depth = -(view.view * Vector4(at, 1.0f)).z;
        return size * pixelsPerUnit / (perspective ? std::max(depth, 1e-3f) : 1.0f);
    };
    _batch.Clear();
    _impostors.clear();
    for (const Drawable& d : _drawables) {
        if (!(d.layerBit & mask)) continue;
        float radius = glm::length(d.boundsExtent);
        if (!frustum.SphereVisible(d.boundsCentre, radius)) continue;
        float depth = -(view.view * Vector4(d.boundsCentre, 1.0f)).z;
        float onScreen = pixelsOf(std::max(d.boundsExtent.x, d.boundsExtent.z), d.boundsCentre);
        if (onScreen < kImpostorBelowPixels && !d.transparent && !d.texture && d.mesh != Primitive::Plane &&
            d.mesh != Primitive::Quad) {
            _impostors.push_back(Impostor(d, view));
            continue;
        }
        DrawItem item;
        item.lod = uint8_t(LodFor(d.mesh, onScreen));
        item.mesh = d.mesh;
        item.texture = d.texture;
        item.transparent = d.transparent;
        item.depth = depth;
        item.instance.SetModel(d.model);
        item.instance.color = d.color;
        item.instance.uvTransform = d.uvTransform;
        item.instance.extra.x = d.lit ? 1.0f : 0.0f;
        _batch.Add(item);
    }
    Lighting light;
    light.sunDirection = DefaultSunDirection();
    if (!Light::All().empty()) {
        const Light& sun = *Light::All().front();
        if (sun.isActiveAndEnabled()) {
            light.sunDirection = sun.transform().forward();
            light.sun = Color(sun.color.r * sun.intensity, sun.color.g * sun.intensity, sun.color.b * sun.intensity);
            light.sky = sun.ambientSky;
            light.ground = sun.ambientGround;
        } else {
            light.sun = Color(0, 0, 0);
            light.sky = sun.offSky;
            light.ground = sun.offGround;
        }
    }
    // Opaque meshes, then the shadows on them, then the transparent ones and the
    // particles, which must blend over both.
    _batch.Build(_batches, _instances);
    _renderer.UploadInstances(_instances);
    _renderer.DrawMeshes(view, light, _batches, false);
    _renderer.DrawImpostors(view, light, _impostors);
    // Hand the opaque part to the rasteriser's threads now, so that they draw it while
    // this thread prepares the rest (a software renderer starts only when flushed).
    glFlush();
    std::vector<ShadowInstance>& shadows = _cameraShadows;
    shadows.clear();
    for (size_t i = 0; i < _shadows.size(); ++i) {
        const ShadowInstance& s = _shadows[i];
        float radius = std::max(s.radiusX, s.radiusZ);
        if (!(_shadowLayers[i] & mask) || !frustum.SphereVisible(s.position, radius)) continue;
        // A blob a few pixels across is not seen, but would cost as much as a big one.
        if (pixelsOf(radius, s.position) < kSmallestShadowPixels) continue;
        shadows.push_back(s);
    }
    _renderer.DrawShadows(view, shadows);
    _renderer.DrawMeshes(view, light, _batches, true);

    _cameraParticles.clear();
    for (size_t i = 0; i < _particles.size(); ++i)
        if ((_particleLayers[i] & mask) && frustum.SphereVisible(_particles[i].position, _particles[i].size))
            _cameraParticles.push_back(_particles[i]);
    _renderer.DrawParticles(view, _cameraParticles);
    glFlush();
}

void SceneRenderer::Render(int width, int height) {
    _renderer.ResetStats();
    Collect();
    CollectShadows();

    std::vector<Camera*> cameras = Camera::allCameras();
    _renderer.BeginTarget(0, width, height);
    bool screenCamera = std::any_of(cameras.begin(), cameras.end(), [](Camera* c) { return !c->targetTexture(); });
    if (!screenCamera) {
        glClearColor(0, 0, 0, 1);
        glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    }
    for (Camera* camera : cameras)
        if (!camera->targetTexture()) DrawCamera(*camera);
    _ui.Draw(*this);

    // Render textures are drawn after the screen and shown from the next frame on:
    // sampling one in the frame that drew it would make the software rasteriser stop
    // and finish that picture first, while a frame's delay is never seen.
    for (Camera* camera : cameras) {
        const auto& target = camera->targetTexture();
        if (!target) continue;
        RenderTarget rt = _textures.Target(*target);
        if (!rt.framebuffer) continue;
        _renderer.BeginTarget(rt.framebuffer, rt.width, rt.height);
        DrawCamera(*camera);
    }
    _renderer.BeginTarget(0, width, height);
    _textures.Presented();

    _text.EndFrame();
    _textures.EndFrame();
    _lastStats = _renderer.stats();
}

}  // namespace engine::render

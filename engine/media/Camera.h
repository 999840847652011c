#pragma once
// A camera: how the world is seen and where it lands on the screen.
//
// Conventions: the camera looks along its transform's +z with +y up and +x to the
// right of the picture. Screen points are in pixels with (0, 0) at the bottom-left of
// the screen; viewport points are 0..1 across the camera's own rectangle; the z of a
// screen or viewport point is the distance in front of the camera in world units.
//
// The matrices are the ones the renderer draws with, so that drawing and every
// conversion below agree exactly: worldToCameraMatrix() maps world space into an
// OpenGL-style eye space (x right, y up, looking down -z: the one place where the
// left-handed world is turned into OpenGL's frame), and projectionMatrix() maps that to
// OpenGL clip space (depth -1 at the near plane, +1 at the far plane). They are built
// on first use and kept until the transform (or a parent), a setting or the target's
// size changes, so that converting many points in a frame builds them once.
#include <cstdint>
#include <memory>
#include <vector>

#include "engine/core/Component.h"
#include "engine/math/Color.h"
#include "engine/math/Math.h"
#include "engine/math/Ray.h"

namespace engine {

class RenderTexture;

// A rectangle in normalised viewport units (0..1 of the screen or target texture).
struct ViewportRect {
    float x = 0.0f, y = 0.0f, width = 1.0f, height = 1.0f;
    bool operator==(const ViewportRect&) const = default;
};

// A rectangle in pixels.
struct PixelRect {
    float x = 0.0f, y = 0.0f, width = 0.0f, height = 0.0f;
};

enum class CameraClearFlags { Skybox, SolidColor, Depth, Nothing };

class Camera : public Component {
public:
    // Vertical field of view in degrees, clamped to [1e-5, 179].
    float fieldOfView() const { return _fieldOfView; }
    void SetFieldOfView(float degrees);
    float nearClipPlane() const { return _near; }
    void SetNearClipPlane(float v) { _near = v; }
    float farClipPlane() const { return _far; }
    void SetFarClipPlane(float v) { _far = v; }
    bool orthographic() const { return _orthographic; }
    void SetOrthographic(bool v) { _orthographic = v; }
    // Half the height of the view in world units, when orthographic.
    float orthographicSize() const { return _orthographicSize; }
    void SetOrthographicSize(float v) { _orthographicSize = v; }

    // The part of the screen (or target) drawn into; each value is clamped to [0, 1].
    const ViewportRect& rect() const { return _rect; }
    void SetRect(const ViewportRect& r);
    // rect() in pixels of the screen (or of the target texture).
    PixelRect pixelRect() const;
    int pixelWidth() const;
    int pixelHeight() const;
    float aspect() const;

    CameraClearFlags clearFlags() const { return _clearFlags; }
    void SetClearFlags(CameraClearFlags f) { _clearFlags = f; }
    const Color& backgroundColor() const { return _background; }
    void SetBackgroundColor(const Color& c) { _background = c; }
    // Cameras draw in rising depth order; a higher depth draws on top.
    float depth() const { return _depth; }
    void SetDepth(float d) { _depth = d; }
    // Bit n set: objects on layer n are drawn.
    uint32_t cullingMask() const { return _cullingMask; }
    void SetCullingMask(uint32_t mask) { _cullingMask = mask; }

    // Draw into this texture instead of the screen (none: the screen).
    const std::shared_ptr<RenderTexture>& targetTexture() const { return _target; }
    void SetTargetTexture(std::shared_ptr<RenderTexture> t) { _target = std::move(t); }

    Matrix4x4 worldToCameraMatrix() const;
    Matrix4x4 cameraToWorldMatrix() const;
    Matrix4x4 projectionMatrix() const;
    // projectionMatrix() * worldToCameraMatrix().
    Matrix4x4 viewProjectionMatrix() const;

    Vector3 WorldToViewportPoint(const Vector3& world) const;
    Vector3 ViewportToWorldPoint(const Vector3& viewport) const;
    Vector3 WorldToScreenPoint(const Vector3& world) const;
    Vector3 ScreenToWorldPoint(const Vector3& screen) const;
    Vector3 ScreenToViewportPoint(const Vector3& screen) const;
    Vector3 ViewportToScreenPoint(const Vector3& viewport) const;
    // The ray from the near plane through that point, away from the camera.
    Ray ViewportPointToRay(const Vector3& viewport) const;
    Ray ScreenPointToRay(const Vector3& screen) const;

    // The first enabled camera tagged "MainCamera", else the first enabled camera, else none.
    static Camera* main();
    // Enabled cameras on active objects, in drawing order (rising depth; equal depths
    // in the order they were enabled).
    static std::vector<Camera*> allCameras();
    static int allCamerasCount();

    void OnEnable() override;
    void OnDisable() override;
    void OnDestroy() override;

private:
    // Target size in pixels: the target texture's or the screen's.
    Vector2 TargetSize() const;
    // What the kept matrices were built from.
    struct MatrixInputs {
        uint32_t transformVersion = 0;
        Vector2 targetSize{0.0f};
        ViewportRect rect;
        float fieldOfView = 0.0f, nearPlane = 0.0f, farPlane = 0.0f, orthographicSize = 0.0f;
        bool orthographic = false;
        bool operator==(const MatrixInputs&) const = default;
    };
    struct Matrices {
        bool valid = false;
        bool inverseValid = false;
        MatrixInputs inputs;
        Matrix4x4 worldToCamera{1.0f};
        Matrix4x4 projection{1.0f};
        Matrix4x4 inverseViewProjection{1.0f};  // built on first use
    };
    // The matrices for the camera as it is now, rebuilt if anything they depend on changed.
    const Matrices& Current() const;

    float _fieldOfView = 60.0f;
    float _near = 0.3f;
    float _far = 1000.0f;
    bool _orthographic = false;
    float _orthographicSize = 5.0f;
    ViewportRect _rect;
    CameraClearFlags _clearFlags = CameraClearFlags::Skybox;
    Color _background{0.19215687f, 0.3019608f, 0.4745098f, 0.0f};
    float _depth = 0.0f;
    uint32_t _cullingMask = 0xffffffffu;
    std::shared_ptr<RenderTexture> _target;
    mutable Matrices _matrices;
};

}  // namespace engine

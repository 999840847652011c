/*
 * Builds a camera's view and projection matrices, converts points between world, viewport and
 * screen space, and keeps the list of enabled cameras. Screen conversions pass through viewport
 * space, and rays are built from two unprojected points. Current() compares the present inputs
 * with those of the last build and rebuilds only on a difference, so setters need not invalidate
 * anything. That cache is written from const methods without a lock, so one camera must not be
 * used from several threads at once.
 */
#include "engine/media/Camera.h"

#include <algorithm>
#include <cmath>

#include <glm/gtc/matrix_transform.hpp>

#include "engine/core/GameObject.h"
#include "engine/media/Screen.h"
#include "engine/media/Texture.h"

namespace engine {

namespace {
// Cameras in the order they were enabled. Refs, so that a camera destroyed without
// its OnDisable (an engine shutdown in the middle of a frame) cannot leave a dangling
// entry behind.
std::vector<Ref<Camera>>& Enabled() {
    static std::vector<Ref<Camera>> list;
    return list;
}

void Prune() {
    auto& list = Enabled();
    list.erase(std::remove_if(list.begin(), list.end(), [](const Ref<Camera>& c) { return !c; }), list.end());
}

// Keeps a clip-space w away from zero so that a point in the camera's own plane maps
// to a far-away point instead of a division by zero.
float SafeW(float w) {
    constexpr float kMin = 1e-7f;
    if (std::fabs(w) >= kMin) return w;
    // The sign survives, so a point just behind the camera's plane stays on its own side; exactly
    // zero counts as positive.
    return w < 0.0f ? -kMin : kMin;
}
}  // namespace

// At 0 or 180 degrees the tangent in the perspective matrix would make it degenerate.
void Camera::SetFieldOfView(float degrees) { _fieldOfView = std::clamp(degrees, 1e-5f, 179.0f); }

void Camera::SetRect(const ViewportRect& r) {
    // The corner comes first because it limits the size: x 0.75 with width 0.5 leaves a width of
    // 0.25.
    _rect.x = std::clamp(r.x, 0.0f, 1.0f);
    _rect.y = std::clamp(r.y, 0.0f, 1.0f);
    _rect.width = std::clamp(r.width, 0.0f, 1.0f - _rect.x);
    _rect.height = std::clamp(r.height, 0.0f, 1.0f - _rect.y);
}

Vector2 Camera::TargetSize() const {
    if (_target) return {float(_target->width()), float(_target->height())};
    return {float(Screen::width()), float(Screen::height())};
}

PixelRect Camera::pixelRect() const {
    Vector2 size = TargetSize();
    return {_rect.x * size.x, _rect.y * size.y, _rect.width * size.x, _rect.height * size.y};
}

int Camera::pixelWidth() const { return int(std::lround(pixelRect().width)); }
int Camera::pixelHeight() const { return int(std::lround(pixelRect().height)); }

float Camera::aspect() const {
    PixelRect r = pixelRect();
    // An empty rectangle falls back to 1, which keeps a zero or a division by zero out of the
    // projection.
    return r.height > 0.0f && r.width > 0.0f ? r.width / r.height : 1.0f;
}

// Takes only position and rotation, so scaling the camera's object does not distort the view.
Matrix4x4 Camera::cameraToWorldMatrix() const {
    const Transform& t = transform();
    Matrix4x4 m = glm::translate(Matrix4x4(1.0f), t.position()) * glm::mat4_cast(t.rotation());
    // Eye space looks down -z; the camera looks along its +z.
    return glm::scale(m, Vector3(1.0f, 1.0f, -1.0f));
}

const Camera::Matrices& Camera::Current() const {
    // Reading the version brings the transform up to date, as reading its pose would.
    MatrixInputs now{transform().version(), TargetSize(), _rect, _fieldOfView, _near, _far, _orthographicSize,
                     _orthographic};
    Matrices& m = _matrices;
    // The reference points into the cache, and a later call may overwrite it after a change, so
    // callers use it at once and do not keep it.
    if (m.valid && m.inputs == now) return m;
    m.inputs = now;
    m.worldToCamera = glm::inverse(cameraToWorldMatrix());
    const float a = aspect();
    if (_orthographic) {
        // The size is half the height: 5 at aspect 1.6 shows 16 by 10 world units.
        const float h = _orthographicSize;
        m.projection = glm::orthoRH_NO(-h * a, h * a, -h, h, _near, _far);
    } else {
        m.projection = glm::perspectiveRH_NO(_fieldOfView * Mathf::Deg2Rad, a, _near, _far);
    }
    m.valid = true;
    // The kept inverse belongs to the previous matrices; ViewportToWorldPoint rebuilds it when
    // next needed.
    m.inverseValid = false;
    return m;
}

Matrix4x4 Camera::worldToCameraMatrix() const { return Current().worldToCamera; }

Matrix4x4 Camera::projectionMatrix() const { return Current().projection; }

Matrix4x4 Camera::viewProjectionMatrix() const {
    const Matrices& m = Current();
    return m.projection * m.worldToCamera;
}

Vector3 Camera::WorldToViewportPoint(const Vector3& world) const {
    const Matrices& m = Current();
    Vector4 eye = m.worldToCamera * Vector4(world, 1.0f);
    Vector4 clip = m.projection * eye;
    float w = SafeW(clip.w);
    // Maps -1..1 after the divide to 0..1. The z comes from eye space, before projection, so it is
    // a linear distance and is negative behind the camera; x and y alone do not tell whether a
    // point is in front.
    return {clip.x / w * 0.5f + 0.5f, clip.y / w * 0.5f + 0.5f, -eye.z};
}

Vector3 Camera::ViewportToWorldPoint(const Vector3& viewport) const {
    // Rebuild the clip-space point that WorldToViewportPoint divided, for an eye-space
    // point at depth viewport.z, and run it back through the inverse matrices.
    const Matrices& m = Current();
    const Matrix4x4& p = m.projection;
    float eyeZ = -viewport.z;
    // glm indexes by column, then row, so these are the z and w rows; x and y play no part in them
    // for either projection. In perspective clipW equals the depth: at depth 10, viewport x 0.75
    // gives clip x 0.5 * 10 = 5. In orthographic it is 1.
    float clipZ = p[2][2] * eyeZ + p[3][2];
    float clipW = p[2][3] * eyeZ + p[3][3];
    Vector4 clip((viewport.x * 2.0f - 1.0f) * clipW, (viewport.y * 2.0f - 1.0f) * clipW, clipZ, clipW);
    if (!m.inverseValid) {
        // `m` refers to _matrices, so the inverse stored here is the one read through `m` below.
        _matrices.inverseViewProjection = glm::inverse(p * m.worldToCamera);
        _matrices.inverseValid = true;
    }
    Vector4 world = m.inverseViewProjection * clip;
    return Vector3(world) / SafeW(world.w);
}

Vector3 Camera::ScreenToViewportPoint(const Vector3& screen) const {
    PixelRect r = pixelRect();
    // An empty rectangle divides by 1, so the result stays finite.
    float w = r.width > 0.0f ? r.width : 1.0f;
    float h = r.height > 0.0f ? r.height : 1.0f;
    return {(screen.x - r.x) / w, (screen.y - r.y) / h, screen.z};
}

Vector3 Camera::ViewportToScreenPoint(const Vector3& viewport) const {
    PixelRect r = pixelRect();
    // In a rectangle starting at x 400 and 800 wide, viewport x 0.25 lands on pixel 600.
    return {r.x + viewport.x * r.width, r.y + viewport.y * r.height, viewport.z};
}

Vector3 Camera::WorldToScreenPoint(const Vector3& world) const {
    return ViewportToScreenPoint(WorldToViewportPoint(world));
}

Vector3 Camera::ScreenToWorldPoint(const Vector3& screen) const {
    return ViewportToWorldPoint(ScreenToViewportPoint(screen));
}

Ray Camera::ViewportPointToRay(const Vector3& viewport) const {
    // Unprojecting at both planes serves both projections: the rays fan out in perspective and run
    // parallel in orthographic.
    Vector3 nearPoint = ViewportToWorldPoint({viewport.x, viewport.y, _near});
    Vector3 farPoint = ViewportToWorldPoint({viewport.x, viewport.y, _far});
    return Ray(nearPoint, farPoint - nearPoint);
}

Ray Camera::ScreenPointToRay(const Vector3& screen) const { return ViewportPointToRay(ScreenToViewportPoint(screen)); }

void Camera::OnEnable() {
    Prune();
    auto& list = Enabled();
    // A camera already listed keeps its place, which decides ties in main() and allCameras().
    if (std::find(list.begin(), list.end(), Ref<Camera>(this)) == list.end()) list.emplace_back(this);
}

void Camera::OnDisable() {
    auto& list = Enabled();
    list.erase(std::remove(list.begin(), list.end(), Ref<Camera>(this)), list.end());
    Prune();
}

// Harmless after an earlier OnDisable, as removing an absent entry changes nothing.
void Camera::OnDestroy() { OnDisable(); }

Camera* Camera::main() {
    Camera* first = nullptr;
    for (const auto& ref : Enabled()) {
        Camera* c = ref.Get();
        // Entries are checked again here, since a listed camera may be gone or inactive.
        if (!c || !c->isActiveAndEnabled()) continue;
        if (c->CompareTag("MainCamera")) return c;
        // Only a fallback: the search goes on, because a tagged camera further down the list still
        // wins.
        if (!first) first = c;
    }
    return first;
}

// The pointers are plain and do not keep the cameras alive, so the result should not be stored
// across frames.
std::vector<Camera*> Camera::allCameras() {
    std::vector<Camera*> out;
    for (const auto& ref : Enabled())
        if (Camera* c = ref.Get(); c && c->isActiveAndEnabled()) out.push_back(c);
    // A stable sort is what keeps cameras of equal depth in the order they were enabled.
    std::stable_sort(out.begin(), out.end(), [](const Camera* a, const Camera* b) { return a->depth() < b->depth(); });
    return out;
}

// Builds and sorts the whole list per call; code that also needs the cameras can take the size of
// allCameras() instead.
int Camera::allCamerasCount() { return int(allCameras().size()); }

}  // namespace engine

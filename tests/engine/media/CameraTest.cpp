/*
 * Tests how cameras map between world, viewport and screen space, and how the main camera and the
 * drawing order are chosen. Most tests place a camera, convert points whose result can be worked
 * out by hand or from the matrices, and compare within a tolerance. Screen pixels start at the
 * bottom left, and a converted point's z is its distance ahead of the camera, not a depth buffer
 * value. The screen size is static state that several tests change, so the fixture resets it
 * before each one.
 */
#include "engine/media/Camera.h"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>

#include <glm/gtc/matrix_transform.hpp>

#include "engine/media/Screen.h"
#include "engine/media/Texture.h"
#include "tests/support/EngineFixture.h"

namespace engine {
namespace {

// Tolerance for most pixel results; checks with larger rounding errors, such as round trips, state
// their own.
constexpr float kTol = 1e-3f;

class CameraTest : public testing::EngineTest {
protected:
    void SetUp() override {
        EngineTest::SetUp();
        // The reset gives a 540 by 960 screen, which is why literals such as 270 and 480 stand for
        // its centre.
        Screen::Reset();
    }
    // Pose and tag are set before the camera component is added. The default tag keeps a camera
    // from counting as a tagged main camera.
    Camera* MakeCamera(const Vector3& position, const Vector3& euler, std::string tag = "Untagged") {
        GameObject* go = GameObject::Create("Camera");
        go->transform().SetPosition(position);
        go->transform().SetEulerAngles(euler);
        go->SetTag(std::move(tag));
        return go->AddComponent<Camera>();
    }
};

struct Pose {
    Vector3 position;
    Vector3 euler;
};

// The game's conventions, for cameras in several poses: what lies ahead is at the
// screen's centre, the camera's right is the right half, its up the upper half.
TEST_F(CameraTest, ForwardRightAndUpLandWhereTheGameExpects) {
    const Pose poses[] = {
        {{0, 0, 0}, {0, 0, 0}},
        {{3, 12, -20}, {30, 0, 0}},
        {{-5, 2, 7}, {0, 90, 0}},
        {{1, 40, 1}, {60, 225, 0}},
        {{0, 1, 0}, {10, -35, 20}},
    };
    for (const Pose& pose : poses) {
        SCOPED_TRACE(::testing::Message() << "euler " << pose.euler.x << "," << pose.euler.y << "," << pose.euler.z);
        Camera* cam = MakeCamera(pose.position, pose.euler);
        const Transform& t = cam->transform();
        Vector3 ahead = t.position() + t.forward() * 10.0f;

        Vector3 centre = cam->WorldToScreenPoint(ahead);
        EXPECT_NEAR(centre.x, 270.0f, kTol);
        EXPECT_NEAR(centre.y, 480.0f, kTol);
        EXPECT_NEAR(centre.z, 10.0f, kTol);

        Vector3 right = cam->WorldToScreenPoint(ahead + t.right());
        // One unit sideways at distance 10 must move the point by more than 10 pixels. The loose
        // bound proves the direction without depending on the default field of view.
        EXPECT_GT(right.x, 270.0f + 10.0f);
        EXPECT_NEAR(right.y, 480.0f, kTol);

        Vector3 up = cam->WorldToScreenPoint(ahead + t.up());
        EXPECT_GT(up.y, 480.0f + 10.0f);
        EXPECT_NEAR(up.x, 270.0f, kTol);

        // A positive turn about y makes the camera see, at the centre, what lay to its right.
        if (pose.euler == Vector3(0.0f)) {
            EXPECT_GT(cam->WorldToScreenPoint({1, 0, 10}).x, 270.0f);
            EXPECT_LT(cam->WorldToScreenPoint({-1, 0, 10}).x, 270.0f);
        }
        DestroyImmediate(&cam->gameObject());
    }
}

// The vertical field of view (degrees) spans the screen's height, and the width
// follows the screen's aspect.
TEST_F(CameraTest, FieldOfViewSpansTheScreen) {
    struct Case {
        float fov;
        int width, height;
    };
    const Case cases[] = {{60, 540, 960}, {30, 540, 960}, {90, 1280, 720}, {45, 100, 100}};
    for (const Case& c : cases) {
        SCOPED_TRACE(::testing::Message() << "fov " << c.fov << " screen " << c.width << "x" << c.height);
        Screen::SetResolution(c.width, c.height);
        Camera* cam = MakeCamera({0, 0, 0}, {0, 0, 0});
        cam->SetFieldOfView(c.fov);
        const float d = 8.0f;
        // Half the angle gives half the visible height at distance d. For 90 degrees on 1280x720,
        // halfH is 8 * tan(45°) = 8 and halfW is 8 * 1280 / 720, about 14.22, so those offsets
        // land exactly on the screen's edges.
        const float halfH = d * std::tan(c.fov * 0.5f * Mathf::Deg2Rad);
        const float halfW = halfH * float(c.width) / float(c.height);
        Vector3 top = cam->WorldToScreenPoint({0, halfH, d});
        Vector3 corner = cam->WorldToScreenPoint({-halfW, -halfH, d});
        EXPECT_NEAR(top.y, float(c.height), 0.01f);
        EXPECT_NEAR(top.x, c.width / 2.0f, 0.01f);
        EXPECT_NEAR(corner.x, 0.0f, 0.01f);
        EXPECT_NEAR(corner.y, 0.0f, 0.01f);
        DestroyImmediate(&cam->gameObject());
    }
}

// Converts points to another space and back for four kinds of camera: perspective, orthographic,
// one with a viewport rect and one drawing into a texture.
TEST_F(CameraTest, ConversionsRoundTrip) {
    Camera* persp = MakeCamera({4, 9, -13}, {25, 40, 5});
    Camera* ortho = MakeCamera({-2, 5, 3}, {90, 0, 0});
    ortho->SetOrthographic(true);
    ortho->SetOrthographicSize(7.0f);
    Camera* inset = MakeCamera({0, 3, -6}, {15, -20, 0});
    inset->SetRect({0.25f, 0.5f, 0.5f, 0.4f});
    Camera* toTexture = MakeCamera({1, 1, 1}, {0, 180, 0});
    toTexture->SetTargetTexture(std::make_shared<RenderTexture>(256, 128));

    // Several points lie outside the inset's area (x 135 to 405, y 480 to 864) or the 256x128
    // texture. They must still round-trip, so conversions may not clamp to the camera's area.
    const Vector3 screenPoints[] = {{0, 0, 1}, {270, 480, 5}, {539, 959, 30}, {100, 700, 0.5f}, {400, 50, 250}};
    for (Camera* cam : {persp, ortho, inset, toTexture}) {
        for (const Vector3& s : screenPoints) {
            SCOPED_TRACE(::testing::Message() << "screen " << s.x << "," << s.y << "," << s.z);
            Vector3 world = cam->ScreenToWorldPoint(s);
            Vector3 back = cam->WorldToScreenPoint(world);
            EXPECT_NEAR(back.x, s.x, 0.01f);
            EXPECT_NEAR(back.y, s.y, 0.01f);
            // The allowed error grows with distance but never drops below 0.001: at z 250 it is
            // 0.25, at z 0.5 it stays 0.001.
            EXPECT_NEAR(back.z, s.z, 0.001f * std::max(1.0f, s.z));
            Vector3 v = cam->WorldToViewportPoint(world);
            Vector3 vw = cam->ViewportToWorldPoint(v);
            EXPECT_NEAR(glm::length(vw - world), 0.0f, 0.001f * std::max(1.0f, s.z));
        }
    }
    // A camera with a viewport rect measures screen pixels from the whole screen.
    Vector3 insetCentre = inset->ViewportToScreenPoint({0.5f, 0.5f, 1});
    // The rect's middle is 0.25 + 0.25 = 0.5 across and 0.5 + 0.2 = 0.7 up, giving pixel (270,
    // 672).
    EXPECT_NEAR(insetCentre.x, 540 * 0.5f, kTol);
    EXPECT_NEAR(insetCentre.y, 960 * (0.5f + 0.2f), kTol);
    // A camera drawing into a texture measures pixels of the texture.
    EXPECT_EQ(toTexture->pixelWidth(), 256);
    EXPECT_EQ(toTexture->pixelHeight(), 128);
    // The aspect comes from the texture, 256 / 128, not from the 540 by 960 screen.
    EXPECT_NEAR(toTexture->aspect(), 2.0f, kTol);
}

// The renderer draws with these matrices: OpenGL clip space, depth -1 at the near
// plane and +1 at the far plane, the eye looking down -z.
TEST_F(CameraTest, MatricesAreTheOnesConversionsUse) {
    Camera* cam = MakeCamera({2, 6, -9}, {20, 30, 0});
    cam->SetNearClipPlane(0.5f);
    cam->SetFarClipPlane(200.0f);
    const Transform& t = cam->transform();
    // Applies the perspective divide, turning clip coordinates into normalized ones from -1 to 1
    // inside the view.
    auto ndc = [&](const Vector3& p) {
        Vector4 c = cam->viewProjectionMatrix() * Vector4(p, 1.0f);
        return Vector3(c) / c.w;
    };
    EXPECT_NEAR(ndc(t.position() + t.forward() * 0.5f).z, -1.0f, 1e-4f);
    EXPECT_NEAR(ndc(t.position() + t.forward() * 200.0f).z, 1.0f, 1e-4f);
    Vector4 eye = cam->worldToCameraMatrix() * Vector4(t.position() + t.forward() * 3.0f, 1.0f);
    EXPECT_NEAR(eye.z, -3.0f, 1e-4f);

    const Vector3 p{5, 1, 12};
    Vector3 n = ndc(p);
    Vector3 s = cam->WorldToScreenPoint(p);
    // Maps -1..1 onto 0..540 pixels, so a normalized 0 is pixel 270. The point is off centre, so a
    // wrong scale or sign would show.
    EXPECT_NEAR(s.x, (n.x * 0.5f + 0.5f) * 540.0f, 0.01f);
    EXPECT_NEAR(s.y, (n.y * 0.5f + 0.5f) * 960.0f, 0.01f);
}

// The matrices are kept between conversions; each change below must be seen by the
// very next conversion, exactly as if the matrices were built anew.
TEST_F(CameraTest, KeptMatricesFollowEveryChange) {
    // The camera hangs under a rig so that changes to an ancestor, which never touch the camera
    // itself, are also covered.
    GameObject* rig = GameObject::Create("Rig");
    Camera* cam = MakeCamera({1, 8, -12}, {30, 10, 0});
    cam->transform().SetParent(&rig->transform(), true);
    auto texture = std::make_shared<RenderTexture>(300, 200);
    struct Change {
        const char* what;
        std::function<void()> apply;
    };
    // The changes pile up on one camera, so their order matters. The screen is resized while the
    // camera still draws to it, and the orthographic size changes only once the orthographic
    // projection is in use; otherwise those steps would not affect the projection. The first entry
    // checks the starting state.
    const Change changes[] = {
        {"nothing", [] {}},
        {"moved", [&] { cam->transform().SetPosition({4, 9, -3}); }},
        {"turned", [&] { cam->transform().Rotate({0, 25, 0}); }},
        {"parent moved", [&] { rig->transform().SetPosition({-6, 0, 2}); }},
        {"parent turned", [&] { rig->transform().SetEulerAngles({0, -70, 0}); }},
        {"field of view", [&] { cam->SetFieldOfView(35.0f); }},
        {"near plane", [&] { cam->SetNearClipPlane(2.0f); }},
        {"far plane", [&] { cam->SetFarClipPlane(90.0f); }},
        {"viewport rect", [&] { cam->SetRect({0.1f, 0.2f, 0.5f, 0.7f}); }},
        {"screen resized", [] { Screen::SetResolution(1280, 720); }},
        {"target texture", [&] { cam->SetTargetTexture(texture); }},
        {"back to the screen", [&] { cam->SetTargetTexture(nullptr); }},
        {"orthographic", [&] { cam->SetOrthographic(true); }},
        {"orthographic size", [&] { cam->SetOrthographicSize(11.0f); }},
    };
    const Vector3 world{3, 1, 9};
    const Vector3 screen{200, 300, 15};
    for (const Change& change : changes) {
        SCOPED_TRACE(change.what);
        change.apply();
        // The expected matrices are rebuilt from the camera's current properties after every
        // change, so a kept matrix that missed one differs from them.
        const Matrix4x4 view = glm::inverse(cam->cameraToWorldMatrix());
        const float a = cam->aspect();
        const float h = cam->orthographicSize();
        // The orthographic size is half the visible height, and the width follows from the aspect.
        // Both variants are right-handed with depth from -1 to 1, and the perspective one needs
        // its angle in radians.
        const Matrix4x4 projection =
            cam->orthographic()
                ? glm::orthoRH_NO(-h * a, h * a, -h, h, cam->nearClipPlane(), cam->farClipPlane())
                : glm::perspectiveRH_NO(cam->fieldOfView() * Mathf::Deg2Rad, a, cam->nearClipPlane(),
                                        cam->farClipPlane());
        // These comparisons are exact. Computing the camera's matrices with a different but
        // mathematically equal formula can fail here through rounding alone.
        EXPECT_EQ(cam->worldToCameraMatrix(), view);
        EXPECT_EQ(cam->projectionMatrix(), projection);
        EXPECT_EQ(cam->viewProjectionMatrix(), projection * view);
        const Vector4 eye = view * Vector4(world, 1.0f);
        const Vector4 clip = projection * eye;
        // x and y are shifted from -1..1 to 0..1, while z is the negated eye depth because the eye
        // looks down -z.
        EXPECT_EQ(cam->WorldToViewportPoint(world),
                  Vector3(clip.x / clip.w * 0.5f + 0.5f, clip.y / clip.w * 0.5f + 0.5f, -eye.z));
        // And back: a screen point through the inverse of the current matrices.
        const Vector3 there = cam->ScreenToWorldPoint(screen);
        const Vector3 back = cam->WorldToScreenPoint(there);
        // The inverse adds rounding error, so the way back gets a tolerance instead of an exact
        // match.
        EXPECT_NEAR(back.x, screen.x, 0.05f);
        EXPECT_NEAR(back.y, screen.y, 0.05f);
        EXPECT_NEAR(back.z, screen.z, 0.01f);
    }
}

TEST_F(CameraTest, ScreenPointRays) {
    Camera* cam = MakeCamera({0, 10, -10}, {45, 0, 0});
    const Transform& t = cam->transform();
    Ray centre = cam->ScreenPointToRay({270, 480, 0});
    // Rays start on the near plane, not at the camera's position.
    EXPECT_NEAR(glm::length(centre.origin - (t.position() + t.forward() * cam->nearClipPlane())), 0.0f, 1e-3f);
    EXPECT_NEAR(glm::length(centre.direction - t.forward()), 0.0f, 1e-4f);

    // A ray through a corner passes through the corner's world point at every depth.
    Ray corner = cam->ScreenPointToRay({0, 960, 0});
    Vector3 far = cam->ScreenToWorldPoint({0, 960, 40});
    Vector3 toFar = far - corner.origin;
    // The cross product vanishes when the point lies on the ray's line, but also when it lies
    // behind the origin; the dot product below rules that out.
    EXPECT_NEAR(glm::length(glm::cross(toFar, corner.direction)), 0.0f, 1e-2f);
    EXPECT_GT(glm::dot(toFar, corner.direction), 0.0f);

    // Viewport (0, 1) is the same top left corner as screen (0, 960).
    Ray viaViewport = cam->ViewportPointToRay({0, 1, 0});
    EXPECT_NEAR(glm::length(viaViewport.direction - corner.direction), 0.0f, 1e-5f);

    cam->SetOrthographic(true);
    Ray ortho = cam->ScreenPointToRay({10, 20, 0});
    // Orthographic rays all run parallel to forward, so even a pixel far from the centre gives
    // that direction.
    EXPECT_NEAR(glm::length(ortho.direction - t.forward()), 0.0f, 1e-4f);
}

// Walks through the fallbacks: null without cameras, then a lone untagged camera, then the
// earliest created camera with the main tag. A disabled component and an inactive object both take
// a camera out of the choice.
TEST_F(CameraTest, MainIsTheFirstEnabledMainCameraElseTheFirstCamera) {
    EXPECT_EQ(Camera::main(), nullptr);
    Camera* plain = MakeCamera({0, 0, 0}, {0, 0, 0});
    EXPECT_EQ(Camera::main(), plain);
    Camera* mainA = MakeCamera({0, 0, 0}, {0, 0, 0}, "MainCamera");
    Camera* mainB = MakeCamera({0, 0, 0}, {0, 0, 0}, "MainCamera");
    EXPECT_EQ(Camera::main(), mainA);
    mainA->SetEnabled(false);
    EXPECT_EQ(Camera::main(), mainB);
    mainB->gameObject().SetActive(false);
    EXPECT_EQ(Camera::main(), plain);
    mainB->gameObject().SetActive(true);
    // The first tagged camera is still disabled, so the second one wins again as soon as its
    // object is active.
    EXPECT_EQ(Camera::main(), mainB);
    Destroy(&mainB->gameObject());
    // Destroy is given a frame to take effect before the choice is checked again.
    RunFrames(1);
    EXPECT_EQ(Camera::main(), plain);
}

TEST_F(CameraTest, AllCamerasDrawInDepthOrder) {
    Camera* a = MakeCamera({0, 0, 0}, {0, 0, 0});
    Camera* b = MakeCamera({0, 0, 0}, {0, 0, 0});
    Camera* c = MakeCamera({0, 0, 0}, {0, 0, 0});
    a->SetDepth(5);
    b->SetDepth(-1);
    c->SetDepth(5);
    // Lower depths come first, and cameras of equal depth keep their creation order, so a precedes
    // c at depth 5.
    EXPECT_EQ(Camera::allCameras(), (std::vector<Camera*>{b, a, c}));
    b->SetEnabled(false);
    EXPECT_EQ(Camera::allCameras(), (std::vector<Camera*>{a, c}));
}

TEST_F(CameraTest, ViewportRectAndScreenSize) {
    Camera* cam = MakeCamera({0, 0, 0}, {0, 0, 0});
    cam->SetRect({0.5f, -1.0f, 0.8f, 2.0f});
    // The rect is cut to the unit square: 0.5 + 0.8 would reach 1.3, so the width shrinks to 0.5,
    // and the span from -1 to 1 in y becomes 0 to 1.
    EXPECT_EQ(cam->rect(), (ViewportRect{0.5f, 0.0f, 0.5f, 1.0f}));
    Screen::SetResolution(800, 600);
    PixelRect r = cam->pixelRect();
    EXPECT_FLOAT_EQ(r.x, 400.0f);
    EXPECT_FLOAT_EQ(r.width, 400.0f);
    EXPECT_FLOAT_EQ(r.height, 600.0f);
    EXPECT_NEAR(cam->aspect(), 400.0f / 600.0f, 1e-6f);
    Vector3 centre = cam->WorldToScreenPoint({0, 0, 4});
    // The right half starts at pixel 400 and is 400 wide, so its centre is 400 + 200 = 600.
    EXPECT_NEAR(centre.x, 600.0f, kTol);
    EXPECT_NEAR(centre.y, 300.0f, kTol);
}

}  // namespace
}  // namespace engine

/*
 * Pins down the camera's conventions: view space, clip depth, screen points, aspect, and which
 * cameras are listed in what order. The fixture provides one tagged perspective camera, and the
 * tests change its public settings and read the resulting matrices or points. The last two tests
 * need no world and check the frustum planes and the transformed bounding box directly.
 */
#include <gtest/gtest.h>

#include "fixtures/TestWorld.h"
#include "platform/render/Camera.h"

namespace tr {
namespace {

class CameraTest : public ::testing::Test {
protected:
    CameraTest() {
        SceneObject& object = world.Create("Camera");
        object.SetTag("MainCamera");
        // Off the origin and turned, so a missing translation or swapped axis shows up. World +x
        // is depth and world -z is right.
        object.GetTransform().SetPosition({10, 2, -5});
        object.GetTransform().SetRotation(Quaternion::Euler(0, 90, 0));  // looking along +x
        camera = &object.AddComponent<Camera>();
        camera->fieldOfView = 60.0f;
        camera->nearClipPlane = 0.5f;
        camera->farClipPlane = 100.0f;
    }
    test::TestWorld world;
    Camera* camera = nullptr;
};

TEST_F(CameraTest, ViewMatrixPutsForwardOnMinusZ) {
    const Matrix4x4 view = camera->WorldToCameraMatrix();
    const Vector3 ahead = view.MultiplyPoint3x4({20, 2, -5});  // 10 m along the camera's forward
    EXPECT_NEAR(ahead.x, 0.0f, 1e-4f);
    EXPECT_NEAR(ahead.y, 0.0f, 1e-4f);
    EXPECT_NEAR(ahead.z, -10.0f, 1e-4f);
    // The camera's right (world -z when facing +x) stays right.
    const Vector3 right = view.MultiplyPoint3x4({10, 2, -6});
    EXPECT_NEAR(right.x, 1.0f, 1e-4f);
}

TEST_F(CameraTest, ProjectionMapsNearAndFarPlanesToClipDepth) {
    const Matrix4x4 vp = camera->ViewProjection(16.0f / 9.0f);
    // The near plane lies at x = 10 + 0.5 and the far plane at 10 + 100; clip depth runs from -1
    // to 1 between them.
    EXPECT_NEAR(vp.MultiplyPoint({10.5f, 2, -5}).z, -1.0f, 1e-4f);
    EXPECT_NEAR(vp.MultiplyPoint({110, 2, -5}).z, 1.0f, 1e-4f);
    // The top edge of a 60 degree view at 10 m is tan(30) * 10 up.
    EXPECT_NEAR(vp.MultiplyPoint({20, 2 + 5.7735f, -5}).y, 1.0f, 1e-3f);
    EXPECT_FLOAT_EQ(camera->Aspect(), 1280.0f / 720.0f);
    // Half the viewport width halves the aspect, as the height stays at 720 pixels.
    camera->viewportWidth = 0.5f;
    EXPECT_FLOAT_EQ(camera->Aspect(), 640.0f / 720.0f);
}

TEST_F(CameraTest, ScreenPointsRoundTrip) {
    // A point straight ahead lands in the middle of the 1280 x 720 screen, and z holds the
    // distance in metres, not clip depth. The way back below relies on that distance.
    const Vector3 centre = camera->WorldToScreenPoint({30, 2, -5});
    EXPECT_NEAR(centre.x, 640.0f, 1e-2f);
    EXPECT_NEAR(centre.y, 360.0f, 1e-2f);
    EXPECT_NEAR(centre.z, 20.0f, 1e-4f);
    const Vector3 world = {25, 4, -8};
    const Vector3 screen = camera->WorldToScreenPoint(world);
    const Vector3 back = camera->ScreenToWorldPoint(screen);
    EXPECT_NEAR(back.x, world.x, 1e-3f);
    EXPECT_NEAR(back.y, world.y, 1e-3f);
    EXPECT_NEAR(back.z, world.z, 1e-3f);
    // Behind the camera the distance is negative.
    EXPECT_LT(camera->WorldToScreenPoint({0, 2, -5}).z, 0.0f);
}

TEST_F(CameraTest, OrthographicViewIsAFlatBox) {
    camera->orthographic = true;
    camera->orthographicSize = 4.0f;
    const Matrix4x4 vp = camera->ViewProjection(2.0f);
    // Half height 4 m, half width 8 m, whatever the distance.
    EXPECT_NEAR(vp.MultiplyPoint({20, 6, -5}).y, 1.0f, 1e-4f);
    EXPECT_NEAR(vp.MultiplyPoint({90, 6, -5}).y, 1.0f, 1e-4f);
    // Right is -z, so 8 m to the right of z = -5 is z = -13.
    EXPECT_NEAR(vp.MultiplyPoint({20, 2, -13}).x, 1.0f, 1e-4f);
    const Vector3 back = camera->ScreenToWorldPoint(camera->WorldToScreenPoint({30, 3, -6}));
    EXPECT_NEAR(back.x, 30.0f, 1e-3f);
    EXPECT_NEAR(back.y, 3.0f, 1e-3f);
    EXPECT_NEAR(back.z, -6.0f, 1e-3f);
}

TEST_F(CameraTest, BadSettingsStillGiveAFiniteProjection) {
    // Each value alone would spoil the matrix: no opening angle, a near plane behind the eye, and
    // a far plane that is not a number.
    camera->fieldOfView = 0.0f;
    camera->nearClipPlane = -1.0f;
    camera->farClipPlane = std::numeric_limits<float>::quiet_NaN();
    const Matrix4x4 p = camera->ProjectionMatrix(1.5f);
    for (float v : p.m)
        EXPECT_TRUE(std::isfinite(v));
}

TEST_F(CameraTest, MainAndDrawOrder) {
    EXPECT_EQ(Camera::Main(), camera);
    SceneObject& other = world.Create("Overlay camera");
    Camera& overlay = other.AddComponent<Camera>();
    // A lower depth is listed first, although this camera was added later.
    overlay.depth = -1.0f;
    EXPECT_EQ(Camera::AllCameras(), (std::vector<Camera*>{&overlay, camera}));
    camera->SetEnabled(false);
    // The overlay is still enabled but has no MainCamera tag, so it does not step in as the main
    // camera.
    EXPECT_EQ(Camera::Main(), nullptr);
    EXPECT_EQ(Camera::AllCameras(), std::vector<Camera*>{&overlay});
    Destroy(&other);
    world.Step();
    EXPECT_TRUE(Camera::AllCameras().empty());
}

TEST(Frustum, PlanesFromAPerspectiveMatrix) {
    const Frustum frustum =
        Frustum::FromMatrix(Matrix4x4::Perspective(90.0f, 1.0f, 1.0f, 10.0f) *
                            Matrix4x4::WorldToCamera(Vector3::Zero(), Quaternion::Identity()));
    EXPECT_TRUE(frustum.Contains({0, 0, 5}));
    EXPECT_TRUE(frustum.Contains({4.9f, 0, 5}));  // 90 degrees: the edge runs at x = z
    EXPECT_FALSE(frustum.Contains({5.1f, 0, 5}));
    EXPECT_FALSE(frustum.Contains({0, 0, 0.5f}));
    EXPECT_FALSE(frustum.Contains({0, 0, 10.5f}));
    EXPECT_FALSE(frustum.Contains({0, 0, -5}));
    // The second value is the full size: this box starts at x = 4.9, inside the edge, while the
    // next starts at 6.5, beyond the edge even at its far face, z = 5.5.
    EXPECT_TRUE(frustum.Intersects(Bounds{{5.4f, 0, 5}, {1, 1, 1}}));  // pokes in across the edge
    EXPECT_FALSE(frustum.Intersects(Bounds{{7, 0, 5}, {1, 1, 1}}));
}

TEST(Bounds, TransformedBoxHoldsTheCorners) {
    const Bounds box{{1, 0, 0}, {2, 2, 2}};
    const Matrix4x4 m = Matrix4x4::TRS({0, 5, 0}, Quaternion::Euler(0, 45, 0), {1, 2, 1});
    const Bounds moved = box.Transformed(m);
    for (int i = 0; i < 8; ++i) {
        // The bits of i pick the corner: i = 5 gives x = 2, y = -1, z = 1.
        const Vector3 corner{i & 1 ? 2.0f : 0.0f, i & 2 ? 1.0f : -1.0f, i & 4 ? 1.0f : -1.0f};
        const Vector3 p = m.MultiplyPoint3x4(corner);
        // Corners lie right on the faces, so the box is grown by 0.01 percent to absorb rounding.
        EXPECT_TRUE(Bounds(moved.center, moved.Size() * 1.0001f).Contains(p)) << i;
    }
    EXPECT_NEAR(moved.extents.y, 2.0f, 1e-5f);
    // Half sizes of 1 along x and z, turned by 45 degrees, reach cos 45 + sin 45 = √2; height is
    // simply scaled from 1 to 2.
    EXPECT_NEAR(moved.extents.x, std::sqrt(2.0f), 1e-5f);
}

}  // namespace
}  // namespace tr

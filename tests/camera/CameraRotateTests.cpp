#include <gtest/gtest.h>

#include <cmath>

#include "camera/CameraRotate.h"
#include "fixtures/TestWorld.h"
#include "platform/core/Time.h"
#include "platform/input/ScriptedInput.h"
#include "platform/scene/SceneObject.h"
#include "platform/ui/Button.h"
#include "platform/ui/Sprite.h"
#include "platform/ui/UiRoot.h"

namespace tr {
namespace {

using test::TestWorld;

constexpr float kRadToDeg = 57.2957795f;

// Heading of a point seen from the origin, degrees in (−180, 180].
float Heading(const Vector3& v) { return std::atan2(v.x, v.z) * kRadToDeg; }
float AngleBetween(float a, float b) { return std::remainder(a - b, 360.0f); }

// A showroom: the bike at the origin, the camera 10 m behind it and 2 m up, and a menu button in
// the bottom-left corner of a 1280×720 screen. Frames of 1/60 s.
class CameraRotateTest : public ::testing::Test {
protected:
    CameraRotateTest() {
        SceneObject& uiObject = world.Create("UI Root");
        root = &uiObject.AddComponent<UiRoot>();
        SceneObject& buttonObject = world.Create("Garage Button", &uiObject.GetTransform());
        buttonObject.GetTransform().SetLocalPosition({-500, -280, 0});
        buttonObject.AddComponent<Sprite>().SetSize(200, 100);
        buttonObject.AddComponent<Button>();

        bike = &world.Create("Bike");
        camera = &world.Create("Showroom Camera");
        camera->GetTransform().SetPosition({0, 2, -10});
        rotate = &camera->AddComponent<CameraRotate>();
        rotate->target = bike;
        world.Step();  // Start records the offset; the UI is drawn once
    }

    ScriptedInput& Script() { return world.Backend().Script(); }
    Vector3 CameraPosition() const { return camera->GetTransform().Position(); }
    // Drags finger 0 from `from` by `step` pixels per frame for `frames` frames (finger already down).
    void Drag(Vector2& at, Vector2 step, int frames) {
        for (int i = 0; i < frames; ++i) {
            at = at + step;
            Script().TouchMove(0, at);
            world.Step();
        }
    }

    TestWorld world;
    UiRoot* root = nullptr;
    SceneObject* bike = nullptr;
    SceneObject* camera = nullptr;
    CameraRotate* rotate = nullptr;
    const Vector2 buttonPixel{140, 80};
    const Vector2 openPixel{640, 360};
};

TEST_F(CameraRotateTest, StartRecordsTheOffsetAndLooksAtTheTarget) {
    EXPECT_NEAR(rotate->_cameraOffset.z, -10.0f, 1e-3f);
    EXPECT_NEAR(rotate->_cameraOffset.y, 2.0f, 1e-3f);
    Vector3 toBike = (bike->GetTransform().Position() - CameraPosition()).Normalized();
    EXPECT_NEAR(Vector3::Dot(camera->GetTransform().Forward(), toBike), 1.0f, 1e-4f);
}

// Six degrees per second of game time, counter-clockwise seen from above (the heading falls),
// at the same height and distance, still looking at the bike; paused, it stands still.
TEST_F(CameraRotateTest, OrbitsSixDegreesPerSecondOfGameTime) {
    float start = Heading(CameraPosition());
    world.Step(60);
    EXPECT_NEAR(AngleBetween(Heading(CameraPosition()), start), -6.0f, 0.05f);
    EXPECT_NEAR(CameraPosition().y, 2.0f, 1e-3f);
    EXPECT_NEAR(Vector3(CameraPosition().x, 0, CameraPosition().z).Magnitude(), 10.0f, 1e-3f);
    Vector3 toBike = (bike->GetTransform().Position() - CameraPosition()).Normalized();
    EXPECT_NEAR(Vector3::Dot(camera->GetTransform().Forward(), toBike), 1.0f, 1e-4f);

    Time::SetTimeScale(0.0f);
    float paused = Heading(CameraPosition());
    world.Step(60);
    EXPECT_NEAR(AngleBetween(Heading(CameraPosition()), paused), 0.0f, 1e-3f);
}

TEST_F(CameraRotateTest, ASwipeBelowTheThresholdDoesNotTurnButTheOrbitGoesOn) {
    float start = Heading(CameraPosition());
    Vector2 at = openPixel;
    Script().TouchDown(0, at);
    world.Step();
    Drag(at, {0.15f, 0.0f}, 59);
    EXPECT_NEAR(AngleBetween(Heading(CameraPosition()), start), -6.0f, 0.05f);
    EXPECT_NEAR(rotate->_cameraOffset.z, -10.0f, 1e-3f) << "the offset was never turned";
}

TEST_F(CameraRotateTest, ASideSwipeTurnsTheOffsetAndPullsTheCameraAlong) {
    Vector2 at = openPixel;
    Script().TouchDown(0, at);
    world.Step();
    Drag(at, {8.0f, 0.0f}, 6);  // clamped to 1 a frame: 5 degrees each
    EXPECT_NEAR(Heading(rotate->_cameraOffset), AngleBetween(180.0f + 30.0f, 0.0f), 1e-2f);
    EXPECT_NEAR(rotate->_cameraOffset.Magnitude(), Vector3(0, 2, -10).Magnitude(), 1e-3f);
    // The camera eases towards the offset position, half way each frame, so it now trails the
    // offset by a few degrees instead of following the 1°-a-second orbit alone.
    float behind = AngleBetween(Heading(rotate->_cameraOffset), Heading(CameraPosition()));
    EXPECT_GT(behind, 1.0f);
    EXPECT_LT(behind, 10.0f);
    Vector3 toBike = (bike->GetTransform().Position() - CameraPosition()).Normalized();
    EXPECT_NEAR(Vector3::Dot(camera->GetTransform().Forward(), toBike), 1.0f, 1e-4f);

    Vector2 back = at;
    Drag(back, {-8.0f, 0.0f}, 6);
    EXPECT_NEAR(AngleBetween(Heading(rotate->_cameraOffset), 180.0f), 0.0f, 1e-2f) << "and back again";
}

TEST_F(CameraRotateTest, ATouchThatStartsOnAMenuButtonNeverTurnsTheCamera) {
    float start = Heading(CameraPosition());
    Vector2 at = buttonPixel;
    Script().TouchDown(0, at);
    world.Step();
    EXPECT_TRUE(rotate->dragging);
    Drag(at, {40.0f, 0.0f}, 5);  // slides off the button...
    Drag(at, {8.0f, 0.0f}, 24);  // ...and swipes across the open screen
    EXPECT_NEAR(rotate->_cameraOffset.z, -10.0f, 1e-3f);
    EXPECT_NEAR(AngleBetween(Heading(CameraPosition()), start), -3.0f, 0.05f) << "only the orbit";
    Script().TouchUp(0, at);
    world.Step();

    at = openPixel;  // a new touch on the open screen swipes as usual
    Script().TouchDown(0, at);
    world.Step();
    Drag(at, {8.0f, 0.0f}, 2);
    EXPECT_NEAR(AngleBetween(Heading(rotate->_cameraOffset), 180.0f), 10.0f, 1e-2f);
}

TEST_F(CameraRotateTest, TwoFingersDoNotSwipe) {
    Vector2 a = openPixel;
    Script().TouchDown(0, a);
    Script().TouchDown(1, {900, 500});
    world.Step();
    Drag(a, {8.0f, 0.0f}, 10);
    EXPECT_NEAR(rotate->_cameraOffset.z, -10.0f, 1e-3f);
}

TEST_F(CameraRotateTest, WithoutATargetItStaysPut) {
    rotate->target.Reset();
    Vector3 before = CameraPosition();
    Vector2 at = openPixel;
    Script().TouchDown(0, at);
    world.Step();
    Drag(at, {8.0f, 0.0f}, 10);
    EXPECT_NEAR(Vector3::Distance(CameraPosition(), before), 0.0f, 1e-5f);
}

}  // namespace
}  // namespace tr

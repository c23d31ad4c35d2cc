/*
 * Covers the map viewer from its camera text format to flying, lane drawing and driving on a real
 * map. Pose parsing is tested without a scene. The other tests share one viewer and one world, so
 * camera, toggles and log carry over from test to test; they place the camera themselves before
 * using it and switch off the modes they switched on. Input goes through the scripted backend, and
 * the following world steps let the viewer react to it.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <string>

#include "content/world/WorldConstants.h"
#include "fixtures/TestWorld.h"
#include "platform/input/KeyCode.h"
#include "platform/physics/PhysicsDebugDraw.h"
#include "platform/render/Camera.h"
#include "platform/render/DebugLines.h"
#include "platform/scene/SceneObject.h"
#include "platform/vehicle/CarController.h"
#include "tools/viewer/LaneDebugLines.h"
#include "tools/viewer/MapViewer.h"
#include "tools/viewer/ViewerCameraPose.h"

namespace tr {
namespace {

// One line of camera text with the outcome of parsing it.
struct PoseCase {
    const char* text;
    bool ok;
    /// Expected part of the error, or of nothing for a good pose.
    const char* error;
};

TEST(ViewerCameraPose, ParsesFiveNumbersAndRejectsEverythingElse) {
    // The order is x, y, z, yaw, pitch. A blank field is reported by its name, so empty text fails
    // on x and not on the count. 1e39 is beyond the range of a float and is refused as not a
    // number. A yaw of 450 is accepted because headings wrap, while a pitch of 90 is out of range.
    const PoseCase cases[] = {
        {"10,200,-30,45,30", true, ""},
        {" 1.5 , 2 ,3, -90 , -10 ", true, ""},
        {"0,0,0,450,0", true, ""},
        {"", false, "not a number (x)"},
        {"1,2,3,4", false, "exactly 5 numbers"},
        {"1,2,3,4,5,6", false, "exactly 5 numbers"},
        {"1,2,,4,5", false, "not a number (z)"},
        {"1,2,3,4,down", false, "not a number (pitch)"},
        {"1,2,3,4,5x", false, "not a number (pitch)"},
        {"nan,2,3,4,5", false, "not a number (x)"},
        {"1,1e39,3,4,5", false, "not a number (y)"},
        {"30000,2,3,4,5", false, "x and z"},
        {"1,20000,3,4,5", false, "y must lie"},
        {"1,2,3,4,90", false, "pitch must lie"},
    };
    for (const PoseCase& c : cases) {
        SCOPED_TRACE(c.text);
        ViewerCameraPose pose;
        // A marker position, to show below that a failed parse writes nothing into the pose.
        pose.Position = {7.0f, 7.0f, 7.0f};
        std::string error;
        EXPECT_EQ(ViewerCameraPose::Parse(c.text, pose, error), c.ok);
        if (c.ok) {
            EXPECT_TRUE(error.empty());
        } else {
            EXPECT_NE(error.find(c.error), std::string::npos) << error;
            EXPECT_EQ(pose.Position.x, 7.0f) << "a refused pose leaves the old one";
        }
    }
    ViewerCameraPose pose;
    std::string error;
    ASSERT_TRUE(ViewerCameraPose::Parse("0,0,0,450,0", pose, error));
    // 450 - 360 = 90, and below -270 + 360 = 90.
    EXPECT_FLOAT_EQ(pose.YawDegrees, 90.0f) << "headings are brought into one turn";
    ASSERT_TRUE(ViewerCameraPose::Parse("1,2,3,-270,-30", pose, error));
    EXPECT_FLOAT_EQ(pose.YawDegrees, 90.0f);
    EXPECT_FLOAT_EQ(pose.PitchDegrees, -30.0f);
    EXPECT_EQ(pose.Position.z, 3.0f);
    // 300 digits would also overflow a float. The message shows that the length is what gets
    // reported.
    EXPECT_FALSE(ViewerCameraPose::Parse(std::string(300, '1'), pose, error));
    EXPECT_NE(error.find("longer than"), std::string::npos);
}

/// One viewer on map 0 for the whole suite (building a map takes a while).
class MapViewerMap0 : public ::testing::Test {
protected:
    // Runs once before the first test of the suite. The start view is copied here because later
    // tests move the camera, and the check of the default view must not depend on test order.
    static void SetUpTestSuite() {
        world_ = std::make_unique<test::TestWorld>();
        MapViewer::Setup setup;
        setup.MapIndex = 0;
        viewer_ = &MapViewer::Build(world_->GetScene(), setup);
        world_->Step(2);
        startEye_ = viewer_->ViewCamera()->GetTransform().Position();
        startForward_ = viewer_->ViewCamera()->GetTransform().Forward();
    }
    static void TearDownTestSuite() {
        // The plain pointer is cleared first, so it never refers to a viewer in a world that is
        // gone.
        viewer_ = nullptr;
        world_.reset();
    }

    static std::unique_ptr<test::TestWorld> world_;
    static MapViewer* viewer_;
    static Vector3 startEye_;
    static Vector3 startForward_;
};

// Static members that are not inline need one definition outside the class.
std::unique_ptr<test::TestWorld> MapViewerMap0::world_;
MapViewer* MapViewerMap0::viewer_ = nullptr;
Vector3 MapViewerMap0::startEye_;
Vector3 MapViewerMap0::startForward_;

TEST_F(MapViewerMap0, BuildsTheMapWithACameraAndACarAndLogsNoErrors) {
    EXPECT_EQ(world_->CountLog(LogSeverity::Error, ""), 0);
    EXPECT_EQ(world_->CountLog(LogSeverity::Exception, ""), 0);
    EXPECT_EQ(world_->CountLog(LogSeverity::Assert, ""), 0);
    EXPECT_TRUE(viewer_->NetworkValid());
    EXPECT_GT(viewer_->Network().RoadCount, 0);
    ASSERT_NE(viewer_->ViewCamera(), nullptr);
    EXPECT_EQ(Camera::Main(), viewer_->ViewCamera());
    ASSERT_NE(viewer_->Car(), nullptr);
    ASSERT_NE(viewer_->SpawnPoint(), nullptr);
    // The default view looks down on the spawn point from high up.
    EXPECT_GT(startEye_.y, viewer_->SpawnPoint()->GetTransform().Position().y + 200.0f);
    // The forward vector has length one, so -0.3 means a view at least about 17 degrees below the
    // horizon.
    EXPECT_LT(startForward_.y, -0.3f);
}

TEST_F(MapViewerMap0, FlyCameraMovesWithTheKeysAndWrapsAtTheEdge) {
    const float edge = static_cast<float>(kWorldHalfMap);
    ViewerCameraPose pose;
    // Five metres before the edge, so 20 m of flight ends about 15 m past it, near -edge + 15. The
    // checks allow up to 30 m. Height goes from 80 to about 100 m.
    pose.Position = {edge - 5.0f, 80.0f, 0.0f};
    pose.YawDegrees = 90.0f;  // looking along +X, towards the edge
    viewer_->SetCameraPose(pose);
    auto& script = world_->Backend().Script();
    script.PressKey(KeyCode::W);
    script.PressKey(KeyCode::E);
    world_->Step(30);  // half a second at 40 m/s: 20 m forward, 20 m up
    script.ReleaseKey(KeyCode::W);
    script.ReleaseKey(KeyCode::E);
    // One more frame lets the viewer see the keys released; held keys would keep moving the camera
    // in the tests that follow.
    world_->Step(1);
    const Vector3 at = viewer_->ViewCamera()->GetTransform().Position();
    EXPECT_LT(at.x, -edge + 30.0f) << "crossed the edge onto the far side";
    EXPECT_GT(at.x, -edge);
    EXPECT_GT(at.y, 90.0f);
    // A heading of exactly +X must not drift sideways.
    EXPECT_NEAR(at.z, 0.0f, 0.01f);
}

TEST_F(MapViewerMap0, LaneKeyDrawsTheLanesNearTheCamera) {
    const Vector3 spawn = viewer_->SpawnPoint()->GetTransform().Position();
    ViewerCameraPose pose;
    pose.Position = spawn + Vector3{0.0f, 60.0f, 0.0f};
    pose.PitchDegrees = 60.0f;
    viewer_->SetCameraPose(pose);
    // Lines left from earlier frames would make the count below meaningless.
    DebugLines::Clear();
    world_->Backend().Script().TapKey(KeyCode::L);
    world_->Step(2);
    ASSERT_TRUE(viewer_->LanesShown());
    EXPECT_GT(viewer_->LanesDrawn(), 0);
    // More lines than lanes: at least one lane is drawn with several segments.
    EXPECT_GT(DebugLines::Lines().size(), static_cast<std::size_t>(viewer_->LanesDrawn()));
    // The same key switches the lanes off again, which also leaves the shared viewer as it was
    // found.
    world_->Backend().Script().TapKey(KeyCode::L);
    world_->Step(2);
    EXPECT_FALSE(viewer_->LanesShown());
    EXPECT_EQ(viewer_->LanesDrawn(), 0);
}

TEST_F(MapViewerMap0, LaneLinesStayNearTheFocusAndWithinTheBudget) {
    const MapTrafficData& network = viewer_->Network();
    const Vector3 spawn = viewer_->SpawnPoint()->GetTransform().Position();
    std::vector<DebugLine> lines;
    // The return value counts lanes, while the budget of 100000 limits lines.
    const int near = LaneDebugLines::Collect(network, spawn, 300.0f, 100000, lines);
    ASSERT_GT(near, 0);
    for (const DebugLine& line : lines) {
        // The map wraps at its edges. Plain subtraction would put a lane just across the edge
        // almost a whole map away.
        const double dx = WrappedDelta(spawn.x, line.from.x);
        const double dz = WrappedDelta(spawn.z, line.from.z);
        // A lane is drawn when one end is in range; its far end may reach past by a lane's length.
        EXPECT_LT(std::sqrt(dx * dx + dz * dz), 300.0 + 1000.0);
    }
    int total = 0;
    for (const Road& road : network.RoadData)
        total += road.LaneCount;
    lines.clear();
    // With a radius of 1000 km and a budget of ten million lines neither limit takes effect, so
    // the result must equal the sum over the roads.
    EXPECT_EQ(LaneDebugLines::Collect(network, spawn, 1.0e6f, 10000000, lines), total) << "every lane";
    lines.clear();
    LaneDebugLines::Collect(network, spawn, 1.0e6f, 500, lines);
    EXPECT_LE(lines.size(), 500u);
    // The lower bound shows that a tight budget is nearly used up and does not stop the drawing
    // early.
    EXPECT_GT(lines.size(), 400u);
}

TEST_F(MapViewerMap0, DriveModeDrivesTheCarOnTheMapWithAChaseCamera) {
    const Vector3 spawn = viewer_->SpawnPoint()->GetTransform().Position();
    ViewerCameraPose pose;
    // The camera hangs 30 m above the spawn point, so the height check below proves that the car
    // was put on the ground and not at the camera.
    pose.Position = spawn + Vector3{0.0f, 30.0f, 0.0f};
    pose.YawDegrees = viewer_->SpawnPoint()->GetTransform().EulerAngles().y;
    viewer_->SetCameraPose(pose);
    auto& script = world_->Backend().Script();
    script.TapKey(KeyCode::C);
    world_->Step(60);  // settle on the wheels
    ASSERT_TRUE(viewer_->Driving());
    Transform& car = viewer_->Car()->GetTransform();
    const Vector3 start = car.Position();
    EXPECT_LT(std::fabs(start.y - spawn.y), 3.0f) << "the car stands on the ground below the camera";
    script.PressKey(KeyCode::W);
    // 180 frames are the three seconds of throttle, at 60 frames a second.
    world_->Step(180);
    script.ReleaseKey(KeyCode::W);
    world_->Step(1);
    const Vector3 end = car.Position();
    EXPECT_GT(Vector3::Distance(start, end), 10.0f) << "three seconds of throttle";
    EXPECT_GT(viewer_->Car()->ForwardSpeed(), 3.0f);
    const Vector3 eye = viewer_->ViewCamera()->GetTransform().Position();
    // An offset of kChaseDistance back and kChaseHeight up is never longer than their sum. The
    // extra 2 m allow for the camera lagging behind the moving car.
    EXPECT_LT(Vector3::Distance(eye, end), MapViewer::kChaseDistance + MapViewer::kChaseHeight + 2.0f);
    EXPECT_GT(eye.y, end.y);

    // Physics outlines round the car on P.
    DebugLines::Clear();
    script.TapKey(KeyCode::P);
    world_->Step(2);
    EXPECT_TRUE(PhysicsDebugDraw::Enabled());
    EXPECT_FALSE(DebugLines::Lines().empty());
    // Both modes are switched off again. PhysicsDebugDraw is static state, so it would otherwise
    // stay on for other tests.
    script.TapKey(KeyCode::P);
    script.TapKey(KeyCode::C);
    world_->Step(2);
    EXPECT_FALSE(PhysicsDebugDraw::Enabled());
    EXPECT_FALSE(viewer_->Driving());
    // No test of this suite clears the log, so this also covers the tests that ran before it.
    EXPECT_EQ(world_->CountLog(LogSeverity::Error, ""), 0);
}

}  // namespace
}  // namespace tr

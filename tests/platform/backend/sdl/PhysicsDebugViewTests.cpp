#include <gtest/gtest.h>

#include "fixtures/TestWorld.h"
#include "platform/backend/sdl/PhysicsDebugView.h"
#include "platform/physics/BoxCollider.h"
#include "platform/physics/PhysicsDebugDraw.h"
#include "platform/render/DebugLines.h"

namespace tr {
namespace {

TEST(PhysicsDebugView, F3TogglesColliderLinesIntoTheDebugLines) {
    test::TestWorld world;  // a fresh engine starts with the debug view off
    world.Create("crate").AddComponent<BoxCollider>().SetSize({2, 2, 2});
    world.Step(3);  // the collider joins the physics world at its first fixed step

    PhysicsDebugView::SubmitLines();
    EXPECT_TRUE(DebugLines::Lines().empty()) << "hidden until the key is pressed";

    EXPECT_FALSE(PhysicsDebugView::HandleKey('a'));
    EXPECT_TRUE(PhysicsDebugView::HandleKey(PhysicsDebugView::kToggleKey));
    PhysicsDebugView::SubmitLines();
    EXPECT_GE(DebugLines::Lines().size(), 12u) << "a box outline has twelve edges";

    DebugLines::Clear();
    PhysicsDebugView::HandleKey(PhysicsDebugView::kToggleKey);
    PhysicsDebugView::SubmitLines();
    EXPECT_TRUE(DebugLines::Lines().empty());
}

}  // namespace
}  // namespace tr

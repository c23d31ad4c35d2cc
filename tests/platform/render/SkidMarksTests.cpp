#include <gtest/gtest.h>

#include "fixtures/TestWorld.h"
#include "platform/render/MeshRenderer.h"
#include "platform/render/SkidMarks.h"

namespace tr {
namespace {

TEST(SkidMarks, ConsecutiveMarksJoinIntoStrips) {
    test::TestWorld world;
    SceneObject& object = world.Create("Skid marks");
    auto& marks = object.AddComponent<SkidMarks>();
    ASSERT_NE(object.GetComponent<MeshRenderer>(), nullptr);
    EXPECT_EQ(object.GetComponent<MeshRenderer>()->GetMesh(), marks.StripMesh());

    int wheel = -1;
    for (int i = 0; i < 4; ++i)
        wheel = marks.AddSkidMark({0, 0, static_cast<float>(i)}, Vector3::Up(), 0.8f, wheel);
    // Too close to the last point: skipped, same index back.
    EXPECT_EQ(marks.AddSkidMark({0, 0, 3.1f}, Vector3::Up(), 1.0f, wheel), wheel);
    int other = marks.AddSkidMark({5, 0, 0}, Vector3::Up(), 1.0f, -1);  // a new strip
    other = marks.AddSkidMark({5, 0, 1}, Vector3::Up(), 1.0f, other);
    world.Step();  // LateUpdate rebuilds
    const Mesh& mesh = *marks.StripMesh();
    EXPECT_EQ(mesh.indices.size(), 4u * 6u);  // three quads on one strip, one on the other
    EXPECT_TRUE(mesh.Validate());
    // Lifted off the ground, 0.3 m wide, faded by the intensity.
    EXPECT_NEAR(mesh.positions[0].y, 0.02f, 1e-5f);
    EXPECT_NEAR(Vector3::Distance(mesh.positions[0], mesh.positions[1]), 0.3f, 1e-4f);
    EXPECT_NEAR(mesh.colors[0].a, 0.8f, 1e-5f);
    // The strips face up.
    const Vector3 face = Vector3::Cross(mesh.positions[mesh.indices[1]] - mesh.positions[mesh.indices[0]],
                                        mesh.positions[mesh.indices[2]] - mesh.positions[mesh.indices[0]]);
    EXPECT_GT(face.y, 0.0f);
}

TEST(SkidMarks, OldMarksAreReusedWhenFull) {
    test::TestWorld world;
    SceneObject& object = world.Create("Skid marks");
    struct Small : SkidMarks {
        Small() { maxMarks = 16; }
    };
    auto& marks = object.AddComponent<Small>();
    int last = -1;
    for (int i = 0; i < 100; ++i)
        last = marks.AddSkidMark({0, 0, static_cast<float>(i)}, Vector3::Up(), 1.0f, last);
    EXPECT_EQ(marks.MarkCount(), 16);
    marks.RebuildIfChanged();
    // 16 marks in a row make at most 15 joins; the one overwritten at the wrap cuts one.
    EXPECT_LE(marks.StripMesh()->indices.size(), 15u * 6u);
    EXPECT_GE(marks.StripMesh()->indices.size(), 14u * 6u);
    EXPECT_TRUE(marks.StripMesh()->Validate());
    // Every strip point is among the last 16 marks laid.
    for (const Vector3& p : marks.StripMesh()->positions)
        EXPECT_GE(p.z, 83.9f);
}

}  // namespace
}  // namespace tr

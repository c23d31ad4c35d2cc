#include <gtest/gtest.h>

#include "platform/render/SolidBuilder.h"

namespace tr {
namespace {

/// Every triangle's winding normal (left-handed: clockwise seen from its front) agrees with the
/// vertex normals it was given, and those are unit length.
void ExpectFacesWoundAsTheirNormals(const Mesh& mesh) {
    std::string problem;
    ASSERT_TRUE(mesh.Validate(&problem)) << problem;
    for (std::size_t i = 0; i + 2 < mesh.indices.size(); i += 3) {
        const Vector3& a = mesh.positions[mesh.indices[i]];
        const Vector3 winding =
            Vector3::Cross(mesh.positions[mesh.indices[i + 1]] - a, mesh.positions[mesh.indices[i + 2]] - a);
        const Vector3& n = mesh.normals[mesh.indices[i]];
        EXPECT_NEAR(n.Magnitude(), 1.0f, 1e-4f);
        EXPECT_GT(Vector3::Dot(winding, n), 0.0f) << "triangle " << i / 3;
    }
}

TEST(SolidBuilder, EveryShapeFacesOutwardsWhateverOrderItsCornersCameIn) {
    SolidBuilder b("Shapes");
    b.Box({0, 1, 0}, {2, 2, 2});
    b.Prism({4, 0, 0}, 0.5f, 0.3f, 2.0f, 5, true, true);
    b.Cone({8, 0, 0}, 1.0f, 2.0f, 7, true);
    b.Drum({12, 1, 0}, 0.4f, 0.3f, 9);
    b.Extrusion({{-1, 0}, {1, 0}, {0.8f, 1}, {-0.8f, 1}}, 3.0f, {16, 0, 0});
    // The same quad given both ways round faces up either way.
    b.Quad({20, 0, 0}, {21, 0, 0}, {21, 0, 1}, {20, 0, 1}, Vector3::Up());
    b.Quad({22, 0, 0}, {22, 0, 1}, {23, 0, 1}, {23, 0, 0}, Vector3::Up());
    const auto mesh = b.Build();
    ExpectFacesWoundAsTheirNormals(*mesh);
    // Each box face points away from the box's centre.
    for (std::size_t i = 0; i < 36; i += 3) {
        const Vector3 centre = (mesh->positions[mesh->indices[i]] + mesh->positions[mesh->indices[i + 1]] +
                                mesh->positions[mesh->indices[i + 2]]) /
                               3.0f;
        EXPECT_GT(Vector3::Dot(mesh->normals[mesh->indices[i]], centre - Vector3{0, 1, 0}), 0.0f);
    }
}

TEST(SolidBuilder, PlacementMovesAndTurnsShapesAndTheirNormals) {
    SolidBuilder b;
    b.SetPlacement(Matrix4x4::TRS({10, 0, 0}, Quaternion::Euler(0, 90, 0), Vector3::One()));
    b.Quad({0, 0, 1}, {1, 0, 1}, {1, 1, 1}, {0, 1, 1}, Vector3::Forward());
    const auto mesh = b.Build();
    ExpectFacesWoundAsTheirNormals(*mesh);
    // Local +z turned a quarter round is world +x.
    EXPECT_NEAR(mesh->normals[0].x, 1.0f, 1e-5f);
    EXPECT_NEAR(mesh->GetBounds().center.x, 11.0f, 1e-4f);
}

TEST(SolidBuilder, StripsShareTheirVerticesAndSlotsSplitTheMesh) {
    SolidBuilder b;
    b.SetColor(Color::Red());
    b.Strip({{0, 0, 0}, {0, 0, 1}, {0, 0, 2}}, {{1, 0, 0}, {1, 0, 1}, {1, 0, 2}}, Vector3::Up());
    b.BeginSubmesh();
    b.SetColor(Color::Blue());
    b.Strip({{0, 0, 0}}, {{1, 0, 0}}, Vector3::Up());  // one point a side: nothing
    b.Box({5, 0, 5}, {1, 1, 1}, false);
    const auto mesh = b.Build();
    ExpectFacesWoundAsTheirNormals(*mesh);
    ASSERT_EQ(mesh->SubmeshCount(), 2);
    EXPECT_EQ(mesh->GetSubmesh(0).indexCount, 12u);  // two quads over six shared corners
    EXPECT_EQ(mesh->GetSubmesh(1).indexCount, 30u);  // a box without its bottom
    EXPECT_EQ(mesh->positions.size(), 6u + 20u);
    EXPECT_EQ(mesh->colors[0], Color::Red());
    EXPECT_EQ(mesh->colors.back(), Color::Blue());
}

}  // namespace
}  // namespace tr

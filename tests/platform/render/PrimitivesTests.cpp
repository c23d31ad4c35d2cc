/*
 * Checks generated shapes and the builder for hand-made meshes. A table of shapes runs through one
 * parameterised test that compares sizes and bounds and then tests the winding of the triangles
 * against the normals. Separate tests cover outward normals, bad arguments, sweeping a profile
 * along a curve, submesh ranges and recalculated normals. They share one convention: triangles are
 * clockwise seen from the front, where the cross product of their edges points towards the viewer.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <string>

#include "platform/render/MeshBuilder.h"
#include "platform/render/Primitives.h"

namespace tr {
namespace {

// One row of the table. The shape is held as a function, so it is built inside the running test
// and not while the tests are being registered.
struct PrimitiveCase {
    const char* name;
    std::function<std::shared_ptr<Mesh>()> make;
    std::size_t vertices;
    std::size_t indices;
    Vector3 boundsMin;
    Vector3 boundsMax;
};

class PrimitiveShapes : public ::testing::TestWithParam<PrimitiveCase> {};

void ExpectNear(const Vector3& a, const Vector3& b, const char* what) {
    EXPECT_NEAR(a.x, b.x, 1e-4f) << what;
    EXPECT_NEAR(a.y, b.y, 1e-4f) << what;
    EXPECT_NEAR(a.z, b.z, 1e-4f) << what;
}

TEST_P(PrimitiveShapes, CountsNormalsBoundsAndWinding) {
    const PrimitiveCase& c = GetParam();
    const std::shared_ptr<Mesh> mesh = c.make();
    std::string problem;
    // This has to pass before the loops below, which use the indices to reach into the arrays
    // without a range check.
    ASSERT_TRUE(mesh->Validate(&problem)) << problem;
    EXPECT_EQ(mesh->positions.size(), c.vertices);
    EXPECT_EQ(mesh->indices.size(), c.indices);
    ASSERT_EQ(mesh->normals.size(), mesh->positions.size());
    ASSERT_EQ(mesh->uvs.size(), mesh->positions.size());
    for (const Vector3& n : mesh->normals)
        ASSERT_NEAR(n.Magnitude(), 1.0f, 1e-4f);
    ExpectNear(mesh->GetBounds().Min(), c.boundsMin, "bounds min");
    ExpectNear(mesh->GetBounds().Max(), c.boundsMax, "bounds max");

    // Every non-degenerate triangle is clockwise seen from the side its normals point to, so it
    // survives back-face culling from outside the shape.
    int wrong = 0;
    for (std::size_t i = 0; i < mesh->indices.size(); i += 3) {
        const auto a = mesh->indices[i], b = mesh->indices[i + 1], d = mesh->indices[i + 2];
        const Vector3 face =
            Vector3::Cross(mesh->positions[b] - mesh->positions[a], mesh->positions[d] - mesh->positions[a]);
        // At a sphere's poles one side of each quad shrinks to a point, leaving a triangle without
        // area and so without a facing to test.
        if (face.Magnitude() < 1e-7f) continue;
        // On curved shapes the three normals differ, so their sum stands for the triangle's
        // outward side. Its length does not matter, as just the sign of the dot product is used.
        const Vector3 normals = mesh->normals[a] + mesh->normals[b] + mesh->normals[d];
        if (Vector3::Dot(face, normals) < 0.0f) ++wrong;
    }
    EXPECT_EQ(wrong, 0) << "triangles wound against their normals";
}

// The counts follow from the segments. A grid needs one more row and column of vertices than it
// has cells, and a closed ring repeats its first vertex at the seam: a sphere of 12 x 8 has 13 x 9
// vertices and 12 x 8 quads of six indices.
INSTANTIATE_TEST_SUITE_P(
    Primitives, PrimitiveShapes,
    ::testing::Values(
        PrimitiveCase{"box",
                      [] {
                          // Six faces with four corners each give 24 vertices, since corners are
                          // not shared between faces with different normals; two triangles a face
                          // give 36 indices.
                          return Primitives::Box({2, 4, 6});
                      },
                      24,
                      36,
                      {-1, -2, -3},
                      {1, 2, 3}},
        PrimitiveCase{"plane", [] { return Primitives::Plane(10, 20, 4); }, 25, 96, {-5, 0, -10}, {5, 0, 10}},
        PrimitiveCase{"sphere",
                      [] { return Primitives::Sphere(2, 12, 8); },
                      13 * 9,
                      12 * 8 * 6,
                      {-2, -2, -2},
                      {2, 2, 2}},
        PrimitiveCase{"cylinder",
                      [] { return Primitives::Cylinder(1, 3, 16); },
                      4 * 16 + 6,
                      16 * 6 + 2 * 16 * 3,
                      {-1, -1.5f, -1},
                      {1, 1.5f, 1}},
        PrimitiveCase{"capsule",
                      [] { return Primitives::Capsule(0.5f, 3, 16, 4); },
                      10 * 17,
                      9 * 16 * 6,
                      {-0.5f, -1.5f, -0.5f},
                      {0.5f, 1.5f, 0.5f}},
        PrimitiveCase{"torus",
                      [] { return Primitives::Torus(2, 0.5f, 24, 12); },
                      25 * 13,
                      24 * 12 * 6,
                      {-2.5f, -0.5f, -2.5f},
                      {2.5f, 0.5f, 2.5f}},
        PrimitiveCase{
            "extrusion",
            [] {
                // Three profile points at three path points give nine vertices, and two by two
                // quads join them.
                return Primitives::Extrude({{-1, 0}, {0, 0.2f}, {1, 0}}, {{0, 0, 0}, {0, 0, 5}, {0, 0, 10}});
            },
            9,
            2 * 2 * 6,
            {-1, 0, 0},
            {1, 0.2f, 10}},
        PrimitiveCase{"closed extrusion",
                      [] {
                          // Closing the profile repeats its first point, so each of the two rows
                          // has five vertices and four quads go round. The ends stay open: 24
                          // indices leave none for caps.
                          return Primitives::Extrude({{-1, 1}, {1, 1}, {1, -1}, {-1, -1}},
                                                     {{0, 0, 0}, {10, 0, 0}}, true);
                      },
                      10,
                      4 * 6,
                      {0, -1, -1},
                      {10, 1, 1}}),
    [](const ::testing::TestParamInfo<PrimitiveCase>& info) {
        // GoogleTest accepts letters, digits and underscores in these names, so "closed extrusion"
        // becomes "closed_extrusion".
        std::string name = info.param.name;
        for (char& ch : name)
            if (ch == ' ') ch = '_';
        return name;
    });

TEST(Primitives, ShapeNormalsPointOutwards) {
    // Sphere normals are the direction from the centre; the box's are along its faces.
    const auto sphere = Primitives::Sphere(3.0f, 16, 10);
    for (std::size_t i = 0; i < sphere->positions.size(); ++i) {
        const Vector3 out = sphere->positions[i].Normalized();
        if (out == Vector3::Zero()) continue;
        EXPECT_GT(Vector3::Dot(out, sphere->normals[i]), 0.999f);
    }
    const auto box = Primitives::Box(Vector3::One());
    // Each face lies half a metre from the centre, so a corner projected on its own face's normal
    // gives 0.5, as (0.5, 0.5, -0.5) does on (0, 1, 0). A normal pointing inwards would give -0.5.
    for (std::size_t i = 0; i < box->positions.size(); ++i)
        EXPECT_NEAR(Vector3::Dot(box->positions[i], box->normals[i]), 0.5f, 1e-5f);
}

TEST(Primitives, BadArgumentsGiveSmallValidMeshes) {
    const auto sphere = Primitives::Sphere(-1.0f, 0, -5);  // clamped to 3 x 2 segments, radius 0
    EXPECT_TRUE(sphere->Validate());
    // Three segments around need four columns, two from pole to pole need three rows, even though
    // the radius of 0 puts the vertices in one place.
    EXPECT_EQ(sphere->positions.size(), 4u * 3u);
    const auto huge = Primitives::Torus(1.0f, 0.1f, 1 << 20, 1 << 20);  // clamped to 512 x 512
    EXPECT_EQ(huge->positions.size(), 513u * 513u);
    // NaN compares false with every number, so a plain less-than check would let it through into
    // the positions.
    EXPECT_TRUE(Primitives::Box({NAN, 1, 1})->Validate());
    // An extrusion needs two profile points and two distinct path points.
    EXPECT_TRUE(Primitives::Extrude({{0, 0}}, {{0, 0, 0}, {0, 0, 1}})->positions.empty());
    // Two equal path points give no direction to sweep along, so the result is an empty mesh.
    EXPECT_TRUE(Primitives::Extrude({{0, 0}, {1, 0}}, {{0, 0, 0}, {0, 0, 0}})->positions.empty());
}

TEST(Primitives, OpenExtrusionFacesUpAndFollowsTheCurve) {
    // A flat road profile swept along a right turn: the surface faces up, and the distance along
    // the path is the v coordinate.
    std::vector<Vector3> path;
    for (int i = 0; i <= 8; ++i) {
        const float a = 1.5707963f * i / 8;
        // The circle's centre is (10, 0, 0): the path starts at the origin heading along +z and
        // ends at (10, 0, 10) heading along +x.
        path.push_back({10.0f - 10.0f * std::cos(a), 0.0f, 10.0f * std::sin(a)});
    }
    const auto road = Primitives::Extrude({{-2, 0}, {2, 0}}, path);
    for (const Vector3& n : road->normals)
        EXPECT_GT(n.y, 0.999f);
    // The length is summed over the eight straight pieces: 8 x 20 x sin(pi / 32) = 15.68, slightly
    // less than the arc's 15.71.
    EXPECT_NEAR(road->uvs.back().y, 15.6f, 0.1f);  // a quarter circle of radius 10
    // The first row lies across the first segment (close to +z, turning right): x from -2 to 2.
    EXPECT_NEAR(road->positions[0].x, -2.0f, 0.02f);
    EXPECT_NEAR(road->positions[1].x, 2.0f, 0.02f);
    // The first piece heads about 5.6 degrees right of +z, which moves the left end forward and
    // the right end back by some 0.2 m.
    EXPECT_GT(road->positions[0].z, road->positions[1].z);  // square to a heading turned right
}

TEST(MeshBuilder, SubmeshesAndValidation) {
    MeshBuilder builder("Two slots");
    const auto a = builder.AddVertex({0, 0, 0});
    const auto b = builder.AddVertex({0, 0, 1});
    const auto c = builder.AddVertex({1, 0, 0});
    const auto d = builder.AddVertex({1, 0, 1});
    builder.AddTriangle(a, b, c);
    builder.BeginSubmesh();
    // The colour applies to vertices added from here on, so e is red while a keeps the default
    // white.
    builder.SetColor(Color::Red());
    const auto e = builder.AddVertex({2, 0, 0});
    // Vertices are shared by the whole mesh: b, c and d were added before this submesh began. A
    // submesh is just a range of the index list, here six entries after the first triangle's
    // three.
    builder.AddQuad(c, d, e, b);
    auto mesh = builder.Build();
    ASSERT_EQ(mesh->SubmeshCount(), 2);
    EXPECT_EQ(mesh->GetSubmesh(0).firstIndex, 0u);
    EXPECT_EQ(mesh->GetSubmesh(0).indexCount, 3u);
    EXPECT_EQ(mesh->GetSubmesh(1).firstIndex, 3u);
    EXPECT_EQ(mesh->GetSubmesh(1).indexCount, 6u);
    EXPECT_EQ(mesh->colors[e], Color::Red());
    EXPECT_EQ(mesh->colors[a], Color::White());
    EXPECT_TRUE(mesh->Validate());

    std::string problem;
    // The mesh has five vertices, so 99 is out of range. Two more indices complete the triangle,
    // which keeps the count a multiple of three and leaves the range as the thing to report.
    mesh->indices.push_back(99);
    mesh->indices.push_back(0);
    mesh->indices.push_back(1);
    EXPECT_FALSE(mesh->Validate(&problem));
    EXPECT_NE(problem.find("99"), std::string::npos);
    // Back to the nine valid indices, so that the next failure comes from the colours, now four
    // for five vertices.
    mesh->indices.resize(9);
    mesh->colors.pop_back();
    EXPECT_FALSE(mesh->Validate(&problem));
}

TEST(MeshBuilder, RecalculatedNormalsFaceTheClockwiseSide) {
    // Clockwise seen from above (x right, z forward): (0,0,0) -> (0,0,1) -> (1,0,0).
    MeshBuilder builder;
    builder.AddVertex({0, 0, 0});
    builder.AddVertex({0, 0, 1});
    builder.AddVertex({1, 0, 0});
    // The literal indices rely on the builder numbering vertices from 0 in the order they are
    // added.
    builder.AddTriangle(0, 1, 2);
    auto mesh = builder.Build();
    const auto before = mesh->Version();
    mesh->RecalculateNormals();
    // The version has to rise with the new normals, so that whoever remembers the older number can
    // tell that the mesh changed.
    EXPECT_GT(mesh->Version(), before);
    for (const Vector3& n : mesh->normals)
        ExpectNear(n, Vector3::Up(), "normal");
}

}  // namespace
}  // namespace tr

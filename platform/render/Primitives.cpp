/*
 * Builds meshes for basic solids and swept profiles. The shapes feed vertices to a GridBuilder in
 * rows and columns, or as a fan for discs; Sphere, Cylinder and Capsule describe an outline that
 * Lathe turns about the y axis. The builder picks the winding of these faces from the normals, so
 * a shape has to supply correct normals but can list a quad's corners in either direction around
 * it. Done comes last: it updates the bounds and moves the mesh out, leaving the builder without
 * one.
 */
#include "platform/render/Primitives.h"

#include <algorithm>
#include <cmath>

#include "platform/core/Mathf.h"

namespace tr {
namespace {

constexpr int kMaxSegments = 512;
constexpr float kTwoPi = 6.28318530718f;
constexpr float kPi = 3.14159265359f;

int ClampSegments(int value, int minimum) { return std::clamp(value, minimum, kMaxSegments); }
// NaN, infinite and negative sizes become 0, which flattens the shape but keeps its vertex count
// and normals.
float ClampSize(float value) { return std::isfinite(value) ? std::max(value, 0.0f) : 0.0f; }

// why: each quad is wound so that it faces the way its vertex normals point, which keeps the
// left-handed clockwise rule without hand-checking every primitive's parametrisation.
class GridBuilder {
public:
    explicit GridBuilder(std::string name) : mesh_(std::make_shared<Mesh>()) {
        mesh_->name = std::move(name);
    }
    std::uint32_t Vertex(const Vector3& p, const Vector3& n, const Vector2& uv) {
        mesh_->positions.push_back(p);
        mesh_->normals.push_back(n.Normalized());
        mesh_->uvs.push_back(uv);
        mesh_->colors.push_back(Color::White());
        return static_cast<std::uint32_t>(mesh_->positions.size() - 1);
    }
    // Expects the corners in order around the edge. The cross product of the two diagonals gives
    // the facing, and it still works when two neighbouring corners coincide, as at a sphere's
    // poles. For (0,0,0), (1,0,0), (1,0,1), (0,0,1) it is (0,-2,0); against upward normals the dot
    // product is negative, so the order is reversed.
    void Quad(std::uint32_t a, std::uint32_t b, std::uint32_t c, std::uint32_t d) {
        const auto& p = mesh_->positions;
        const auto& n = mesh_->normals;
        const Vector3 facing = Vector3::Cross(p[c] - p[a], p[d] - p[b]);
        const Vector3 wanted = n[a] + n[b] + n[c] + n[d];
        if (Vector3::Dot(facing, wanted) >= 0.0f) {
            Tri(a, b, c);
            Tri(a, c, d);
        } else {
            Tri(a, d, c);
            Tri(a, c, b);
        }
    }
    void Tri(std::uint32_t a, std::uint32_t b, std::uint32_t c) {
        mesh_->indices.insert(mesh_->indices.end(), {a, b, c});
    }
    /// Triangle wound to face along `normal`.
    void OrientedTri(std::uint32_t a, std::uint32_t b, std::uint32_t c, const Vector3& normal) {
        const auto& p = mesh_->positions;
        if (Vector3::Dot(Vector3::Cross(p[b] - p[a], p[c] - p[a]), normal) >= 0.0f) {
            Tri(a, b, c);
        } else {
            Tri(a, c, b);
        }
    }
    // Expects rows times columns vertices stored row by row from `first`. With `first` 0 and 4
    // columns, row 1 column 2 gives the quad 6, 7, 11, 10.
    void Grid(std::uint32_t first, int rows, int columns) {
        for (int r = 0; r + 1 < rows; ++r) {
            for (int c = 0; c + 1 < columns; ++c) {
                const std::uint32_t a = first + r * columns + c;
                Quad(a, a + 1, a + columns + 1, a + columns);
            }
        }
    }
    std::uint32_t Count() const { return static_cast<std::uint32_t>(mesh_->positions.size()); }
    std::shared_ptr<Mesh> Done() {
        mesh_->RecalculateBounds();
        mesh_->MarkChanged();
        return std::move(mesh_);
    }

private:
    std::shared_ptr<Mesh> mesh_;
};

// A point of the outline to be turned about the axis; its normal is given apart from the position,
// so it stays valid where the radius is 0.
struct ProfilePoint {
    float radius;
    float y;
    Vector2 normal;  // (radial, up)
    float v;
};

// Turns a profile about the y axis: rows follow the profile, columns go around.
void Lathe(GridBuilder& grid, const std::vector<ProfilePoint>& profile, int segments) {
    const std::uint32_t first = grid.Count();
    for (const ProfilePoint& point : profile) {
        // One column more than there are segments: the last repeats the first position with u = 1.
        // Sharing the first column instead would run the texture backwards across the last strip.
        for (int s = 0; s <= segments; ++s) {
            const float u = static_cast<float>(s) / segments;
            const float angle = u * kTwoPi;
            const float cx = std::cos(angle), sz = std::sin(angle);
            grid.Vertex({cx * point.radius, point.y, sz * point.radius},
                        {cx * point.normal.x, point.normal.y, sz * point.normal.x}, {u, point.v});
        }
    }
    grid.Grid(first, static_cast<int>(profile.size()), segments + 1);
}

// Adds its own rim vertices instead of sharing those of the side, because the flat cap needs a
// different normal there; this keeps the edge sharp. `facing` is 1 for up and -1 for down.
void Disc(GridBuilder& grid, float radius, float y, float facing, int segments) {
    const Vector3 normal{0.0f, facing, 0.0f};
    const std::uint32_t centre = grid.Vertex({0.0f, y, 0.0f}, normal, {0.5f, 0.5f});
    const std::uint32_t first = grid.Count();
    for (int s = 0; s <= segments; ++s) {
        const float angle = static_cast<float>(s) / segments * kTwoPi;
        const float cx = std::cos(angle), sz = std::sin(angle);
        grid.Vertex({cx * radius, y, sz * radius}, normal, {0.5f + 0.5f * cx, 0.5f + 0.5f * sz});
    }
    for (int s = 0; s < segments; ++s)
        grid.OrientedTri(centre, first + s, first + s + 1, normal);
}

}  // namespace

std::shared_ptr<Mesh> Primitives::Box(const Vector3& size) {
    GridBuilder grid("Box");
    const Vector3 h{ClampSize(size.x) * 0.5f, ClampSize(size.y) * 0.5f, ClampSize(size.z) * 0.5f};
    const Vector3 axes[3] = {Vector3::Right(), Vector3::Up(), Vector3::Forward()};
    for (int axis = 0; axis < 3; ++axis) {
        for (float sign : {1.0f, -1.0f}) {
            const Vector3 n = axes[axis] * sign;
            // The other two axes follow in cyclic order, so a face along y spans z and x. They
            // don't flip with the sign, and Quad corrects the winding where that matters.
            const Vector3 u = axes[(axis + 1) % 3];
            const Vector3 v = axes[(axis + 2) % 3];
            const Vector3 centre = Vector3::Scale(n, h);
            const Vector3 du = Vector3::Scale(u, h), dv = Vector3::Scale(v, h);
            const std::uint32_t a = grid.Vertex(centre - du - dv, n, {0, 0});
            const std::uint32_t b = grid.Vertex(centre + du - dv, n, {1, 0});
            const std::uint32_t c = grid.Vertex(centre + du + dv, n, {1, 1});
            const std::uint32_t d = grid.Vertex(centre - du + dv, n, {0, 1});
            grid.Quad(a, b, c, d);
        }
    }
    return grid.Done();
}

std::shared_ptr<Mesh> Primitives::Plane(float width, float depth, int subdivisions) {
    GridBuilder grid("Plane");
    const int n = ClampSegments(subdivisions, 1);
    const float w = ClampSize(width), d = ClampSize(depth);
    for (int r = 0; r <= n; ++r) {
        for (int c = 0; c <= n; ++c) {
            const float u = static_cast<float>(c) / n, v = static_cast<float>(r) / n;
            grid.Vertex({(u - 0.5f) * w, 0.0f, (v - 0.5f) * d}, Vector3::Up(), {u, v});
        }
    }
    grid.Grid(0, n + 1, n + 1);
    return grid.Done();
}

std::shared_ptr<Mesh> Primitives::Sphere(float radius, int segments, int rings) {
    GridBuilder grid("Sphere");
    const int around = ClampSegments(segments, 3);
    const int along = ClampSegments(rings, 2);
    const float r = ClampSize(radius);
    std::vector<ProfilePoint> profile;
    for (int i = 0; i <= along; ++i) {
        const float t = static_cast<float>(i) / along;
        // Latitude from the south pole to the north; 2 rings give -90, 0 and 90 degrees. The pole
        // rows keep a vertex per column, so the quads there shrink to triangles.
        const float theta = -kPi * 0.5f + t * kPi;
        profile.push_back({std::cos(theta) * r, std::sin(theta) * r, {std::cos(theta), std::sin(theta)}, t});
    }
    Lathe(grid, profile, around);
    return grid.Done();
}

std::shared_ptr<Mesh> Primitives::Cylinder(float radius, float height, int segments) {
    GridBuilder grid("Cylinder");
    const int around = ClampSegments(segments, 3);
    const float r = ClampSize(radius), h = ClampSize(height) * 0.5f;
    Lathe(grid, {{r, -h, {1, 0}, 0.0f}, {r, h, {1, 0}, 1.0f}}, around);
    Disc(grid, r, h, 1.0f, around);
    Disc(grid, r, -h, -1.0f, around);
    return grid.Done();
}

std::shared_ptr<Mesh> Primitives::Capsule(float radius, float height, int segments, int ringsPerCap) {
    GridBuilder grid("Capsule");
    const int around = ClampSegments(segments, 3);
    const int caps = ClampSegments(ringsPerCap, 1);
    const float r = ClampSize(radius);
    // A height below two radii is raised to fit both caps. Radius 0.5 and height 2 give `half` 1
    // and `straight` 0.5, so the caps meet the tube at y = -0.5 and 0.5.
    const float half = std::max(ClampSize(height) * 0.5f, r);
    const float straight = half - r;
    std::vector<ProfilePoint> profile;
    for (int i = 0; i <= caps; ++i) {
        const float theta = -kPi * 0.5f + kPi * 0.5f * i / caps;
        const float y = -straight + std::sin(theta) * r;
        profile.push_back({std::cos(theta) * r, y, {std::cos(theta), std::sin(theta)}, 0.0f});
    }
    // Starts with a second equator row; the strip between it and the lower cap's last row forms
    // the straight wall, of no height when `straight` is 0.
    for (int i = 0; i <= caps; ++i) {
        const float theta = kPi * 0.5f * i / caps;
        const float y = straight + std::sin(theta) * r;
        profile.push_back({std::cos(theta) * r, y, {std::cos(theta), std::sin(theta)}, 0.0f});
    }
    // v follows height instead of row number, which keeps the texture even along the wall: y =
    // -0.5 with `half` 1 gives 0.25.
    for (ProfilePoint& p : profile)
        p.v = half > 0.0f ? (p.y + half) / (2.0f * half) : 0.0f;
    Lathe(grid, profile, around);
    return grid.Done();
}

std::shared_ptr<Mesh> Primitives::Torus(float majorRadius, float minorRadius, int majorSegments,
                                        int minorSegments) {
    GridBuilder grid("Torus");
    const int major = ClampSegments(majorSegments, 3);
    const int minor = ClampSegments(minorSegments, 3);
    const float big = ClampSize(majorRadius), small = ClampSize(minorRadius);
    for (int i = 0; i <= major; ++i) {
        const float u = static_cast<float>(i) / major;
        const float a = u * kTwoPi;
        const Vector3 radial{std::cos(a), 0.0f, std::sin(a)};
        for (int j = 0; j <= minor; ++j) {
            const float v = static_cast<float>(j) / minor;
            const float b = v * kTwoPi;
            const Vector3 n = radial * std::cos(b) + Vector3::Up() * std::sin(b);
            // With radii 1 and 0.25, the tube's outer side (b = 0) lies 1.25 from the axis and its
            // inner side 0.75.
            grid.Vertex(radial * big + n * small, n, {u, v});
        }
    }
    grid.Grid(0, major + 1, minor + 1);
    return grid.Done();
}

std::shared_ptr<Mesh> Primitives::Extrude(const std::vector<Vector2>& profile,
                                          const std::vector<Vector3>& path, bool closedProfile) {
    GridBuilder grid("Extrusion");
    // Drop repeated path points: they have no direction.
    std::vector<Vector3> points;
    for (const Vector3& p : path) {
        if (points.empty() || Vector3::Distance(points.back(), p) > 1e-4f) points.push_back(p);
    }
    // Checked after the repeats are dropped, so a path of identical points also ends here with an
    // empty mesh.
    if (profile.size() < 2 || points.size() < 2) return grid.Done();

    const std::size_t count = profile.size();
    const std::size_t columns = closedProfile ? count + 1 : count;
    std::vector<Vector2> normals2d(count);
    for (std::size_t i = 0; i < count; ++i) {
        const bool hasPrev = closedProfile || i > 0;
        const bool hasNext = closedProfile || i + 1 < count;
        Vector2 sum{};
        if (hasPrev) {
            // Rotates the edge a quarter turn to the left: a rightward edge (1, 0) gives (0, 1).
            // Adding the normals of both adjoining edges blends them at a corner; right then down
            // yields about (0.71, 0.71).
            const Vector2 e = profile[i] - profile[(i + count - 1) % count];
            sum += Vector2{-e.y, e.x}.Normalized();
        }
        if (hasNext) {
            const Vector2 e = profile[(i + 1) % count] - profile[i];
            sum += Vector2{-e.y, e.x}.Normalized();
        }
        normals2d[i] = sum.Normalized();
    }
    float distance = 0.0f;
    for (std::size_t k = 0; k < points.size(); ++k) {
        if (k > 0) distance += Vector3::Distance(points[k - 1], points[k]);
        const Vector3 ahead = k + 1 < points.size() ? points[k + 1] - points[k] : points[k] - points[k - 1];
        const Vector3 behind = k > 0 ? points[k] - points[k - 1] : ahead;
        // Both directions are normalised first, so a long segment doesn't outweigh a short one.
        Vector3 tangent = (ahead.Normalized() + behind.Normalized()).Normalized();
        if (tangent == Vector3::Zero()) tangent = ahead.Normalized();
        // Crossing with world up keeps `right` level, so the profile doesn't bank in curves.
        Vector3 right = Vector3::Cross(Vector3::Up(), tangent).Normalized();
        if (right == Vector3::Zero()) right = Vector3::Right();  // a vertical stretch
        const Vector3 up = Vector3::Cross(tangent, right).Normalized();
        for (std::size_t c = 0; c < columns; ++c) {
            const std::size_t i = c % count;
            const Vector3 offset = right * profile[i].x + up * profile[i].y;
            const Vector3 normal = right * normals2d[i].x + up * normals2d[i].y;
            // u counts profile points, not lengths: three open points get 0, 0.5 and 1 whatever
            // their spacing. `columns` is at least 2 here, so the divisor is never 0.
            grid.Vertex(points[k] + offset, normal, {static_cast<float>(c) / (columns - 1), distance});
        }
    }
    grid.Grid(0, static_cast<int>(points.size()), static_cast<int>(columns));
    return grid.Done();
}

}  // namespace tr

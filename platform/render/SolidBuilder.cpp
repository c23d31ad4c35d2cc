/*
 * Turns simple shapes into coloured, flat-shaded triangles. The solid shapes compute corners in
 * local space and hand each side and cap to Face, which applies the placement, derives the normal
 * and fixes the winding; Strip does its own placing so that neighbouring quads can share vertices.
 * Placement and colour are builder state used as faces are added, so set them before the shape
 * they are meant for.
 */
#include "platform/render/SolidBuilder.h"

#include <algorithm>
#include <cmath>

namespace tr {
namespace {

constexpr float kTwoPi = 6.28318530718f;

// Starts at +z and turns towards +x: with 4 sides, k = 0 gives (0, 0, radius) and k = 1 gives
// (radius, 0, 0). A k equal to sides lands back on the start, apart from rounding.
Vector3 Ring(float radius, int k, int sides) {
    const float a = kTwoPi * static_cast<float>(k) / static_cast<float>(sides);
    return {std::sin(a) * radius, 0.0f, std::cos(a) * radius};
}

}  // namespace

// The sign of facing against the corners' own normal decides the winding, so facing may be rough
// and the corners may run either way round.
void SolidBuilder::Face(const std::vector<Vector3>& corners, const Vector3& facing,
                        const std::vector<Vector2>& uvs) {
    if (corners.size() < 3) return;
    std::vector<Vector3> placed;
    placed.reserve(corners.size());
    for (const Vector3& c : corners)
        placed.push_back(Point(c));
    const Vector3 wanted = Direction(facing);
    // The polygon's own normal from its corners (left-handed: clockwise seen from the front).
    Vector3 normal = Vector3::Zero();
    // Summing the whole fan keeps the normal usable when one triangle has no area, as in a Prism
    // side with topRadius 0, where two corners coincide.
    for (std::size_t i = 1; i + 1 < placed.size(); ++i)
        normal += Vector3::Cross(placed[i] - placed[0], placed[i + 1] - placed[0]);
    const bool flip = Vector3::Dot(normal, wanted) < 0.0f;
    Vector3 n = normal.Normalized();
    if (flip) n = -n;
    // Corners on one line give no normal, so the requested direction stands in.
    if (n == Vector3::Zero()) n = wanted;
    std::vector<std::uint32_t> index;
    for (std::size_t i = 0; i < placed.size(); ++i)
        index.push_back(builder_.AddVertex(placed[i], n, i < uvs.size() ? uvs[i] : Vector2{}));
    // A fan from corner 0: 6 corners give 4 triangles. This is why the polygon has to be convex.
    for (std::size_t i = 1; i + 1 < index.size(); ++i) {
        if (flip) {
            builder_.AddTriangle(index[0], index[i + 1], index[i]);
        } else {
            builder_.AddTriangle(index[0], index[i], index[i + 1]);
        }
    }
}

void SolidBuilder::Strip(const std::vector<Vector3>& left, const std::vector<Vector3>& right,
                         const Vector3& facing) {
    const std::size_t count = std::min(left.size(), right.size());
    if (count < 2) return;
    const Vector3 n = Direction(facing);
    std::vector<std::uint32_t> l, r;
    // Each row point is added once: 4 points a row give 8 vertices and 6 triangles.
    for (std::size_t k = 0; k < count; ++k) {
        l.push_back(builder_.AddVertex(Point(left[k]), n));
        r.push_back(builder_.AddVertex(Point(right[k]), n));
    }
    for (std::size_t k = 0; k + 1 < count; ++k) {
        const Vector3 a = Point(left[k]), b = Point(left[k + 1]), c = Point(right[k + 1]);
        // The first triangle decides the winding for both halves of the quad, using placed points
        // because n is placed too.
        if (Vector3::Dot(Vector3::Cross(b - a, c - a), n) >= 0.0f) {
            builder_.AddTriangle(l[k], l[k + 1], r[k + 1]);
            builder_.AddTriangle(l[k], r[k + 1], r[k]);
        } else {
            builder_.AddTriangle(l[k], r[k + 1], l[k + 1]);
            builder_.AddTriangle(l[k], r[k], r[k + 1]);
        }
    }
}

void SolidBuilder::Box(const Vector3& centre, const Vector3& size, bool withBottom) {
    const Vector3 h = size * 0.5f;
    auto p = [&](float x, float y, float z) { return centre + Vector3{x * h.x, y * h.y, z * h.z}; };
    Quad(p(-1, 1, -1), p(-1, 1, 1), p(1, 1, 1), p(1, 1, -1), Vector3::Up());
    if (withBottom) Quad(p(-1, -1, -1), p(1, -1, -1), p(1, -1, 1), p(-1, -1, 1), Vector3::Down());
    Quad(p(-1, -1, 1), p(1, -1, 1), p(1, 1, 1), p(-1, 1, 1), Vector3::Forward());
    Quad(p(-1, -1, -1), p(-1, 1, -1), p(1, 1, -1), p(1, -1, -1), Vector3::Back());
    Quad(p(1, -1, -1), p(1, 1, -1), p(1, 1, 1), p(1, -1, 1), Vector3::Right());
    Quad(p(-1, -1, -1), p(-1, -1, 1), p(-1, 1, 1), p(-1, 1, -1), Vector3::Left());
}

void SolidBuilder::Prism(const Vector3& bottom, float radius, float topRadius, float height, int sides,
                         bool topCap, bool bottomCap) {
    sides = std::clamp(sides, 3, 64);
    const Vector3 up{0.0f, height, 0.0f};
    std::vector<Vector3> top, low;
    for (int k = 0; k < sides; ++k) {
        const Vector3 a0 = bottom + Ring(radius, k, sides), a1 = bottom + Ring(radius, k + 1, sides);
        const Vector3 b0 = bottom + up + Ring(topRadius, k, sides),
                      b1 = bottom + up + Ring(topRadius, k + 1, sides);
        // The sum of both edge directions points away from the axis through the middle of the
        // side.
        const Vector3 out = Ring(1.0f, k, sides) + Ring(1.0f, k + 1, sides);
        Quad(a0, b0, b1, a1, out);
        top.push_back(b0);
        low.push_back(a0);
    }
    // With a zero top radius the cap's corners would all fall on one point.
    if (topCap && topRadius > 0.0f) Face(top, Vector3::Up());
    if (bottomCap) Face(low, Vector3::Down());
}

void SolidBuilder::Drum(const Vector3& centre, float radius, float width, int sides) {
    sides = std::clamp(sides, 3, 64);
    const Vector3 half{width * 0.5f, 0.0f, 0.0f};
    auto rim = [&](int k) {
        const float a = kTwoPi * static_cast<float>(k) / static_cast<float>(sides);
        return Vector3{0.0f, std::cos(a) * radius, std::sin(a) * radius};
    };
    std::vector<Vector3> left, right;
    for (int k = 0; k < sides; ++k) {
        const Vector3 r0 = rim(k), r1 = rim(k + 1);
        Quad(centre - half + r0, centre + half + r0, centre + half + r1, centre - half + r1, r0 + r1);
        left.push_back(centre - half + r0);
        right.push_back(centre + half + r0);
    }
    Face(left, Vector3::Left());
    Face(right, Vector3::Right());
}

void SolidBuilder::Cone(const Vector3& bottom, float radius, float height, int sides, bool bottomCap) {
    sides = std::clamp(sides, 3, 64);
    const Vector3 tip = bottom + Vector3{0.0f, height, 0.0f};
    std::vector<Vector3> low;
    for (int k = 0; k < sides; ++k) {
        const Vector3 a0 = bottom + Ring(radius, k, sides), a1 = bottom + Ring(radius, k + 1, sides);
        const Vector3 side = Ring(1.0f, k, sides) + Ring(1.0f, k + 1, sides);
        // The slope's normal rises by radius / height for each unit outwards, and side is about 2
        // long when there are many sides, hence the factor 2: radius 1 and height 2 give a y of 1.
        // The floor of 0.01 avoids dividing by zero.
        Face({a0, tip, a1}, side + Vector3{0.0f, radius / std::max(height, 0.01f) * 2.0f, 0.0f});
        low.push_back(a0);
    }
    if (bottomCap) Face(low, Vector3::Down());
}

void SolidBuilder::Extrusion(const std::vector<Vector2>& outline, float length, const Vector3& centre) {
    if (outline.size() < 3) return;
    const float h = length * 0.5f;
    Vector2 middle{};
    for (const Vector2& p : outline)
        middle += p;
    middle = middle / static_cast<float>(outline.size());
    std::vector<Vector3> front, back;
    for (std::size_t i = 0; i < outline.size(); ++i) {
        const Vector2& a = outline[i];
        const Vector2& b = outline[(i + 1) % outline.size()];
        // For a convex outline, the edge midpoint minus the mean corner points outwards: in a
        // square from (0, 0) to (2, 2) the middle is (1, 1), and the bottom edge gives (0, -1).
        const Vector2 mid = (a + b) * 0.5f - middle;
        const Vector3 out{mid.x, mid.y, 0.0f};
        Quad(centre + Vector3{a.x, a.y, -h}, centre + Vector3{a.x, a.y, h}, centre + Vector3{b.x, b.y, h},
             centre + Vector3{b.x, b.y, -h}, out);
        front.push_back(centre + Vector3{a.x, a.y, h});
        back.push_back(centre + Vector3{a.x, a.y, -h});
    }
    Face(front, Vector3::Forward());
    Face(back, Vector3::Back());
}

}  // namespace tr

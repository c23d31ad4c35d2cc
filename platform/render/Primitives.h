#pragma once

#include <memory>
#include <vector>

#include "platform/core/Vector2.h"
#include "platform/core/Vector3.h"
#include "platform/render/Mesh.h"

namespace tr {

/// Procedural meshes, centred on the origin, with unit normals, UVs in [0, 1] and white vertex
/// colours. Sizes are metres; segment counts are clamped to at least 3 around and 1 along (and
/// at most 512) so that bad arguments still give a small, valid mesh.
class Primitives {
public:
    /// A box of the given size: 24 vertices (4 per face, flat normals), 36 indices.
    static std::shared_ptr<Mesh> Box(const Vector3& size = Vector3::One());
    /// A flat grid in the xz plane facing up: (n + 1)^2 vertices, 6 n^2 indices.
    static std::shared_ptr<Mesh> Plane(float width = 10.0f, float depth = 10.0f, int subdivisions = 1);
    /// A UV sphere: (segments + 1)(rings + 1) vertices, 6 segments rings indices.
    static std::shared_ptr<Mesh> Sphere(float radius = 0.5f, int segments = 24, int rings = 16);
    /// A capped cylinder along y of the given total height: 4 segments + 6 vertices.
    static std::shared_ptr<Mesh> Cylinder(float radius = 0.5f, float height = 2.0f, int segments = 24);
    /// A cylinder with half-sphere ends along y; `height` is the total height, at least 2 radius.
    static std::shared_ptr<Mesh> Capsule(float radius = 0.5f, float height = 2.0f, int segments = 24,
                                         int ringsPerCap = 8);
    /// A ring in the xz plane: `majorRadius` to the tube's centre, `minorRadius` of the tube.
    /// (majorSegments + 1)(minorSegments + 1) vertices, 6 majorSegments minorSegments indices.
    static std::shared_ptr<Mesh> Torus(float majorRadius = 1.0f, float minorRadius = 0.25f,
                                       int majorSegments = 32, int minorSegments = 16);
    /// Sweeps a 2D `profile` (x across the curve to the right, y up) along the points of `path`.
    /// An open profile runs from left to right and faces up; a closed one runs clockwise (x right,
    /// y up) and faces outwards. Needs at least two profile points and two distinct path points,
    /// else gives an empty mesh. UV u runs along the profile, v is the distance along the path.
    static std::shared_ptr<Mesh> Extrude(const std::vector<Vector2>& profile,
                                         const std::vector<Vector3>& path, bool closedProfile = false);
};

}  // namespace tr

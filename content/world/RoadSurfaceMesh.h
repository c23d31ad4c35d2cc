#pragma once

#include <cstdint>
#include <optional>
#include <unordered_map>
#include <vector>

#include "content/world/MapBlueprint.h"
#include "platform/core/Vector3.h"

namespace tr {

/// The paved surface of a map's roads as triangles, every vertex on the road surface: a strip along
/// each ordinary road (about 4 m between cross sections, the road's full width) and a disc over
/// each intersection and bend. It is what the road colliders on the "Road" layer and the road
/// meshes are made from, and it answers the downward ray a lane point is snapped with.
class RoadSurfaceMesh {
public:
    /// The surface of one road: vertices (world metres) and triangles (three indices each).
    struct Piece {
        int RoadID = 0;
        std::vector<Vector3> Vertices;
        std::vector<std::uint32_t> Triangles;
    };

    explicit RoadSurfaceMesh(const MapBlueprint& map);

    const std::vector<Piece>& Pieces() const { return pieces_; }
    std::size_t TriangleCount() const;

    /// The surface hit by a ray from `origin` straight down, at most `maxDistance` metres long;
    /// nothing when the ray misses every road.
    std::optional<Vector3> RaycastDown(const Vector3& origin, float maxDistance) const;

private:
    static std::int64_t CellKey(int i, int j);
    void Index();

    std::vector<Piece> pieces_;
    /// Triangles by 32 m ground cell: (piece, first index) pairs.
    std::unordered_map<std::int64_t, std::vector<std::pair<std::uint32_t, std::uint32_t>>> cells_;
};

}  // namespace tr

/*
 * Turns a map's roads into triangle meshes and answers straight-down ray queries against them. The
 * constructor makes one piece per road, a disc for junctions and bends and a strip of cross
 * sections for the rest, with heights taken from the terrain. It then runs Index() once, which
 * files the triangles by ground cell as pairs of piece number and triangle offset. RaycastDown()
 * reads just the cell under the ray, so the pieces must be complete before indexing and stay
 * unchanged after it.
 */
#include "content/world/RoadSurfaceMesh.h"

#include <algorithm>
#include <cmath>

#include "content/world/RoadCentreLine.h"

namespace tr {

namespace {

constexpr float kCell = 32.0f;
constexpr float kSectionSpacing = 4.0f;
constexpr int kDiscSegments = 24;
constexpr float kEndOverlap = 1.0f;

}  // namespace

RoadSurfaceMesh::RoadSurfaceMesh(const MapBlueprint& map) {
    const TerrainField& terrain = *map.Terrain;
    // Takes just x and z; the height comes from the terrain, so any y worked out along the centre
    // line is dropped.
    auto onSurface = [&](float x, float z) {
        return Vector3{x, static_cast<float>(terrain.RoadSurfaceHeight(x, z)), z};
    };
    for (std::size_t r = 0; r < map.Roads.size(); ++r) {
        const RoadBlueprint& road = map.Roads[r];
        Piece piece;
        piece.RoadID = static_cast<int>(r);
        if (road.IntersectionID >= 0 || road.Kind == RoadKind::Bend) {
            // A disc: the centre and a ring, fanned.
            piece.Vertices.push_back(onSurface(road.CentreStart.x, road.CentreStart.z));
            // 24 segments make steps of 15 degrees, each spoke being the last one turned once
            // more.
            const Quaternion step = Quaternion::AngleAxis(360.0f / kDiscSegments, Vector3::Up());
            Vector3 spoke{road.HalfWidth, 0.0f, 0.0f};
            for (int s = 0; s < kDiscSegments; ++s) {
                piece.Vertices.push_back(
                    onSurface(road.CentreStart.x + spoke.x, road.CentreStart.z + spoke.z));
                spoke = step * spoke;
            }
            // Vertex 0 is the centre and the ring is 1 to 24; the modulo closes the fan, so the
            // last triangle is 0, 24, 1.
            for (int s = 0; s < kDiscSegments; ++s) {
                piece.Triangles.insert(piece.Triangles.end(),
                                       {0u, static_cast<std::uint32_t>(1 + s),
                                        static_cast<std::uint32_t>(1 + (s + 1) % kDiscSegments)});
            }
        } else {
            const float chord = Vector3::Distance(road.CentreStart, road.CentreEnd);
            // The tenth added to the chord allows for a curve being longer than the straight line.
            // A 100 m chord gives 110 / 4 = 27.5, rounded up to 28 intervals, so 29 sections. At
            // least two keep the division by sections - 1 valid.
            const int sections = std::max(2, static_cast<int>(std::ceil(chord * 1.1f / kSectionSpacing)) + 1);
            for (int s = 0; s < sections; ++s) {
                const float t = static_cast<float>(s) / static_cast<float>(sections - 1);
                Vector3 at = RoadCentrePoint(road, t);
                // At either end the clamp leaves a one-sided difference, so the direction still
                // exists there.
                const Vector3 ahead = RoadCentrePoint(road, std::min(1.0f, t + 0.001f)) -
                                      RoadCentrePoint(road, std::max(0.0f, t - 0.001f));
                const Vector3 dir = Vector3{ahead.x, 0.0f, ahead.z}.Normalized();
                const Vector3 right{dir.z, 0.0f, -dir.x};
                // note: the strip reaches a metre past the road's ends, so that points on its end
                // line (lane ends at a map edge) are on the pavement and not on its rim.
                if (s == 0) at = at - dir * kEndOverlap;
                if (s == sections - 1) at = at + dir * kEndOverlap;
                const Vector3 left = at - right * road.HalfWidth;
                const Vector3 rightEdge = at + right * road.HalfWidth;
                piece.Vertices.push_back(onSurface(left.x, left.z));
                piece.Vertices.push_back(onSurface(rightEdge.x, rightEdge.z));
                if (s == 0) continue;
                // The previous section's left vertex. At s = 1 the two triangles are 0, 2, 1 and
                // 1, 2, 3, with even numbers on the left edge and odd on the right.
                const auto a = static_cast<std::uint32_t>(2 * (s - 1));
                piece.Triangles.insert(piece.Triangles.end(), {a, a + 2, a + 1, a + 1, a + 2, a + 3});
            }
        }
        pieces_.push_back(std::move(piece));
    }
    Index();
}

std::int64_t RoadSurfaceMesh::CellKey(int i, int j) {
    // The unsigned cast keeps a negative j's sign bits out of the upper half, which holds i.
    return (static_cast<std::int64_t>(i) << 32) ^ static_cast<std::int64_t>(static_cast<std::uint32_t>(j));
}

void RoadSurfaceMesh::Index() {
    for (std::size_t p = 0; p < pieces_.size(); ++p) {
        const Piece& piece = pieces_[p];
        for (std::size_t t = 0; t + 2 < piece.Triangles.size(); t += 3) {
            Vector3 low = piece.Vertices[piece.Triangles[t]];
            Vector3 high = low;
            for (std::size_t k = 1; k < 3; ++k) {
                low = Vector3::Min(low, piece.Vertices[piece.Triangles[t + k]]);
                high = Vector3::Max(high, piece.Vertices[piece.Triangles[t + k]]);
            }
            // A triangle goes into each cell its bounding box touches, so a lookup needs one cell
            // only: x from 30 to 34 lands in cells 0 and 1. Rounding down matters for negative
            // coordinates, as -5 belongs to cell -1, not 0.
            for (int i = static_cast<int>(std::floor(low.x / kCell));
                 i <= static_cast<int>(std::floor(high.x / kCell)); ++i) {
                for (int j = static_cast<int>(std::floor(low.z / kCell));
                     j <= static_cast<int>(std::floor(high.z / kCell)); ++j)
                    cells_[CellKey(i, j)].emplace_back(static_cast<std::uint32_t>(p),
                                                       static_cast<std::uint32_t>(t));
            }
        }
    }
}

// Counts from the pieces, since a triangle can be filed in several cells.
std::size_t RoadSurfaceMesh::TriangleCount() const {
    std::size_t count = 0;
    for (const Piece& piece : pieces_)
        count += piece.Triangles.size() / 3;
    return count;
}

// Returns the highest surface at or below the origin within maxDistance, or nothing when no
// triangle qualifies.
std::optional<Vector3> RoadSurfaceMesh::RaycastDown(const Vector3& origin, float maxDistance) const {
    const auto found = cells_.find(CellKey(static_cast<int>(std::floor(origin.x / kCell)),
                                           static_cast<int>(std::floor(origin.z / kCell))));
    if (found == cells_.end()) return std::nullopt;
    std::optional<Vector3> best;
    for (const auto& [p, t] : found->second) {
        const Piece& piece = pieces_[p];
        const Vector3& a = piece.Vertices[piece.Triangles[t]];
        const Vector3& b = piece.Vertices[piece.Triangles[t + 1]];
        const Vector3& c = piece.Vertices[piece.Triangles[t + 2]];
        // Barycentric test in the ground plane, then the plane's height there.
        const float d = (b.z - c.z) * (a.x - c.x) + (c.x - b.x) * (a.z - c.z);
        // Twice the triangle's signed area seen from above; near zero it has no ground extent to
        // divide by. The winding doesn't matter, as its sign cancels in u and v.
        if (std::fabs(d) < 1e-9f) continue;
        const float u = ((b.z - c.z) * (origin.x - c.x) + (c.x - b.x) * (origin.z - c.z)) / d;
        const float v = ((c.z - a.z) * (origin.x - c.x) + (a.x - c.x) * (origin.z - c.z)) / d;
        const float w = 1.0f - u - v;
        // Lets a point on an edge shared by two triangles count despite rounding.
        constexpr float kSlack = -1e-4f;
        if (u < kSlack || v < kSlack || w < kSlack) continue;
        const float height = u * a.y + v * b.y + w * c.y;
        // With the origin at height 10 and maxDistance 5, hits from 5 to 10 are kept, both ends
        // included.
        if (height > origin.y || origin.y - height > maxDistance) continue;
        // Pieces can overlap where roads meet, so the search goes on after a first hit.
        if (!best || height > best->y) best = Vector3{origin.x, height, origin.z};
    }
    return best;
}

}  // namespace tr

#pragma once

#include <array>
#include <vector>

#include "content/world/MapBlueprint.h"

namespace tr {

/// A point on the ground plane (x, z), metres, in double for exact wrapping.
struct GroundPoint {
    double X = 0.0;
    double Z = 0.0;
};

/// The road layout of a map before lanes exist: junction and bend nodes on the wrapping square,
/// and the roads between them. A node where three or more roads meet becomes an intersection, a
/// node with two roads a bend; a road whose far end lies across a map edge (`WrapX`, `WrapZ`) is
/// cut at the edge and continues on the other side.
class RoadGraph {
public:
    struct Edge {
        int A = 0;
        int B = 0;
        /// B is reached at B + (WrapX, WrapZ) × map size, seen from A.
        int WrapX = 0;
        int WrapZ = 0;
        /// 0 (straight), 1 or 2 control points, in A's frame (unwrapped towards B).
        int ControlCount = 0;
        std::array<GroundPoint, 2> Controls{};
        int LanesPerDirection = 1;
        RoadKind Kind = RoadKind::Street;
    };

    /// Adds a node at (x, z), wrapped into the map; returns its id.
    int AddNode(double x, double z);
    /// Adds a straight road between two nodes; returns its id.
    int AddEdge(int a, int b, int lanesPerDirection, RoadKind kind, int wrapX = 0, int wrapZ = 0);
    /// Adds a cubic road with control points `c1`, `c2` (absolute, in A's frame).
    int AddCurvedEdge(int a, int b, GroundPoint c1, GroundPoint c2, int lanesPerDirection, RoadKind kind);
    /// Adds a road from A to B going the shortest way round the wrapping map.
    int AddShortestEdge(int a, int b, int lanesPerDirection, RoadKind kind);

    const std::vector<GroundPoint>& Nodes() const { return nodes_; }
    const std::vector<Edge>& Edges() const { return edges_; }
    std::vector<Edge>& MutableEdges() { return edges_; }
    /// Roads meeting at each node.
    std::vector<int> Degrees() const;

private:
    std::vector<GroundPoint> nodes_;
    std::vector<Edge> edges_;
};

}  // namespace tr

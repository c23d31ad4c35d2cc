/*
 * Stores the road layout as two growing lists whose positions serve as ids, so erasing or
 * reordering edges through MutableEdges invalidates ids already handed out. The curved and
 * shortest-way variants both go through AddEdge, which does not check its node ids.
 */
#include "content/world/RoadGraph.h"

#include <cmath>

#include "content/world/WorldConstants.h"

namespace tr {

int RoadGraph::AddNode(double x, double z) {
    nodes_.push_back({WrapWorldCoordinate(x), WrapWorldCoordinate(z)});
    return static_cast<int>(nodes_.size()) - 1;
}

int RoadGraph::AddEdge(int a, int b, int lanesPerDirection, RoadKind kind, int wrapX, int wrapZ) {
    Edge edge;
    edge.A = a;
    edge.B = b;
    edge.WrapX = wrapX;
    edge.WrapZ = wrapZ;
    edge.LanesPerDirection = lanesPerDirection;
    edge.Kind = kind;
    edges_.push_back(edge);
    return static_cast<int>(edges_.size()) - 1;
}

int RoadGraph::AddCurvedEdge(int a, int b, GroundPoint c1, GroundPoint c2, int lanesPerDirection,
                             RoadKind kind) {
    const int id = AddEdge(a, b, lanesPerDirection, kind);
    // AddEdge has just appended this edge, so it is the last one; another append could invalidate
    // the reference.
    Edge& edge = edges_.back();
    edge.ControlCount = 2;
    edge.Controls = {c1, c2};
    return id;
}

int RoadGraph::AddShortestEdge(int a, int b, int lanesPerDirection, RoadKind kind) {
    const GroundPoint& from = nodes_[static_cast<std::size_t>(a)];
    const GroundPoint& to = nodes_[static_cast<std::size_t>(b)];
    const double dx = WrappedDelta(from.X, to.X);
    const double dz = WrappedDelta(from.Z, to.Z);
    // Counts the whole maps between B's stored position and where the short way reaches it: from
    // 0.4 to -0.4 map sizes the delta is 0.2, giving 1. Rounding absorbs floating-point error.
    const int wrapX = static_cast<int>(std::lround((from.X + dx - to.X) / kWorldMapSize));
    const int wrapZ = static_cast<int>(std::lround((from.Z + dz - to.Z) / kWorldMapSize));
    return AddEdge(a, b, lanesPerDirection, kind, wrapX, wrapZ);
}

std::vector<int> RoadGraph::Degrees() const {
    std::vector<int> degrees(nodes_.size(), 0);
    for (const Edge& edge : edges_) {
        // An edge from a node to itself counts twice there, once per end.
        ++degrees[static_cast<std::size_t>(edge.A)];
        ++degrees[static_cast<std::size_t>(edge.B)];
    }
    return degrees;
}

}  // namespace tr

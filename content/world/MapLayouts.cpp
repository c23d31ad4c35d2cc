#include "content/world/MapLayouts.h"

#include <algorithm>
#include <array>
#include <cmath>

#include "content/world/WorldConstants.h"

namespace tr {

namespace {

GroundPoint Add(GroundPoint a, double dx, double dz) { return {a.X + dx, a.Z + dz}; }

/// Marks the cells the roads run over, to keep new roads from crossing them without a junction.
class RoadOccupancy {
public:
    static constexpr double kCell = 16.0;
    static constexpr int kCells = static_cast<int>(kWorldMapSize / kCell) + 1;

    RoadOccupancy() : cells_(static_cast<std::size_t>(kCells) * kCells, 0) {}

    /// Whether the segment from a to b (unwrapped) passes over a marked cell, ignoring `skip`
    /// metres at both ends.
    bool Hits(GroundPoint a, GroundPoint b, double skip) const {
        bool hit = false;
        Walk(a, b, skip, [&](std::size_t index) { hit = hit || cells_[index] != 0; });
        return hit;
    }
    void Mark(GroundPoint a, GroundPoint b) {
        Walk(a, b, 0.0, [&](std::size_t index) { cells_[index] = 1; });
    }

private:
    template <typename Fn>
    void Walk(GroundPoint a, GroundPoint b, double skip, Fn&& visit) const {
        const double dx = b.X - a.X;
        const double dz = b.Z - a.Z;
        const double length = std::sqrt(dx * dx + dz * dz);
        const int steps = std::max(1, static_cast<int>(length / 4.0));
        for (int s = 0; s <= steps; ++s) {
            const double along = length * s / steps;
            if (along < skip || along > length - skip) continue;
            const double x = WrapWorldCoordinate(a.X + dx * s / steps);
            const double z = WrapWorldCoordinate(a.Z + dz * s / steps);
            const int ci = static_cast<int>((x + kWorldHalfMap) / kCell);
            const int cj = static_cast<int>((z + kWorldHalfMap) / kCell);
            for (int dj = -1; dj <= 1; ++dj) {
                for (int di = -1; di <= 1; ++di) {
                    const int i = ((ci + di) % kCells + kCells) % kCells;
                    const int j = ((cj + dj) % kCells + kCells) % kCells;
                    visit(static_cast<std::size_t>(j) * kCells + static_cast<std::size_t>(i));
                }
            }
        }
    }

    std::vector<unsigned char> cells_;
};

/// Samples of a cubic, for the occupancy test.
void MarkCubic(RoadOccupancy& occupancy, GroundPoint p0, GroundPoint p1, GroundPoint p2, GroundPoint p3) {
    GroundPoint previous = p0;
    for (int s = 1; s <= 32; ++s) {
        const double t = s / 32.0;
        const double u = 1.0 - t;
        const GroundPoint at{
            u * u * u * p0.X + 3 * u * u * t * p1.X + 3 * u * t * t * p2.X + t * t * t * p3.X,
            u * u * u * p0.Z + 3 * u * u * t * p1.Z + 3 * u * t * t * p2.Z + t * t * t * p3.Z};
        occupancy.Mark(previous, at);
        previous = at;
    }
}

}  // namespace

MapLayouts::Layout MapLayouts::City(RandomStream& random) {
    Layout layout;
    RoadGraph& graph = layout.Graph;
    constexpr int kHalfLines = 4;
    constexpr double kBlock = 250.0;
    // Street lines with a little seeded wobble; the centre avenues stay on the axes so that they
    // meet the ring road square on.
    std::array<double, 2 * kHalfLines + 1> lines{};
    for (int i = -kHalfLines; i <= kHalfLines; ++i) {
        const double wobble = (i == 0 || std::abs(i) == kHalfLines) ? 0.0 : random.Range(-25.0f, 25.0f);
        lines[static_cast<std::size_t>(i + kHalfLines)] = i * kBlock + wobble;
    }
    auto isAvenue = [](int i) { return i % 2 == 0; };
    constexpr int kSide = 2 * kHalfLines + 1;
    std::array<std::array<int, kSide>, kSide> grid{};
    for (int j = 0; j < kSide; ++j) {
        for (int i = 0; i < kSide; ++i)
            grid[static_cast<std::size_t>(i)][static_cast<std::size_t>(j)] =
                graph.AddNode(lines[static_cast<std::size_t>(i)], lines[static_cast<std::size_t>(j)]);
    }
    for (int j = 0; j < kSide; ++j) {
        for (int i = 0; i + 1 < kSide; ++i) {
            // Along x on line j, and along z on line j.
            const int lanesX = isAvenue(j - kHalfLines) ? 2 : 1;
            graph.AddEdge(grid[static_cast<std::size_t>(i)][static_cast<std::size_t>(j)],
                          grid[static_cast<std::size_t>(i + 1)][static_cast<std::size_t>(j)], lanesX,
                          lanesX == 2 ? RoadKind::Avenue : RoadKind::Street);
            graph.AddEdge(grid[static_cast<std::size_t>(j)][static_cast<std::size_t>(i)],
                          grid[static_cast<std::size_t>(j)][static_cast<std::size_t>(i + 1)], lanesX,
                          lanesX == 2 ? RoadKind::Avenue : RoadKind::Street);
        }
    }
    // The ring road: four quarter circles (cubic curves) between the junctions on the axes.
    const double radius = random.Range(1550.0f, 1700.0f);
    const double k = 0.5522847498 * radius;
    const int north = graph.AddNode(0.0, radius);
    const int east = graph.AddNode(radius, 0.0);
    const int south = graph.AddNode(0.0, -radius);
    const int west = graph.AddNode(-radius, 0.0);
    graph.AddCurvedEdge(north, east, {k, radius}, {radius, k}, 2, RoadKind::RingRoad);
    graph.AddCurvedEdge(east, south, {radius, -k}, {k, -radius}, 2, RoadKind::RingRoad);
    graph.AddCurvedEdge(south, west, {-k, -radius}, {-radius, -k}, 2, RoadKind::RingRoad);
    graph.AddCurvedEdge(west, north, {-radius, k}, {-k, radius}, 2, RoadKind::RingRoad);
    // The centre avenues leave the city, cross the ring and run on over the map edges, so the
    // city's north side is joined to its south side across the wrap (and east to west).
    const auto centre = static_cast<std::size_t>(kHalfLines);
    const auto last = static_cast<std::size_t>(kSide - 1);
    graph.AddEdge(grid[centre][last], north, 2, RoadKind::Avenue);
    graph.AddEdge(grid[centre][0], south, 2, RoadKind::Avenue);
    graph.AddEdge(grid[last][centre], east, 2, RoadKind::Avenue);
    graph.AddEdge(grid[0][centre], west, 2, RoadKind::Avenue);
    graph.AddEdge(north, south, 2, RoadKind::Avenue, 0, 1);
    graph.AddEdge(east, west, 2, RoadKind::Avenue, 1, 0);

    layout.Ground.Seed = random.NextU64();
    layout.Ground.SurfaceBase = 12.0;
    layout.Ground.SurfaceAmplitude = 6.0;
    layout.Ground.SurfaceCells = 4;
    layout.Ground.DetailAmplitude = 16.0;
    layout.Ground.DetailCells = 16;
    layout.SpawnTarget = {lines[centre] + 0.0, 0.5 * (lines[centre] + lines[centre + 1])};
    return layout;
}

namespace {

/// An exit of a town: the junction a highway leaves from and the way it leaves.
struct Port {
    int node = 0;
    GroundPoint direction;
    bool used = false;
};

/// A town of map 1: its centre and its exits.
struct Town {
    GroundPoint centre;
    std::vector<Port> ports;
};

/// Lays out map 1 one step at a time. note: every step draws from the one random stream, so the
/// steps run in a fixed order (ground, towns, highways round the map, mountain road, highways
/// across the edges) and the same seed always gives the same map.
class TownsPlan {
public:
    static constexpr int kTowns = 5;
    static constexpr double kTownBlock = 200.0;
    /// Length of the straight road out of an exit before a highway curves away, metres.
    static constexpr double kStub = 110.0;

    TownsPlan(MapLayouts::Layout& layout, RandomStream& random)
        : layout_(layout), graph_(layout.Graph), random_(random) {}

    /// The ground settings with the mountain in the middle.
    void LayGround();
    /// Each town round the map: a 3 × 3 grid of junctions with eight exits.
    void BuildTowns();
    /// Highways round the map between neighbouring towns: cubic curves leaving each exit straight.
    void JoinNeighbours();
    /// The mountain road: over the hills between two towns facing each other across the middle,
    /// swinging from side to side on cubic curves.
    void BuildMountainRoad();
    /// Highways across the map edges, wherever the shortest way between two towns wraps and the
    /// road would meet no other road on the way.
    void JoinAcrossEdges();
    /// Beside the first town's centre avenue.
    GroundPoint SpawnTarget() const { return {towns_[0].centre.X + 0.5 * kTownBlock, towns_[0].centre.Z}; }

private:
    GroundPoint Node(int node) const { return graph_.Nodes()[static_cast<std::size_t>(node)]; }
    void BuildTown(Town& town, GroundPoint direction);
    /// The free exit of a town that faces `towards` best; null when none faces it well enough.
    static Port* TakePort(Town& town, GroundPoint towards);
    /// A stub road straight out of an exit; returns the node at its end.
    int OpenPort(Port& port);
    /// The bend points of the mountain road from `from` to `to`, both ends included.
    std::vector<GroundPoint> MountainBends(GroundPoint from, GroundPoint to);
    /// Cubic roads through `points` (whose nodes are `nodes`): Catmull-Rom tangents turned into
    /// control points, the ends leaving along the exits' directions.
    void LayMountainCurves(const std::vector<GroundPoint>& points, const std::vector<int>& nodes,
                           GroundPoint startDirection, GroundPoint endDirection, double length);

    MapLayouts::Layout& layout_;
    RoadGraph& graph_;
    RandomStream& random_;
    RoadOccupancy occupancy_;
    std::vector<Town> towns_;
};

void TownsPlan::LayGround() {
    const GroundPoint mountain{random_.Range(-80.0f, 80.0f), random_.Range(-80.0f, 80.0f)};
    TerrainField::Settings& ground = layout_.Ground;
    ground.Seed = random_.NextU64();
    ground.SurfaceBase = 14.0;
    ground.SurfaceAmplitude = 10.0;
    ground.SurfaceCells = 4;
    ground.DetailAmplitude = 22.0;
    ground.DetailCells = 12;
    ground.Mountains.push_back({mountain.X, mountain.Z, 1000.0, random_.Range(55.0f, 75.0f)});
}

void TownsPlan::BuildTowns() {
    // note: a fixed pentagon of directions (no trigonometry at run time, so every machine places
    // the towns alike), each town nudged by the seed.
    static constexpr std::array<GroundPoint, kTowns> kDirections{{{0.0, 1.0},
                                                                  {-0.9510565163, 0.3090169944},
                                                                  {-0.5877852523, -0.8090169944},
                                                                  {0.5877852523, -0.8090169944},
                                                                  {0.9510565163, 0.3090169944}}};
    towns_.resize(kTowns);
    for (int t = 0; t < kTowns; ++t)
        BuildTown(towns_[static_cast<std::size_t>(t)], kDirections[static_cast<std::size_t>(t)]);
}

void TownsPlan::BuildTown(Town& town, GroundPoint direction) {
    const double reach = 1450.0 + random_.Range(-80.0f, 80.0f);
    town.centre = {direction.X * reach + random_.Range(-60.0f, 60.0f),
                   direction.Z * reach + random_.Range(-60.0f, 60.0f)};
    std::array<std::array<int, 3>, 3> grid{};
    for (int j = 0; j < 3; ++j) {
        for (int i = 0; i < 3; ++i)
            grid[static_cast<std::size_t>(i)][static_cast<std::size_t>(j)] =
                graph_.AddNode(town.centre.X + (i - 1) * kTownBlock, town.centre.Z + (j - 1) * kTownBlock);
    }
    for (int j = 0; j < 3; ++j) {
        for (int i = 0; i < 2; ++i) {
            const int lanes = j == 1 ? 2 : 1;
            const RoadKind kind = lanes == 2 ? RoadKind::Avenue : RoadKind::Street;
            const int ax = grid[static_cast<std::size_t>(i)][static_cast<std::size_t>(j)];
            const int bx = grid[static_cast<std::size_t>(i + 1)][static_cast<std::size_t>(j)];
            const int az = grid[static_cast<std::size_t>(j)][static_cast<std::size_t>(i)];
            const int bz = grid[static_cast<std::size_t>(j)][static_cast<std::size_t>(i + 1)];
            graph_.AddEdge(ax, bx, lanes, kind);
            graph_.AddEdge(az, bz, lanes, kind);
            occupancy_.Mark(Node(ax), Node(bx));
            occupancy_.Mark(Node(az), Node(bz));
        }
    }
    // Exits: the middle of each side and the four corners.
    static constexpr std::array<std::array<int, 2>, 8> kExits{
        {{1, 2}, {2, 1}, {1, 0}, {0, 1}, {2, 2}, {2, 0}, {0, 0}, {0, 2}}};
    for (const auto& exit : kExits) {
        const double dx = exit[0] - 1;
        const double dz = exit[1] - 1;
        const double norm = std::sqrt(dx * dx + dz * dz);
        town.ports.push_back({grid[static_cast<std::size_t>(exit[0])][static_cast<std::size_t>(exit[1])],
                              {dx / norm, dz / norm}});
    }
}

Port* TownsPlan::TakePort(Town& town, GroundPoint towards) {
    const double norm = std::sqrt(towards.X * towards.X + towards.Z * towards.Z);
    Port* best = nullptr;
    double bestDot = 0.35;
    for (Port& port : town.ports) {
        const double dot = (port.direction.X * towards.X + port.direction.Z * towards.Z) / norm;
        if (!port.used && dot > bestDot) {
            best = &port;
            bestDot = dot;
        }
    }
    return best;
}

int TownsPlan::OpenPort(Port& port) {
    port.used = true;
    const GroundPoint at = Node(port.node);
    const int stub = graph_.AddNode(at.X + port.direction.X * kStub, at.Z + port.direction.Z * kStub);
    graph_.AddEdge(port.node, stub, 2, RoadKind::Highway);
    occupancy_.Mark(at, Add(at, port.direction.X * kStub, port.direction.Z * kStub));
    return stub;
}

void TownsPlan::JoinNeighbours() {
    for (int t = 0; t < kTowns; ++t) {
        Town& a = towns_[static_cast<std::size_t>(t)];
        Town& b = towns_[static_cast<std::size_t>((t + 1) % kTowns)];
        const GroundPoint d{b.centre.X - a.centre.X, b.centre.Z - a.centre.Z};
        Port* pa = TakePort(a, d);
        Port* pb = TakePort(b, {-d.X, -d.Z});
        if (!pa || !pb) continue;
        const int sa = OpenPort(*pa);
        const int sb = OpenPort(*pb);
        const GroundPoint ga = Node(sa);
        const GroundPoint gb = Node(sb);
        const double length = std::sqrt((gb.X - ga.X) * (gb.X - ga.X) + (gb.Z - ga.Z) * (gb.Z - ga.Z));
        const double reach = length * random_.Range(0.28f, 0.38f);
        const GroundPoint c1 = Add(ga, pa->direction.X * reach, pa->direction.Z * reach);
        const GroundPoint c2 = Add(gb, pb->direction.X * reach, pb->direction.Z * reach);
        graph_.AddCurvedEdge(sa, sb, c1, c2, 2, RoadKind::Highway);
        MarkCubic(occupancy_, ga, c1, c2, gb);
    }
}

constexpr int kMountainBends = 8;

void TownsPlan::BuildMountainRoad() {
    Town& a = towns_[0];
    Town& b = towns_[2];
    const GroundPoint d{b.centre.X - a.centre.X, b.centre.Z - a.centre.Z};
    Port* pa = TakePort(a, d);
    Port* pb = TakePort(b, {-d.X, -d.Z});
    if (!pa || !pb) return;
    const int sa = OpenPort(*pa);
    const int sb = OpenPort(*pb);
    const GroundPoint ga = Node(sa);
    const GroundPoint gb = Node(sb);
    const std::vector<GroundPoint> points = MountainBends(ga, gb);
    std::vector<int> nodes{sa};
    for (std::size_t s = 1; s + 1 < points.size(); ++s)
        nodes.push_back(graph_.AddNode(points[s].X, points[s].Z));
    nodes.push_back(sb);
    const GroundPoint along{gb.X - ga.X, gb.Z - ga.Z};
    const double length = std::sqrt(along.X * along.X + along.Z * along.Z);
    LayMountainCurves(points, nodes, pa->direction, pb->direction, length);
}

std::vector<GroundPoint> TownsPlan::MountainBends(GroundPoint from, GroundPoint to) {
    const GroundPoint along{to.X - from.X, to.Z - from.Z};
    const double length = std::sqrt(along.X * along.X + along.Z * along.Z);
    const GroundPoint side{along.Z / length, -along.X / length};
    std::vector<GroundPoint> points{from};
    for (int s = 1; s < kMountainBends; ++s) {
        const double f = static_cast<double>(s) / kMountainBends;
        const double swing = (s % 2 == 0 ? 1.0 : -1.0) * random_.Range(120.0f, 200.0f) * 4.0 * f * (1.0 - f);
        points.push_back(Add(from, along.X * f + side.X * swing, along.Z * f + side.Z * swing));
    }
    points.push_back(to);
    return points;
}

void TownsPlan::LayMountainCurves(const std::vector<GroundPoint>& points, const std::vector<int>& nodes,
                                  GroundPoint startDirection, GroundPoint endDirection, double length) {
    auto tangent = [&](std::size_t s) -> GroundPoint {
        if (s == 0)
            return {startDirection.X * length / kMountainBends, startDirection.Z * length / kMountainBends};
        if (s + 1 == points.size())
            return {-endDirection.X * length / kMountainBends, -endDirection.Z * length / kMountainBends};
        return {(points[s + 1].X - points[s - 1].X) * 0.5, (points[s + 1].Z - points[s - 1].Z) * 0.5};
    };
    for (std::size_t s = 0; s + 1 < points.size(); ++s) {
        const GroundPoint t0 = tangent(s);
        const GroundPoint t1 = tangent(s + 1);
        const GroundPoint c1 = Add(points[s], t0.X / 3.0, t0.Z / 3.0);
        const GroundPoint c2 = Add(points[s + 1], -t1.X / 3.0, -t1.Z / 3.0);
        graph_.AddCurvedEdge(nodes[s], nodes[s + 1], c1, c2, 1, RoadKind::MountainRoad);
        MarkCubic(occupancy_, points[s], c1, c2, points[s + 1]);
    }
}

void TownsPlan::JoinAcrossEdges() {
    for (int t = 0; t < kTowns; ++t) {
        for (int u = t + 1; u < kTowns; ++u) {
            Town& a = towns_[static_cast<std::size_t>(t)];
            Town& b = towns_[static_cast<std::size_t>(u)];
            const GroundPoint d{WrappedDelta(a.centre.X, b.centre.X), WrappedDelta(a.centre.Z, b.centre.Z)};
            const bool wraps = std::fabs(a.centre.X + d.X - b.centre.X) > 1.0 ||
                               std::fabs(a.centre.Z + d.Z - b.centre.Z) > 1.0;
            if (!wraps) continue;
            Port* pa = TakePort(a, d);
            Port* pb = TakePort(b, {-d.X, -d.Z});
            if (!pa || !pb) continue;
            const GroundPoint na = Node(pa->node);
            const GroundPoint nb = Node(pb->node);
            const GroundPoint ga = Add(na, pa->direction.X * kStub, pa->direction.Z * kStub);
            const GroundPoint gbLocal = Add(nb, pb->direction.X * kStub, pb->direction.Z * kStub);
            const GroundPoint gb{ga.X + WrappedDelta(ga.X, gbLocal.X), ga.Z + WrappedDelta(ga.Z, gbLocal.Z)};
            if (occupancy_.Hits(ga, gb, 30.0)) continue;
            const int sa = OpenPort(*pa);
            const int sb = OpenPort(*pb);
            graph_.AddShortestEdge(sa, sb, 2, RoadKind::Highway);
            occupancy_.Mark(ga, gb);
        }
    }
}

}  // namespace

MapLayouts::Layout MapLayouts::Towns(RandomStream& random) {
    Layout layout;
    TownsPlan plan(layout, random);
    plan.LayGround();
    plan.BuildTowns();
    plan.JoinNeighbours();
    plan.BuildMountainRoad();
    plan.JoinAcrossEdges();
    layout.SpawnTarget = plan.SpawnTarget();
    return layout;
}

}  // namespace tr

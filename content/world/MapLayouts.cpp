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

MapLayouts::Layout MapLayouts::Towns(RandomStream& random) {
    Layout layout;
    RoadGraph& graph = layout.Graph;
    RoadOccupancy occupancy;
    constexpr int kTowns = 5;
    // note: a fixed pentagon of directions (no trigonometry at run time, so every machine places
    // the towns alike), each town nudged by the seed.
    static constexpr std::array<GroundPoint, kTowns> kDirections{{{0.0, 1.0},
                                                                  {-0.9510565163, 0.3090169944},
                                                                  {-0.5877852523, -0.8090169944},
                                                                  {0.5877852523, -0.8090169944},
                                                                  {0.9510565163, 0.3090169944}}};
    constexpr double kTownBlock = 200.0;
    constexpr double kStub = 110.0;

    const GroundPoint mountain{random.Range(-80.0f, 80.0f), random.Range(-80.0f, 80.0f)};
    layout.Ground.Seed = random.NextU64();
    layout.Ground.SurfaceBase = 14.0;
    layout.Ground.SurfaceAmplitude = 10.0;
    layout.Ground.SurfaceCells = 4;
    layout.Ground.DetailAmplitude = 22.0;
    layout.Ground.DetailCells = 12;
    layout.Ground.Mountains.push_back({mountain.X, mountain.Z, 1000.0, random.Range(55.0f, 75.0f)});

    struct Port {
        int node = 0;
        GroundPoint direction;
        bool used = false;
    };
    struct Town {
        GroundPoint centre;
        std::vector<Port> ports;
    };
    std::vector<Town> towns(kTowns);
    for (int t = 0; t < kTowns; ++t) {
        Town& town = towns[static_cast<std::size_t>(t)];
        const double reach = 1450.0 + random.Range(-80.0f, 80.0f);
        town.centre = {kDirections[static_cast<std::size_t>(t)].X * reach + random.Range(-60.0f, 60.0f),
                       kDirections[static_cast<std::size_t>(t)].Z * reach + random.Range(-60.0f, 60.0f)};
        std::array<std::array<int, 3>, 3> grid{};
        for (int j = 0; j < 3; ++j) {
            for (int i = 0; i < 3; ++i)
                grid[static_cast<std::size_t>(i)][static_cast<std::size_t>(j)] =
                    graph.AddNode(town.centre.X + (i - 1) * kTownBlock, town.centre.Z + (j - 1) * kTownBlock);
        }
        for (int j = 0; j < 3; ++j) {
            for (int i = 0; i < 2; ++i) {
                const int lanes = j == 1 ? 2 : 1;
                const RoadKind kind = lanes == 2 ? RoadKind::Avenue : RoadKind::Street;
                const int ax = grid[static_cast<std::size_t>(i)][static_cast<std::size_t>(j)];
                const int bx = grid[static_cast<std::size_t>(i + 1)][static_cast<std::size_t>(j)];
                const int az = grid[static_cast<std::size_t>(j)][static_cast<std::size_t>(i)];
                const int bz = grid[static_cast<std::size_t>(j)][static_cast<std::size_t>(i + 1)];
                graph.AddEdge(ax, bx, lanes, kind);
                graph.AddEdge(az, bz, lanes, kind);
                const GroundPoint pax = graph.Nodes()[static_cast<std::size_t>(ax)];
                const GroundPoint pbx = graph.Nodes()[static_cast<std::size_t>(bx)];
                const GroundPoint paz = graph.Nodes()[static_cast<std::size_t>(az)];
                const GroundPoint pbz = graph.Nodes()[static_cast<std::size_t>(bz)];
                occupancy.Mark(pax, pbx);
                occupancy.Mark(paz, pbz);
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

    // The free exit of a town that faces `towards` best; null when none faces it well enough.
    auto takePort = [&](Town& town, GroundPoint towards) -> Port* {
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
    };
    // A stub road straight out of an exit; returns the node at its end.
    auto openPort = [&](Port& port) {
        port.used = true;
        const GroundPoint at = graph.Nodes()[static_cast<std::size_t>(port.node)];
        const int stub = graph.AddNode(at.X + port.direction.X * kStub, at.Z + port.direction.Z * kStub);
        graph.AddEdge(port.node, stub, 2, RoadKind::Highway);
        occupancy.Mark(at, Add(at, port.direction.X * kStub, port.direction.Z * kStub));
        return stub;
    };

    // Highways round the map between neighbouring towns: cubic curves leaving each exit straight.
    for (int t = 0; t < kTowns; ++t) {
        Town& a = towns[static_cast<std::size_t>(t)];
        Town& b = towns[static_cast<std::size_t>((t + 1) % kTowns)];
        const GroundPoint d{b.centre.X - a.centre.X, b.centre.Z - a.centre.Z};
        Port* pa = takePort(a, d);
        Port* pb = takePort(b, {-d.X, -d.Z});
        if (!pa || !pb) continue;
        const int sa = openPort(*pa);
        const int sb = openPort(*pb);
        const GroundPoint ga = graph.Nodes()[static_cast<std::size_t>(sa)];
        const GroundPoint gb = graph.Nodes()[static_cast<std::size_t>(sb)];
        const double length = std::sqrt((gb.X - ga.X) * (gb.X - ga.X) + (gb.Z - ga.Z) * (gb.Z - ga.Z));
        const double reach = length * random.Range(0.28f, 0.38f);
        const GroundPoint c1 = Add(ga, pa->direction.X * reach, pa->direction.Z * reach);
        const GroundPoint c2 = Add(gb, pb->direction.X * reach, pb->direction.Z * reach);
        graph.AddCurvedEdge(sa, sb, c1, c2, 2, RoadKind::Highway);
        MarkCubic(occupancy, ga, c1, c2, gb);
    }

    // The mountain road: over the hills between two towns facing each other across the middle,
    // swinging from side to side on cubic curves.
    {
        Town& a = towns[0];
        Town& b = towns[2];
        const GroundPoint d{b.centre.X - a.centre.X, b.centre.Z - a.centre.Z};
        Port* pa = takePort(a, d);
        Port* pb = takePort(b, {-d.X, -d.Z});
        if (pa && pb) {
            const int sa = openPort(*pa);
            const int sb = openPort(*pb);
            const GroundPoint ga = graph.Nodes()[static_cast<std::size_t>(sa)];
            const GroundPoint gb = graph.Nodes()[static_cast<std::size_t>(sb)];
            const GroundPoint along{gb.X - ga.X, gb.Z - ga.Z};
            const double length = std::sqrt(along.X * along.X + along.Z * along.Z);
            const GroundPoint side{along.Z / length, -along.X / length};
            constexpr int kBends = 8;
            std::vector<GroundPoint> points{ga};
            for (int s = 1; s < kBends; ++s) {
                const double f = static_cast<double>(s) / kBends;
                const double swing =
                    (s % 2 == 0 ? 1.0 : -1.0) * random.Range(120.0f, 200.0f) * 4.0 * f * (1.0 - f);
                points.push_back(Add(ga, along.X * f + side.X * swing, along.Z * f + side.Z * swing));
            }
            points.push_back(gb);
            std::vector<int> nodes{sa};
            for (std::size_t s = 1; s + 1 < points.size(); ++s)
                nodes.push_back(graph.AddNode(points[s].X, points[s].Z));
            nodes.push_back(sb);
            // Catmull-Rom tangents turned into cubic control points; the ends leave the exits.
            auto tangent = [&](std::size_t s) -> GroundPoint {
                if (s == 0) return {pa->direction.X * length / kBends, pa->direction.Z * length / kBends};
                if (s + 1 == points.size())
                    return {-pb->direction.X * length / kBends, -pb->direction.Z * length / kBends};
                return {(points[s + 1].X - points[s - 1].X) * 0.5, (points[s + 1].Z - points[s - 1].Z) * 0.5};
            };
            for (std::size_t s = 0; s + 1 < points.size(); ++s) {
                const GroundPoint t0 = tangent(s);
                const GroundPoint t1 = tangent(s + 1);
                const GroundPoint c1 = Add(points[s], t0.X / 3.0, t0.Z / 3.0);
                const GroundPoint c2 = Add(points[s + 1], -t1.X / 3.0, -t1.Z / 3.0);
                graph.AddCurvedEdge(nodes[s], nodes[s + 1], c1, c2, 1, RoadKind::MountainRoad);
                MarkCubic(occupancy, points[s], c1, c2, points[s + 1]);
            }
        }
    }

    // Highways across the map edges, wherever the shortest way between two towns wraps and the
    // road would meet no other road on the way.
    for (int t = 0; t < kTowns; ++t) {
        for (int u = t + 1; u < kTowns; ++u) {
            Town& a = towns[static_cast<std::size_t>(t)];
            Town& b = towns[static_cast<std::size_t>(u)];
            const GroundPoint d{WrappedDelta(a.centre.X, b.centre.X), WrappedDelta(a.centre.Z, b.centre.Z)};
            const bool wraps = std::fabs(a.centre.X + d.X - b.centre.X) > 1.0 ||
                               std::fabs(a.centre.Z + d.Z - b.centre.Z) > 1.0;
            if (!wraps) continue;
            Port* pa = takePort(a, d);
            Port* pb = takePort(b, {-d.X, -d.Z});
            if (!pa || !pb) continue;
            const GroundPoint na = graph.Nodes()[static_cast<std::size_t>(pa->node)];
            const GroundPoint nb = graph.Nodes()[static_cast<std::size_t>(pb->node)];
            const GroundPoint ga = Add(na, pa->direction.X * kStub, pa->direction.Z * kStub);
            const GroundPoint gbLocal = Add(nb, pb->direction.X * kStub, pb->direction.Z * kStub);
            const GroundPoint gb{ga.X + WrappedDelta(ga.X, gbLocal.X), ga.Z + WrappedDelta(ga.Z, gbLocal.Z)};
            if (occupancy.Hits(ga, gb, 30.0)) continue;
            const int sa = openPort(*pa);
            const int sb = openPort(*pb);
            graph.AddShortestEdge(sa, sb, 2, RoadKind::Highway);
            occupancy.Mark(ga, gb);
        }
    }
    layout.SpawnTarget = {towns[0].centre.X + 0.5 * kTownBlock, towns[0].centre.Z};
    return layout;
}

}  // namespace tr

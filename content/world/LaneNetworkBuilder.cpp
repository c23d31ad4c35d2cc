/*
 * Turns a road graph into roads made of directed lanes, each lane listing the lanes that can
 * follow it. Builder works in a fixed order: edges are trimmed and cut into pieces, pieces become
 * roads, road ends are gathered per node, lanes are joined across map edges and through nodes, and
 * lengths and directions are baked last. Stages refer to pieces, roads and lanes by index, so
 * these lists may only grow while it runs. Geometry is worked out flat in doubles, and heights
 * come from the terrain when a point is lifted into a lane.
 */
#include "content/world/LaneNetworkBuilder.h"

#include <algorithm>
#include <cmath>
#include <string>

#include "content/world/WorldConstants.h"
#include "platform/core/Log.h"
#include "traffic/Bezier.h"
#include "traffic/LaneBezierHandler.h"

namespace tr {

namespace {

struct P2 {
    double x = 0.0;
    double z = 0.0;
};
P2 operator+(P2 a, P2 b) { return {a.x + b.x, a.z + b.z}; }
P2 operator-(P2 a, P2 b) { return {a.x - b.x, a.z - b.z}; }
P2 operator*(P2 a, double s) { return {a.x * s, a.z * s}; }
double Dot(P2 a, P2 b) { return a.x * b.x + a.z * b.z; }
/// Positive when b turns right of a (seen from above, left-handed world).
double Cross(P2 a, P2 b) { return a.z * b.x - a.x * b.z; }
double Length(P2 a) { return std::sqrt(Dot(a, a)); }
P2 Unit(P2 a) {
    const double length = Length(a);
    // A vector too short to have a direction gives +z, so the result has unit length and nothing
    // divides by zero.
    return length > 1e-12 ? a * (1.0 / length) : P2{0.0, 1.0};
}
/// The direction to the right of travel direction d.
P2 RightOf(P2 d) { return {d.z, -d.x}; }

/// A 2D curve: P0, up to two control points, P3.
struct Curve2 {
    // The ends are in slots 0 and 3 whatever the number of controls; a single control sits in slot
    // 1 and slot 2 is then ignored.
    P2 p[4];
    int controls = 0;

    // The tangent at an end points along the nearest leg of the control polygon, which for a
    // straight curve is the whole chord.
    P2 StartTangent() const { return Unit((controls > 0 ? p[1] : p[3]) - p[0]); }
    P2 EndTangent() const { return Unit(p[3] - (controls == 2 ? p[2] : (controls == 1 ? p[1] : p[0]))); }
    P2 At(double t) const {
        const double u = 1.0 - t;
        if (controls == 2)
            return p[0] * (u * u * u) + p[1] * (3 * u * u * t) + p[2] * (3 * u * t * t) + p[3] * (t * t * t);
        if (controls == 1) return p[0] * (u * u) + p[1] * (2 * u * t) + p[3] * (t * t);
        return p[0] * u + p[3] * t;
    }
    // Travelling the other way swaps the sides, so OffsetCurve can place the oncoming lanes with
    // the same positive offset. A single control stays in its slot because it is the middle of the
    // curve from both ends.
    Curve2 Reversed() const {
        Curve2 r;
        r.controls = controls;
        r.p[0] = p[3];
        r.p[3] = p[0];
        if (controls == 2) {
            r.p[1] = p[2];
            r.p[2] = p[1];
        } else if (controls == 1) {
            r.p[1] = p[1];
        }
        return r;
    }
};

/// Where the lines a + s·da and b + t·db meet; false when they are parallel.
bool Intersect(P2 a, P2 da, P2 b, P2 db, double& s, double& t) {
    // The callers pass unit directions, so s and t come out in metres, and denom is the sine of
    // the angle between the lines. When that is almost zero, s and t are left as they were.
    const double denom = Cross(da, db);
    if (std::fabs(denom) < 1e-9) return false;
    const P2 ab = b - a;
    s = Cross(ab, db) / denom;
    t = Cross(ab, da) / denom;
    return true;
}

/// The curve moved `offset` metres to the right of its travel direction (control polygon offset;
/// exact for straight lanes, close for the gentle curves of the roads).
Curve2 OffsetCurve(const Curve2& curve, double offset) {
    Curve2 out = curve;
    if (curve.controls == 0) {
        const P2 n = RightOf(Unit(curve.p[3] - curve.p[0])) * offset;
        out.p[0] = curve.p[0] + n;
        out.p[3] = curve.p[3] + n;
        return out;
    }
    std::vector<P2> polygon{curve.p[0]};
    for (int k = 0; k < curve.controls; ++k)
        polygon.push_back(curve.p[1 + k]);
    polygon.push_back(curve.p[3]);
    const std::size_t legs = polygon.size() - 1;
    // A leg with no length to speak of, such as a control lying on an end, borrows the direction
    // of the chord.
    std::vector<P2> dirs(legs);
    for (std::size_t i = 0; i < legs; ++i)
        dirs[i] = Length(polygon[i + 1] - polygon[i]) > 1e-6 ? Unit(polygon[i + 1] - polygon[i])
                                                             : Unit(curve.p[3] - curve.p[0]);
    std::vector<P2> moved(polygon.size());
    moved.front() = polygon.front() + RightOf(dirs.front()) * offset;
    moved.back() = polygon.back() + RightOf(dirs.back()) * offset;
    // Each inner corner goes where its two shifted legs meet, so both legs keep the full offset.
    // For (0,0), (0,10), (10,10) moved by 2, the first leg shifts to x = 2 and the second to z =
    // 8, which puts the corner at (2,8).
    for (std::size_t i = 1; i + 1 < polygon.size(); ++i) {
        const P2 a = polygon[i - 1] + RightOf(dirs[i - 1]) * offset;
        const P2 b = polygon[i] + RightOf(dirs[i]) * offset;
        double s = 0.0;
        double t = 0.0;
        if (Dot(dirs[i - 1], dirs[i]) < 0.9999 && Intersect(a, dirs[i - 1], b, dirs[i], s, t)) {
            moved[i] = a + dirs[i - 1] * s;
        } else {
            // Legs within about a degree of each other meet at a poorly defined point, so the
            // corner is simply moved sideways from their average direction.
            moved[i] = polygon[i] + RightOf(Unit(dirs[i - 1] + dirs[i])) * offset;
        }
    }
    out.p[0] = moved.front();
    out.p[3] = moved.back();
    for (int k = 0; k < curve.controls; ++k)
        out.p[1 + k] = moved[static_cast<std::size_t>(1 + k)];
    return out;
}

/// One stretch of road between two nodes (or a node and a map edge).
struct Piece {
    // Already trimmed back from the junctions and, if the road was cut, shifted into the map.
    Curve2 centre;
    int startNode = -1;  // -1: the piece starts at a map edge
    int endNode = -1;
    int prev = -1;  // piece across the edge at the start
    int next = -1;  // piece across the edge at the end
    // Lanes per direction, so the road made from this piece has twice as many.
    int lanes = 1;
    RoadKind kind = RoadKind::Street;
    // Index into the output's roads, -1 until MakeRoad has run.
    int road = -1;
};

/// A road end at a node.
struct Arm {
    // Index into the builder's pieces. A piece that starts and ends at the same node gives that
    // node two arms, told apart by atStart.
    int piece = 0;
    bool atStart = false;
};

/// A lane end where it meets a node: its lane, its position and its travel direction.
struct LanePort {
    int road = 0;
    int lane = 0;
    P2 position;
    P2 direction;
};

// Good for a single Run, which moves the output out. It keeps references to the graph and the
// terrain, so both must outlive it.
class Builder {
public:
    Builder(const RoadGraph& graph, const TerrainField& terrain) : graph_(graph), terrain_(terrain) {}

    LaneNetworkBuilder::Output Run() {
        // A junction is sized by the widest road that reaches it. The counts must be complete for
        // all nodes before the first edge is cut, because CutEdge trims both ends by them.
        std::vector<int> nodeLanes(graph_.Nodes().size(), 1);
        for (const RoadGraph::Edge& edge : graph_.Edges()) {
            for (int node : {edge.A, edge.B}) {
                int& lanes = nodeLanes[static_cast<std::size_t>(node)];
                lanes = std::max(lanes, edge.LanesPerDirection);
            }
        }
        for (std::size_t e = 0; e < graph_.Edges().size(); ++e)
            CutEdge(graph_.Edges()[e], nodeLanes);
        for (Piece& piece : pieces_)
            MakeRoad(piece);
        arms_.assign(graph_.Nodes().size(), {});
        for (std::size_t i = 0; i < pieces_.size(); ++i) {
            if (pieces_[i].startNode >= 0)
                arms_[static_cast<std::size_t>(pieces_[i].startNode)].push_back({static_cast<int>(i), true});
            if (pieces_[i].endNode >= 0)
                arms_[static_cast<std::size_t>(pieces_[i].endNode)].push_back({static_cast<int>(i), false});
        }
        // Joints are written into the lanes of finished roads, so this has to wait until every
        // piece has its road.
        for (std::size_t i = 0; i < pieces_.size(); ++i)
            JoinAcrossEdge(static_cast<int>(i));
        // Junction roads are appended behind the piece roads, which keeps the road indices stored
        // in the pieces valid. A node that no piece reaches gets no road.
        for (std::size_t n = 0; n < graph_.Nodes().size(); ++n) {
            if (!arms_[n].empty()) MakeJunction(static_cast<int>(n), nodeLanes[n]);
        }
        for (RoadBlueprint& road : out_.Roads) {
            for (LaneBlueprint& lane : road.Lanes)
                LaneNetworkBuilder::BakeLane(lane);
        }
        return std::move(out_);
    }

private:
    // Only the points passed in get the surface height; between them a lane follows its own curve,
    // not the ground.
    Vector3 Lift(P2 p) const {
        return {static_cast<float>(p.x), static_cast<float>(terrain_.RoadSurfaceHeight(p.x, p.z)),
                static_cast<float>(p.z)};
    }

    // Appends the pieces of one edge in order from A to B, with prev and next linking neighbours
    // across a map edge.
    void CutEdge(const RoadGraph::Edge& edge, const std::vector<int>& nodeLanes) {
        const GroundPoint& a = graph_.Nodes()[static_cast<std::size_t>(edge.A)];
        const GroundPoint& b = graph_.Nodes()[static_cast<std::size_t>(edge.B)];
        Curve2 curve;
        curve.controls = edge.ControlCount;
        curve.p[0] = {a.X, a.Z};
        // The far end is placed in the neighbouring copy of the map the road wraps into, so the
        // road is one unbroken line until it is cut.
        curve.p[3] = {b.X + edge.WrapX * kWorldMapSize, b.Z + edge.WrapZ * kWorldMapSize};
        for (int k = 0; k < edge.ControlCount; ++k)
            curve.p[1 + k] = {edge.Controls[static_cast<std::size_t>(k)].X,
                              edge.Controls[static_cast<std::size_t>(k)].Z};
        const double trimA = LaneNetworkBuilder::JunctionRadius(nodeLanes[static_cast<std::size_t>(edge.A)]);
        const double trimB = LaneNetworkBuilder::JunctionRadius(nodeLanes[static_cast<std::size_t>(edge.B)]);
        // Both tangents are taken before the ends move. The controls stay where they are, so the
        // trimmed curve still leaves along the same lines.
        const P2 startTangent = curve.StartTangent();
        const P2 endTangent = curve.EndTangent();
        curve.p[0] = curve.p[0] + startTangent * trimA;
        curve.p[3] = curve.p[3] - endTangent * trimB;
        // Measures what is left between the trimmed ends along the road's mean direction. A metre
        // or less, or a negative value where the junctions overlap, is only logged and the pieces
        // are still made.
        if (Dot(curve.p[3] - curve.p[0], Unit(endTangent + startTangent)) <= 1.0) {
            Log::Warningf("Map generator: the road between nodes {} and {} is shorter than its junctions",
                          edge.A, edge.B);
        }
        const bool crosses = edge.WrapX != 0 || edge.WrapZ != 0 || !Inside(curve);
        if (curve.controls > 0 && crosses) {
            // note: only straight roads are cut at a map edge; a curve that would reach an edge is
            // laid straight instead.
            curve.controls = 0;
        }
        // Fractions along the trimmed road. Both ends are always listed, so a road that crosses
        // nothing gives exactly one piece.
        std::vector<double> cuts{0.0, 1.0};
        if (crosses) {
            const P2 from = curve.p[0];
            const P2 to = curve.p[3];
            AddCrossings(from.x, to.x, cuts);
            AddCrossings(from.z, to.z, cuts);
            // A road through the map's corner crosses in x and z at the same fraction. Sorting
            // brings the two together so that one is dropped and no piece of zero length is made.
            std::sort(cuts.begin(), cuts.end());
            cuts.erase(std::unique(cuts.begin(), cuts.end(),
                                   [](double l, double r) { return std::fabs(l - r) < 1e-9; }),
                       cuts.end());
        }
        for (std::size_t c = 0; c + 1 < cuts.size(); ++c) {
            Piece piece;
            piece.lanes = edge.LanesPerDirection;
            piece.kind = edge.Kind;
            piece.centre = curve;
            // A road in one piece keeps its curve as it is; only cut roads are split and shifted.
            if (cuts.size() > 2) {
                const P2 p0 = curve.At(cuts[c]);
                const P2 p1 = curve.At(cuts[c + 1]);
                // The middle of the piece decides which copy of the map it lies in, since its ends
                // may sit exactly on an edge, where rounding could pick either side. With a 1000 m
                // map, a piece from x = 500 to 650 has its middle at 575, is shifted by 1000 and
                // runs from -500 to -350.
                const P2 mid = curve.At(0.5 * (cuts[c] + cuts[c + 1]));
                const P2 shift{std::floor((mid.x + kWorldHalfMap) / kWorldMapSize) * kWorldMapSize,
                               std::floor((mid.z + kWorldHalfMap) / kWorldMapSize) * kWorldMapSize};
                piece.centre.controls = 0;
                // The shift can leave a tiny rounding error, and snapping puts the two sides of a
                // crossing exactly on opposite edges.
                piece.centre.p[0] = SnapToEdge(p0 - shift);
                piece.centre.p[3] = SnapToEdge(p1 - shift);
            }
            // Only the first and last pieces touch a node. The cut ends keep -1, so Run gives them
            // no arm and JoinAcrossEdge links them instead.
            piece.startNode = c == 0 ? edge.A : -1;
            piece.endNode = c + 2 == cuts.size() ? edge.B : -1;
            if (c > 0) {
                piece.prev = static_cast<int>(pieces_.size()) - 1;
                // The last piece in the list still belongs to this edge here, so the link has to
                // be set before the new piece is pushed.
                pieces_.back().next = static_cast<int>(pieces_.size());
            }
            pieces_.push_back(piece);
        }
    }

    // A Bezier curve stays within the hull of its ends and controls, so testing those points
    // covers the whole curve. It must keep a metre clear of the map edge, and control slots not in
    // use are skipped.
    static bool Inside(const Curve2& curve) {
        for (int i = 0; i < 4; ++i) {
            if (i > 0 && i < 3 && i > curve.controls) continue;
            if (std::fabs(curve.p[i].x) > kWorldHalfMap - 1.0 ||
                std::fabs(curve.p[i].z) > kWorldHalfMap - 1.0)
                return false;
        }
        return true;
    }

    /// Fractions at which the coordinate running from `from` to `to` crosses a map edge.
    static void AddCrossings(double from, double to, std::vector<double>& cuts) {
        // Edges lie half a map from the origin and then every whole map. On a 1000 m map a run
        // from 450 to 650 starts at the edge at 500 and adds 50 / 200 = 0.25. If both values are
        // equal the loop does not run, so nothing divides by zero.
        const double low = std::min(from, to);
        const double high = std::max(from, to);
        for (double edge = std::ceil((low - kWorldHalfMap) / kWorldMapSize) * kWorldMapSize + kWorldHalfMap;
             edge < high; edge += kWorldMapSize) {
            if (edge <= low) continue;
            cuts.push_back((edge - from) / (to - from));
        }
    }

    /// A point within a whisker of a map edge put exactly on it.
    static P2 SnapToEdge(P2 p) {
        auto snap = [](double v) {
            if (std::fabs(v - kWorldHalfMap) < 1e-6) return kWorldHalfMap;
            if (std::fabs(v + kWorldHalfMap) < 1e-6) return -kWorldHalfMap;
            return v;
        };
        return {snap(p.x), snap(p.z)};
    }

    // Leaves the stored length and directions to BakeLane, which Run calls once all lanes exist.
    LaneBlueprint MakeLane(const Curve2& curve) const {
        LaneBlueprint lane;
        lane.Start = Lift(curve.p[0]);
        lane.End = Lift(curve.p[3]);
        lane.ControlCount = curve.controls;
        for (int k = 0; k < curve.controls; ++k)
            lane.Controls[static_cast<std::size_t>(k)] = Lift(curve.p[1 + k]);
        return lane;
    }

    void MakeRoad(Piece& piece) {
        // The index is taken before the road is added, so it is the new road's own.
        piece.road = static_cast<int>(out_.Roads.size());
        RoadBlueprint& road = out_.Roads.emplace_back();
        road.Name = "Road " + std::to_string(piece.road);
        road.Kind = piece.kind;
        road.LanesPerDirection = piece.lanes;
        road.HalfWidth = static_cast<float>(LaneNetworkBuilder::RoadHalfWidth(piece.lanes));
        road.CentreStart = Lift(piece.centre.p[0]);
        road.CentreEnd = Lift(piece.centre.p[3]);
        road.CentreControlCount = piece.centre.controls;
        for (int k = 0; k < piece.centre.controls; ++k)
            road.CentreControls[static_cast<std::size_t>(k)] = Lift(piece.centre.p[1 + k]);
        // Forward lanes first (inner one first), then the lanes running the other way.
        for (int k = 0; k < piece.lanes; ++k)
            road.Lanes.push_back(MakeLane(OffsetCurve(piece.centre, (k + 0.5) * kLaneWidth)));
        // With two lanes per direction the forward lanes are 0 and 1 and these are 2 and 3, with 2
        // nearest the centre line. JoinAcrossEdge and Ports rely on this numbering.
        const Curve2 back = piece.centre.Reversed();
        for (int k = 0; k < piece.lanes; ++k)
            road.Lanes.push_back(MakeLane(OffsetCurve(back, (k + 0.5) * kLaneWidth)));
        // The chord is lengthened by a fifth to allow for bends, then split into steps of about 4
        // m. A chord of 100 m gives 30 steps and 31 samples, and a very short road still gets both
        // its ends.
        const double length = Length(piece.centre.p[3] - piece.centre.p[0]);
        const int steps = std::max(1, static_cast<int>(std::ceil(length * 1.2 / 4.0)));
        for (int s = 0; s <= steps; ++s) {
            const P2 p = piece.centre.At(static_cast<double>(s) / steps);
            out_.SurfaceSamples.push_back({p.x, p.z, road.HalfWidth + 1.0});
        }
    }

    // Works from the earlier piece only, so each crossing is joined once. Forward lanes lead on
    // into the next piece and backward lanes lead from it into this one. Lane numbers match
    // because both pieces come from the same edge.
    void JoinAcrossEdge(int index) {
        const Piece& piece = pieces_[static_cast<std::size_t>(index)];
        if (piece.next < 0) return;
        const Piece& next = pieces_[static_cast<std::size_t>(piece.next)];
        for (int k = 0; k < piece.lanes; ++k) {
            AddJoint(piece.road, k, next.road, k);
            AddJoint(next.road, piece.lanes + k, piece.road, piece.lanes + k);
        }
    }

    // One-way: the target lane learns nothing of the lane that leads to it.
    void AddJoint(int road, int lane, int toRoad, int toLane) {
        out_.Roads[static_cast<std::size_t>(road)]
            .Lanes[static_cast<std::size_t>(lane)]
            .JointLanes.emplace_back(toRoad, toLane);
    }

    static P2 Flat(const Vector3& v) { return {v.x, v.z}; }

    /// Lanes of an arm that end at the node (inner first) and lanes that start there.
    void Ports(const Arm& arm, std::vector<LanePort>& incoming, std::vector<LanePort>& outgoing,
               P2& outward) const {
        const Piece& piece = pieces_[static_cast<std::size_t>(arm.piece)];
        const RoadBlueprint& road = out_.Roads[static_cast<std::size_t>(piece.road)];
        // Points away from the node along the road, whichever end of the piece is here.
        outward = arm.atStart ? piece.centre.StartTangent() : piece.centre.EndTangent() * -1.0;
        const int forward = 0;
        const int backward = piece.lanes;
        for (int k = 0; k < piece.lanes; ++k) {
            // Where a piece starts, its forward lanes leave the node and its backward lanes
            // arrive. With two lanes per direction that means 2 and 3 come in and 0 and 1 go out;
            // at the piece's end it is the other way round.
            const int in = (arm.atStart ? backward : forward) + k;
            const int out = (arm.atStart ? forward : backward) + k;
            const LaneBlueprint& inLane = road.Lanes[static_cast<std::size_t>(in)];
            const LaneBlueprint& outLane = road.Lanes[static_cast<std::size_t>(out)];
            incoming.push_back({piece.road, in, Flat(inLane.End), outward * -1.0});
            outgoing.push_back({piece.road, out, Flat(outLane.Start), outward});
        }
    }

    enum class Turn { Straight, Left, Right, Back };

    // Takes the direction into the node and the direction out of it, both unit vectors. Arriving
    // along +z and leaving along +x gives a dot of 0 and a cross of 1, a right turn.
    static Turn Classify(P2 inDir, P2 outDir) {
        const double dot = Dot(inDir, outDir);
        if (dot > 0.82) return Turn::Straight;  // within about 35 degrees
        // Within about 20 degrees of straight back.
        if (dot < -0.94) return Turn::Back;
        return Cross(inDir, outDir) > 0.0 ? Turn::Right : Turn::Left;
    }

    /// The path from the end of one lane to the start of another through a node.
    Curve2 PathCurve(const LanePort& from, const LanePort& to) const {
        Curve2 curve;
        curve.p[0] = from.position;
        curve.p[3] = to.position;
        const P2 chord = to.position - from.position;
        const double length = Length(chord);
        const double lateral = std::fabs(Cross(from.direction, chord));
        // Directions within about 5 degrees and less than 5 cm of sideways shift need no controls.
        if (Dot(from.direction, to.direction) > 0.996 && lateral < 0.05) return curve;
        double s = 0.0;
        double t = 0.0;
        // A real turn gets one control where the two lane lines cross. The target's direction is
        // reversed so that t counts back from it, and both distances must be positive for the
        // crossing to lie ahead of one lane and behind the other. Crossings more than four chords
        // away would stretch the curve far out of the junction and are refused.
        if (Dot(from.direction, to.direction) < 0.82 &&
            Intersect(from.position, from.direction, to.position, to.direction * -1.0, s, t) && s > 0.5 &&
            t > 0.5 && s < 4.0 * length && t < 4.0 * length) {
            curve.controls = 1;
            curve.p[1] = from.position + from.direction * s;
            return curve;
        }
        // The rest, such as a sideways shift or a U-turn with its parallel lines, gets two
        // controls that keep the direction at each end. The lower limit keeps the controls off the
        // ends when the gap is tiny.
        const double reach = std::max(length, 2.0) / 3.0;
        curve.controls = 2;
        curve.p[1] = from.position + from.direction * reach;
        curve.p[2] = to.position - to.direction * reach;
        return curve;
    }

    void MakeJunction(int node, int lanes) {
        const std::vector<Arm>& arms = arms_[static_cast<std::size_t>(node)];
        // Two arms make a bend and a single one a turning loop, both stored as a Bend without an
        // intersection number.
        const bool intersection = arms.size() >= 3;
        const int roadId = static_cast<int>(out_.Roads.size());
        // This reference stays valid only while no other road is added, and nothing below adds
        // one.
        RoadBlueprint& road = out_.Roads.emplace_back();
        const GroundPoint& centre = graph_.Nodes()[static_cast<std::size_t>(node)];
        road.Kind = intersection ? RoadKind::Intersection : RoadKind::Bend;
        road.IntersectionID = intersection ? out_.IntersectionCount++ : -1;
        road.Name = (intersection ? "Intersection " : "Bend ") + std::to_string(roadId);
        road.CentreStart = road.CentreEnd = Lift({centre.X, centre.Z});
        road.HalfWidth = static_cast<float>(LaneNetworkBuilder::JunctionRadius(lanes) + 2.0);
        road.LanesPerDirection = lanes;
        out_.SurfaceSamples.push_back({centre.X, centre.Z, road.HalfWidth + 1.0});

        std::vector<std::vector<LanePort>> incoming(arms.size());
        std::vector<std::vector<LanePort>> outgoing(arms.size());
        std::vector<P2> outward(arms.size());
        for (std::size_t i = 0; i < arms.size(); ++i)
            Ports(arms[i], incoming[i], outgoing[i], outward[i]);

        // Points into the port lists above, which are complete by now and must not grow while
        // paths are in use.
        struct Path {
            const LanePort* from;
            const LanePort* to;
            Turn turn;
        };
        std::vector<Path> paths;
        for (std::size_t i = 0; i < arms.size(); ++i) {
            const int inCount = static_cast<int>(incoming[i].size());
            for (std::size_t j = 0; j < arms.size(); ++j) {
                const bool same = i == j;
                // An arm is paired with itself only at a lone road end, where traffic has to turn
                // round.
                if (same && arms.size() > 1) continue;
                const Turn turn = same ? Turn::Back : Classify(outward[i] * -1.0, outward[j]);
                // Two different arms that fold back on each other get no path between them.
                if (turn == Turn::Back && !same) continue;
                const int outCount = static_cast<int>(outgoing[j].size());
                for (int k = 0; k < inCount; ++k) {
                    std::vector<int> targets;
                    if (!intersection) {
                        // A bend (or a turning loop at a lone road end) keeps every lane, spreading
                        // onto extra lanes or merging from surplus ones.
                        targets.push_back(std::min(k, outCount - 1));
                        // The outermost arriving lane also feeds the extra ones: from two lanes to
                        // three, lane 0 leads to 0 and lane 1 to 1 and 2. From three lanes to one,
                        // all three lead to 0.
                        if (k == inCount - 1) {
                            for (int m = k + 1; m < outCount; ++m)
                                targets.push_back(m);
                        }
                    } else if (turn == Turn::Straight) {
                        // Going straight on, surplus lanes share the outermost one. Left turns use
                        // only the innermost lanes and right turns only the outermost, so a middle
                        // lane can only go straight, while a single lane may do all three.
                        targets.push_back(std::min(k, outCount - 1));
                    } else if (turn == Turn::Left && k == 0) {
                        targets.push_back(0);
                    } else if (turn == Turn::Right && k == inCount - 1) {
                        targets.push_back(outCount - 1);
                    }
                    for (int m : targets)
                        paths.push_back({&incoming[i][static_cast<std::size_t>(k)],
                                         &outgoing[j][static_cast<std::size_t>(m)], turn});
                }
            }
        }
        for (const Path& path : paths) {
            LaneBlueprint lane = MakeLane(PathCurve(*path.from, *path.to));
            if (intersection) {
                // Right turns go without waiting, while straight and left paths wait for the
                // intersection to clear. On bends both flags keep their defaults.
                lane.DontWaitForThisLane = path.turn == Turn::Right;
                lane.WaitForClearIntersection = !lane.DontWaitForThisLane;
            }
            // The path lane is linked on both sides: it leads to the departing lane here, and the
            // arriving lane is pointed at it below.
            lane.JointLanes.emplace_back(path.to->road, path.to->lane);
            const int laneId = static_cast<int>(out_.Roads[static_cast<std::size_t>(roadId)].Lanes.size());
            out_.Roads[static_cast<std::size_t>(roadId)].Lanes.push_back(lane);
            AddJoint(path.from->road, path.from->lane, roadId, laneId);
        }
    }

    const RoadGraph& graph_;
    const TerrainField& terrain_;
    std::vector<Piece> pieces_;
    // Indexed by node, with an empty list where no piece ends.
    std::vector<std::vector<Arm>> arms_;
    LaneNetworkBuilder::Output out_;
};

}  // namespace

LaneNetworkBuilder::Output LaneNetworkBuilder::Build(const RoadGraph& graph, const TerrainField& terrain) {
    return Builder(graph, terrain).Run();
}

// CutEdge stops the roads at this distance from the node, so the paths through a junction have to
// bridge the space inside it.
double LaneNetworkBuilder::JunctionRadius(int lanesPerDirection) {
    return lanesPerDirection * kLaneWidth + 5.0;
}

// The outer lane's far side plus a metre of margin.
double LaneNetworkBuilder::RoadHalfWidth(int lanesPerDirection) {
    return lanesPerDirection * kLaneWidth + 1.0;
}

// Everything written here derives from the ends and controls, so it must run again if those
// change.
void LaneNetworkBuilder::BakeLane(LaneBlueprint& lane) {
    const Vector3& p0 = lane.Start;
    const Vector3& p1 = lane.Controls[0];
    const Vector3& p2 = lane.Controls[1];
    const Vector3& p3 = lane.End;
    constexpr int accuracy = LaneBezierHandler::kTrafficAccuracy;
    if (lane.ControlCount >= 2) {
        lane.StoredLength = Bezier::GetLength(p0, p1, p2, p3, accuracy);
    } else if (lane.ControlCount == 1) {
        lane.StoredLength = Bezier::GetLength(p0, p1, p3, accuracy);
    } else {
        lane.StoredLength = Vector3::Distance(p0, p3);
    }
    for (std::size_t i = 0; i < lane.StoredDirections.size(); ++i) {
        // Evenly spaced in the curve's parameter, not in distance: slot 2 holds the direction at t
        // = 0.4, which on a bent lane need not be 40% of its length.
        const float t = static_cast<float>(i) / 5.0f;
        Vector3 along = lane.ControlCount >= 2   ? Bezier::GetFirstDerivative(p0, p1, p2, p3, t)
                        : lane.ControlCount == 1 ? Bezier::GetFirstDerivative(p0, p1, p3, t)
                                                 : p3 - p0;
        // The derivative vanishes where a control lies on its end, and the chord then supplies the
        // direction.
        along = along.SqrMagnitude() > 1e-8f ? along.Normalized() : (p3 - p0).Normalized();
        lane.StoredDirections[i] = Quaternion::LookRotation(along);
    }
}

}  // namespace tr

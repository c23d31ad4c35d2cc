#include "content/world/RoadLooks.h"

#include <algorithm>
#include <cmath>
#include <map>
#include <string>

#include "content/world/RoadCentreLine.h"
#include "content/world/WorldConstants.h"
#include "content/world/WorldTiles.h"
#include "platform/render/InstancedRenderer.h"
#include "platform/render/MeshRenderer.h"
#include "platform/render/SolidBuilder.h"
#include "platform/scene/Scene.h"

namespace tr {
namespace {

// Lifts over the road collider: the asphalt a few centimetres, so that the ground never shows
// through it, and the paint a little more.
constexpr float kAsphaltLift = 0.03f;
constexpr float kPaintLift = 0.07f;
/// The pavement's lift over the ground it lies on.
constexpr float kPavementLift = 0.04f;

constexpr Color kAsphalt{0.22f, 0.22f, 0.24f};
constexpr Color kPavement{0.60f, 0.59f, 0.56f};
constexpr Color kKerb{0.74f, 0.74f, 0.72f};
constexpr Color kWhitePaint{0.93f, 0.93f, 0.90f};
constexpr Color kYellowPaint{0.95f, 0.76f, 0.18f};

/// Distance over which a paint line is laid as one straight quad, metres.
constexpr float kPaintStep = 3.0f;
/// Dashed lines: painted, then blank, metres.
constexpr float kDash = 3.0f;
constexpr float kGap = 6.0f;

/// A point of a road's centre line with its ground direction.
struct Station {
    Vector3 at;
    Vector3 right;
};

/// The road's length along its centre line, metres (sampled).
float CentreLength(const RoadBlueprint& road) {
    float length = 0.0f;
    Vector3 last = RoadCentrePoint(road, 0.0f);
    for (int i = 1; i <= 24; ++i) {
        const Vector3 next = RoadCentrePoint(road, static_cast<float>(i) / 24.0f);
        length += Vector3::Distance(last, next);
        last = next;
    }
    return length;
}

/// Per-tile builders of the road meshes: the full one; a middle one without dashes, crossings and
/// kerb faces; a far one without any paint.
class TileSurfaces {
public:
    struct Levels {
        SolidBuilder full{"Road"};
        SolidBuilder middle{"Road middle"};
        SolidBuilder far{"Road far"};
    };

    SolidBuilder& Full(const Vector3& at) { return At(at).full; }
    SolidBuilder& Middle(const Vector3& at) { return At(at).middle; }
    /// Every level (the asphalt and the pavement tops are in each).
    template <typename Add>
    void Both(const Vector3& at, Add add) {
        Levels& levels = At(at);
        add(levels.full);
        add(levels.middle);
        add(levels.far);
    }
    std::map<int, Levels>& All() { return tiles_; }

private:
    Levels& At(const Vector3& at) { return tiles_[WorldTiles::IndexOf(at.x, at.z)]; }
    std::map<int, Levels> tiles_;
};

/// Walks a road's centre line by distance, giving points on the road surface.
class RoadWalker {
public:
    RoadWalker(const RoadBlueprint& road, const TerrainField& terrain)
        : road_(road), terrain_(terrain), length_(CentreLength(road)) {}

    float Length() const { return length_; }
    /// The station `distance` metres from the start (clamped to the road).
    Station At(float distance) const {
        const float t = std::clamp(distance / std::max(length_, 0.01f), 0.0f, 1.0f);
        const Vector3 at = RoadCentrePoint(road_, t);
        const Vector3 ahead = RoadCentrePoint(road_, std::min(1.0f, t + 0.002f)) -
                              RoadCentrePoint(road_, std::max(0.0f, t - 0.002f));
        const Vector3 dir = Vector3{ahead.x, 0.0f, ahead.z}.Normalized();
        return {at, {dir.z, 0.0f, -dir.x}};
    }
    /// The road surface `offset` metres right of the centre at a station, lifted by `lift`.
    Vector3 Surface(const Station& s, float offset, float lift) const {
        const Vector3 p = s.at + s.right * offset;
        return {p.x, static_cast<float>(terrain_.RoadSurfaceHeight(p.x, p.z)) + lift, p.z};
    }
    /// The ground (the terrain's own surface) `offset` metres right of the centre, lifted by `lift`.
    Vector3 Ground(const Station& s, float offset, float lift) const {
        const Vector3 p = s.at + s.right * offset;
        return {p.x, static_cast<float>(terrain_.TerrainHeight(p.x, p.z)) + lift, p.z};
    }
    /// How far apart stations must be for the surface to follow the road, metres.
    float Step() const { return road_.CentreControlCount > 0 ? 4.0f : 12.0f; }

private:
    const RoadBlueprint& road_;
    const TerrainField& terrain_;
    float length_;
};

Color Tinted(const Color& c, std::size_t road) {
    const float k = 0.96f + 0.08f * static_cast<float>((road * 2654435761u >> 8) % 17) / 16.0f;
    return {c.r * k, c.g * k, c.b * k, 1.0f};
}

/// The station `along` metres from the road's start, running straight on past its ends.
Station CentreAt(const RoadWalker& walker, float along) {
    Station at = walker.At(along);
    const Vector3 forward{-at.right.z, 0.0f, at.right.x};
    if (along < 0.0f) at.at = at.at + forward * along;
    if (along > walker.Length()) at.at = at.at + forward * (along - walker.Length());
    return at;
}

/// Where a road's centre line passes from one tile to the next, metres along it, found once so that
/// every level cuts its strips at the same places. The metre past each end stays with the end's
/// tile (at a map edge the next tile is on the far side of the map).
std::vector<float> TileCrossings(const RoadWalker& walker) {
    auto tileAt = [&](float along) {
        const Vector3 at = walker.At(std::clamp(along, 0.01f, walker.Length() - 0.01f)).at;
        return WorldTiles::IndexOf(at.x, at.z);
    };
    std::vector<float> crossings;
    for (float along = 0.0f; along < walker.Length(); along += 1.0f) {
        const float next = std::min(along + 1.0f, walker.Length());
        if (tileAt(along) == tileAt(next)) continue;
        float low = along, high = next;
        for (int i = 0; i < 20; ++i) {
            const float middle = (low + high) * 0.5f;
            (tileAt(middle) == tileAt(low) ? low : high) = middle;
        }
        crossings.push_back(high);
    }
    return crossings;
}

/// The asphalt of an ordinary road as strips of cross sections about `step` metres apart (a metre
/// past each end, as the collider's surface reaches), cut where the road passes from tile to tile.
void RoadAsphalt(const RoadBlueprint& road, const RoadWalker& walker, float step,
                 const std::vector<float>& crossings, const Color& colour,
                 std::map<int, TileSurfaces::Levels>& tiles, bool full) {
    const float length = walker.Length();
    const int count = std::max(1, static_cast<int>(std::ceil((length + 2.0f) / step)));
    std::vector<float> sections;
    for (int i = 0; i <= count; ++i)
        sections.push_back(-1.0f + (length + 2.0f) * static_cast<float>(i) / static_cast<float>(count));
    sections.insert(sections.end(), crossings.begin(), crossings.end());
    std::sort(sections.begin(), sections.end());
    std::vector<Vector3> left, right;
    auto flush = [&](int tile) {
        if (left.size() < 2) return;
        for (SolidBuilder* builder :
             full ? std::vector{&tiles[tile].full} : std::vector{&tiles[tile].middle, &tiles[tile].far}) {
            builder->SetColor(colour);
            builder->Strip(left, right, Vector3::Up());
        }
    };
    const Vector3 start = walker.At(std::min(0.01f, length * 0.5f)).at;
    int runTile = WorldTiles::IndexOf(start.x, start.z);
    for (float along : sections) {
        const Station at = CentreAt(walker, along);
        left.push_back(walker.Surface(at, -road.HalfWidth, kAsphaltLift));
        right.push_back(walker.Surface(at, road.HalfWidth, kAsphaltLift));
        const bool border = std::find(crossings.begin(), crossings.end(), along) != crossings.end();
        if (border) {
            // The section on the border ends this tile's strip and starts the next one's.
            flush(runTile);
            left = {left.back()};
            right = {right.back()};
            const Vector3 beyond = walker.At(std::min(along + 0.01f, length - 0.01f)).at;
            runTile = WorldTiles::IndexOf(beyond.x, beyond.z);
        }
    }
    flush(runTile);
}

/// A junction's disc of asphalt, `segments` round.
void JunctionAsphalt(const RoadBlueprint& junction, const TerrainField& terrain, int segments,
                     const Color& colour, SolidBuilder& builder) {
    std::vector<Vector3> rim;
    for (int s = 0; s < segments; ++s) {
        const float a = 6.2831853f * static_cast<float>(s) / static_cast<float>(segments);
        const float x = junction.CentreStart.x + std::cos(a) * junction.HalfWidth;
        const float z = junction.CentreStart.z + std::sin(a) * junction.HalfWidth;
        rim.push_back({x, static_cast<float>(terrain.RoadSurfaceHeight(x, z)) + kAsphaltLift, z});
    }
    builder.SetColor(colour);
    builder.Face(rim, Vector3::Up());
}

/// The asphalt of every road and junction in both levels; the far one with sections twice as far
/// apart and rounder junctions halved.
void AddAsphalt(const MapBlueprint& map, TileSurfaces& tiles) {
    for (std::size_t r = 0; r < map.Roads.size(); ++r) {
        const RoadBlueprint& road = map.Roads[r];
        const Color colour = Tinted(kAsphalt, r);
        if (road.IntersectionID >= 0 || road.Kind == RoadKind::Bend) {
            // note: the disc's rim is the collider's (24 sides); the far one's 12 sides lie inside
            // it by at most 3 % of the radius.
            TileSurfaces::Levels& levels =
                tiles.All()[WorldTiles::IndexOf(road.CentreStart.x, road.CentreStart.z)];
            JunctionAsphalt(road, *map.Terrain, 24, colour, levels.full);
            JunctionAsphalt(road, *map.Terrain, 12, colour, levels.middle);
            JunctionAsphalt(road, *map.Terrain, 12, colour, levels.far);
            continue;
        }
        const RoadWalker walker(road, *map.Terrain);
        const std::vector<float> crossings = TileCrossings(walker);
        RoadAsphalt(road, walker, walker.Step(), crossings, colour, tiles.All(), true);
        RoadAsphalt(road, walker, walker.Step() * 2.0f, crossings, colour, tiles.All(), false);
    }
}

/// A painted line `width` wide at `offset` from the centre, solid or dashed, over [from, to] metres.
void PaintLine(const RoadWalker& walker, TileSurfaces& tiles, float offset, float width, bool dashed,
               float from, float to, const Color& colour, bool far = false) {
    const float period = kDash + kGap;
    // The far level's long lines follow the road in the asphalt's own steps.
    const float step = far ? walker.Step() : kPaintStep;
    for (float s = from; s < to - 0.05f;) {
        float end = std::min({to, s + step});
        if (dashed) {
            const float inPeriod = std::fmod(s, period);
            if (inPeriod >= kDash) {
                s += period - inPeriod;
                continue;
            }
            end = std::min(end, s + (kDash - inPeriod));
        }
        const Station a = walker.At(s), b = walker.At(end);
        const float h = width * 0.5f;
        const Vector3 p0 = walker.Surface(a, offset - h, kPaintLift),
                      p1 = walker.Surface(a, offset + h, kPaintLift);
        const Vector3 p2 = walker.Surface(b, offset + h, kPaintLift),
                      p3 = walker.Surface(b, offset - h, kPaintLift);
        SolidBuilder& builder = far ? tiles.Middle((p0 + p2) * 0.5f) : tiles.Full((p0 + p2) * 0.5f);
        builder.SetColor(colour);
        builder.Face({p0, p1, p2, p3}, Vector3::Up());
        s = end;
    }
}

/// A solid line in the full and the middle level (the centre and edge lines, which still read a few
/// hundred metres off).
void PaintLongLine(const RoadWalker& walker, TileSurfaces& tiles, float offset, float width, float from,
                   float to, const Color& colour) {
    PaintLine(walker, tiles, offset, width, false, from, to, colour);
    PaintLine(walker, tiles, offset, width, false, from, to, colour, true);
}

/// Whether a road's start (or end) runs into a junction with three or more arms.
bool EndsAtIntersection(const MapBlueprint& map, const Vector3& end) {
    for (const RoadBlueprint& other : map.Roads) {
        if (other.IntersectionID < 0) continue;
        if (Vector3::Distance(Vector3{end.x, 0, end.z},
                              Vector3{other.CentreStart.x, 0, other.CentreStart.z}) < other.HalfWidth + 4.0f)
            return true;
    }
    return false;
}

/// Stop line and, on streets, a zebra crossing at a road end that meets an intersection. `atEnd`
/// picks the road's end (its forward lanes arrive there) or its start (the others arrive).
void JunctionPaint(const RoadBlueprint& road, const RoadWalker& walker, TileSurfaces& tiles, bool atEnd) {
    const float lanes = static_cast<float>(road.LanesPerDirection) * static_cast<float>(kLaneWidth);
    const float side = atEnd ? 1.0f : -1.0f;
    auto along = [&](float fromEnd) { return atEnd ? walker.Length() - fromEnd : fromEnd; };
    // The stop line across the arriving lanes, then the crossing beyond it.
    const float stopAt = road.Kind == RoadKind::Street ? 6.5f : 2.0f;
    const float a = std::min(along(stopAt), along(stopAt + 0.45f)),
                b = std::max(along(stopAt), along(stopAt + 0.45f));
    PaintLine(walker, tiles, side * (0.3f + lanes) * 0.5f + side * 0.15f, lanes - 0.3f, false, a, b,
              kWhitePaint);
    if (road.Kind != RoadKind::Street) return;
    const float c = std::min(along(2.0f), along(5.5f)), d = std::max(along(2.0f), along(5.5f));
    for (float x = -road.HalfWidth + 0.8f; x < road.HalfWidth - 0.5f; x += 1.0f)
        PaintLine(walker, tiles, x + 0.25f, 0.5f, false, c, d, kWhitePaint);
}

bool HasRoadPavements(const RoadBlueprint& road) {
    return road.IntersectionID < 0 && RoadLooks::HasPavements(road.Kind);
}

/// The markings of an ordinary road.
void AddMarkings(const MapBlueprint& map, const RoadBlueprint& road, const RoadWalker& walker,
                 TileSurfaces& tiles) {
    const float length = walker.Length();
    const bool mountain = road.Kind == RoadKind::MountainRoad;
    const bool startJunction = HasRoadPavements(road) && EndsAtIntersection(map, road.CentreStart);
    const bool endJunction = HasRoadPavements(road) && EndsAtIntersection(map, road.CentreEnd);
    const float from = startJunction ? 7.0f : 0.0f, to = endJunction ? length - 7.0f : length;
    if (mountain) {
        PaintLine(walker, tiles, 0.0f, 0.14f, true, from, to, kYellowPaint);
    } else {
        PaintLongLine(walker, tiles, -0.14f, 0.12f, from, to, kYellowPaint);
        PaintLongLine(walker, tiles, 0.14f, 0.12f, from, to, kYellowPaint);
    }
    for (int k = 1; k < road.LanesPerDirection; ++k) {
        const float offset = static_cast<float>(k * kLaneWidth);
        PaintLine(walker, tiles, offset, 0.15f, true, from, to, kWhitePaint);
        PaintLine(walker, tiles, -offset, 0.15f, true, from, to, kWhitePaint);
    }
    if (!RoadLooks::HasPavements(road.Kind)) {
        const float edge = road.HalfWidth - 0.45f;
        PaintLongLine(walker, tiles, edge, 0.15f, 0.0f, length, kWhitePaint);
        PaintLongLine(walker, tiles, -edge, 0.15f, 0.0f, length, kWhitePaint);
    }
    if (startJunction) JunctionPaint(road, walker, tiles, false);
    if (endJunction) JunctionPaint(road, walker, tiles, true);
}

/// A kerb and the pavement behind it beside a road, between two stations, on side -1 (left) or 1
/// (right). The kerb stone stands on the road's edge; the pavement lies on the ground itself, where
/// a vehicle that leaves the road comes to stand (the roads' colliders end at the kerb).
void PavementPiece(const RoadWalker& walker, TileSurfaces& tiles, float halfWidth, float side,
                   const Station& a, const Station& b, bool capStart, bool capEnd) {
    const float inner = side * halfWidth, kerb = side * (halfWidth + RoadLooks::kKerbWidth);
    const float outer = side * (halfWidth + RoadLooks::kPavementWidth);
    const float kerbTop = kAsphaltLift + RoadLooks::kKerbHeight;
    const Vector3 ai = walker.Surface(a, inner, kerbTop), bi = walker.Surface(b, inner, kerbTop);
    const Vector3 ak = walker.Surface(a, kerb, kerbTop), bk = walker.Surface(b, kerb, kerbTop);
    const Vector3 ap = walker.Ground(a, kerb, kPavementLift), bp = walker.Ground(b, kerb, kPavementLift);
    const Vector3 ao = walker.Ground(a, outer, kPavementLift), bo = walker.Ground(b, outer, kPavementLift);
    const Vector3 down{0.0f, RoadLooks::kKerbHeight, 0.0f}, deep{0.0f, 0.3f, 0.0f};
    const Vector3 toRoad = a.right * -side;
    tiles.Both((ai + bo) * 0.5f, [&](SolidBuilder& builder) {
        builder.SetColor(kKerb);
        builder.Face({ai, bi, bk, ak}, Vector3::Up());
        builder.SetColor(kPavement);
        builder.Face({ap, bp, bo, ao}, Vector3::Up());
    });
    SolidBuilder& full = tiles.Full((ai + bo) * 0.5f);
    full.SetColor(kKerb);
    full.Face({ai, bi, bi - down, ai - down}, toRoad);
    full.Face({ak, bk, bp, ap}, -toRoad);
    full.SetColor(kPavement);
    full.Face({ao - deep, bo - deep, bo, ao}, -toRoad);
    const Vector3 forward = (b.at - a.at).Normalized();
    if (capStart) full.Face({ai - down, ap - deep, ao, ai}, -forward);
    if (capEnd) full.Face({bi, bo, bp - deep, bi - down}, forward);
}

bool OnMapEdge(const Vector3& point) {
    const float edge = static_cast<float>(kWorldHalfMap) - 0.5f;
    return std::fabs(point.x) > edge || std::fabs(point.z) > edge;
}

/// Both pavements of a road, closed at its ends (but open on a map edge, where the pavement runs on
/// across it).
void AddPavements(const RoadBlueprint& road, const RoadWalker& walker, TileSurfaces& tiles) {
    const float length = walker.Length();
    const int steps = std::max(1, static_cast<int>(std::ceil(length / walker.Step())));
    const bool capStart = !OnMapEdge(road.CentreStart), capEnd = !OnMapEdge(road.CentreEnd);
    for (float side : {-1.0f, 1.0f}) {
        for (int i = 0; i < steps; ++i) {
            const Station a = walker.At(length * static_cast<float>(i) / static_cast<float>(steps));
            const Station b = walker.At(length * static_cast<float>(i + 1) / static_cast<float>(steps));
            PavementPiece(walker, tiles, road.HalfWidth, side, a, b, capStart && i == 0,
                          capEnd && i + 1 == steps);
        }
    }
}

/// A road meeting a junction: the way it leaves the junction, its end there and its half width.
struct Arm {
    Vector3 outward;
    Vector3 end;
    float halfWidth = 0.0f;
    float angle = 0.0f;
};

std::vector<Arm> ArmsOf(const MapBlueprint& map, const RoadBlueprint& junction) {
    std::vector<Arm> arms;
    const Vector3 centre{junction.CentreStart.x, 0.0f, junction.CentreStart.z};
    for (const RoadBlueprint& road : map.Roads) {
        if (!HasRoadPavements(road)) continue;
        for (bool atStart : {true, false}) {
            const Vector3 end = atStart ? road.CentreStart : road.CentreEnd;
            const Vector3 flat{end.x, 0.0f, end.z};
            if (Vector3::Distance(flat, centre) > junction.HalfWidth + 4.0f) continue;
            const Vector3 inner = RoadCentrePoint(road, atStart ? 0.05f : 0.95f);
            Arm arm;
            arm.outward = Vector3{inner.x - end.x, 0.0f, inner.z - end.z}.Normalized();
            arm.end = end;
            arm.halfWidth = road.HalfWidth;
            arm.angle = std::atan2(arm.outward.x, arm.outward.z);
            arms.push_back(arm);
        }
    }
    std::sort(arms.begin(), arms.end(), [](const Arm& a, const Arm& b) { return a.angle < b.angle; });
    return arms;
}

/// Where the lines p + s u and q + t v cross (or the middle of p and q when they run parallel).
Vector3 Crossing(const Vector3& p, const Vector3& u, const Vector3& q, const Vector3& v) {
    const float det = u.x * v.z - u.z * v.x;
    if (std::fabs(det) < 0.05f) return (p + q) * 0.5f;
    const float s = ((q.x - p.x) * v.z - (q.z - p.z) * v.x) / det;
    return p + u * s;
}

Vector3 Quadratic(const Vector3& a, const Vector3& c, const Vector3& b, float t) {
    const float u = 1.0f - t;
    return a * (u * u) + c * (2.0f * u * t) + b * (t * t);
}

/// The rounded pavement between two neighbouring arms of a junction: from the kerb of arm `a` on
/// the side towards `b` round to the kerb of `b`, as a curved slab with its kerb face.
void CornerPiece(const TerrainField& terrain, TileSurfaces& tiles, const Vector3& centre, const Arm& a,
                 const Arm& b) {
    // note: arms are sorted by the angle of their outward direction, x over z, so that the next
    // arm lies on the side of (outward.z, -outward.x) of this one.
    const Vector3 sideA{a.outward.z, 0.0f, -a.outward.x}, sideB{-b.outward.z, 0.0f, b.outward.x};
    const int kSegments = 6;
    const float top = kAsphaltLift + RoadLooks::kKerbHeight;
    float gap = b.angle - a.angle;
    if (gap <= 0.0f) gap += 6.2831853f;
    // A corner under 150 degrees rounds off where the two kerbs would meet; a wider one (the
    // outside of a bend, the straight side of a T) sweeps round the junction instead.
    const bool sweep = gap > 2.6f;
    // A point of the corner `lateral` metres out from the kerb line, on the kerb (raised over the
    // road surface) or on the ground.
    auto curve = [&](float lateral, float t, bool onKerb) {
        const Vector3 p = a.end + sideA * (a.halfWidth + lateral),
                      q = b.end + sideB * (b.halfWidth + lateral);
        Vector3 at;
        if (sweep) {
            const Vector3 dp = p - centre, dq = q - centre;
            const float ap = std::atan2(dp.x, dp.z), rp = std::sqrt(dp.x * dp.x + dp.z * dp.z);
            float aq = std::atan2(dq.x, dq.z);
            const float rq = std::sqrt(dq.x * dq.x + dq.z * dq.z);
            while (aq < ap)
                aq += 6.2831853f;
            const float angle = ap + (aq - ap) * t, radius = rp + (rq - rp) * t;
            at = centre + Vector3{std::sin(angle) * radius, 0.0f, std::cos(angle) * radius};
        } else {
            at = Quadratic(p, Crossing(p, a.outward, q, b.outward), q, t);
        }
        at.y = onKerb ? static_cast<float>(terrain.RoadSurfaceHeight(at.x, at.z)) + top
                      : static_cast<float>(terrain.TerrainHeight(at.x, at.z)) + kPavementLift;
        return at;
    };
    const Vector3 down{0.0f, RoadLooks::kKerbHeight, 0.0f};
    for (int i = 0; i < kSegments; ++i) {
        const float t0 = static_cast<float>(i) / kSegments, t1 = static_cast<float>(i + 1) / kSegments;
        const Vector3 i0 = curve(0.0f, t0, true), i1 = curve(0.0f, t1, true);
        const Vector3 k0 = curve(RoadLooks::kKerbWidth, t0, true),
                      k1 = curve(RoadLooks::kKerbWidth, t1, true);
        const Vector3 p0 = curve(RoadLooks::kKerbWidth, t0, false),
                      p1 = curve(RoadLooks::kKerbWidth, t1, false);
        const Vector3 o0 = curve(RoadLooks::kPavementWidth, t0, false),
                      o1 = curve(RoadLooks::kPavementWidth, t1, false);
        const Vector3 toRoad = (i0 + i1 - o0 - o1).Normalized();
        tiles.Both((i0 + o1) * 0.5f, [&](SolidBuilder& builder) {
            builder.SetColor(kKerb);
            builder.Face({i0, i1, k1, k0}, Vector3::Up());
            builder.SetColor(kPavement);
            builder.Face({p0, p1, o1, o0}, Vector3::Up());
        });
        SolidBuilder& full = tiles.Full((i0 + o1) * 0.5f);
        full.SetColor(kKerb);
        full.Face({i0, i1, i1 - down, i0 - down}, toRoad);
        full.Face({k0, k1, p1, p0}, -toRoad);
    }
}

/// Pavement round the corners of every junction where streets or avenues meet.
void AddJunctionCorners(const MapBlueprint& map, TileSurfaces& tiles) {
    for (const RoadBlueprint& junction : map.Roads) {
        if (junction.IntersectionID < 0 && junction.Kind != RoadKind::Bend) continue;
        const std::vector<Arm> arms = ArmsOf(map, junction);
        if (arms.size() < 2) continue;
        const Vector3 centre{junction.CentreStart.x, 0.0f, junction.CentreStart.z};
        for (std::size_t i = 0; i < arms.size(); ++i)
            CornerPiece(*map.Terrain, tiles, centre, arms[i], arms[(i + 1) % arms.size()]);
    }
}

/// The street light: a pole on the pavement with an arm reaching over the road (local +x) and a
/// lamp at its end; the far version keeps the pole and the arm.
std::shared_ptr<Mesh> LightMesh(bool full) {
    constexpr Color kPole{0.30f, 0.32f, 0.34f};
    constexpr Color kGlow{1.0f, 0.95f, 0.80f};
    SolidBuilder b(full ? "Street light" : "Street light far");
    b.SetColor(kPole);
    b.Prism(Vector3::Zero(), full ? 0.11f : 0.09f, 0.07f, 7.2f, full ? 5 : 3, false);
    if (full) {
        b.Box({0.95f, 7.15f, 0.0f}, {1.9f, 0.1f, 0.1f}, true);
        b.Box({1.85f, 7.05f, 0.0f}, {0.7f, 0.16f, 0.3f}, false);
        b.BeginSubmesh();
        b.SetColor(kGlow);
        b.Quad({1.55f, 6.96f, -0.12f}, {2.15f, 6.96f, -0.12f}, {2.15f, 6.96f, 0.12f}, {1.55f, 6.96f, 0.12f},
               Vector3::Down());
    } else {
        // The arm as a single slat seen from below and above.
        b.Quad({0.0f, 7.15f, -0.06f}, {2.2f, 7.15f, -0.06f}, {2.2f, 7.15f, 0.06f}, {0.0f, 7.15f, 0.06f},
               Vector3::Down());
        b.Quad({0.0f, 7.2f, -0.06f}, {2.2f, 7.2f, -0.06f}, {2.2f, 7.2f, 0.06f}, {0.0f, 7.2f, 0.06f},
               Vector3::Up());
    }
    return b.Build();
}

/// The street lights along the city's and the towns' roads, one instanced set per tile.
void AddStreetLights(const MapBlueprint& map, SceneObject& roadsRoot) {
    std::map<int, std::vector<Matrix4x4>> byTile;
    for (const RoadBlueprint& road : map.Roads) {
        if (!HasRoadPavements(road)) continue;
        const RoadWalker walker(road, *map.Terrain);
        int count = 0;
        for (float s = 10.0f; s < walker.Length() - 10.0f; s += RoadLooks::kLightSpacing, ++count) {
            const Station at = walker.At(s);
            for (float side : {-1.0f, 1.0f}) {
                // Avenues have them on both sides, streets take turns.
                if (road.Kind != RoadKind::Avenue && (count % 2 == 0) != (side > 0.0f)) continue;
                const Vector3 base = walker.Ground(at, side * (road.HalfWidth + 0.6f), kPavementLift);
                const Vector3 towardsRoad = at.right * -side;
                const float yaw = std::atan2(-towardsRoad.z, towardsRoad.x) * 57.2957795f;
                byTile[WorldTiles::IndexOf(base.x, base.z)].push_back(
                    Matrix4x4::TRS(base, Quaternion::Euler(0.0f, yaw, 0.0f), Vector3::One()));
            }
        }
    }
    static const std::shared_ptr<Mesh> full = LightMesh(true);
    static const LodLevel far{LightMesh(false), 0.3f};
    static const std::vector<std::shared_ptr<Material>> materials{
        Material::Create("Street Light", Color::White()), Material::Create("Lamp", Color::White(), false)};
    for (auto& [tile, placements] : byTile) {
        SceneObject& object =
            roadsRoot.GetScene().Create("Lights " + WorldTiles::Name(tile), &roadsRoot.GetTransform());
        auto& renderer = object.AddComponent<InstancedRenderer>(full, materials);
        renderer.SetInstances(std::move(placements));
        renderer.lodLevels = {far};
        renderer.maxDrawDistance = RoadLooks::kLightDrawDistance;
        renderer.repeatsAcrossWorldEdges = true;
    }
}

}  // namespace

const std::shared_ptr<Material>& RoadLooks::Surface() {
    static const std::shared_ptr<Material> material = [] {
        auto road = Material::Create("Road", Color::White());
        // note: the ground runs on under the roads; drawn after them, its hidden pixels cost little.
        road->order = DrawOrder::First;
        return road;
    }();
    return material;
}

void RoadLooks::AddMerged(const MapBlueprint& map, SceneObject& roadsRoot) {
    TileSurfaces tiles;
    AddAsphalt(map, tiles);
    for (const RoadBlueprint& road : map.Roads) {
        if (road.IntersectionID >= 0 || road.Kind == RoadKind::Bend) continue;
        const RoadWalker walker(road, *map.Terrain);
        AddMarkings(map, road, walker, tiles);
        if (HasRoadPavements(road)) AddPavements(road, walker, tiles);
    }
    AddJunctionCorners(map, tiles);
    for (auto& [tile, slot] : tiles.All()) {
        std::shared_ptr<Mesh> full = slot.full.Build(), middle = slot.middle.Build(), far = slot.far.Build();
        if (full->indices.empty()) continue;
        SceneObject& object =
            roadsRoot.GetScene().Create("Tile " + WorldTiles::Name(tile), &roadsRoot.GetTransform());
        auto& renderer = object.AddComponent<MeshRenderer>(full, Surface());
        // note: a 15 cm dash is under a pixel wide by the distance the middle level's error
        // switches at, and the long lines by the far level's. A tile with only paint in it has no
        // cheaper levels and is drawn in full to the end.
        if (!far->indices.empty()) renderer.lodLevels = {{middle, 0.35f}, {far, 1.5f}};
        renderer.repeatsAcrossWorldEdges = true;
    }
    AddStreetLights(map, roadsRoot);
}

}  // namespace tr

/*
 * Flattens a lane network into one byte sequence and folds it into a 64-bit number, so that two
 * networks can be compared by a single value. `Serialize` walks the roads and their lanes while a
 * small writer appends each field to one shared buffer, which `Hash` then reads front to back. The
 * order and width of the writes are part of the result: adding, removing or moving one changes the
 * hash of networks whose data is still the same.
 */
#include "traffic/LaneNetworkHash.h"

#include <bit>
#include <string>

namespace tr {

namespace {

class ByteWriter {
public:
    explicit ByteWriter(std::vector<std::uint8_t>& bytes) : bytes_(bytes) {}

    // Shifting puts the low byte first whatever the byte order of the host: 0x01020304 is stored
    // as 04 03 02 01.
    void U32(std::uint32_t value) {
        for (int shift = 0; shift < 32; shift += 8)
            bytes_.push_back(static_cast<std::uint8_t>(value >> shift));
    }
    void I32(int value) { U32(static_cast<std::uint32_t>(value)); }
    void Bool(bool value) { bytes_.push_back(value ? 1 : 0); }
    // Bits are written, not values, so 0.0 and -0.0 give different bytes although they compare
    // equal as floats.
    void Float(float value) { U32(std::bit_cast<std::uint32_t>(value)); }
    void Vec(const Vector3& v) {
        Float(v.x);
        Float(v.y);
        Float(v.z);
    }
    void Quat(const Quaternion& q) {
        Float(q.x);
        Float(q.y);
        Float(q.z);
        Float(q.w);
    }
    // The length goes first so that neighbouring strings cannot run together: "ab" then "c"
    // differs from "a" then "bc".
    void Text(const std::string& text) {
        U32(static_cast<std::uint32_t>(text.size()));
        bytes_.insert(bytes_.end(), text.begin(), text.end());
    }
    /// A point object: a presence byte, then its name and world position.
    void Point(const SceneObject* point) {
        Bool(point != nullptr);
        if (!point) return;
        Text(point->Name());
        Vec(point->GetTransform().Position());
    }

private:
    std::vector<std::uint8_t>& bytes_;
};

void WriteCurve(ByteWriter& out, const LaneBezierHandler* curve) {
    out.Bool(curve != nullptr);
    if (!curve) return;
    out.Point(&curve->GetObject());
    out.Point(curve->EndPoint.Get());
    out.Bool(curve->IsStartPoint);
    out.Bool(curve->IsIntersection);
    out.Bool(curve->WaitForClearIntersection);
    out.Bool(curve->DontWaitForThisLane);
    out.U32(static_cast<std::uint32_t>(curve->BezierPoints.size()));
    for (const Handle<SceneObject>& control : curve->BezierPoints)
        out.Point(control.Get());
    out.U32(static_cast<std::uint32_t>(curve->JointLanes.size()));
    for (const Handle<SceneObject>& joint : curve->JointLanes)
        out.Point(joint.Get());
    // `CachedPoints` and `CachedDir` have a fixed size, so unlike the two lists above they need no
    // count in front.
    for (const Vector3& point : curve->CachedPoints)
        out.Vec(point);
    out.Float(curve->CachedLength);
    for (const Quaternion& direction : curve->CachedDir)
        out.Quat(direction);
}

void WriteLane(ByteWriter& out, const Lane& lane) {
    out.Point(lane.StartLane.Get());
    out.Point(lane.EndLane.Get());
    out.I32(lane.RoadID);
    out.I32(lane.JointLaneCount);
    out.Bool(lane.WaitForClearIntersection);
    out.Bool(lane.DontWaitForThisLane);
    out.U32(static_cast<std::uint32_t>(lane.JointLanes.size()));
    for (const JointLaneData& joint : lane.JointLanes) {
        out.I32(joint.RoadID);
        out.I32(joint.LaneID);
    }
    WriteCurve(out, lane.Bezier.Get());
}

}  // namespace

std::vector<std::uint8_t> LaneNetworkHash::Serialize(const MapTrafficData& network) {
    std::vector<std::uint8_t> bytes;
    ByteWriter out(bytes);
    // The stored count and the real list size are both written, so a mismatch between them shows
    // in the hash.
    out.I32(network.RoadCount);
    out.U32(static_cast<std::uint32_t>(network.RoadData.size()));
    for (const Road& road : network.RoadData) {
        out.Point(road.RoadObj.Get());
        out.I32(road.LaneCount);
        out.I32(road.IntersectionID);
        out.U32(static_cast<std::uint32_t>(road.Lanes.size()));
        for (const Lane& lane : road.Lanes)
            WriteLane(out, lane);
    }
    return bytes;
}

std::uint64_t LaneNetworkHash::Hash(const std::vector<std::uint8_t>& bytes) {
    std::uint64_t hash = 0xcbf29ce484222325ull;
    for (std::uint8_t byte : bytes) {
        // FNV-1a needs the XOR before the multiply. The product wraps modulo 2^64, and empty input
        // returns the starting value.
        hash ^= byte;
        hash *= 0x100000001b3ull;
    }
    return hash;
}

std::uint64_t LaneNetworkHash::Hash(const MapTrafficData& network) { return Hash(Serialize(network)); }

}  // namespace tr

/*
 * Begin projects the player onto the ground plane once a frame and stores position, forward and
 * right; Yields and HoldsJunctionEntry then measure points along those axes and reject what lies
 * outside. Both answer false until a Begin call finds a sounding siren and a usable heading.
 */
#include "traffic/SirenCorridor.h"

#include <algorithm>
#include <cmath>

namespace tr {
namespace {

Vector3 Flat(const Vector3& v) { return {v.x, 0.0f, v.z}; }

/// Sideways offset, metres, below which the player counts as straight behind a vehicle.
constexpr float kStraightBehind = 0.5f;

}  // namespace

void SirenCorridor::Begin(const Vector3& playerPosition, const Vector3& playerForward) {
    player_ = Flat(playerPosition);
    const Vector3 flat = Flat(playerForward);
    const float length = flat.Magnitude();
    // The length test also protects the division below: a near-vertical heading flattens to almost
    // nothing.
    active_ = sounding_ && length > 1e-3f;
    if (!active_) return;
    forward_ = flat / length;
    right_ = RightOf(forward_);
}

bool SirenCorridor::Yields(const Vector3& lanePosition, const Vector3& laneForward, float* outSide) const {
    if (!active_) return false;
    const Vector3 offset = Flat(lanePosition) - player_;
    const float ahead = Vector3::Dot(offset, forward_);
    if (ahead < -Setting.PassedMargin || ahead > Setting.Range) return false;
    if (std::fabs(Vector3::Dot(offset, right_)) > Setting.BandHalfWidth) return false;
    if (std::fabs(Vector3::Dot(laneForward, forward_)) < Setting.MinAlignment) return false;
    // Away from the player: a vehicle right of the player (seen along its own travel) moves right.
    const float beside = Vector3::Dot(offset, RightOf(laneForward));
    // Within half a metre of straight behind, the vehicle goes right.
    if (outSide) *outSide = beside < -kStraightBehind ? -1.0f : 1.0f;
    return true;
}

bool SirenCorridor::HoldsJunctionEntry(const Vector3& entry, const Vector3& entryForward) const {
    if (!active_) return false;
    const Vector3 offset = Flat(entry) - player_;
    const float ahead = Vector3::Dot(offset, forward_);
    if (ahead < -Setting.JunctionPassed || ahead > Setting.Range) return false;
    if (std::fabs(Vector3::Dot(offset, right_)) > Setting.JunctionReach) return false;
    // The dot product is signed here, unlike in Yields, so oncoming entries (-1) wait as crossing
    // ones (0) do.
    return Vector3::Dot(entryForward, forward_) < Setting.MinAlignment;
}

float SirenCorridor::EdgeShift(float halfWidth) const {
    // Half width 0.9 gives 1.75 - 0.9 - 0.1 = 0.75 m; a vehicle too wide for the lane gets 0.
    return std::max(0.0f, Setting.LaneHalfWidth - halfWidth - Setting.EdgeMargin);
}

}  // namespace tr

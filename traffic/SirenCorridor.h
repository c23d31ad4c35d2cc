#pragma once

#include "platform/core/Vector3.h"

namespace tr {

/// Tunables of the way traffic opens for the player's siren.
///
/// note: the range follows from the closing speed and the time a vehicle needs to make room. The
/// fastest police bike reaches about 56 m/s and traffic runs at 15 m/s, so an oncoming vehicle
/// closes at up to 71 m/s. A vehicle needs about 1 s to make room: 0.9 s to move 0.9 m to its
/// lane's edge at 1 m/s, while it slows from full to yield speed in 0.7 s. 71 m/s × 1 s = 71 m;
/// 100 m leaves a third more for the check cadence and a player who accelerates. It also stays
/// inside the 150 m of the near calculation modes, so parked and far vehicles never take part.
struct SirenCorridorSetting {
    /// How far ahead of the player traffic makes way, metres.
    float Range = 100.0f;
    /// A vehicle goes back to its lane once the player is this far past it, metres: half the
    /// longest traffic vehicle (5.75 m) and half a bike, with room to spare.
    float PassedMargin = 8.0f;
    /// Half the width of the band round the player's path that holds the player's lane and the
    /// lane on either side, metres (one and a half lanes of 3.5 m).
    float BandHalfWidth = 5.25f;
    /// Half the width of one traffic lane, metres.
    float LaneHalfWidth = 1.75f;
    /// Room kept between a vehicle that made way and its lane's edge, metres.
    float EdgeMargin = 0.1f;
    /// How fast a vehicle moves sideways, over and back, metres per second.
    float ShiftSpeed = 1.0f;
    /// The speed a vehicle that makes way slows to, a fraction of full speed (4.5 m/s).
    float YieldSpeed = 0.3f;
    /// Least |cos| of the angle between a lane and the player's heading for the lane to run along
    /// the player's path (45°); crossing roads are left alone.
    float MinAlignment = 0.7f;
    /// A junction entry this close to the player's path, sideways, is held, metres (the widest
    /// junction's radius, 12 m, with the entries' lane offsets).
    float JunctionReach = 20.0f;
    /// A junction is let go once the player is this far past its entry, metres.
    float JunctionPassed = 15.0f;
};

/// The corridor that traffic opens while the player's siren sounds: which vehicles ahead of the
/// player, on the player's lane or the lane either side, move to their lane's edge and slow down,
/// and which junction entries wait until the player is through. It judges positions only; the
/// traffic manager moves the vehicles. All positions are compared flat (heights ignored).
class SirenCorridor {
public:
    SirenCorridorSetting Setting;

    /// Whether the player's siren sounds.
    void SetSounding(bool sounding) { sounding_ = sounding; }
    bool Sounding() const { return sounding_; }
    /// Once a frame: where the player is and heads (any length; a vertical heading opens nothing).
    void Begin(const Vector3& playerPosition, const Vector3& playerForward);
    /// The siren sounds and the player has a heading this frame.
    bool Active() const { return active_; }

    /// Whether a vehicle whose lane is at `lanePosition`, running along `laneForward` (flat, unit),
    /// makes way. `outSide` gets the side it moves to, +1 right of its travel, −1 left: away from
    /// the player, and to the right when the player is straight behind.
    bool Yields(const Vector3& lanePosition, const Vector3& laneForward, float* outSide) const;
    /// Whether a vehicle at the junction entry `entry`, about to run along `entryForward` (flat,
    /// unit), waits for the player. Traffic ahead of the player going the player's way may go on
    /// and clear the approach.
    bool HoldsJunctionEntry(const Vector3& entry, const Vector3& entryForward) const;
    /// How far a vehicle of half width `halfWidth` moves over to reach its lane's edge, metres.
    float EdgeShift(float halfWidth) const;

    /// The flat right of a flat forward direction.
    static Vector3 RightOf(const Vector3& forward) { return {forward.z, 0.0f, -forward.x}; }

private:
    bool sounding_ = false;
    bool active_ = false;
    Vector3 player_;
    Vector3 forward_;
    Vector3 right_;
};

}  // namespace tr

#pragma once

#include "platform/scene/RoleSlot.h"

namespace tr {

class Transform;

/// What the game shell asks of the traffic manager: the map whose lanes it uses, the player's
/// vehicle, filling the map with traffic and clearing it. The traffic manager registers itself
/// when it becomes the shared instance; without one the shell skips traffic.
class TrafficPopulation : public RoleInterface<TrafficPopulation> {
public:
    virtual ~TrafficPopulation() = default;

    /// Switches to the lane network of map `MapID`.
    virtual void SetActiveMap(int MapID) = 0;
    /// The player's active vehicle (its container).
    virtual void SetActiveVehicle(Transform* vehicle) = 0;
    /// Tries to add one traffic vehicle; -1 picks the road or lane at random. A failed attempt
    /// adds nothing.
    virtual void SpawnRandomTrafficVehicle(int ForceRoad, int ForceLane) = 0;
    /// Removes every traffic vehicle of the active map.
    virtual void DespawnAllTraffic() = 0;
    /// Number of traffic vehicles spawned.
    virtual int GetTotalAIVehicles() const = 0;
    /// Whether the player's siren sounds; traffic ahead of the player makes way while it does.
    virtual void SetPlayerSiren(bool sounding) = 0;

protected:
    TrafficPopulation() = default;
};

}  // namespace tr

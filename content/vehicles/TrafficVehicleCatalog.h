#pragma once

#include <memory>
#include <string_view>
#include <vector>

#include "content/sounds/SoundBank.h"
#include "platform/scene/Recipe.h"

namespace tr {

/// The traffic fleet: one recipe per kind of vehicle (hatchback, sedan, van, bus, truck). Each
/// copy is a kinematic body on the "AI" layer whose root sits on the road surface, facing +Z, with
/// a VehicleRefData naming its wheels, horn, collider, body and both hazard-light sets. Building
/// is deterministic.
class TrafficVehicleCatalog {
public:
    static constexpr std::string_view kBody = "Body";
    static constexpr std::string_view kCollider = "Collider";
    static constexpr std::string_view kHorn = "Horn";
    static constexpr std::string_view kHazardLightsOff = "HazardLightsOff";
    static constexpr std::string_view kHazardLightsOn = "HazardLightsOn";
    /// Where a hidden light set waits, in its parent's space.
    static constexpr float kHiddenLightY = -10000.0f;

    static std::vector<Recipe> Build(std::shared_ptr<SoundBank> sounds);
};

}  // namespace tr

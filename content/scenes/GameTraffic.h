#pragma once

#include <array>
#include <memory>

#include "content/world/MapSceneBuilder.h"

namespace tr {

class Scene;
class SoundBank;
class TrafficLaneManager;

/// The traffic of a scene: the traffic manager with the lane networks of `maps`, the five
/// traffic vehicle templates, the spark effect, the impact sounds and the layer masks, and the
/// state report's "traffic" and "raycasts_last_frame".
TrafficLaneManager& AddTraffic(Scene& scene, const std::array<MapSceneBuilder::BuiltMap, 2>& maps,
                               std::shared_ptr<SoundBank> sounds);

}  // namespace tr

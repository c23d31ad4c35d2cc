#pragma once

#include <array>

#include "content/world/MapSceneBuilder.h"

namespace tr {

class Scene;

/// The world of the game scene: both maps (map 0 active, map 1 inactive), the sun, the sky and
/// fog of the map that starts, and the main camera over that map's spawn point.
struct GameWorld {
    std::array<MapSceneBuilder::BuiltMap, 2> maps;
    /// Wall-clock milliseconds each map took to generate and build.
    std::array<double, 2> buildMilliseconds{};
    SceneObject* camera = nullptr;

    /// Builds it into `scene`, looking like map `startMap`, and logs the build times.
    static GameWorld Build(Scene& scene, int startMap);
};

}  // namespace tr

#pragma once

#include <cstdint>

namespace tr {

/// What the game camera is doing: showing the menu, a cut-scene, or chasing the player's vehicle.
enum class CameraMode : std::int32_t {
    Menu = 0,
    Cutscene = 1,
    Ingame = 2,
};

}  // namespace tr

#pragma once

#include <cstdint>

namespace tr {

/// What blocks a stretch of lane.
enum class BlockageType : std::uint8_t {
    /// The player's vehicle is in the stretch, or the first vehicle there is blocked by the player.
    Player = 0,
    /// Another traffic vehicle is in the stretch.
    AI = 1,
    PlayerSiren = 2,
    /// The stretch is free.
    None = 3,
};

}  // namespace tr

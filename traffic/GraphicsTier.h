#pragma once

#include <cstdint>

namespace tr {

/// The device's graphics tier. The lowest tier gets a coarser physics step, shorter traffic
/// distances and a smaller ground-ray budget.
enum class GraphicsTier : std::uint8_t { Low = 0, Medium = 1, High = 2 };

/// The tier from the setting "graphics.tier" (0 lowest, 1, 2; default 1), read from the settings
/// file until the graphics settings page stores one of its own.
GraphicsTier ReadGraphicsTier();

}  // namespace tr

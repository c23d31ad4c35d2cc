#pragma once

#include <cstdint>

namespace tr {

/// The HUD labels the in-game label manager keeps.
enum class LabelType : std::int32_t { Speed = 0, Siren = 1 };

}  // namespace tr

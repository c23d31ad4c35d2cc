#pragma once

#include <cstdint>

namespace tr {

/// The siren patterns a police vehicle can play.
enum class SirenTypes : std::uint8_t { None = 0, Stinger = 1, Wail = 2, Yelp = 3 };

}  // namespace tr

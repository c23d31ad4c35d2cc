#pragma once

#include <cstdint>
#include <vector>

#include "traffic/MapTrafficData.h"

namespace tr {

/// A byte image and a hash of a lane network's authored data, identical on every machine for the
/// same network: roads and their lanes in id order, every id, count and flag, the point objects'
/// world positions and names, and each curve's stored points, length and directions. Integers are
/// written little-endian and floats as their exact bit patterns. Run-time state (closed roads and
/// the vehicles on the lanes) is left out, so a network hashes the same before and after play.
class LaneNetworkHash {
public:
    /// The byte image of the network.
    static std::vector<std::uint8_t> Serialize(const MapTrafficData& network);
    /// 64-bit FNV-1a of `Serialize(network)`.
    static std::uint64_t Hash(const MapTrafficData& network);
    /// 64-bit FNV-1a of any bytes.
    static std::uint64_t Hash(const std::vector<std::uint8_t>& bytes);
};

}  // namespace tr

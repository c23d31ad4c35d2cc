#pragma once

#include <cstdint>
#include <string>
#include <string_view>

namespace tr {

/// A 64-bit fingerprint of the world's state: every rigid body (position, rotation, velocity and
/// spin), the player's vehicle and fuel, every traffic lane record and car, the money and the
/// mission under way. The same binary, seed, frame deltas and input give the same hash; any drift
/// between two runs shows as a different one.
///
/// note: floats are hashed by their bits (with -0 taken as 0), not quantised: a replay of the same
/// binary reproduces them exactly, and a grid would only hide a small divergence until it grows,
/// while values next to a cell edge would still flip.
class WorldHash {
public:
    /// FNV-1a over the values added, in order.
    void Add(std::uint64_t value);
    void Add(float value);
    void Add(std::string_view text);
    std::uint64_t Value() const { return hash_; }

    /// The hash of the running engine's world now.
    static std::uint64_t OfWorld();
    /// `value` as 16 lower-case hex digits (the report's form).
    static std::string Hex(std::uint64_t value);

private:
    std::uint64_t hash_ = 0xcbf29ce484222325ull;
};

/// Adds the "world_hash" field to the state report.
void AddWorldHashField();

}  // namespace tr

#pragma once

#include <cstdint>
#include <random>

namespace tr {

/// The engine's shared random source. One seed (`--seed`) makes a headless run reproducible;
/// generators that must not disturb it (the map generator) own a `RandomStream` of their own.
class RandomStream {
public:
    explicit RandomStream(std::uint64_t seed = 0x7072696465ull) : engine_(seed) {}

    void Seed(std::uint64_t seed) { engine_.seed(seed); }
    /// Uniform integer in [minInclusive, maxExclusive); returns minInclusive when the range is empty.
    int Range(int minInclusive, int maxExclusive);
    /// Uniform float in [minInclusive, maxInclusive].
    float Range(float minInclusive, float maxInclusive);
    /// Uniform float in [0, 1].
    float Value();
    std::uint64_t NextU64() { return engine_(); }

private:
    // note: our own distributions over mt19937_64, because the standard ones differ between
    // library vendors and would break same-seed, same-world across platforms.
    std::mt19937_64 engine_;
};

/// Static access to the shared stream, as the components use it.
class Random {
public:
    static void InitState(std::uint64_t seed);
    static int Range(int minInclusive, int maxExclusive);
    static float Range(float minInclusive, float maxInclusive);
    static float Value();
    static RandomStream& Shared();
};

}  // namespace tr

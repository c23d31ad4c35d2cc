/*
 * Draws integers and floats from a seeded 64-bit engine; the static calls forward to one shared
 * stream, so a draw there shifts the results of later ones.
 */
#include "platform/core/Random.h"

namespace tr {

int RandomStream::Range(int minInclusive, int maxExclusive) {
    if (maxExclusive <= minInclusive) return minInclusive;
    // Widened before subtracting because the span can reach 4294967295, beyond int.
    auto span = static_cast<std::uint64_t>(static_cast<std::int64_t>(maxExclusive) - minInclusive);
    // Rejection sampling keeps every value equally likely.
    std::uint64_t limit = UINT64_MAX - UINT64_MAX % span;
    // The limit is a multiple of span, so the remainder has no bias: for span 10 it is
    // 18446744073709551610, and the six values from there up are redrawn.
    std::uint64_t draw = engine_();
    while (draw >= limit)
        draw = engine_();
    return static_cast<int>(minInclusive + static_cast<std::int64_t>(draw % span));
}

float RandomStream::Value() {
    // 24 random bits give every float step in [0, 1] with the end included.
    return static_cast<float>(engine_() >> 40) / static_cast<float>((1u << 24) - 1);
}

float RandomStream::Range(float minInclusive, float maxInclusive) {
    return minInclusive + (maxInclusive - minInclusive) * Value();
}

RandomStream& Random::Shared() {
    static RandomStream stream;
    return stream;
}

void Random::InitState(std::uint64_t seed) { Shared().Seed(seed); }
int Random::Range(int minInclusive, int maxExclusive) { return Shared().Range(minInclusive, maxExclusive); }
float Random::Range(float minInclusive, float maxInclusive) {
    return Shared().Range(minInclusive, maxInclusive);
}
float Random::Value() { return Shared().Value(); }

}  // namespace tr

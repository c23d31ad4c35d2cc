/*
 * Holds the shared look record and turns its fog fields into numbers. Scenes edit the one record
 * in place, while drawing works from a scaled copy that leaves it untouched. The fog curve and its
 * inverse switch on the same modes, so a change to one formula needs the matching change in the
 * other.
 */
#include "platform/render/RenderSettings.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace tr {

RenderSettings& RenderSettings::Current() {
    static RenderSettings settings;
    return settings;
}

RenderSettings RenderSettings::Drawn() const {
    RenderSettings drawn = *this;
    // NaN would pass through clamp, so non-finite values become 1; the 0.05 floor keeps the
    // density division finite.
    const float scale = std::isfinite(drawDistanceScale) ? std::clamp(drawDistanceScale, 0.05f, 1.0f) : 1.0f;
    drawn.drawDistanceScale = scale;
    drawn.lodErrorScale = std::isfinite(lodErrorScale) ? std::clamp(lodErrorScale, 0.1f, 10.0f) : 1.0f;
    drawn.fogStartDistance *= scale;
    drawn.fogEndDistance *= scale;
    // Density grows as distances shrink: at scale 0.5, 0.01 becomes 0.02, giving the same fog at
    // half the distance. The copy keeps its scale, so calling this on it would scale again.
    drawn.fogDensity /= scale;
    return drawn;
}

float RenderSettings::FogFactor(float distance) const {
    if (!fog) return 0.0f;
    switch (fogMode) {
        case FogMode::Linear: {
            const float span = fogEndDistance - fogStartDistance;
            // Avoids dividing by zero; fog becomes a hard step at the end distance.
            if (span <= 0.0f) return distance >= fogEndDistance ? 1.0f : 0.0f;
            return std::clamp((distance - fogStartDistance) / span, 0.0f, 1.0f);
        }
        case FogMode::Exponential:
            return 1.0f - std::exp(-fogDensity * std::max(distance, 0.0f));
        case FogMode::ExponentialSquared: {
            const float d = fogDensity * std::max(distance, 0.0f);
            return 1.0f - std::exp(-d * d);
        }
    }
    return 0.0f;
}

}  // namespace tr

namespace tr {

float RenderSettings::FogHiddenDistance() const {
    // why: a fog share of 511/512 differs from the fog colour by less than one step of an 8-bit
    // channel, so a surface past it cannot be told from the fog.
    constexpr float kHidden = 1.0f - 1.0f / 512.0f;
    constexpr float kNever = std::numeric_limits<float>::infinity();
    if (!fog) return kNever;
    switch (fogMode) {
        case FogMode::Linear:
            return fogEndDistance > 0.0f ? fogEndDistance : kNever;
        case FogMode::Exponential:
            // Solves the fog curve for distance: ln 512 is about 6.24, so density 0.01 gives
            // roughly 624 m, or 250 m when squared.
            return fogDensity > 0.0f ? -std::log(1.0f - kHidden) / fogDensity : kNever;
        case FogMode::ExponentialSquared:
            return fogDensity > 0.0f ? std::sqrt(-std::log(1.0f - kHidden)) / fogDensity : kNever;
    }
    return kNever;
}

}  // namespace tr

#include "platform/render/RenderSettings.h"

#include <algorithm>
#include <cmath>

namespace tr {

RenderSettings& RenderSettings::Current() {
    static RenderSettings settings;
    return settings;
}

float RenderSettings::FogFactor(float distance) const {
    if (!fog) return 0.0f;
    switch (fogMode) {
        case FogMode::Linear: {
            const float span = fogEndDistance - fogStartDistance;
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

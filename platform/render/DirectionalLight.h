#pragma once

#include <vector>

#include "platform/core/Color.h"
#include "platform/core/Vector3.h"
#include "platform/scene/Component.h"

namespace tr {

/// Sunlight: parallel rays along its object's Forward. The renderer uses the brightest enabled one.
class DirectionalLight : public Component {
public:
    Color color = Color::White();
    /// Multiplier on the colour, 0..8.
    float intensity = 1.0f;

    /// World direction the light travels in (unit).
    Vector3 Direction() const;

    /// The enabled light with the highest intensity (null when there is none).
    static DirectionalLight* Main();

    ~DirectionalLight() override;
    void OnEnable() override;
    void OnDisable() override;
};

}  // namespace tr

#pragma once

#include "platform/core/Vector3.h"

namespace tr {

class Scene;

/// The platform demo (`--demo ui`): lit primitives on a ground plane, an extruded road strip, a
/// row of instanced posts, a smoke emitter, fog and sky, a camera, a raw UI overlay (left) and
/// a page of toolkit widgets (right). It is how a
/// person checks the rendering layer, and the screenshot test looks at its pixels.
class DemoScene {
public:
    /// Builds the demo into `scene` (sets the render settings too).
    static void Build(Scene& scene);

    // Where things are, for checks of the picture.
    static constexpr Vector3 kCameraPosition{0.0f, 3.2f, -8.5f};
    static constexpr Vector3 kCameraTarget{0.0f, 0.9f, 1.0f};
    static constexpr float kCameraFieldOfView = 55.0f;
    static constexpr Vector3 kBoxPosition{-3.2f, 0.6f, 0.5f};
    static constexpr Vector3 kSpherePosition{-1.1f, 0.8f, 1.2f};
    static constexpr Vector3 kCylinderPosition{1.1f, 1.0f, 0.8f};
    static constexpr Vector3 kTorusPosition{3.3f, 1.1f, 0.6f};
    static constexpr Vector3 kCapsulePosition{0.0f, 1.0f, 3.6f};
    /// The yellow title bar of the overlay, window pixels from the bottom-left (x, y, w, h)
    /// at the reference size of 1280 x 720.
    static constexpr int kTitleX = 24, kTitleY = 660, kTitleWidth = 360, kTitleHeight = 36;
};

}  // namespace tr

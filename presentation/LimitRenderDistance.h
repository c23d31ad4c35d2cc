#pragma once

#include <vector>

#include "platform/scene/Component.h"
#include "platform/scene/Object.h"
#include "presentation/LayerRenderLimitData.h"

namespace tr {

class Camera;

/// Gives the camera on the same object its own drawing distance per render layer (small props
/// and traffic fade out of view sooner than the road and the hills). Applied once, when created.
class LimitRenderDistance : public Component {
public:
    /// The camera on the same object, found when the component is created.
    Handle<Camera> SelfCamera;
    /// The distances by layer name (set before the object is first active); layers not listed
    /// draw to the camera's far plane.
    std::vector<LayerRenderLimitData> RenderLimitData;

    void Awake() override;
};

}  // namespace tr

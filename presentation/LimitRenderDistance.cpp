/*
 * Hands the per-layer drawing distances, built from the layer list, to the camera once in Awake;
 * without a camera it logs an error.
 */
#include "presentation/LimitRenderDistance.h"

#include "platform/core/Log.h"
#include "platform/render/Camera.h"
#include "platform/scene/SceneObject.h"

namespace tr {

void LimitRenderDistance::Awake() {
    SelfCamera = GetObject().GetComponent<Camera>();
    if (!SelfCamera) {
        Log::Error("LimitRenderDistance was not attached to a camera!");
        return;
    }
    SelfCamera->SetLayerCullDistances(LayerRenderLimitData::BuildCullDistances(RenderLimitData));
}

}  // namespace tr

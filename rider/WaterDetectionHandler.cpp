/*
 * Follows the last water trigger entered or left, since it keeps a flag and no count; solid
 * colliders tagged Water are ignored.
 */
#include "rider/WaterDetectionHandler.h"

#include "platform/physics/Collider.h"
#include "platform/scene/SceneObject.h"

namespace tr {

void WaterDetectionHandler::OnTriggerEnter(Collider& other) {
    if (other.IsTrigger() && other.GetObject().CompareTag("Water")) IsInWater = true;
}

void WaterDetectionHandler::OnTriggerExit(Collider& other) {
    if (other.IsTrigger() && other.GetObject().CompareTag("Water")) IsInWater = false;
}

}  // namespace tr

#include "content/scenes/RiderWorld.h"

#include "camera/CameraManager.h"
#include "content/pages/GamePages.h"
#include "content/pages/PageKit.h"
#include "content/scenes/GameWorld.h"
#include "platform/physics/PhysicsTypes.h"
#include "platform/physics/Rigidbody.h"
#include "platform/physics/SphereCollider.h"
#include "platform/scene/SceneObject.h"
#include "platform/ui/Panel.h"
#include "platform/ui/Sprite.h"
#include "rider/WaterDetectionHandler.h"

namespace tr {
namespace {

constexpr Color kUnderwaterTint{0.05f, 0.25f, 0.45f, 0.55f};

}  // namespace

void AddRiderWorld(PageKit& kit, const GameWorld& world, const IngamePage& hud) {
    SceneObject* camera = world.camera;
    if (!camera) return;
    // note: a weightless body frozen on every axis follows the camera's transform; a kinematic
    // one would count as resting and never hear it leave the water.
    auto& body = camera->AddComponent<Rigidbody>();
    body.SetUseGravity(false);
    body.SetConstraints(kFreezeAll);
    auto& sensor = camera->AddComponent<SphereCollider>();
    sensor.SetRadius(0.2f);
    sensor.SetTrigger(true);
    auto& detector = camera->AddComponent<WaterDetectionHandler>();

    SceneObject* overlay = nullptr;
    if (hud.page) {
        Sprite& tint =
            kit.Fill(*hud.page, "Underwater Overlay", kUnderwaterTint, Place::Fill().WithDepth(-5));
        overlay = &tint.GetObject();
        overlay->SetActive(false);
    }
    if (auto* cameras = camera->GetComponent<CameraManager>()) {
        cameras->MainCameraWaterDetectionHandler = &detector;
        cameras->UnderwaterUIOverlay = overlay;
    }
}

}  // namespace tr

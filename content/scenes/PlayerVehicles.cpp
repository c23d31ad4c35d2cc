/*
 * Creates the player's vehicles from the catalogue at the start map's spawn point, then the
 * objects that run and show them. The data collected in the loop moves into VehicleManager, which
 * wakes only once it is filled; the camera manager, the HUD clock and the vehicle-select cards
 * follow. The report fields registered at the end keep no pointers to these objects: they look up
 * the current manager when they are read and give an empty value when it is missing.
 */
#include "content/scenes/PlayerVehicles.h"

#include <memory>

#include "camera/CameraManager.h"
#include "camera/DisplayCameraTimeInfo.h"
#include "content/pages/PageKit.h"
#include "content/vehicles/PlayerVehicleCatalog.h"
#include "content/vehicles/PlayerVehicleRiding.h"
#include "menus/BikeSelectUpdater.h"
#include "platform/render/Camera.h"
#include "platform/scene/Recipe.h"
#include "platform/scene/Scene.h"
#include "platform/scene/SceneObject.h"
#include "platform/scene/StateReport.h"
#include "platform/ui/Label.h"
#include "platform/ui/Panel.h"
#include "riding/BikeControl.h"
#include "riding/VehicleManager.h"

namespace tr {
namespace {

void AddHudLabels(PageKit& kit, const IngamePage& hud) {
    const PageStyle& style = kit.Style();
    // note: the in-game notices go to the mission layer's message box.
    Label& clock =
        kit.Text(*hud.page, "Date Time", "", style.smallSize,
                 Place::Corner(Pivot::BottomLeft, 220.0f, 56.0f, style.margin, 24.0f), style.mutedText);
    clock.SetAlignment(TextAlignment::Left);
    // The label is created with empty text and handed to this component as its target.
    clock.GetObject().AddComponent<DisplayCameraTimeInfo>().label = &clock;
    // The speed label carries its unit itself.
    if (hud.speedUnitLabel) hud.speedUnitLabel->GetObject().SetActive(false);
}

/// The riding fields of the state report: the active vehicle, where it is and how it goes, the
/// miles and the camera angle.
void AddRidingReportFields() {
    using Json = StateReport::Json;
    // The active vehicle is looked up each time the field is read, so the value follows a change
    // of vehicle instead of staying with the one present at registration.
    StateReport::SetField("vehicle", [] {
        VehicleManager* vehicles = VehicleManager::Instance.Get();
        const VehicleData* active = vehicles ? vehicles->GetActiveVehicle() : nullptr;
        return active ? Json(active->BikeName) : Json();
    });
    StateReport::SetField("position", [] {
        VehicleManager* vehicles = VehicleManager::Instance.Get();
        const VehicleData* active = vehicles ? vehicles->GetActiveVehicle() : nullptr;
        // The position comes from the vehicle's container object. It can be missing even when a
        // vehicle is active, so it has its own check.
        const SceneObject* container = active ? active->Container.Get() : nullptr;
        if (!container) return Json();
        const Vector3 p = container->GetTransform().Position();
        return Json::array({p.x, p.y, p.z});
    });
    StateReport::SetField("speed_mph", [] {
        VehicleManager* vehicles = VehicleManager::Instance.Get();
        return vehicles ? Json(vehicles->GetSpeed()) : Json();
    });
    // Gives null when the manager, the active vehicle or its script is missing, so the fields
    // below need only one check. It captures nothing and can be copied into each of them.
    auto bike = [] {
        VehicleManager* vehicles = VehicleManager::Instance.Get();
        const VehicleData* active = vehicles ? vehicles->GetActiveVehicle() : nullptr;
        return active ? active->BikeScript.Get() : nullptr;
    };
    StateReport::SetField("gear", [bike] {
        const BikeControl* b = bike();
        return b ? Json(b->CurrentGear) : Json();
    });
    StateReport::SetField("engine_rpm", [bike] {
        const BikeControl* b = bike();
        return b ? Json(b->MotorRPM) : Json();
    });
    StateReport::SetField("miles_session", [] {
        VehicleManager* vehicles = VehicleManager::Instance.Get();
        return vehicles ? Json(vehicles->TotalDriveDistanceSession) : Json();
    });
    StateReport::SetField("miles_total", [] {
        VehicleManager* vehicles = VehicleManager::Instance.Get();
        return vehicles ? Json(vehicles->TotalDriveDistance) : Json();
    });
    StateReport::SetField("camera_angle", [] {
        CameraManager* camera = CameraManager::Instance.Get();
        if (!camera) return Json();
        const int angle = camera->CameraAngle;
        // Angles from 0 to kAngleCount - 1 are reported by name. Anything else, such as -1, is
        // reported as the plain number and never used as an index.
        return angle >= 0 && angle < CameraManager::kAngleCount
                   ? Json(std::string(CameraManager::Angles()[static_cast<std::size_t>(angle)].name))
                   : Json(angle);
    });
}

}  // namespace

void AddPlayerVehicles(Scene& scene, const GameWorld& world, int startMap, PageKit& kit,
                       const IngamePage& hud, const BikeSelectPage& vehicleSelect) {
    // One bank serves all vehicles: the catalogue shares ownership of it, and Attach gets a plain
    // reference that this local keeps valid through the loop.
    auto bank = std::make_shared<SoundBank>();
    // Only 1 selects the second map. Any other value, such as 0, 5 or -1, falls back to the first,
    // so the index stays within the two maps. The chosen map must have a spawn point, as it is
    // dereferenced unchecked.
    const Transform& spawn = world.maps[startMap == 1 ? 1 : 0].SpawnPoint->GetTransform();
    SceneObject& group = scene.Create("Player Vehicles");
    std::vector<VehicleData> vehicles;
    for (const PlayerVehicleEntry& entry : PlayerVehicleCatalog::Build(bank)) {
        SceneObject& root =
            Instantiate(entry.recipe, spawn.Position(), spawn.Rotation(), &group.GetTransform());
        // All vehicles stand on the same spot, so they must not be active together. Switching the
        // root off before Attach also keeps the components added there asleep until the vehicle is
        // chosen.
        root.SetActive(false);
        vehicles.push_back(PlayerVehicleRiding::Attach(entry, root, *bank));
    }

    SceneObject& managerObject = scene.Create("VehicleManager");
    managerObject.SetActive(false);
    auto& manager = managerObject.AddComponent<VehicleManager>();
    // The catalogue's order becomes the order of Vehicles. The local list must not be used after
    // this move.
    manager.Vehicles = std::move(vehicles);
    manager.IngameSpeedometerLabel = hud.speedLabel;
    manager.IngameTotalDriveDistanceLabel = hud.distanceLabel;
    managerObject.SetActive(true);

    // AddRiderWorld looks for this component on the camera to hand it the water detector and
    // overlay, so it has to run after this.
    if (world.camera) world.camera->AddComponent<CameraManager>();
    AddHudLabels(kit, hud);
    auto& list = vehicleSelect.page->GetObject().AddComponent<BikeSelectUpdater>();
    list.MilesDrivenLabel = vehicleSelect.milesDriven;
    // The notes, unlock methods and locks are read by the vehicle's index, so each of those lists
    // needs an entry for every vehicle on the page.
    for (std::size_t i = 0; i < vehicleSelect.vehicles.size(); ++i) {
        BikeSelection card;
        card.BottomLabel = vehicleSelect.vehicleNotes[i];
        card.UnlockMethodLabel = vehicleSelect.vehicleUnlockMethods[i];
        card.LockOverlay = vehicleSelect.vehicleLocks[i];
        list.BikeOptions.push_back(card);
    }
    AddRidingReportFields();
}

}  // namespace tr

/*
 * Registers two report fields as functions, so each value is worked out when the function is
 * called. Both prefer the vehicle manager and fall back to menu-side state when there is none.
 */
#include "content/report/GarageReport.h"

#include "menus/CarInfo.h"
#include "menus/CarSelector.h"
#include "platform/scene/Engine.h"
#include "platform/scene/SceneObject.h"
#include "platform/scene/StateReport.h"
#include "riding/VehicleManager.h"

namespace tr {
namespace {

using Json = StateReport::Json;

// Takes the first selector found in the scene; null without an engine or a selector.
CarSelector* Garage() {
    Engine* engine = Engine::Instance();
    if (!engine) return nullptr;
    const std::vector<CarSelector*> found = engine->GetScene().FindObjectsOfType<CarSelector>();
    return found.empty() ? nullptr : found.front();
}

Json Unlocked() {
    Json names = Json::array();
    if (VehicleManager* vehicles = VehicleManager::Instance.Get()) {
        // The id is also the index into Vehicles, so the count must not exceed that list's size.
        for (int id = 0; id < vehicles->VehicleCount(); ++id) {
            if (vehicles->CanUseVehicle(id))
                names.push_back(vehicles->Vehicles[static_cast<std::size_t>(id)].BikeName);
        }
    } else if (const CarSelector* garage = Garage()) {
        for (int i = 0; i < static_cast<int>(garage->cars.size()); ++i) {
            // Empty car slots and cars without a CarInfo are skipped, so positions in the result
            // need not match garage indices.
            const SceneObject* car = garage->cars[static_cast<std::size_t>(i)].Get();
            const CarInfo* info = car ? car->GetComponent<CarInfo>() : nullptr;
            if (info && garage->IsCarOpen(i)) names.push_back(info->displayName);
        }
    }
    return names;
}

Json Police() {
    if (VehicleManager* vehicles = VehicleManager::Instance.Get())
        return Json(vehicles->HasActiveVehicleGotSiren());
    return Json(CarInfo::PoliceSelected());
}

}  // namespace

void AddGarageReportFields() {
    StateReport::SetField("unlocked", Unlocked);
    StateReport::SetField("police", Police);
}

}  // namespace tr

/*
 * Registers three report fields as functions that look up their managers each time they run, so no
 * pointer is held across a scene load. A missing manager or vehicle gives JSON null, which keeps
 * "nothing to report" apart from a real value such as zero.
 */
#include "content/report/RiderReport.h"

#include "platform/scene/StateReport.h"
#include "rider/BikeAnimation.h"
#include "rider/UnfreezeManager.h"
#include "rider/UnfreezeOnCollision.h"
#include "riding/BikeControl.h"
#include "riding/VehicleData.h"
#include "riding/VehicleManager.h"

namespace tr {

void AddRiderReportFields() {
    using Json = StateReport::Json;
    StateReport::SetField("rider", [] {
        VehicleManager* vehicles = VehicleManager::Instance.Get();
        const VehicleData* active = vehicles ? vehicles->GetActiveVehicle() : nullptr;
        const BikeControl* bike = active ? active->BikeScript.Get() : nullptr;
        // A default-made Json is null. This one test covers no manager, no active vehicle and an
        // active vehicle without a bike script.
        if (!bike) return Json();
        return Json(bike->Crashed ? "crashed" : "riding");
    });
    StateReport::SetField("crashes", [] { return Json(BikeAnimation::CrashCount()); });
    StateReport::SetField("props_knocked", [] {
        const UnfreezeManager* manager = UnfreezeManager::Instance.Get();
        if (!manager) return Json();
        int knocked = 0;
        for (const auto& prop : manager->UnfreezeRigidbodies) {
            // An empty handle in the list is skipped, not counted.
            if (const UnfreezeOnCollision* p = prop.Get(); p && p->HasTriggered) ++knocked;
        }
        return Json(knocked);
    });
}

}  // namespace tr

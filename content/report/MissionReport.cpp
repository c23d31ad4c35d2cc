/*
 * Registers the mission, win count, fuel and siren fields as functions that read the current
 * managers on each call. A missing manager gives a fallback instead of an error: null for mission
 * and fuel, zero for wins, and siren type 0 for the siren name.
 */
#include "content/report/MissionReport.h"

#include "core/VehicleRegistry.h"
#include "missions/IngameLabelManager.h"
#include "missions/MissionManager.h"
#include "missions/MissionTrigger.h"
#include "platform/scene/StateReport.h"
#include "riding/FuelManager.h"

namespace tr {
namespace {

using Json = nlohmann::json;

Json Mission() {
    const MissionManager* missions = MissionManager::Instance.Get();
    if (!missions) return Json();
    const MissionTrigger* trigger = missions->CurrentTrigger();
    // Both conditions must hold for null: an idle state with inMission still set is reported in
    // full.
    if (missions->State() == MissionState::Idle && !missions->inMission) return Json();
    // The clock and score keys are present in each mission object, with null where they do not
    // apply. The clock needs the timed flag or a trigger of type 0.
    Json mission = {
        {"state", MissionManager::StateName(missions->State())},
        {"in_mission", missions->inMission},
        {"checkpoints", {{"passed", missions->_currentCheckpoint}, {"total", missions->totalCheckpoint}}},
        {"clock", missions->_timeMission || (trigger && trigger->missionType == 0)
                      ? Json(MissionManager::ClockText(missions->totalTime))
                      : Json()},
        {"score", missions->driftMission ? Json(missions->currentDriftScore) : Json()}};
    // A mission can be reported without a current trigger; its kind and name are then null.
    mission["kind"] = trigger ? Json(MissionTrigger::KindName(trigger->missionType)) : Json();
    mission["name"] = trigger ? Json(trigger->missionName) : Json();
    // Unlike the keys above, this one is left out altogether for other types.
    if (trigger && trigger->missionType == 2) mission["score_needed"] = missions->needDriftScore;
    return mission;
}

}  // namespace

void AddMissionReportFields() {
    StateReport::SetField("mission", Mission);
    StateReport::SetField("missions_won", [] {
        const MissionManager* missions = MissionManager::Instance.Get();
        return Json(missions ? missions->totalMissionsCompleted : 0);
    });
    StateReport::SetField("fuel", [] {
        const FuelManager* fuel = FuelManager::Instance.Get();
        return fuel ? Json{{"remaining", fuel->RemainingFuel}, {"max", fuel->MaxFuel}} : Json();
    });
    StateReport::SetField("siren", [] {
        const VehicleRegistry* vehicles = VehicleRegistry::Current();
        return Json(IngameLabelManager::SirenName(vehicles ? vehicles->GetActiveVehicleSirenType() : 0));
    });
}

}  // namespace tr

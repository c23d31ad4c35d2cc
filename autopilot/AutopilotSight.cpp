/*
 * Takes a snapshot of the game for the autopilot. Look fills a fresh AutopilotSight in stages:
 * screen fields from the state report first, then, only in scene 1, the HUD, the vehicle, the
 * world and the mission points. The order matters, because LookAtWorld reads the scene and the
 * vehicle position that earlier stages wrote. Scalar report fields that are missing or cannot be
 * converted fall back to defaults. Between calls only the list of mission triggers and the frame
 * of the next search are kept.
 */
#include "autopilot/AutopilotSight.h"

#include <algorithm>
#include <cmath>

#include "missions/CheckpointTrail.h"
#include "missions/MissionManager.h"
#include "missions/MissionTrigger.h"
#include "platform/core/Time.h"
#include "platform/scene/Engine.h"
#include "platform/scene/SceneObject.h"
#include "platform/scene/StateReport.h"
#include "platform/ui/Label.h"
#include "riding/BikeControl.h"
#include "riding/VehicleManager.h"
#include "traffic/TrafficLaneManager.h"

namespace tr {
namespace {

using Json = StateReport::Json;

/// Traffic further away than this is not looked at, metres.
constexpr float kTrafficSight = 200.0f;

Vector3 Flat(Vector3 v) { return {v.x, 0.0f, v.z}; }

// Gives the fallback in three cases: `json` is not an object, the key is absent or null, or the
// value has a type that get refuses, such as text where a float is wanted. The last one throws,
// hence the catch.
template <typename T>
T Value(const Json& json, const char* key, T fallback) {
    if (!json.is_object()) return fallback;
    const auto found = json.find(key);
    if (found == json.end() || found->is_null()) return fallback;
    try {
        return found->get<T>();
    } catch (const Json::exception&) {
        return fallback;
    }
}

void LookAtScreen(AutopilotSight& sight, bool withButtons) {
    sight.scene =
        StateReport::CollectField("scene").is_number() ? StateReport::CollectField("scene").get<int>() : -1;
    for (const Json& page : StateReport::CollectField("pages"))
        if (page.is_string()) sight.pages.push_back(page.get<std::string>());
    sight.paused =
        StateReport::CollectField("paused").is_boolean() && StateReport::CollectField("paused").get<bool>();
    const Json map = StateReport::CollectField("map");
    sight.map = map.is_number() ? map.get<int>() : -1;
    const Json money = StateReport::CollectField("money");
    sight.money = money.is_number() ? money.get<long long>() : 0;
    const Json won = StateReport::CollectField("missions_won");
    sight.missionsWon = won.is_number() ? won.get<int>() : 0;
    const Json crashes = StateReport::CollectField("crashes");
    sight.crashes = crashes.is_number() ? crashes.get<int>() : 0;
    // `surveyed` stays false on this path, which lets a caller tell "not asked" from "no buttons
    // on screen".
    if (!withButtons) return;
    sight.surveyed = true;
    for (const Json& button : StateReport::CollectField("buttons")) {
        const Json rect = button.value("rect", Json::array());
        // Without four numbers there is no centre to tap, so the button is left out of the list.
        if (!rect.is_array() || rect.size() != 4) continue;
        SeenButton seen;
        seen.action = Value<std::string>(button, "action", "");
        seen.page = Value<std::string>(button, "page", "");
        // The rectangle holds x, y, width and height: 100, 40, 60, 20 gives the centre 130, 50.
        seen.centre = {rect[0].get<float>() + rect[2].get<float>() * 0.5f,
                       rect[1].get<float>() + rect[3].get<float>() * 0.5f};
        sight.buttons.push_back(std::move(seen));
    }
}

void LookAtHud(AutopilotSight& sight) {
    const Json speed = StateReport::CollectField("speed_mph");
    sight.speedMph = speed.is_number() ? speed.get<float>() : 0.0f;
    // Comparing whole JSON values needs no type check: a missing or non-text field is simply
    // unequal.
    sight.crashed = StateReport::CollectField("rider") == Json("crashed");
    const Json fuel = StateReport::CollectField("fuel");
    sight.fuel = Value<float>(fuel, "remaining", 0.0f);
    sight.fuelMax = Value<float>(fuel, "max", 0.0f);
    const Json vehicle = StateReport::CollectField("vehicle");
    sight.vehicle = vehicle.is_string() ? vehicle.get<std::string>() : "";
    const Json mission = StateReport::CollectField("mission");
    // Without a mission object the mission fields keep the defaults of the fresh sight.
    if (mission.is_object()) {
        sight.missionState = Value<std::string>(mission, "state", "");
        sight.missionKind = Value<std::string>(mission, "kind", "");
        sight.inMission = Value<bool>(mission, "in_mission", false);
        // An empty object stands in for missing checkpoints, so both counts below come out as 0.
        const Json checkpoints = mission.value("checkpoints", Json::object());
        sight.checkpointsPassed = Value<int>(checkpoints, "passed", 0);
        sight.checkpointsTotal = Value<int>(checkpoints, "total", 0);
        sight.driftScore = Value<float>(mission, "score", 0.0f);
        sight.driftNeeded = Value<float>(mission, "score_needed", 0.0f);
    }
}

void LookAtVehicle(AutopilotSight& sight) {
    VehicleManager* vehicles = VehicleManager::Instance.Get();
    VehicleData* active = vehicles ? vehicles->GetActiveVehicle() : nullptr;
    SceneObject* body = active ? active->Container.Get() : nullptr;
    // Leaving here keeps `hasVehicle` false, and LookAtWorld then skips the traffic, which is
    // measured from the vehicle's position.
    if (!body || !body->ActiveInHierarchy()) return;
    // The container decides whether there is a vehicle to see, but the pose is read from the
    // rigidbody's object when there is one.
    if (const Rigidbody* rigidbody = active->SelfRigidbody.Get()) body = &rigidbody->GetObject();
    const Transform& transform = body->GetTransform();
    sight.hasVehicle = true;
    sight.onBike = static_cast<bool>(active->BikeScript);
    sight.position = transform.Position();
    const Vector3 forward = Flat(transform.Forward());
    // A vehicle pointing almost straight up or down has next to no flat direction. Below a flat
    // length of 0.01 (1e-4 squared) the default forward stays, as normalising such a remnant would
    // give a meaningless heading.
    if (forward.SqrMagnitude() > 1e-4f) sight.forward = forward.Normalized();
    sight.up = transform.Up();
}

void LookAtWorld(AutopilotSight& sight) {
    Engine* engine = Engine::Instance();
    if (!engine || sight.scene != 1) return;
    const MissionManager* missions = MissionManager::Instance.Get();
    if (const Label* slide = missions ? missions->driftScoreLabel.Get() : nullptr;
        slide && slide->GetObject().ActiveSelf()) {
        // note: its own switch, not the page's: the label hides with the HUD on a pause page.
        sight.sliding = true;
        // Read only while the label is switched on; otherwise the score stays 0 and `sliding`
        // false.
        sight.slideScore = missions->_driftScore;
    }
    if (const MissionTrigger* trigger = missions ? missions->CurrentTrigger() : nullptr) {
        sight.missionName = trigger->missionName;
        sight.missionReward = trigger->moneyMission;
        if (const SceneObject* course = trigger->spawnedLevel.Get()) {
            // The loop takes the first gate the search returns and stops. A course without gates
            // leaves `nextCheckpoint` empty, so readers must test it before use.
            for (const CheckpointTrail* gate : course->GetComponentsInChildren<CheckpointTrail>()) {
                sight.nextCheckpoint = gate->GetTransform().Position();
                sight.nextCheckpointHeading = Flat(gate->GetTransform().Forward()).Normalized();
                break;
            }
        }
    }
    if (const TrafficLaneManager* traffic = TrafficLaneManager::Instance.Get(); traffic && sight.hasVehicle) {
        for (const CarData& car : traffic->CarObjects) {
            const SceneObject* object = car.VehicleObj.Get();
            if (!object || !object->ActiveInHierarchy()) continue;
            const Vector3 at = object->GetTransform().Position();
            // Height is the test here because a parked car's object can still be active: anything
            // lower than half of kParkedDepth is not on the road.
            if (at.y < TrafficLaneManager::kParkedDepth * 0.5f) continue;
            // Measured on the ground plane, so a car far above or below on a slope counts by its
            // flat distance alone.
            if (Flat(at - sight.position).Magnitude() < kTrafficSight) sight.traffic.push_back(at);
        }
    }
}

}  // namespace

bool AutopilotSight::HasPage(const std::string& page) const {
    return std::find(pages.begin(), pages.end(), page) != pages.end();
}

// The first match in report order wins, and null means no such button. The pointer leads into this
// sight's own list, so it must not outlive the sight or a change to `buttons`.
const SeenButton* AutopilotSight::Button(const std::string& action) const {
    for (const SeenButton& button : buttons)
        if (button.action == action) return &button;
    return nullptr;
}

AutopilotSight AutopilotEyes::Look(bool withButtons) {
    AutopilotSight sight;
    LookAtScreen(sight, withButtons);
    // Outside the game scene the triggers are forgotten, so the next visit starts with a new
    // search. `nextSearchFrame_` is kept: after a search at frame 1000, a return at frame 1050
    // finds no markers until frame 1120.
    if (sight.scene != 1) {
        triggers_.clear();
        return sight;
    }
    LookAtHud(sight);
    LookAtVehicle(sight);
    LookAtWorld(sight);
    LookAtMissionPoints(sight);
    return sight;
}

void AutopilotEyes::LookAtMissionPoints(AutopilotSight& sight) {
    // Handles whose trigger is gone are dropped first, so the list does not gather dead entries
    // from frame to frame.
    std::erase_if(triggers_, [](const Handle<MissionTrigger>& trigger) { return !trigger; });
    Engine* engine = Engine::Instance();
    const long long frame = static_cast<long long>(Time::FrameCount());
    // One visible marker is enough to keep the present list, which spares the scene-wide search on
    // ordinary frames.
    const bool anyShowing =
        std::any_of(triggers_.begin(), triggers_.end(),
                    [](const Handle<MissionTrigger>& t) { return t && t->GetObject().ActiveInHierarchy(); });
    if (!anyShowing && engine && frame >= nextSearchFrame_) {
        // note: the markers hide during a mission, and the map switched on may change while the
        // level loads; the search comes back every two seconds until markers show.
        nextSearchFrame_ = frame + 120;
        // Hidden triggers may still be listed, and the search can return them again; clearing
        // first keeps each from appearing twice.
        triggers_.clear();
        for (MissionTrigger* trigger : engine->GetScene().FindObjectsOfType<MissionTrigger>())
            triggers_.emplace_back(trigger);
    }
    for (const Handle<MissionTrigger>& handle : triggers_) {
        const MissionTrigger* trigger = handle.Get();
        // note: the other map's markers stay in the scene, switched off with their map.
        if (!trigger || !trigger->GetObject().ActiveInHierarchy()) continue;
        SeenMissionPoint point;
        point.position = trigger->GetTransform().Position();
        point.heading = Flat(trigger->GetTransform().Forward()).Normalized();
        point.kind = trigger->missionType;
        point.speedMph = static_cast<float>(trigger->speedKph);
        point.ready = !trigger->coolDown;
        sight.missionPoints.push_back(point);
    }
}

}  // namespace tr

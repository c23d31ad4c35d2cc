#pragma once

#include <array>
#include <string>
#include <utility>

#include "platform/scene/Component.h"
#include "platform/scene/Object.h"
#include "platform/scene/Recipe.h"
#include "platform/scene/SceneObject.h"

namespace tr {

/// A mission point in the world: the player riding into its volume offers its mission (a speed
/// check is judged on the spot). It builds the course of a course mission and places the player at
/// its start, and rests for a cool-down after it was played or passed. The values come with the
/// map's content. Children looked up by name: "LookObject" (the marker) and, optionally,
/// "checkPoint" (a ring).
class MissionTrigger : public Component {
public:
    /// Seconds a used trigger rests (game time).
    static constexpr float kCoolDownSeconds = 75.0f;
    /// The kind names designers see, with their values.
    static constexpr std::array<std::pair<const char*, int>, 4> MissionType = {
        {{"Time Trails", 0}, {"Speed check", 1}, {"Drift", 2}, {"Parkour", 3}}};

    /// 0 time trial, 1 speed check, 2 drift, 3 parkour.
    int missionType = 0;
    /// Speed checks: the required speed, compared with the vehicle manager's speed (mph).
    int speedKph = 0;
    /// Time trials: the time limit, seconds.
    float seconds = 0.0f;
    /// Course missions: checkpoints in the course.
    int checkpoints = 0;
    /// Drift missions: the required drift score.
    float driftScore = 0.0f;
    /// The reward, money.
    int moneyMission = 0;
    /// The course; its root has a child "SpawnPoint". Empty for speed checks.
    Recipe prefabToSpawn;
    /// The course copy of the running mission.
    Handle<SceneObject> spawnedLevel;
    std::string missionName;
    /// Set while the trigger rests after use.
    bool coolDown = false;

    /// Builds the course, places the player at its start, clears the traffic and starts the
    /// countdown (called once the mission's fade has covered the screen).
    void StartMission();
    /// Starts the cool-down: markers hidden, the player ignored for kCoolDownSeconds.
    void HideObject();
    /// The kind's designer name ("Time Trails", ...); "" for an unknown kind.
    static const char* KindName(int kind);

    void OnEnable() override;
    void OnTriggerEnter(Collider& other) override;

private:
    Routine StartTimer();
    void SetMarkersActive(bool active);
    void PlacePlayer(const SceneObject& spawn);

    /// Game time at which the cool-down ends, seconds.
    float coolDownEnd_ = 0.0f;
    RoutineHandle coolDownRoutine_;
};

}  // namespace tr

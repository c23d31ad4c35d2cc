#pragma once

#include <string>

#include "content/world/MapBlueprint.h"
#include "platform/scene/Component.h"
#include "platform/scene/Recipe.h"

namespace tr {

/// The values of a generated mission point, on its trigger object, named as the mission trigger
/// names them; `prefabToSpawn` builds the course (its root has the child "SpawnPoint").
class MissionPointInfo : public Component {
public:
    /// 0 "Time Trails", 1 "Speed check", 2 "Drift", 3 "Parkour".
    int missionType = 0;
    /// Speed checks: the required speed in the vehicle manager's unit (miles per hour).
    int speedKph = 0;
    /// Time trials: the time limit, seconds.
    float seconds = 0.0f;
    /// Course missions: checkpoints in the course.
    int checkpoints = 0;
    /// Drift missions: the required score.
    float driftScore = 0.0f;
    /// The reward, money.
    int moneyMission = 0;
    std::string missionName;
    /// The course, for kinds 0, 2 and 3; empty for speed checks.
    Recipe prefabToSpawn;
};

}  // namespace tr

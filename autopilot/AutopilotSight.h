#pragma once

#include <optional>
#include <string>
#include <vector>

#include "platform/core/Vector2.h"
#include "platform/core/Vector3.h"
#include "platform/scene/Object.h"

namespace tr {

/// A control a tap would press now: its action as the state report names it, its page and the
/// centre of its rectangle in window pixels (bottom-left origin).
struct SeenButton {
    std::string action;
    std::string page;
    Vector2 centre;
};

/// A mission point in the world, as its marker shows it.
struct SeenMissionPoint {
    Vector3 position;
    /// Ahead along the lane the point sits on (flat, unit).
    Vector3 heading;
    /// 0 time trial, 1 speed check, 2 drift, 3 parkour.
    int kind = 0;
    /// Speed checks: the speed to reach, mph.
    float speedMph = 0.0f;
    /// The marker shows (not resting after use).
    bool ready = true;
};

/// Everything the autopilot knows about the game in one frame: what the screen shows (pages,
/// buttons, HUD values, taken from the state report) and what a rider sees of the world (the
/// vehicle's place and heading, traffic around it, the mission markers, the next checkpoint gate).
struct AutopilotSight {
    /// 0 the main menu, 1 the game; -1 before a scene.
    int scene = -1;
    std::vector<std::string> pages;
    /// Filled only when asked for (the survey is the dearest part); `surveyed` says it was.
    std::vector<SeenButton> buttons;
    bool surveyed = false;
    bool paused = false;
    int map = -1;
    long long money = 0;
    int missionsWon = 0;
    int crashes = 0;

    bool hasVehicle = false;
    bool onBike = false;
    std::string vehicle;
    Vector3 position;
    /// Flat unit direction the vehicle points.
    Vector3 forward{0.0f, 0.0f, 1.0f};
    /// The vehicle's up (for a bike on its side).
    Vector3 up{0.0f, 1.0f, 0.0f};
    float speedMph = 0.0f;
    bool crashed = false;
    float fuel = 0.0f;
    float fuelMax = 0.0f;

    /// "" without a mission, else the report's state ("offered", "countdown", "running", ...).
    std::string missionState;
    std::string missionKind;
    bool inMission = false;
    int checkpointsPassed = 0;
    int checkpointsTotal = 0;
    /// Drift courses: the score collected and the score needed.
    float driftScore = 0.0f;
    float driftNeeded = 0.0f;
    /// The mission's name and reward (money) as its card shows them; 0 without a mission.
    std::string missionName;
    int missionReward = 0;
    /// The slide in progress as the HUD's drift label shows it (score); 0 while the label is hidden.
    float slideScore = 0.0f;
    bool sliding = false;
    /// The course gate to ride through next.
    std::optional<Vector3> nextCheckpoint;
    /// The way the course runs through that gate (flat, unit).
    Vector3 nextCheckpointHeading;
    std::vector<SeenMissionPoint> missionPoints;
    /// Traffic vehicles within sight (60 m), world positions.
    std::vector<Vector3> traffic;

    bool HasPage(const std::string& page) const;
    const SeenButton* Button(const std::string& action) const;
};

class MissionTrigger;

/// Fills the sight from the running game: the state report's fields and the game's own queries.
class AutopilotEyes {
public:
    /// What the game shows now; `withButtons` adds the button survey.
    AutopilotSight Look(bool withButtons);

private:
    void LookAtMissionPoints(AutopilotSight& sight);

    /// The mission markers of the loaded game scene, found once (they hide during a mission).
    std::vector<Handle<MissionTrigger>> triggers_;
    long long nextSearchFrame_ = 0;
};

}  // namespace tr

#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "autopilot/AutopilotHands.h"
#include "autopilot/AutopilotSight.h"
#include "autopilot/InputBursts.h"
#include "autopilot/RoadRoute.h"

namespace tr {

/// How the autopilot plays; the app fills it from the command line.
struct AutopilotSettings {
    /// Every choice the autopilot makes comes from this seed.
    std::uint64_t seed = 1;
    /// Side of the wrapping map, metres.
    float mapSize = 4496.0f;
    /// Frame delta the poll steps come at, seconds.
    float frameDelta = 1.0f / 60.0f;
    /// Map to ride (0 or 1); -1 lets the seed choose among the maps the player owns.
    int map = -1;
    /// Mix bursts of random input into the play (soak runs).
    bool bursts = false;
    /// Money at which the autopilot goes to the garage to buy a vehicle (the cheapest price).
    long long garageMoney = 15000;
    /// A scripted run's goal: the mission kind to take (0 time trial … 3 parkour; the nearest
    /// marker of that kind by road), after which the run ends; -1 plays on without end.
    int missionKind = -1;
    /// Lose that mission on purpose, as a player would: stop short of a time trial's last gate
    /// until the clock runs out, ride the speed check below its speed, ride a drift course without
    /// sliding, leave a parkour course half-way through the pause page.
    bool lose = false;
};

/// The one mission of a scripted run's goal, as the autopilot saw it.
struct AutopilotGoalRecord {
    std::string name;
    /// The mission states seen, in order ("offered", "countdown", "running", "won", ...).
    std::vector<std::string> states;
    /// "" until the mission is over, then "won", "failed" or "left".
    std::string result;
    /// Money on the HUD when the mission began; -1 before it began.
    long long moneyBefore = -1;
    /// The reward its card offered, money.
    int reward = 0;
    /// Drift bonuses the slides paid from its start to the run's end (a slide above the bonus
    /// score pays its score, in a mission or out of one).
    long long driftBonus = 0;
    /// Courses left before it because they could not be ridden (stuck at their start or a gate).
    std::vector<std::string> givenUp;
};

/// What the autopilot did, for its field of the state report.
struct AutopilotStats {
    long long frames = 0;
    /// Game time the run covered (scaled: pages that pause the game do not count), seconds.
    double gameSeconds = 0.0;
    long long taps = 0;
    long long routes = 0;
    int crashesSurvived = 0;
    int flips = 0;
    int overtakes = 0;
    int refuels = 0;
    int purchases = 0;
    /// Money spent in the garage.
    long long spent = 0;
    int garageVisits = 0;
    int bursts = 0;
    /// Courses and speed checks started and won, by kind (0 time trial … 3 parkour).
    std::array<int, 4> started{};
    std::array<int, 4> won{};
    /// Missions failed (a speed check missed), by kind.
    std::array<int, 4> failed{};
};

/// A player that never tires: it looks at the game as a person would (the pages and buttons, the
/// HUD, the road network, the mission markers, the traffic ahead) and answers with keys and taps
/// through its hands. It answers the consent page, picks a map, rides the roads to a mission
/// marker it chose, rides courses gate by gate, keeps clear of traffic, gets back up after a
/// crash, refuels when the tank runs dry and takes the rewards. Its choices come from its seed,
/// so one seed and one build give one run.
class Autopilot {
public:
    explicit Autopilot(AutopilotSettings settings);

    /// One poll step: looks at the game, decides, feeds the input of this frame.
    void Poll();
    /// Decides this frame's input from `sight` (Poll's middle step; tests call it directly).
    void Decide(const AutopilotSight& sight);
    /// Whether the next look should survey the buttons.
    bool WantsButtons() const;

    /// The figures of the run, for the state report's "autopilot" field.
    nlohmann::json Report() const;

    AutopilotHands& Hands() { return hands_; }
    const AutopilotStats& Stats() const { return stats_; }
    const AutopilotGoalRecord& Goal() const { return goalRecord_; }
    /// The action of the button tapped last ("" before the first tap).
    const std::string& LastTap() const { return lastTapAction_; }
    /// The route being ridden (unwrapped waypoints), for tests and the debug view.
    const std::vector<Vector3>& Route() const { return route_; }
    /// The planner over the map's lanes; the app or a test gives it the network.
    RoadRoute& Roads() { return roads_; }

    /// The speed to ride at now, mph, so that every corner of `route` ahead (from waypoint `from`,
    /// the rider at `position`) is reached slow enough for its radius, braking as the bike can;
    /// at most `topMph`. `outSharpest`: the sharpest turn at a waypoint within reach, degrees.
    static float ProfileSpeed(const std::vector<Vector3>& route, std::size_t from, const Vector3& position,
                              float topMph, float& outSharpest);

    /// The button a page step taps among `buttons`, by the autopilot's preferences; null when none
    /// is worth a tap. `missionWanted`: accept an offered mission.
    static const SeenButton* PageChoice(const AutopilotSight& sight, bool missionWanted, bool restartOnFail);

private:
    /// A uniform draw in [0, 1) from the run's seed.
    float Draw();
    void MenuStep(const AutopilotSight& sight);
    bool GarageStep(const AutopilotSight& sight);
    void PageStep(const AutopilotSight& sight);
    void RideStep(const AutopilotSight& sight);
    /// Drops the goal once it is ridden through or has come no nearer for kGoalSeconds; a speed
    /// check the bike could not nearly reach on any run-in is then given up.
    void CheckGoal(const AutopilotSight& sight);
    bool Recover(const AutopilotSight& sight);
    void ChooseGoal(const AutopilotSight& sight);
    void FollowRoute(const AutopilotSight& sight, const Vector3& target, const Vector3& targetHeading,
                     bool speedRun, float speedWanted);
    /// Plans a route to `target` when there is none or the target moved, and now and then swaps
    /// one leading far round for a fresh plan.
    void KeepRoute(const AutopilotSight& sight, const Vector3& target, const Vector3& targetHeading,
                   bool speedRun);
    /// Moves the route's progress on to the waypoint ahead of the rider and gives the rider's
    /// position unwrapped next to it; false (the route dropped, to be planned again) when the
    /// rider has lost the road.
    bool AdvanceOnRoute(const AutopilotSight& sight, Vector3& outPosition);
    /// The point `look` metres on along the route from `position`.
    Vector3 PointAhead(const Vector3& position, float look) const;
    /// Follows the nearest vehicle ahead in the lane: its gap, metres, and its speed from how
    /// fast the gap closes at the rider's `speed`, m/s.
    void TrackLead(float gap, float speed);
    /// The traffic limit, raised to a walk once the rider has waited a while behind a vehicle
    /// standing in the way.
    float PassStanding(const AutopilotSight& sight, float trafficLimit);
    std::vector<Vector3> PlanTo(const AutopilotSight& sight, const Vector3& target,
                                const Vector3& targetHeading, bool speedRun);
    void Drift(const AutopilotSight& sight, bool forMission);
    /// Gives the course up when its next gate comes no closer for kGateSeconds.
    void WatchCourse(const AutopilotSight& sight);
    /// Whether the marker at `position` belongs to a course given up in this run.
    bool GivenUp(const Vector3& position) const;
    /// The way to plan a route from: the way the rider moves (a slide turns the bike across it),
    /// else the way it faces.
    Vector3 PlanHeading(const AutopilotSight& sight) const;
    float TrafficLimit(const AutopilotSight& sight, float& inOutSteer, bool overtaking, float reach,
                       float braking) const;
    /// No traffic within `behind`…`ahead` metres along the route's `way` (flat, unit) in the lane
    /// `offset` metres to the side of the route's line (the rider `lateral` metres off that line).
    bool LaneClear(const AutopilotSight& sight, const Vector3& way, float offset, float lateral, float behind,
                   float ahead) const;
    /// Metres to the nearest vehicle ahead in the rider's lane (1000 when none is seen).
    float TrafficGap(const AutopilotSight& sight, const Vector3& way, float lateral) const;
    void Overtake(const AutopilotSight& sight, const Vector3& way, float wanted, float trafficLimit,
                  float sharpest, float toGoal, float lateral, bool flatOut, float reach);
    void Steer(float steer, float throttle);
    void TrackMissions(const AutopilotSight& sight);
    void TrackGoal(const AutopilotSight& sight, int kind);
    void ChooseMissionGoal(const AutopilotSight& sight);
    bool LoseStep(const AutopilotSight& sight);
    void StopAndWait(const AutopilotSight& sight);
    void EnsureRoads();
    bool TapButton(const AutopilotSight& sight, const SeenButton& button);

    AutopilotSettings settings_;
    std::uint64_t random_;
    AutopilotHands hands_;
    AutopilotEyes eyes_;
    AutopilotStats stats_;
    std::optional<InputBursts> bursts_;
    RoadRoute roads_;
    int roadsMap_ = -1;
    KeyAxisModel steerAxis_;
    KeyAxisModel throttleAxis_;

    // screens
    std::string lastTapAction_;
    long long lastTapFrame_ = -1000;
    long long lastSurveyFrame_ = -1000;
    std::vector<std::string> previousSurvey_;
    bool wasOutOfFuel_ = false;
    /// A full-screen advert covers the game (seen at the last button survey).
    bool advertUp_ = false;
    int chosenMap_ = -1;

    // garage
    bool garageVisit_ = false;
    long long garageMoney_ = 0;
    int garageMoves_ = 0;
    /// Vehicles moved on to in this visit.
    int garageBrowsed_ = 0;
    /// The vehicle on show was offered a tap of its buy button.
    bool triedOnShow_ = false;
    long long unlockTapFrame_ = -1;
    long long moneyAtUnlock_ = 0;

    // riding
    std::optional<Vector3> goal_;
    int goalKind_ = -1;
    float goalSpeedMph_ = 0.0f;
    Vector3 goalHeading_;
    /// Since when the goal is ridden towards without coming closer, and the closest it came.
    long long goalSince_ = 0;
    float goalClosest_ = 0.0f;
    std::vector<Vector3> route_;
    std::size_t progress_ = 0;
    long long routeFrame_ = -1000;
    /// When the route was last compared with a fresh plan.
    long long routeCheckFrame_ = 0;
    std::optional<Vector3> routeTarget_;
    float stuckSeconds_ = 0.0f;
    /// Where the rider was when it last started trying to go or got some way on, and how long ago.
    Vector3 stuckFrom_;
    float stuckWindow_ = 0.0f;
    Vector3 lastPosition_;
    float reverseSeconds_ = 0.0f;
    float crashedSeconds_ = 0.0f;
    /// Seconds the speedometer has shown more than any vehicle can ride.
    float runawaySeconds_ = 0.0f;
    bool wasCrashed_ = false;
    float driftClock_ = 0.0f;
    bool sliding_ = false;
    float sharpestAhead_ = 180.0f;
    bool trafficAhead_ = false;
    /// Seconds the rider has stood behind traffic.
    float trafficWait_ = 0.0f;
    /// The overtake under way: the aim's shift from the route's line (metres, right positive; 0
    /// in lane), how long the rider has been held up and how long the overtake has lasted.
    float overtakeShift_ = 0.0f;
    float heldSeconds_ = 0.0f;
    float overtakeSeconds_ = 0.0f;
    /// The nearest vehicle ahead in the rider's lane: metres to it (1000: none) and its speed, m/s.
    float leadGap_ = 1000.0f;
    float leadSpeed_ = 0.0f;
    /// Waiting on a speed check's run-in for the traffic ahead to get away.
    bool holdingBack_ = false;
    /// The highest speed on the run-in to the speed check ridden to, and on any run-in so far, mph.
    float runInTopMph_ = 0.0f;
    float bestRunInMph_ = 0.0f;
    int restartsLeft_ = 1;

    // missions seen
    std::string lastMissionState_;
    int lastMissionKind_ = -1;
    int lastMissionsWon_ = 0;

    // the scripted run's goal
    AutopilotGoalRecord goalRecord_;
    std::string goalLastResult_;
    float goalSlideScore_ = 0.0f;
    long long goalOverFrame_ = -1;
    bool leaving_ = false;
    /// The course under way is given up (stuck on it time after time).
    bool gaveUp_ = false;
    int courseStucks_ = 0;
    /// The markers of courses given up (not chosen again), and the one chosen last.
    std::vector<Vector3> givenUpAt_;
    Vector3 chosenAt_;
    /// Where the mission under way was offered (by its marker).
    Vector3 missionAt_;
    /// Failures, by kind, of missions ridden to (not crossed on the way).
    std::array<int, 4> goalFails_{};
    /// The course's next gate as last seen, since when it came no closer and the closest it came.
    std::optional<Vector3> courseGate_;
    long long gateSince_ = 0;
    float gateClosest_ = 0.0f;
    /// The flat way the rider moved over its last metre or so, and where that was measured from.
    Vector3 travel_;
    Vector3 travelFrom_;
    /// The most the speed profile may ask for now, mph (a speed check ridden slow on purpose).
    float speedCap_ = 1000.0f;
};

}  // namespace tr

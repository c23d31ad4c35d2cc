#include "autopilot/Autopilot.h"

#include <algorithm>
#include <cmath>

#include "platform/core/Log.h"
#include "platform/core/Time.h"
#include "platform/scene/StateReport.h"
#include "traffic/TrafficLaneManager.h"

namespace tr {
namespace {

constexpr float kPi = 3.14159265f;
/// Frames between two button surveys while a page is up (a person's glance).
constexpr long long kSurveyFrames = 12;
/// Frames between two taps.
constexpr long long kTapFrames = 30;
/// Seconds a goal is ridden towards before another is chosen.
constexpr float kGoalSeconds = 300.0f;
/// Length of the straight run a speed check is ridden in from, metres.
constexpr float kRunUp = 320.0f;

Vector3 Flat(Vector3 v) { return {v.x, 0.0f, v.z}; }

/// Signed angle from `from` to `to` about the up axis, degrees; positive turns right.
float TurnAngle(const Vector3& from, const Vector3& to) {
    const float a = std::atan2(from.x, from.z);
    const float b = std::atan2(to.x, to.z);
    float d = (b - a) * 180.0f / kPi;
    while (d > 180.0f)
        d -= 360.0f;
    while (d <= -180.0f)
        d += 360.0f;
    return d;
}

bool Contains(const std::vector<std::string>& list, const std::string& item) {
    return std::find(list.begin(), list.end(), item) != list.end();
}

}  // namespace

Autopilot::Autopilot(AutopilotSettings settings)
    : settings_(settings),
      random_(settings.seed * 0x9E3779B97F4A7C15ULL + 0x2545F4914F6CDD1DULL),
      garageMoney_(settings.garageMoney) {
    if (settings_.bursts) bursts_.emplace([this] { return Draw(); }, settings_.frameDelta);
}

float Autopilot::Draw() {
    // splitmix64: the autopilot's own stream, so that it never draws from the game's.
    random_ += 0x9E3779B97F4A7C15ULL;
    std::uint64_t z = random_;
    z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ULL;
    z = (z ^ (z >> 27)) * 0x94D049BB133111EBULL;
    z ^= z >> 31;
    return static_cast<float>(z >> 40) / static_cast<float>(1ULL << 24);
}

bool Autopilot::WantsButtons() const { return stats_.frames - lastSurveyFrame_ >= kSurveyFrames; }

nlohmann::json Autopilot::Report() const {
    auto kinds = [](const std::array<int, 4>& counts) {
        return nlohmann::json{{"time_trial", counts[0]},
                              {"speed_check", counts[1]},
                              {"drift", counts[2]},
                              {"parkour", counts[3]}};
    };
    return {{"seed", settings_.seed},
            {"frames", stats_.frames},
            {"taps", stats_.taps},
            {"routes", stats_.routes},
            {"crashes_survived", stats_.crashesSurvived},
            {"flips", stats_.flips},
            {"refuels", stats_.refuels},
            {"purchases", stats_.purchases},
            {"spent", stats_.spent},
            {"garage_visits", stats_.garageVisits},
            {"bursts", stats_.bursts},
            {"started", kinds(stats_.started)},
            {"won", kinds(stats_.won)}};
}

void Autopilot::Poll() {
    // note: in the window the frames follow the wall clock; the step is this frame's own.
    if (const float dt = Time::UnscaledDeltaTime(); dt > 0.0f) settings_.frameDelta = std::min(dt, 0.1f);
    const bool survey = WantsButtons();
    const AutopilotSight sight = eyes_.Look(survey);
    // note: bursts only in the game scene; in the title menu a random tap may quit the game. In
    // the game the quit question is the autopilot's to answer, too.
    if (bursts_ && sight.scene == 1 && bursts_->Poll(sight.HasPage("Backscreen"))) {
        stats_.bursts = bursts_->Count();
        ++stats_.frames;
        hands_.ReleaseAll();
        hands_.Feed();
        steerAxis_.value = throttleAxis_.value = 0.0f;
        return;
    }
    if (survey) lastSurveyFrame_ = stats_.frames;
    Decide(sight);
    hands_.Feed();
}

void Autopilot::Decide(const AutopilotSight& sight) {
    ++stats_.frames;
    if (sight.scene == 0) {
        hands_.ReleaseAll();
        MenuStep(sight);
    } else if (sight.scene == 1) {
        TrackMissions(sight);
        const bool riding = !sight.paused && sight.HasPage("Ingame") && sight.hasVehicle;
        if (riding) {
            RideStep(sight);
        } else {
            hands_.ReleaseAll();
            steerAxis_.value = throttleAxis_.value = 0.0f;
            PageStep(sight);
        }
    }
    if (sight.surveyed) {
        previousSurvey_.clear();
        for (const SeenButton& button : sight.buttons)
            previousSurvey_.push_back(button.action);
    }
}

bool Autopilot::TapButton(const AutopilotSight& sight, const SeenButton& button) {
    // note: a button is tapped only once two glances saw it, so that the page has settled (and a
    // replay of the recorded taps hits the same rectangles).
    if (!Contains(previousSurvey_, button.action)) return false;
    if (stats_.frames - lastTapFrame_ < kTapFrames) return false;
    (void)sight;
    hands_.TapAt(button.centre);
    lastTapFrame_ = stats_.frames;
    lastTapAction_ = button.action;
    ++stats_.taps;
    Log::Infof("Autopilot: taps {} on {}", button.action, button.page);
    return true;
}

bool Autopilot::GarageStep(const AutopilotSight& sight) {
    if (unlockTapFrame_ >= 0 && stats_.frames - unlockTapFrame_ > 40) {
        unlockTapFrame_ = -1;
        if (sight.money < moneyAtUnlock_) {
            ++stats_.purchases;
            stats_.spent += moneyAtUnlock_ - sight.money;
            Log::Infof("Autopilot: bought a vehicle for {}", moneyAtUnlock_ - sight.money);
            garageVisit_ = false;
            garageMoney_ = sight.money + settings_.garageMoney;
        }
    }
    if (!garageVisit_) {
        if (!sight.HasPage("garageScreen")) return false;
        // Off to ride. The drive button is out of reach while a locked vehicle is on show; the
        // back button leads to the title menu's play button then.
        const SeenButton* leave = sight.Button("MenuLogic.OpenMapSelector");
        if (!leave) leave = sight.Button("Page.Show(menuScreen)");
        if (leave) TapButton(sight, *leave);
        return true;
    }
    if (const SeenButton* enough = sight.Button("Page.Hide(moneyScreen)")) {
        // Too dear: look at the next one.
        TapButton(sight, *enough);
        return true;
    }
    if (const SeenButton* open = sight.Button("Page.Show(garageScreen)")) {
        TapButton(sight, *open);
        return true;
    }
    if (!sight.HasPage("garageScreen")) return false;
    // A locked vehicle's price, or the police version of an open one.
    const SeenButton* unlock = sight.Button("CarSelector.UnlockCar");
    if (!unlock) unlock = sight.Button("CarSelector.UnlockPoliceVersion");
    if (unlock && !triedOnShow_ && unlockTapFrame_ < 0 && garageMoves_ < 12) {
        if (TapButton(sight, *unlock)) {
            unlockTapFrame_ = stats_.frames;
            moneyAtUnlock_ = sight.money;
            triedOnShow_ = true;
            ++garageMoves_;
        }
    } else if (const SeenButton* next = sight.Button("CarSelector.MoveCar(true)");
               next && unlockTapFrame_ < 0 && garageMoves_ < 12) {
        if (TapButton(sight, *next)) {
            triedOnShow_ = false;
            ++garageMoves_;
        }
    } else if (unlockTapFrame_ < 0) {
        // Nothing here it can pay for yet: back to riding, and again with more money.
        garageVisit_ = false;
        garageMoney_ = sight.money + settings_.garageMoney / 2;
    }
    return true;
}

void Autopilot::MenuStep(const AutopilotSight& sight) {
    if (sight.buttons.empty()) return;
    if (GarageStep(sight)) return;
    if (chosenMap_ < 0) chosenMap_ = settings_.map >= 0 ? settings_.map : (Draw() < 0.5f ? 0 : 1);
    const std::string wanted = "MenuLogic.LoadLevel(" + std::to_string(chosenMap_) + ")";
    static const char* const kOrder[] = {"CloseAdvert", "RewardAdMessage.CloseScreen",
                                         "Page.Hide(moneyScreen)", "MenuLogic.OpenMapSelector"};
    if (const SeenButton* load = sight.Button(wanted)) {
        TapButton(sight, *load);
        return;
    }
    if (sight.HasPage("mapScreen") && sight.Button("MenuLogic.LoadLevel(0)") && chosenMap_ == 1) {
        // note: the second map is still locked (its button is the lock); ride the first.
        chosenMap_ = 0;
        return;
    }
    for (const char* action : kOrder) {
        if (const SeenButton* button = sight.Button(action)) {
            TapButton(sight, *button);
            return;
        }
    }
    if (sight.HasPage("shopScreen") || sight.HasPage("backScreen")) {
        if (const SeenButton* back = sight.Button("Page.Show(menuScreen)")) TapButton(sight, *back);
        if (const SeenButton* back = sight.Button("MenuLogic.ToggleBackScreen")) TapButton(sight, *back);
    }
}

const SeenButton* Autopilot::PageChoice(const AutopilotSight& sight, bool missionWanted, bool restartOnFail) {
    std::vector<std::string> order = {
        "CloseAdvert", "AdPersonalisationContinuePersonalised",
        missionWanted ? "MissionManager.AcceptMission" : "MissionManager.DeclineMission"};
    if (sight.HasPage("MissionFail") && restartOnFail) order.push_back("RestartMission");
    for (const char* action : {"CloseReward", "DoRefuel", "RewardAdMessage.CloseScreen", "CloseRate",
                               "PopupMessageNoButton", "PopupMessageYesButton", "SelectJoystickControls",
                               "SelectBike1", "BackscreenResume", "UnPauseGame"})
        order.emplace_back(action);
    for (const std::string& action : order)
        if (const SeenButton* button = sight.Button(action)) return button;
    return nullptr;
}

void Autopilot::PageStep(const AutopilotSight& sight) {
    if (sight.HasPage("OutOfFuel") && !wasOutOfFuel_) {
        wasOutOfFuel_ = true;
        ++stats_.refuels;
    }
    if (!sight.HasPage("OutOfFuel")) wasOutOfFuel_ = false;
    if (sight.buttons.empty()) return;
    // The game's title page, or its map choice on its own (the pause page's "choose map").
    if (sight.HasPage("Menu") || sight.HasPage("LevelSelect")) {
        if (chosenMap_ < 0) chosenMap_ = settings_.map >= 0 ? settings_.map : (Draw() < 0.5f ? 0 : 1);
        const SeenButton* start = sight.Button(chosenMap_ == 1 ? "StartGameMap2" : "StartGameMap1");
        if (!start) start = sight.Button("StartGameMap1");
        if (start && !sight.Button("CloseAdvert")) {
            TapButton(sight, *start);
            return;
        }
    }
    if (garageVisit_ && sight.HasPage("Pause") && !sight.HasPage("MissionFail")) {
        const SeenButton* garage = sight.Button("OpenGarage");
        if (!garage) garage = sight.Button("GoMainMenu");
        if (garage) {
            TapButton(sight, *garage);
            return;
        }
    }
    const bool restart = restartsLeft_ > 0;
    if (const SeenButton* button = PageChoice(sight, true, restart)) {
        if (TapButton(sight, *button) && button->action == "RestartMission") --restartsLeft_;
    }
}

void Autopilot::TrackMissions(const AutopilotSight& sight) {
    static const char* const kKinds[] = {"Time Trails", "Speed check", "Drift", "Parkour"};
    int kind = -1;
    for (int k = 0; k < 4; ++k)
        if (sight.missionKind == kKinds[k]) kind = k;
    if (kind >= 0) lastMissionKind_ = kind;
    if (sight.missionState != lastMissionState_) {
        const bool wasIdle = lastMissionState_.empty() || lastMissionState_ == "idle";
        if (wasIdle && !sight.missionState.empty() && sight.missionState != "idle" && kind >= 0)
            ++stats_.started[static_cast<std::size_t>(kind)];
        if (sight.missionState == "countdown") restartsLeft_ = std::max(restartsLeft_, 0);
        if (sight.missionState.empty() || sight.missionState == "idle") restartsLeft_ = 1;
        lastMissionState_ = sight.missionState;
    }
    // note: the count starts again with each level load (a trip to the garage reloads the game).
    if (sight.missionsWon < lastMissionsWon_) lastMissionsWon_ = sight.missionsWon;
    if (sight.missionsWon > lastMissionsWon_) {
        if (lastMissionKind_ >= 0)
            stats_.won[static_cast<std::size_t>(lastMissionKind_)] += sight.missionsWon - lastMissionsWon_;
        lastMissionsWon_ = sight.missionsWon;
        goal_.reset();
    }
}

void Autopilot::EnsureRoads() {
    const TrafficLaneManager* traffic = TrafficLaneManager::Instance.Get();
    if (!traffic) return;
    const int map = traffic->CachedActiveMap;
    if (map == roadsMap_ || map < 0 || map >= static_cast<int>(traffic->TrafficData.size())) return;
    roads_.Build(traffic->TrafficData[static_cast<std::size_t>(map)], settings_.mapSize);
    roadsMap_ = map;
    route_.clear();
}

void Autopilot::ChooseGoal(const AutopilotSight& sight) {
    float total = 0.0f;
    std::vector<float> weights;
    for (const SeenMissionPoint& point : sight.missionPoints) {
        float weight = 0.0f;
        if (point.ready) {
            const float distance = roads_.Empty() ? Flat(point.position - sight.position).Magnitude()
                                                  : roads_.FlatDistance(point.position, sight.position);
            weight = (stats_.won[static_cast<std::size_t>(std::clamp(point.kind, 0, 3))] == 0 ? 4.0f : 1.0f) /
                     (1.0f + distance / 600.0f);
            if (distance < 30.0f) weight = 0.0f;  // just left it
        }
        weights.push_back(weight);
        total += weight;
    }
    goal_.reset();
    if (total <= 0.0f) return;
    float pick = Draw() * total;
    for (std::size_t i = 0; i < weights.size(); ++i) {
        pick -= weights[i];
        if (pick <= 0.0f && weights[i] > 0.0f) {
            const SeenMissionPoint& point = sight.missionPoints[i];
            goal_ = point.position;
            goalKind_ = point.kind;
            goalSpeedMph_ = point.speedMph;
            goalHeading_ = point.heading;
            goalSince_ = stats_.frames;
            route_.clear();
            Log::Infof("Autopilot: rides to a mission point of kind {} at ({:.0f}, {:.0f})", point.kind,
                       point.position.x, point.position.z);
            return;
        }
    }
}

void Autopilot::RideStep(const AutopilotSight& sight) {
    EnsureRoads();
    if (Recover(sight)) return;
    const float dt = settings_.frameDelta;
    if (sight.missionState == "countdown" || sight.missionState == "fading") {
        Steer(0.0f, -1.0f);
        return;
    }
    if (sight.inMission && sight.nextCheckpoint) {
        const bool drift = sight.missionKind == "Drift";
        FollowRoute(sight, *sight.nextCheckpoint, sight.nextCheckpointHeading, false, 0.0f);
        // note: only a drift course wants the slides; a timed course loses its time to them.
        if (drift)
            Drift(sight, true);
        else
            hands_.Hold(KeyCode::Space, false);
        return;
    }
    hands_.Hold(KeyCode::Space, false);
    if (!garageVisit_ && sight.money >= garageMoney_ && !sight.inMission && sight.missionState.empty()) {
        garageVisit_ = true;
        garageMoves_ = 0;
        triedOnShow_ = false;
        ++stats_.garageVisits;
        Log::Infof("Autopilot: has {} money and goes to the garage", sight.money);
    }
    if (garageVisit_) {
        Steer(0.0f, -1.0f);
        if (const SeenButton* pause = sight.Button("PauseGame"); pause && sight.speedMph < 3.0f)
            TapButton(sight, *pause);
        return;
    }
    const bool expired = static_cast<float>(stats_.frames - goalSince_) * dt > kGoalSeconds;
    if (goal_) {
        // Reached once it is ridden through: close and behind the rider.
        const Vector3 toGoal = Flat(roads_.Delta(sight.position, *goal_));
        const bool passed = toGoal.Magnitude() < 2.0f ||
                            (toGoal.Magnitude() < 10.0f && Vector3::Dot(toGoal, sight.forward) < 0.0f);
        if (expired || passed) goal_.reset();
    }
    if (!goal_) ChooseGoal(sight);
    if (!goal_) {
        Steer(0.0f, 0.0f);
        return;
    }
    FollowRoute(sight, *goal_, goalHeading_, goalKind_ == 1, goalSpeedMph_);
    // note: a drift above the bonus score pays its score; on the straights between missions the
    // autopilot slides the rear wheel for money, as players do.
    if (goalKind_ != 1) Drift(sight, false);
}

void Autopilot::Drift(const AutopilotSight& sight, bool forMission) {
    if (forMission) {
        // A course: build up speed, then lock the rear wheel and slide until the bike has slowed;
        // the score counts the sliding frames. The last slide must end (and be banked, two seconds
        // later) before the final gate, and none is needed once the score is there.
        const bool lastGate = sight.checkpointsTotal - sight.checkpointsPassed <= 1;
        const float toGate =
            sight.nextCheckpoint ? roads_.FlatDistance(sight.position, *sight.nextCheckpoint) : 0.0f;
        const bool enough = sight.driftNeeded > 0.0f && sight.driftScore >= sight.driftNeeded + 20.0f;
        const bool noRoom = enough || (lastGate && toGate < 90.0f) || sharpestAhead_ > 60.0f;
        // Slide from above 42 mph until the bike is down to 12.
        sliding_ = !noRoom && (sliding_ ? sight.speedMph >= 12.0f : sight.speedMph > 42.0f);
        hands_.Hold(KeyCode::Space, sliding_);
        if (sliding_) hands_.Hold(KeyCode::W, false);
        return;
    }
    driftClock_ += settings_.frameDelta;
    if (driftClock_ > 4.0f) driftClock_ = 0.0f;
    const bool room = sharpestAhead_ < 10.0f && !trafficAhead_;
    hands_.Hold(KeyCode::Space, driftClock_ < 1.1f && room && sight.speedMph > 35.0f);
}

bool Autopilot::Recover(const AutopilotSight& sight) {
    const float dt = settings_.frameDelta;
    if (sight.crashed) {
        hands_.ReleaseAll();
        steerAxis_.value = throttleAxis_.value = 0.0f;
        crashedSeconds_ += dt;
        wasCrashed_ = true;
        if (crashedSeconds_ > 8.0f) {
            if (const SeenButton* flip = sight.Button("FlipVehicle"); flip && TapButton(sight, *flip)) {
                ++stats_.flips;
                crashedSeconds_ = 0.0f;
            }
        }
        return true;
    }
    if (wasCrashed_) {
        ++stats_.crashesSurvived;
        wasCrashed_ = false;
        route_.clear();
    }
    crashedSeconds_ = 0.0f;
    if (reverseSeconds_ > 0.0f) {
        reverseSeconds_ -= dt;
        Steer(0.0f, -1.0f);
        return true;
    }
    const bool trying = throttleAxis_.value > 0.5f;
    stuckSeconds_ = trying && std::fabs(sight.speedMph) < 2.0f ? stuckSeconds_ + dt : 0.0f;
    if (stuckSeconds_ > 4.0f) {
        stuckSeconds_ = 0.0f;
        const bool fallen = sight.up.y < 0.5f;
        const SeenButton* flip = sight.Button("FlipVehicle");
        if ((fallen || Draw() < 0.3f) && flip && TapButton(sight, *flip)) {
            ++stats_.flips;
        } else {
            reverseSeconds_ = 1.5f;
        }
        route_.clear();
        return true;
    }
    return false;
}

void Autopilot::FollowRoute(const AutopilotSight& sight, const Vector3& target, const Vector3& targetHeading,
                            bool speedRun, float speedWanted) {
    const bool newTarget = !routeTarget_ || roads_.FlatDistance(*routeTarget_, target) > 1.0f;
    if (newTarget || route_.empty()) {
        if (stats_.frames - routeFrame_ > 60 || newTarget) {
            route_ = PlanTo(sight, target, targetHeading, speedRun);
            if (route_.empty()) route_ = {sight.position + roads_.Delta(sight.position, target)};
            routeTarget_ = target;
            routeFrame_ = stats_.frames;
            progress_ = 0;
            ++stats_.routes;
        }
    }
    if (route_.empty()) return;
    // Where the rider is along the route (unwrapped next to the waypoint).
    auto here = [&](std::size_t i) { return route_[i] + roads_.Delta(route_[i], sight.position); };
    while (progress_ + 1 < route_.size()) {
        const float now = Flat(route_[progress_] - here(progress_)).Magnitude();
        const float next = Flat(route_[progress_ + 1] - here(progress_ + 1)).Magnitude();
        if (now < 5.0f || next <= now)
            ++progress_;
        else
            break;
    }
    const Vector3 position = here(progress_);
    if (Flat(route_[progress_] - position).Magnitude() > 35.0f && stats_.frames - routeFrame_ > 120) {
        route_.clear();  // lost the road: plan again next frame
        return;
    }
    const float speed = std::max(0.0f, sight.speedMph) / 2.23694f;
    const float look = std::clamp(speed * 0.9f, 7.0f, 28.0f);
    // The point `look` metres on, and the sharpest turn within the braking distance.
    Vector3 aim = route_.back();
    float walked = Flat(route_[progress_] - position).Magnitude();
    bool aimSet = walked >= look;
    if (aimSet) aim = route_[progress_];
    float sharpest = 0.0f;
    const float brakeReach = std::max(30.0f, speed * 3.0f);
    Vector3 lastDir = sight.forward;
    for (std::size_t i = progress_; i + 1 < route_.size() && walked < brakeReach + look; ++i) {
        const Vector3 seg = Flat(route_[i + 1] - route_[i]);
        const float length = seg.Magnitude();
        if (length < 0.01f) continue;
        if (!aimSet && walked + length >= look) {
            aim = route_[i] + seg * ((look - walked) / length);
            aimSet = true;
        }
        if (i > progress_) sharpest = std::max(sharpest, std::fabs(TurnAngle(lastDir, seg)));
        if (i == progress_) lastDir = seg;
        walked += length;
    }
    float steer = std::clamp(TurnAngle(sight.forward, Flat(aim - position)) / 28.0f, -1.0f, 1.0f);
    float wanted = sharpest < 12.0f ? 70.0f : std::max(16.0f, 70.0f * std::pow(12.0f / sharpest, 0.8f));
    const float toGoal = Flat(route_.back() - position).Magnitude();
    bool nitro = false;
    if (speedRun && toGoal < 500.0f && sharpest < 12.0f) {
        wanted = std::max(speedWanted + 10.0f, 200.0f);
        nitro = std::fabs(steer) < 0.25f;
    }
    const float trafficLimit = TrafficLimit(sight, steer);
    trafficAhead_ = trafficLimit < 500.0f;
    sharpestAhead_ = sharpest;
    wanted = std::min(wanted, trafficLimit);
    if (stats_.frames % 300 == 0)
        Log::Infof(
            "Autopilot: at ({:.0f}, {:.0f}) {:.0f} mph, wants {:.0f}; waypoint {}/{}, {:.0f} m off it, "
            "{:.0f} m to go",
            sight.position.x, sight.position.z, sight.speedMph, wanted, progress_, route_.size(),
            Flat(route_[progress_] - position).Magnitude(), toGoal);
    const float throttle = std::clamp((wanted - sight.speedMph) / 6.0f, -1.0f, 1.0f);
    hands_.Hold(KeyCode::LeftShift, nitro);
    Steer(steer, throttle);
}

std::vector<Vector3> Autopilot::PlanTo(const AutopilotSight& sight, const Vector3& target,
                                       const Vector3& targetHeading, bool speedRun) {
    if (!speedRun || roads_.FlatDistance(sight.position, target) < kRunUp * 0.8f)
        return roads_.Plan(sight.position, sight.forward, target, targetHeading);
    // A speed check wants a long straight run: come in from a point on the lane behind the marker.
    const Vector3 behind = target - goalHeading_ * kRunUp;
    int point = 0;
    const int lane = roads_.NearestLane(behind, goalHeading_, point);
    if (lane < 0) return roads_.Plan(sight.position, sight.forward, target);
    const Vector3 start =
        roads_.Lanes()[static_cast<std::size_t>(lane)].points[static_cast<std::size_t>(point)];
    if (roads_.FlatDistance(start, behind) > 40.0f) return roads_.Plan(sight.position, sight.forward, target);
    std::vector<Vector3> route = roads_.Plan(sight.position, sight.forward, start);
    std::vector<Vector3> run = roads_.Plan(start, goalHeading_, target, goalHeading_);
    if (route.empty() || run.empty()) return roads_.Plan(sight.position, sight.forward, target);
    for (const Vector3& waypoint : run)
        route.push_back(route.back() + roads_.Delta(route.back(), waypoint));
    return route;
}

float Autopilot::TrafficLimit(const AutopilotSight& sight, float& inOutSteer) const {
    float limit = 1000.0f;
    const Vector3 right{sight.forward.z, 0.0f, -sight.forward.x};
    for (const Vector3& car : sight.traffic) {
        const Vector3 rel = Flat(roads_.Delta(sight.position, car));
        const float ahead = Vector3::Dot(rel, sight.forward);
        const float side = Vector3::Dot(rel, right);
        if (ahead < 2.0f || ahead > 40.0f || std::fabs(side) > 3.2f) continue;
        // Slow to about the gap's worth of speed and lean away from the car.
        limit = std::min(limit, std::max(0.0f, (ahead - 6.0f) * 1.2f));
        if (ahead < 25.0f) inOutSteer = std::clamp(inOutSteer + (side > 0.0f ? -0.35f : 0.35f), -1.0f, 1.0f);
    }
    return limit;
}

void Autopilot::Steer(float steer, float throttle) {
    hands_.Drive(steerAxis_, KeyCode::D, KeyCode::A, steer, settings_.frameDelta);
    hands_.Drive(throttleAxis_, KeyCode::W, KeyCode::S, throttle, settings_.frameDelta);
}

}  // namespace tr

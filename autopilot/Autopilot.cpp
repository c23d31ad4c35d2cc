#include "autopilot/Autopilot.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "platform/core/Log.h"
#include "platform/core/Time.h"
#include "platform/scene/Engine.h"
#include "platform/scene/StateReport.h"
#include "traffic/TrafficLaneManager.h"

namespace tr {
namespace {

constexpr float kPi = 3.14159265f;
/// Frames between two button surveys while a page is up (a person's glance).
constexpr long long kSurveyFrames = 12;
/// Frames between two taps.
constexpr long long kTapFrames = 30;
/// Seconds a goal is ridden towards without coming kGoalApproach metres closer to it (as the crow
/// flies) before another is chosen.
constexpr float kGoalSeconds = 150.0f;
constexpr float kGoalApproach = 25.0f;
/// Seconds a course's next gate comes no kGoalApproach metres closer before the course is given up.
constexpr float kGateSeconds = 60.0f;
/// Frames between two looks at whether the route ridden leads far round; a route that does (longer
/// than kRoundFactor times the way as the crow flies plus kRoundSlack metres) is planned again and
/// the new one taken when it is kRoundGain metres shorter.
constexpr long long kRouteCheckFrames = 300;
constexpr float kRoundFactor = 2.5f;
constexpr float kRoundSlack = 300.0f;
constexpr float kRoundGain = 100.0f;
/// Length of the straight run a speed check is ridden in from, metres.
constexpr float kRunUp = 320.0f;
/// A slide scoring above this pays its score as a bonus (the mission manager's threshold).
constexpr float kDriftBonusScore = 50.0f;
/// Frames a scripted run goes on after its goal's mission is over (the last payment lands).
constexpr long long kGoalOverFrames = 60;
/// Marker candidates whose road routes are compared when a goal is the nearest of a kind.
constexpr std::size_t kGoalCandidates = 4;
/// Sideways grip corners are ridden at, m/s² (about half a g of lean on the bike's tyres).
constexpr float kCornerGrip = 5.0f;
/// Braking counted on before a corner, m/s²: what the bike's brake gives on the flat with a margin
/// for bumps, slopes and the brake key's ramp.
constexpr float kBraking = 5.0f;
/// Braking counted on for traffic ahead flat out into a speed check, m/s²: the bike slows from
/// over 100 mph at 10 m/s² and more, and there the speed at the check is what counts.
constexpr float kBrakingHard = 8.0f;
/// Distance a corner is looked for ahead, metres (the stop from the top speed, with a margin).
constexpr float kProfileReach = 260.0f;
/// Cruising speed on the roads and on a course, mph.
constexpr float kCruiseMph = 70.0f;
constexpr float kCourseMph = 85.0f;
constexpr float kMphPerMetrePerSecond = 2.23694f;
/// Traffic holding the rider below this speed holds it up, mph; after waiting this long behind it
/// the rider goes round it at the passing speed.
constexpr float kTrafficStandMph = 3.0f;
constexpr float kTrafficWaitSeconds = 4.0f;
constexpr float kPassMph = 8.0f;
/// Traffic ahead within this many metres sets the rider's speed; on the last stretch of a speed
/// check, ridden well above cruising speed, traffic is watched for up to kTrafficFar metres ahead,
/// the stop from the speed ridden with a margin.
constexpr float kTrafficNear = 40.0f;
constexpr float kTrafficFar = 130.0f;
constexpr float kTrafficReachSeconds = 2.5f;
/// On a speed check's run-in, between kHoldBackFrom and kHoldBackTo metres from the check, slower
/// traffic in the rider's lane that it cannot pass is let kHoldBackLead metres ahead first: from a standstill
/// there the bike reaches the check at speed before it catches up with traffic riding at about
/// 35 mph that far ahead.
constexpr float kHoldBackFrom = 200.0f;
constexpr float kHoldBackTo = 400.0f;
constexpr float kHoldBackLead = 170.0f;
/// Held up this long by slower traffic ahead, the rider overtakes it one lane's width to the left,
/// for at most kOvertakeSeconds; seconds and metres.
constexpr float kOvertakeAfterSeconds = 1.0f;
/// Seconds held up on the last stretch of a speed check before overtaking: there every second
/// behind slower traffic is speed lost at the check.
constexpr float kOvertakeAfterSecondsFlatOut = 0.3f;
constexpr float kOvertakeSeconds = 12.0f;
constexpr float kOvertakeShift = 3.6f;
/// Half the width of the strip the rider keeps clear, metres: a car whose middle is within it,
/// sideways, is in the way (half a car and half the bike, with half a metre to spare); one in
/// the next lane is not.
constexpr float kInTheWay = 1.9f;
/// The narrower strip while overtaking.
constexpr float kInTheWayOvertaking = 1.7f;
/// How much more a marker of a kind not won yet in the run is wanted than one of a kind won.
constexpr float kUnwonWeight = 25.0f;
/// A kind not won yet that has failed this many times in the run is no longer preferred.
constexpr int kFailsBeforeAvoided = 2;
/// A mission begun within this many metres of the marker ridden to is the goal's, metres.
constexpr float kGoalFailNear = 40.0f;
/// A marker this far away, metres, is a quarter as likely to be chosen as one close by.
constexpr float kGoalDistanceScale = 400.0f;
/// Between missions the rider slides for bonuses, on the way to a speed check too while it is
/// further off than this, metres.
constexpr float kSlideShyOfSpeedCheck = 800.0f;
/// Trying to go for kStuckSeconds and getting no more than kStuckMetres from where it started
/// is being stuck.
constexpr float kStuckSeconds = 5.0f;
constexpr float kStuckMetres = 5.0f;
/// A speed check whose speed is more than this above the best the bike reached on any run-in of
/// the run is not ridden again once missed (the bike cannot reach it), mph.
constexpr float kCheckShortMph = 3.0f;
/// Times stuck on one course before it is given up.
constexpr int kCourseStucks = 3;
/// From this speed on the bike slides when braked while steering, mph.
constexpr float kPowerSlideMph = 35.0f;
/// Steering smaller than this is let go of to brake, axis units.
constexpr float kBrakeStraightSteer = 0.3f;
/// Between missions: slides of kSlideSeconds every kSlidePeriod seconds where the sharpest bend
/// in reach of the speed profile turns less than kSlideBend degrees.
constexpr float kSlideSeconds = 3.0f;
constexpr float kSlidePeriod = 5.1f;
constexpr float kSlideBend = 20.0f;
/// No vehicle rides this fast, mph: a speedometer above it for kRunawaySeconds shows a bike the
/// physics has thrown about (a body caught in a collider), which the flip button puts back on the
/// road. Left alone, it burns a tank of fuel every few seconds.
constexpr float kRunawayMph = 300.0f;
constexpr float kRunawaySeconds = 2.0f;
/// Vehicles in the garage, and the most taps on its buy and next buttons in one visit (each
/// vehicle's buy button twice round, the next button between them).
constexpr int kGarageVehicles = 5;
constexpr int kGarageMoves = 4 * kGarageVehicles;
/// Kind names as the mission cards and the report give them, by kind.
constexpr const char* kKinds[] = {"Time Trails", "Speed check", "Drift", "Parkour"};
/// Kind names of the report's fields, by kind.
constexpr const char* kKindFields[] = {"time_trial", "speed_check", "drift", "parkour"};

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

/// Length of `route` from the rider at `position` by way of waypoint `from` to its end, metres.
float RouteLength(const std::vector<Vector3>& route, std::size_t from, const Vector3& position) {
    if (from >= route.size()) return 0.0f;
    float length = Flat(route[from] - position).Magnitude();
    for (std::size_t i = from + 1; i < route.size(); ++i)
        length += Flat(route[i] - route[i - 1]).Magnitude();
    return length;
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
        return nlohmann::json{{kKindFields[0], counts[0]},
                              {kKindFields[1], counts[1]},
                              {kKindFields[2], counts[2]},
                              {kKindFields[3], counts[3]}};
    };
    nlohmann::json report = {{"seed", settings_.seed},
                             {"frames", stats_.frames},
                             {"taps", stats_.taps},
                             {"routes", stats_.routes},
                             {"crashes_survived", stats_.crashesSurvived},
                             {"game_seconds", std::round(stats_.gameSeconds * 10.0) / 10.0},
                             {"flips", stats_.flips},
                             {"overtakes", stats_.overtakes},
                             {"refuels", stats_.refuels},
                             {"purchases", stats_.purchases},
                             {"spent", stats_.spent},
                             {"garage_visits", stats_.garageVisits},
                             {"bursts", stats_.bursts},
                             {"started", kinds(stats_.started)},
                             {"won", kinds(stats_.won)},
                             {"failed", kinds(stats_.failed)}};
    if (settings_.missionKind >= 0 && settings_.missionKind < 4) {
        const AutopilotGoalRecord& goal = goalRecord_;
        report["goal"] = {
            {"kind", kKindFields[settings_.missionKind]},
            {"lose", settings_.lose},
            {"name", goal.name},
            {"states", goal.states},
            {"result", goal.result.empty() ? nlohmann::json() : nlohmann::json(goal.result)},
            {"money_before", goal.moneyBefore < 0 ? nlohmann::json() : nlohmann::json(goal.moneyBefore)},
            {"reward", goal.reward},
            {"drift_bonus", goal.driftBonus},
            {"given_up", goal.givenUp}};
    }
    return report;
}

void Autopilot::Poll() {
    // note: in the window the frames follow the wall clock; the step is this frame's own.
    if (const float dt = Time::UnscaledDeltaTime(); dt > 0.0f) settings_.frameDelta = std::min(dt, 0.1f);
    stats_.gameSeconds += Time::DeltaTime();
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
    if (goalOverFrame_ >= 0 && stats_.frames - goalOverFrame_ >= kGoalOverFrames) {
        // The scripted run's mission is decided: the run is over.
        if (Engine* engine = Engine::Instance()) engine->RequestQuit();
    }
    if (sight.scene == 0) {
        hands_.ReleaseAll();
        MenuStep(sight);
    } else if (sight.scene == 1) {
        TrackMissions(sight);
        // note: a full-screen advert holds the game without a page of its own; its close control
        // is the sign of it.
        if (sight.surveyed) advertUp_ = sight.Button("CloseAdvert") != nullptr;
        const bool riding = !sight.paused && !advertUp_ && sight.HasPage("Ingame") && sight.hasVehicle;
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
    // A locked vehicle's price, or the police version of an open one: a new vehicle first (once
    // round the garage), then police versions.
    const SeenButton* unlock = sight.Button("CarSelector.UnlockCar");
    if (!unlock && garageBrowsed_ >= kGarageVehicles)
        unlock = sight.Button("CarSelector.UnlockPoliceVersion");
    if (unlock && !triedOnShow_ && unlockTapFrame_ < 0 && garageMoves_ < kGarageMoves) {
        if (TapButton(sight, *unlock)) {
            unlockTapFrame_ = stats_.frames;
            moneyAtUnlock_ = sight.money;
            triedOnShow_ = true;
            ++garageMoves_;
        }
    } else if (const SeenButton* next = sight.Button("CarSelector.MoveCar(true)");
               next && unlockTapFrame_ < 0 && garageMoves_ < kGarageMoves) {
        if (TapButton(sight, *next)) {
            triedOnShow_ = false;
            ++garageMoves_;
            ++garageBrowsed_;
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
    // note: the rate prompt's skip shows only once the game runs again (it pauses the game), so
    // the way out is a low star and the rate button, which closes the prompt below four stars.
    for (const char* action :
         {"CloseReward", "DoRefuel", "RewardAdMessage.CloseScreen", "CloseRate", "OpenRate",
          "RateScreen.PressStar(3)", "PopupMessageNoButton", "PopupMessageYesButton",
          "SelectJoystickControls", "SelectBike1", "BackscreenResume", "UnPauseGame"})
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
    if (leaving_ && sight.HasPage("Pause")) {
        // Giving the course up: "Leave Mission".
        if (const SeenButton* leave = sight.Button("GoMainMenu")) {
            TapButton(sight, *leave);
            return;
        }
    }
    const bool restart = restartsLeft_ > 0 && !settings_.lose;
    // note: a scripted run takes only missions of its goal's kind; on the way to a kind not won
    // yet, missions of the kinds won already are passed by.
    bool wanted = settings_.missionKind < 0 || settings_.missionKind > 3 ||
                  sight.missionKind == kKinds[settings_.missionKind];
    if (settings_.missionKind < 0 && goal_ && goalKind_ >= 0 && goalKind_ < 4 &&
        stats_.won[static_cast<std::size_t>(goalKind_)] == 0) {
        for (int k = 0; k < 4; ++k)
            if (sight.missionKind == kKinds[k] && k != goalKind_ &&
                stats_.won[static_cast<std::size_t>(k)] > 0)
                wanted = false;
    }
    if (const SeenButton* button = PageChoice(sight, wanted, restart)) {
        if (TapButton(sight, *button) && button->action == "RestartMission") --restartsLeft_;
    }
}

void Autopilot::TrackMissions(const AutopilotSight& sight) {
    int kind = -1;
    for (int k = 0; k < 4; ++k)
        if (sight.missionKind == kKinds[k]) kind = k;
    // note: a missed speed check names no mission; its panel is the only sign of it.
    if (sight.missionState == "speed_check") kind = 1;
    TrackGoal(sight, kind);
    if (kind >= 0) lastMissionKind_ = kind;
    if (sight.missionState != lastMissionState_) {
        const bool wasIdle = lastMissionState_.empty() || lastMissionState_ == "idle";
        if (wasIdle && !sight.missionState.empty() && sight.missionState != "idle" && kind >= 0) {
            ++stats_.started[static_cast<std::size_t>(kind)];
            missionAt_ = sight.position;
        }
        if ((sight.missionState == "failed" || sight.missionState == "speed_check") && kind >= 0) {
            ++stats_.failed[static_cast<std::size_t>(kind)];
            // note: only a mission begun at the marker ridden to counts against its kind; a speed
            // check crossed on the way elsewhere, at whatever speed, says nothing about the next.
            if (roads_.FlatDistance(missionAt_, chosenAt_) < kGoalFailNear)
                ++goalFails_[static_cast<std::size_t>(kind)];
        }
        if (sight.missionState == "countdown") restartsLeft_ = std::max(restartsLeft_, 0);
        if (sight.missionState.empty() || sight.missionState == "idle") restartsLeft_ = 1;
        lastMissionState_ = sight.missionState;
    }
    // note: the count starts again with each level load (a trip to the garage reloads the game).
    if (sight.missionsWon < lastMissionsWon_) lastMissionsWon_ = sight.missionsWon;
    if (sight.missionState.empty() || sight.missionState == "idle") {
        // A course given up is not chosen again.
        if (gaveUp_) givenUpAt_.push_back(missionAt_);
        gaveUp_ = false;
        leaving_ = false;
    }
    if (sight.missionsWon > lastMissionsWon_) {
        if (lastMissionKind_ >= 0)
            stats_.won[static_cast<std::size_t>(lastMissionKind_)] += sight.missionsWon - lastMissionsWon_;
        lastMissionsWon_ = sight.missionsWon;
        goal_.reset();
    }
}

void Autopilot::TrackGoal(const AutopilotSight& sight, int kind) {
    if (settings_.missionKind < 0) return;
    AutopilotGoalRecord& goal = goalRecord_;
    // A slide shows its score while it lasts; one above the bonus score is paid when it ends.
    if (goal.moneyBefore >= 0 && !sight.sliding && goalSlideScore_ > kDriftBonusScore)
        goal.driftBonus += std::lrint(goalSlideScore_);
    goalSlideScore_ = sight.sliding ? sight.slideScore : 0.0f;
    if (!goal.result.empty()) return;
    const bool active = !sight.missionState.empty() && sight.missionState != "idle";
    if (!active) {
        // Over once the game is back to riding (or the menu): won or failed as last seen, else
        // given up.
        if (goal.moneyBefore < 0) return;
        if (gaveUp_ && goalLastResult_.empty()) {
            // A course that could not be ridden: on to the next marker of the kind (this one
            // rests now).
            gaveUp_ = false;
            leaving_ = false;
            goal.givenUp.push_back(goal.name);
            givenUpAt_.push_back(chosenAt_);
            goal_.reset();
            goal.states.clear();
            goal.moneyBefore = -1;
            goal.reward = 0;
            goal.driftBonus = 0;
            goal.name.clear();
            return;
        }
        goal.result = goalLastResult_.empty() ? "left" : goalLastResult_;
        goalOverFrame_ = stats_.frames;
        leaving_ = false;
        Log::Infof("Autopilot: the mission '{}' is over: {}", goal.name, goal.result);
        return;
    }
    if (kind != settings_.missionKind) return;
    if (goal.moneyBefore < 0) goal.moneyBefore = sight.money;
    if (!sight.missionName.empty()) goal.name = sight.missionName;
    if (sight.missionReward > 0) goal.reward = sight.missionReward;
    if (goal.states.empty() || goal.states.back() != sight.missionState)
        goal.states.push_back(sight.missionState);
    if (sight.missionState == "won") goalLastResult_ = "won";
    if (sight.missionState == "failed" || sight.missionState == "speed_check") goalLastResult_ = "failed";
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

void Autopilot::ChooseMissionGoal(const AutopilotSight& sight) {
    goal_.reset();
    if (!goalRecord_.result.empty()) return;
    std::vector<std::pair<float, const SeenMissionPoint*>> near;
    for (const SeenMissionPoint& point : sight.missionPoints) {
        const float distance = roads_.FlatDistance(point.position, sight.position);
        if (point.ready && !GivenUp(point.position) && point.kind == settings_.missionKind &&
            distance >= 30.0f)
            near.emplace_back(distance, &point);
    }
    std::sort(near.begin(), near.end(), [](const auto& a, const auto& b) { return a.first < b.first; });
    if (near.size() > kGoalCandidates) near.resize(kGoalCandidates);
    // The nearest by road among the nearest as the crow flies.
    const SeenMissionPoint* best = nullptr;
    float bestLength = 0.0f;
    for (const auto& [distance, point] : near) {
        const std::vector<Vector3> route =
            roads_.Plan(sight.position, PlanHeading(sight), point->position, point->heading);
        float length = route.empty() ? distance * 3.0f : Flat(route.front() - sight.position).Magnitude();
        for (std::size_t i = 1; i < route.size(); ++i)
            length += Flat(route[i] - route[i - 1]).Magnitude();
        if (!best || length < bestLength) {
            best = point;
            bestLength = length;
        }
    }
    if (!best) return;
    goal_ = chosenAt_ = best->position;
    goalKind_ = best->kind;
    goalSpeedMph_ = best->speedMph;
    goalHeading_ = best->heading;
    goalSince_ = stats_.frames;
    goalClosest_ = std::numeric_limits<float>::max();
    route_.clear();
    Log::Infof(
        "Autopilot: rides {:.0f} m by road to the nearest mission point of kind {} at ({:.0f}, {:.0f})",
        bestLength, best->kind, best->position.x, best->position.z);
}

bool Autopilot::GivenUp(const Vector3& position) const {
    return std::any_of(givenUpAt_.begin(), givenUpAt_.end(),
                       [&](const Vector3& at) { return roads_.FlatDistance(at, position) < 30.0f; });
}

void Autopilot::ChooseGoal(const AutopilotSight& sight) {
    if (settings_.missionKind >= 0) {
        ChooseMissionGoal(sight);
        return;
    }
    float total = 0.0f;
    std::vector<float> weights;
    for (const SeenMissionPoint& point : sight.missionPoints) {
        float weight = 0.0f;
        if (point.ready) {
            const float distance = roads_.Empty() ? Flat(point.position - sight.position).Magnitude()
                                                  : roads_.FlatDistance(point.position, sight.position);
            // note: kinds not yet won in the run come first, from across the map too, until
            // they have failed a few times; near markers before far ones (the map's roads wind,
            // and a ride across it takes minutes).
            const auto kind = static_cast<std::size_t>(std::clamp(point.kind, 0, 3));
            const bool unwon = stats_.won[kind] == 0 && goalFails_[kind] < kFailsBeforeAvoided;
            const float away = 1.0f + distance / kGoalDistanceScale;
            weight = (unwon ? kUnwonWeight : 1.0f) / (away * away);
            if (distance < 30.0f || GivenUp(point.position)) weight = 0.0f;  // just left it, or given up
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
            goal_ = chosenAt_ = point.position;
            goalKind_ = point.kind;
            goalSpeedMph_ = point.speedMph;
            goalHeading_ = point.heading;
            goalSince_ = stats_.frames;
            goalClosest_ = std::numeric_limits<float>::max();
            route_.clear();
            Log::Infof("Autopilot: rides to a mission point of kind {} at ({:.0f}, {:.0f})", point.kind,
                       point.position.x, point.position.z);
            return;
        }
    }
}

void Autopilot::CheckGoal(const AutopilotSight& sight) {
    if (!goal_) return;
    // note: a long way round is fine as long as it leads there.
    const float distance = roads_.FlatDistance(sight.position, *goal_);
    if (distance < goalClosest_ - kGoalApproach) {
        goalClosest_ = distance;
        goalSince_ = stats_.frames;
    }
    const bool expired = static_cast<float>(stats_.frames - goalSince_) * settings_.frameDelta > kGoalSeconds;
    // Reached once it is ridden through: close and behind the rider.
    const Vector3 toGoal = Flat(roads_.Delta(sight.position, *goal_));
    const bool passed = toGoal.Magnitude() < 2.0f ||
                        (toGoal.Magnitude() < 10.0f && Vector3::Dot(toGoal, sight.forward) < 0.0f);
    if (passed && goalKind_ == 1) bestRunInMph_ = std::max(bestRunInMph_, runInTopMph_);
    if (passed && goalKind_ == 1 && !settings_.lose && bestRunInMph_ + kCheckShortMph < goalSpeedMph_) {
        // The bike never came near the check's speed on this run-in or any before (traffic may
        // spoil one run-in, not all): not ridden again.
        givenUpAt_.push_back(*goal_);
        Log::Infof(
            "Autopilot: {:.0f} mph at best on the run-ins to speed checks, this one wants {:.0f}; not "
            "ridden again",
            bestRunInMph_, goalSpeedMph_);
    }
    if (expired || passed) {
        goal_.reset();
        runInTopMph_ = 0.0f;
    }
}

void Autopilot::RideStep(const AutopilotSight& sight) {
    EnsureRoads();
    if (const Vector3 moved = Flat(roads_.Delta(travelFrom_, sight.position)); moved.Magnitude() > 1.0f) {
        travel_ = moved.Magnitude() < 20.0f ? moved.Normalized() : Vector3::Zero();  // a jump: a respawn
        travelFrom_ = sight.position;
    }
    if (Recover(sight)) return;
    if (sight.missionState == "countdown" || sight.missionState == "fading") {
        Steer(0.0f, -1.0f);
        return;
    }
    if (!sight.inMission) {
        courseStucks_ = 0;
        courseGate_.reset();
    }
    if (sight.inMission && gaveUp_) {
        // Leaving through the pause page: "Leave Mission".
        StopAndWait(sight);
        leaving_ = true;
        if (const SeenButton* pause = sight.Button("PauseGame")) TapButton(sight, *pause);
        return;
    }
    if (sight.inMission && sight.nextCheckpoint) {
        if (settings_.lose && LoseStep(sight)) return;
        WatchCourse(sight);
        const bool drift = sight.missionKind == "Drift" && !settings_.lose;
        FollowRoute(sight, *sight.nextCheckpoint, sight.nextCheckpointHeading, false, 0.0f);
        // note: only a drift course wants the slides; a timed course loses its time to them.
        if (drift)
            Drift(sight, true);
        else
            hands_.Hold(KeyCode::Space, false);
        return;
    }
    hands_.Hold(KeyCode::Space, false);
    if (!goalRecord_.result.empty()) {
        StopAndWait(sight);
        return;
    }
    if (!garageVisit_ && settings_.missionKind < 0 && sight.money >= garageMoney_ && !sight.inMission &&
        sight.missionState.empty()) {
        garageVisit_ = true;
        garageMoves_ = 0;
        garageBrowsed_ = 0;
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
    CheckGoal(sight);
    if (!goal_) ChooseGoal(sight);
    if (!goal_) {
        Steer(0.0f, 0.0f);
        return;
    }
    // A speed check lost on purpose is ridden through well below its speed.
    const bool slowCheck = settings_.lose && goalKind_ == 1;
    speedCap_ = slowCheck ? std::max(15.0f, goalSpeedMph_ * 0.6f) : 1000.0f;
    FollowRoute(sight, *goal_, goalHeading_, goalKind_ == 1 && !slowCheck, goalSpeedMph_);
    // note: a drift above the bonus score pays its score; on the straights between missions the
    // autopilot slides the rear wheel for money, as players do (not on a scripted run's way to its
    // mission, whose money is counted).
    if ((goalKind_ != 1 || roads_.FlatDistance(sight.position, *goal_) > kSlideShyOfSpeedCheck) &&
        settings_.missionKind < 0)
        Drift(sight, false);
}

void Autopilot::WatchCourse(const AutopilotSight& sight) {
    const float toGate = roads_.FlatDistance(sight.position, *sight.nextCheckpoint);
    if (!courseGate_ || roads_.FlatDistance(*courseGate_, *sight.nextCheckpoint) > 1.0f) {
        courseGate_ = *sight.nextCheckpoint;
        gateClosest_ = toGate;
        gateSince_ = stats_.frames;
    } else if (toGate < gateClosest_ - kGoalApproach) {
        gateClosest_ = toGate;
        gateSince_ = stats_.frames;
    }
    // note: a course whose gate lies a long way round by road (or behind a rider who cannot get
    // there) would hold the rider for the rest of the run; a course without a clock never ends.
    if (!gaveUp_ && static_cast<float>(stats_.frames - gateSince_) * settings_.frameDelta > kGateSeconds) {
        gaveUp_ = true;
        Log::Infof("Autopilot: the next gate of '{}' came no closer in {:.0f} s, gives the course up",
                   sight.missionName, kGateSeconds);
    }
}

Vector3 Autopilot::PlanHeading(const AutopilotSight& sight) const {
    return sight.speedMph > 5.0f && travel_.SqrMagnitude() > 0.5f ? travel_ : sight.forward;
}

bool Autopilot::LoseStep(const AutopilotSight& sight) {
    const int left = sight.checkpointsTotal - sight.checkpointsPassed;
    const float toGate =
        sight.nextCheckpoint ? roads_.FlatDistance(sight.position, *sight.nextCheckpoint) : 1e9f;
    if (sight.missionKind == "Time Trails" && left <= 1 && toGate < 50.0f) {
        // Dawdle short of the last gate until the clock runs out.
        StopAndWait(sight);
        return true;
    }
    if (sight.missionKind == "Parkour" &&
        sight.checkpointsPassed >= std::max(1, sight.checkpointsTotal / 2)) {
        // Give the course up half-way: stop, pause, "Leave Mission".
        StopAndWait(sight);
        if (sight.speedMph < 3.0f) {
            leaving_ = true;
            if (const SeenButton* pause = sight.Button("PauseGame")) TapButton(sight, *pause);
        }
        return true;
    }
    return false;
}

void Autopilot::StopAndWait(const AutopilotSight& sight) {
    hands_.Hold(KeyCode::Space, false);
    hands_.Hold(KeyCode::LeftShift, false);
    // A gentle brake: a locked rear wheel slides (and a long slide pays a drift bonus).
    Steer(0.0f, sight.speedMph > 1.0f ? -0.35f : 0.0f);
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
    // Slides of three seconds, each banked (the drift ends two seconds after the last slide)
    // before the next, wherever the road ahead bends gently and no traffic is near.
    driftClock_ += settings_.frameDelta;
    if (driftClock_ > kSlidePeriod) driftClock_ = 0.0f;
    const bool room = sharpestAhead_ < kSlideBend && !trafficAhead_;
    hands_.Hold(KeyCode::Space, driftClock_ < kSlideSeconds && room && sight.speedMph > 35.0f);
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
    runawaySeconds_ = sight.speedMph > kRunawayMph ? runawaySeconds_ + dt : 0.0f;
    if (runawaySeconds_ > kRunawaySeconds) {
        hands_.ReleaseAll();
        steerAxis_.value = throttleAxis_.value = 0.0f;
        if (const SeenButton* flip = sight.Button("FlipVehicle"); flip && TapButton(sight, *flip)) {
            Log::Infof("Autopilot: the speedometer shows {:.0f} mph, puts the bike back on the road",
                       sight.speedMph);
            ++stats_.flips;
            runawaySeconds_ = 0.0f;
            route_.clear();
        }
        return true;
    }
    if (reverseSeconds_ > 0.0f) {
        reverseSeconds_ -= dt;
        Steer(0.0f, -1.0f);
        return true;
    }
    // Trying to go: throttle open, or braking from what the speedometer shows.
    const bool trying = throttleAxis_.value > 0.5f || (throttleAxis_.value < -0.5f && sight.speedMph > 5.0f);
    // note: stuck by where it is, not only by the speedometer: a bike caught on the ground can
    // show its wheel spinning up while it stays where it is.
    const float moved = dt > 0.0f ? roads_.FlatDistance(sight.position, lastPosition_) / dt : 0.0f;
    lastPosition_ = sight.position;
    const bool standing = std::fabs(sight.speedMph) < 2.0f || moved < 0.9f;
    stuckSeconds_ = trying && standing ? stuckSeconds_ + dt : 0.0f;
    // note: and by the way it gets over seconds: a bike pressed against a wall or a tree shakes
    // on the spot, faster than that from one frame to the next.
    stuckWindow_ = trying ? stuckWindow_ + dt : 0.0f;
    if (!trying || roads_.FlatDistance(sight.position, stuckFrom_) > kStuckMetres) {
        stuckFrom_ = sight.position;
        stuckWindow_ = 0.0f;
    }
    if (stuckSeconds_ > 4.0f || stuckWindow_ > kStuckSeconds) {
        stuckSeconds_ = 0.0f;
        stuckWindow_ = 0.0f;
        // A course it stays stuck on (a flip puts it back at the last gate) is given up.
        if (sight.inMission && ++courseStucks_ >= kCourseStucks && !gaveUp_) {
            gaveUp_ = true;
            Log::Infof("Autopilot: stuck on the course '{}', gives it up", sight.missionName);
        }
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
    KeepRoute(sight, target, targetHeading, speedRun);
    if (route_.empty()) return;
    Vector3 position;
    if (!AdvanceOnRoute(sight, position)) return;
    const float speed = std::max(0.0f, sight.speedMph) / 2.23694f;
    const float look = std::clamp(speed * 0.9f, 7.0f, 28.0f);
    // The point `look` metres on.
    Vector3 aim = PointAhead(position, look);
    // Sideways from the route's line: the rider's offset from it, and an overtake's shift of the aim.
    const std::size_t from = progress_ > 0 ? progress_ - 1 : 0;
    Vector3 along = Flat(route_[std::min(from + 1, route_.size() - 1)] - route_[from]);
    if (along.Magnitude() < 0.01f) along = sight.forward;
    along = along.Normalized();
    const Vector3 across{along.z, 0.0f, -along.x};
    const float lateral = Vector3::Dot(Flat(position - route_[from]), across);
    if (overtakeShift_ != 0.0f) aim = aim + across * overtakeShift_;
    float steer = std::clamp(TurnAngle(sight.forward, Flat(aim - position)) / 28.0f, -1.0f, 1.0f);
    const float toGoal = Flat(route_.back() - position).Magnitude();
    // The last stretch of a speed check flat out (with nitro while upright), still braking for
    // what corners it has.
    const bool flatOut = speedRun && toGoal < 500.0f;
    float sharpest = 0.0f;
    // note: while overtaking, corners are measured from the rider's foot on the route's line:
    // from the rider, a lane to the side, the way to a waypoint close ahead looks like a sharp
    // turn. Otherwise from the rider: wide out of a bend, the way back is a turn to slow for.
    float wanted = ProfileSpeed(
        route_, progress_, overtakeShift_ != 0.0f ? position - across * lateral : position,
        flatOut ? std::max(speedWanted + 10.0f, 200.0f) : (sight.inMission ? kCourseMph : kCruiseMph),
        sharpest);
    const bool nitro = flatOut && std::fabs(steer) < 0.25f && wanted > sight.speedMph;
    if (flatOut) runInTopMph_ = std::max(runInTopMph_, sight.speedMph);
    // The nearest vehicle ahead in the lane, and its speed from how fast the gap to it closes.
    TrackLead(TrafficGap(sight, along, lateral), speed);
    const float reach =
        flatOut ? std::clamp(speed * kTrafficReachSeconds, kTrafficNear, kTrafficFar) : kTrafficNear;
    float trafficLimit =
        TrafficLimit(sight, steer, overtakeShift_ != 0.0f, reach, flatOut ? kBrakingHard : kBraking);
    Overtake(sight, along, wanted, trafficLimit, sharpest, toGoal, lateral, flatOut, reach);
    // Slower traffic ahead on a speed check's run-in with no way past: ease off and let it get
    // away while there is still room behind it to build up the speed.
    holdingBack_ = flatOut && overtakeShift_ == 0.0f && toGoal > kHoldBackFrom && toGoal < kHoldBackTo &&
                   leadGap_ < kHoldBackLead &&
                   // note: once holding back it waits for the gap even if the lane beside clears
                   // meanwhile: passing from a standstill takes longer than the lead takes to get away.
                   (holdingBack_ || !LaneClear(sight, along, -kOvertakeShift, lateral, 10.0f, kTrafficFar));
    if (holdingBack_) wanted = 0.0f;
    // A vehicle standing in the way (waiting at a junction, or for the rider to go first) is
    // passed at a walk once the rider has waited behind it a while.
    trafficLimit = PassStanding(sight, trafficLimit);
    trafficAhead_ = trafficLimit < 500.0f;
    sharpestAhead_ = sharpest;
    wanted = std::min({wanted, trafficLimit, speedCap_});
    if (stats_.frames % 300 == 0)
        Log::Infof(
            "Autopilot: at ({:.0f}, {:.0f}) {:.0f} mph, wants {:.0f}; waypoint {}/{}, {:.0f} m off it, "
            "{:.0f} m to go",
            sight.position.x, sight.position.z, sight.speedMph, wanted, progress_, route_.size(),
            Flat(route_[progress_] - position).Magnitude(), toGoal);
    float throttle = std::clamp((wanted - sight.speedMph) / 6.0f, -1.0f, 1.0f);
    if (throttle < 0.0f && sight.speedMph >= kPowerSlideMph) {
        // The bike turns a brake held while steering at speed into a power slide (rear wheel
        // locked, throttle open), which hardly slows it: brake upright, coast while the bars turn.
        if (std::fabs(steer) < kBrakeStraightSteer) steer = 0.0f;
        if (steerAxis_.value != 0.0f) throttle = 0.0f;
    }
    hands_.Hold(KeyCode::LeftShift, nitro);
    Steer(steer, throttle);
}

void Autopilot::KeepRoute(const AutopilotSight& sight, const Vector3& target, const Vector3& targetHeading,
                          bool speedRun) {
    const bool newTarget = !routeTarget_ || roads_.FlatDistance(*routeTarget_, target) > 1.0f;
    if (newTarget || route_.empty()) {
        if (stats_.frames - routeFrame_ > 60 || newTarget) {
            route_ = PlanTo(sight, target, targetHeading, speedRun);
            if (route_.empty()) route_ = {sight.position + roads_.Delta(sight.position, target)};
            routeTarget_ = target;
            routeFrame_ = stats_.frames;
            progress_ = 0;
            routeCheckFrame_ = stats_.frames;
            ++stats_.routes;
        }
    } else if (!speedRun && stats_.frames - routeCheckFrame_ >= kRouteCheckFrames) {
        // A route planned from a poor start (the bike stood turned round after a fall, or met a
        // junction's turning lane first) can lead far round: compare it with a fresh plan now and
        // then.
        routeCheckFrame_ = stats_.frames;
        const float left = RouteLength(route_, progress_, sight.position);
        if (left > kRoundFactor * roads_.FlatDistance(sight.position, target) + kRoundSlack) {
            std::vector<Vector3> fresh = PlanTo(sight, target, targetHeading, false);
            if (const float length = RouteLength(fresh, 0, sight.position);
                !fresh.empty() && length + kRoundGain < left) {
                Log::Infof("Autopilot: a shorter way: {:.0f} m instead of {:.0f} m", length, left);
                route_ = std::move(fresh);
                progress_ = 0;
                ++stats_.routes;
            }
        }
    }
}

bool Autopilot::AdvanceOnRoute(const AutopilotSight& sight, Vector3& outPosition) {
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
        return false;
    }
    outPosition = position;
    return true;
}

Vector3 Autopilot::PointAhead(const Vector3& position, float look) const {
    Vector3 aim = route_.back();
    float walked = Flat(route_[progress_] - position).Magnitude();
    bool aimSet = walked >= look;
    if (aimSet) aim = route_[progress_];
    for (std::size_t i = progress_; i + 1 < route_.size() && !aimSet; ++i) {
        const Vector3 seg = Flat(route_[i + 1] - route_[i]);
        const float length = seg.Magnitude();
        if (length < 0.01f) continue;
        if (walked + length >= look) {
            aim = route_[i] + seg * ((look - walked) / length);
            aimSet = true;
        }
        walked += length;
    }
    return aim;
}

void Autopilot::TrackLead(float gap, float speed) {
    if (gap < 1000.0f && leadGap_ < 1000.0f && std::fabs(gap - leadGap_) < 5.0f) {
        const float closing = (leadGap_ - gap) / settings_.frameDelta;
        leadSpeed_ += 0.1f * (std::max(0.0f, speed - closing) - leadSpeed_);
    } else {
        leadSpeed_ = 0.0f;
    }
    leadGap_ = gap;
}

float Autopilot::PassStanding(const AutopilotSight& sight, float trafficLimit) {
    if (trafficLimit >= kTrafficStandMph)
        trafficWait_ = 0.0f;
    else if (sight.speedMph < 2.0f)
        trafficWait_ += settings_.frameDelta;
    if (trafficWait_ > kTrafficWaitSeconds) trafficLimit = std::max(trafficLimit, kPassMph);
    return trafficLimit;
}

float Autopilot::ProfileSpeed(const std::vector<Vector3>& route, std::size_t from, const Vector3& position,
                              float topMph, float& outSharpest) {
    // Each waypoint ahead is a corner of the turn between its two segments, taken at the speed its
    // radius allows; the speed now is the lowest from which every one of them is reached braking.
    float wanted = topMph / kMphPerMetrePerSecond;
    outSharpest = 0.0f;
    if (from >= route.size()) return topMph;
    float walked = Flat(route[from] - position).Magnitude();
    Vector3 before = Flat(route[from] - position);
    for (std::size_t i = from; i + 1 < route.size() && walked < kProfileReach; ++i) {
        const Vector3 after = Flat(route[i + 1] - route[i]);
        const float length = after.Magnitude();
        if (length < 0.01f) continue;
        const float turn = std::fabs(TurnAngle(before, after));
        const float beforeLength = before.Magnitude();
        before = after;
        if (beforeLength < 0.01f) continue;
        outSharpest = std::max(outSharpest, turn);
        if (turn < 2.0f) {
            walked += length;
            continue;
        }
        // The arc through the corner spans about half of each segment beside it.
        const float radius =
            0.5f * (std::min(beforeLength, 40.0f) + std::min(length, 40.0f)) / (turn * kPi / 180.0f);
        const float cornerSpeed = std::sqrt(kCornerGrip * radius);
        wanted = std::min(wanted, std::sqrt(cornerSpeed * cornerSpeed + 2.0f * kBraking * walked));
        walked += length;
    }
    return std::max(wanted * kMphPerMetrePerSecond, 12.0f);
}

std::vector<Vector3> Autopilot::PlanTo(const AutopilotSight& sight, const Vector3& target,
                                       const Vector3& targetHeading, bool speedRun) {
    const Vector3 heading = PlanHeading(sight);
    if (!speedRun || roads_.FlatDistance(sight.position, target) < kRunUp * 0.8f)
        return roads_.Plan(sight.position, heading, target, targetHeading);
    // A speed check wants a long straight run: come in from its start, back along the lanes that
    // lead straight into the marker's.
    const Vector3 start = roads_.RunUpStart(target, goalHeading_, kRunUp);
    if (roads_.FlatDistance(start, target) < kRunUp * 0.3f)
        return roads_.Plan(sight.position, heading, target, targetHeading);
    std::vector<Vector3> route = roads_.Plan(sight.position, heading, start, goalHeading_);
    std::vector<Vector3> run = roads_.Plan(start, goalHeading_, target, goalHeading_);
    if (route.empty() || run.empty()) return roads_.Plan(sight.position, heading, target);
    for (const Vector3& waypoint : run)
        route.push_back(route.back() + roads_.Delta(route.back(), waypoint));
    return route;
}

float Autopilot::TrafficLimit(const AutopilotSight& sight, float& inOutSteer, bool overtaking, float reach,
                              float braking) const {
    float limit = 1000.0f;
    const Vector3 right{sight.forward.z, 0.0f, -sight.forward.x};
    const float width = overtaking ? kInTheWayOvertaking : kInTheWay;
    for (const Vector3& car : sight.traffic) {
        const Vector3 rel = Flat(roads_.Delta(sight.position, car));
        const float ahead = Vector3::Dot(rel, sight.forward);
        const float side = Vector3::Dot(rel, right);
        if (ahead < 2.0f || ahead > kTrafficNear || std::fabs(side) > width) continue;
        // Slow to about the gap's worth of speed and lean away from the car.
        limit = std::min(limit, std::max(0.0f, (ahead - 6.0f) * 1.2f));
        if (ahead < 25.0f) inOutSteer = std::clamp(inOutSteer + (side > 0.0f ? -0.35f : 0.35f), -1.0f, 1.0f);
    }
    // Further off, the vehicle ahead in the lane (found along the route's line: from the rider's
    // heading a car that far off swings in and out of the strip) sets the speed from which the
    // bike still slows to its speed within the gap.
    if (leadGap_ > kTrafficNear && leadGap_ < reach && !overtaking) {
        const float gap = leadGap_ - 6.0f;
        limit = std::min(limit,
                         std::sqrt(leadSpeed_ * leadSpeed_ + 2.0f * braking * gap) * kMphPerMetrePerSecond);
    }
    return limit;
}

float Autopilot::TrafficGap(const AutopilotSight& sight, const Vector3& way, float lateral) const {
    const Vector3 right{way.z, 0.0f, -way.x};
    float gap = 1000.0f;
    for (const Vector3& car : sight.traffic) {
        const Vector3 rel = Flat(roads_.Delta(sight.position, car));
        const float along = Vector3::Dot(rel, way);
        if (along > 0.0f && std::fabs(Vector3::Dot(rel, right) + lateral) < kInTheWay)
            gap = std::min(gap, along);
    }
    return gap;
}

bool Autopilot::LaneClear(const AutopilotSight& sight, const Vector3& way, float offset, float lateral,
                          float behind, float ahead) const {
    const Vector3 right{way.z, 0.0f, -way.x};
    for (const Vector3& car : sight.traffic) {
        const Vector3 rel = Flat(roads_.Delta(sight.position, car));
        const float along = Vector3::Dot(rel, way);
        // note: along the route's line and sideways from it, not from the rider, who turns and
        // may be half-way across.
        const float side = Vector3::Dot(rel, right) + lateral;
        if (along > -behind && along < ahead && std::fabs(side - offset) < kInTheWay) return false;
    }
    return true;
}

void Autopilot::Overtake(const AutopilotSight& sight, const Vector3& way, float wanted, float trafficLimit,
                         float sharpest, float toGoal, float lateral, bool flatOut, float reach) {
    // note: a marker is reached in its lane, so an overtake starts and ends well before it; a
    // speed check's trigger spans the lane beside it too, so on its run-in the rider overtakes up
    // to it and through it.
    const float noStartWithin = flatOut ? 20.0f : 80.0f;
    const float endWithin = flatOut ? 0.0f : 40.0f;
    const float dt = settings_.frameDelta;
    if (overtakeShift_ == 0.0f) {
        // Held up: a slower vehicle ahead keeps the rider below what the road allows (a standing
        // one is waited for and then passed at a walk).
        const bool held =
            trafficLimit >= kTrafficStandMph && trafficLimit + 3.0f < wanted && sight.speedMph > 12.0f;
        heldSeconds_ = held ? heldSeconds_ + dt : 0.0f;
        if (heldSeconds_ < (flatOut ? kOvertakeAfterSecondsFlatOut : kOvertakeAfterSeconds) ||
            sharpest > 20.0f || toGoal < noStartWithin)
            return;
        // On the left, when that lane is clear well ahead (of oncoming traffic too) and a little
        // behind. note: not on the right: the route keeps to the outer lane, and right of it is
        // the verge.
        if (!LaneClear(sight, way, -kOvertakeShift, lateral, 10.0f, std::max(60.0f, reach))) return;
        overtakeShift_ = -kOvertakeShift;
        overtakeSeconds_ = 0.0f;
        heldSeconds_ = 0.0f;
        ++stats_.overtakes;
        return;
    }
    overtakeSeconds_ += dt;
    // Back into the lane once what it passed is behind; given up before a corner, the goal, after
    // too long or when the lane it rides in is taken ahead.
    const bool passed = LaneClear(sight, way, 0.0f, lateral, 8.0f, reach);
    const bool blocked = !LaneClear(sight, way, overtakeShift_, lateral, -2.0f, reach);
    if (passed || blocked || sharpest > 35.0f || toGoal < endWithin || overtakeSeconds_ > kOvertakeSeconds)
        overtakeShift_ = 0.0f;
}

void Autopilot::Steer(float steer, float throttle) {
    hands_.Drive(steerAxis_, KeyCode::D, KeyCode::A, steer, settings_.frameDelta);
    hands_.Drive(throttleAxis_, KeyCode::W, KeyCode::S, throttle, settings_.frameDelta);
}

}  // namespace tr

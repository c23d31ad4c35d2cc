/*
 * Leads a mission from its offer through the fade, the countdown and the run to a win or a
 * failure, with state_ naming the step for observers. Accepting covers the screen, and the end of
 * that fade builds the course and fades back. Checkpoints, the clock and the drift score then
 * decide the result. _missionTrigger links these steps: it supplies the course, its limits and its
 * reward, so it has to stay set until the course is cleared away or paid. Speed checks take a
 * shorter path that skips fade and countdown.
 */
#include "missions/MissionManager.h"

#include <algorithm>
#include <cmath>

#include <fmt/format.h>

#include "core/CameraRig.h"
#include "core/FuelTank.h"
#include "core/GameManager.h"
#include "core/MoneyLabels.h"
#include "core/PlayerInput.h"
#include "core/RatePrompt.h"
#include "core/SaveDataManager.h"
#include "core/ScreenManager.h"
#include "core/TrafficPopulation.h"
#include "core/VehicleRegistry.h"
#include "missions/MissionTrigger.h"
#include "platform/core/Log.h"
#include "platform/core/Mathf.h"
#include "platform/core/Profile.h"
#include "platform/core/Time.h"
#include "platform/physics/Rigidbody.h"
#include "platform/scene/Scene.h"
#include "platform/ui/Label.h"
#include "platform/ui/NumberFormat.h"
#include "platform/ui/ProgressBar.h"
#include "platform/ui/TweenAlpha.h"
#include "platform/ui/TweenPosition.h"
#include "platform/ui/Widget.h"
#include "platform/vehicle/CarController.h"
#include "riding/FuelManager.h"

namespace tr {
namespace {

/// Text of a score: whole numbers without decimals ("51"), others as they are.
std::string ScoreText(float score) { return fmt::format("{}", score); }

// Null when there is no registry, the active vehicle has no car object or that object has no
// controller, so callers have to expect null.
CarController* ActiveCar() {
    const VehicleRegistry* vehicles = VehicleRegistry::Current();
    if (!vehicles) return nullptr;
    SceneObject* car = vehicles->GetActiveVehicleParts().Car.Get();
    return car ? car->GetComponent<CarController>() : nullptr;
}

void SetLabel(const Handle<Label>& label, const std::string& text) {
    if (Label* l = label.Get()) l->SetText(text);
}

}  // namespace

// --- lifecycle -----------------------------------------------------------------------------------

void MissionManager::Awake() {
    if (Instance) return;
    Instance = this;
    MissionProgress::Register(*this, *this);
}

void MissionManager::Start() {
    RefreshCashLabel();
    if (Widget* fade = fadeScreen.Get()) {
        if (TweenAlpha* tween = fade->GetObject().GetComponent<TweenAlpha>()) {
            // fadeTween_ is set together with the callback. An empty handle therefore means that
            // no tween will call CompleteFade, which AcceptMission and PlayFade rely on.
            fadeTween_ = tween;
            fadeToken_ = tween->onFinished.Add([this] { CompleteFade(); });
        }
    }
    if (Widget* fade = speedFade.Get()) _speedFadeAlpha = fade->GetObject().GetComponent<TweenAlpha>();
}

void MissionManager::OnDestroy() {
    // The callback holds `this`, so it has to go before the manager does.
    if (TweenAlpha* tween = fadeTween_.Get()) tween->onFinished.Remove(fadeToken_);
    // why: the input manager outlives the game scene; a countdown cut short by the scene's end must
    // not leave the player held for the rest of the run.
    if (crtnStart) PlayerInput::SetCutsceneFlag(false);
    if (Instance.Get() == this) {
        Instance.Reset();
        MissionProgress::Unregister(*this);
    }
}

void MissionManager::Update() {
    TR_PROFILE_SCOPE("MissionManager.Update");
    // Set by the countdown's end on time trials (type 0) and cleared by each way of ending a
    // course, so the other types never lose by time.
    if (!_timeMission) return;
    totalTime -= Time::DeltaTime();
    SetLabel(timerLabel, ClockText(totalTime));
    if (totalTime <= 0.0f) {
        FailMission();
        // Stops the clock, so the failure is reported once.
        _timeMission = false;
    }
}

// --- offering a course mission -------------------------------------------------------------------

void MissionManager::OpenMissionInfo(MissionTrigger& trigger) {
    SetPaused(true);
    // note: pausing mutes every sound, the vehicle's with them.
    _missionTrigger = &trigger;
    if (ScreenManager* screens = ScreenManager::Instance.Get())
        screens->SetScreen(ScreenType::MissionInfo, false);
    SetActive(uiMissionBox, true);
    SetLabel(missionTxt, trigger.missionName);
    SetLabel(rewardTxt, "Reward  " + std::to_string(trigger.moneyMission) + "$");
    state_ = MissionState::Offered;
}

// Takes back what OpenMissionInfo did: the card, the remembered trigger, the state and the pause.
void MissionManager::DeclineMission() {
    HideCard();
    _missionTrigger.Reset();
    state_ = MissionState::Idle;
    SetPaused(false);
}

void MissionManager::AcceptMission() {
    // RestartMission comes through here too, with the trigger still remembered from the first
    // attempt.
    if (!_missionTrigger) return;
    HideCard();
    if (Widget* fade = fadeScreen.Get()) fade->GetObject().SetActive(true);
    // Has to be set before the fade plays: CompleteFade reads it to tell the covering fade from
    // the clearing one.
    _fadeMission = true;
    inMission = true;
    state_ = MissionState::Fading;
    if (FuelManager* fuel = FuelManager::Instance.Get()) fuel->OnMission(true);
    PlayFade(0.0f, 1.0f);
    // why: without a fade tween in the scene nothing would ever report the screen covered.
    if (!fadeTween_) CompleteFade();
}

// Runs at the end of both fades of a mission start. After the covering one _fadeMission is set and
// the course is built; after the clearing one it is not and the overlay is put away.
void MissionManager::CompleteFade() {
    if (!_fadeMission) {
        // The fade back to clear finished: the cleared overlay goes.
        Widget* fade = fadeScreen.Get();
        if (fade && fade->Alpha() <= 0.0f) fade->GetObject().SetActive(false);
        return;
    }
    MissionTrigger* trigger = _missionTrigger.Get();
    // The trigger may have gone while the screen was fading; then no course is started.
    if (!trigger) {
        _fadeMission = false;
        return;
    }
    TurnOffTrafficMissions();
    trigger->StartMission();
    ApplyMissionSettings();
    // Cleared before the fade back plays, or the end of that fade would start the mission a second
    // time.
    _fadeMission = false;
    PlayFade(1.0f, 0.0f);
}

void MissionManager::TurnOffTrafficMissions() {
    // The groups stay off for the whole course; ExitFromMission turns them on again.
    SetTriggerGroupsActive(false);
    if (TrafficPopulation* traffic = TrafficPopulation::Current()) traffic->DespawnAllTraffic();
}

// Loads the trigger's limits into the running values and shows the matching displays. Type 2 gets
// the drift bar, type 0 the clock, and other types neither. A restart passes through here as well,
// which is what puts score, clock and checkpoint count back to their starting values.
void MissionManager::ApplyMissionSettings() {
    const MissionTrigger* trigger = _missionTrigger.Get();
    if (!trigger) return;
    totalCheckpoint = trigger->checkpoints;
    SetActive(checkpointUI, true);
    switch (trigger->missionType) {
        case 2:
            if (ProgressBar* bar = driftUI.Get()) {
                bar->GetObject().SetActive(true);
                bar->SetValue(0.0f);
            }
            currentDriftScore = 0.0f;
            needDriftScore = trigger->driftScore;
            SetLabel(driftMissionScoreLabel, "0/" + ScoreText(needDriftScore));
            driftMission = true;
            break;
        case 0:
            SetActive(timeTrailBox, true);
            totalTime = trigger->seconds;
            SetLabel(timerLabel, ClockText(totalTime));
            break;
        default:
            break;
    }
    if (trigger->missionType != 1) {
        _currentCheckpoint = 0;
        // A point left over from an earlier course would otherwise be where MovePlayerToCheckpoint
        // puts the player.
        checkpoint.Reset();
        SetLabel(checkpointLabel, "0/" + std::to_string(totalCheckpoint));
    }
}

// --- countdown and clock -------------------------------------------------------------------------

void MissionManager::StartTimer() {
    // A new countdown replaces one still running; two at once would both write the counter and
    // both release the player.
    if (coroutine.id != 0) StopRoutine(coroutine);
    coroutine = StartRoutine(Timer());
}

Routine MissionManager::Timer() {
    crtnStart = true;
    state_ = MissionState::Countdown;
    // The countdown is a cut-scene: the rider waits for "GO" (a car's drive flag is off as well).
    PlayerInput::SetCutsceneFlag(true);
    // Each of the four steps stays for one second, "GO" included, so control returns four seconds
    // after the start.
    for (const char* step : {"3", "2", "1", "GO"}) {
        SetLabel(counter, step);
        co_await WaitSeconds(1.0f);
    }
    SetLabel(counter, "");
    const MissionTrigger* trigger = _missionTrigger.Get();
    // The clock starts here and not when the course is built, so fade and countdown cost the
    // player no time.
    if (trigger && trigger->missionType == 0) {
        _timeMission = true;
        inMission = true;
    }
    LetPlayerDrive();
    PlayerInput::SetCutsceneFlag(false);
    crtnStart = false;
    // Forgets the finished routine, so StartTimer does not try to stop it later.
    coroutine = {};
    // A state set by something else during the countdown, such as a result, is kept.
    if (state_ == MissionState::Countdown) state_ = MissionState::Running;
}

std::string MissionManager::ClockText(float seconds) {
    // note: the last frame of a run-out clock can dip below zero; it shows 00:00, not "-1:-1".
    const float left = std::max(seconds, 0.0f);
    // Both parts round down: 125.7 s gives 2 minutes and 5 seconds, and the last 0.9 s already
    // shows as zero.
    const auto minutes = static_cast<long long>(std::floor(left / 60.0f));
    const auto secs = static_cast<long long>(std::floor(std::min(std::fmod(left, 60.0f), 59.0f)));
    return FormatMinutesSeconds(minutes, secs);
}

// --- checkpoints and results ---------------------------------------------------------------------

void MissionManager::AddCheckpoint(Transform& checkp) {
    if (!inMission) return;
    // Becomes the return point for MovePlayerToCheckpoint.
    checkpoint = &checkp.GetObject();
    _currentCheckpoint += 1;
    SetCheckpointText();
    // The test is for equality, so with 5 checkpoints the fifth finishes the mission and a further
    // one would not finish it again.
    if (_currentCheckpoint == totalCheckpoint) FinishMission();
}

void MissionManager::FinishMission() {
    SetPaused(true);
    _timeMission = false;
    // Passing the last checkpoint is not enough on a drift course: 80 of 100 points fails and pays
    // nothing, while exactly 100 wins.
    if (driftMission && needDriftScore > currentDriftScore) {
        SetActive(failScreen, true);
        state_ = MissionState::Failed;
        return;
    }
    const MissionTrigger* trigger = _missionTrigger.Get();
    const int money = trigger ? trigger->moneyMission : 0;
    SetActive(winScreen, true);
    SetLabel(cashRewardLabel, FormatN0(money));
    state_ = MissionState::Won;
    PayReward(money);
}

void MissionManager::FailMission() {
    SetPaused(true);
    if (ScreenManager* screens = ScreenManager::Instance.Get()) screens->SetScreen(ScreenType::Pause, true);
    SetActive(failScreen, true);
    state_ = MissionState::Failed;
}

// Shared by won courses and passed speed checks. The money is added before the label is refreshed,
// so the new balance shows, and the mission is counted before the rate prompt is asked. Without a
// save manager nothing is added, but the mission still counts.
void MissionManager::PayReward(int money) {
    if (SaveDataManager* save = SaveDataManager::Instance.Get()) save->AddMoney(money);
    if (VehicleRegistry* vehicles = VehicleRegistry::Current()) vehicles->CheckCarToUnlock();
    RefreshCashLabel();
    totalMissionsCompleted += 1;
    if (RatePrompt* rate = RatePrompt::Current()) rate->CheckRateScreen();
}

// --- speed checks --------------------------------------------------------------------------------

void MissionManager::CheckSpeed(float missionSpeed, MissionTrigger& trigger) {
    SetActive(speedCheckScreen, true);
    ResetSpeedPanels();
    const VehicleRegistry* vehicles = VehicleRegistry::Current();
    const float speed = vehicles ? vehicles->GetSpeed() : 0.0f;
    // The shown speed is rounded down while the test uses the exact one: 79.9 against 80 shows 79
    // and fails.
    SetLabel(speedValue, std::to_string(static_cast<long long>(std::floor(speed))));
    _needSpeedValue = missionSpeed;
    if (speed >= missionSpeed) {
        // Remembered on a pass alone, since CloseRewardScreen pays from this trigger.
        _missionTrigger = &trigger;
        _speedCheckFailed = false;
        CompleteSpeedMission();
        trigger.HideObject();
        RefreshCashLabel();
    } else {
        _speedCheckFailed = true;
        state_ = MissionState::SpeedCheck;
    }
    // Runs after a pass as well, because it also closes the speed screen.
    StartRoutine(CloseCheckSpeed());
}

// Shows the reward without adding it to the save, unlike FinishMission.
void MissionManager::CompleteSpeedMission() {
    SetPaused(true);
    SetActive(winScreen, true);
    const MissionTrigger* trigger = _missionTrigger.Get();
    SetLabel(cashRewardLabel, std::to_string(trigger ? trigger->moneyMission : 0));
    state_ = MissionState::Won;
}

// Puts the two panels back to their starting look: the first one opaque, the failure one clear.
// Their tweens are rewound and switched off, so both hold still until CloseCheckSpeed plays them
// after a failed check.
void MissionManager::ResetSpeedPanels() {
    if (Widget* pass = speedCont.Get()) {
        pass->GetTransform().SetLocalPosition({kSpeedContX, 0.0f, 0.0f});
        pass->SetAlpha(1.0f);
    }
    if (Widget* fail = failSpeedCont.Get()) {
        fail->GetTransform().SetLocalPosition({kFailSpeedContX, kFailSpeedContY, 0.0f});
        fail->SetAlpha(0.0f);
    }
    for (const Handle<Widget>* panel : {&speedCont, &failSpeedCont}) {
        Widget* widget = panel->Get();
        if (!widget) continue;
        if (TweenAlpha* alpha = widget->GetObject().GetComponent<TweenAlpha>()) {
            alpha->ResetToBeginning();
            alpha->SetEnabled(false);
        }
        if (TweenPosition* move = widget->GetObject().GetComponent<TweenPosition>()) {
            move->ResetToBeginning();
            move->SetEnabled(false);
        }
    }
    if (TweenAlpha* fade = _speedFadeAlpha.Get()) {
        fade->PlayForward();
        fade->ResetToBeginning();
    }
}

// Takes five seconds in all: the measured speed stands alone for two, then a failed check swaps
// the panels and shows the needed speed for the remaining three.
Routine MissionManager::CloseCheckSpeed() {
    co_await WaitSeconds(2.0f);
    if (_speedCheckFailed) {
        for (const Handle<Widget>* panel : {&speedCont, &failSpeedCont}) {
            Widget* widget = panel->Get();
            if (!widget) continue;
            if (TweenAlpha* alpha = widget->GetObject().GetComponent<TweenAlpha>()) alpha->PlayForward();
            if (TweenPosition* move = widget->GetObject().GetComponent<TweenPosition>()) move->PlayForward();
        }
        // Rounded to the nearest whole number, unlike the measured speed: a need of 79.6 shows as
        // 80.
        SetLabel(needSpeed, std::to_string(static_cast<long long>(std::lrint(_needSpeedValue))));
    }
    co_await WaitSeconds(3.0f);
    SetActive(speedCheckScreen, false);
    // A passed check is in Won by now, and another mission may have been offered in the meantime;
    // both keep their state.
    if (state_ == MissionState::SpeedCheck) state_ = MissionState::Idle;
}

void MissionManager::CloseRewardScreen() {
    SetPaused(false);
    SetActive(winScreen, false);
    // note: the money of a passed speed check is paid here, once: the trigger is forgotten after.
    MissionTrigger* trigger = _missionTrigger.Get();
    // The pointer is taken first and the handle cleared before paying, so a second call finds no
    // trigger and pays nothing.
    _missionTrigger.Reset();
    if (state_ == MissionState::Won) state_ = MissionState::Idle;
    if (!trigger) return;
    PayReward(trigger->moneyMission);
}

// --- drift score ---------------------------------------------------------------------------------

void MissionManager::GetDriftScore(float driftSeconds) {
    // Replaces the value instead of adding to it, so the caller passes the drift's total so far.
    // It is stored before the label is checked, because HideDriftScore needs it even without a
    // label.
    _driftScore = driftSeconds;
    Label* label = driftScoreLabel.Get();
    if (!label) return;
    label->GetObject().SetActive(true);
    std::string text = "Drift: \n" + ScoreText(_driftScore);
    if (_driftScore > kDriftBonusThreshold) {
        Transform& at = label->GetTransform();
        // Each call covers 40 % of the way left to 1.5, so the label grows 1, 1.2, 1.32 and so on,
        // quickly at first and then slower.
        const float scale = Mathf::Lerp(at.LocalScale().x, 1.5f, 0.4f);
        at.SetLocalScale({scale, scale, 1.0f});
        text += "\n [00FF0E]Bonus: " + ScoreText(_driftScore) + "[-]";
    }
    label->SetText(text);
}

// Closes a drift: the label is hidden at normal size for the next one, and a score above the
// threshold is paid as money, rounded to a whole number (12.6 gives 13). Expects one call per
// finished drift, since _driftScore keeps its value and each call pays and adds it.
void MissionManager::HideDriftScore() {
    if (Label* label = driftScoreLabel.Get()) {
        label->GetObject().SetActive(false);
        label->GetTransform().SetLocalScale(Vector3::One());
    }
    if (_driftScore > kDriftBonusThreshold) {
        if (SaveDataManager* save = SaveDataManager::Instance.Get())
            save->AddMoney(static_cast<std::int32_t>(std::lrint(_driftScore)));
        RefreshCashLabel();
        if (VehicleRegistry* vehicles = VehicleRegistry::Current()) vehicles->CheckCarToUnlock();
    }
    // The bonus threshold does not apply here: short drifts count towards the mission too.
    if (driftMission) SendMissionDrift();
}

void MissionManager::SendMissionDrift() {
    // Drifts that end during the countdown do not count towards the course.
    if (crtnStart) return;
    currentDriftScore += _driftScore;
    SetLabel(driftMissionScoreLabel, ScoreText(currentDriftScore) + "/" + ScoreText(needDriftScore));
    if (ProgressBar* bar = driftUI.Get())
        bar->SetValue(needDriftScore > 0.0f ? currentDriftScore / needDriftScore : 1.0f);
}

// --- leaving, restarting, returning --------------------------------------------------------------

void MissionManager::ExitFromMission() {
    if (Widget* fade = fadeScreen.Get()) fade->GetObject().SetActive(true);
    inMission = false;
    driftMission = false;
    SetPaused(false);
    DestroyCourse();
    SetActive(winScreen, false);
    SetTriggerGroupsActive(true);
    SetActive(timeTrailBox, false);
    SetActive(checkpointUI, false);
    if (ProgressBar* bar = driftUI.Get()) bar->GetObject().SetActive(false);
    _timeMission = false;
    if (MissionTrigger* trigger = _missionTrigger.Get()) trigger->HideObject();
    SetActive(failScreen, false);
    _missionTrigger.Reset();
    // Leaving during the covering fade must not start the mission, so the next finished fade
    // counts as a clearing one.
    _fadeMission = false;
    PlayFade(1.0f, 0.0f);
    if (FuelManager* fuel = FuelManager::Instance.Get()) fuel->OnMission(false);
    // Timer was cut off before its last lines, so its work of releasing the player is done here.
    if (crtnStart) {
        StopRoutine(coroutine);
        coroutine = {};
        crtnStart = false;
        SetLabel(counter, "");
        LetPlayerDrive();
        PlayerInput::SetCutsceneFlag(false);
    }
    state_ = MissionState::Idle;
}

// Keeps _missionTrigger, unlike ExitFromMission, because AcceptMission does nothing without it.
// The old course is destroyed first, and the next one is built when the screen is covered again.
void MissionManager::RestartMission() {
    SetActive(failScreen, false);
    DestroyCourse();
    SetActive(winScreen, false);
    if (crtnStart) {
        StopRoutine(coroutine);
        coroutine = {};
        crtnStart = false;
        // note: the countdown of the restarted mission sets the flag again.
        PlayerInput::SetCutsceneFlag(false);
    }
    // Keeps the old clock from running out during the fade; Timer starts it again after the
    // countdown.
    _timeMission = false;
    AcceptMission();
}

void MissionManager::MovePlayerToCheckpoint() {
    const VehicleRegistry* vehicles = VehicleRegistry::Current();
    if (!vehicles) return;
    // note: before the first checkpoint of this course the return point is the course's start.
    const SceneObject* target = checkpoint.Get();
    if (!target) {
        const MissionTrigger* trigger = _missionTrigger.Get();
        const SceneObject* course = trigger ? trigger->spawnedLevel.Get() : nullptr;
        // The course's object needs a child of exactly this name; without one the player stays in
        // place.
        target = course ? course->FindChild("SpawnPoint") : nullptr;
    }
    if (!target) return;
    const PlayerVehicleParts player = vehicles->GetActiveVehicleParts();
    SceneObject* container = player.Container.Get();
    if (!container) return;
    const Transform& at = target->GetTransform();
    // The container is moved, so what hangs below it comes along.
    container->GetTransform().SetPositionAndRotation(at.Position(), at.Rotation());
    if (Rigidbody* body = player.SelfRigidbody.Get()) {
        // Without this the vehicle would leave the return point with the speed and spin it had
        // before.
        body->SetVelocity(Vector3::Zero());
        body->SetAngularVelocity(Vector3::Zero());
    }
    if (CameraRig* camera = CameraRig::Current()) camera->SeamlessTeleport(at.Position());
}

MissionTrigger* MissionManager::CurrentTrigger() const { return _missionTrigger.Get(); }

const char* MissionManager::StateName(MissionState state) {
    switch (state) {
        case MissionState::Idle:
            return "idle";
        case MissionState::Offered:
            return "offered";
        case MissionState::Fading:
            return "fading";
        case MissionState::Countdown:
            return "countdown";
        case MissionState::Running:
            return "running";
        case MissionState::Won:
            return "won";
        case MissionState::Failed:
            return "failed";
        case MissionState::SpeedCheck:
            return "speed_check";
    }
    // Reached for a value outside the enum; the switch has no default case.
    return "idle";
}

// --- small steps ---------------------------------------------------------------------------------

void MissionManager::SetPaused(bool paused) {
    if (GameManager* game = GameManager::Instance.Get()) game->SetPausedState(paused);
}

void MissionManager::RefreshCashLabel() {
    const SaveDataManager* save = SaveDataManager::Instance.Get();
    if (save) SetLabel(cashInGameLabel, FormatN0(save->PlayerAnalytics.PlayerMoney));
    // Done even without a save manager, as these labels are refreshed separately from
    // cashInGameLabel.
    MoneyLabels::Refresh();
}

void MissionManager::SetCheckpointText() {
    SetLabel(checkpointLabel, std::to_string(_currentCheckpoint) + "/" + std::to_string(totalCheckpoint));
}

void MissionManager::HideCard() {
    SetActive(uiMissionBox, false);
    if (ScreenManager* screens = ScreenManager::Instance.Get()) screens->HideScreen(ScreenType::MissionInfo);
}

// Does nothing harmful without a trigger or a course, so exit and restart can call it at any
// stage. Both handles are emptied, so that MovePlayerToCheckpoint cannot aim at the old course.
void MissionManager::DestroyCourse() {
    MissionTrigger* trigger = _missionTrigger.Get();
    SceneObject* course = trigger ? trigger->spawnedLevel.Get() : nullptr;
    if (course) course->GetScene().Destroy(*course);
    if (trigger) trigger->spawnedLevel.Reset();
    checkpoint.Reset();
}

void MissionManager::SetTriggerGroupsActive(bool active) {
    SetActive(missionPrefabMega, active);
    SetActive(missionsPrefabBig, active);
}

void MissionManager::LetPlayerDrive() {
    if (CarController* car = ActiveCar()) car->SetCanDrive(true);
}

void MissionManager::PlayFade(float from, float to) {
    TweenAlpha* tween = fadeTween_.Get();
    if (!tween) {
        // Without a tween the overlay jumps to its final alpha and CompleteFade is not called from
        // here.
        if (Widget* fade = fadeScreen.Get()) fade->SetAlpha(to);
        return;
    }
    // The ends are set before the tween starts, since one tween serves both directions: 0 to 1
    // covers the screen, 1 to 0 clears it.
    tween->from = from;
    tween->to = to;
    tween->PlayForward();
    tween->ResetToBeginning();
}

void MissionManager::SetActive(const Handle<SceneObject>& object, bool active) {
    if (SceneObject* o = object.Get()) o->SetActive(active);
}

}  // namespace tr

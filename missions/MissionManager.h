#pragma once

#include <string>

#include "core/MissionProgress.h"
#include "platform/core/Event.h"
#include "platform/scene/Component.h"
#include "platform/scene/Object.h"
#include "platform/scene/SceneObject.h"

namespace tr {

class Label;
class MissionTrigger;
class ProgressBar;
class TweenAlpha;
class TweenPosition;
class Widget;

/// Where a mission stands (for the state report and the tests; the fields below hold the detail).
enum class MissionState : std::uint8_t { Idle, Offered, Fading, Countdown, Running, Won, Failed, SpeedCheck };

/// Runs the missions of the open world: the card of a course mission (time trial, drift, parkour),
/// the fade, the course with its checkpoints, the 3-2-1-GO countdown, the time-trial clock, the
/// drift score, the win and fail panels and their rewards; and the speed check judged on the spot.
/// Drifts also pay a bonus outside missions. The first manager created registers (also as the
/// shell's mission progress). Main thread only.
class MissionManager : public Component, public MissionProgress {
public:
    static inline Handle<MissionManager> Instance;

    /// A drift above this score pays a bonus equal to its score.
    static constexpr float kDriftBonusThreshold = 50.0f;
    /// Where the speed panel's two halves start, UI units.
    static constexpr float kSpeedContX = -157.0f;
    static constexpr float kFailSpeedContX = -138.0f;
    static constexpr float kFailSpeedContY = 93.0f;

    // --- scene values ---
    Handle<SceneObject> uiMissionBox;
    Handle<Label> missionTxt, rewardTxt;
    /// Full-screen fade; its alpha tween's completion calls CompleteFade.
    Handle<Widget> fadeScreen;
    Handle<Label> counter;
    Handle<SceneObject> winScreen, failScreen;
    Handle<Label> cashRewardLabel, cashInGameLabel;
    Handle<SceneObject> timeTrailBox;
    Handle<Label> timerLabel, checkpointLabel;
    Handle<SceneObject> checkpointUI;
    /// The trigger groups of the two maps (hidden during a mission).
    Handle<SceneObject> missionsPrefabBig, missionPrefabMega;
    Handle<Label> driftScoreLabel;
    Handle<ProgressBar> driftUI;
    Handle<Label> driftMissionScoreLabel;
    Handle<SceneObject> speedCheckScreen;
    Handle<Widget> speedCont, failSpeedCont;
    Handle<Widget> speedFade;
    Handle<Label> speedValue, needSpeed;

    // --- state ---
    Handle<MissionTrigger> _missionTrigger;
    bool _fadeMission = false;
    float needDriftScore = 0.0f;
    float currentDriftScore = 0.0f;
    bool driftMission = false;
    float _driftScore = 0.0f;
    bool _speedCheckFailed = false;
    float _needSpeedValue = 0.0f;
    /// Seconds left on the time-trial clock.
    float totalTime = 0.0f;
    int totalCheckpoint = 0;
    bool _timeMission = false;
    /// Missions won since the game started (not saved).
    int totalMissionsCompleted = 0;
    bool crtnStart = false;
    int _currentCheckpoint = 0;
    /// The last checkpoint passed: where the return button puts the player.
    Handle<SceneObject> checkpoint;
    bool inMission = false;
    RoutineHandle coroutine;

    // --- operations ---
    void OpenMissionInfo(MissionTrigger& trigger);
    void AcceptMission();
    void DeclineMission();
    void CompleteFade();
    void TurnOffTrafficMissions();
    void ApplyMissionSettings();
    /// Starts the countdown routine (kept in `coroutine`).
    void StartTimer();
    void CheckSpeed(float missionSpeed, MissionTrigger& trigger);
    void CompleteSpeedMission();
    void AddCheckpoint(Transform& checkp);
    void FinishMission();
    void FailMission();
    /// A drift in progress scored `driftSeconds` (tyre-mark updates of skidding).
    void GetDriftScore(float driftSeconds);
    /// The drift ended: pays its bonus and counts it in a drift mission.
    void HideDriftScore();
    void SendMissionDrift();

    // --- MissionProgress ---
    bool IsInMission() const override { return inMission; }
    void ExitFromMission() override;
    void MovePlayerToCheckpoint() override;
    void RestartMission() override;
    void CloseRewardScreen() override;

    /// The clock text of `seconds`: "{0:00}:{1:00}" of whole minutes and seconds (59 at most).
    static std::string ClockText(float seconds);
    MissionState State() const { return state_; }
    static const char* StateName(MissionState state);
    /// True while a mission card is up or its start fade runs.
    bool IsOffering() const { return state_ == MissionState::Offered || state_ == MissionState::Fading; }
    MissionTrigger* CurrentTrigger() const;

    void Awake() override;
    void Start() override;
    void Update() override;
    void OnDestroy() override;

private:
    Routine Timer();
    Routine CloseCheckSpeed();
    void SetPaused(bool paused);
    void RefreshCashLabel();
    void PayReward(int money);
    void SetCheckpointText();
    void HideCard();
    void DestroyCourse();
    void SetTriggerGroupsActive(bool active);
    void LetPlayerDrive();
    void PlayFade(float from, float to);
    void ResetSpeedPanels();
    void SetActive(const Handle<SceneObject>& object, bool active);

    MissionState state_ = MissionState::Idle;
    Handle<TweenAlpha> fadeTween_;
    EventToken fadeToken_ = 0;
    Handle<TweenAlpha> _speedFadeAlpha;
};

}  // namespace tr

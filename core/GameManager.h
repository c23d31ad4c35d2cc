#pragma once

#include <optional>
#include <string>
#include <vector>

#include "ads/AdGameListener.h"
#include "core/ControlMethods.h"
#include "platform/core/Vector3.h"
#include "platform/scene/Component.h"
#include "platform/scene/Object.h"

namespace tr {

class AudioMixer;
class Label;
class Rigidbody;
class SceneObject;
class ScreenManager;
class Tween;
struct PlayerVehicleParts;

/// Runs the play session of the game scene: the first page (consent or menu), the stored control
/// method and handed mode, the active map, the level-enter routine (loading screen, optional
/// interstitial, fuel top-up, traffic, placing the vehicle, camera), pause and mute, the back key
/// and the backscreen, touch and controller layouts, the world's wrap-around, the level's cleanup,
/// rewarded-advert money and the session statistics at quit.
///
/// The vehicle, camera, traffic, fuel, input, joystick, tilt, mission and money-label components
/// are reached through the interfaces they register in core/; a missing one is skipped. The first
/// manager created keeps the registration; it lives with the game scene. Main thread only.
class GameManager : public Component, public AdGameListener {
public:
    /// "MasterVolume" of the mixer when muted and unmuted, decibels.
    static constexpr float kMutedDecibels = -80.0f;
    static constexpr float kUnmutedDecibels = 0.0f;
    /// Traffic vehicles the level entry fills each map with (map 0, map 1).
    static constexpr int kMap0TrafficCount = 100;
    static constexpr int kMap1TrafficCount = 300;
    /// Spawn attempts in a row that may add nothing before the traffic fill gives up.
    static constexpr int kMaxFailedTrafficSpawns = 1000;
    /// Height above the wrapped car from which its new ground is probed, metres.
    static constexpr float kTeleportProbeHeight = 10.0f;

    /// The registered manager: the first one created.
    static inline Handle<GameManager> Instance;

    // --- scene values ---
    /// Mixer whose "MasterVolume" carries the mute (it must outlive the manager); null uses the
    /// audio system's main mixer.
    AudioMixer* MainAudioMixer = nullptr;
    /// The maker's page of other games.
    std::string MoreGamesURL;
    /// Offer the control-select screen on every level enter, or until the player chose once.
    bool AlwaysAskControlSelection = false;
    bool AskControlSelectionFirstLaunch = false;
    /// Open the vehicle-select screen (paused) on every level enter.
    bool AlwaysAskVehicleSelection = true;
    /// This build targets TV devices: no level-entry interstitial, no fuel top-up.
    bool IsAndroidTVBuild = false;
    /// Longest game time the level entry waits for a loading interstitial, seconds.
    float MaxInterstitialWaitTime = 3.0f;
    /// Joystick and pedal controls; tilt-mode controls; the in-game siren button.
    Handle<SceneObject> ButtonControlsContainer;
    Handle<SceneObject> TiltControlsContainer;
    Handle<SceneObject> sirenButton;
    /// One root object and one spawn point (position and rotation) per map, by map id.
    std::vector<Handle<SceneObject>> MapObjects;
    std::vector<Handle<SceneObject>> SpawnPositions;
    /// Touch-only UI hidden while a game controller drives the game; when not empty it holds at
    /// least three objects (the mode test reads the third).
    std::vector<Handle<SceneObject>> ControllerInputToggleObjects;
    /// Caption of the handed-mode button; objects of the right- and left-handed layouts.
    Handle<Label> HandedModeLabel;
    std::vector<Handle<SceneObject>> RightHandedObjects;
    std::vector<Handle<SceneObject>> LeftHandedObjects;
    /// Flashing highlight of the in-game vehicle-select button.
    Handle<Tween> BikeSelectFlash;

    // --- state (read by other components; changed through the operations) ---
    bool IsPaused = false;
    bool IsMuted = false;
    ControlMethods SelectedControlMethod = ControlMethods::Joystick;
    float TimescaleBeforePause = 0.0f;
    bool MutedStateBeforePause = false;
    /// An interstitial is to be tried on the next level enter.
    bool InterstitialWanted = false;
    bool WasPausedBeforeBackscreen = false;
    bool IsBackscreenOpen = false;
    int ActiveMapID = 0;
    /// Active state of the first toggle object when the manager was created (touch mode).
    bool TouchModeFirstObjRef = false;
    /// Game time on the in-game screen since the player was last placed, seconds.
    float TimeSinceLevelEnter = 0.0f;
    bool IsRightHandedMode = true;
    /// Session counters reported at quit (refuels are counted by the fuel manager).
    int AnalyticsTotalRefuels = 0;
    int AnalyticsTotalInterstitialImpressions = 0;
    int AnalyticsTotalBannerImpressions = 0;

    GameManager();

    void Awake() override;
    void Start() override;
    void Update() override;
    void OnDestroy() override;
    void OnApplicationFocus(bool hasFocus) override;
    void OnApplicationQuit() override;

    // --- pause and sound ---
    void SetPausedState(bool PauseState);
    void TogglePausedState() { SetPausedState(!IsPaused); }
    void SetMutedState(bool MutedState);

    // --- controls ---
    void SetControlMethod(ControlMethods InMethod);
    void SetTouchUIMode();
    void SetControllerUIMode();
    void SetHandedMode(bool WantRightHandedMode, bool IsUserAction);
    void ToggleHandedMode() { SetHandedMode(!IsRightHandedMode, true); }

    // --- level ---
    /// Activates map `MapID` and moves the active vehicle to its spawn point. An id without a map
    /// is logged and map 0 is used instead.
    void SetMap(int MapID);
    /// Starts the level-enter routine (a running one is stopped first).
    void EnterGame();
    /// Tears the level down for a restart or exit.
    void CleanupLevel();
    /// Shifts the active vehicle by a whole map size (`MovementAmount`, metres) and the camera
    /// with it; a car's height follows the ground at its new place.
    void SeamlessTeleport(const Vector3& MovementAmount);
    /// The player answered the consent page: the held level entry goes on (see Start).
    void ContinueAfterConsent();
    /// True while the first level entry waits for the consent page.
    bool IsWaitingForConsent() const { return waitingForConsent_; }
    /// True while the level-enter routine runs.
    bool IsEnteringLevel() const;

    // --- backscreen ---
    void ToggleBackscreen();
    void SetBackscreenState(bool BackscreenState);

    // --- other ---
    void SetIngameBikeSelectFlashState(bool IsFlashing);
    /// The vehicle stayed in water too long: flip it (which restarts the level).
    void CarDestroyed();
    /// Pays the money of a watched rewarded advert (the advert manager's call-out).
    void GetReward() override;
    void OpenMoreGamesLink();
    void OpenRateLink();

private:
    Routine LevelEnter();
    Routine WaitForInterstitial();
    void TopUpFuel();
    void FillTraffic();
    void PlacePlayer();
    void HandOver();
    void HandleBackKey();
    void HandleControllerButtons();
    bool IsInTouchMode() const;
    void MoveActiveVehicleTo(const SceneObject& spawn);
    Vector3 TeleportCar(const PlayerVehicleParts& vehicle, const Vector3& shift);
    /// The first ground point straight below `at` that is not part of `car`; none over a hole.
    static std::optional<Vector3> GroundBelow(const Rigidbody& car, const Vector3& at);
    void ResetTouchInput();

    bool registered_ = false;
    bool waitingForConsent_ = false;
    /// The interstitial wait ended in time (the fuel top-up follows).
    bool interstitialWaitDone_ = false;
    float interstitialWaitTotal_ = 0.0f;
    RoutineHandle levelEnter_;
};

}  // namespace tr

/*
 * Runs a game session around one registered instance, from the first screen through level entry,
 * pausing, rewards and the jump across the world's edge. Start applies the saved controls and map,
 * then either launches the LevelEnter routine or leaves that to ContinueAfterConsent. The routine
 * waits on adverts, fills the traffic, places the player and hands over to the camera and screens.
 * Pausing and the back screen each remember the state before them, so they must be entered and
 * left in pairs. Other managers are looked up when needed, and their steps are skipped when they
 * are absent.
 */
#include "core/GameManager.h"

#include <algorithm>

#include <fmt/format.h>

#include "ads/AdMob_Manager.h"
#include "ads/RewardAdMessage.h"
#include "core/BackKeyOwners.h"
#include "core/CameraRig.h"
#include "core/DailyReward.h"
#include "core/FuelTank.h"
#include "core/MoneyLabels.h"
#include "core/OnScreenJoystick.h"
#include "core/PlayerInput.h"
#include "core/SaveDataManager.h"
#include "core/ScreenManager.h"
#include "core/SoundManager.h"
#include "core/StoreLinks.h"
#include "core/TiltCalibration.h"
#include "core/TrafficPopulation.h"
#include "core/VehicleRegistry.h"
#include "crosspromo/IAS_Manager.h"
#include "platform/audio/AudioMixer.h"
#include "platform/core/Color.h"
#include "platform/core/Log.h"
#include "platform/core/Prefs.h"
#include "platform/core/Profile.h"
#include "platform/core/Time.h"
#include "platform/net/UrlOpener.h"
#include "platform/physics/Physics.h"
#include "platform/scene/Engine.h"
#include "platform/scene/SceneObject.h"
#include "platform/scene/Singleton.h"
#include "platform/ui/Label.h"
#include "platform/ui/NumberFormat.h"
#include "platform/ui/Tween.h"
#include "platform/ui/Widget.h"
#include "services/FirebaseAnalyticsManager.h"
#include "services/JarLoader.h"

namespace tr {
namespace {

/// Stored preference with the map the menu chose.
constexpr const char* kMapKey = "Map";
constexpr const char* kSessionStatsCategory = "Session Exit Stats";

ScreenManager* Screens() { return ScreenManager::Instance.Get(); }
AdMob_Manager* Ads() { return AdMob_Manager::instance.Get(); }
SaveDataManager* Save() { return SaveDataManager::Instance.Get(); }

void RefreshCrossPromotion() { IAS_Manager::RefreshBanners(0, 1, false); }

void SetScreen(ScreenType screen, bool closeOthers) {
    if (ScreenManager* screens = Screens()) screens->SetScreen(screen, closeOthers);
}

bool IsScreenActive(ScreenType screen) {
    const ScreenManager* screens = Screens();
    return screens && screens->IsScreenActive(screen);
}

// A handle with no object behind it is skipped, so callers can pass optional parts and list
// entries unchecked.
void SetActive(const Handle<SceneObject>& object, bool active) {
    if (SceneObject* target = object.Get()) target->SetActive(active);
}

}  // namespace

GameManager::GameManager() {
    StoreLinks::DeclareSettings();
    MoreGamesURL = StoreLinks::MoreGamesUrl();
}

// --- lifecycle -----------------------------------------------------------------------------------

void GameManager::Awake() {
    // Only the first instance registers. A later one leaves before it can replace the advert
    // callback, and registered_ also keeps it from unmuting the mixer or sending exit statistics.
    registered_ = RegisterFirstInstance(Instance, this);
    if (!registered_) {
        Log::Warning("A GameManager is already registered; this one stays unregistered");
        return;
    }
    // The callback looks the instance up when it is called instead of capturing `this`, so it
    // holds no pointer to a destroyed manager.
    AdMob_Manager::Callouts().gameManager = []() -> AdGameListener* { return Instance.Get(); };
    if (!ControllerInputToggleObjects.empty()) {
        const SceneObject* first = ControllerInputToggleObjects.front().Get();
        // Remembers whether the first toggle object was active at load. IsInTouchMode later
        // compares the third object's state with this value.
        TouchModeFirstObjRef = first && first->ActiveSelf();
    }
    if (const SaveDataManager* save = Save(); save && save->PlayerAnalytics.selectedPoliceVersion)
        SetActive(sirenButton, true);
}

void GameManager::OnDestroy() {
    // why: the mixer outlives the scene; a game left from the pause screen would keep the next
    // scene silent.
    if (registered_) SetMutedState(false);
    UnregisterInstance(Instance, this);
}

void GameManager::Start() {
    const AdMob_Manager* ads = Ads();
    const bool consentGiven = ads && ads->isGrantedPersonalisation;
    if (consentGiven) {
        SetScreen(ScreenType::Menu, false);
        if (AdMob_Manager* manager = Ads()) manager->ShowBannerAd(true);
    } else {
        SetScreen(ScreenType::AdPersonalisation, true);
    }
    const SaveDataManager* save = Save();
    SetControlMethod(save ? save->PlayerSettings.ControlMethod : ControlMethods::Joystick);
    SetHandedMode(save ? save->PlayerSettings.IsRightHanded : true, true);
    InterstitialWanted = true;
    // The map is set before the saved vehicle is loaded, so this moves whichever vehicle is active
    // now. PlacePlayer moves the final choice to the spawn point again.
    SetMap(Prefs::GetInt(kMapKey, 0));
    if (VehicleRegistry* vehicles = VehicleRegistry::Current()) vehicles->LoadSavedVehicleSelection();
    // why: the level entry opens the loading screen at once, which would cover the consent page
    // before the player could answer it. Without consent the entry waits for the answer.
    if (consentGiven) {
        EnterGame();
    } else {
        waitingForConsent_ = true;
    }
}

void GameManager::ContinueAfterConsent() {
    // Start sets the flag only when consent is lacking, and it is cleared before the entry begins,
    // so a repeated call does nothing.
    if (!waitingForConsent_) return;
    waitingForConsent_ = false;
    EnterGame();
}

void GameManager::Update() {
    TR_PROFILE_SCOPE("GameManager.Update");
    const bool ingame = IsScreenActive(ScreenType::Ingame);
    // Scaled time is added, so a paused game does not lengthen the level time.
    if (ingame) TimeSinceLevelEnter += Time::DeltaTime();
    // A full-screen advert owns the back key (it closes the advert), as it does on a phone.
    const AdMob_Manager* ads = Ads();
    const bool advertCovers = ads && ads->CoversScreen();
    // A page over the screens that answers the back key itself (the settings page) owns it too.
    if (BackKeyPressedThisFrame() && !advertCovers && !BackKeyOwners::Taken()) HandleBackKey();
    // The screen is asked again instead of reusing `ingame`, because the back key handled just
    // above may have opened the pause screen.
    if (PlayerInput::IsControllerActive() && IsScreenActive(ScreenType::Ingame)) HandleControllerButtons();
}

void GameManager::HandleBackKey() {
    JarLoader::DoHapticFeedback(1);
    // During unpaused play the key opens the pause screen; elsewhere it toggles the back screen.
    // Two presses on the pause screen therefore open and close the back screen and leave the game
    // paused.
    if (!IsScreenActive(ScreenType::Ingame) || IsPaused) {
        ToggleBackscreen();
        return;
    }
    SetScreen(ScreenType::Pause, true);
    SetPausedState(true);
}

void GameManager::HandleControllerButtons() {
    PlayerInput* input = PlayerInput::Current();
    if (!input) return;
    if (input->GetTopButton()) {
        if (CameraRig* camera = CameraRig::Current()) camera->NextCameraAngle();
    }
    if (input->GetRightButton()) {
        if (VehicleRegistry* vehicles = VehicleRegistry::Current()) vehicles->NextSiren();
    }
}

// Runs on both losing and gaining focus, so a finger lifted while the application was in the
// background cannot leave the steering held.
void GameManager::OnApplicationFocus(bool /*hasFocus*/) { ResetTouchInput(); }

void GameManager::ResetTouchInput() {
    if (OnScreenJoystick* joystick = OnScreenJoystick::Current()) joystick->ResetPosition();
    PlayerInput::ZeroTouchAxes();
}

void GameManager::OnApplicationQuit() {
    // An unregistered duplicate sends nothing, so the session is not reported twice. The events
    // share the refuel count as their label, and without a vehicle registry both distances are
    // reported as zero.
    if (!registered_) return;
    const std::string label = fmt::format("{} Refuels", AnalyticsTotalRefuels);
    const VehicleRegistry* vehicles = VehicleRegistry::Current();
    const float session = vehicles ? vehicles->GetTotalDriveDistanceSession() : 0.0f;
    const float total = vehicles ? vehicles->GetTotalDriveDistance() : 0.0f;
    FirebaseAnalyticsManager::LogEvent(
        kSessionStatsCategory, label,
        fmt::format("{} Interstitial Impressions", AnalyticsTotalInterstitialImpressions));
    FirebaseAnalyticsManager::LogEvent(kSessionStatsCategory, label,
                                       fmt::format("{} Banner Impressions", AnalyticsTotalBannerImpressions));
    FirebaseAnalyticsManager::LogEvent(kSessionStatsCategory, label,
                                       FormatGeneral(session) + " Miles Driven (Session)");
    FirebaseAnalyticsManager::LogEvent(kSessionStatsCategory, label,
                                       FormatGeneral(total) + " Miles Driven (Total)");
}

// --- pause and sound -----------------------------------------------------------------------------

void GameManager::SetPausedState(bool PauseState) {
    // A repeated call must stop here. Pausing twice would store the muted sound and the zero time
    // scale as the state to restore, and the game would stay frozen after resuming.
    if (IsPaused == PauseState) return;
    if (PauseState) {
        IsPaused = true;
        // Sound state and time scale are read before the lines below change them. A time scale of
        // 1 with sound on becomes 0 and muted, and resuming brings both back; a game that was
        // muted beforehand stays muted.
        MutedStateBeforePause = IsMuted;
        TimescaleBeforePause = Time::TimeScale();
        SetMutedState(true);
        Time::SetTimeScale(0.0f);
        return;
    }
    IsPaused = false;
    SetMutedState(MutedStateBeforePause);
    Time::SetTimeScale(TimescaleBeforePause);
    if (const SaveDataManager* save = Save(); save && save->PlayerAnalytics.selectedPoliceVersion) {
        if (VehicleRegistry* vehicles = VehicleRegistry::Current()) vehicles->ContinuePlaySiren();
    }
}

void GameManager::SetMutedState(bool MutedState) {
    if (IsMuted == MutedState) return;
    IsMuted = MutedState;
    // The mixer assigned to this manager takes precedence over the sound manager's. With neither,
    // IsMuted still changes, so pausing can restore the flag.
    AudioMixer* mixer = MainAudioMixer ? MainAudioMixer : SoundManager::MainAudioMixer();
    if (mixer) mixer->SetFloat("MasterVolume", MutedState ? kMutedDecibels : kUnmutedDecibels);
}

// --- controls ------------------------------------------------------------------------------------

void GameManager::SetControlMethod(ControlMethods InMethod) {
    // The choice is recorded here but not saved. With a controller active both containers are left
    // alone, and SetTouchUIMode calls this again to show the right one.
    SelectedControlMethod = InMethod;
    if (!PlayerInput::IsControllerActive()) {
        const bool tilt = InMethod == ControlMethods::Tilt;
        SetActive(ButtonControlsContainer, !tilt);
        SetActive(TiltControlsContainer, tilt);
    }
    if (ScreenManager* screens = Screens()) screens->HideScreen(ScreenType::ControlSelect);
}

bool GameManager::IsInTouchMode() const {
    const SceneObject* third =
        ControllerInputToggleObjects.size() >= 3 ? ControllerInputToggleObjects[2].Get() : nullptr;
    // note: a list shorter than three (or a missing third object) reads as touch mode.
    if (!third) return true;
    // The third object stands for the whole list: touch mode means it is in the state the first
    // one had at load. If that was active, SetControllerUIMode switches the third off and this
    // returns false.
    return third->ActiveSelf() == TouchModeFirstObjRef;
}

void GameManager::SetTouchUIMode() {
    if (ControllerInputToggleObjects.empty() || IsInTouchMode()) return;
    for (const Handle<SceneObject>& object : ControllerInputToggleObjects)
        SetActive(object, true);
    const SaveDataManager* save = Save();
    // Switching on the whole list also shows both control containers if they are in it. Applying
    // the method again hides the one that does not belong to it.
    SetControlMethod(save ? save->PlayerSettings.ControlMethod : SelectedControlMethod);
}

void GameManager::SetControllerUIMode() {
    if (ControllerInputToggleObjects.empty() || !IsInTouchMode()) return;
    for (const Handle<SceneObject>& object : ControllerInputToggleObjects)
        SetActive(object, false);
}

void GameManager::SetHandedMode(bool WantRightHandedMode, bool IsUserAction) {
    IsRightHandedMode = WantRightHandedMode;
    for (const Handle<SceneObject>& object : RightHandedObjects)
        SetActive(object, WantRightHandedMode);
    for (const Handle<SceneObject>& object : LeftHandedObjects)
        SetActive(object, !WantRightHandedMode);
    // The label names the mode a press would switch to, so right-handed mode reads "Switch to left
    // handed mode".
    if (Label* label = HandedModeLabel.Get())
        label->SetText(std::string("Switch to ") + (WantRightHandedMode ? "left" : "right") + " handed mode");
    // With false the mode is applied to the screen only; with true it is also written to the
    // settings record at once.
    if (!IsUserAction) return;
    if (SaveDataManager* save = Save()) {
        save->PlayerSettings.IsRightHanded = WantRightHandedMode;
        save->SaveSingle(SaveDataTypes::SavedData_Settings);
    }
}

// --- map and vehicle placement -------------------------------------------------------------------

void GameManager::SetMap(int MapID) {
    const int mapCount = static_cast<int>(MapObjects.size());
    // With maps listed, an unknown id falls back to 0: a stored 5 with two maps loads map 0. With
    // an empty list the id is kept as given, so the lookups below check their own bounds.
    if (mapCount > 0 && (MapID < 0 || MapID >= mapCount)) {
        Log::Errorf("Map {} does not exist in this scene; map 0 is used", MapID);
        MapID = 0;
    }
    ActiveMapID = MapID;
    // All maps go off before the chosen one goes on, so the previous map cannot stay active beside
    // it.
    for (const Handle<SceneObject>& map : MapObjects)
        SetActive(map, false);
    if (MapID >= 0 && MapID < mapCount) SetActive(MapObjects[static_cast<std::size_t>(MapID)], true);
    if (TrafficPopulation* traffic = TrafficPopulation::Current()) traffic->SetActiveMap(MapID);
    if (MapID >= 0 && MapID < static_cast<int>(SpawnPositions.size())) {
        if (const SceneObject* spawn = SpawnPositions[static_cast<std::size_t>(MapID)].Get())
            MoveActiveVehicleTo(*spawn);
    }
}

// Sets only the pose of the active vehicle's container. Speed is left as it is; CleanupLevel is
// where the bodies are stopped.
void GameManager::MoveActiveVehicleTo(const SceneObject& spawn) {
    const VehicleRegistry* vehicles = VehicleRegistry::Current();
    if (!vehicles) return;
    const PlayerVehicleParts active = vehicles->GetActiveVehicleParts();
    if (SceneObject* container = active.Container.Get()) {
        const Transform& pose = spawn.GetTransform();
        container->GetTransform().SetPositionAndRotation(pose.Position(), pose.Rotation());
    }
}

// --- level entry ---------------------------------------------------------------------------------

void GameManager::EnterGame() {
    // A running entry is stopped first, so two routines do not fill traffic and place the player
    // side by side.
    if (levelEnter_) StopRoutine(levelEnter_);
    levelEnter_ = StartRoutine(LevelEnter());
}

bool GameManager::IsEnteringLevel() const {
    Engine* engine = Engine::Instance();
    // LevelEnter does not clear its handle when it ends, so a set handle alone does not mean the
    // entry is still going; the engine has to be asked.
    return levelEnter_ && engine && engine->Routines().IsRunning(levelEnter_);
}

// Each co_await gives control back to the engine, and managers can come or go meanwhile. They are
// looked up again after a wait instead of being kept in locals across it.
Routine GameManager::LevelEnter() {
    SetScreen(ScreenType::Loading, true);
    RefreshCrossPromotion();
    // Real time is used because a level can be entered while the time scale is zero.
    co_await WaitRealSeconds(0.5f);

    if (InterstitialWanted && !IsAndroidTVBuild) {
        if (AdMob_Manager* ads = Ads()) ads->LoadInterstitialAd(true, true);
        // Both fields are reset before the nested routine, which reports through
        // interstitialWaitDone_. True leads to the fuel top-up; false means the advert was still
        // loading when the time ran out. The branch without an advert gives no top-up.
        interstitialWaitTotal_ = 0.0f;
        interstitialWaitDone_ = false;
        co_await WaitForInterstitial();
        if (interstitialWaitDone_) {
            co_await WaitRealSeconds(0.5f);
            TopUpFuel();
        }
    } else {
        co_await WaitRealSeconds(0.5f);
    }

    // At least one frame passes; then as long as the advert manager's wait screen shows.
    for (bool waitScreen = true; waitScreen;) {
        const AdMob_Manager* ads = Ads();
        waitScreen = ads && ads->isIntLoadingScreenActive;
        co_await WaitFrame();
    }

    if (AdMob_Manager* ads = Ads()) {
        ads->CancelInterstitialAd();
        ads->HideBannerAd(false);
    }
    for (int frame = 0; frame < 10; ++frame)
        co_await WaitEndOfFrame();

    // The order matters: traffic, then the player, then the screens. The loading screen stays up
    // until HandOver replaces it, so vehicles are added and moved behind it.
    FillTraffic();
    co_await WaitEndOfFrame();
    PlacePlayer();
    co_await WaitEndOfFrame();
    HandOver();
}

Routine GameManager::WaitForInterstitial() {
    // First match wins each time the routine comes back here.
    for (;;) {
        const AdMob_Manager* ads = Ads();
        // Readiness is tested before the time limit, so an advert that becomes ready just as the
        // limit passes still ends the wait as done.
        if (ads && ads->intIsReady) break;
        // The total is compared before the frame's time is added, so the wait can overrun the
        // limit by about a frame.
        if (ads && ads->intIsLoading && interstitialWaitTotal_ <= MaxInterstitialWaitTime) {
            // why: game time stands still while paused; a level entered from a paused game would
            // otherwise wait for the advert for ever, so then the wait counts real time.
            interstitialWaitTotal_ +=
                Time::TimeScale() > 0.0f ? Time::DeltaTime() : Time::UnscaledDeltaTime();
            co_await WaitFrame();
            continue;
        }
        // With no advert manager, or no advert wanted on screen, the wait also ends as done, so
        // the top-up still follows.
        if (!ads || !ads->intWantedVisible) break;
        if (ads->intIsLoading) {
            // The wait ran out with the advert still loading: no top-up.
            interstitialWaitDone_ = false;
            co_return;
        }
        break;
    }
    co_await WaitEndOfFrame();
    interstitialWaitDone_ = true;
}

void GameManager::TopUpFuel() {
    FuelTank* fuel = FuelTank::Current();
    if (!fuel) return;
    const float quarter = fuel->GetMaxFuel() * 0.25f;
    // Raises the level to a quarter tank and never lowers it. With a tank of 100, a level of 10
    // becomes 25, while 60 stays 60.
    if (fuel->GetRemainingFuel() < quarter) fuel->SetFuel(quarter);
}

void GameManager::FillTraffic() {
    TrafficPopulation* traffic = TrafficPopulation::Current();
    if (!traffic) return;
    // Maps other than 0 and 1 have a target of 0, so the loop below does not run for them.
    const int target = ActiveMapID == 0 ? kMap0TrafficCount : ActiveMapID == 1 ? kMap1TrafficCount : 0;
    int failedInRow = 0;
    // why: a map whose lanes take no vehicle would otherwise keep the loading screen up for ever.
    while (traffic->GetTotalAIVehicles() < target && failedInRow < kMaxFailedTrafficSpawns) {
        const int before = traffic->GetTotalAIVehicles();
        traffic->SpawnRandomTrafficVehicle(-1, -1);
        // Success is judged by comparing the vehicle count before and after the call. One added
        // vehicle resets the counter, so only an unbroken run of failures ends the fill early.
        failedInRow = traffic->GetTotalAIVehicles() > before ? 0 : failedInRow + 1;
    }
    if (failedInRow >= kMaxFailedTrafficSpawns) {
        Log::Errorf("Traffic fill of map {} stopped at {} of {} vehicles: {} attempts in a row added none",
                    ActiveMapID, traffic->GetTotalAIVehicles(), target, kMaxFailedTrafficSpawns);
    }
}

void GameManager::PlacePlayer() {
    TimeSinceLevelEnter = 0.0f;
    VehicleRegistry* vehicles = VehicleRegistry::Current();
    // Without a registry an empty set of parts is used, so the steps below pass null to the
    // traffic and the camera and skip the placement.
    const PlayerVehicleParts active = vehicles ? vehicles->GetActiveVehicleParts() : PlayerVehicleParts{};
    SceneObject* container = active.Container.Get();
    if (TrafficPopulation* traffic = TrafficPopulation::Current())
        traffic->SetActiveVehicle(container ? &container->GetTransform() : nullptr);
    if (container) {
        const std::size_t map = static_cast<std::size_t>(ActiveMapID);
        // The vehicle is moved while its container may still be off, then switched on, so it
        // appears at the spawn point and not where it last stood.
        if (ActiveMapID >= 0 && map < SpawnPositions.size() && SpawnPositions[map])
            MoveActiveVehicleTo(*SpawnPositions[map]);
        container->SetActive(true);
    }
    if (vehicles) vehicles->SaveDriveDistance();
    TiltCalibration::Recalibrate();
    if (CameraRig* camera = CameraRig::Current()) {
        SceneObject* anchor = active.Camera3rdPersonTransform.Get();
        camera->SetFollowTarget(anchor ? &anchor->GetTransform() : nullptr);
    }
}

void GameManager::HandOver() {
    if (CameraRig* camera = CameraRig::Current()) {
        camera->SetCameraMode(CameraMode::Ingame);
        // Applies the current angle again after the mode change. Passing false keeps its name from
        // being announced, as the player did not choose it.
        camera->SetCameraAngle(camera->GetCameraAngle(), false);
    }
    if (AlwaysAskControlSelection) {
        if (!PlayerInput::IsControllerActive()) SetScreen(ScreenType::ControlSelect, true);
    } else if (AskControlSelectionFirstLaunch) {
        const SaveDataManager* save = Save();
        if (!save || !save->PlayerAnalytics.HasSelectedControls) SetScreen(ScreenType::ControlSelect, true);
    }
    if (AlwaysAskVehicleSelection) {
        SetScreen(ScreenType::BikeSelect, true);
        // Play is held while the vehicle is chosen, so the pause must be lifted before driving can
        // begin.
        SetPausedState(true);
    } else {
        SetScreen(ScreenType::Ingame, true);
    }
}

// --- cleanup and wrap-around ---------------------------------------------------------------------

void GameManager::CleanupLevel() {
    // Lifting the pause first restores the time scale and sound, which would otherwise carry over
    // into the menu and the next level.
    SetPausedState(false);
    if (CameraRig* camera = CameraRig::Current()) camera->SetCameraMode(CameraMode::Menu);
    if (VehicleRegistry* vehicles = VehicleRegistry::Current()) {
        for (int id = 0; id < vehicles->VehicleCount(); ++id) {
            const PlayerVehicleParts vehicle = vehicles->GetVehicleParts(id);
            if (Rigidbody* body = vehicle.SelfRigidbody.Get()) {
                // Vehicles are reused between levels and placement sets only their pose, so
                // leftover speed would carry into the next start. This covers every vehicle, not
                // just the active one.
                body->SetVelocity(Vector3::Zero());
                body->SetAngularVelocity(Vector3::Zero());
                body->SetDrag(0.0f);
            }
            if (vehicle.HasBike()) {
                vehicles->RespawnRider(id);
            } else if (vehicle.HasCar()) {
                vehicles->ResetVehicle(id);
            }
            // Switched off after the resets. PlacePlayer later turns on only the active vehicle's
            // container.
            SetActive(vehicle.Container, false);
        }
    }
    if (TrafficPopulation* traffic = TrafficPopulation::Current()) traffic->DespawnAllTraffic();
    ResetTouchInput();
}

void GameManager::SeamlessTeleport(const Vector3& MovementAmount) {
    const VehicleRegistry* vehicles = VehicleRegistry::Current();
    if (!vehicles) return;
    const PlayerVehicleParts active = vehicles->GetActiveVehicleParts();
    // Holds the distance the vehicle really moves. TeleportCar may change its height, while the
    // other branches use the requested amount; the camera then moves by the same shift and keeps
    // its view of the vehicle.
    Vector3 shift = MovementAmount;
    if (active.HasCar() && active.SelfRigidbody) {
        shift = TeleportCar(active, MovementAmount);
    } else if (SceneObject* bike = active.Bike.Get()) {
        bike->GetTransform().Translate(MovementAmount, Space::World);
    } else if (SceneObject* car = active.Car.Get()) {
        car->GetTransform().Translate(MovementAmount, Space::World);
    }
    if (CameraRig* camera = CameraRig::Current())
        camera->SeamlessTeleport(camera->GetCameraPosition() + shift);
}

std::optional<Vector3> GameManager::GroundBelow(const Rigidbody& car, const Vector3& at) {
    // The probe starts above the point and passes down through the car, so hits on the car's own
    // body are skipped. The first other hit in the returned order counts as ground, and no hit
    // gives an empty result.
    for (const RaycastHit& hit :
         Physics::RaycastAll(at + Vector3::Up() * kTeleportProbeHeight, Vector3::Down())) {
        if (hit.rigidbody != &car) return hit.point;
    }
    return std::nullopt;
}

Vector3 GameManager::TeleportCar(const PlayerVehicleParts& vehicle, const Vector3& shift) {
    Rigidbody& body = *vehicle.SelfRigidbody;
    // Both velocities are saved before the body turns kinematic and set again once it is dynamic,
    // so the car crosses the edge at unchanged speed.
    const Vector3 velocity = body.Velocity();
    const Vector3 angularVelocity = body.AngularVelocity();
    body.SetKinematic(true);
    const Vector3 current = vehicle.Car->GetTransform().Position();
    const Vector3 target = current + shift;
    Vector3 placed = target;
    // why: the car keeps its height above the ground across the edge (its ride height, or its
    // height in the air mid-jump); put at the ground point itself it would stand with its wheels
    // in the road for a frame and be thrown up by the suspension.
    const std::optional<Vector3> groundHere = GroundBelow(body, current);
    if (const std::optional<Vector3> groundThere = GroundBelow(body, target)) {
        // A car at height 2.5 over ground at 2 lands at 3.5 where the new ground is 3; a negative
        // clearance counts as zero. With no ground found at the start, the target height is only
        // raised to the new ground if it lies lower. With none at the destination, the plain
        // target is used.
        placed.y = groundHere ? groundThere->y + std::max(current.y - groundHere->y, 0.0f)
                              : std::max(target.y, groundThere->y);
    }
    // Includes the height correction, so the caller can move the camera by exactly what the car
    // moved.
    const Vector3 applied = placed - current;
    body.SetPosition(placed);
    body.SetKinematic(false);
    body.SetVelocity(velocity);
    body.SetAngularVelocity(angularVelocity);
    return applied;
}

// --- backscreen ----------------------------------------------------------------------------------

void GameManager::ToggleBackscreen() {
    // Ignored while loading, so the back key cannot pause the game in the middle of LevelEnter.
    if (IsScreenActive(ScreenType::Loading)) return;
    SetBackscreenState(!IsBackscreenOpen);
}

void GameManager::SetBackscreenState(bool BackscreenState) {
    if (IsBackscreenOpen == BackscreenState) return;
    IsBackscreenOpen = BackscreenState;
    if (BackscreenState) {
        // Must be read before pausing. Opened from a paused game, the back screen closes to a
        // paused game; opened from a running one, it lets the game run again. The check above
        // keeps a second open from overwriting this.
        WasPausedBeforeBackscreen = IsPaused;
        SetPausedState(true);
        RefreshCrossPromotion();
        SetScreen(ScreenType::Backscreen, false);
        return;
    }
    SetPausedState(WasPausedBeforeBackscreen);
    RefreshCrossPromotion();
    if (ScreenManager* screens = Screens()) screens->HideScreen(ScreenType::Backscreen);
}

// --- rewards, links, flash -----------------------------------------------------------------------

void GameManager::GetReward() {
    // Read once, before RecordPaid overwrites the stored amount, so the payout and the message
    // agree. The first reward of a day pays 1000 and leaves 700 for the next.
    const int amount = DailyReward::CurrentAmount();
    if (SaveDataManager* save = Save()) save->AddMoney(amount);
    if (RewardAdMessage* message = RewardAdMessage::Instance.Get()) {
        message->message = RewardAdMessage::adMessage::Money;
        message->ShowMessage(amount);
    }
    DailyReward::RecordPaid(amount);
    // Comes after the money is added, so the labels can show the new balance.
    MoneyLabels::Refresh();
    if (AdMob_Manager* ads = Ads()) {
        ads->DestroyRewardAd();
        ads->LoadRewardAd(false);
    }
}

void GameManager::CarDestroyed() {
    if (VehicleRegistry* vehicles = VehicleRegistry::Current()) vehicles->FlipVehicle();
}

void GameManager::OpenMoreGamesLink() { UrlOpener::Open(MoreGamesURL); }

void GameManager::OpenRateLink() {
    const std::string url = StoreLinks::RateUrl();
    if (!url.empty()) UrlOpener::Open(url);
}

void GameManager::SetIngameBikeSelectFlashState(bool IsFlashing) {
    Tween* flash = BikeSelectFlash.Get();
    if (!flash) return;
    if (IsFlashing) {
        flash->PlayForward();
        return;
    }
    // Rewinding and disabling end the flash, and setting white clears any colour it had reached,
    // so the widget does not stay tinted.
    flash->ResetToBeginning();
    flash->SetEnabled(false);
    if (Widget* widget = flash->GetObject().GetComponent<Widget>()) widget->SetColor(Color::White());
}

}  // namespace tr

/*
 * Runs the command of a menu or HUD button. Pointer events, the per-frame update and controller
 * selection all end in CallEvent, which hands the current action to Perform; that offers it to
 * five groups of switch cases until one recognises it. The returned Outcome then decides between a
 * haptic pulse, silence and a warning. The state kept here is small: whether the button is held,
 * and the action itself, which the siren commands rewrite so that the next press does the next
 * step.
 */
#include "menus/ButtonHandler.h"

#include <string>

#include "ads/AdMob_Manager.h"
#include "ads/consent/PersonalisationManager.h"
#include "core/CameraRig.h"
#include "core/ControlMethods.h"
#include "core/GameManager.h"
#include "core/MessagePopupManager.h"
#include "core/MissionProgress.h"
#include "core/PlayerInput.h"
#include "core/RatePrompt.h"
#include "core/RefuelControl.h"
#include "core/SaveDataManager.h"
#include "core/ScreenManager.h"
#include "core/StoreLinks.h"
#include "core/TiltCalibration.h"
#include "core/VehicleRegistry.h"
#include "crosspromo/IAS_Manager.h"
#include "platform/core/Log.h"
#include "platform/core/Profile.h"
#include "platform/core/Text.h"
#include "platform/core/Time.h"
#include "platform/net/UrlOpener.h"
#include "platform/scene/Application.h"
#include "platform/scene/SceneManager.h"
#include "platform/scene/SceneObject.h"
#include "platform/ui/Button.h"
#include "services/JarLoader.h"

namespace tr {
namespace {

/// Siren patterns as the vehicle manager numbers them (None 0, Stinger 1, Wail 2, Yelp 3).
constexpr int kSirenNone = 0;
constexpr int kSirenStinger = 1;
constexpr int kSirenWail = 2;
constexpr int kSirenYelp = 3;

GameManager* Game() { return GameManager::Instance.Get(); }

void SetScreen(ScreenType screen, bool closeOthers) {
    if (ScreenManager* screens = ScreenManager::Instance.Get()) screens->SetScreen(screen, closeOthers);
}

void SetPaused(bool paused) {
    if (GameManager* game = Game()) game->SetPausedState(paused);
}

void RefreshCrossPromotion() { IAS_Manager::RefreshBanners(0, 1, false); }

/// Back to the first scene, on the loading screen, with time running.
void ReloadGame() {
    // The time scale is global, so it is set back to 1 here; a value left by the running game
    // would otherwise carry over into the reloaded scene.
    SetScreen(ScreenType::Loading, true);
    SceneManager::LoadScene(0);
    Time::SetTimeScale(1.0f);
}

void ShowPopup(const char* title, const char* body) {
    if (MessagePopupManager* popup = MessagePopupManager::Instance.Get()) popup->ShowMessage(title, body);
}

}  // namespace

// --- events --------------------------------------------------------------------------------------

void ButtonHandler::Awake() {
    Button* button = GetObject().GetComponent<Button>();
    // Without a Button no pointer event arrives, but OnControllerSelect can still fire the action.
    if (!button) return;
    button_ = button;
    clickToken_ = button->onClick.Add([this] { OnClick(); });
    pressToken_ = button->onPress.Add([this] { OnPress(true); });
    releaseToken_ = button->onRelease.Add([this] { OnPress(false); });
    doubleToken_ = button->onDoubleClick.Add([this] { OnDoubleClick(); });
}

// The callbacks capture this, so they must leave the button before the handler goes; a button that
// outlives it would otherwise call into a destroyed object.
void ButtonHandler::OnDestroy() {
    if (Button* button = button_.Get()) {
        button->onClick.Remove(clickToken_);
        button->onPress.Remove(pressToken_);
        button->onRelease.Remove(releaseToken_);
        button->onDoubleClick.Remove(doubleToken_);
    }
}

// A button disabled while held would otherwise resume firing each frame once enabled again; now it
// needs a new press.
void ButtonHandler::OnDisable() { IsPressDown = false; }

void ButtonHandler::Update() {
    TR_PROFILE_SCOPE("ButtonHandler.Update");
    // note: a button made non-interactable drops its press without a release.
    if (IsPressDown && button_ && !button_->IsPressed()) IsPressDown = false;
    // Comes after the check above, so a press that the button has already dropped does not fire
    // once more. A press and release that both fall between two updates fire nothing for this
    // event type.
    if (ButtonEventType == EventType::OnUpdateWhilePressed && IsPressDown) CallEvent();
}

void ButtonHandler::OnClick() {
    if (ButtonEventType == EventType::OnClick) CallEvent();
}

// The held state is tracked for every event type, while the action fires on the press alone and
// not on the release.
void ButtonHandler::OnPress(bool IsDown) {
    IsPressDown = IsDown;
    if (IsDown && ButtonEventType == EventType::OnPress) CallEvent();
}

void ButtonHandler::OnDoubleClick() {
    if (ButtonEventType == EventType::OnDoubleClick) CallEvent();
}

// Skips the ButtonEventType test, so even an OnUpdateWhilePressed button acts once per selection.
void ButtonHandler::OnControllerSelect() { CallEvent(); }

void ButtonHandler::CallEvent() {
    // The action is passed by value. CycleSiren changes ButtonActionType during this call, and the
    // groups must keep working with the action that was pressed.
    const Outcome outcome = Perform(ButtonActionType);
    if (outcome == Outcome::Unknown) {
        Log::Warning("Unknown button action!");
        return;
    }
    // Done means the action was recognised, not that it had an effect: a command whose component
    // is missing still gives the pulse.
    if (outcome == Outcome::Done && DoHapticFeedback) JarLoader::DoHapticFeedback(1);
}

// The first group that answers anything but Unknown ends the search, so an action listed in two
// groups would run only in the earlier one. A group must return Unknown without side effects for
// actions it does not own, because the later ones see every action the earlier ones passed on.
// RestartMission, for example, is turned down four times before MissionAction takes it.
ButtonHandler::Outcome ButtonHandler::Perform(ButtonType action) {
    for (auto group :
         {&ButtonHandler::GameFlowAction, &ButtonHandler::ControlsAction, &ButtonHandler::VehicleAction,
          &ButtonHandler::ConsentAndAdvertAction, &ButtonHandler::MissionAction}) {
        const Outcome outcome = (this->*group)(action);
        if (outcome != Outcome::Unknown) return outcome;
    }
    return Outcome::Unknown;
}

// --- the action table, by subject ----------------------------------------------------------------

ButtonHandler::Outcome ButtonHandler::GameFlowAction(ButtonType action) {
    GameManager* game = Game();
    switch (action) {
        case ButtonType::PauseGame:
            // Clears the axes while the game is still running: a pedal held at this moment may be
            // hidden with its screen, and its value must not last into the resumed ride.
            PlayerInput::ZeroTouchAxes();
            SetScreen(ScreenType::Pause, true);
            SetPaused(true);
            return Outcome::Done;
        case ButtonType::UnPauseGame:
            SetScreen(ScreenType::Ingame, true);
            // Recalibrates before the pause ends, so that riding continues with the new tilt
            // reference.
            TiltCalibration::Recalibrate();
            SetPaused(false);
            RefreshCrossPromotion();
            return Outcome::Done;
        case ButtonType::PopupMessageYesButton:
            if (MessagePopupManager* popup = MessagePopupManager::Instance.Get()) popup->OnYesClick();
            return Outcome::Done;
        case ButtonType::PopupMessageNoButton:
            if (MessagePopupManager* popup = MessagePopupManager::Instance.Get()) popup->OnNoClick();
            return Outcome::Done;
        case ButtonType::BackscreenQuit:
            Application::Quit();
            return Outcome::Done;
        case ButtonType::BackscreenResume:
            if (game) game->SetBackscreenState(false);
            return Outcome::Done;
        case ButtonType::MoreGames:
            if (game) {
                game->OpenMoreGamesLink();
            } else {
                UrlOpener::Open(StoreLinks::MoreGamesUrl());
            }
            return Outcome::Done;
        case ButtonType::BackscreenRate:
            // Without a game manager the link is opened directly. An empty rate URL opens nothing,
            // yet the action still counts as Done.
            if (game) {
                game->OpenRateLink();
            } else if (const std::string url = StoreLinks::RateUrl(); !url.empty()) {
                UrlOpener::Open(url);
            }
            return Outcome::Done;
        case ButtonType::GoLevelSelect:
            RefreshCrossPromotion();
            SetScreen(ScreenType::LevelSelect, true);
            return Outcome::Done;
        case ButtonType::StartGameMap1:
            StartMap(0);
            return Outcome::Done;
        case ButtonType::StartGameMap2:
            StartMap(1);
            return Outcome::Done;
        case ButtonType::ShowAboutDialog:
            ShowPopup(kAboutTitle, kAboutBody);
            return Outcome::Done;
        // Takes the same full reload as GoMainMenu does outside a mission.
        case ButtonType::OpenGarage:
            ReloadGame();
            return Outcome::Done;
        default:
            return Outcome::Unknown;
    }
}

ButtonHandler::Outcome ButtonHandler::ControlsAction(ButtonType action) {
    switch (action) {
        case ButtonType::SelectJoystickControls:
            SelectControls(static_cast<int>(ControlMethods::Joystick));
            return Outcome::Done;
        case ButtonType::SelectTiltControls:
            SelectControls(static_cast<int>(ControlMethods::Tilt));
            return Outcome::Done;
        case ButtonType::ChangeControls:
            // An active controller keeps the control selection closed: the player gets the toast
            // instead, and a keyboard also brings up its help popup.
            if (PlayerInput::IsControllerActive()) {
                JarLoader::DisplayToastMessage(kTouchOnlyToast);
                PlayerInput* input = PlayerInput::Current();
                // Lower-casing makes the match independent of case: a controller called "USB
                // Keyboard" becomes "usb keyboard" and is found.
                if (Lower(input->MainControllerName()).find("keyboard") != std::string::npos)
                    input->ShowKeyboardControlHelpPopup();
            } else {
                SetScreen(ScreenType::ControlSelectAdvanced, true);
            }
            return Outcome::Done;
        case ButtonType::ToggleHandedMode:
            if (GameManager* game = Game()) game->ToggleHandedMode();
            return Outcome::Done;
        case ButtonType::NextCameraAngle:
            if (CameraRig* camera = CameraRig::Current()) camera->NextCameraAngle();
            return Outcome::Done;
        default:
            return Outcome::Unknown;
    }
}

ButtonHandler::Outcome ButtonHandler::VehicleAction(ButtonType action) {
    switch (action) {
        case ButtonType::FlipVehicle:
            // During a mission the flip button returns the player to the checkpoint instead, with
            // no repair and no pulse. A true InMission is taken to mean that Current is not null.
            if (MissionProgress::InMission()) {
                MissionProgress::Current()->MovePlayerToCheckpoint();
                return Outcome::NoHaptic;
            }
            FlipAndRepair();
            return Outcome::Done;
        case ButtonType::ToggleSirenStinger:
        case ButtonType::ToggleSirenWail:
        case ButtonType::ToggleSirenYelp:
        case ButtonType::ToggleSirenOff:
            CycleSiren(action);
            return Outcome::Done;
        case ButtonType::SelectBike1:
            // The first vehicle skips the usability check, so this choice is not refused for being
            // locked.
            SelectVehicle(0, false);
            return Outcome::Done;
        case ButtonType::SelectBike2:
        case ButtonType::SelectBike3:
        case ButtonType::SelectBike4:
            // Relies on SelectBike1 to SelectBike4 having consecutive values: SelectBike3 is 24,
            // and 24 - 22 gives vehicle 2.
            SelectVehicle(static_cast<int>(action) - static_cast<int>(ButtonType::SelectBike1), true);
            return Outcome::Done;
        case ButtonType::SelectBike5:
            // The value of SelectBike5 is 43, outside that run; the subtraction would give 21, so
            // the id is written out.
            SelectVehicle(4, true);
            return Outcome::Done;
        case ButtonType::ShowBikeSelect:
            // Unlike the pause screen, this one leaves the other screens open. The pause set here
            // ends when SelectVehicle accepts a choice.
            SetScreen(ScreenType::BikeSelect, false);
            SetPaused(true);
            return Outcome::Done;
        case ButtonType::DoRefuel:
            if (RefuelControl* refuel = RefuelControl::Current()) refuel->RefuelButtonClick();
            return Outcome::Done;
        default:
            return Outcome::Unknown;
    }
}

ButtonHandler::Outcome ButtonHandler::ConsentAndAdvertAction(ButtonType action) {
    PersonalisationManager* consent = PersonalisationManager::instance.Get();
    switch (action) {
        case ButtonType::AdPersonalisationContinuePersonalised:
            if (consent) consent->OnContinueClicked();
            return Outcome::Done;
        case ButtonType::AdPersonalisationTogglePersonalisation:
            if (consent) consent->OnPreferenceToggled();
            return Outcome::Done;
        case ButtonType::AdPersonalisationTogglePreferences:
            if (consent) consent->OnManagePreferencesClicked();
            return Outcome::Done;
        case ButtonType::ShowReward:
            if (AdMob_Manager* ads = AdMob_Manager::instance.Get()) ads->ShowRewardAd();
            return Outcome::Done;
        case ButtonType::OpenRate:
            if (RatePrompt* rate = RatePrompt::Current()) rate->PressOpenRate();
            return Outcome::Done;
        case ButtonType::CloseRate:
            if (RatePrompt* rate = RatePrompt::Current()) rate->PressCloseRate();
            return Outcome::Done;
        default:
            return Outcome::Unknown;
    }
}

ButtonHandler::Outcome ButtonHandler::MissionAction(ButtonType action) {
    MissionProgress* missions = MissionProgress::Current();
    // Read once, before any case runs, so that the branch taken does not depend on what the steps
    // inside it change. Outside a mission the pointer above may be null; the in-mission branches
    // use it unchecked.
    const bool inMission = MissionProgress::InMission();
    switch (action) {
        case ButtonType::GoMainMenu:
            PlayerInput::ZeroTouchAxes();
            if (!inMission) {
                ReloadGame();
                return Outcome::Done;
            }
            // Leaving a mission loads no scene: the level is cleaned up, the camera goes to its
            // menu mode and the mission is exited, all within the running scene. Only the path
            // outside a mission goes through ReloadGame.
            if (GameManager* game = Game()) game->CleanupLevel();
            if (CameraRig* camera = CameraRig::Current()) camera->SetCameraMode(CameraMode::Menu);
            RefreshCrossPromotion();
            missions->ExitFromMission();
            if (VehicleRegistry* vehicles = VehicleRegistry::Current()) vehicles->FlipVehicle();
            return Outcome::Done;
        case ButtonType::CloseReward:
            // Closing the reward during a mission also ends that mission, after the vehicle has
            // been set upright and repaired. Otherwise only the reward screen closes, or nothing
            // happens without a mission component.
            if (inMission) {
                FlipAndRepair();
                missions->ExitFromMission();
            } else if (missions) {
                missions->CloseRewardScreen();
            }
            return Outcome::Done;
        case ButtonType::RestartMission:
            // With no mission to restart, the button falls back to flipping and repairing the
            // vehicle, and keeps the pulse that a real restart goes without.
            if (!inMission) {
                FlipAndRepair();
                return Outcome::Done;
            }
            missions->RestartMission();
            SetScreen(ScreenType::Ingame, true);
            SetPaused(false);
            return Outcome::NoHaptic;
        default:
            return Outcome::Unknown;
    }
}

// --- steps shared by several actions -------------------------------------------------------------

void ButtonHandler::CycleSiren(ButtonType action) {
    // The button itself remembers the place in the cycle. Each press applies the siren of its
    // current action and stores the next one, so presses starting from Stinger send 1, 2, 3 and 0
    // and then begin again.
    VehicleRegistry* vehicles = VehicleRegistry::Current();
    if (!vehicles) return;
    const bool hasSiren = vehicles->HasActiveVehicleGotSiren();
    // A button resting on Off moves to Stinger only if the vehicle has a siren. Otherwise it stays
    // on Off and shows the popup at each press. After a change to a vehicle with a siren, the
    // first press therefore still sends None, and the second starts the Stinger.
    if (action == ButtonType::ToggleSirenOff) {
        vehicles->ChangeSirenType(kSirenNone);
        if (hasSiren) {
            ButtonActionType = ButtonType::ToggleSirenStinger;
        } else {
            ShowPopup(kSirenPopupTitle, kSirenPopupBody);
        }
        return;
    }
    // Reached when the vehicle lacks a siren but the button stands on a siren step, for instance
    // after a vehicle change. The siren is switched off and the button parked on Off, where the
    // branch above takes over.
    if (!hasSiren) {
        vehicles->ChangeSirenType(kSirenNone);
        ShowPopup(kSirenPopupTitle, kSirenPopupBody);
        ButtonActionType = ButtonType::ToggleSirenOff;
        return;
    }
    switch (action) {
        case ButtonType::ToggleSirenStinger:
            vehicles->ChangeSirenType(kSirenStinger);
            ButtonActionType = ButtonType::ToggleSirenWail;
            break;
        case ButtonType::ToggleSirenWail:
            vehicles->ChangeSirenType(kSirenWail);
            ButtonActionType = ButtonType::ToggleSirenYelp;
            break;
        // Only Yelp gets here: VehicleAction passes four siren actions, and the other three are
        // handled earlier.
        default:
            vehicles->ChangeSirenType(kSirenYelp);
            ButtonActionType = ButtonType::ToggleSirenOff;
            break;
    }
}

void ButtonHandler::SelectControls(int method) {
    const auto controls = static_cast<ControlMethods>(method);
    if (GameManager* game = Game()) game->SetControlMethod(controls);
    // The running game and the stored settings are updated separately, so either works without the
    // other. Both fields are set before the single SaveData call, which then writes them together.
    if (SaveDataManager* save = SaveDataManager::Instance.Get()) {
        save->PlayerAnalytics.HasSelectedControls = true;
        save->PlayerSettings.ControlMethod = controls;
        save->SaveData();
    }
    // Follows the same order as UnPauseGame: riding screen, tilt reference, then the end of the
    // pause.
    SetScreen(ScreenType::Ingame, true);
    TiltCalibration::Recalibrate();
    SetPaused(false);
}

void ButtonHandler::StartMap(int map) {
    GameManager* game = Game();
    // Nothing is changed without a game manager, not even the vehicle selection.
    if (!game) return;
    game->InterstitialWanted = true;
    game->SetMap(map);
    if (VehicleRegistry* vehicles = VehicleRegistry::Current()) vehicles->LoadSavedVehicleSelection();
    // Comes last so that the game is entered with the map and the saved vehicle already chosen.
    game->EnterGame();
}

void ButtonHandler::SelectVehicle(int id, bool checkUsable) {
    VehicleRegistry* vehicles = VehicleRegistry::Current();
    if (!vehicles) return;
    // A refused choice returns before the screen and pause calls, so the player stays on the
    // paused selection screen. Ids count from 0.
    if (checkUsable && !vehicles->CanUseVehicle(id)) return;
    vehicles->OnVehicleChanged(id);
    SetScreen(ScreenType::Ingame, true);
    SetPaused(false);
}

// Shared by the flip button, by closing a reward during a mission and by a restart outside one.
void ButtonHandler::FlipAndRepair() {
    VehicleRegistry* vehicles = VehicleRegistry::Current();
    if (!vehicles) return;
    vehicles->FlipVehicle();
    vehicles->RepairVehicle();
}

}  // namespace tr

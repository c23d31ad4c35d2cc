#pragma once

#include <array>
#include <cstddef>
#include <string>
#include <vector>

#include "content/pages/PageKit.h"

namespace tr {

class Label;
class Panel;
class ProgressBar;
class SceneObject;
class Sprite;
class TweenAlpha;
class TweenColor;
class UiTexture;
class Widget;

// The pages of the game scene, one builder per screen page (and the panels shown over them).
// Each builder lays its page out and hands back the widgets the scene's components are given;
// which button calls what is decided by the scene builder, not here.

/// Draw depth of each page among the others (higher draws on top and is hit first).
struct GamePageDepth {
    static constexpr int kIngame = 10;
    static constexpr int kMenu = 20;
    static constexpr int kLevelSelect = 20;
    static constexpr int kBikeSelect = 30;
    static constexpr int kMission = 35;
    static constexpr int kPause = 40;
    /// The win and fail panels show over the pause page.
    static constexpr int kMissionResult = 42;
    static constexpr int kControlSelect = 45;
    static constexpr int kLoading = 50;
    static constexpr int kBackscreen = 60;
    static constexpr int kAdPersonalisation = 70;
    static constexpr int kMissionFade = 75;
    static constexpr int kAdvertWait = 80;
    /// The rate prompt pauses the game over whatever page is showing.
    static constexpr int kRate = 85;
    static constexpr int kRewardMessage = 90;
    static constexpr int kSettings = 95;
    static constexpr int kPopup = 1000;
};

struct LoadingPage {
    Panel* page = nullptr;
    /// The square cross-promotion picture shown while the level loads.
    UiTexture* promo = nullptr;
};
LoadingPage BuildLoadingPage(PageKit& kit);

/// The wait screen before an interstitial advert (the screen manager's "adLoading" object).
struct AdvertWaitPage {
    Panel* page = nullptr;
};
AdvertWaitPage BuildAdvertWaitPage(PageKit& kit);

/// The main menu inside the game scene.
struct GameMenuPage {
    Panel* page = nullptr;
    PageButton ride, garage, moreGames, about, settings;
    UiTexture* promo = nullptr;
};
GameMenuPage BuildGameMenuPage(PageKit& kit);

/// The mission widgets of the HUD (clock, checkpoints, drift score and bar, countdown, the
/// speed-check panel), the in-game message box and the siren label.
struct MissionHud {
    SceneObject* timeTrailBox = nullptr;
    Label* timerLabel = nullptr;
    SceneObject* checkpointUI = nullptr;
    Label* checkpointLabel = nullptr;
    ProgressBar* driftUI = nullptr;
    Label* driftMissionScoreLabel = nullptr;
    Label* driftScoreLabel = nullptr;
    Label* counter = nullptr;
    SceneObject* speedCheckScreen = nullptr;
    Widget* speedCont = nullptr;
    Widget* failSpeedCont = nullptr;
    Widget* speedFade = nullptr;
    Label* speedValue = nullptr;
    Label* needSpeed = nullptr;
    Widget* messageContainer = nullptr;
    Label* messageLabel = nullptr;
    Label* sirenLabel = nullptr;
};
MissionHud BuildMissionHud(PageKit& kit, Panel& ingame);

/// The in-game HUD frame over the world.
struct IngamePage {
    Panel* page = nullptr;
    /// Joystick and pedals; the tilt-mode pedals (the two control layouts).
    SceneObject* buttonControls = nullptr;
    SceneObject* tiltControls = nullptr;
    /// The touch-only buttons (hidden while a controller drives the game).
    SceneObject* touchButtons = nullptr;
    /// Each layout's right- and left-handed arrangement.
    std::vector<SceneObject*> rightHandedObjects;
    std::vector<SceneObject*> leftHandedObjects;
    PageButton pause, camera, siren, bikeSelect, handedMode;
    /// Puts the vehicle back on its wheels (during a mission: back to the last checkpoint).
    PageButton flip;
    /// Flashes the vehicle-select button's colour when a vehicle becomes unlockable.
    TweenColor* bikeSelectFlash = nullptr;
    // Placeholders that the riding and fuel components fill in.
    Label* speedLabel = nullptr;
    Label* speedUnitLabel = nullptr;
    Label* distanceLabel = nullptr;
    Label* moneyLabel = nullptr;
    Sprite* fuelBar = nullptr;
    /// The whole fuel gauge (icon and bar).
    SceneObject* fuelGauge = nullptr;
    MissionHud mission;
};
IngamePage BuildIngamePage(PageKit& kit);

/// The card that offers a course mission.
struct MissionCardPage {
    Panel* page = nullptr;
    SceneObject* box = nullptr;
    Label* missionName = nullptr;
    Label* reward = nullptr;
    PageButton accept, decline;
};
MissionCardPage BuildMissionCardPage(PageKit& kit);

/// The win panel (`primary` continues; `cashReward` shows the money) or the fail panel
/// (`primary` restarts, `secondary` leaves).
struct MissionResultPage {
    Panel* page = nullptr;
    Label* cashReward = nullptr;
    PageButton primary, secondary;
};
MissionResultPage BuildMissionResultPage(PageKit& kit, bool win);

/// The out-of-fuel screen with the refuel button, its icon and its progress meter.
struct OutOfFuelPage {
    Panel* page = nullptr;
    PageButton refuel;
    Sprite* icon = nullptr;
    Sprite* meter = nullptr;
};
OutOfFuelPage BuildOutOfFuelPage(PageKit& kit);

/// The black fade over everything while a mission starts and ends.
struct MissionFadePage {
    Panel* page = nullptr;
    TweenAlpha* tween = nullptr;
};
MissionFadePage BuildMissionFadePage(PageKit& kit);

struct PausePage {
    Panel* page = nullptr;
    PageButton resume, menu, changeControls, chooseMap, settings;
    /// Watches a rewarded advert for money.
    PageButton reward;
    /// The caption of the menu button ("Enter The Garage" / "Leave Mission").
    Label* menuButtonLabel = nullptr;
    UiTexture* promo = nullptr;
};
PausePage BuildPausePage(PageKit& kit);

struct BackscreenPage {
    Panel* page = nullptr;
    PageButton quit, resume, rate;
    /// Back-screen cross-promotion pictures, slot 1 at offsets 1, 2 and 3.
    std::array<UiTexture*, 3> promos{};
};
/// The back screen of either scene (the question differs: `question`).
BackscreenPage BuildBackscreenPage(PageKit& kit, const std::string& objectName, const std::string& reportName,
                                   int depth, const std::string& question);

/// The control choice; the advanced one (opened from the pause page) has a back button.
struct ControlSelectPage {
    Panel* page = nullptr;
    PageButton joystick, tilt;
    /// Only on the advanced page.
    PageButton back;
};
ControlSelectPage BuildControlSelectPage(PageKit& kit, bool advanced);

struct LevelSelectPage {
    Panel* page = nullptr;
    PageButton map1, map2, back;
    /// Lock shown over the second map while it is not bought.
    SceneObject* map2Lock = nullptr;
};
LevelSelectPage BuildLevelSelectPage(PageKit& kit);

/// The vehicle choice: one card per vehicle slot.
struct BikeSelectPage {
    /// One card per player vehicle, in the vehicle list's order.
    static constexpr std::size_t kCards = 5;
    Panel* page = nullptr;
    std::array<PageButton, kCards> vehicles;
    std::array<Label*, kCards> vehicleNames{};
    /// Per card, the unlock condition under the name (the vehicle list fills these).
    std::array<Label*, kCards> vehicleNotes{};
    /// Per card, the lock drawn over it while the vehicle cannot be used, and the miles on it.
    std::array<SceneObject*, kCards> vehicleLocks{};
    std::array<Label*, kCards> vehicleUnlockMethods{};
    /// The miles driven, over every run and in this one.
    Label* milesDriven = nullptr;
};
BikeSelectPage BuildBikeSelectPage(PageKit& kit,
                                   const std::array<std::string, BikeSelectPage::kCards>& names);

/// The consent page with its two-state slider and preferences panel.
struct AdPersonalisationPage {
    Panel* page = nullptr;
    PageButton slider, managePreferences, continueButton;
    /// The slider's track and knob (the knob is placed by its left and right anchors).
    Sprite* sliderBackground = nullptr;
    Sprite* sliderForeground = nullptr;
    /// The preferences panel (faded by `settingsTween`), its background and text.
    Sprite* settingsBackground = nullptr;
    Label* settingsLabel = nullptr;
    TweenAlpha* settingsTween = nullptr;
    Label* managePreferencesLabel = nullptr;
    Label* continueLabel = nullptr;
};
AdPersonalisationPage BuildAdPersonalisationPage(PageKit& kit);

/// A page whose content a later part of the game fills: a title on a dimmed screen.
struct TitledPage {
    Panel* page = nullptr;
    Label* title = nullptr;
};
TitledPage BuildTitledPage(PageKit& kit, const std::string& objectName, const std::string& reportName,
                           const std::string& title);

/// The panel that says what a rewarded advert brought.
struct RewardMessagePanel {
    Panel* page = nullptr;
    Label* header = nullptr;
    Label* body = nullptr;
    PageButton close;
};
RewardMessagePanel BuildRewardMessagePanel(PageKit& kit);

/// The modal message popup.
struct MessagePopupPage {
    Panel* page = nullptr;
    Label* title = nullptr;
    Label* body = nullptr;
    PageButton yes, no, ok;
};
MessagePopupPage BuildMessagePopupPage(PageKit& kit);

/// The rate-the-game prompt: five stars (objects named "1" to "5"), the rate and skip buttons.
struct RatePage {
    Panel* page = nullptr;
    std::array<PageButton, 5> stars;
    PageButton rate, skip;
};
RatePage BuildRatePage(PageKit& kit);

/// Every page of the game scene.
struct GamePageSet {
    LoadingPage loading;
    GameMenuPage menu;
    IngamePage ingame;
    PausePage pause;
    BackscreenPage backscreen;
    ControlSelectPage controlSelect;
    OutOfFuelPage outOfFuel;
    LevelSelectPage levelSelect;
    BikeSelectPage bikeSelect;
    ControlSelectPage controlSelectAdvanced;
    AdPersonalisationPage adPersonalisation;
    MissionCardPage missionInfo;
    MissionResultPage missionFail;
    MissionResultPage missionWin;
    MissionFadePage missionFade;
    AdvertWaitPage advertWait;
    RewardMessagePanel rewardMessage;
    MessagePopupPage popup;
    RatePage rate;
};
/// Builds every page of the game scene under the kit's root (the vehicle cards named after the
/// first four vehicles of the player's list).
GamePageSet BuildGamePages(PageKit& kit);

}  // namespace tr

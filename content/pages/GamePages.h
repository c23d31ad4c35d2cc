#pragma once

#include <array>
#include <string>
#include <vector>

#include "content/pages/PageKit.h"

namespace tr {

class Label;
class Panel;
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
    static constexpr int kControlSelect = 45;
    static constexpr int kLoading = 50;
    static constexpr int kBackscreen = 60;
    static constexpr int kAdPersonalisation = 70;
    static constexpr int kAdvertWait = 80;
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
    /// Flashes the vehicle-select button's colour when a vehicle becomes unlockable.
    TweenColor* bikeSelectFlash = nullptr;
    // Placeholders that the riding and fuel components fill in.
    Label* speedLabel = nullptr;
    Label* speedUnitLabel = nullptr;
    Label* distanceLabel = nullptr;
    Label* moneyLabel = nullptr;
    Sprite* fuelBar = nullptr;
};
IngamePage BuildIngamePage(PageKit& kit);

struct PausePage {
    Panel* page = nullptr;
    PageButton resume, menu, changeControls, chooseMap, settings;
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
    Panel* page = nullptr;
    std::array<PageButton, 4> vehicles;
    std::array<Label*, 4> vehicleNames{};
    /// Per card, the unlock condition under the name (the garage fills these).
    std::array<Label*, 4> vehicleNotes{};
};
BikeSelectPage BuildBikeSelectPage(PageKit& kit, const std::array<std::string, 4>& names);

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

/// Every page of the game scene.
struct GamePageSet {
    LoadingPage loading;
    GameMenuPage menu;
    IngamePage ingame;
    PausePage pause;
    BackscreenPage backscreen;
    ControlSelectPage controlSelect;
    TitledPage outOfFuel;
    LevelSelectPage levelSelect;
    BikeSelectPage bikeSelect;
    ControlSelectPage controlSelectAdvanced;
    AdPersonalisationPage adPersonalisation;
    TitledPage missionInfo;
    TitledPage missionFail;
    TitledPage missionWin;
    AdvertWaitPage advertWait;
    RewardMessagePanel rewardMessage;
    MessagePopupPage popup;
};
/// Builds every page of the game scene under the kit's root (the vehicle cards named after the
/// first four vehicles of the player's list).
GamePageSet BuildGamePages(PageKit& kit);

}  // namespace tr

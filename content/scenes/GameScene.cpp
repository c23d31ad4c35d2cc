/*
 * Assembles the whole game scene in one pass: shared objects and report fields, the world and its
 * traffic, the pages, then the managers that work on them. BuildGamePages returns a set of
 * pointers to pages, labels and buttons, and the helpers above BuildGameScene hand these to the
 * manager that needs each one. Buttons do not call managers directly: most get a ButtonHandler
 * with a ButtonType, and the rest are bound to a function. The world and the pages must exist
 * before the steps that take them, so the order in BuildGameScene matters.
 */
#include "content/scenes/GameScene.h"

#include <array>
#include <string>

#include "ads/RewardAdMessage.h"
#include "ads/consent/PersonalisationManager.h"
#include "content/pages/ButtonOperation.h"
#include "content/pages/GamePages.h"
#include "content/report/ShellReport.h"
#include "content/scenes/GameTraffic.h"
#include "content/scenes/GameWorld.h"
#include "content/scenes/MenuNavigation.h"
#include "content/scenes/MissionObjects.h"
#include "content/scenes/PlayerVehicles.h"
#include "content/scenes/PromoSlot.h"
#include "content/scenes/PromptObjects.h"
#include "content/scenes/RiderWorld.h"
#include "content/scenes/SceneManagerObject.h"
#include "content/scenes/SceneSounds.h"
#include "content/scenes/SettingsScene.h"
#include "content/scenes/SharedObjects.h"
#include "core/GameManager.h"
#include "core/MessagePopupManager.h"
#include "core/SaveDataManager.h"
#include "core/ScreenManager.h"
#include "input/AccelerometerManager.h"
#include "menus/ButtonHandler.h"
#include "menus/ShowMoney.h"
#include "menus/UpdateMoneyLabel.h"
#include "platform/core/Prefs.h"
#include "platform/scene/Scene.h"
#include "platform/scene/SceneObject.h"
#include "platform/ui/Button.h"
#include "platform/ui/Label.h"
#include "platform/ui/Panel.h"
#include "platform/ui/Sprite.h"
#include "platform/ui/TweenAlpha.h"
#include "platform/ui/TweenColor.h"
#include "platform/ui/UiRoot.h"
#include "riding/VehicleManager.h"
#include "traffic/TrafficLaneManager.h"

namespace tr {
namespace {

/// The page of each screen, by ScreenType value.
std::vector<Panel*> ScreenPages(const GamePageSet& pages) {
    // The slot number is the ScreenType value, whatever the order of the lines below. A screen
    // without a put line would stay null, and both HidePages and AddScreenManager follow every
    // pointer in the list, so a new ScreenType needs its line here.
    std::vector<Panel*> byScreen(kScreenTypeCount, nullptr);
    auto put = [&](ScreenType screen, Panel* page) { byScreen[static_cast<std::size_t>(screen)] = page; };
    put(ScreenType::Loading, pages.loading.page);
    put(ScreenType::Menu, pages.menu.page);
    put(ScreenType::Ingame, pages.ingame.page);
    put(ScreenType::Pause, pages.pause.page);
    put(ScreenType::Backscreen, pages.backscreen.page);
    put(ScreenType::ControlSelect, pages.controlSelect.page);
    put(ScreenType::OutOfFuel, pages.outOfFuel.page);
    put(ScreenType::LevelSelect, pages.levelSelect.page);
    put(ScreenType::BikeSelect, pages.bikeSelect.page);
    put(ScreenType::ControlSelectAdvanced, pages.controlSelectAdvanced.page);
    put(ScreenType::AdPersonalisation, pages.adPersonalisation.page);
    put(ScreenType::MissionInfo, pages.missionInfo.page);
    put(ScreenType::MissionFail, pages.missionFail.page);
    put(ScreenType::MissionWin, pages.missionWin.page);
    return byScreen;
}

/// Every page starts hidden: the game manager opens the first one when the scene starts.
void HidePages(const GamePageSet& pages) {
    for (Panel* page : ScreenPages(pages))
        page->GetObject().SetActive(false);
    // These three pages have no ScreenType, so the loop above does not reach them and they are
    // hidden by name.
    for (Panel* page : {pages.advertWait.page, pages.rewardMessage.page, pages.popup.page})
        page->GetObject().SetActive(false);
    // The siren button shows only while a police vehicle is chosen (the game manager decides).
    pages.ingame.siren.object->SetActive(false);
    // The second map is bought in the main menu; until then its card here stays locked.
    const SaveDataManager* save = SaveDataManager::Instance.Get();
    // The lock is hidden only when a save manager exists and says the map was bought. With no save
    // manager the inner test is false and the lock shows, the same as for a map not yet bought.
    pages.levelSelect.map2Lock->SetActive(!(save && save->PlayerAnalytics.mapPurchased));
}

void AddScreenManager(Scene& scene, const GamePageSet& pages) {
    AddManager<ScreenManager>(scene, "ScreenManager", [&](ScreenManager& screens) {
        // Keeps the order of ScreenPages, so ScreenObj can be indexed by ScreenType value.
        for (Panel* page : ScreenPages(pages))
            screens.ScreenObj.emplace_back(&page->GetObject());
        screens.menuButtonLabel = pages.pause.menuButtonLabel;
        // The advert wait page is handed over separately because it is not one of the ScreenType
        // pages.
        screens.adLoading = &pages.advertWait.page->GetObject();
    });
}

void AddGameManager(Scene& scene, const GameWorld& world, const IngamePage& hud) {
    AddManager<GameManager>(scene, "GameManager", [&](GameManager& game) {
        game.ButtonControlsContainer = hud.buttonControls;
        game.TiltControlsContainer = hud.tiltControls;
        game.sirenButton = hud.siren.object;
        // Both lists grow together, so MapObjects[i] and SpawnPositions[i] belong to the same map.
        // The index follows the order of world.maps, and changing that order would change which
        // map a number means.
        for (const MapSceneBuilder::BuiltMap& map : world.maps) {
            game.MapObjects.emplace_back(map.Root);
            game.SpawnPositions.emplace_back(map.SpawnPoint);
        }
        // The two control containers appear here as well as in their own fields above, this time
        // grouped with the touch buttons so that they can be handled as one list.
        game.ControllerInputToggleObjects = {hud.buttonControls, hud.tiltControls, hud.touchButtons};
        game.HandedModeLabel = hud.handedMode.caption;
        // The HUD holds two sets of objects, one for each hand, and each goes to its own list. An
        // object placed in the wrong set would follow the wrong mode.
        for (SceneObject* object : hud.rightHandedObjects)
            game.RightHandedObjects.emplace_back(object);
        for (SceneObject* object : hud.leftHandedObjects)
            game.LeftHandedObjects.emplace_back(object);
        game.BikeSelectFlash = hud.bikeSelectFlash;
    });
}

void AddMessagePanels(Scene& scene, const GamePageSet& pages) {
    const MessagePopupPage& popup = pages.popup;
    // Each choice has a container and a caption: the manager can show or hide the whole button
    // through the first and change its words through the second. The presses themselves are
    // connected in BindButtons.
    AddManager<MessagePopupManager>(scene, "MessagePopupManager", [&](MessagePopupManager& manager) {
        manager.Container = &popup.page->GetObject();
        manager.TitleLabel = popup.title;
        manager.BodyLabel = popup.body;
        manager.YesContainer = popup.yes.object;
        manager.NoContainer = popup.no.object;
        manager.OkContainer = popup.ok.object;
        manager.YesLabel = popup.yes.caption;
        manager.NoLabel = popup.no.caption;
        manager.OkLabel = popup.ok.caption;
    });
    const RewardMessagePanel& reward = pages.rewardMessage;
    RewardAdMessage& message =
        AddManager<RewardAdMessage>(scene, "RewardAdMessage", [&](RewardAdMessage& panel) {
            panel.adsMessage = &reward.page->GetObject();
            panel.messageHeaderN = reward.header;
            panel.messageMainN = reward.body;
        });
    // The close button is bound straight to the panel and not given a ButtonType. The handle is
    // tested at each press, in case the panel has gone by then.
    ButtonOperation::Bind(reward.close, "RewardAdMessage.CloseScreen",
                          [self = Handle<RewardAdMessage>(&message)] {
                              if (self) self->CloseScreen();
                          });
}

void AddPersonalisationManager(Scene& scene, const AdPersonalisationPage& page) {
    // Only hands over the widgets of the consent page. Its slider, preferences and continue
    // buttons get their actions in BindButtons.
    AddManager<PersonalisationManager>(scene, "PersonalisationManager", [&](PersonalisationManager& consent) {
        consent.personalisationSettingsTween = page.settingsTween;
        consent.personalisationSettingsBackground = page.settingsBackground;
        consent.personalisationSettingsLabel = page.settingsLabel;
        consent.personalisationSliderForeground = page.sliderForeground;
        consent.personalisationSliderBackground = page.sliderBackground;
        consent.continueButtonLabel = page.continueLabel;
        consent.managePreferencesButtonLabel = page.managePreferencesLabel;
    });
}

/// The HUD's money label, refreshed with the scene's other money labels after a reward.
void AddMoneyLabels(Scene& scene, const IngamePage& hud) {
    // ShowMoney sits on the label's own object and is then listed with UpdateMoneyLabel. A further
    // money label in this scene would need both steps, or it would be left out of the refresh.
    ShowMoney& money = hud.moneyLabel->GetObject().AddComponent<ShowMoney>();
    money.label = hud.moneyLabel;
    scene.Create("UpdateMoneyLabel").AddComponent<UpdateMoneyLabel>().moneyLabels = {&money};
}

/// Gives `button` the button action `action`.
void Act(const PageButton& button, ButtonType action) {
    // Adds a handler to the button's object, so the object must exist and each button should be
    // passed here once.
    button.object->AddComponent<ButtonHandler>().ButtonActionType = action;
}

/// Which button action each button of the game scene performs.
void BindButtons(const GamePageSet& pages) {
    Act(pages.menu.ride, ButtonType::GoLevelSelect);
    Act(pages.menu.garage, ButtonType::OpenGarage);
    Act(pages.menu.moreGames, ButtonType::MoreGames);
    Act(pages.menu.about, ButtonType::ShowAboutDialog);

    const IngamePage& hud = pages.ingame;
    Act(hud.pause, ButtonType::PauseGame);
    Act(hud.camera, ButtonType::NextCameraAngle);
    Act(hud.siren, ButtonType::ToggleSirenStinger);
    Act(hud.bikeSelect, ButtonType::ShowBikeSelect);
    Act(hud.handedMode, ButtonType::ToggleHandedMode);
    Act(hud.flip, ButtonType::FlipVehicle);

    Act(pages.pause.resume, ButtonType::UnPauseGame);
    Act(pages.pause.menu, ButtonType::GoMainMenu);
    Act(pages.pause.changeControls, ButtonType::ChangeControls);
    // Shares its action with the ride button of the menu, so both lead to the map choice.
    Act(pages.pause.chooseMap, ButtonType::GoLevelSelect);
    Act(pages.pause.reward, ButtonType::ShowReward);

    Act(pages.backscreen.quit, ButtonType::BackscreenQuit);
    Act(pages.backscreen.resume, ButtonType::BackscreenResume);
    Act(pages.backscreen.rate, ButtonType::BackscreenRate);

    // Both control pages have the same two choices, so one loop serves them. Only the advanced
    // page has its back button bound, on the line after the loop.
    for (const ControlSelectPage* choice : {&pages.controlSelect, &pages.controlSelectAdvanced}) {
        Act(choice->joystick, ButtonType::SelectJoystickControls);
        Act(choice->tilt, ButtonType::SelectTiltControls);
    }
    // Going back from here, and from the map choice below, uses the same action as the HUD's pause
    // button.
    Act(pages.controlSelectAdvanced.back, ButtonType::PauseGame);

    Act(pages.levelSelect.map1, ButtonType::StartGameMap1);
    Act(pages.levelSelect.map2, ButtonType::StartGameMap2);
    Act(pages.levelSelect.back, ButtonType::PauseGame);

    // Sized by the number of cards on the page, so listing more actions than cards does not
    // compile. With fewer, the remaining entries would silently take the ButtonType whose value is
    // zero, so a new card needs a new entry.
    constexpr std::array<ButtonType, BikeSelectPage::kCards> kVehicles = {
        ButtonType::SelectBike1, ButtonType::SelectBike2, ButtonType::SelectBike3, ButtonType::SelectBike4,
        ButtonType::SelectBike5};
    // Pairs by position: card 0 gets SelectBike1 and card 4 gets SelectBike5. The array must be at
    // least as long as the page's vehicle list, because the index is not checked.
    for (std::size_t i = 0; i < pages.bikeSelect.vehicles.size(); ++i)
        Act(pages.bikeSelect.vehicles[i], kVehicles[i]);

    Act(pages.adPersonalisation.slider, ButtonType::AdPersonalisationTogglePersonalisation);
    Act(pages.adPersonalisation.managePreferences, ButtonType::AdPersonalisationTogglePreferences);
    Act(pages.adPersonalisation.continueButton, ButtonType::AdPersonalisationContinuePersonalised);

    Act(pages.popup.yes, ButtonType::PopupMessageYesButton);
    // OK shares the action of Yes, so a message with a single button is answered the same way as
    // an accepted question.
    Act(pages.popup.ok, ButtonType::PopupMessageYesButton);
    Act(pages.popup.no, ButtonType::PopupMessageNoButton);
}

/// The cross-promotion pictures: the square main slot on the loading, menu and pause pages,
/// offsets 1 to 3 of it on the back screen.
void MakePromoSlots(const GamePageSet& pages) {
    MakePromoSlot(*pages.loading.promo, 1, 0);
    MakePromoSlot(*pages.menu.promo, 1, 0);
    MakePromoSlot(*pages.pause.promo, 1, 0);
    // The pictures are numbered from 0 but the offsets from 1, since offset 0 is the main slot
    // used above. So promos[0] shows offset 1 and promos[2] shows offset 3.
    for (int i = 0; i < 3; ++i)
        MakePromoSlot(*pages.backscreen.promos[static_cast<std::size_t>(i)], 1, i + 1);
}

}  // namespace

void BuildGameScene(Scene& scene) {
    AddSharedObjects(scene);
    AddShellReportFields();
    // Read once and passed to both the world and the vehicles, so the two agree on the starting
    // map. It is 0 when nothing is stored.
    const int startMap = Prefs::GetInt("Map", 0);
    const GameWorld world = GameWorld::Build(scene, startMap);
    TrafficLaneManager& traffic = AddTraffic(scene, world.maps, nullptr);
    // A traffic vehicle that the player knocks gives the player back the speed it had just before.
    traffic.RestoreLastPlayerVelocities = [] {
        // Looks up the vehicle manager at each call and does not capture it, because the traffic
        // is set up before AddPlayerVehicles runs. The test also covers a call that comes when
        // there is no manager.
        if (VehicleManager::Instance) VehicleManager::Instance->RestoreLastPlayerVelocities();
    };

    SceneObject& rootObject = scene.Create("UI Root");
    UiRoot& root = rootObject.AddComponent<UiRoot>();
    PageKit kit(scene, root);
    // Everything below that takes pages keeps pointers into what is built here, so no helper that
    // uses a page can move above this line.
    const GamePageSet pages = BuildGamePages(kit);
    MakePromoSlots(pages);
    // Comes after the promo slots are made and before the managers are added, so the pages are
    // already hidden when the managers get them.
    HidePages(pages);
    AddSceneSounds(scene);
    AddPlayerVehicles(scene, world, startMap, kit, pages.ingame, pages.bikeSelect);
    AddRiderWorld(kit, world, pages.ingame);
    AddScreenManager(scene, pages);
    AddMessagePanels(scene, pages);
    AddPersonalisationManager(scene, pages.adPersonalisation);
    AddGameManager(scene, world, pages.ingame);
    AddMissionObjects(scene, world, pages);
    AddMoneyLabels(scene, pages.ingame);
    BindButtons(pages);
    AddRatePrompt(scene, pages.rate);
    // One settings page serves both the menu and the pause page, so it is given the two buttons
    // that open it.
    AddSettingsPage(kit, GamePageDepth::kSettings, {&pages.menu.settings, &pages.pause.settings});
    AddGameSceneNavigation(pages);
    // Needs nothing from the pages or the world, so its setup function is empty.
    AddManager<AccelerometerManager>(scene, "AccelerometerManager", [](AccelerometerManager&) {});
}

}  // namespace tr

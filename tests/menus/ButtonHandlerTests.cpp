/*
 * Checks UI buttons from the finger on the screen to the action they carry out. The base fixture
 * builds a Button with a ButtonHandler under a UI root, and a test either taps it with a scripted
 * touch or calls the handler directly. A second fixture adds the managers and doubles that actions
 * work on, so their effect can be read from screens, game state and recorded calls. A third sets
 * up a first run without stored consent. AddButton has to come before a press or release, because
 * these aim at the button it made last.
 */
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "ads/consent/PersonalisationManager.h"
#include "core/MessagePopupManager.h"
#include "core/ShellTest.h"
#include "menus/ButtonHandler.h"
#include "platform/core/Time.h"
#include "platform/net/UrlOpener.h"
#include "platform/ui/Button.h"
#include "platform/ui/Sprite.h"
#include "platform/ui/UiRoot.h"

namespace tr::test {
namespace {

using ::testing::ElementsAre;

/// A button with its handler, on a sprite under a UI root.
class ButtonHandlerTest : public ShellTest {
protected:
    ButtonHandlerTest() {
        SceneObject& rootObject = world.Create("UI Root");
        root = &rootObject.AddComponent<UiRoot>();
        uiParent = &rootObject;
        // Loading scene 0 merely adds to a counter, so a test can tell a reload of the game from
        // an action that stays in the scene.
        world.GetEngine().Scenes().RegisterScene(0, "Menu", [this](Scene&) { ++menuLoads; });
    }

    ButtonHandler& AddButton(ButtonType action, EventType event = EventType::OnClick) {
        SceneObject& object = world.Create(ToString(action), &uiParent->GetTransform());
        // The object stays inactive while the components are added and the fields are set. When it
        // is activated at the end, the handler already has its final action and event type.
        object.SetActive(false);
        object.AddComponent<Sprite>().SetSize(100.0f, 50.0f);
        // The member is overwritten on each call, so Press, Release and Tap work on the newest
        // button, and older ones can be reached only through the handler reference returned for
        // them.
        button = &object.AddComponent<Button>();
        auto& handler = object.AddComponent<ButtonHandler>();
        handler.ButtonActionType = action;
        handler.ButtonEventType = event;
        object.SetActive(true);
        return handler;
    }

    /// A finger on the button's centre, as the player taps it.
    void Press(int frames = 1) {
        // One frame runs before the position is read, so a button that has just been created has
        // been through an update before the finger lands on it.
        world.Step();
        const Vector2 pixel = root->UiToScreen(button->GetObject().GetComponent<Widget>()->UiPosition());
        world.Script().TouchDown(0, pixel);
        // The frame count is how long the finger stays down; the touch itself is lifted later by
        // Release.
        world.Step(frames);
    }
    void Release() {
        const Vector2 pixel = root->UiToScreen(button->GetObject().GetComponent<Widget>()->UiPosition());
        world.Script().TouchUp(0, pixel);
        world.Step();
    }
    void Tap() {
        Press();
        Release();
    }

    UiRoot* root = nullptr;
    SceneObject* uiParent = nullptr;
    Button* button = nullptr;
    int menuLoads = 0;
};

TEST_F(ButtonHandlerTest, EachEventTypeFiresOnItsOwnEvent) {
    auto& camera = AddDouble<FakeCamera>("Camera");
    struct Row {
        EventType event;
        int afterTap;        // actions after one tap
        int afterDoubleTap;  // after a second tap straight after
    };
    // With OnClick the angle goes 1, 2 and then 3 after the controller's selection. With OnRelease
    // it stays at 0 through both taps and becomes 1 from the selection alone.
    const Row rows[] = {
        {EventType::OnClick, 1, 2},
        {EventType::OnPress, 1, 2},
        {EventType::OnRelease, 0, 0},      // nothing is routed to it
        {EventType::OnDoubleClick, 0, 1},  // only the second of two quick clicks
    };
    for (const Row& row : rows) {
        ButtonHandler& handler = AddButton(ButtonType::NextCameraAngle, row.event);
        camera.angle = 0;
        Tap();
        EXPECT_EQ(camera.angle, row.afterTap) << ToString(row.event);
        Tap();
        EXPECT_EQ(camera.angle, row.afterDoubleTap) << ToString(row.event);
        // A controller's selection fires whatever the event type.
        handler.OnControllerSelect();
        EXPECT_EQ(camera.angle, row.afterDoubleTap + 1) << ToString(row.event);
        // The rows create their buttons in the same place, so the old one is destroyed and a frame
        // is run before the next is added; otherwise a tap could land on the wrong button.
        Destroy(&handler.GetObject());
        world.Step();
    }
}

TEST_F(ButtonHandlerTest, HeldButtonsActEveryFrameUntilReleasedOrDisabled) {
    auto& camera = AddDouble<FakeCamera>("Camera");
    ButtonHandler& handler = AddButton(ButtonType::NextCameraAngle, EventType::OnUpdateWhilePressed);
    Press(3);
    EXPECT_TRUE(handler.IsPressDown);
    // One action for each of the three held frames. The extra frame that Press runs before the
    // touch adds nothing.
    EXPECT_EQ(camera.angle, 3);
    Release();
    EXPECT_FALSE(handler.IsPressDown);
    // The count is taken after the release and not compared with 3, so the test leaves open
    // whether the frame of the release acts once more.
    const int released = camera.angle;
    world.Step(3);
    EXPECT_EQ(camera.angle, released);

    Press(2);
    handler.GetObject().SetActive(false);  // disabled while held: the press is forgotten
    EXPECT_FALSE(handler.IsPressDown);
    // The finger is never lifted here. Enabling the object again must not resume the action by
    // itself, even though the touch is still down.
    handler.GetObject().SetActive(true);
    const int disabled = camera.angle;
    world.Step(3);
    EXPECT_EQ(camera.angle, disabled);
}

TEST_F(ButtonHandlerTest, HapticsFollowTheActionUnlessItEndsWithoutOne) {
    auto& missions = AddDouble<FakeMissions>("Missions");
    AddDouble<FakeVehicles>("Vehicles");
    struct Row {
        ButtonType action;
        bool haptics;
        bool inMission;
        int pulses;
        bool unknown;
    };
    // The same action can give different results: FlipVehicle pulses outside a mission and stays
    // silent inside one, which is why the mission state is part of the row.
    const Row rows[] = {
        {ButtonType::NextCameraAngle, true, false, 1, false},
        {ButtonType::NextCameraAngle, false, false, 0, false},  // switched off on this button
        {ButtonType::ResetVehiclePosition, true, false, 0, true},
        {static_cast<ButtonType>(30), true, false, 0, true},  // a value with no row
        {static_cast<ButtonType>(99), true, false, 0, true},
        {ButtonType::FlipVehicle, true, true, 0, false},     // back to the checkpoint: no pulse
        {ButtonType::RestartMission, true, true, 0, false},  // restart: no pulse
        {ButtonType::FlipVehicle, true, false, 1, false},
    };
    for (const Row& row : rows) {
        missions.inMission = row.inMission;
        ButtonHandler& handler = AddButton(row.action);
        handler.DoHapticFeedback = row.haptics;
        // Emptied for each row, so a message about an unknown action can't come from an earlier
        // one.
        world.ClearLog();
        // Haptics is a running total, so the pulses of this row are the difference across the
        // call.
        const int before = Haptics();
        handler.CallEvent();
        EXPECT_EQ(Haptics() - before, row.pulses) << static_cast<int>(row.action);
        EXPECT_EQ(world.LogContains("Unknown button action!"), row.unknown) << static_cast<int>(row.action);
    }
}

TEST_F(ButtonHandlerTest, NoActionCrashesWithoutTheComponentsItCalls) {
    // The range starts below zero and takes in numbers without an action, such as 30. This fixture
    // adds no camera, vehicle or mission doubles, so the actions run with these absent.
    for (int value = -1; value <= 45; ++value) {
        ButtonHandler& handler = AddButton(static_cast<ButtonType>(value));
        handler.CallEvent();
    }
    // Two more frames run whatever the actions have put off until later; reaching the end is the
    // whole check.
    world.Step(2);
    SUCCEED();
}

/// The game scene around the buttons: the shell's managers and the stand-ins of later
/// subsystems; consent was given and the level entry has run to the in-game screen.
class ButtonActionTest : public ButtonHandlerTest {
protected:
    ButtonActionTest() {
        AddSave();
        AddReadyAnalytics();
        // Consent is stored before the adverts and the game are created, so the level entry isn't
        // held up by the consent page.
        Prefs::SetInt(AdMob_Manager::PREF_PERSONALISATION, 1);
        ads = &AddAds();
        screens = &AddScreens();
        popup = &MessagePopupManager::CreatePage(*uiParent);
        vehicles = &AddDouble<FakeVehicles>("Vehicles");
        camera = &AddDouble<FakeCamera>("Camera");
        input = &AddDouble<FakeInput>("Input");
        tilt = &AddDouble<FakeTilt>("Tilt");
        missions = &AddDouble<FakeMissions>("Missions");
        maps[0] = &world.Create("Map 0");
        maps[1] = &world.Create("Map 1");
        // The callback sets the fields on the GameManager. The position in MapObjects is the map
        // id, so maps[1] belongs to ActiveMapID 1.
        game = &AddGame([this](GameManager& g) {
            g.AlwaysAskVehicleSelection = false;
            g.MapObjects = {maps[0], maps[1]};
        });
        world.Step();
        // The level entry takes a number of frames, so it is stepped until finished. The limit of
        // 600 keeps a stuck entry from hanging the test run.
        for (int i = 0; i < 600 && game->IsEnteringLevel(); ++i)
            world.Step();
        // Drops the analytics calls made during setup, so a test begins with an empty list.
        analytics->ClearCalls();
    }

    // Makes a new button for each call and skips touch and event type. An action that changes its
    // own button needs AddButton and a kept reference instead.
    void Run(ButtonType action) { AddButton(action).CallEvent(); }
    bool Shows(ScreenType screen) const { return screens->IsScreenActive(screen); }

    AdMob_Manager* ads = nullptr;
    ScreenManager* screens = nullptr;
    MessagePopupManager* popup = nullptr;
    FakeVehicles* vehicles = nullptr;
    FakeCamera* camera = nullptr;
    FakeInput* input = nullptr;
    FakeTilt* tilt = nullptr;
    FakeMissions* missions = nullptr;
    SceneObject* maps[2] = {};
    GameManager* game = nullptr;
};

TEST_F(ButtonActionTest, PauseAndResume) {
    // The throttle is held when the pause comes, so the 0 read afterwards shows that pausing
    // clears the touch axis.
    input->axes["Vertical_TouchInput"] = 1.0f;
    Run(ButtonType::PauseGame);
    EXPECT_TRUE(Shows(ScreenType::Pause));
    EXPECT_FALSE(Shows(ScreenType::Ingame));
    EXPECT_TRUE(game->IsPaused);
    EXPECT_EQ(input->axes["Vertical_TouchInput"], 0.0f);
    // Read after pausing, so the increase of one belongs to the resume alone.
    const int calibrations = tilt->calibrations;
    Run(ButtonType::UnPauseGame);
    EXPECT_TRUE(Shows(ScreenType::Ingame));
    EXPECT_FALSE(game->IsPaused);
    EXPECT_EQ(tilt->calibrations, calibrations + 1);
}

TEST_F(ButtonActionTest, GoingToTheMainMenuReloadsTheGameOrLeavesTheMission) {
    // Starting from a paused game makes the time scale of 1 below a real check: going to the menu
    // has to leave the game running at normal speed.
    Run(ButtonType::PauseGame);
    Run(ButtonType::GoMainMenu);
    EXPECT_TRUE(Shows(ScreenType::Loading));
    EXPECT_FLOAT_EQ(Time::TimeScale(), 1.0f);
    // The scene is loaded in a later frame than the button's action, so the counter is read after
    // a step.
    world.Step();
    EXPECT_EQ(menuLoads, 1);
}

TEST_F(ButtonActionTest, GoingToTheMainMenuDuringAMissionLeavesIt) {
    missions->inMission = true;
    Run(ButtonType::GoMainMenu);
    EXPECT_EQ(missions->Count("ExitFromMission"), 1);
    EXPECT_EQ(vehicles->Count("FlipVehicle"), 1);
    EXPECT_EQ(camera->mode, CameraMode::Menu);
    // A reload would need this frame to show up in the counter; without it the 0 below would prove
    // little.
    world.Step();
    EXPECT_EQ(menuLoads, 0);
}

TEST_F(ButtonActionTest, OpenGarageReloadsTheGame) {
    Run(ButtonType::OpenGarage);
    world.Step();
    EXPECT_EQ(menuLoads, 1);
}

TEST_F(ButtonActionTest, BackscreenButtonsAndStoreLinks) {
    // This opener records addresses, so the test can compare the last one requested.
    auto opener = std::make_shared<LoggingUrlOpener>();
    UrlOpener::SetCurrent(opener);
    // Puts the back screen up directly, so that the resume button has something to close and a
    // pause to end.
    game->SetBackscreenState(true);
    Run(ButtonType::BackscreenResume);
    EXPECT_FALSE(game->IsBackscreenOpen);
    EXPECT_FALSE(game->IsPaused);
    Run(ButtonType::BackscreenRate);
    EXPECT_EQ(opener->LastUrl(), "https://store.torusrider.invalid/store/apps/details?id=com.example");
    Run(ButtonType::MoreGames);
    EXPECT_EQ(opener->LastUrl(), game->MoreGamesURL);
    Run(ButtonType::BackscreenQuit);
    EXPECT_TRUE(world.GetEngine().QuitRequested());
}

TEST_F(ButtonActionTest, PopupAnswers) {
    std::vector<std::string> answers;
    popup->ShowMessage(
        "Q", "?", [&] { answers.push_back("yes"); }, [&] { answers.push_back("no"); });
    Run(ButtonType::PopupMessageYesButton);
    popup->ShowMessage(
        "Q", "?", [&] { answers.push_back("yes"); }, [&] { answers.push_back("no"); });
    Run(ButtonType::PopupMessageNoButton);
    // The order and the length of the list both count: each button must run its own callback once
    // and not the other one.
    EXPECT_THAT(answers, ElementsAre("yes", "no"));
}

TEST_F(ButtonActionTest, ChoosingControlsStoresThemAndStartsTheRide) {
    struct Row {
        ButtonType action;
        ControlMethods method;
    };
    for (const Row row : {Row{ButtonType::SelectTiltControls, ControlMethods::Tilt},
                          Row{ButtonType::SelectJoystickControls, ControlMethods::Joystick}}) {
        // Both rows start from the control selection over a paused game, because the previous row
        // ended in a running ride.
        screens->SetScreen(ScreenType::ControlSelect, true);
        game->SetPausedState(true);
        Run(row.action);
        EXPECT_EQ(game->SelectedControlMethod, row.method);
        // Reads the save again, so the two checks below see what was stored and not values that
        // exist only in memory.
        SaveDataManager::Instance->LoadData();
        EXPECT_TRUE(SaveDataManager::Instance->PlayerAnalytics.HasSelectedControls);
        EXPECT_EQ(SaveDataManager::Instance->PlayerSettings.ControlMethod, row.method);
        EXPECT_TRUE(Shows(ScreenType::Ingame));
        EXPECT_FALSE(game->IsPaused);
    }
}

TEST_F(ButtonActionTest, ChangingControlsNeedsTouchMode) {
    Run(ButtonType::ChangeControls);
    EXPECT_TRUE(Shows(ScreenType::ControlSelectAdvanced));
    // The same action now meets an active controller whose name contains a keyboard, so it shows
    // the keyboard help and a message instead of the control screen.
    input->controllerActive = true;
    input->controllerName = "Generic Keyboard";
    Run(ButtonType::ChangeControls);
    EXPECT_EQ(input->Count("ShowKeyboardControlHelpPopup"), 1);
    EXPECT_THAT(native->calls, ::testing::Contains(::testing::HasSubstr("You can only change controls")));
}

TEST_F(ButtonActionTest, MapStartsAndLevelSelect) {
    Run(ButtonType::GoLevelSelect);
    EXPECT_TRUE(Shows(ScreenType::LevelSelect));
    // Cleared first, so that the true value below must have been set by the start button.
    game->InterstitialWanted = false;
    Run(ButtonType::StartGameMap2);
    EXPECT_TRUE(game->InterstitialWanted);
    EXPECT_EQ(game->ActiveMapID, 1);
    EXPECT_TRUE(maps[1]->ActiveSelf());
    EXPECT_TRUE(game->IsEnteringLevel());
    EXPECT_TRUE(Shows(ScreenType::Loading));
    EXPECT_EQ(vehicles->Count("LoadSavedVehicleSelection"), 2);  // scene start and the button
    // The entry into the second map is run to its end before the first map is started, so the two
    // entries don't overlap.
    for (int i = 0; i < 600 && game->IsEnteringLevel(); ++i)
        world.Step();
    Run(ButtonType::StartGameMap1);
    EXPECT_EQ(game->ActiveMapID, 0);
}

TEST_F(ButtonActionTest, VehicleSelectionAndHandedMode) {
    vehicles->vehicles.resize(5);
    // These are zero-based positions while the button names count from one: SelectBike3 picks
    // index 2, and SelectBike2 asks for index 1, which isn't in the list.
    vehicles->usable = {0, 2, 4};
    Run(ButtonType::ShowBikeSelect);
    EXPECT_TRUE(Shows(ScreenType::BikeSelect));
    EXPECT_TRUE(Shows(ScreenType::Ingame));  // opened over the ride
    EXPECT_TRUE(game->IsPaused);
    Run(ButtonType::SelectBike2);  // locked: nothing happens
    EXPECT_TRUE(game->IsPaused);
    Run(ButtonType::SelectBike3);
    EXPECT_EQ(vehicles->active, 2);
    EXPECT_FALSE(game->IsPaused);
    EXPECT_FALSE(Shows(ScreenType::BikeSelect));
    // The selection page is closed at this point, and the button still changes the vehicle.
    Run(ButtonType::SelectBike1);
    EXPECT_EQ(vehicles->active, 0);
    // The fifth vehicle has a value of its own after the table's end.
    Run(ButtonType::ShowBikeSelect);
    Run(ButtonType::SelectBike5);
    EXPECT_EQ(vehicles->active, 4);
    EXPECT_FALSE(game->IsPaused);
    vehicles->usable = {0};
    Run(ButtonType::ShowBikeSelect);
    // The choice is ignored completely: the active vehicle stays at 4 and the game stays paused
    // with the page still open.
    Run(ButtonType::SelectBike5);  // locked again: nothing happens
    EXPECT_EQ(vehicles->active, 4);
    EXPECT_TRUE(game->IsPaused);

    Run(ButtonType::ToggleHandedMode);
    EXPECT_FALSE(game->IsRightHandedMode);
}

TEST_F(ButtonActionTest, TheSirenButtonCyclesOrExplainsThereIsNoSiren) {
    // One handler is kept for the whole test because the siren action rewrites its
    // ButtonActionType to the next step; a new button for each press would always start at
    // Stinger.
    ButtonHandler& siren = AddButton(ButtonType::ToggleSirenStinger);
    vehicles->hasSiren = true;
    // These are the types expected after each press. Starting from Stinger, four presses go
    // through Wail, Yelp and Off and return to Stinger.
    const ButtonType cycle[] = {ButtonType::ToggleSirenWail, ButtonType::ToggleSirenYelp,
                                ButtonType::ToggleSirenOff, ButtonType::ToggleSirenStinger};
    for (ButtonType next : cycle) {
        siren.CallEvent();
        EXPECT_EQ(siren.ButtonActionType, next);
    }
    // The four siren types must each be requested, but their order isn't checked and further calls
    // on the vehicles are allowed.
    EXPECT_THAT(vehicles->calls, ::testing::IsSupersetOf({"ChangeSirenType(1)", "ChangeSirenType(2)",
                                                          "ChangeSirenType(3)", "ChangeSirenType(0)"}));
    EXPECT_FALSE(popup->IsShown());
    vehicles->hasSiren = false;
    // Pressed twice to show that the button settles: without a siren it goes from Stinger to Off,
    // and the second press explains again and leaves it at Off.
    for (int press = 0; press < 2; ++press) {
        popup->CleanupStoredFunctions();
        siren.CallEvent();
        EXPECT_TRUE(popup->IsShown());
        EXPECT_EQ(popup->TitleLabel->Text(), "Vehicle does not have a siren attached!");
        EXPECT_EQ(siren.ButtonActionType, ButtonType::ToggleSirenOff);
    }
}

TEST_F(ButtonActionTest, AboutDialogAndRewardedAdvert) {
    Run(ButtonType::ShowAboutDialog);
    EXPECT_TRUE(popup->IsShown());
    EXPECT_EQ(popup->TitleLabel->Text(), "About");
    EXPECT_NE(popup->BodyLabel->Text().find("[FFFF00]"), std::string::npos);
    Run(ButtonType::ShowReward);
    EXPECT_TRUE(ads->rewardWantedVisible);
}

TEST_F(ButtonActionTest, MissionButtons) {
    struct Row {
        ButtonType action;
        bool inMission;
        std::vector<std::string> missionCalls;
        std::vector<std::string> vehicleCalls;
    };
    // The lists are compared whole and in order, so an empty one means that no call is allowed
    // there. Outside a mission, RestartMission does the same as FlipVehicle: it flips the vehicle
    // and then repairs it.
    const Row rows[] = {
        {ButtonType::FlipVehicle, true, {"MovePlayerToCheckpoint"}, {}},  // never repairs in a mission
        {ButtonType::FlipVehicle, false, {}, {"FlipVehicle", "RepairVehicle"}},
        {ButtonType::CloseReward, true, {"ExitFromMission"}, {"FlipVehicle", "RepairVehicle"}},
        {ButtonType::CloseReward, false, {"CloseRewardScreen"}, {}},
        {ButtonType::RestartMission, true, {"RestartMission"}, {}},
        {ButtonType::RestartMission, false, {}, {"FlipVehicle", "RepairVehicle"}},
    };
    for (const Row& row : rows) {
        // The doubles live through all rows, so their lists are emptied before each action.
        missions->calls.clear();
        vehicles->calls.clear();
        missions->inMission = row.inMission;
        Run(row.action);
        EXPECT_EQ(missions->calls, row.missionCalls) << ToString(row.action) << row.inMission;
        EXPECT_EQ(vehicles->calls, row.vehicleCalls) << ToString(row.action) << row.inMission;
    }
}

TEST_F(ButtonActionTest, RefuelAndRatePrompt) {
    auto& refuel = AddDouble<FakeRefuel>("Refuel");
    auto& rate = AddDouble<FakeRatePrompt>("Rate");
    Run(ButtonType::DoRefuel);
    Run(ButtonType::OpenRate);
    Run(ButtonType::CloseRate);
    EXPECT_EQ(refuel.clicks, 1);
    // The exact list shows that opening and closing reach the prompt once each and in that order.
    EXPECT_THAT(rate.calls, ElementsAre("PressOpenRate", "PressCloseRate"));
}

/// The consent page's three buttons on a first run (no consent stored).
class ConsentButtonTest : public ButtonHandlerTest {
protected:
    // Unlike the action fixture, this one stores no consent value, so starting the game leads to
    // the consent page instead of straight into the level.
    ConsentButtonTest() {
        AddSave();
        AddReadyAnalytics();
        ads = &AddAds();
        screens = &AddScreens();
        page = &world.Create("Personalisation").AddComponent<PersonalisationManager>();
        // The label is assigned before the first frame runs, since the page here is a bare
        // component without the widgets of a real one.
        page->managePreferencesButtonLabel = &world.Create("Manage").AddComponent<Label>();
        game = &AddGame();
        world.Step();
    }
    AdMob_Manager* ads = nullptr;
    ScreenManager* screens = nullptr;
    PersonalisationManager* page = nullptr;
    GameManager* game = nullptr;
};

TEST_F(ConsentButtonTest, TheConsentButtonsDriveThePage) {
    EXPECT_TRUE(screens->IsScreenActive(ScreenType::AdPersonalisation));
    AddButton(ButtonType::AdPersonalisationTogglePreferences);
    // A real touch is used here, so the whole way from finger to page is covered. It goes to the
    // button added just before.
    Tap();
    EXPECT_TRUE(page->isManagePreferencesOpen);
    AddButton(ButtonType::AdPersonalisationTogglePersonalisation);
    Tap();
    EXPECT_FALSE(page->isPersonalisationEnabled);
    AddButton(ButtonType::AdPersonalisationContinuePersonalised);
    Tap();
    // Personalisation was switched off by the previous button, so continuing must leave the
    // preference unset while the level entry still begins.
    EXPECT_FALSE(Prefs::HasKey(AdMob_Manager::PREF_PERSONALISATION));
    EXPECT_TRUE(game->IsEnteringLevel());
    // The loading screen is placed on top of the two earlier screens; the order of the stack is
    // part of the check.
    EXPECT_THAT(Stack(), ElementsAre("AdPersonalisation", "Menu", "Loading"));
}

}  // namespace
}  // namespace tr::test

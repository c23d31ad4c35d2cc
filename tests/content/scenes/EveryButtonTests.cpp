// Every button action of the game, pressed as a player presses it: a tap at the centre of the real
// button on its page, in a headless run of the real scenes, and what the tap did.
#include <gtest/gtest.h>

#include <iterator>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <utility>

#include "ads/AdMob_Manager.h"
#include "ads/consent/PersonalisationManager.h"
#include "camera/CameraManager.h"
#include "content/report/ButtonSurvey.h"
#include "content/scenes/GameScenes.h"
#include "core/GameManager.h"
#include "core/MessagePopupManager.h"
#include "core/SaveDataManager.h"
#include "core/ScreenManager.h"
#include "core/StoreLinks.h"
#include "core/TrafficPopulation.h"
#include "fixtures/TestWorld.h"
#include "menus/ButtonHandler.h"
#include "menus/ButtonType.h"
#include "menus/RateScreen.h"
#include "missions/MissionManager.h"
#include "missions/MissionTrigger.h"
#include "platform/core/Prefs.h"
#include "platform/core/Time.h"
#include "platform/net/UrlOpener.h"
#include "platform/scene/SceneObject.h"
#include "platform/sdk/SdkServices.h"
#include "platform/ui/Label.h"
#include "riding/FuelManager.h"
#include "riding/VehicleManager.h"
#include "services/RecordingNativeHelper.h"

namespace tr::test {
namespace {

using Json = nlohmann::json;

/// The highest ButtonType value; the values between without a row are never authored.
constexpr int kLastButtonType = static_cast<int>(ButtonType::SelectBike5);

class EveryButtonTest : public ::testing::Test {
protected:
    EveryButtonTest() : world(TestWorld::Options{.fakeSdks = true}) {
        opener = std::make_shared<LoggingUrlOpener>();
        UrlOpener::SetCurrent(opener);
        native = std::make_shared<RecordingNativeHelper>();
        SdkServices::SetNative(native);
        RegisterGameScenes(world.GetEngine().Scenes());
    }

    void Load(int scene) {
        world.GetEngine().Scenes().RequestLoad(scene);
        world.GetEngine().Scenes().ApplyPendingLoad();
        world.Step(2);
    }

    /// The listed button with `action` (its name), or null.
    static Json Find(const std::string& action) {
        for (const Json& button : SurveyButtons())
            if (button["action"] == action) return button;
        return Json();
    }

    /// Taps the button of `action`: it must be one a tap would press now.
    void Tap(ButtonType action) {
        const std::string name = ToString(action);
        const Json button = Find(name);
        ASSERT_FALSE(button.is_null()) << name << " is not on screen; buttons: " << SurveyButtons().dump();
        TapAt(button);
        pressed.insert(static_cast<int>(action));
    }
    void TapOperation(const std::string& operation) {
        const Json button = Find(operation);
        ASSERT_FALSE(button.is_null())
            << operation << " is not on screen; buttons: " << SurveyButtons().dump();
        TapAt(button);
    }
    void TapAt(const Json& button) {
        const Json& rect = button["rect"];
        const Vector2 centre(rect[0].get<float>() + rect[2].get<float>() / 2.0f,
                             rect[1].get<float>() + rect[3].get<float>() / 2.0f);
        world.Script().TouchDown(0, centre);
        world.Step();
        world.Script().TouchUp(0, centre);
        world.Step(2);
    }

    /// Steps until `done` holds, at most `seconds` of game time.
    template <typename Done>
    bool StepUntil(Done done, float seconds = 30.0f) {
        for (int frame = 0; frame < static_cast<int>(seconds * 60.0f) && !done(); ++frame)
            world.Step();
        return done();
    }

    /// As StepUntil, in frames of a tenth of a second (the long waits of the rate prompt).
    template <typename Done>
    bool WaitGameSeconds(Done done, float seconds) {
        const double until = Time::GameTimePrecise() + seconds;
        for (int frame = 0; frame < 2000 && Time::GameTimePrecise() < until && !done(); ++frame)
            world.StepWithDelta(0.1f);
        return done();
    }

    bool Shows(ScreenType screen) const { return Screens().IsScreenActive(screen); }
    static ScreenManager& Screens() { return *ScreenManager::Instance.Get(); }
    static GameManager& Game() { return *GameManager::Instance.Get(); }
    static VehicleManager& Vehicles() { return *VehicleManager::Instance.Get(); }
    bool PopupShows(const std::string& title) const {
        const MessagePopupManager* popup = MessagePopupManager::Instance.Get();
        return popup && popup->Container->ActiveInHierarchy() && popup->TitleLabel->Text() == title;
    }
    int Haptics() const {
        int count = 0;
        for (const auto& call : native->calls)
            count += call == "DoHapticFeedback(1)" ? 1 : 0;
        return count;
    }

    TestWorld world;
    std::shared_ptr<LoggingUrlOpener> opener;
    std::shared_ptr<RecordingNativeHelper> native;
    std::set<int> pressed;
};

TEST_F(EveryButtonTest, EveryActionOfTheTableWorksThroughItsButton) {
    // The menu scene makes the save data; with enough money every vehicle and the second map are
    // open, and the police look is chosen so that the siren button shows.
    Load(kMenuSceneIndex);
    SaveDataManager& save = *SaveDataManager::Instance.Get();
    save.PlayerAnalytics.PlayerMoney = 10'000'000;
    save.PlayerAnalytics.mapPurchased = true;
    save.PlayerAnalytics.selectedPoliceVersion = true;
    save.SaveData();
    Load(kGameSceneIndex);
    AdMob_Manager& ads = *AdMob_Manager::instance.Get();
    ASSERT_TRUE(StepUntil([&] { return ads.isAdMobInitialized; }));
    ASSERT_TRUE(StepUntil([&] { return Shows(ScreenType::AdPersonalisation); }));

    // --- the consent page ---
    PersonalisationManager& consent = *PersonalisationManager::instance.Get();
    const bool personalised = consent.isPersonalisationEnabled;
    Tap(ButtonType::AdPersonalisationTogglePersonalisation);
    EXPECT_NE(consent.isPersonalisationEnabled, personalised);
    Tap(ButtonType::AdPersonalisationTogglePreferences);
    EXPECT_TRUE(consent.isManagePreferencesOpen);
    Tap(ButtonType::AdPersonalisationTogglePreferences);
    Tap(ButtonType::AdPersonalisationContinuePersonalised);
    EXPECT_FALSE(Shows(ScreenType::AdPersonalisation));
    // The level entry runs and ends on the vehicle choice.
    ASSERT_TRUE(StepUntil([&] { return Shows(ScreenType::BikeSelect); }));

    // --- the vehicle choice, opened again from the HUD for each vehicle ---
    EXPECT_TRUE(Game().IsPaused);
    // Every vehicle has its card, the fifth too.
    constexpr std::pair<ButtonType, int> kVehicles[] = {{ButtonType::SelectBike2, 1},
                                                        {ButtonType::SelectBike3, 2},
                                                        {ButtonType::SelectBike4, 3},
                                                        {ButtonType::SelectBike5, 4},
                                                        {ButtonType::SelectBike1, 0}};
    EXPECT_EQ(Vehicles().VehicleCount(), static_cast<int>(std::size(kVehicles)));
    for (const auto& [choice, vehicle] : kVehicles) {
        SCOPED_TRACE(ToString(choice));
        if (!Shows(ScreenType::BikeSelect)) {
            Tap(ButtonType::ShowBikeSelect);
            EXPECT_TRUE(Shows(ScreenType::BikeSelect));
            EXPECT_TRUE(Game().IsPaused);
        }
        Tap(choice);
        EXPECT_EQ(Vehicles().ActiveVehicleId, vehicle);
        EXPECT_TRUE(Shows(ScreenType::Ingame));
        EXPECT_FALSE(Game().IsPaused);
    }
    // The rest of the walk needs no traffic; without it the frames are cheap.
    if (TrafficPopulation* traffic = TrafficPopulation::Current()) traffic->DespawnAllTraffic();

    // --- the HUD ---
    const int angle = CameraManager::Instance->CameraAngle;
    Tap(ButtonType::NextCameraAngle);
    EXPECT_EQ(CameraManager::Instance->CameraAngle, (angle + 1) % CameraManager::kAngleCount);
    Tap(ButtonType::ToggleHandedMode);
    EXPECT_FALSE(Game().IsRightHandedMode);
    Tap(ButtonType::ToggleHandedMode);
    EXPECT_TRUE(Game().IsRightHandedMode);

    SceneObject& bike = *Vehicles().GetActiveVehicle()->Container.Get();
    bike.GetTransform().SetRotation(Quaternion::Euler(0.0f, 30.0f, 90.0f));  // on its side
    Tap(ButtonType::FlipVehicle);
    // The flip starts the level again: the vehicle stands on the spawn point, and the choice opens.
    ASSERT_TRUE(StepUntil([&] { return Shows(ScreenType::BikeSelect); }));
    EXPECT_NEAR(bike.GetTransform().Up().y, 1.0f, 0.05f) << "back on its wheels";
    Tap(ButtonType::SelectBike1);
    if (TrafficPopulation* traffic = TrafficPopulation::Current()) traffic->DespawnAllTraffic();

    // The siren button cycles Stinger, Wail, Yelp, off on a vehicle with a siren, and says there
    // is none on one without.
    const bool hasSiren = Vehicles().HasActiveVehicleGotSiren();
    for (ButtonType siren : {ButtonType::ToggleSirenStinger, ButtonType::ToggleSirenWail,
                             ButtonType::ToggleSirenYelp, ButtonType::ToggleSirenOff}) {
        SCOPED_TRACE(ToString(siren));
        // note: without a siren the button stays on off; each value is then set on the real button.
        if (Find(ToString(siren)).is_null()) {
            ASSERT_FALSE(hasSiren) << "the button goes through the four values";
            SceneObject* object = Game().sirenButton.Get();
            ASSERT_NE(object, nullptr);
            object->GetComponent<ButtonHandler>()->ButtonActionType = siren;
        }
        Tap(siren);
        if (hasSiren) {
            const int expected = siren == ButtonType::ToggleSirenOff ? 0 : static_cast<int>(siren) - 11;
            EXPECT_EQ(Vehicles().GetActiveVehicleSirenType(), expected);
        } else {
            EXPECT_TRUE(PopupShows(ButtonHandler::kSirenPopupTitle));
            EXPECT_EQ(Vehicles().GetActiveVehicleSirenType(), 0);
            Tap(ButtonType::PopupMessageYesButton);
        }
    }

    // --- the pause page and the control choice ---
    Tap(ButtonType::PauseGame);
    EXPECT_TRUE(Shows(ScreenType::Pause));
    EXPECT_TRUE(Game().IsPaused);
    Tap(ButtonType::ShowReward);
    EXPECT_TRUE(ads.rewardWantedVisible) << "the advert manager was asked for a rewarded advert";
    for (ButtonType controls : {ButtonType::SelectTiltControls, ButtonType::SelectJoystickControls}) {
        SCOPED_TRACE(ToString(controls));
        if (!Shows(ScreenType::Pause)) Tap(ButtonType::PauseGame);
        Tap(ButtonType::ChangeControls);
        EXPECT_TRUE(Shows(ScreenType::ControlSelectAdvanced));
        Tap(controls);
        EXPECT_EQ(save.PlayerSettings.ControlMethod, controls == ButtonType::SelectTiltControls
                                                         ? ControlMethods::Tilt
                                                         : ControlMethods::Joystick);
        EXPECT_TRUE(save.PlayerAnalytics.HasSelectedControls);
        EXPECT_TRUE(Shows(ScreenType::Ingame));
    }
    Tap(ButtonType::PauseGame);
    Tap(ButtonType::UnPauseGame);
    EXPECT_TRUE(Shows(ScreenType::Ingame));
    EXPECT_FALSE(Game().IsPaused);

    // --- out of fuel ---
    FuelManager::Instance->DrainFuel(FuelManager::Instance->MaxFuel * 2.0f);
    ASSERT_TRUE(StepUntil([&] { return Shows(ScreenType::OutOfFuel); }, 2.0f));
    world.StepSeconds(6.0f);  // the refuel wait runs in real time
    Tap(ButtonType::DoRefuel);
    EXPECT_TRUE(StepUntil([&] { return Shows(ScreenType::Ingame) && !Game().IsPaused; }, 5.0f));

    // --- missions: two passed speed checks earn the rate prompt ---
    MissionManager& missions = *MissionManager::Instance.Get();
    std::vector<MissionTrigger*> checks;
    for (MissionTrigger* trigger : world.GetScene().FindObjectsOfType<MissionTrigger>())
        if (trigger->missionType == 1 && trigger->IsActiveAndEnabled()) checks.push_back(trigger);
    ASSERT_GE(checks.size(), 2u);
    for (std::size_t win = 0; win < 2; ++win) {
        const int money = save.PlayerAnalytics.PlayerMoney;
        missions.CheckSpeed(0.0f, *checks[win]);
        world.Step();
        Tap(ButtonType::CloseReward);
        EXPECT_EQ(save.PlayerAnalytics.PlayerMoney, money + checks[win]->moneyMission);
        EXPECT_FALSE(Game().IsPaused);
    }
    RateScreen& rate = *RateScreen::Instance.Get();
    ASSERT_TRUE(WaitGameSeconds([&] { return rate.rateScreen->ActiveInHierarchy(); },
                                RateScreen::kShowDelaySeconds + 1.0f));
    EXPECT_TRUE(Game().IsPaused);
    TapOperation("RateScreen.PressStar(5)");
    const int beforeRate = opener->OpenCount();
    Tap(ButtonType::OpenRate);
    EXPECT_EQ(opener->OpenCount(), beforeRate + 1);
    EXPECT_EQ(opener->LastUrl(), StoreLinks::RateUrl());
    EXPECT_FALSE(rate.rateScreen->ActiveInHierarchy());
    EXPECT_EQ(Prefs::GetInt("ScreenRate", -1), 1);
    // The page once more, closed with its skip button (the show rule itself is tested with the
    // prompt alone).
    rate.rateScreen->SetActive(true);
    rate.skipBtn->SetActive(true);
    Game().SetPausedState(true);
    world.Step();
    Tap(ButtonType::CloseRate);
    EXPECT_FALSE(rate.rateScreen->ActiveInHierarchy());
    EXPECT_FALSE(Game().IsPaused);

    // --- a course mission: the flip returns to the checkpoint, the fail panel restarts or leaves ---
    MissionTrigger* course = nullptr;
    for (MissionTrigger* trigger : world.GetScene().FindObjectsOfType<MissionTrigger>())
        if (trigger->missionType == 0 && !course) course = trigger;
    ASSERT_NE(course, nullptr);
    missions.OpenMissionInfo(*course);
    world.Step();
    TapOperation("MissionManager.AcceptMission");
    auto running = [&] { return missions.inMission && missions.State() == MissionState::Running; };
    ASSERT_TRUE(StepUntil(running, 10.0f));
    const int beforeFlip = Haptics();
    Tap(ButtonType::FlipVehicle);
    EXPECT_TRUE(missions.inMission) << "back to the last checkpoint, still in the mission";
    EXPECT_EQ(Haptics(), beforeFlip) << "the return to the checkpoint gives no vibration";
    missions.FailMission();
    world.Step();
    Tap(ButtonType::RestartMission);
    EXPECT_TRUE(Shows(ScreenType::Ingame));
    EXPECT_FALSE(Game().IsPaused);
    ASSERT_TRUE(StepUntil(running, 10.0f));
    missions.FailMission();
    world.Step();
    Tap(ButtonType::CloseReward);
    EXPECT_FALSE(missions.inMission) << "the fail panel's second button leaves the mission";
    ASSERT_TRUE(StepUntil([&] { return Shows(ScreenType::BikeSelect); }));
    Tap(ButtonType::SelectBike1);
    // The main-menu button during a mission leaves the mission and starts the map again (outside
    // one it reloads the game, as the garage button below does).
    missions.OpenMissionInfo(*course);
    world.Step();
    TapOperation("MissionManager.AcceptMission");
    ASSERT_TRUE(StepUntil(running, 10.0f));
    Tap(ButtonType::PauseGame);
    Tap(ButtonType::GoMainMenu);
    EXPECT_FALSE(missions.inMission);
    EXPECT_EQ(world.GetEngine().Scenes().ActiveSceneIndex(), kGameSceneIndex);
    ASSERT_TRUE(StepUntil([&] { return Shows(ScreenType::BikeSelect); }));
    Tap(ButtonType::SelectBike1);
    if (TrafficPopulation* traffic = TrafficPopulation::Current()) traffic->DespawnAllTraffic();

    // --- the back screen ---
    Game().SetBackscreenState(true);
    world.Step();
    const int beforeBack = opener->OpenCount();
    Tap(ButtonType::BackscreenRate);
    EXPECT_EQ(opener->OpenCount(), beforeBack + 1);
    Tap(ButtonType::BackscreenResume);
    EXPECT_FALSE(Game().IsBackscreenOpen);

    // --- the second map, from the pause page's map choice ---
    Tap(ButtonType::PauseGame);
    Tap(ButtonType::GoLevelSelect);
    EXPECT_TRUE(Shows(ScreenType::LevelSelect));
    Tap(ButtonType::StartGameMap2);
    EXPECT_EQ(Game().ActiveMapID, 1);
    ASSERT_TRUE(StepUntil([&] { return Shows(ScreenType::BikeSelect); }));
    Tap(ButtonType::SelectBike1);
    if (TrafficPopulation* traffic = TrafficPopulation::Current()) traffic->DespawnAllTraffic();

    // --- the popup's two answers ---
    int yes = 0, no = 0;
    MessagePopupManager::Instance->ShowMessage(
        "Question", "Yes or no?", [&] { ++yes; }, [&] { ++no; });
    world.Step();
    Tap(ButtonType::PopupMessageNoButton);
    EXPECT_EQ(no, 1);
    EXPECT_EQ(yes, 0);
    EXPECT_FALSE(MessagePopupManager::Instance->Container->ActiveSelf());

    // --- the in-scene main menu (the level entry covers it at once; it is shown here) ---
    Screens().SetScreen(ScreenType::Menu, true);
    world.Step();
    Tap(ButtonType::ShowAboutDialog);
    EXPECT_TRUE(PopupShows(ButtonHandler::kAboutTitle));
    Tap(ButtonType::PopupMessageYesButton);
    EXPECT_FALSE(PopupShows(ButtonHandler::kAboutTitle));
    const int opened = opener->OpenCount();
    Tap(ButtonType::MoreGames);
    EXPECT_EQ(opener->OpenCount(), opened + 1);
    EXPECT_EQ(opener->LastUrl(), Game().MoreGamesURL);
    Tap(ButtonType::GoLevelSelect);
    Tap(ButtonType::StartGameMap1);
    EXPECT_EQ(Game().ActiveMapID, 0);
    ASSERT_TRUE(StepUntil([&] { return Shows(ScreenType::BikeSelect); }));
    Tap(ButtonType::SelectBike1);
    if (TrafficPopulation* traffic = TrafficPopulation::Current()) traffic->DespawnAllTraffic();

    // --- values without an action of their own: the camera button set to each ---
    ButtonHandler* camera = nullptr;
    for (ButtonHandler* handler : world.GetScene().FindObjectsOfType<ButtonHandler>())
        if (handler->ButtonActionType == ButtonType::NextCameraAngle) camera = handler;
    ASSERT_NE(camera, nullptr);
    const Json cameraButton = Find("NextCameraAngle");
    ASSERT_FALSE(cameraButton.is_null());
    std::set<int> unknown;
    for (int value = 0; value <= kLastButtonType; ++value) {
        const auto type = static_cast<ButtonType>(value);
        if (type != ButtonType::ResetVehiclePosition && *ToString(type) != '\0') continue;
        SCOPED_TRACE(value);
        camera->ButtonActionType = type;
        world.ClearLog();
        const int haptics = Haptics();
        const int cameraAngle = CameraManager::Instance->CameraAngle;
        TapAt(cameraButton);
        EXPECT_EQ(world.CountLog(LogSeverity::Warning, "Unknown button action!"), 1);
        EXPECT_EQ(Haptics(), haptics) << "no vibration for a value without an action";
        EXPECT_EQ(CameraManager::Instance->CameraAngle, cameraAngle);
        unknown.insert(value);
    }
    camera->ButtonActionType = ButtonType::NextCameraAngle;
    EXPECT_EQ(unknown, (std::set<int>{3, 30, 36, 37, 38}));

    // --- leaving: quit from the back screen; the garage reloads the game ---
    Game().SetBackscreenState(true);
    world.Step();
    Tap(ButtonType::BackscreenQuit);
    EXPECT_TRUE(world.GetEngine().QuitRequested());
    Game().SetBackscreenState(false);
    world.Step();
    Screens().SetScreen(ScreenType::Menu, true);
    world.Step();
    Tap(ButtonType::OpenGarage);
    EXPECT_EQ(world.GetEngine().Scenes().ActiveSceneIndex(), kMenuSceneIndex);

    for (int value = 0; value <= kLastButtonType; ++value) {
        if (unknown.count(value)) continue;
        EXPECT_TRUE(pressed.count(value)) << ToString(static_cast<ButtonType>(value)) << " was not pressed";
    }
    EXPECT_GT(Haptics(), 0) << "the actions vibrate";
}

}  // namespace
}  // namespace tr::test

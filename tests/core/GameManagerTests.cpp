/*
 * Drives a real game manager frame by frame in a small scene whose vehicles, camera, traffic, fuel
 * and input are fakes that record calls, and checks pausing, pages, level entry, map wrapping,
 * rewards and links. A test stores what the manager reads at its start, calls Build, steps one
 * frame so that the manager starts, and then usually calls ContinueAfterConsent and Settle to
 * reach the end of a level entry. State set before Build differs from state set after it, so the
 * order of those calls matters. Two plain tests cover the wrap shift and the package-name check
 * without a scene.
 */
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <optional>

#include "core/DailyReward.h"
#include "core/ShellTest.h"
#include "core/StoreLinks.h"
#include "core/WorldWrap.h"
#include "platform/audio/AudioMixer.h"
#include "platform/core/Settings.h"
#include "platform/core/Time.h"
#include "platform/net/UrlOpener.h"
#include "platform/physics/BoxCollider.h"
#include "platform/physics/Physics.h"
#include "platform/physics/Rigidbody.h"
#include "platform/ui/Sprite.h"
#include "platform/ui/TweenAlpha.h"

namespace tr::test {
namespace {

using ::testing::ElementsAre;

/// A game scene with two maps (spawn points at x = 100 and x = 200), a motorbike (vehicle 0) and a
/// car (vehicle 1), and every subsystem the manager calls. Consent is not given unless a test
/// stores it first, so the manager waits on the consent page after it starts.
class GameManagerTest : public ShellTest {
protected:
    // The save and the analytics exist before Build, so that a test can change stored choices
    // before any game manager is there to read them.
    GameManagerTest() {
        AddSave();
        AddReadyAnalytics();
    }
    // The scene goes before the mixer it points at.
    ~GameManagerTest() override { world.GetEngine().Shutdown(); }

    /// The advert manager and everything else; the game manager starts at the next frame.
    GameManager& Build(const std::function<void(GameManager&)>& configure = {}) {
        // The manager's collaborators are created ahead of the manager itself, and their pointers
        // are kept so that tests can set inputs and count calls.
        ads = &AddAds();
        screens = &AddScreens();
        message = &AddRewardMessage();
        vehicles = &AddDouble<FakeVehicles>("Vehicles");
        vehicles->vehicles = {MakeVehicle("Bike", false), MakeVehicle("Car", true)};
        camera = &AddDouble<FakeCamera>("Camera");
        traffic = &AddDouble<FakeTraffic>("Traffic");
        fuel = &AddDouble<FakeFuel>("Fuel");
        input = &AddDouble<FakeInput>("Input");
        joystick = &AddDouble<FakeJoystick>("Joystick");
        tilt = &AddDouble<FakeTilt>("Tilt");
        labels = &AddDouble<FakeMoneyLabels>("MoneyLabels");
        // Map 0 gets its spawn point at 100 * (0 + 1) = 100 and map 1 at 200, so a vehicle's x
        // tells which spawn point was used.
        for (int map = 0; map < 2; ++map) {
            maps[map] = &world.Create("Map " + std::to_string(map));
            spawns[map] = &world.Create("Spawn " + std::to_string(map));
            spawns[map]->GetTransform().SetPosition({100.0f * (map + 1), 1.0f, 0.0f});
        }
        for (int i = 0; i < 3; ++i)
            toggles[i] = &world.Create("Toggle " + std::to_string(i));
        game = &AddGame([&](GameManager& g) {
            g.MainAudioMixer = &mixer;
            g.MapObjects = {maps[0], maps[1]};
            g.SpawnPositions = {spawns[0], spawns[1]};
            g.ButtonControlsContainer = &world.Create("Buttons");
            g.TiltControlsContainer = &world.Create("Tilt");
            g.ControllerInputToggleObjects = {toggles[0], toggles[1], toggles[2]};
            // Runs after the defaults above, so whatever a test sets here wins over them.
            if (configure) configure(g);
        });
        return *game;
    }

    // Builds an inactive container with the body as its child and the camera mount below the body.
    // Just one of Car and Bike is set, which is how a vehicle's kind is told. SelfRigidbody is not
    // filled in: a test that needs physics adds a body and assigns it.
    PlayerVehicleParts MakeVehicle(const std::string& name, bool car) {
        PlayerVehicleParts parts;
        SceneObject& container = world.Create(name + " Container");
        container.SetActive(false);
        SceneObject& body = world.Create(name, &container.GetTransform());
        parts.Container = &container;
        (car ? parts.Car : parts.Bike) = &body;
        parts.Camera3rdPersonTransform = &world.Create(name + " Camera", &body.GetTransform());
        return parts;
    }

    /// Runs the level entry to its end (at most 600 frames).
    void Settle() {
        // The frame limit turns an entry that hangs into a failure instead of an endless loop. The
        // assertion below returns from this helper alone, so the calling test goes on after it.
        for (int i = 0; i < 600 && game->IsEnteringLevel(); ++i)
            world.Step();
        ASSERT_FALSE(game->IsEnteringLevel());
    }

    // The master volume as the mixer holds it: the tests expect -80 while muted or paused and 0
    // otherwise.
    float Volume() const {
        float value = 0.0f;
        mixer.GetFloat("MasterVolume", value);
        return value;
    }

    void PressEscape() {
        world.Script().TapKey(KeyCode::Escape);
        world.Step(2);
    }

    // A member of this class is destroyed before the base class that holds the world, which is why
    // the destructor has to shut the engine down first.
    AudioMixer mixer;
    // These pointers are null until Build has run, and they own nothing.
    AdMob_Manager* ads = nullptr;
    ScreenManager* screens = nullptr;
    RewardAdMessage* message = nullptr;
    FakeVehicles* vehicles = nullptr;
    FakeCamera* camera = nullptr;
    FakeTraffic* traffic = nullptr;
    FakeFuel* fuel = nullptr;
    FakeInput* input = nullptr;
    FakeJoystick* joystick = nullptr;
    FakeTilt* tilt = nullptr;
    FakeMoneyLabels* labels = nullptr;
    SceneObject* maps[2] = {};
    SceneObject* spawns[2] = {};
    SceneObject* toggles[3] = {};
    GameManager* game = nullptr;
};

// --- pause, mute, back key ----------------------------------------------------------------------

TEST_F(GameManagerTest, PauseAndResumeRestoreTheTimeScaleAndTheMuteState) {
    struct Row {
        float timeScale;
        bool mutedBefore;
        std::vector<bool> calls;  // SetPausedState arguments in order
        bool paused;
    };
    const Row rows[] = {
        {1.0f, false, {true}, true},                // paused: silent and still
        {1.0f, false, {true, true, false}, false},  // two pauses, one resume: running
        {0.5f, false, {true, false}, false},        // slow motion comes back
        {1.0f, true, {true, false}, false},         // muted before: stays muted
        {0.75f, false, {false}, false},             // resume without a pause changes nothing
    };
    Build();
    world.Step();
    for (const Row& row : rows) {
        // Resuming comes first because row 1 ends paused: done after the next two lines, it would
        // overwrite the row's mute state and time scale with the remembered ones.
        game->SetPausedState(false);
        game->SetMutedState(row.mutedBefore);
        Time::SetTimeScale(row.timeScale);
        for (bool pause : row.calls)
            game->SetPausedState(pause);
        EXPECT_EQ(game->IsPaused, row.paused);
        // In row 2 the second pause must not remember the scale of 0 that the first one set, or
        // the single resume would bring back 0 instead of 1.
        EXPECT_FLOAT_EQ(Time::TimeScale(), row.paused ? 0.0f : row.timeScale);
        // A pause silences the game whatever the mute state was, and after a resume only the
        // player's own mute counts, as in row 4.
        const bool muted = row.paused || row.mutedBefore;
        EXPECT_EQ(game->IsMuted, muted);
        EXPECT_FLOAT_EQ(Volume(), muted ? -80.0f : 0.0f);
    }
}

TEST_F(GameManagerTest, ResumingWithThePoliceVariantSelectedRestartsTheSiren) {
    // Set before Build, because the siren button is checked right after it, with no frame in
    // between.
    SaveDataManager::Instance->PlayerAnalytics.selectedPoliceVersion = true;
    SceneObject* siren = nullptr;
    Build([&](GameManager& g) {
        siren = &world.Create("Siren");
        siren->SetActive(false);
        g.sirenButton = siren;
    });
    EXPECT_TRUE(siren->ActiveSelf());
    game->SetPausedState(true);
    game->SetPausedState(false);
    // Exactly one call for the pause and resume pair: pausing must not restart the siren as well.
    EXPECT_EQ(vehicles->Count("ContinuePlaySiren"), 1);
}

TEST_F(GameManagerTest, TheBackKeyClosingAFullScreenAdvertLeavesThePagesAlone) {
    Build();
    world.Step();
    // On the in-game page an ordinary back press would pause the ride, so an ignored press shows
    // up as a game still running.
    screens->SetScreen(ScreenType::Ingame, true);
    // Going through pointers to the two flags runs the same checks for the interstitial and for
    // the rewarded advert.
    for (bool* visible : {&ads->intIsVisible, &ads->rewardIsVisible}) {
        *visible = true;
        PressEscape();
        EXPECT_FALSE(game->IsPaused);
        EXPECT_FALSE(game->IsBackscreenOpen);
        EXPECT_EQ(screens->ActiveScreens.back(), ScreenType::Ingame);
        *visible = false;
    }
    PressEscape();  // with the advert gone the ride pauses as usual
    EXPECT_TRUE(game->IsPaused);
}

TEST_F(GameManagerTest, TheBackKeyOpensAndClosesTheBackscreenOrPausesTheRide) {
    struct Row {
        ScreenType screen;  // the page on show
        bool pausedBefore;
        // After the first press: backscreen open, paused, the top screen.
        bool open;
        bool paused;
        ScreenType top;
    };
    const Row rows[] = {
        {ScreenType::Menu, false, true, true, ScreenType::Backscreen},
        {ScreenType::BikeSelect, true, true, true, ScreenType::Backscreen},
        {ScreenType::Ingame, false, false, true, ScreenType::Pause},      // the ride pauses
        {ScreenType::Ingame, true, true, true, ScreenType::Backscreen},   // paused in game
        {ScreenType::Loading, false, false, false, ScreenType::Loading},  // only the pulse
    };
    Build();
    world.Step();
    for (const Row& row : rows) {
        // Rows carry on from where the last one stopped: row 3, for one, ends paused on the Pause
        // page. The backscreen is closed before the pause state is set, since closing it puts an
        // earlier pause state back.
        game->SetBackscreenState(false);
        game->SetPausedState(row.pausedBefore);
        screens->SetScreen(row.screen, true);
        // The pulse count adds up over the rows, so only the difference made by this press is
        // checked.
        const int pulses = Haptics();
        PressEscape();
        EXPECT_EQ(Haptics(), pulses + 1) << ToString(row.screen);
        EXPECT_EQ(game->IsBackscreenOpen, row.open) << ToString(row.screen);
        EXPECT_EQ(game->IsPaused, row.paused) << ToString(row.screen);
        EXPECT_EQ(screens->ActiveScreens.back(), row.top) << ToString(row.screen);
        // Rows 3 and 5 open no backscreen, so there is nothing for a second press to close.
        if (!row.open) continue;
        // A second press closes it again and puts the pause state back as it was.
        input->back = true;  // the controller's back button this time
        world.Step();
        EXPECT_FALSE(game->IsBackscreenOpen) << ToString(row.screen);
        // Row 1 goes from running to paused and back to running, while row 2 is paused throughout:
        // closing restores the earlier state and does not simply resume.
        EXPECT_EQ(game->IsPaused, row.pausedBefore) << ToString(row.screen);
        EXPECT_FALSE(screens->IsScreenActive(ScreenType::Backscreen));
    }
}

TEST_F(GameManagerTest, ControllerButtonsChangeTheCameraAndTheSirenOnlyInGame) {
    Build();
    world.Step();
    input->controllerActive = true;
    // The consent page is still on show here, so both presses have to be ignored.
    input->top = input->right = true;
    world.Step();
    EXPECT_EQ(camera->Count("NextCameraAngle"), 0);
    screens->SetScreen(ScreenType::Ingame, true);
    input->top = input->right = true;
    world.Step();
    EXPECT_EQ(camera->Count("NextCameraAngle"), 1);
    // The count covers both frames, so 1 also proves that the siren press outside the ride did
    // nothing.
    EXPECT_EQ(vehicles->Count("NextSiren"), 1);
}

// --- controls and layouts ------------------------------------------------------------------------

TEST_F(GameManagerTest, HandedModeSwapsTheLayoutsAndIsStoredWhenThePlayerChoosesIt) {
    SceneObject* right = nullptr;
    SceneObject* left = nullptr;
    Label* caption = nullptr;
    Build([&](GameManager& g) {
        right = &world.Create("Right");
        left = &world.Create("Left");
        caption = &world.Create("Caption").AddComponent<Label>();
        g.RightHandedObjects = {right};
        g.LeftHandedObjects = {left};
        g.HandedModeLabel = caption;
    });
    world.Step();
    // Scene start applies the stored (default) right-handed layout.
    EXPECT_TRUE(right->ActiveSelf());
    EXPECT_FALSE(left->ActiveSelf());
    // The caption names the mode a press would switch to, not the one in use.
    EXPECT_EQ(caption->Text(), "Switch to left handed mode");

    game->ToggleHandedMode();
    EXPECT_FALSE(right->ActiveSelf());
    EXPECT_TRUE(left->ActiveSelf());
    EXPECT_EQ(caption->Text(), "Switch to right handed mode");
    SaveDataManager::Instance->LoadData();  // what is stored, not what is in memory
    EXPECT_FALSE(SaveDataManager::Instance->PlayerSettings.IsRightHanded);

    // The second argument decides about storing: the layout changes at once, while the reload
    // below still finds the left-handed choice.
    game->SetHandedMode(true, false);  // not the player's choice: not stored
    SaveDataManager::Instance->LoadData();
    EXPECT_FALSE(SaveDataManager::Instance->PlayerSettings.IsRightHanded);
    EXPECT_TRUE(right->ActiveSelf());
}

TEST_F(GameManagerTest, ControlMethodAndControllerLayouts) {
    Build();
    world.Step();
    SceneObject& buttons = *game->ButtonControlsContainer;
    SceneObject& tiltControls = *game->TiltControlsContainer;

    screens->SetScreen(ScreenType::ControlSelect, false);
    // Choosing a method swaps the two containers and also closes the page on which it was chosen.
    game->SetControlMethod(ControlMethods::Tilt);
    EXPECT_FALSE(buttons.ActiveSelf());
    EXPECT_TRUE(tiltControls.ActiveSelf());
    EXPECT_FALSE(screens->IsScreenActive(ScreenType::ControlSelect));

    // A controller drives the game: the layout stays, the method is still remembered.
    input->controllerActive = true;
    game->SetControlMethod(ControlMethods::Joystick);
    EXPECT_TRUE(tiltControls.ActiveSelf());
    EXPECT_EQ(game->SelectedControlMethod, ControlMethods::Joystick);

    // Controller mode hides the touch-only objects; touch mode brings them and the stored
    // method's layout back. Each does nothing when already in its mode.
    game->SetTouchUIMode();
    EXPECT_TRUE(toggles[2]->ActiveSelf());
    game->SetControllerUIMode();
    for (SceneObject* toggle : toggles)
        EXPECT_FALSE(toggle->ActiveSelf());
    // Switched on by hand to expose a repeated call: if the second SetControllerUIMode did its
    // work again, this object would be hidden.
    toggles[0]->SetActive(true);
    game->SetControllerUIMode();
    EXPECT_TRUE(toggles[0]->ActiveSelf());
    input->controllerActive = false;
    game->SetTouchUIMode();
    for (SceneObject* toggle : toggles)
        EXPECT_TRUE(toggle->ActiveSelf());
    // The method remembered while the controller was driving is Joystick, which uses the button
    // container, so the tilt layout from the start of the test has to go.
    EXPECT_TRUE(buttons.ActiveSelf());
    EXPECT_FALSE(tiltControls.ActiveSelf());
}

// --- maps, level entry ---------------------------------------------------------------------------

TEST_F(GameManagerTest, SetMapActivatesOneMapAndMovesTheVehicleToItsSpawnPoint) {
    Build();
    world.Step();
    // Vehicle 0 is the one moved, although its container has not been activated by a level entry
    // yet.
    game->SetMap(1);
    EXPECT_FALSE(maps[0]->ActiveSelf());
    EXPECT_TRUE(maps[1]->ActiveSelf());
    EXPECT_EQ(traffic->activeMap, 1);
    EXPECT_FLOAT_EQ(vehicles->vehicles[0].Container->GetTransform().Position().x, 200.0f);

    // Cleared so that the count of 1 below belongs to this call alone. With two maps the valid
    // numbers are 0 and 1.
    world.ClearLog();
    game->SetMap(7);  // a stored value from elsewhere: map 0 instead, and said so
    EXPECT_EQ(game->ActiveMapID, 0);
    EXPECT_TRUE(maps[0]->ActiveSelf());
    EXPECT_EQ(world.CountLog(LogSeverity::Error, "Map 7 does not exist"), 1);
}

TEST_F(GameManagerTest, WithoutConsentTheGameWaitsOnTheConsentPage) {
    Build();
    // Far more frames than the start needs, to show that the game stays on the page and does not
    // move on after a delay.
    world.Step(120);
    EXPECT_TRUE(game->IsWaitingForConsent());
    EXPECT_TRUE(screens->IsScreenActive(ScreenType::AdPersonalisation));
    EXPECT_THAT(Stack(), ElementsAre("AdPersonalisation"));
    // The saved vehicle is already selected during the wait and does not depend on the answer
    // about consent.
    EXPECT_EQ(vehicles->Count("LoadSavedVehicleSelection"), 1);

    game->ContinueAfterConsent();
    EXPECT_TRUE(screens->IsScreenActive(ScreenType::Loading));
    Settle();
    // The entry ends on BikeSelect because AlwaysAskVehicleSelection keeps its default here. Tests
    // that want to end on Ingame turn it off.
    EXPECT_THAT(Stack(), ElementsAre("AdPersonalisation", "Loading", "BikeSelect"));
}

TEST_F(GameManagerTest, WithConsentTheMenuIsReportedThenTheLevelEntryRuns) {
    // Stored before the manager starts, so it finds an answer and never shows the consent page.
    Prefs::SetInt(AdMob_Manager::PREF_PERSONALISATION, 1);
    Build([](GameManager& g) { g.AlwaysAskVehicleSelection = false; });
    world.Step();
    // A single frame reports both pages: the menu has to be reported even though the loading page
    // follows in the same frame.
    EXPECT_THAT(ReportedScreens(), ElementsAre("main_menu", "loading"));
    Settle();
    EXPECT_THAT(Stack(), ElementsAre("Menu", "Loading", "Ingame"));
    EXPECT_FALSE(game->IsPaused);
    EXPECT_TRUE(ads->bannerWantedVisible);  // the in-game screen shows the banner
}

TEST_F(GameManagerTest, LevelEntryPlacesThePlayerAndHandsTheCameraOver) {
    Build();
    world.Step();
    // The car is made active before SetMap, since that call moves the active vehicle to the spawn
    // point.
    vehicles->active = 1;
    game->SetMap(1);
    // An empty map makes the fill do all of its work, so the 300 expected below is its own result.
    traffic->total = 0;
    // A leftover value, so that the reset to 0 at the level entry can be seen.
    game->TimeSinceLevelEnter = 9.0f;
    game->ContinueAfterConsent();
    Settle();
    const PlayerVehicleParts car = vehicles->vehicles[1];
    EXPECT_TRUE(car.Container->ActiveSelf());
    EXPECT_FLOAT_EQ(car.Container->GetTransform().Position().x, 200.0f);
    EXPECT_EQ(traffic->player, &car.Container->GetTransform());
    EXPECT_EQ(traffic->total, 300);  // map 1 fills to exactly 300
    EXPECT_EQ(camera->followTarget, &car.Camera3rdPersonTransform->GetTransform());
    EXPECT_EQ(camera->mode, CameraMode::Ingame);
    // The fake writes arguments into the recorded call, so this checks the angle number and the
    // flag as well as the call.
    EXPECT_EQ(camera->Count("SetCameraAngle(0, false)"), 1);
    EXPECT_EQ(vehicles->Count("SaveDriveDistance"), 1);
    EXPECT_EQ(tilt->calibrations, 1);
    EXPECT_EQ(game->TimeSinceLevelEnter, 0.0f);
    // The vehicle-select screen pauses; time on the in-game screen counts only while running.
    EXPECT_TRUE(screens->IsScreenActive(ScreenType::BikeSelect));
    EXPECT_TRUE(game->IsPaused);
    screens->SetScreen(ScreenType::Ingame, true);
    world.Step(30);
    EXPECT_EQ(game->TimeSinceLevelEnter, 0.0f);
    game->SetPausedState(false);
    world.Step(30);
    // Thirty frames make half a second, which is 60 frames a second. The tolerance of 0.02 s
    // leaves room for one frame more or less.
    EXPECT_NEAR(game->TimeSinceLevelEnter, 0.5f, 0.02f);
}

// None is for rows in which no advert is requested. NeverAnswers is for a request that the test
// leaves open, so that only the wait limit can end it.
enum class Advert { None, Loads, Fails, NeverAnswers };

// The first four fields set up a case, and the last two are what the test expects of it.
struct InterstitialRow {
    // Becomes part of the test's name, so it has to be unique and made of letters and digits.
    const char* name;
    bool tvBuild;
    bool wanted;
    Advert advert;
    bool requested;
    bool toppedUp;
};

class InterstitialBranchTest : public GameManagerTest,
                               public ::testing::WithParamInterface<InterstitialRow> {};

TEST_P(InterstitialBranchTest, TheFuelIsToppedUpOnlyAfterAnInterstitialWait) {
    const InterstitialRow& row = GetParam();
    Build([&](GameManager& g) { g.IsAndroidTVBuild = row.tvBuild; });
    world.Step();
    fuel->remaining = 1.0f;  // below a quarter of 5
    // Set after the manager has started and just before the entry, which reads it to decide
    // whether to ask for an advert.
    game->InterstitialWanted = row.wanted;
    game->ContinueAfterConsent();
    bool requested = false;
    bool answered = false;
    // 900 frames are 15 seconds at 60 frames a second. That has to outlast the advert wait,
    // because in the last row nothing but its limit ends the entry.
    for (int i = 0; i < 900 && game->IsEnteringLevel(); ++i) {
        world.Step();
        // Kept once seen, because the flag need not still be set when the loop ends.
        requested = requested || ads->intWantedVisible;
        // The advert is answered once, on the first pass that sees the request. Later passes only
        // let the entry run on.
        if (!requested || answered) continue;
        answered = true;
        world.Step();  // the queued load reaches the advert
        if (row.advert == Advert::Loads) fake->LastInterstitial()->RaiseLoaded();
        if (row.advert == Advert::Fails) fake->LastInterstitial()->RaiseFailedToLoad("no fill");
    }
    EXPECT_FALSE(game->IsEnteringLevel());
    EXPECT_EQ(requested, row.requested);
    // A top-up raises the fuel to a quarter of the tank, 5 / 4 = 1.25, and without one it stays at
    // 1.
    EXPECT_FLOAT_EQ(fuel->remaining, row.toppedUp ? 1.25f : 1.0f);
    EXPECT_TRUE(screens->IsScreenActive(ScreenType::BikeSelect));
}

INSTANTIATE_TEST_SUITE_P(
    Rows, InterstitialBranchTest,
    ::testing::Values(
        // A TV build never asks for one and never tops up.
        InterstitialRow{"TvBuild", true, true, Advert::None, false, false},
        // Not wanted (a restart that is not a map start): no advert, no top-up.
        InterstitialRow{"NotWanted", false, false, Advert::None, false, false},
        // The advert loads within the wait: top-up.
        InterstitialRow{"LoadsInTime", false, true, Advert::Loads, true, true},
        // A failed load falls through to the top-up.
        InterstitialRow{"FailsToLoad", false, true, Advert::Fails, true, true},
        // Still loading when the wait limit runs out: straight on, no top-up.
        InterstitialRow{"StillLoadingAfterTheLimit", false, true, Advert::NeverAnswers, true, false}),
    [](const ::testing::TestParamInfo<InterstitialRow>& info) { return std::string(info.param.name); });

TEST_F(GameManagerTest, APausedLevelEntryStillGivesUpOnALoadingInterstitial) {
    Build();
    world.Step();
    game->ContinueAfterConsent();
    Settle();  // ends on the vehicle-select screen, paused
    ASSERT_TRUE(game->IsPaused);
    // Pausing sets the time scale to 0, so a wait limit counted in scaled time would never run out
    // and the entry would hang. The limit has to count real time.
    game->EnterGame();  // a map start from a paused game; the interstitial never answers
    for (int i = 0; i < 600 && game->IsEnteringLevel(); ++i)
        world.Step();
    EXPECT_FALSE(game->IsEnteringLevel());
}

TEST_F(GameManagerTest, LeavingTheScenePausedLeavesTheSoundOn) {
    Build();
    world.Step();
    game->SetPausedState(true);
    EXPECT_FLOAT_EQ(Volume(), -80.0f);
    // The mixer outlives the manager, so a volume of -80 left in it would keep the sound off after
    // the scene is gone.
    Destroy(&game->GetObject());
    world.Step();
    EXPECT_FLOAT_EQ(Volume(), 0.0f);
}

TEST_F(GameManagerTest, TrafficFillOnlyTopsUpAndGivesUpOnAMapThatTakesNoVehicle) {
    Build();
    world.Step();
    traffic->total = 120;  // map 0 already holds more than 100
    game->ContinueAfterConsent();
    Settle();
    // No attempt at all, not merely an unchanged total: 120 is above map 0's target of 100, and
    // the fill neither adds nor removes vehicles.
    EXPECT_EQ(traffic->attempts, 0);
    EXPECT_EQ(traffic->total, 120);

    game->CleanupLevel();  // a restart: unpaused, traffic gone
    traffic->spawnWorks = false;
    game->EnterGame();
    Settle();
    // The first entry made no attempts, so this number is the second entry's alone. Without such a
    // cap a map that takes no vehicle would keep the fill, and the loading page, going for ever.
    EXPECT_EQ(traffic->attempts, GameManager::kMaxFailedTrafficSpawns);
    EXPECT_TRUE(world.LogContains("Traffic fill of map 0 stopped at 0 of 100"));
    EXPECT_TRUE(screens->IsScreenActive(ScreenType::BikeSelect));
}

TEST_F(GameManagerTest, TheControlSelectScreenIsOfferedUntilThePlayerChose) {
    Build([](GameManager& g) {
        g.AskControlSelectionFirstLaunch = true;
        g.AlwaysAskVehicleSelection = false;
    });
    world.Step();
    game->ContinueAfterConsent();
    Settle();
    EXPECT_THAT(Stack(), ElementsAre("AdPersonalisation", "Loading", "ControlSelect", "Ingame"));
    // Only the value in memory is changed, which is enough for the next entry to skip the
    // question.
    SaveDataManager::Instance->PlayerAnalytics.HasSelectedControls = true;
    game->EnterGame();
    Settle();
    // ControlSelect is left over from the first entry. Loading moved above it when it was shown
    // again, and had the question been asked a second time, ControlSelect would stand after
    // Loading.
    EXPECT_THAT(Stack(), ElementsAre("AdPersonalisation", "ControlSelect", "Loading", "Ingame"));
}

// --- cleanup, focus, wrap-around -----------------------------------------------------------------

TEST_F(GameManagerTest, CleanupPutsEveryVehicleBackAndClearsTheLevel) {
    Build();
    world.Step();
    // The car gets a moving body with drag, so that the cleanup has something to undo. The
    // motorbike has no body, and the cleanup must cope with that.
    auto& body = vehicles->vehicles[1].Car->AddComponent<Rigidbody>();
    vehicles->vehicles[1].SelfRigidbody = &body;
    body.SetVelocity({5.0f, 0.0f, 0.0f});
    body.SetDrag(2.0f);
    vehicles->vehicles[0].Container->SetActive(true);
    // Stands for a finger still on the control when the level is cleared. Unless it is let go, the
    // next ride would start with the throttle held.
    input->axes["Vertical_TouchInput"] = 1.0f;
    traffic->total = 50;
    game->SetPausedState(true);

    game->CleanupLevel();
    EXPECT_FALSE(game->IsPaused);
    EXPECT_EQ(camera->mode, CameraMode::Menu);
    // The full list of calls in order: the first comes from the manager's start, then the cleanup
    // respawns the rider of the motorbike and resets the car.
    EXPECT_THAT(vehicles->calls,
                ElementsAre("LoadSavedVehicleSelection", "RespawnRider(0)", "ResetVehicle(1)"));
    EXPECT_FALSE(vehicles->vehicles[0].Container->ActiveSelf());
    // Speed and drag are cleared on the body itself, so the car does not roll on when it is next
    // used.
    EXPECT_EQ(body.Velocity(), Vector3::Zero());
    EXPECT_FLOAT_EQ(body.Drag(), 0.0f);
    EXPECT_EQ(traffic->total, 0);
    EXPECT_EQ(joystick->resets, 1);
    for (const char* axis : PlayerInput::kTouchAxes)
        EXPECT_EQ(input->axes[axis], 0.0f) << axis;

    world.GetEngine().NotifyFocus(false);  // losing focus lets go of the touch controls too
    EXPECT_EQ(joystick->resets, 2);
}

// The map is centred on the origin, so its edges lie half a size out, at 2248 and -2248. A
// position past an edge is shifted by one whole size on that axis.
TEST(WorldWrapTest, ShiftTable) {
    const float size = 4496.0f;
    const float h = size / 2.0f;
    struct Row {
        Vector3 position;
        // Empty means inside the map. A zero shift is a different answer: the position lies
        // exactly on an edge, and there is nothing to move.
        std::optional<Vector3> shift;
    };
    const Row rows[] = {
        {{0.0f, 5.0f, 0.0f}, std::nullopt},                         // inside
        {{h - 0.01f, 0.0f, -h + 0.01f}, std::nullopt},              // just inside two edges
        {{h + 1.0f, 7.0f, 0.0f}, Vector3{-size, 0.0f, 0.0f}},       // east edge
        {{-h - 1.0f, 0.0f, 10.0f}, Vector3{size, 0.0f, 0.0f}},      // west edge
        {{5.0f, 0.0f, h + 3.0f}, Vector3{0.0f, 0.0f, -size}},       // north edge
        {{5.0f, 0.0f, -h - 3.0f}, Vector3{0.0f, 0.0f, size}},       // south edge
        {{h + 1.0f, 0.0f, -h - 1.0f}, Vector3{-size, 0.0f, size}},  // corner: both axes
        {{h, 0.0f, 0.0f}, Vector3{0.0f, 0.0f, 0.0f}},               // exactly on the edge: no move
        {{-h, 0.0f, h + 2.0f}, Vector3{0.0f, 0.0f, -size}},         // on one edge, past the other
    };
    for (const Row& row : rows) {
        // For the east edge row, x = 2249 gives a shift of -4496 and so lands at -2247, just
        // inside the west edge. The height never takes part, as the 7 in that row shows.
        const auto shift = WorldWrapShift(row.position, size);
        ASSERT_EQ(shift.has_value(), row.shift.has_value()) << row.position.x << "," << row.position.z;
        // Rows without a shift are done after the check above, and reading an empty optional would
        // be undefined behaviour.
        if (shift) {
            EXPECT_EQ(*shift, *row.shift) << row.position.x << "," << row.position.z;
        }
    }
    EXPECT_FALSE(WorldWrapShift({1e6f, 0.0f, 0.0f}, 0.0f));  // no map size: never wraps
}

TEST_F(GameManagerTest, SeamlessTeleportMovesTheVehicleAndTheCameraByTheSameAmount) {
    Build();
    world.Step();
    // A car over ground 2 m higher on the far side: it lands on the ground, and the camera follows
    // the corrected shift.
    SceneObject& ground = world.Create("Far ground");
    // The box is 1 m high and centred at 1.5, so its top is at 2. Its x of -90 is where the car
    // arrives: 110 - 200.
    ground.GetTransform().SetPosition({-90.0f, 1.5f, 0.0f});
    ground.AddComponent<BoxCollider>().SetSize({20.0f, 1.0f, 20.0f});
    SceneObject& car = *vehicles->vehicles[1].Car;
    car.GetTransform().SetPosition({110.0f, 0.0f, 0.0f});
    auto& body = car.AddComponent<Rigidbody>();
    // Without gravity nothing but the teleport changes the height and the velocity that are
    // compared below.
    body.SetUseGravity(false);
    vehicles->vehicles[1].SelfRigidbody = &body;
    vehicles->vehicles[1].Container->SetActive(true);
    body.SetVelocity({10.0f, 0.0f, 1.0f});
    body.SetAngularVelocity({0.0f, 0.5f, 0.0f});
    vehicles->active = 1;
    camera->position = {100.0f, 3.0f, 0.0f};
    // Positions were set through transforms, and the physics scene has to know them before the
    // teleport looks for ground.
    Physics::SyncTransforms();

    game->SeamlessTeleport({-200.0f, 0.0f, 0.0f});
    EXPECT_NEAR(car.GetTransform().Position().x, -90.0f, 1e-3f);
    EXPECT_NEAR(car.GetTransform().Position().y, 2.0f, 1e-3f);
    // The camera gets the corrected shift of (-200, 2, 0): x goes from 100 to -100 and y from 3 to
    // 5. With the uncorrected one the view would jump by 2 m against the car.
    EXPECT_EQ(camera->position, (Vector3{-100.0f, 5.0f, 0.0f}));
    // The body has to come out of the move as a simulated one with both velocities intact, or the
    // car would freeze or stop at the map edge.
    EXPECT_FALSE(body.IsKinematic());
    EXPECT_EQ(body.Velocity(), (Vector3{10.0f, 0.0f, 1.0f}));
    EXPECT_EQ(body.AngularVelocity(), (Vector3{0.0f, 0.5f, 0.0f}));

    // Over a hole (nothing below the target) it keeps the shifted height.
    game->SeamlessTeleport({0.0f, 0.0f, 500.0f});
    EXPECT_NEAR(car.GetTransform().Position().z, 500.0f, 1e-3f);
    EXPECT_NEAR(car.GetTransform().Position().y, 2.0f, 1e-3f);

    // A motorbike is moved by the shift alone.
    vehicles->active = 0;
    SceneObject& bike = *vehicles->vehicles[0].Bike;
    // Read after the earlier teleports, so the check measures this shift alone.
    const Vector3 before = bike.GetTransform().Position();
    camera->position = Vector3::Zero();
    game->SeamlessTeleport({4496.0f, 0.0f, 0.0f});
    EXPECT_EQ(bike.GetTransform().Position(), (before + Vector3{4496.0f, 0.0f, 0.0f}));
    EXPECT_EQ(camera->position, (Vector3{4496.0f, 0.0f, 0.0f}));
}

TEST_F(GameManagerTest, ACarAcrossTheMapEdgeKeepsItsHeightAboveTheGround) {
    Build();
    world.Step();
    // The far side's ground top is at 2 m; the car carries its own box collider, which the probe
    // under it must pass over.
    SceneObject& far = world.Create("Far ground");
    far.GetTransform().SetPosition({-90.0f, 1.5f, 0.0f});
    far.AddComponent<BoxCollider>().SetSize({20.0f, 1.0f, 20.0f});
    SceneObject& near = world.Create("Near ground");
    // The centre at -0.5 and the height of 1 put this top at 0, so a row's height is also the
    // car's y before the move.
    near.GetTransform().SetPosition({110.0f, -0.5f, 0.0f});
    near.AddComponent<BoxCollider>().SetSize({20.0f, 1.0f, 20.0f});
    SceneObject& car = *vehicles->vehicles[1].Car;
    // The box reaches 0.5 m below the car's centre, so a probe that stopped at it would measure
    // the car and not the ground.
    car.AddComponent<BoxCollider>().SetSize({1.8f, 1.0f, 4.0f});
    auto& body = car.AddComponent<Rigidbody>();
    body.SetUseGravity(false);
    vehicles->vehicles[1].SelfRigidbody = &body;
    vehicles->vehicles[1].Container->SetActive(true);
    vehicles->active = 1;
    struct Row {
        const char* what;
        float height;  // above the near ground, whose top is at 0
    };
    const Row rows[] = {
        {"riding on its wheels", 0.6f},
        {"in the air over a jump", 3.0f},
    };
    for (const Row& row : rows) {
        // The row starts on the near side again, because the previous teleport left the car at x =
        // -90.
        body.SetPosition({110.0f, row.height, 0.0f});
        camera->position = {100.0f, 3.0f, 0.0f};
        Physics::SyncTransforms();
        game->SeamlessTeleport({-200.0f, 0.0f, 0.0f});
        // The ground rises by 2 - 0 = 2, so the car goes from 0.6 to 2.6 in the first row and from
        // 3 to 5 in the second. Setting it down on the ground instead would cut the jump short.
        EXPECT_NEAR(car.GetTransform().Position().y, 2.0f + row.height, 1e-3f) << row.what;
        EXPECT_NEAR(camera->position.y, 3.0f + 2.0f, 1e-3f)
            << row.what << ": the camera follows the same shift";
        body.SetPosition({110.0f, 0.0f, 0.0f});
    }
}

// --- rewards, statistics, links, flash -----------------------------------------------------------

TEST_F(GameManagerTest, RewardsShrinkDuringADayAndStartAgainTheNextDay) {
    std::string today = "03/14";
    // The source reads the variable by reference, so assigning a new date further down starts the
    // next day without touching the real clock.
    DailyReward::SetTodaySource([&] { return today; });
    Build();
    world.Step();
    // Each reward is 70 percent of the one before, cut to a whole number: 343 gives 240.1 and so
    // 240. Together they make 2773.
    const int amounts[] = {1000, 700, 490, 343, 240};
    int money = 0;
    for (int amount : amounts) {
        game->GetReward();
        money += amount;
        EXPECT_EQ(SaveDataManager::Instance->PlayerAnalytics.PlayerMoney, money) << amount;
        EXPECT_EQ(message->messageMainN->Text(), RewardAdMessage::MoneyBody(amount));
    }
    EXPECT_EQ(message->messageMainN->Text(),
              "You've just have been rewarded +240for watching a reward advert");
    EXPECT_TRUE(message->adsMessage->ActiveSelf());
    EXPECT_EQ(labels->refreshes, 5);
    today = "03/15";
    game->GetReward();
    // The new day pays the full 1000 again, and the total goes from 2773 to 3773.
    EXPECT_EQ(SaveDataManager::Instance->PlayerAnalytics.PlayerMoney, money + 1000);
    // The stored value is the next reward to pay, already reduced: 1000 was just paid, so 700
    // waits.
    EXPECT_EQ(Prefs::GetInt(DailyReward::kRewardValueKey), 700);
    EXPECT_EQ(Prefs::GetString(DailyReward::kLastDateKey), "03/15");
    // Reloading replaces the values in memory, so the second check proves that the money was saved
    // and not just added up.
    SaveDataManager::Instance->LoadData();
    EXPECT_EQ(SaveDataManager::Instance->PlayerAnalytics.PlayerMoney, money + 1000);
}

TEST_F(GameManagerTest, AWatchedRewardedAdvertPaysThroughTheAdvertManager) {
    Build();
    world.Step();
    ads->LoadRewardAd(false);
    // The load is queued, so a frame has to run before there is an advert to answer.
    world.Step();
    auto rewarded = fake->LastRewarded();
    rewarded->RaiseLoaded();
    world.Step();
    // The advert's own amount of 1 is not what gets paid: the player receives 1000, the first
    // reward of a day.
    rewarded->RaiseEarnedReward({"coins", 1.0});
    world.Step(3);
    EXPECT_EQ(SaveDataManager::Instance->PlayerAnalytics.PlayerMoney, 1000);
    world.Step(2);
    // The advert just watched is used up. A different object here shows that the manager asked for
    // a new one by itself.
    EXPECT_NE(fake->LastRewarded(), rewarded);  // the next one is loading
}

TEST_F(GameManagerTest, QuittingReportsTheSessionStatistics) {
    Build();
    world.Step();
    game->AnalyticsTotalRefuels = 3;
    game->AnalyticsTotalInterstitialImpressions = 2;
    game->AnalyticsTotalBannerImpressions = 7;
    vehicles->session = 1.5f;
    vehicles->total = 12.25f;
    // Drops what was reported during the start, so that only calls made by the shutdown are
    // examined.
    analytics->ClearCalls();
    // The fixture's destructor calls Shutdown once more after this, so it has to bear being called
    // twice.
    world.GetEngine().Shutdown();
    std::vector<std::string> values;
    // The four reports share the event name and the refuel count as their detail. Only the value
    // tells them apart, so the values are collected and compared in order.
    for (const auto& call : analytics->CallsOf("event", "session_exit_stats")) {
        EXPECT_EQ(call.detail, "3_refuels");
        values.push_back(std::get<std::string>(*call.value));
    }
    EXPECT_THAT(values, ElementsAre("2_interstitial_impressions", "7_banner_impressions",
                                    "1.5_miles_driven_(session)", "12.25_miles_driven_(total)"));
}

TEST_F(GameManagerTest, StoreLinksAndTheVehicleSelectFlash) {
    // The configured host ends in a slash, and the links checked below must not contain a doubled
    // one.
    Settings::SetString(StoreLinks::kStoreHostSetting, "https://store.example/");
    auto opener = std::make_shared<LoggingUrlOpener>();
    // This opener keeps the last address for the test to read.
    UrlOpener::SetCurrent(opener);
    Widget* flashed = nullptr;
    Build([&](GameManager& g) {
        SceneObject& button = world.Create("BikeSelectButton");
        flashed = &button.AddComponent<Sprite>();
        auto& tween = button.AddComponent<TweenAlpha>();
        tween.from = 1.0f;
        tween.to = 0.2f;
        // Switched off at first, so that playing later is the manager's doing.
        tween.SetEnabled(false);
        g.BikeSelectFlash = &tween;
    });
    world.Step();
    game->OpenRateLink();
    EXPECT_EQ(opener->LastUrl(), "https://store.example/store/apps/details?id=com.example");
    game->OpenMoreGamesLink();
    EXPECT_EQ(opener->LastUrl(), "https://store.example/store/apps/developer?id=Quokka");

    game->SetIngameBikeSelectFlashState(true);
    EXPECT_TRUE(game->BikeSelectFlash->IsPlaying());
    world.Step(10);
    // Stands for a flash stopped halfway, with a colour and an alpha that the tween's end would
    // not give. Stopping has to reset both, or the button would stay tinted and faint.
    flashed->SetColor(Color(1.0f, 0.0f, 0.0f, 0.4f));
    game->SetIngameBikeSelectFlashState(false);
    EXPECT_FALSE(game->BikeSelectFlash->Enabled());
    EXPECT_EQ(flashed->GetColor(), Color::White());

    // A destroyed car is handled by one flip of the vehicle.
    game->CarDestroyed();
    EXPECT_EQ(vehicles->Count("FlipVehicle"), 1);
}

TEST(StoreLinksTest, OnlyPackageNamesGoIntoAStoreLink) {
    // The refused names hold characters with a meaning in a link: an ampersand starts another
    // parameter, a hash ends the query and a slash belongs to a path. The empty name is refused
    // too.
    const struct {
        const char* name;
        bool ok;
    } rows[] = {
        {"com.quokka.game", true}, {"torusrider.desktop", true},
        {"a_b.C9", true},          {"", false},
        {"com.x&hl=en", false},    {"com x", false},
        {"com/../x", false},       {"com.x#frag", false},
    };
    for (const auto& row : rows)
        EXPECT_EQ(StoreLinks::IsPackageName(row.name), row.ok) << row.name;
    // A refused name gives an empty address, not a link with the bad part cut out.
    EXPECT_EQ(StoreLinks::DetailsUrl("com.x&y=1"), "");
}

}  // namespace
}  // namespace tr::test

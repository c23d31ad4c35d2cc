/*
 * Builds the small game scene the mission and message tests share and gives them helpers to ride
 * through it. The constructor brings up save data, screens, game manager, vehicles and mission
 * manager, then steps frames until the in-game screen is reached, so a test body starts unpaused
 * in play. Tests add a mission point with AddTrigger, enter it with RideThrough, and go on with
 * AcceptAndCountDown and PassGate. Movement is by teleport followed by a few frames, because
 * triggers react in the physics step and not when the position is set. The test world owns the
 * objects; the fixture keeps plain pointers into it.
 */
#pragma once

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "core/GameManager.h"
#include "core/SaveDataManager.h"
#include "core/ScreenManager.h"
#include "core/VehicleRegistry.h"
#include "fixtures/TestWorld.h"
#include "missions/CheckpointTrail.h"
#include "missions/IngameMessageManager.h"
#include "missions/MissionManager.h"
#include "missions/MissionTrigger.h"
#include "platform/physics/BoxCollider.h"
#include "platform/physics/Rigidbody.h"
#include "platform/scene/Recipe.h"
#include "platform/scene/SceneObject.h"
#include "platform/ui/Label.h"
#include "platform/ui/ProgressBar.h"
#include "platform/ui/Sprite.h"
#include "platform/ui/TweenAlpha.h"
#include "platform/ui/TweenPosition.h"
#include "riding/FuelManager.h"

namespace tr::test {

/// The player's vehicle as the missions see it: a box body tagged "Player" that a test moves by
/// hand, with the speed the test sets, registered as the vehicle list (one vehicle, or more).
class StandInVehicles : public Component, public VehicleRegistry {
public:
    std::vector<PlayerVehicleParts> vehicles;
    // Handed on without conversion: 42 here reads "42 mph" on the speed label, and 60 meets a
    // trigger whose speedKph is 60.
    float speed = 0.0f;
    int siren = 0;
    bool hasSiren = true;
    // May be set to an id beyond the list, as the siren label test does; GetVehicleParts then
    // returns empty parts.
    int active = 0;
    // Counts the calls, so a test can tell that a win asks for unlocks exactly once.
    int unlockChecks = 0;

    // Makes this object the registry the game code finds, so it should be activated after its
    // vehicle list is filled.
    void Awake() override { Register(*this, *this); }
    int VehicleCount() const override { return static_cast<int>(vehicles.size()); }
    int GetActiveVehicleId() const override { return active; }
    PlayerVehicleParts GetVehicleParts(int id) const override {
        // A negative id or one past the end yields default parts instead of reading outside the
        // vector.
        return id >= 0 && id < VehicleCount() ? vehicles[static_cast<std::size_t>(id)] : PlayerVehicleParts{};
    }
    void OnVehicleChanged(int) override {}
    bool CanUseVehicle(int) override { return true; }
    void LoadSavedVehicleSelection() override {}
    void SaveDriveDistance() override {}
    void FlipVehicle() override {}
    void RepairVehicle() override {}
    void RespawnRider(int) override {}
    void ResetVehicle(int) override {}
    void ContinuePlaySiren() override {}
    void NextSiren() override {}
    bool HasActiveVehicleGotSiren() override { return hasSiren; }
    void ChangeSirenType(int type) override { siren = type; }
    int GetActiveVehicleSirenType() const override { return siren; }
    float GetSpeed() const override { return speed; }
    void CheckCarToUnlock() override { ++unlockChecks; }
    float GetTotalDriveDistance() const override { return 0.0f; }
    float GetTotalDriveDistanceSession() const override { return 0.0f; }
};

/// A game scene cut down to what the missions use: the save data, the screens (one page per
/// screen), the game manager on the in-game screen, the stand-in vehicle, the mission manager with
/// its panels, and helpers to build triggers with courses and to move the vehicle through them.
class MissionTest : public ::testing::Test {
protected:
    // The order matters: the managers are added one after another, each finding the earlier ones
    // in place, and the mission manager takes its panels from the pages made in AddScreens.
    MissionTest() : world(TestWorld::Options{.fakeSdks = true}) {
        save = &world.Create("Save").AddComponent<SaveDataManager>();
        AddScreens();
        SceneObject& gameObject = world.Create("GameManager");
        gameObject.SetActive(false);
        game = &gameObject.AddComponent<GameManager>();
        game->AlwaysAskVehicleSelection = false;
        game->IsAndroidTVBuild = true;  // no interstitial wait on level entry
        gameObject.SetActive(true);
        // At z = -500 the vehicle is far from the points the tests place at z = -200 and from the
        // courses that start at the origin, so nothing triggers during setup.
        player = &MakeVehicle("Player Vehicle", {0.0f, 1.0f, -500.0f});
        SceneObject& registry = world.Create("Vehicles");
        registry.SetActive(false);
        vehicles = &registry.AddComponent<StandInVehicles>();
        // Filled while the object is inactive, so the registry already has its vehicle when it
        // registers itself.
        vehicles->vehicles.push_back(PartsOf(*player));
        registry.SetActive(true);
        AddMissionManager();
        world.Step();
        // Makes the call that lets the start-up go on after the consent step, since nobody answers
        // a dialog in a test.
        game->ContinueAfterConsent();
        // Stops after 200 frames, so a start-up that never reaches the game fails the check below
        // instead of hanging the run.
        for (int i = 0; i < 200 && !screens->IsIngame(); ++i)
            world.Step();
        // Non-fatal checks, because GoogleTest's ASSERT macros cannot be used in a constructor;
        // the test body still runs after a failure here.
        EXPECT_TRUE(screens->IsIngame());
        EXPECT_FALSE(game->IsPaused);
    }

    /// A box body tagged "Player" at `position`, hovering (no gravity).
    SceneObject& MakeVehicle(const std::string& name, const Vector3& position) {
        SceneObject& object = world.Create(name);
        object.SetTag("Player");
        object.GetTransform().SetPosition(position);
        object.AddComponent<BoxCollider>().SetSize({1.0f, 1.0f, 2.0f});
        Rigidbody& body = object.AddComponent<Rigidbody>();
        // Without gravity the body keeps its height of 1 m, so it stays level with the triggers
        // and gates, which are also placed at y = 1.
        body.SetUseGravity(false);
        return object;
    }
    static PlayerVehicleParts PartsOf(SceneObject& object) {
        PlayerVehicleParts parts;
        // One object plays container, bike and camera, so moving it moves all three together.
        parts.Container = &object;
        parts.Bike = &object;
        parts.SelfRigidbody = object.GetComponent<Rigidbody>();
        parts.Camera3rdPersonTransform = &object;
        return parts;
    }

    void AddScreens() {
        SceneObject& object = world.Create("Screens");
        object.SetActive(false);
        screens = &object.AddComponent<ScreenManager>();
        // Pages are added in enum order, so the index in ScreenObj equals the screen's value.
        // AddMissionManager relies on this when it looks up a page by its ScreenType.
        for (int i = 0; i < kScreenTypeCount; ++i) {
            SceneObject& page = world.Create(ToString(static_cast<ScreenType>(i)), &object.GetTransform());
            // Pages start hidden, so one found active later was opened by the screen manager or
            // the game.
            page.SetActive(false);
            screens->ScreenObj.emplace_back(&page);
        }
        SceneObject& wait = world.Create("adLoading", &object.GetTransform());
        wait.SetActive(false);
        screens->adLoading = &wait;
        object.SetActive(true);
    }

    // Makes an object with one component and returns the component; the world keeps ownership.
    // Inside the fixture this name hides the widget type, which is why the loop over the speed
    // panels writes tr::Widget.
    template <typename T>
    T& Widget(const std::string& name, Transform* parent = nullptr) {
        return world.Create(name, parent).AddComponent<T>();
    }

    void AddMissionManager() {
        SceneObject& object = world.Create("MissionManager");
        // Inactive until the last line, so the manager becomes active with its panels and labels
        // assigned.
        object.SetActive(false);
        missions = &object.AddComponent<MissionManager>();
        MissionManager& m = *missions;
        auto page = [&](ScreenType screen) {
            return &screens->ScreenObj[static_cast<std::size_t>(screen)]->GetTransform();
        };
        SceneObject& card = world.Create("Card", page(ScreenType::MissionInfo));
        m.uiMissionBox = &card;
        m.missionTxt = &Widget<Label>("Mission Name", &card.GetTransform());
        m.rewardTxt = &Widget<Label>("Reward", &card.GetTransform());
        Sprite& fade = Widget<Sprite>("Fade");
        TweenAlpha& tween = fade.GetObject().AddComponent<TweenAlpha>();
        tween.duration = 0.5f;
        // Left disabled so that the fade does not play by itself when the scene starts.
        tween.SetEnabled(false);
        m.fadeScreen = &fade;
        m.counter = &Widget<Label>("Counter");
        // The win and fail panels are the screen pages themselves, so Shown on them also tells
        // whether the page is open.
        m.winScreen = screens->ScreenObj[static_cast<std::size_t>(ScreenType::MissionWin)];
        m.failScreen = screens->ScreenObj[static_cast<std::size_t>(ScreenType::MissionFail)];
        m.cashRewardLabel = &Widget<Label>("Cash Reward");
        m.cashInGameLabel = &Widget<Label>("Cash");
        m.timeTrailBox = &world.Create("Time Box");
        m.timerLabel = &Widget<Label>("Timer");
        m.checkpointLabel = &Widget<Label>("Checkpoints");
        m.checkpointUI = &world.Create("Checkpoint UI");
        // Parent of the points made by AddTrigger: hiding this one object during a mission hides
        // them all.
        triggers = &world.Create("missionsPrefabBig");
        m.missionsPrefabBig = triggers;
        m.driftScoreLabel = &Widget<Label>("Drift Score");
        SceneObject& drift = world.Create("Drift UI");
        drift.AddComponent<Sprite>();
        m.driftUI = &drift.AddComponent<ProgressBar>();
        m.driftMissionScoreLabel = &Widget<Label>("Drift Mission Score");
        m.speedCheckScreen = &world.Create("Speed Check");
        m.speedCont = &Widget<Sprite>("Speed Cont", &m.speedCheckScreen->GetTransform());
        m.failSpeedCont = &Widget<Sprite>("Fail Speed Cont", &m.speedCheckScreen->GetTransform());
        // The measured speed fades out and the needed one in, in game time.
        for (tr::Widget* half : {m.speedCont.Get(), m.failSpeedCont.Get()}) {
            TweenAlpha& alpha = half->GetObject().AddComponent<TweenAlpha>();
            // The measured speed goes from 1 to 0 and the needed one from 0 to 1, since the end
            // value is 1 minus the start.
            alpha.from = half == m.speedCont.Get() ? 1.0f : 0.0f;
            alpha.to = 1.0f - alpha.from;
            alpha.duration = 0.4f;
            // Tied to game time, so the tests can step through the fade and a paused game holds
            // it.
            alpha.ignoreTimeScale = false;
            alpha.SetEnabled(false);
            half->GetObject().AddComponent<TweenPosition>().ignoreTimeScale = false;
        }
        m.speedValue = &Widget<Label>("Speed Value");
        m.needSpeed = &Widget<Label>("Need Speed");
        m.speedCheckScreen->SetActive(false);
        object.SetActive(true);
    }

    /// A course: "SpawnPoint" at the origin facing +z and `gates` checkpoint gates 20 m apart
    /// along +z (only the first active), each linked to the next.
    static Recipe Course(int gates) {
        Recipe recipe;
        recipe.name = "Course";
        // Captures the count by value, because the recipe is run later, when the point's course is
        // spawned and this call has returned.
        recipe.build = [gates](SceneObject& root) {
            Scene& scene = root.GetScene();
            scene.Create("SpawnPoint", &root.GetTransform());
            std::vector<SceneObject*> made;
            for (int c = 0; c < gates; ++c) {
                SceneObject& gate = scene.Create("Checkpoint " + std::to_string(c + 1), &root.GetTransform());
                gate.GetTransform().SetPosition(GatePosition(c));
                BoxCollider& box = gate.AddComponent<BoxCollider>();
                box.SetSize({8.0f, 4.0f, 2.0f});
                box.SetTrigger(true);
                gate.AddComponent<CheckpointTrail>();
                made.push_back(&gate);
            }
            // A second pass, because a gate can be linked only once the next one exists. The last
            // gate keeps no link, which marks the end of the course.
            for (std::size_t c = 0; c < made.size(); ++c) {
                if (c + 1 < made.size())
                    made[c]->GetComponent<CheckpointTrail>()->nextCheckpoint = made[c + 1];
                if (c > 0) made[c]->SetActive(false);
            }
        };
        return recipe;
    }
    // Index 0 is at z = 20, 1 at 40 and 2 at 60, which leaves the first 20 m after the spawn point
    // free of gates.
    static Vector3 GatePosition(int index) { return {0.0f, 1.0f, 20.0f * static_cast<float>(index + 1)}; }

    /// A mission point of `kind` at `position` with its marker.
    MissionTrigger& AddTrigger(int kind, const Vector3& position, int gates = 3) {
        SceneObject& object = world.Create("Mission " + std::to_string(kind), &triggers->GetTransform());
        object.GetTransform().SetPosition(position);
        BoxCollider& box = object.AddComponent<BoxCollider>();
        box.SetSize({6.0f, 4.0f, 6.0f});
        box.SetTrigger(true);
        world.Create("LookObject", &object.GetTransform());
        MissionTrigger& trigger = object.AddComponent<MissionTrigger>();
        // In these tests 0 is a time trial, 1 a speed check, 2 a drift mission and 3 a checkpoint
        // course.
        trigger.missionType = kind;
        // One set of values serves all kinds, and tests refer to these numbers directly (1500
        // paid, speed 60, score 500). A test that needs another limit changes the returned trigger
        // before riding in.
        trigger.missionName = "Test mission";
        trigger.moneyMission = 1500;
        trigger.speedKph = 60;
        trigger.seconds = 90.0f;
        trigger.driftScore = 500.0f;
        trigger.checkpoints = gates;
        // A speed check is decided at the point itself, so it gets no course to spawn.
        if (kind != 1) trigger.prefabToSpawn = Course(gates);
        return trigger;
    }

    /// Teleports the vehicle to `position` and runs a few frames (the physics step reports it).
    void MoveTo(const Vector3& position, int frames = 3) {
        player->GetTransform().SetPosition(position);
        world.Step(frames);
    }
    /// Drives into `trigger` (from 30 m in front of it) and back out.
    void RideThrough(const MissionTrigger& trigger) {
        const Vector3 at = trigger.GetTransform().Position();
        // Starting 30 m out, well clear of the 6 m box, guarantees a fresh entry even if the
        // vehicle already stood inside. The second move ends on the point, and the vehicle stays
        // there.
        MoveTo(at + Vector3{0.0f, 0.0f, -30.0f});
        MoveTo(at);
    }
    /// Accepts the offered mission and runs the fade and the 4 s countdown.
    void AcceptAndCountDown() {
        missions->AcceptMission();
        world.StepSeconds(1.0f);
        // 1.0 s for the fade and the building of the course, then the 4 s countdown with 0.2 s to
        // spare.
        world.StepSeconds(4.2f);
    }
    void PassGate(int index) {
        // The gate is 2 m deep and the vehicle 2 m long, so they touch within 2 m of each other. 8
        // m in front is outside this gate and 12 m past the one before it.
        MoveTo(GatePosition(index) + Vector3{0.0f, 0.0f, -8.0f});
        MoveTo(GatePosition(index));
    }
    int Money() const { return save->PlayerAnalytics.PlayerMoney; }
    // Tests the handle first, so an unset or destroyed object counts as not shown. It then asks
    // for the state including parents, so an active object under a hidden one is not shown either.
    bool Shown(const Handle<SceneObject>& object) const { return object && object->ActiveInHierarchy(); }

    // Declared before the pointers below, which refer to objects living in it, and built before
    // the constructor body that fills them.
    TestWorld world;
    SaveDataManager* save = nullptr;
    ScreenManager* screens = nullptr;
    GameManager* game = nullptr;
    SceneObject* player = nullptr;
    StandInVehicles* vehicles = nullptr;
    MissionManager* missions = nullptr;
    SceneObject* triggers = nullptr;
};

}  // namespace tr::test

#include <gtest/gtest.h>

#include "core/GameManager.h"
#include "core/SaveDataManager.h"
#include "core/ScreenManager.h"
#include "core/ScreenType.h"
#include "core/VehicleRegistry.h"
#include "fixtures/TestWorld.h"
#include "platform/core/Prefs.h"
#include "platform/physics/Rigidbody.h"
#include "platform/scene/SceneObject.h"
#include "platform/ui/Label.h"
#include "riding/BikeControl.h"
#include "riding/FuelManager.h"
#include "riding/VehicleManager.h"

namespace tr::test {
namespace {

class VehicleManagerTest : public ::testing::Test {
protected:
    VehicleManagerTest() : world(TestWorld::Options{.fakeSdks = true}) {}

    /// A manager over `count` plain vehicles (containers only), woken with its values set.
    VehicleManager& MakeManager(int count, int moneyStep = 1000) {
        SceneObject& object = world.Create("VehicleManager");
        object.SetActive(false);
        auto& manager = object.AddComponent<VehicleManager>();
        for (int i = 0; i < count; ++i) {
            VehicleData data;
            data.BikeName = "Vehicle " + std::to_string(i);
            data.carID = "Vehicle_" + std::to_string(i);
            data.moneyToUnlock = i * moneyStep;
            data.MilageNeededToUse = 10.0f * static_cast<float>(i);
            SceneObject& container = world.Create(data.BikeName);
            container.SetActive(i == 0);
            data.Container = &container;
            manager.Vehicles.push_back(data);
        }
        object.SetActive(true);
        return manager;
    }

    /// A screen manager showing the in-game page (the manager counts miles only there).
    void MakeIngameScreens() {
        SceneObject& screensObject = world.Create("ScreenManager");
        screensObject.SetActive(false);
        auto& screens = screensObject.AddComponent<ScreenManager>();
        for (int i = 0; i < kScreenTypeCount; ++i) {
            SceneObject& page = world.Create("Page " + std::to_string(i));
            page.SetActive(i == static_cast<int>(ScreenType::Ingame));
            screens.ScreenObj.emplace_back(&page);
        }
        screensObject.SetActive(true);
    }

    TestWorld world;
};

// The manager registers as the shell's registry; the first one stays registered.
TEST_F(VehicleManagerTest, TheFirstManagerIsTheRegistry) {
    VehicleManager& first = MakeManager(2);
    MakeManager(2);
    EXPECT_EQ(VehicleManager::Instance.Get(), &first);
    EXPECT_EQ(VehicleRegistry::Current(), &first);
}

// Selecting a vehicle moves the new container to the old one's pose, activates it alone and
// stores the choice; an unknown id is logged and changes nothing; selecting the active one again
// re-places it at its own pose.
TEST_F(VehicleManagerTest, SelectingMovesTheNewVehicleToTheOldOnesPlace) {
    VehicleManager& manager = MakeManager(3);
    world.Step(1);
    SceneObject& first = *manager.Vehicles[0].Container;
    first.GetTransform().SetPosition({5.0f, 1.0f, 7.0f});
    manager.OnVehicleChanged(2);
    SceneObject& third = *manager.Vehicles[2].Container;
    EXPECT_EQ(manager.ActiveVehicleId, 2);
    EXPECT_FALSE(first.ActiveSelf());
    EXPECT_TRUE(third.ActiveSelf());
    EXPECT_EQ(third.GetTransform().Position(), Vector3(5.0f, 1.0f, 7.0f));
    if (SaveDataManager* save = SaveDataManager::Instance.Get()) {
        EXPECT_EQ(save->PlayerAnalytics.LastSelectedVehicleID, 2);
    }

    manager.OnVehicleChanged(9);
    EXPECT_EQ(manager.ActiveVehicleId, 2);
    EXPECT_TRUE(world.LogContains("Selected player vehicle does not exist in the PlayerVehicles list!"));

    manager.OnVehicleChanged(2);
    EXPECT_TRUE(third.ActiveSelf());
    EXPECT_EQ(third.GetTransform().Position(), Vector3(5.0f, 1.0f, 7.0f));
}

// A vehicle is usable with enough money (none is taken) or with its garage key stored.
TEST_F(VehicleManagerTest, MoneyOrTheGarageKeyMakesAVehicleUsable) {
    VehicleManager& manager = MakeManager(3, 5000);
    EXPECT_TRUE(manager.CanUseVehicle(0));
    EXPECT_FALSE(manager.CanUseVehicle(1));
    Prefs::SetInt("Vehicle_2", 1);
    EXPECT_TRUE(manager.CanUseVehicle(2)) << "unlocked in the garage";
    if (SaveDataManager* save = SaveDataManager::Instance.Get()) {
        save->PlayerAnalytics.PlayerMoney = 6000;
        EXPECT_TRUE(manager.CanUseVehicle(1));
        manager.CheckCarToUnlock();
        EXPECT_TRUE(manager.Vehicles[1].IsUnlocked);
        EXPECT_EQ(save->PlayerAnalytics.PlayerMoney, 6000) << "no money is taken";
    }
    EXPECT_FALSE(manager.CanUseVehicle(-1));
    EXPECT_FLOAT_EQ(manager.MilesNeededVehicle(2), 20.0f);
    manager.TotalDriveDistance = 25.0f;
    EXPECT_FLOAT_EQ(manager.MilesNeededVehicle(2), -5.0f);
}

// Driving the miles a vehicle needs makes it usable, as the vehicle list promises; one that
// needs no miles is not opened by them.
TEST_F(VehicleManagerTest, DrivingTheNeededMilesMakesAVehicleUsable) {
    VehicleManager& manager = MakeManager(3, 5000);  // vehicle 1 needs 10 miles, vehicle 2 20
    manager.TotalDriveDistance = 9.99f;
    EXPECT_FALSE(manager.CanUseVehicle(1));
    manager.TotalDriveDistance = 10.0f;
    EXPECT_TRUE(manager.CanUseVehicle(1)) << "exactly the miles needed";
    EXPECT_FALSE(manager.CanUseVehicle(2));
    manager.Vehicles[2].MilageNeededToUse = 0.0f;
    EXPECT_FALSE(manager.CanUseVehicle(2)) << "a vehicle without a mileage opens by money or the garage";
}

// The miles are stored under "DriveDistance" and read back by the next manager.
TEST_F(VehicleManagerTest, TheMilesAreStoredAndReadBack) {
    VehicleManager& manager = MakeManager(1);
    manager.TotalDriveDistance = 12.5f;
    manager.SaveDriveDistance();
    EXPECT_FLOAT_EQ(Prefs::GetFloat("DriveDistance", 0.0f), 12.5f);
    Destroy(&manager.GetObject());
    world.Step(1);
    VehicleManager& next = MakeManager(1);
    EXPECT_FLOAT_EQ(next.TotalDriveDistance, 12.5f);
    EXPECT_FLOAT_EQ(next.TotalDriveDistanceSession, 0.0f);
}

// A traffic knock does not slow the player: the last step's velocities go back on the body.
TEST_F(VehicleManagerTest, RestoringPutsTheLastVelocitiesBack) {
    VehicleManager& manager = MakeManager(1);
    SceneObject& container = *manager.Vehicles[0].Container;
    auto& body = container.AddComponent<Rigidbody>();
    body.SetUseGravity(false);
    manager.Vehicles[0].SelfRigidbody = &body;
    body.SetVelocity({0.0f, 0.0f, 20.0f});
    world.Step(2);
    body.SetVelocity({3.0f, 0.0f, 2.0f});
    manager.RestoreLastPlayerVelocities();
    EXPECT_NEAR(body.Velocity().z, 20.0f, 0.01f);
    EXPECT_NEAR(body.Velocity().x, 0.0f, 0.01f);
}

// Riding at 60 mph for a minute with the in-game screen up adds one mile; the speed label shows
// the rounded speed with its unit, the distance label two decimals.
TEST_F(VehicleManagerTest, SixtyMphForAMinuteAddsOneMile) {
    MakeIngameScreens();
    VehicleManager& manager = MakeManager(1);
    SceneObject& labels = world.Create("Labels");
    auto& speed = world.Create("Speed", &labels.GetTransform()).AddComponent<Label>();
    auto& distance = world.Create("Distance", &labels.GetTransform()).AddComponent<Label>();
    manager.IngameSpeedometerLabel = &speed;
    manager.IngameTotalDriveDistanceLabel = &distance;
    auto& bike = manager.Vehicles[0].Container->AddComponent<BikeControl>();
    manager.Vehicles[0].BikeScript = &bike;
    world.Step(1);
    const float before = manager.TotalDriveDistance;
    for (int i = 0; i < 60 * 60; ++i) {
        bike.Speed = 60.0f;
        world.Step(1);
    }
    EXPECT_NEAR(manager.TotalDriveDistance - before, 1.0f, 0.002f);
    EXPECT_NEAR(manager.TotalDriveDistanceSession, 1.0f, 0.002f);
    EXPECT_EQ(speed.Text(), "60 mph");
    EXPECT_EQ(distance.Text(), "1.00 miles");
}

// Riding burns fuel by the miles driven; the TV build counts the miles but never drains the tank.
TEST_F(VehicleManagerTest, RidingDrainsTheTankExceptOnTheTvBuild) {
    MakeIngameScreens();
    SceneObject& gameObject = world.Create("GameManager");
    gameObject.SetActive(false);  // only its build flag is read
    auto& game = gameObject.AddComponent<GameManager>();
    GameManager::Instance = &game;
    auto& fuel = world.Create("Fuel").AddComponent<FuelManager>();
    VehicleManager& manager = MakeManager(1);
    auto& bike = manager.Vehicles[0].Container->AddComponent<BikeControl>();
    manager.Vehicles[0].BikeScript = &bike;
    world.Step(1);
    struct Case {
        bool tvBuild;
        float drained;
    };
    for (const Case c : {Case{false, 0.5f}, Case{true, 0.0f}}) {
        SCOPED_TRACE(c.tvBuild ? "TV build" : "phone build");
        game.IsAndroidTVBuild = c.tvBuild;
        const float before = fuel.RemainingFuel;
        const float milesBefore = manager.TotalDriveDistance;
        for (int i = 0; i < 30 * 60; ++i) {  // half a minute at 60 mph: half a mile
            bike.Speed = 60.0f;
            world.Step(1);
        }
        EXPECT_NEAR(manager.TotalDriveDistance - milesBefore, 0.5f, 0.002f);
        EXPECT_NEAR(before - fuel.RemainingFuel, c.drained, 0.002f);
    }
}

}  // namespace
}  // namespace tr::test

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "camera/CameraRotate.h"
#include "content/pages/ButtonOperation.h"
#include "content/scenes/Garage.h"
#include "content/scenes/MenuScene.h"
#include "content/vehicles/PlayerVehicleCatalog.h"
#include "core/SaveDataManager.h"
#include "fixtures/TestWorld.h"
#include "menus/CarInfo.h"
#include "menus/CarSelector.h"
#include "platform/render/Camera.h"
#include "platform/render/Material.h"
#include "platform/render/MeshRenderer.h"
#include "platform/scene/SceneObject.h"
#include "platform/ui/Button.h"
#include "platform/ui/Label.h"

namespace tr {
namespace {

/// The button of the menu scene that calls `operation`.
Button* ButtonCalling(Scene& scene, const std::string& operation) {
    for (ButtonOperation* named : scene.FindObjectsOfType<ButtonOperation>()) {
        if (named->name == operation) return named->GetObject().GetComponent<Button>();
    }
    return nullptr;
}

// The menu scene's garage: hidden until the title menu's Garage button opens it; its vehicles are
// the vehicle list's, in its order and under its keys (so an unlock here is one in the game), each
// with the list's price and its own police paint and light bar; the camera orbits the turntable.
TEST(GarageScene, TheGarageShowsTheVehicleListsVehiclesWithTheirPoliceLooks) {
    test::TestWorld world(test::TestWorld::Options{.fakeSdks = true});
    BuildMenuScene(world.GetScene());
    world.Step(3);
    Scene& scene = world.GetScene();
    const CarSelector* garage = scene.FindObjectOfType<CarSelector>();
    ASSERT_NE(garage, nullptr);
    ASSERT_FALSE(garage->cars.empty());
    // The vehicles stand on the turntable, in the showroom.
    SceneObject* showroom = &garage->cars[0]->GetTransform().Parent()->Parent()->GetObject();
    EXPECT_EQ(showroom->Name(), kShowroomName);
    EXPECT_FALSE(showroom->ActiveSelf());

    Button* open = ButtonCalling(scene, "Page.Show(garageScreen)");
    ASSERT_NE(open, nullptr);
    open->onClick.Raise();
    world.Step();
    EXPECT_TRUE(showroom->ActiveSelf());
    const CameraRotate* orbit = Camera::Main()->GetObject().GetComponent<CameraRotate>();
    ASSERT_NE(orbit, nullptr);
    EXPECT_TRUE(orbit->target);

    const std::vector<PlayerVehicleEntry> entries = PlayerVehicleCatalog::Build(nullptr);
    ASSERT_EQ(garage->cars.size(), entries.size());
    EXPECT_EQ(garage->nameLabel->Text(), entries[0].name);
    EXPECT_TRUE(garage->IsCarOpen(0)) << "the first vehicle is always open";
    for (std::size_t i = 0; i < entries.size(); ++i) {
        SCOPED_TRACE(entries[i].key);
        SceneObject& car = *garage->cars[i];
        EXPECT_EQ(car.Name(), entries[i].key);
        EXPECT_EQ(car.ActiveSelf(), i == 0);
        CarInfo& info = *car.GetComponent<CarInfo>();
        EXPECT_EQ(info.price, entries[i].moneyToUnlock);
        EXPECT_GT(info.policePrice, 0);
        EXPECT_GE(info.speed + info.handling + info.offroad, 0.5f);
        ASSERT_TRUE(info.body && info.standartMat && info.policeVersion && info.siren);
        EXPECT_FALSE(info.siren->ActiveSelf());
        EXPECT_EQ(info.body->GetMaterial(info.materialNumber)->name, info.standartMat->name);
        info.SelectPoliceVersion();
        EXPECT_EQ(info.body->GetMaterial(info.materialNumber)->name, info.policeVersion->name);
        EXPECT_TRUE(info.siren->ActiveSelf());
        info.ResetPolice();
        EXPECT_FALSE(SaveDataManager::Instance->PlayerAnalytics.selectedPoliceVersion);
    }
}

}  // namespace
}  // namespace tr

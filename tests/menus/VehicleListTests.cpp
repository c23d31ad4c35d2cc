#include <gtest/gtest.h>

#include <string>

#include "core/ShellTest.h"
#include "menus/BikeSelectUpdater.h"
#include "menus/DisplayMilesDriven.h"
#include "menus/ShowMoney.h"
#include "menus/UpdateMoneyLabel.h"
#include "platform/ui/Sprite.h"
#include "platform/ui/TweenColor.h"
#include "riding/VehicleManager.h"

namespace tr::test {
namespace {

/// The vehicle manager of a game scene with three vehicles (the second opens at 5000 money or
/// 12.5 miles, the third at 90000 or 100 miles), and the save data.
class VehicleListTest : public ShellTest {
protected:
    VehicleListTest() {
        AddSave();
        SceneObject& object = world.Create("VehicleManager");
        object.SetActive(false);
        vehicles = &object.AddComponent<VehicleManager>();
        const int money[] = {0, 5000, 90000};
        const float miles[] = {0.0f, 12.5f, 100.0f};
        for (int i = 0; i < 3; ++i) {
            VehicleData data;
            data.BikeName = "Vehicle " + std::to_string(i);
            data.carID = "Vehicle_" + std::to_string(i);
            data.moneyToUnlock = money[i];
            data.MilageNeededToUse = miles[i];
            SceneObject& container = world.Create(data.BikeName);
            container.SetActive(i == 0);
            data.Container = &container;
            vehicles->Vehicles.push_back(data);
        }
        object.SetActive(true);
        world.Step();
    }

    Label* NewLabel(const std::string& name, SceneObject* parent = nullptr) {
        return &world.Create(name, parent ? &parent->GetTransform() : nullptr).AddComponent<Label>();
    }

    /// The vehicle screen, hidden, with one card per vehicle (the last one without its optional
    /// parts).
    BikeSelectUpdater& AddScreen() {
        screen = &world.Create("BikeSelect");
        screen->SetActive(false);
        auto& updater = screen->AddComponent<BikeSelectUpdater>();
        updater.MilesDrivenLabel = NewLabel("Miles", screen);
        for (int i = 0; i < 3; ++i) {
            BikeSelection card;
            card.BottomLabel = NewLabel("Bottom", screen);
            if (i < 2) {
                card.UnlockMethodLabel = NewLabel("Method", screen);
                SceneObject& lock = world.Create("Lock", &screen->GetTransform());
                card.LockOverlay = &lock;
            }
            updater.BikeOptions.push_back(card);
        }
        return updater;
    }

    VehicleManager* vehicles = nullptr;
    SceneObject* screen = nullptr;
};

// Opening the screen lists each vehicle: usable ones say so and drop their lock; the others show
// the miles still to drive with two decimals; the miles driven head the screen.
TEST_F(VehicleListTest, OpeningTheScreenListsEachVehiclesState) {
    BikeSelectUpdater& updater = AddScreen();
    vehicles->TotalDriveDistance = 2.456f;
    vehicles->TotalDriveDistanceSession = 0.5f;
    Prefs::SetInt("Vehicle_2", 1);  // opened in the garage
    screen->SetActive(true);

    EXPECT_EQ(updater.MilesDrivenLabel->Text(),
              "[FFEE00][b]2.46[/b][-] total miles driven\n[sup][FFBB00]0.50[-] this session[/sup]");
    const BikeSelection& first = updater.BikeOptions[0];
    const BikeSelection& second = updater.BikeOptions[1];
    const BikeSelection& third = updater.BikeOptions[2];
    EXPECT_EQ(first.BottomLabel->Text(), "Unlocked! Tap to use this car!");
    EXPECT_FALSE(first.LockOverlay->ActiveSelf());
    EXPECT_EQ(second.BottomLabel->Text(), "Drive 10.04 more miles to unlock!");
    EXPECT_EQ(second.UnlockMethodLabel->Text(), "Unlocks in\n10.04 miles");
    EXPECT_TRUE(second.LockOverlay->ActiveSelf());
    EXPECT_EQ(third.BottomLabel->Text(), "Unlocked! Tap to use this car!");

    // Money reaching the second vehicle's price makes it usable at the next refresh.
    SaveDataManager::Instance->PlayerAnalytics.PlayerMoney = 5000;
    updater.UpdateScreen();
    EXPECT_EQ(second.BottomLabel->Text(), "Unlocked! Tap to use this car!");
    EXPECT_FALSE(second.LockOverlay->ActiveSelf());
}

// Opening the vehicle screen stops the flashing of the in-game vehicle button.
TEST_F(VehicleListTest, OpeningTheScreenStopsTheButtonFlash) {
    SceneObject& buttonObject = world.Create("BikeSelectButton");
    buttonObject.AddComponent<Sprite>();
    auto& flash = buttonObject.AddComponent<TweenColor>();
    flash.style = TweenStyle::PingPong;
    AddGame([&](GameManager& game) { game.BikeSelectFlash = &flash; });
    world.Step();
    GameManager::Instance->SetIngameBikeSelectFlashState(true);
    ASSERT_TRUE(flash.IsPlaying());
    AddScreen();
    screen->SetActive(true);
    EXPECT_FALSE(flash.IsPlaying());
}

// The miles label prints both distances in the default number format when it is shown.
TEST_F(VehicleListTest, TheMilesLabelUsesTheDefaultNumberFormat) {
    vehicles->TotalDriveDistance = 12.5f;
    vehicles->TotalDriveDistanceSession = 0.125f;
    SceneObject& object = world.Create("MilesDriven");
    object.SetActive(false);
    Label& label = object.AddComponent<Label>();
    object.AddComponent<DisplayMilesDriven>();
    object.SetActive(true);
    EXPECT_EQ(label.Text(),
              "[FFEE00][b]12.5[/b][-] total miles driven\n[sup][FFBB00]0.125[-] this session[/sup]");
}

// Every registered money label shows the money ("n0") when shown and when the labels are
// refreshed through the shell's money-label role; the newest updater is the registered one.
TEST_F(VehicleListTest, MoneyLabelsRefreshTogether) {
    SaveDataManager::Instance->PlayerAnalytics.PlayerMoney = 1500;
    auto moneyLabel = [&](const std::string& name) {
        SceneObject& object = world.Create(name);
        object.AddComponent<Label>();
        return &object.AddComponent<ShowMoney>();
    };
    ShowMoney* hud = moneyLabel("Hud Money");
    ShowMoney* pause = moneyLabel("Pause Money");
    EXPECT_EQ(hud->label->Text(), "1,500");
    auto& old = world.Create("Old Labels").AddComponent<UpdateMoneyLabel>();
    world.Step();
    auto& updater = world.Create("Labels").AddComponent<UpdateMoneyLabel>();
    updater.moneyLabels = {hud, pause};
    world.Step();
    EXPECT_EQ(UpdateMoneyLabel::Instance.Get(), &updater);
    EXPECT_NE(UpdateMoneyLabel::Instance.Get(), &old);

    SaveDataManager::Instance->PlayerAnalytics.PlayerMoney = 1234567;
    MoneyLabels::Refresh();
    EXPECT_EQ(hud->label->Text(), "1,234,567");
    EXPECT_EQ(pause->label->Text(), "1,234,567");
}

}  // namespace
}  // namespace tr::test

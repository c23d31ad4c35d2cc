// The autopilot in the garage, against a small stand-in of its pages: it buys what it can pay
// for (a new vehicle first, else the police version of one it has), looks at each vehicle once
// for a new one and once more for a police version, and always
// gets back to riding, through the back button when the vehicle on show is locked and the drive
// button is out of reach.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "autopilot/Autopilot.h"

namespace tr {
namespace {

/// The garage, title and map pages as the autopilot sees them, answering its taps.
struct FakeGarage {
    struct Vehicle {
        bool open;
        bool police;
        long long price;
        long long policePrice;
    };
    std::vector<Vehicle> vehicles;
    long long money = 0;
    std::size_t shown = 0;
    std::string page = "garageScreen";
    bool notEnough = false;
    bool mapLoaded = false;

    AutopilotSight Sight() const {
        AutopilotSight sight;
        sight.scene = 0;
        sight.surveyed = true;
        sight.money = money;
        sight.pages = {page};
        std::vector<std::string> actions;
        if (notEnough) {
            sight.pages.push_back("moneyScreen");
            actions = {"Page.Hide(moneyScreen)"};  // the notice covers the garage
        } else if (page == "garageScreen") {
            const Vehicle& on = vehicles[shown];
            actions = {"Page.Show(menuScreen)", "CarSelector.MoveCar(false)", "CarSelector.MoveCar(true)"};
            // note: the drive button is out of reach while a locked vehicle is on show.
            if (on.open) actions.push_back("MenuLogic.OpenMapSelector");
            if (!on.open) actions.push_back("CarSelector.UnlockCar");
            if (on.open && !on.police) actions.push_back("CarSelector.UnlockPoliceVersion");
        } else if (page == "menuScreen") {
            actions = {"MenuLogic.OpenMapSelector", "Page.Show(garageScreen)"};
        } else if (page == "mapScreen") {
            actions = {"MenuLogic.LoadLevel(0)", "Page.Show(menuScreen)"};
        }
        float x = 10.0f;
        for (const std::string& action : actions) {
            sight.buttons.push_back({action, page, {x, 20.0f}});
            x += 100.0f;
        }
        return sight;
    }

    void Tap(const std::string& action) {
        Vehicle& on = vehicles[shown];
        auto pay = [this](long long price) {
            if (money < price) {
                notEnough = true;
                return false;
            }
            money -= price;
            return true;
        };
        if (action == "Page.Hide(moneyScreen)") notEnough = false;
        if (action == "Page.Show(menuScreen)") page = "menuScreen";
        if (action == "Page.Show(garageScreen)") page = "garageScreen";
        if (action == "MenuLogic.OpenMapSelector") page = "mapScreen";
        if (action == "MenuLogic.LoadLevel(0)") mapLoaded = true;
        if (action == "CarSelector.MoveCar(true)") shown = (shown + 1) % vehicles.size();
        if (action == "CarSelector.UnlockCar" && pay(on.price)) on.open = true;
        if (action == "CarSelector.UnlockPoliceVersion" && pay(on.policePrice)) on.police = true;
    }
};

/// Rides with `money` until the autopilot decides on the garage, then plays the stand-in's pages
/// until it loads a map (or gives up after a minute of frames). Returns the actions tapped.
std::vector<std::string> VisitGarage(Autopilot& autopilot, FakeGarage& garage) {
    AutopilotSight riding;
    riding.scene = 1;
    riding.pages = {"Ingame"};
    riding.hasVehicle = true;
    riding.money = garage.money;
    autopilot.Decide(riding);
    EXPECT_EQ(autopilot.Stats().garageVisits, 1);
    std::vector<std::string> tapped;
    for (int frame = 0; frame < 3600 && !garage.mapLoaded; ++frame) {
        const long long taps = autopilot.Stats().taps;
        autopilot.Decide(garage.Sight());
        if (autopilot.Stats().taps > taps) {
            tapped.push_back(autopilot.LastTap());
            garage.Tap(autopilot.LastTap());
        }
    }
    return tapped;
}

long long Count(const std::vector<std::string>& list, const std::string& item) {
    return std::count(list.begin(), list.end(), item);
}

// Street Hornet and Dune Runner open, three more locked (the garage's own prices).
FakeGarage TwoBikesOpen(long long money) {
    FakeGarage garage;
    garage.vehicles = {{true, false, 0, 1000},
                       {true, false, 15000, 8000},
                       {false, false, 60000, 20000},
                       {false, false, 15000, 12000},
                       {false, false, 150000, 50000}};
    garage.money = money;
    return garage;
}

TEST(AutopilotGarage, BuysANewVehicleItCanPayForBeforeAnyPoliceVersionElseThePoliceVersionAndRidesOn) {
    struct Case {
        const char* what;
        long long garageMoney;  // 0: the default
        int money;
        bool newBought;  // the locked vehicle of 15,000
        bool policeBought;
        int moneyAfter;
        long long spent;
    } cases[] = {
        {"enough for a new vehicle", 0, 15005, true, false, 5, 15000},
        // note: no new vehicle it can pay for (the cheapest costs 15,000).
        {"enough for a police version only", 14000, 14005, false, true, 13005, 1000},
    };
    for (const Case& c : cases) {
        AutopilotSettings settings;
        if (c.garageMoney > 0) settings.garageMoney = c.garageMoney;
        Autopilot autopilot(settings);
        FakeGarage garage = TwoBikesOpen(c.money);
        VisitGarage(autopilot, garage);
        EXPECT_TRUE(garage.mapLoaded) << c.what;
        EXPECT_EQ(garage.vehicles[3].open, c.newBought) << c.what;
        EXPECT_EQ(garage.vehicles[0].police, c.policeBought) << c.what;
        EXPECT_EQ(garage.money, c.moneyAfter) << c.what;
        EXPECT_EQ(autopilot.Stats().purchases, 1) << c.what;
        EXPECT_EQ(autopilot.Stats().spent, c.spent) << c.what;
    }
}

TEST(AutopilotGarage, WithNothingToAffordItTriesEachVehicleOnceAndLeavesThroughTheBackButton) {
    AutopilotSettings settings;
    settings.garageMoney = 500;
    Autopilot autopilot(settings);
    FakeGarage garage = TwoBikesOpen(900);
    garage.vehicles[0].police = true;
    const std::vector<std::string> tapped = VisitGarage(autopilot, garage);
    ASSERT_TRUE(garage.mapLoaded) << "still on " << garage.page << " showing vehicle " << garage.shown;
    EXPECT_EQ(autopilot.Stats().purchases, 0);
    EXPECT_EQ(garage.money, 900);
    // A try at each vehicle's buy button (the first has nothing left to buy), then on to the next:
    // never the same one twice in a row.
    const long long tries =
        Count(tapped, "CarSelector.UnlockCar") + Count(tapped, "CarSelector.UnlockPoliceVersion");
    EXPECT_GE(tries, 4);
    EXPECT_EQ(Count(tapped, "Page.Hide(moneyScreen)"), tries);
    for (std::size_t i = 1; i < tapped.size(); ++i)
        EXPECT_FALSE(tapped[i] == tapped[i - 1] && tapped[i].starts_with("CarSelector.Unlock")) << i;
    // The last vehicle on show is locked: out through the title menu.
    EXPECT_EQ(Count(tapped, "Page.Show(menuScreen)"), 1);
}

}  // namespace
}  // namespace tr

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "core/MenuLogic.h"
#include "core/ShellTest.h"
#include "menus/CarInfo.h"
#include "menus/CarSelector.h"
#include "platform/render/Material.h"
#include "platform/render/MeshRenderer.h"
#include "platform/ui/Button.h"
#include "platform/ui/NumberFormat.h"
#include "platform/ui/Sprite.h"

namespace tr::test {
namespace {

/// What opens one garage vehicle.
struct CarSpec {
    std::string key;
    int price = 1000;
    int policePrice = 500;
    int rewardCount = 0;  // > 0: opens by adverts
    int miles = 0;        // > 0: opens by miles
    bool buggati = false;
};

/// The garage on the menu logic's object, as the menu scene has it: the menu with its
/// not-enough-money notice, the advert manager, the reward message panel, and one vehicle object
/// for each vehicle described above (a body with four paint slots and a hidden light bar).
class GarageTest : public ShellTest {
protected:
    GarageTest() {
        AddSave();
        AddReadyAnalytics();
    }

    SceneObject* Page(const std::string& name, bool active, SceneObject* parent = nullptr) {
        SceneObject& made = world.Create(name, parent ? &parent->GetTransform() : nullptr);
        made.SetActive(active);
        return &made;
    }

    void AddCar(const CarSpec& spec, bool shown) {
        SceneObject& car = *Page(spec.key, shown);
        auto& info = car.AddComponent<CarInfo>();
        info.carName = spec.key;
        info.price = spec.price;
        info.policePrice = spec.policePrice;
        info.canUnlockByReward = spec.rewardCount > 0;
        info.rewardCount = spec.rewardCount;
        info.canUnlockByMiles = spec.miles > 0;
        info.needsMeleToUnlock = spec.miles;
        info.speed = 0.8f;
        info.handling = 0.4f;
        info.offroad = 0.2f;
        info.buggati = spec.buggati;
        info.standartMat = Material::Create(spec.key + "Paint", Color(0.8f, 0.1f, 0.1f));
        info.policeVersion = Material::Create("Police", Color::White());
        info.buggatiExtraMat = Material::Create("Stripe", Color(0.0f, 0.0f, 0.5f));
        auto& body = world.Create("Body", &car.GetTransform()).AddComponent<MeshRenderer>();
        body.SetMaterials({info.standartMat, Material::Create("Trim", Color::Black()),
                           Material::Create("Chrome", Color::White()), accent});
        info.body = &body;
        info.siren = Page("Siren", false, &car);
        selector->cars.emplace_back(&car);
    }

    Sprite* Bar(const std::string& name) {
        auto& bar = world.Create(name).AddComponent<Sprite>();
        bar.SetType(SpriteType::Filled);
        bar.SetFillAmount(0.0f);
        return &bar;
    }

    CarSelector& Build(const std::vector<CarSpec>& specs, int money = 0) {
        SaveDataManager::Instance->PlayerAnalytics.PlayerMoney = money;
        ads = &AddAds();
        message = &AddRewardMessage();
        SceneObject& object = world.Create("MenuLogic");
        object.SetActive(false);
        menu = &object.AddComponent<MenuLogic>();
        menu->moneyScreen = Page("NotEnoughMoney", false);
        menu->moneyLabel = &world.Create("Money").AddComponent<Label>();
        selector = &object.AddComponent<CarSelector>();
        for (std::size_t i = 0; i < specs.size(); ++i)
            AddCar(specs[i], i == 0);
        SceneObject& drive = *Page("Drive", true);
        drive.AddComponent<Sprite>().SetSize(100.0f, 50.0f);
        selector->driveBtn = &drive.AddComponent<Button>();
        selector->lockPanel = Page("Lock", false);
        selector->watchRewardBtn = Page("WatchReward", false, selector->lockPanel.Get());
        selector->buyPoliceBtn = Page("BuyPolice", false);
        selector->selectPoliceBtn = Page("SelectPolice", false);
        selector->speedImg = Bar("Speed");
        selector->handImg = Bar("Handling");
        selector->offImg = Bar("Offroad");
        selector->priceLabel = &world.Create("Price").AddComponent<Label>();
        selector->rewardLabel = &world.Create("Reward").AddComponent<Label>();
        selector->policePriceLabel = &world.Create("PolicePrice").AddComponent<Label>();
        selector->milesLabel = &world.Create("Miles").AddComponent<Label>();
        object.SetActive(true);
        world.Step();
        return *selector;
    }

    /// A rewarded advert loaded and ready to show.
    void LoadAdvert() {
        ads->LoadRewardAd(false);
        world.Step();
        fake->LastRewarded()->RaiseLoaded();
        world.Step();
        ASSERT_TRUE(ads->rewardIsReady);
    }

    /// The garage's advert button pressed and the advert watched to the end and closed.
    void WatchAdvertForCar() {
        LoadAdvert();
        menu->PressShowReward(true);
        world.Step();
        auto rewarded = fake->LastRewarded();
        rewarded->RaiseEarnedReward({"coins", 1.0});
        world.Step();
        rewarded->RaiseClosed();
        world.Step(2);
    }

    CarInfo& Shown() const { return *selector->CurrentInfo(); }
    bool Locked() const { return selector->lockPanel->ActiveSelf(); }
    bool Drivable() const { return selector->driveBtn->Interactable(); }
    bool LooksPolice(const CarInfo& info) const {
        return info.body->GetMaterial(info.materialNumber) == info.policeVersion && info.siren->ActiveSelf();
    }
    bool PoliceChosen() const { return SaveDataManager::Instance->PlayerAnalytics.selectedPoliceVersion; }
    int Money() const { return SaveDataManager::Instance->PlayerAnalytics.PlayerMoney; }

    std::shared_ptr<Material> accent = Material::Create("Accent", Color::Black());
    AdMob_Manager* ads = nullptr;
    RewardAdMessage* message = nullptr;
    MenuLogic* menu = nullptr;
    CarSelector* selector = nullptr;
};

const std::vector<CarSpec> kThreeCars = {{.key = "Bike_A", .price = 0}, {.key = "Bike_B"}, {.key = "Car_C"}};

// Browsing wraps at both ends and shows exactly one vehicle at a time.
TEST_F(GarageTest, BrowsingWrapsAtBothEnds) {
    Build(kThreeCars);
    struct Row {
        int from;
        bool forward;
        int to;
    };
    const Row rows[] = {
        {0, true, 1},   // an ordinary step
        {2, true, 0},   // forward from the last shows the first
        {0, false, 2},  // backward from the first shows the last
        {1, false, 0},
    };
    for (const Row& row : rows) {
        while (selector->currentCar != row.from)
            selector->MoveCar(true);
        selector->MoveCar(row.forward);
        EXPECT_EQ(selector->currentCar, row.to) << "from " << row.from;
        for (int i = 0; i < 3; ++i)
            EXPECT_EQ(selector->cars[static_cast<std::size_t>(i)]->ActiveSelf(), i == row.to);
    }
}

// A locked vehicle shows its price and the lock, and cannot be driven; only an open one is
// stored as the vehicle to ride.
TEST_F(GarageTest, OnlyAnOpenVehicleIsStoredAsTheOneToRide) {
    Build(kThreeCars);
    Prefs::SetInt("Bike_A", 1);
    selector->CheckCarOpen();
    EXPECT_FALSE(Locked());
    EXPECT_TRUE(Drivable());
    EXPECT_EQ(Prefs::GetInt(CarSelector::kCarKey, -1), 0);

    selector->MoveCar(true);
    EXPECT_TRUE(Locked());
    EXPECT_FALSE(Drivable());
    EXPECT_EQ(selector->priceLabel->Text(), "1,000");
    EXPECT_FALSE(selector->buyPoliceBtn->ActiveSelf());
    EXPECT_EQ(Prefs::GetInt(CarSelector::kCarKey, -1), 0) << "a locked vehicle is not stored";
}

// The garage opens on the stored vehicle; a stored index the garage does not have falls back to
// the first vehicle with a warning.
TEST_F(GarageTest, StartShowsTheStoredVehicle) {
    Prefs::SetInt(CarSelector::kCarKey, 2);
    Prefs::SetFloat(CarSelector::kDriveDistanceKey, 12.5f);
    Build(kThreeCars);
    EXPECT_EQ(selector->currentCar, 2);
    EXPECT_FALSE(selector->cars[0]->ActiveSelf());
    EXPECT_TRUE(selector->cars[2]->ActiveSelf());
    EXPECT_FLOAT_EQ(selector->TotalDriveDistance, 12.5f);
}

TEST_F(GarageTest, AStoredVehicleOutOfRangeShowsTheFirst) {
    Prefs::SetInt(CarSelector::kCarKey, 7);
    Build(kThreeCars);
    EXPECT_EQ(selector->currentCar, 0);
    EXPECT_TRUE(selector->cars[0]->ActiveSelf());
    EXPECT_TRUE(world.LogContains("Stored garage vehicle 7 does not exist"));
}

// The rating bars fill to the shown vehicle's ratings over half a second.
TEST_F(GarageTest, RatingBarsFillOverHalfASecond) {
    Build(kThreeCars);
    world.StepSeconds(0.2f);
    EXPECT_GT(selector->speedImg->FillAmount(), 0.0f);
    EXPECT_LT(selector->speedImg->FillAmount(), 0.8f);
    world.StepSeconds(0.4f);
    EXPECT_FLOAT_EQ(selector->speedImg->FillAmount(), 0.8f);
    EXPECT_FLOAT_EQ(selector->handImg->FillAmount(), 0.4f);
    EXPECT_FLOAT_EQ(selector->offImg->FillAmount(), 0.2f);
}

// Buying with money: enough money opens and stores the vehicle and offers the police version;
// too little opens the notice and changes nothing.
TEST_F(GarageTest, BuyingTakesThePriceOrShowsTheNotice) {
    struct Row {
        int money;
        bool opens;
        int moneyAfter;
    };
    const Row rows[] = {
        {1000, true, 0},     // exactly the price: bought, nothing left
        {2500, true, 1500},  // the rest is kept
        {999, false, 999},   // one short: the notice, nothing taken
    };
    Build({{.key = "Bike_B"}});
    for (const Row& row : rows) {
        SCOPED_TRACE(row.money);
        Prefs::DeleteKey("Bike_B");
        Prefs::DeleteKey(CarSelector::kCarKey);
        SaveDataManager::Instance->PlayerAnalytics.PlayerMoney = row.money;
        Shown().unlocked = false;
        menu->moneyScreen->SetActive(false);
        selector->CheckCarOpen();
        selector->UnlockCar();
        EXPECT_EQ(Money(), row.moneyAfter);
        EXPECT_EQ(Shown().unlocked, row.opens);
        EXPECT_EQ(Prefs::GetInt("Bike_B", 0), row.opens ? 1 : 0);
        EXPECT_EQ(menu->moneyScreen->ActiveSelf(), !row.opens);
        EXPECT_EQ(Locked(), !row.opens);
        EXPECT_EQ(Drivable(), row.opens);
        EXPECT_EQ(selector->buyPoliceBtn->ActiveSelf(), row.opens);
        if (row.opens) {
            EXPECT_EQ(selector->policePriceLabel->Text(), "UPGRADE \n500");
            EXPECT_EQ(Prefs::GetInt(CarSelector::kCarKey, -1), 0);
            EXPECT_EQ(menu->moneyLabel->Text(), FormatN0(row.moneyAfter));
        }
    }
}

// The police version: too little money shows the notice; buying stores 2, puts the police look
// on and offers the toggle, which switches look and stored choice back and forth.
TEST_F(GarageTest, ThePoliceVersionIsBoughtThenToggled) {
    Prefs::SetInt("Bike_B", 1);
    Build({{.key = "Bike_B", .policePrice = 700}}, 699);
    ASSERT_TRUE(selector->buyPoliceBtn->ActiveSelf());
    EXPECT_EQ(selector->policePriceLabel->Text(), "UPGRADE \n700");
    selector->UnlockPoliceVersion();
    EXPECT_TRUE(menu->moneyScreen->ActiveSelf());
    EXPECT_EQ(Money(), 699);
    EXPECT_EQ(Prefs::GetInt("Bike_B", 0), 1);

    SaveDataManager::Instance->PlayerAnalytics.PlayerMoney = 700;
    selector->UnlockPoliceVersion();
    EXPECT_EQ(Money(), 0);
    EXPECT_EQ(Prefs::GetInt("Bike_B", 0), 2);
    EXPECT_TRUE(Shown().unlockedPolice);
    EXPECT_TRUE(LooksPolice(Shown()));
    EXPECT_TRUE(PoliceChosen());
    EXPECT_FALSE(selector->buyPoliceBtn->ActiveSelf());
    EXPECT_TRUE(selector->selectPoliceBtn->ActiveSelf());

    selector->PressSelectPolice();
    EXPECT_FALSE(LooksPolice(Shown()));
    EXPECT_EQ(Shown().body->GetMaterial(0), Shown().standartMat);
    EXPECT_FALSE(PoliceChosen());
    selector->PressSelectPolice();
    EXPECT_TRUE(LooksPolice(Shown()));
    EXPECT_TRUE(PoliceChosen());

    // Refreshing a vehicle whose police version is bought offers the toggle, not the upgrade.
    selector->CheckCarOpen();
    EXPECT_TRUE(selector->selectPoliceBtn->ActiveSelf());
    EXPECT_FALSE(selector->buyPoliceBtn->ActiveSelf());
}

// Leaving a vehicle in its police look by browsing puts its normal look back (the second police
// paint of a two-paint model too) and clears the stored police choice.
TEST_F(GarageTest, BrowsingAwayResetsThePoliceLook) {
    Prefs::SetInt("Car_C", 2);
    Build({{.key = "Car_C", .buggati = true}, {.key = "Bike_B"}});
    selector->PressSelectPolice();
    CarInfo& car = Shown();
    ASSERT_TRUE(LooksPolice(car));
    EXPECT_EQ(car.body->GetMaterial(CarInfo::kBuggatiSlot), car.buggatiExtraMat);

    selector->MoveCar(true);
    EXPECT_EQ(car.body->GetMaterial(car.materialNumber), car.standartMat);
    EXPECT_EQ(car.body->GetMaterial(CarInfo::kBuggatiSlot), car.standartMat);
    EXPECT_FALSE(car.siren->ActiveSelf());
    EXPECT_FALSE(PoliceChosen());
    EXPECT_FALSE(SaveDataManager::Instance->PlayerAnalytics.selectedPoliceVersion);
}

// The police look chosen in an earlier visit is shown again when the garage opens on it.
TEST_F(GarageTest, AChosenPoliceLookShowsWhenTheGarageOpens) {
    Prefs::SetInt("Bike_B", 2);
    SaveDataManager::Instance->PlayerAnalytics.selectedPoliceVersion = true;
    Build({{.key = "Bike_B"}});
    EXPECT_TRUE(LooksPolice(Shown()));
    EXPECT_TRUE(PoliceChosen());
}

// Adverts: the counter counts down from the needed number, stored under carName + "Ads", and the
// last advert opens the vehicle; each one shows the car reward message.
TEST_F(GarageTest, WatchedAdvertsCountDownAndTheLastOneOpens) {
    struct Row {
        int needed;
        std::vector<std::string> offers;  // the advert button's text before each advert
    };
    const Row rows[] = {
        {3,
         {"Watch: 3 \n reward ads to unlock car", "Watch: 2 \n reward ads to unlock car",
          "Watch: 1 \n reward ads to unlock car"}},
        {1, {"Watch: 1 \n reward ads to unlock car"}},  // opens on the first advert
    };
    Build({{.key = "Bike_A", .price = 0},
           {.key = "Bike_Ads3", .rewardCount = 3},
           {.key = "Bike_Ads1", .rewardCount = 1}});
    for (const Row& row : rows) {
        SCOPED_TRACE(row.needed);
        selector->MoveCar(true);
        const std::string key = Shown().GetObject().Name();
        for (std::size_t i = 0; i < row.offers.size(); ++i) {
            LoadAdvert();
            selector->CheckCarOpen();
            ASSERT_TRUE(selector->watchRewardBtn->ActiveSelf());
            EXPECT_EQ(selector->rewardLabel->Text(), row.offers[i]);
            EXPECT_TRUE(Locked());
            message->adsMessage->SetActive(false);
            WatchAdvertForCar();
            EXPECT_TRUE(message->adsMessage->ActiveSelf());
            EXPECT_EQ(message->messageHeaderN->Text(), RewardAdMessage::kCarHeader);
            const bool last = i + 1 == row.offers.size();
            EXPECT_EQ(Prefs::GetInt(key, 0), last ? 1 : 0);
            if (!last) {
                EXPECT_EQ(Prefs::GetInt(key + "Ads", -1), row.needed - 1 - static_cast<int>(i));
            }
        }
        EXPECT_FALSE(Locked());
        EXPECT_TRUE(Drivable());
        EXPECT_FALSE(selector->watchRewardBtn->ActiveSelf());
        EXPECT_EQ(Prefs::GetInt(CarSelector::kCarKey, -1), selector->currentCar);
        EXPECT_TRUE(ads->rewardIsLoading) << "the next advert loads";
    }
}

// The advert button stays hidden while no rewarded advert is ready, and appears once one loads.
TEST_F(GarageTest, TheAdvertButtonWaitsForAReadyAdvert) {
    Build({{.key = "Bike_Ads", .rewardCount = 2}});
    ASSERT_FALSE(ads->rewardIsReady);
    selector->CheckCarOpen();
    EXPECT_TRUE(Locked());
    EXPECT_FALSE(selector->watchRewardBtn->ActiveSelf());
    LoadAdvert();
    EXPECT_TRUE(selector->watchRewardBtn->ActiveSelf());
    EXPECT_EQ(selector->rewardLabel->Text(), "Watch: 2 \n reward ads to unlock car");
}

// Miles open a vehicle once the stored distance reaches them; the opening is never stored under
// the vehicle's key, so it is decided again from the distance every time.
TEST_F(GarageTest, MilesOpenAVehicleWithoutStoringIt) {
    struct Row {
        float driven;
        bool open;
    };
    const Row rows[] = {
        {49.99f, false},  // just short
        {50.0f, true},    // exactly the miles needed
        {120.0f, true},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.driven);
        Prefs::SetFloat(CarSelector::kDriveDistanceKey, row.driven);
        if (!selector) Build({{.key = "Bike_Miles", .miles = 50}});
        selector->Start();
        EXPECT_EQ(!Locked(), row.open);
        EXPECT_EQ(Drivable(), row.open);
        EXPECT_FALSE(Prefs::HasKey("Bike_Miles"));
        if (!row.open) {
            EXPECT_EQ(selector->milesLabel->Text(), "or drive 0.01 more miles");
        }
    }
}

}  // namespace
}  // namespace tr::test

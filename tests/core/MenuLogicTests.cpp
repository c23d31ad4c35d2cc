/*
 * Drives the main menu through a fake advert service and a hand-stepped world, checking what the
 * player sees, what is saved and which scene loads. Each test sets preferences, the date source or
 * input doubles first, then calls Build, because the menu reads several of them as it starts.
 * After that it calls menu methods or raises advert events, and steps the world so that their
 * effects arrive before the expectations run. Adverts, money and the reward offer meet in
 * WatchOneRewardedAdvert, which plays a whole advert from offer to close.
 */
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "core/DailyReward.h"
#include "core/MenuLogic.h"
#include "core/ShellDoubles.h"
#include "core/ShellTest.h"
#include "platform/net/UrlOpener.h"
#include "platform/scene/Application.h"
#include "platform/scene/Engine.h"
#include "platform/ui/NumberFormat.h"

namespace tr::test {
namespace {

/// The main-menu scene: its pages, the reward panel, the advert manager, and a game scene that
/// only notes it was loaded.
class MenuLogicTest : public ShellTest {
protected:
    MenuLogicTest() {
        AddSave();
        AddReadyAnalytics();
        // Loading "Game" runs this callback instead of a real scene. It writes to the fixture, and
        // nothing sets the flag back, so it can witness one load per test.
        world.GetEngine().Scenes().RegisterScene(1, "Game", [this](Scene&) { gameLoaded = true; });
    }

    // Call this before using ads, message or menu, which are null until then. The menu's object
    // stays inactive while its pages and labels are wired, so the menu starts with its fields
    // already set; the step then lets that start finish. configure runs after the default wiring
    // and can therefore replace it; left empty, it is skipped.
    MenuLogic& Build(const std::function<void(MenuLogic&)>& configure = {}) {
        ads = &AddAds();
        message = &AddRewardMessage();
        SceneObject& object = world.Create("MenuLogic");
        object.SetActive(false);
        menu = &object.AddComponent<MenuLogic>();
        auto page = [&](const char* name, bool active) {
            SceneObject& made = world.Create(name);
            made.SetActive(active);
            return &made;
        };
        menu->menuScreen = page("Menu", true);
        menu->mapScreen = page("Maps", false);
        menu->shopScreen = page("Shop", false);
        menu->moneyScreen = page("NotEnoughMoney", false);
        menu->backScreen = page("Back", false);
        menu->loadingAdsScreen = page("LoadingAds", false);
        menu->megonaLockButton = page("Lock", true);
        menu->rewardButton = page("RewardButton", false);
        menu->moneyLabel = &world.Create("Money").AddComponent<Label>();
        menu->rewardLabelValue = &world.Create("RewardValue").AddComponent<Label>();
        if (configure) configure(*menu);
        object.SetActive(true);
        world.Step();
        return *menu;
    }

    /// One rewarded advert offered, watched to the end and closed, as the player sees it.
    /// Returns the offer's text, or "" when no offer showed.
    std::string WatchOneRewardedAdvert() {
        // Opening the shop is what brings the offer up to date, so each call begins here, even if
        // the shop is already open.
        menu->OpenShop();
        world.Step();
        fake->LastRewarded()->RaiseLoaded();
        world.Step();
        // Without an offer the advert is neither shown nor paid, so the caller can expect
        // unchanged money.
        if (!menu->rewardButton->ActiveSelf()) return "";
        std::string offer = menu->rewardLabelValue->Text();
        menu->PressShowReward(false);
        world.Step();
        // Held in a local because closing an advert starts loading the next one, after which
        // LastRewarded() returns a different object. The earned and closed events must both reach
        // the advert that was shown.
        auto rewarded = fake->LastRewarded();
        // The 1.0 here does not set the payment: the player is credited with the menu's own
        // amount, such as 1000 for the first advert of a day.
        rewarded->RaiseEarnedReward({"coins", 1.0});
        world.Step();
        rewarded->RaiseClosed();
        world.Step(2);
        return offer;
    }

    // Reads the balance in memory, not the stored one; a test about saving must call LoadData
    // first.
    int Money() const { return SaveDataManager::Instance->PlayerAnalytics.PlayerMoney; }

    AdMob_Manager* ads = nullptr;
    RewardAdMessage* message = nullptr;
    MenuLogic* menu = nullptr;
    bool gameLoaded = false;
};

TEST_F(MenuLogicTest, StartingTheMenuSetsUpTheDeviceTheMoneyAndTheBanner) {
    // Set before Build, since the label is filled in while the menu starts.
    SaveDataManager::Instance->PlayerAnalytics.PlayerMoney = 1234567;
    Build();
    EXPECT_EQ(MenuLogic::Instance.Get(), menu);
    EXPECT_EQ(AdMob_Manager::Callouts().MenuController(), menu);
    EXPECT_TRUE(Application::NeverSleep());
    EXPECT_TRUE(Application::RunInBackground());
    EXPECT_EQ(Application::TargetFrameRate(), 60);
    EXPECT_EQ(menu->moneyLabel->Text(), "1,234,567");
    EXPECT_FALSE(ads->bannerWantedVisible);  // no consent yet: no banner
}

TEST_F(MenuLogicTest, WithConsentTheBannerShowsAtStart) {
    Prefs::SetInt(AdMob_Manager::PREF_PERSONALISATION, 1);
    Build();
    EXPECT_TRUE(ads->bannerWantedVisible);
}

TEST_F(MenuLogicTest, RewardsShrinkDuringADayUntilTheOfferGoesAndComeBackTheNextDay) {
    std::string today = "07/01";
    // The lambda captures today by reference, so assigning a new date further down moves the
    // calendar without installing another source.
    DailyReward::SetTodaySource([&] { return today; });
    Build();
    // Each amount is 70% of the one before, with the fraction dropped: 343 gives 240.1, paid as
    // 240, and 56 gives 39.2, which falls under the minimum of 50.
    const int amounts[] = {1000, 700, 490, 343, 240, 168, 117, 81, 56};
    int money = 0;
    for (int amount : amounts) {
        EXPECT_EQ(WatchOneRewardedAdvert(), "+" + std::to_string(amount));
        money += amount;
        EXPECT_EQ(Money(), money);
        EXPECT_EQ(menu->moneyLabel->Text(), FormatN0(money));
        // The close that follows a paid advert leaves the money message on screen.
        EXPECT_EQ(message->messageMainN->Text(), RewardAdMessage::MoneyBody(amount));
        // The used offer goes; the next advert is loading.
        EXPECT_FALSE(menu->rewardButton->ActiveSelf());
        EXPECT_TRUE(ads->rewardIsLoading);
    }
    EXPECT_EQ(WatchOneRewardedAdvert(), "");  // 39 is below 50: no tenth offer
    EXPECT_EQ(Money(), money);

    today = "07/02";
    EXPECT_EQ(WatchOneRewardedAdvert(), "+1000");
    // money still holds the first day's total of 3195, so the balance expected here is 4195.
    EXPECT_EQ(Money(), money + 1000);
}

TEST_F(MenuLogicTest, AStoredAmountOfAnotherDayIsIgnored) {
    DailyReward::SetTodaySource([] { return "12/31"; });
    // The stored 81 would be offered if the date were not compared; as 12/30 differs from 12/31,
    // the day starts again at 1000.
    Prefs::SetString(DailyReward::kLastDateKey, "12/30");
    Prefs::SetInt(DailyReward::kRewardValueKey, 81);
    Build();
    EXPECT_EQ(WatchOneRewardedAdvert(), "+1000");
}

TEST_F(MenuLogicTest, TheMoneyMessageShowsWhenTheAdvertPays) {
    Build();
    // Sets the amount directly and skips the advert. The message must name the 490 being paid,
    // although rewardValue has already dropped to 343 by the time it is checked.
    menu->rewardValue = 490;
    menu->GetReward();
    EXPECT_TRUE(message->adsMessage->ActiveSelf());
    EXPECT_EQ(message->messageHeaderN->Text(), "Money Rewarded!");
    EXPECT_EQ(message->messageMainN->Text(),
              "You've just have been rewarded +490for watching a reward advert");
    EXPECT_EQ(menu->rewardValue, 343);
}

TEST_F(MenuLogicTest, ClosingAnAdvertBeforeTheEndSaysSoAndLoadsTheNext) {
    Build();
    menu->OpenShop();
    world.Step();
    fake->LastRewarded()->RaiseLoaded();
    world.Step();
    menu->PressShowReward(false);
    world.Step();
    // No earned event is raised before the close, which is what makes this a cancelled advert. The
    // pointer is kept to show that a different advert has replaced it.
    auto rewarded = fake->LastRewarded();
    rewarded->RaiseClosed();
    world.Step(2);
    EXPECT_EQ(Money(), 0);
    EXPECT_EQ(message->messageHeaderN->Text(), "Reward Advert Cancelled!");
    EXPECT_EQ(message->messageMainN->Text(),
              "Sorry but you must watch the full advert to receive a reward ! No Cash has been rewarded");
    EXPECT_TRUE(ads->rewardIsLoading);
    EXPECT_NE(fake->LastRewarded(), rewarded);
}

TEST_F(MenuLogicTest, AnAdvertWatchedForAVehicleCountsTowardsItsUnlock) {
    Build();
    auto& unlock = menu->GetObject().AddComponent<FakeVehicleUnlock>();
    // Passing true directs the reward to the vehicle unlock on the menu's object, so GetReward
    // adds a watched advert and no money.
    menu->PressShowReward(true);
    menu->GetReward();
    EXPECT_EQ(unlock.watched, 1);
    EXPECT_EQ(Money(), 0);
    EXPECT_FALSE(ads->rewardIsReady);
}

TEST_F(MenuLogicTest, TheSecondMapCostsExactly500000) {
    Build();
    struct Row {
        int money;
        bool bought;
    };
    const Row rows[] = {
        {499999, false},  // one short: the money screen opens, nothing is stored
        {500000, true},   // exactly the price: bought, nothing left
    };
    // The failing row has to come first, because a purchase is stored and would still count in the
    // next row.
    for (const Row& row : rows) {
        SaveDataManager& save = *SaveDataManager::Instance;
        save.PlayerAnalytics.PlayerMoney = row.money;
        save.SaveData();
        // The 499999 row leaves the shop open, which would spoil the next row's check that a
        // successful purchase does not open it.
        menu->shopScreen->SetActive(false);
        menu->OpenMapSelector();
        EXPECT_TRUE(menu->megonaLockButton->ActiveSelf());
        menu->BuyMegonaMap();
        // Reloading makes the checks below read what was stored rather than what the purchase left
        // in memory.
        save.LoadData();
        EXPECT_EQ(save.PlayerAnalytics.mapPurchased, row.bought) << row.money;
        EXPECT_EQ(save.PlayerAnalytics.PlayerMoney, row.bought ? 0 : row.money) << row.money;
        EXPECT_EQ(menu->megonaLockButton->ActiveSelf(), !row.bought) << row.money;
        EXPECT_EQ(menu->shopScreen->ActiveSelf(), !row.bought) << row.money;
    }
    EXPECT_EQ(menu->moneyLabel->Text(), "0");
    menu->OpenMapSelector();
    EXPECT_FALSE(menu->megonaLockButton->ActiveSelf());
}

TEST_F(MenuLogicTest, TheBackKeyTogglesTheBackScreenAndTheBanner) {
    Prefs::SetInt(AdMob_Manager::PREF_PERSONALISATION, 1);
    FakeInput& input = AddDouble<FakeInput>("Input");
    Build();
    const struct {
        const char* name;
        bool pad;
    } keys[] = {
        {"Escape", false},   // the desktop's back key
        {"pad Back", true},  // a controller's (or a TV remote's) back button
    };
    for (const auto& key : keys) {
        SCOPED_TRACE(key.name);
        auto press = [&] {
            if (key.pad) {
                input.back = true;
            } else {
                world.Script().TapKey(KeyCode::Escape);
            }
            world.Step(2);
        };
        // The previous key's pass ends with this flag true, and the menu would then ignore the
        // first press.
        ads->intIsVisible = false;
        press();
        EXPECT_TRUE(menu->backScreen->ActiveSelf());
        EXPECT_FALSE(ads->bannerWantedVisible);
        press();
        EXPECT_FALSE(menu->backScreen->ActiveSelf());
        EXPECT_TRUE(ads->bannerWantedVisible);
        // The back key that closes a full-screen advert is the advert's.
        ads->intIsVisible = true;
        // The back screen is closed at this point, so a press the menu failed to ignore would open
        // it.
        press();
        EXPECT_FALSE(menu->backScreen->ActiveSelf());
    }
}

TEST_F(MenuLogicTest, ChoosingAMapStoresItAndLoadsTheGame) {
    Build();
    menu->LoadLevel(1);
    world.Step();
    EXPECT_EQ(Prefs::GetInt("Map"), 1);
    EXPECT_TRUE(gameLoaded);
}

TEST_F(MenuLogicTest, WaitingForAdvertsLoadsTheGameFourSecondsLater) {
    Build();
    menu->StartRoutine(menu->WaitForLoadAds());
    // 3.9 seconds and then 0.2 more bracket the four-second wait, leaving a tenth of a second on
    // either side for frame steps.
    world.StepSeconds(3.9f);
    EXPECT_FALSE(gameLoaded);
    EXPECT_FALSE(ads->intWantedVisible);  // loaded behind its wait screen, not shown
    world.StepSeconds(0.2f);
    EXPECT_TRUE(gameLoaded);
}

TEST_F(MenuLogicTest, TheLoadingOverlayFollowsTheAdvertManager) {
    Build();
    // Drops the current advert so that the press below finds none ready and has to wait for a
    // load.
    ads->DestroyRewardAd();
    menu->PressShowReward(false);  // nothing ready yet: the overlay shows while it loads
    EXPECT_TRUE(menu->loadingAdsScreen->ActiveSelf());
    world.Step();
    // A failed load must also take the overlay down, or the player would be stuck behind it.
    fake->LastRewarded()->RaiseFailedToLoad("no fill");
    world.Step();
    EXPECT_FALSE(menu->loadingAdsScreen->ActiveSelf());
}

TEST_F(MenuLogicTest, QuitAndRate) {
    auto opener = std::make_shared<LoggingUrlOpener>();
    // The logging opener records the address instead of launching a browser.
    UrlOpener::SetCurrent(opener);
    Build();
    menu->OpenRateLink();
    EXPECT_EQ(opener->LastUrl(), "https://store.torusrider.invalid/store/apps/details?id=com.example");
    menu->QuitGame();
    EXPECT_TRUE(world.GetEngine().QuitRequested());
}

}  // namespace
}  // namespace tr::test

/*
 * Covers the fuel tank from draining to refuelling, together with the bar, the pause and the
 * screens it drives. The fixture builds pages, game manager and bar first, wires the fuel manager
 * while it is inactive, and switches to the in-game screen after one step. Running low freezes the
 * game and opens the out-of-fuel screen; the refuel button leads back to riding after a wait in
 * real time. Tests drain in small amounts or set the level directly to reach each case.
 */
#include <gtest/gtest.h>

#include "core/GameManager.h"
#include "core/ScreenManager.h"
#include "fixtures/TestWorld.h"
#include "platform/core/Time.h"
#include "platform/ui/Label.h"
#include "platform/ui/Sprite.h"
#include "riding/FuelManager.h"
#include "riding/RefuelingButton.h"

namespace tr::test {
namespace {

/// The fuel manager with its bar, the screens (one page per screen) and the game manager.
class FuelTest : public ::testing::Test {
protected:
    FuelTest() : world(TestWorld::Options{.fakeSdks = true}) {
        SceneObject& screenObject = world.Create("Screens");
        screenObject.SetActive(false);
        screens = &screenObject.AddComponent<ScreenManager>();
        // Pages are added in enum order because the list is indexed by screen type; a skipped
        // entry would shift the screens after it.
        for (int i = 0; i < kScreenTypeCount; ++i) {
            SceneObject& page =
                world.Create(ToString(static_cast<ScreenType>(i)), &screenObject.GetTransform());
            page.SetActive(false);
            screens->ScreenObj.emplace_back(&page);
        }
        screenObject.SetActive(true);
        game = &world.Create("Game").AddComponent<GameManager>();
        track = &world.Create("Track").AddComponent<Sprite>();
        track->SetWidth(200.0f);
        bar = &world.Create("Bar", &track->GetTransform()).AddComponent<Sprite>();
        bar->SetAnchor(track);
        gauge = &world.Create("Gauge");
        SceneObject& object = world.Create("Fuel");
        object.SetActive(false);
        fuel = &object.AddComponent<FuelManager>();
        // The bar and gauge are assigned before activation, so they are already there when the
        // manager wakes.
        fuel->FuelbarForeground = bar;
        fuel->FuelContainer = gauge;
        object.SetActive(true);
        world.Step();
        screens->SetScreen(ScreenType::Ingame, true);
    }
    /// Drains `miles` in frames of 0.01 mile, as the vehicle manager does while riding.
    void Ride(float miles) {
        // The slack of 1e-4 absorbs rounding in the running sum. Without it a sum just under 4.7
        // would pass the test once more and drain an extra 0.01 mile.
        for (float driven = 0.0f; driven < miles - 1e-4f; driven += 0.01f)
            fuel->DrainFuel(0.01f);
    }
    TestWorld world;
    ScreenManager* screens = nullptr;
    GameManager* game = nullptr;
    Sprite* track = nullptr;
    Sprite* bar = nullptr;
    SceneObject* gauge = nullptr;
    FuelManager* fuel = nullptr;
};

TEST_F(FuelTest, AFullTankLastsFourPointEightMilesThenFreezesTheGameWithTheTankRefilled) {
    EXPECT_FLOAT_EQ(fuel->RemainingFuel, 5.0f);
    EXPECT_EQ(FuelTank::Current(), fuel);
    // 5.0 - 4.7 leaves 0.3, and 0.3 / 5 puts the bar's edge at 0.06. The further 0.1 mile below
    // brings the level to about 0.2, where the tank counts as empty.
    Ride(4.7f);
    EXPECT_NEAR(fuel->RemainingFuel, 0.3f, 1e-3f);
    EXPECT_NEAR(bar->RightAnchor().relative, 0.06f, 1e-3f) << "the bar's right edge shows the level";
    EXPECT_FLOAT_EQ(bar->RightAnchor().absolute, -5.0f);
    EXPECT_FALSE(game->IsPaused);
    Ride(0.1f);
    EXPECT_TRUE(game->IsPaused);
    EXPECT_FLOAT_EQ(Time::TimeScale(), 0.0f);
    EXPECT_TRUE(screens->IsScreenActive(ScreenType::OutOfFuel));
    EXPECT_FALSE(screens->IsScreenActive(ScreenType::Ingame));
    EXPECT_EQ(game->AnalyticsTotalRefuels, 1);
    EXPECT_FLOAT_EQ(fuel->RemainingFuel, 5.0f) << "the tank is full for the return";
}

TEST_F(FuelTest, ReversingBurnsFuelMissionsDoNotAndANearlyEmptyTankIgnoresDrains) {
    // A negative distance is burned by its size: 5.0 - 0.5 = 4.5, not 5.5.
    fuel->DrainFuel(-0.5f);
    EXPECT_FLOAT_EQ(fuel->RemainingFuel, 4.5f);
    fuel->OnMission(true);
    EXPECT_FALSE(gauge->ActiveSelf());
    fuel->DrainFuel(1.0f);
    EXPECT_FLOAT_EQ(fuel->RemainingFuel, 4.5f);
    fuel->OnMission(false);
    EXPECT_TRUE(gauge->ActiveSelf());
    // At 0.2 the level is already at the cut-off, so the drain is ignored: the level stays, and
    // the game is not paused by it.
    fuel->SetFuel(0.2f);
    fuel->DrainFuel(0.1f);
    EXPECT_FLOAT_EQ(fuel->RemainingFuel, 0.2f);
    EXPECT_FALSE(game->IsPaused);
}

TEST_F(FuelTest, TheQuarterTopUpRaisesOnlyALowerLevel) {
    struct Row {
        float before;
        float after;
    };
    const Row rows[] = {
        {0.5f, 1.25f},   // below a quarter of 5: topped up
        {2.0f, 2.0f},    // above: left as it is
        {1.25f, 1.25f},  // exactly a quarter
    };
    for (const Row& row : rows) {
        fuel->SetFuel(row.before);
        fuel->SetMinFuel();
        EXPECT_FLOAT_EQ(fuel->RemainingFuel, row.after) << row.before;
    }
}

TEST_F(FuelTest, TheTvBuildHidesTheGaugeEvenAfterAMission) {
    // Ending a mission normally shows the gauge again, so the flag is set before the pair of calls
    // to show that it overrides this.
    game->IsAndroidTVBuild = true;
    fuel->OnMission(true);
    fuel->OnMission(false);
    EXPECT_FALSE(gauge->ActiveSelf());
}

TEST_F(FuelTest, TheRefuelButtonWaitsFiveRealSecondsWithCountingDotsThenReturnsToRiding) {
    // The cap of 1000 drains equals 10 miles, twice a full tank, so the loop ends even if the
    // screen never opens.
    for (int i = 0; i < 1000 && !screens->IsScreenActive(ScreenType::OutOfFuel); ++i)
        fuel->DrainFuel(0.01f);
    ASSERT_TRUE(screens->IsScreenActive(ScreenType::OutOfFuel));
    SceneObject& object = world.Create("Refuel");
    object.SetActive(false);
    RefuelingButton& button = object.AddComponent<RefuelingButton>();
    Label& label = world.Create("Caption", &object.GetTransform()).AddComponent<Label>();
    Sprite& icon = world.Create("Icon", &object.GetTransform()).AddComponent<Sprite>();
    Sprite& meter = world.Create("Meter", &object.GetTransform()).AddComponent<Sprite>();
    button.FuelingLabel = &label;
    button.FuelingSprite = &icon;
    button.RefuelMeter = &meter;
    object.SetActive(true);
    EXPECT_EQ(label.Text(), "Refueling");
    EXPECT_EQ(icon.SpriteName(), "Gas Station");
    std::vector<std::string> steps;
    // Records the caption only when it changes, so the result does not depend on how many frames
    // each text lasts. The dotted captions are padded with spaces to one length, while the
    // starting text has none, which is why the first and fifth entries differ.
    for (int i = 0; i < 60 && steps.size() < 5; ++i) {
        world.Step();
        if (steps.empty() || steps.back() != label.Text()) steps.push_back(label.Text());
    }
    const std::vector<std::string> expected = {"Refueling", "Refueling.  ", "Refueling.. ", "Refueling...",
                                               "Refueling   "};
    EXPECT_EQ(steps, expected);
    button.RefuelButtonClick();
    EXPECT_TRUE(screens->IsScreenActive(ScreenType::OutOfFuel)) << "a press before 5 s does nothing";
    EXPECT_GT(meter.RightAnchor().relative, 0.0f);
    EXPECT_LT(meter.RightAnchor().relative, 1.0f);
    // The game is paused with a time scale of 0 here, so the wait can finish only if the button
    // counts unscaled time.
    world.StepSeconds(5.0f);
    EXPECT_EQ(label.Text(), "Continue >");
    EXPECT_EQ(icon.SpriteName(), "Motorbike");
    EXPECT_GE(meter.RightAnchor().relative, 1.0f);
    button.RefuelButtonClick();
    EXPECT_TRUE(screens->IsScreenActive(ScreenType::Ingame));
    EXPECT_FALSE(game->IsPaused);
    EXPECT_FLOAT_EQ(Time::TimeScale(), 1.0f);
    EXPECT_FLOAT_EQ(fuel->RemainingFuel, 5.0f);
}

}  // namespace
}  // namespace tr::test

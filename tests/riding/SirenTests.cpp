/*
 * Covers the choice of siren tone per vehicle and the flashing of the light bar. The switching
 * tests pass plain sound states through a lookup callback, so what is playing can be read straight
 * from the fixture without audio. A change silences the sirens first and then starts at most one
 * tone, with the glow following it. The timing test runs a handler of its own with fixed frame
 * lengths and measures how long the light stays on and dark.
 */
#include <gtest/gtest.h>

#include <array>
#include <vector>

#include "fixtures/TestWorld.h"
#include "platform/vehicle/CarSoundState.h"
#include "riding/SirenHandler.h"
#include "riding/SirenSwitch.h"

namespace tr::test {
namespace {

/// Two police vehicles and one without a siren, each with its three sources (the third has none)
/// and light bars on the first two.
class SirenTest : public ::testing::Test {
protected:
    SirenTest() {
        // Sized once and not grown afterwards, since SourcesOf works out a vehicle's index from
        // its address in this vector.
        vehicles.resize(3);
        for (int v = 0; v < 2; ++v) {
            SceneObject& bar = world.Create("Light Bar " + std::to_string(v));
            SirenHandler& lights = bar.AddComponent<SirenHandler>();
            glow[v] = &world.Create("Glow", &bar.GetTransform());
            glow[v]->SetActive(false);
            lights.sirenParticle = glow[v];
            vehicles[static_cast<std::size_t>(v)].Siren = &lights;
        }
    }
    SirenSources SourcesOf(const VehicleData& vehicle) {
        // Valid only for a reference to an element of `vehicles`; a copy would give a meaningless
        // index. Index 2 gets empty sources and so stands for the vehicle without a siren.
        const std::size_t v = static_cast<std::size_t>(&vehicle - vehicles.data());
        if (v >= 2) return {};
        return {&sounds[v][0], &sounds[v][1], &sounds[v][2]};
    }
    SirenTypes Change(int active, SirenTypes type) {
        return SirenSwitch::ChangeSirenType(
            vehicles, active, [this](const VehicleData& v) { return SourcesOf(v); }, type);
    }
    int Playing() const {
        int count = 0;
        for (const auto& vehicle : sounds)
            for (const CarSoundState& source : vehicle)
                count += source.playing ? 1 : 0;
        return count;
    }

    TestWorld world;
    std::vector<VehicleData> vehicles;
    std::array<std::array<CarSoundState, 3>, 2> sounds;
    std::array<SceneObject*, 2> glow{};
};

TEST_F(SirenTest, TheButtonCycleGoesThroughTheThreeTonesAndOffWithOneSoundAtATime) {
    SirenTypes type = SirenTypes::None;
    const std::array<SirenTypes, 4> cycle = {SirenTypes::Stinger, SirenTypes::Wail, SirenTypes::Yelp,
                                             SirenTypes::None};
    for (std::size_t step = 0; step < cycle.size(); ++step) {
        type = SirenSwitch::Next(type);
        ASSERT_EQ(type, cycle[step]);
        EXPECT_EQ(Change(0, type), type);
        EXPECT_EQ(vehicles[0].ActiveSirenType, type);
        EXPECT_EQ(Playing(), type == SirenTypes::None ? 0 : 1);
        if (type != SirenTypes::None) {
            // None takes the value 0, so a tone's source sits one below its enum value: Wail is 2
            // and plays source 1.
            EXPECT_TRUE(sounds[0][static_cast<std::size_t>(type) - 1].playing);
        }
        EXPECT_EQ(glow[0]->ActiveSelf(), type != SirenTypes::None)
            << "from Yelp the next press hides the glow";
    }
}

TEST_F(SirenTest, AVehicleWithoutASirenEndsAtNoneAndAnotherVehiclesSirenStops) {
    Change(1, SirenTypes::Wail);
    ASSERT_TRUE(sounds[1][1].playing);
    EXPECT_EQ(Change(2, SirenTypes::Yelp), SirenTypes::None);
    EXPECT_EQ(vehicles[2].ActiveSirenType, SirenTypes::None);
    EXPECT_EQ(Playing(), 0) << "every change silences every siren first";
    // Only indices 0 to 2 exist, so 7 lies outside the list and must be turned away before it is
    // used as an index.
    EXPECT_EQ(Change(7, SirenTypes::Yelp), SirenTypes::None) << "an unknown vehicle changes nothing";
}

TEST_F(SirenTest, ALightOfAQuarterOnAndAQuarterDarkFlashesWithThatTiming) {
    SceneObject& bar = world.Create("Bar");
    bar.SetActive(false);
    SirenHandler& lights = bar.AddComponent<SirenHandler>();
    SceneObject& light = world.Create("Light", &bar.GetTransform());
    lights.SirenLights = {&light};
    // The timing lists run parallel to SirenLights, one entry per light: on from 0 to 0.25 s, then
    // a wait of 0.25 s. They are filled before the bar is activated.
    lights.SirenTimingsStart = {0.0f};
    lights.SirenTimingsEnd = {0.25f};
    lights.SirenTimingsWait = {0.25f};
    bar.SetActive(true);
    lights.SetSirenState(true);
    // Run lengths of on and off at 100 frames a second: each cycle is on for 0.25 s and dark for
    // 0.25 s plus the frame that resets its clock.
    std::vector<int> onRuns, offRuns;
    bool last = light.ActiveSelf();
    int run = 0;
    for (int i = 0; i < 300; ++i) {
        world.StepWithDelta(0.01f);
        const bool on = light.ActiveSelf();
        // A run is stored only when the state flips, so the unfinished one at the end is dropped.
        // 300 frames at about 51 per cycle give more than five cycles, enough for the four runs of
        // each kind required below.
        if (on == last) {
            ++run;
            continue;
        }
        (last ? onRuns : offRuns).push_back(run);
        last = on;
        run = 1;
    }
    ASSERT_GE(onRuns.size(), 4u);
    ASSERT_GE(offRuns.size(), 4u);
    // Starts at 1 because the first run may have been cut short by the moment measuring began; the
    // dark runs are treated the same way.
    for (std::size_t i = 1; i < onRuns.size(); ++i)
        EXPECT_NEAR(onRuns[i], 25, 1) << "on run " << i;
    for (std::size_t i = 1; i < offRuns.size(); ++i)
        EXPECT_NEAR(offRuns[i], 26, 1) << "dark run " << i;
    lights.SetSirenState(false);
    EXPECT_FALSE(light.ActiveSelf());
    // 30 frames outlast a dark run of about 26, so a light that was still cycling would have come
    // back on by now.
    world.StepWithDelta(0.01f, 30);
    EXPECT_FALSE(light.ActiveSelf()) << "switched off, the lights stay dark";
}

}  // namespace
}  // namespace tr::test

#include <gtest/gtest.h>

#include "content/world/MapLook.h"
#include "content/world/MapLookKeeper.h"
#include "core/ShellDoubles.h"
#include "fixtures/TestWorld.h"
#include "menus/GameOptions.h"
#include "platform/core/Prefs.h"
#include "platform/core/Settings.h"
#include "platform/render/RenderSettings.h"

namespace tr {
namespace {

// The renderer draws at the lower of the device's tier and the player's stored quality; only the
// lowest tier shortens the distances, drops the details and coarsens the levels.
TEST(MapLook, TheLookIsDrawnAtTheLowerOfTheDeviceTierAndThePlayersQuality) {
    struct Case {
        int deviceTier;
        int storedQuality;  // -1: never stored
        bool lowest;
    };
    const Case cases[] = {
        {1, -1, false},  // the defaults: tier 1, no quality chosen
        {0, -1, true},   // a low-tier device
        {2, 0, true},    // the player chose Low
        {2, 1, false},   // Medium draws everything
        {1, 2, false},
    };
    for (const Case& c : cases) {
        test::TestWorld world;
        Settings::SetInt("graphics.tier", c.deviceTier);
        if (c.storedQuality >= 0) Prefs::SetInt(GameOptions::kGraphicsQualityKey, c.storedQuality);
        ApplyMapLook(0);
        const RenderSettings& look = RenderSettings::Current();
        EXPECT_EQ(look.drawDetails, !c.lowest) << c.deviceTier << " " << c.storedQuality;
        EXPECT_FLOAT_EQ(look.drawDistanceScale, c.lowest ? 0.6f : 1.0f);
        EXPECT_FLOAT_EQ(look.lodErrorScale, c.lowest ? 2.0f : 1.0f);
        // The fog the renderer draws comes in with the distances.
        EXPECT_FLOAT_EQ(look.Drawn().fogEndDistance, look.fogEndDistance * look.drawDistanceScale);
    }
}

// A quality chosen on the settings page during the ride is drawn from the next frame on, without
// waiting for the next map look; the map's own sky and fog stay as they were.
TEST(MapLook, AQualityChangeInTheGameIsDrawnAtOnce) {
    test::TestWorld world;
    Settings::SetInt("graphics.tier", 2);
    world.Create("Traffic").AddComponent<test::FakeTraffic>();  // the game scene's traffic
    ApplyMapLook(1);
    const RenderSettings before = RenderSettings::Current();
    ASSERT_TRUE(before.drawDetails);
    const struct {
        int quality;
        bool lowest;
    } steps[] = {
        {0, true},   // down to Low: nearer fog, no details
        {1, false},  // back up to Medium
    };
    for (const auto& step : steps) {
        GameOptions options = GameOptions::Load();
        options.graphicsQuality = step.quality;
        options.Save();
        options.Apply();
        const RenderSettings& look = RenderSettings::Current();
        EXPECT_EQ(look.drawDetails, !step.lowest) << step.quality;
        EXPECT_FLOAT_EQ(look.drawDistanceScale, step.lowest ? 0.6f : 1.0f);
        EXPECT_FLOAT_EQ(look.lodErrorScale, step.lowest ? 2.0f : 1.0f);
        EXPECT_FLOAT_EQ(look.fogEndDistance, before.fogEndDistance) << "the map's own fog is kept";
        EXPECT_EQ(look.skyTopColor, before.skyTopColor);
    }
}

// Choosing the other map on the pause page switches the map roots; the sky and fog follow the map
// that is switched on, both ways.
TEST(MapLook, TheMapSwitchedOnBringsItsOwnLook) {
    test::TestWorld world;
    ApplyMapLook(1);
    const RenderSettings towns = RenderSettings::Current();
    ApplyMapLook(0);
    const RenderSettings city = RenderSettings::Current();
    ASSERT_NE(towns.skyTopColor, city.skyTopColor);

    SceneObject* roots[2] = {&world.Create("Map 0"), &world.Create("Map 1")};
    roots[1]->SetActive(false);
    for (int m = 0; m < 2; ++m)
        roots[m]->AddComponent<MapLookKeeper>().MapIndex = m;
    const int order[] = {1, 0, 1};
    for (const int shown : order) {
        roots[1 - shown]->SetActive(false);
        roots[shown]->SetActive(true);
        const RenderSettings& want = shown == 1 ? towns : city;
        EXPECT_EQ(RenderSettings::Current().skyTopColor, want.skyTopColor) << shown;
        EXPECT_FLOAT_EQ(RenderSettings::Current().fogEndDistance, want.fogEndDistance) << shown;
    }
}

}  // namespace
}  // namespace tr

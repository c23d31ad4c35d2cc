#include <gtest/gtest.h>

#include "content/world/MapLook.h"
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

}  // namespace
}  // namespace tr

/*
 * Checks how a list of layer names and distances becomes one cull distance per layer, including
 * repeated, unknown and invalid entries, and that the default render distance is 200.
 */
#include <gtest/gtest.h>

#include <limits>

#include "fixtures/TestWorld.h"
#include "presentation/LayerRenderLimitData.h"

namespace tr {
namespace {

TEST(LayerRenderLimitData, ListedLayersGetTheirDistanceAndTheRestKeepTheCameraFarDistance) {
    test::TestWorld world;  // for the log
    Layers::ResetNames();
    auto distances = LayerRenderLimitData::BuildCullDistances({
        {"AI", 150.0f},
        {"Water", 80.0f},
        {"AI", 90.0f},            // the later entry for a layer wins
        {"No Such Layer", 5.0f},  // skipped
        {"Road", -1.0f},          // skipped: would hide the road
        {"Bike", std::numeric_limits<float>::quiet_NaN()},
        {"Player", 0.0f},
    });
    for (int layer = 0; layer < Layers::kCount; ++layer) {
        // Zero stands for no limit of its own, so the skipped Road and Bike entries and Player's
        // explicit 0 all end up here.
        float expected = 0.0f;
        if (layer == Layers::NameToLayer("AI")) expected = 90.0f;
        if (layer == Layers::NameToLayer("Water")) expected = 80.0f;
        EXPECT_FLOAT_EQ(distances[static_cast<std::size_t>(layer)], expected) << Layers::LayerToName(layer);
    }
    // The unknown name, the negative and the NaN warn once each; the repeated AI and the zero do
    // not.
    EXPECT_EQ(world.CountLog(LogSeverity::Warning, "LimitRenderDistance"), 3);
    EXPECT_TRUE(world.LogContains("No Such Layer"));
    EXPECT_EQ(LayerRenderLimitData{}.RenderDistance, 200.0f);
}

}  // namespace
}  // namespace tr

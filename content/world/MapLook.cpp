/*
 * Rebuilds the shared render settings for one map, starting from the defaults so that nothing of
 * the last map's look stays behind. The graphics tier goes on last, since the reset also clears
 * the fields it sets. An index other than 1 gets the look of map 0.
 */
#include "content/world/MapLook.h"

#include <algorithm>

#include "menus/GameOptions.h"
#include "platform/render/RenderSettings.h"

namespace tr {

void ApplyMapLook(int mapIndex) {
    RenderSettings& look = RenderSettings::Current();
    look = RenderSettings{};
    look.fog = true;
    look.fogMode = FogMode::Linear;
    if (mapIndex == 1) {
        look.ambientColor = {0.40f, 0.38f, 0.36f, 1.0f};
        look.skyTopColor = {0.20f, 0.42f, 0.74f, 1.0f};
        look.skyHorizonColor = {0.80f, 0.80f, 0.76f, 1.0f};
        look.fogStartDistance = 350.0f;
        look.fogEndDistance = 2600.0f;
    } else {
        look.ambientColor = {0.36f, 0.38f, 0.44f, 1.0f};
        look.skyTopColor = {0.16f, 0.36f, 0.70f, 1.0f};
        look.skyHorizonColor = {0.70f, 0.78f, 0.86f, 1.0f};
        look.fogStartDistance = 250.0f;
        look.fogEndDistance = 2000.0f;
    }
    // Fog and the sky's lower part take the horizon colour, so distant ground fades into the sky
    // without a visible edge.
    look.fogColor = look.skyHorizonColor;
    look.skyBottomColor = look.skyHorizonColor;
    look.cloudCoverage = mapIndex == 1 ? 0.5f : 0.4f;
    ApplyGraphicsTier(look, DrawnGraphicsTier());
    // A quality chosen on the settings page while this look is up is drawn from the next frame.
    GameOptions::SetGraphicsTierHook(
        [] { ApplyGraphicsTier(RenderSettings::Current(), DrawnGraphicsTier()); });
}

void ApplyGraphicsTier(RenderSettings& look, GraphicsTier tier) {
    const bool lowest = tier == GraphicsTier::Low;
    look.drawDistanceScale = lowest ? 0.6f : 1.0f;
    look.drawDetails = !lowest;
    look.lodErrorScale = lowest ? 2.0f : 1.0f;
}

GraphicsTier DrawnGraphicsTier() {
    const int device = static_cast<int>(ReadGraphicsTier());
    // Needs the stored quality to use the enum's numbering: device 2 with a stored 1 draws at 1.
    return static_cast<GraphicsTier>(std::min(device, GameOptions::StoredGraphicsQuality()));
}

}  // namespace tr

#pragma once

#include "platform/render/RenderSettings.h"
#include "traffic/GraphicsTier.h"

namespace tr {

/// Sets the render settings (sky, fog, ambient light) to the look of map `mapIndex`: a hazy blue
/// city on map 0, a warmer afternoon over the towns of map 1; drawn at the game's graphics tier,
/// also when the player changes the graphics quality while the look is up.
void ApplyMapLook(int mapIndex);

/// The renderer's part of a graphics tier in `look`: the lowest tier sees 60 % as far (the fog
/// comes in with it), leaves the details out (loose props, contact shadows) and takes cheaper
/// levels of detail at twice the error; the others draw everything.
void ApplyGraphicsTier(RenderSettings& look, GraphicsTier tier);

/// The tier the game draws at: the lower of the device's tier (the setting "graphics.tier") and
/// the graphics quality the player stored on the settings page.
GraphicsTier DrawnGraphicsTier();

}  // namespace tr

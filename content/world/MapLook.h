#pragma once

namespace tr {

/// Sets the render settings (sky, fog, ambient light) to the look of map `mapIndex`: a hazy blue
/// city on map 0, a warmer afternoon over the towns of map 1.
void ApplyMapLook(int mapIndex);

}  // namespace tr

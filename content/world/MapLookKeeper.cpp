/*
 * Applies its map's look each time the component is enabled.
 */
#include "content/world/MapLookKeeper.h"

#include "content/world/MapLook.h"

namespace tr {

void MapLookKeeper::OnEnable() { ApplyMapLook(MapIndex); }

}  // namespace tr

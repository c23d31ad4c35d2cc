#pragma once

namespace tr {

/// The rider's fields of the state report: "rider" ("riding" or "crashed" for the active bike,
/// null without one), "crashes" (rider crashes since the game started) and "props_knocked" (the
/// current map's roadside props the player has knocked loose since the map was entered; null
/// without a map).
void AddRiderReportFields();

}  // namespace tr

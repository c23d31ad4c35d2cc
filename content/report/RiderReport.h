#pragma once

namespace tr {

/// The rider's fields of the state report: "rider" ("riding" or "crashed" for the active bike,
/// null without one) and "crashes" (rider crashes since the game started).
void AddRiderReportFields();

}  // namespace tr

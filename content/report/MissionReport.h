#pragma once

namespace tr {

/// The state report's "mission" (null, or the running or offered mission: kind, name, state,
/// clock, checkpoints passed and total, score), "missions_won" (missions won since the start),
/// "fuel" ({"remaining", "max"}, null without a tank) and "siren" (the active vehicle's pattern).
void AddMissionReportFields();

}  // namespace tr

#pragma once

namespace tr {

/// Adds the garage's fields to the state report: "unlocked", the names of the vehicles the player
/// can use now (in the game scene as the vehicle manager decides, in the menu scene as the garage
/// shows them open), and "police", whether the selected vehicle is in its police version (the
/// active vehicle carries its siren in the game scene; the stored police choice in the menu).
void AddGarageReportFields();

}  // namespace tr

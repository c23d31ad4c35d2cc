#pragma once

namespace tr {

/// Adds the game shell's fields to the state report (again after a scene load changes nothing):
/// "scene" (its index), "screens" (the game scene's screen stack as ScreenType names, topmost
/// last; empty in the menu scene), "pages" (the pages showing, by their report names), "paused",
/// "muted", "time_scale", "map" (the active map; null in the menu scene), "consent" (the stored
/// "personalisation_granted", null when absent), "money", "ads" (the advert manager's banner,
/// interstitial and rewarded flags), "buttons" (SurveyButtons), and the rider's "rider" and "crashes".
void AddShellReportFields();

}  // namespace tr

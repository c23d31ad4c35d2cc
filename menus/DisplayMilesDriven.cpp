/*
 * Fills a label with the miles driven in total and in this session. The text is built each time
 * the component is enabled and does not follow the distance while it stays on show.
 */
#include "menus/DisplayMilesDriven.h"

#include "core/VehicleRegistry.h"
#include "platform/core/Prefs.h"
#include "platform/scene/SceneObject.h"
#include "platform/ui/Label.h"
#include "platform/ui/NumberFormat.h"

namespace tr {

std::string DisplayMilesDriven::MilesText(float totalMiles, float sessionMiles) {
    return "[FFEE00][b]" + FormatGeneral(totalMiles) + "[/b][-] total miles driven\n[sup][FFBB00]" +
           FormatGeneral(sessionMiles) + "[-] this session[/sup]";
}

void DisplayMilesDriven::Awake() { SelfUILabel = GetObject().GetComponent<Label>(); }

// Uses the handle that Awake filled in; an object without a label is left alone. The stored total
// carries no session part, hence the 0 in the fallback.
void DisplayMilesDriven::OnEnable() {
    Label* label = SelfUILabel.Get();
    if (!label) return;
    if (const VehicleRegistry* vehicles = VehicleRegistry::Current()) {
        label->SetText(
            MilesText(vehicles->GetTotalDriveDistance(), vehicles->GetTotalDriveDistanceSession()));
    } else {
        label->SetText(MilesText(Prefs::GetFloat("DriveDistance", 0.0f), 0.0f));
    }
}

}  // namespace tr

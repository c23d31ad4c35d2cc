/*
 * Refreshes the notes on enable and then every frame by asking the vehicle manager, so a new
 * unlock shows without any notification.
 */
#include "riding/VehicleSelectNotes.h"

#include "platform/ui/Label.h"
#include "riding/VehicleManager.h"

namespace tr {

void VehicleSelectNotes::OnEnable() { Refresh(); }

void VehicleSelectNotes::Update() { Refresh(); }

void VehicleSelectNotes::Refresh() {
    VehicleManager* vehicles = VehicleManager::Instance.Get();
    if (!vehicles) return;
    for (std::size_t i = 0; i < notes.size(); ++i) {
        Label* note = notes[i].Get();
        if (!note) continue;
        const int id = static_cast<int>(i);
        // A card beyond the vehicle list is blanked.
        const char* text =
            id >= vehicles->VehicleCount() ? "" : (vehicles->CanUseVehicle(id) ? "Unlocked" : "Locked");
        // Unchanged text is not set again.
        if (note->Text() != text) note->SetText(text);
    }
}

}  // namespace tr

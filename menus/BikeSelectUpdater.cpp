/*
 * Fills the in-game vehicle screen from the vehicle manager's distances and unlock state. Enabling
 * the component runs UpdateScreen, which writes the miles label and then matches card i with
 * vehicle id i. The static text builders only format numbers, while the SetText and SetActive
 * helpers ignore empty handles, which is what lets a card leave out its optional parts.
 */
#include "menus/BikeSelectUpdater.h"

#include "core/GameManager.h"
#include "platform/scene/SceneObject.h"
#include "platform/scene/Singleton.h"
#include "platform/ui/Label.h"
#include "platform/ui/NumberFormat.h"
#include "riding/VehicleManager.h"

namespace tr {
namespace {

void SetText(const Handle<Label>& label, const std::string& text) {
    // The comparison leaves a label untouched when a refresh brings the same text.
    if (Label* target = label.Get(); target && target->Text() != text) target->SetText(text);
}

void SetActive(const Handle<SceneObject>& object, bool active) {
    if (SceneObject* target = object.Get()) target->SetActive(active);
}

}  // namespace

std::string BikeSelectUpdater::MilesText(float totalMiles, float sessionMiles) {
    // For 12.5 and 3 the first line reads 12.50 total miles driven and the second 3.00 this
    // session, apart from the bracketed tags.
    return "[FFEE00][b]" + FormatF2(totalMiles) + "[/b][-] total miles driven\n[sup][FFBB00]" +
           FormatF2(sessionMiles) + "[-] this session[/sup]";
}

std::string BikeSelectUpdater::MilesLeftText(float milesLeft) {
    return "Drive " + FormatF2(milesLeft) + " more miles to unlock!";
}

std::string BikeSelectUpdater::UnlockMethodText(float milesLeft) {
    return "Unlocks in\n" + FormatF2(milesLeft) + " miles";
}

void BikeSelectUpdater::Awake() { RegisterNewestInstance(Instance, this); }

void BikeSelectUpdater::OnDestroy() { UnregisterInstance(Instance, this); }

void BikeSelectUpdater::OnEnable() {
    UpdateScreen();
    if (GameManager* game = GameManager::Instance.Get()) game->SetIngameBikeSelectFlashState(false);
}

void BikeSelectUpdater::UpdateScreen() {
    VehicleManager* vehicles = VehicleManager::Instance.Get();
    if (!vehicles) return;
    SetText(MilesDrivenLabel, MilesText(vehicles->TotalDriveDistance, vehicles->TotalDriveDistanceSession));
    for (std::size_t i = 0; i < BikeOptions.size(); ++i) {
        const BikeSelection& option = BikeOptions[i];
        const int id = static_cast<int>(i);
        // Surplus cards keep what they already show: with five cards and four vehicles the loop
        // stops at index 4.
        if (id >= vehicles->VehicleCount()) break;
        if (vehicles->CanUseVehicle(id)) {
            SetText(option.BottomLabel, kUnlockedText);
            // Emptied so that the miles written while the vehicle was locked do not stay on an
            // unlocked card.
            SetText(option.UnlockMethodLabel, "");
            SetActive(option.LockOverlay, false);
            continue;
        }
        const float left = vehicles->MilesNeededVehicle(id);
        SetText(option.BottomLabel, MilesLeftText(left));
        SetText(option.UnlockMethodLabel, UnlockMethodText(left));
        SetActive(option.LockOverlay, true);
    }
}

}  // namespace tr

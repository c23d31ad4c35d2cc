#include "missions/IngameLabelManager.h"

#include <cmath>

#include "core/ScreenManager.h"
#include "core/VehicleRegistry.h"
#include "platform/core/Log.h"
#include "platform/core/Profile.h"
#include "platform/ui/Label.h"

namespace tr {

void IngameLabelManager::Awake() {
    if (!Instance) Instance = this;
}

void IngameLabelManager::OnDestroy() {
    if (Instance.Get() == this) Instance.Reset();
}

void IngameLabelManager::Refresh(LabelType Label, const std::string& ForceLabel) {
    if (IngameLabelManager* labels = Instance.Get()) labels->UpdateLabel(Label, ForceLabel);
}

std::string IngameLabelManager::SpeedText(float speed) {
    // note: halves go to the even neighbour, as every rounding in the game does.
    const long rounded = std::lrint(speed);
    return "[b]Speed:[/b] " + std::to_string(std::labs(rounded)) + " mph";
}

const char* IngameLabelManager::SirenName(int sirenType) {
    switch (sirenType) {
        case 1:
            return "Stinger";
        case 2:
            return "Wail";
        case 3:
            return "Yelp";
        default:
            return "None";
    }
}

void IngameLabelManager::UpdateLabel(LabelType Label, const std::string& ForceLabel) {
    VehicleRegistry* vehicles = VehicleRegistry::Current();
    if (Label == LabelType::Siren) {
        tr::Label* label = SirenLabel.Get();
        if (!label) return;
        shownSiren_ = vehicles ? vehicles->GetActiveVehicleSirenType() : 0;
        shownVehicle_ = vehicles ? vehicles->GetActiveVehicleId() : -1;
        label->SetText(!ForceLabel.empty() ? ForceLabel : SirenName(shownSiren_));
        // The label names the siren of a vehicle that has one; on one without a siren it hides,
        // as the siren button does.
        label->GetObject().SetActive(!vehicles || vehicles->HasActiveVehicleGotSiren());
        return;
    }
    tr::Label* label = SpeedLabel.Get();
    if (!label) return;
    label->SetText(!ForceLabel.empty() ? ForceLabel : SpeedText(vehicles ? vehicles->GetSpeed() : 0.0f));
    Log::Info("Speed updated!");
}

void IngameLabelManager::Update() {
    TR_PROFILE_SCOPE("IngameLabelManager.Update");
    const ScreenManager* screens = ScreenManager::Instance.Get();
    if (!screens || !screens->IsIngame()) return;
    if (!SpeedLabelManualUpdate && SpeedLabel) UpdateLabel(LabelType::Speed, "");
    if (!SirenLabel) return;
    // note: on manual update the label still follows a change of pattern or of vehicle (the
    // vehicle manager sits below this component and cannot ask for the refresh itself); it
    // changes then only.
    const VehicleRegistry* vehicles = VehicleRegistry::Current();
    const int siren = vehicles ? vehicles->GetActiveVehicleSirenType() : 0;
    const int vehicle = vehicles ? vehicles->GetActiveVehicleId() : -1;
    if (!SirenLabelManualUpdate || siren != shownSiren_ || vehicle != shownVehicle_)
        UpdateLabel(LabelType::Siren, "");
}

}  // namespace tr

#pragma once

#include <string>

#include "missions/LabelType.h"
#include "platform/scene/Component.h"
#include "platform/scene/Object.h"

namespace tr {

class Label;

/// The HUD's speed and siren labels. Each refreshes every frame on the in-game screen unless it is
/// on manual update (the siren label is by default: it changes when the siren or the vehicle
/// does). The siren label shows only while the active vehicle has a siren. The first manager
/// created registers.
class IngameLabelManager : public Component {
public:
    static inline Handle<IngameLabelManager> Instance;

    Handle<Label> SpeedLabel;
    Handle<Label> SirenLabel;
    /// When set, the label is only refreshed through UpdateLabel.
    bool SpeedLabelManualUpdate = false;
    bool SirenLabelManualUpdate = true;

    /// Refreshes one label: `ForceLabel` when it is not empty, else the current value.
    void UpdateLabel(LabelType Label, const std::string& ForceLabel);
    /// UpdateLabel on the registered manager, if any.
    static void Refresh(LabelType Label, const std::string& ForceLabel = "");

    /// The speed text for `speed`, mph: "[b]Speed:[/b] " + |round(speed)| + " mph".
    static std::string SpeedText(float speed);
    /// The name of a SirenTypes value ("None", "Stinger", "Wail", "Yelp").
    static const char* SirenName(int sirenType);

    void Awake() override;
    void Update() override;
    void OnDestroy() override;

private:
    /// The siren pattern the label shows and the vehicle it is of (−1 before the first refresh).
    int shownSiren_ = -1;
    int shownVehicle_ = -1;
};

}  // namespace tr

#pragma once

#include <string>

#include "platform/scene/Component.h"
#include "platform/scene/Object.h"

namespace tr {

class Label;

/// A label that shows the miles driven over every run and in this one when it is shown, in the
/// default number format. Without a vehicle manager (the menu scene) it shows the stored total.
class DisplayMilesDriven : public Component {
public:
    /// The label on this object, found when the component is created.
    Handle<Label> SelfUILabel;

    void Awake() override;
    void OnEnable() override;

    static std::string MilesText(float totalMiles, float sessionMiles);
};

}  // namespace tr

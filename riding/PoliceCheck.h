#pragma once

#include <functional>

#include "platform/scene/Component.h"
#include "platform/scene/Object.h"
#include "platform/scene/SceneObject.h"

namespace tr {

/// Turns a vehicle model into its police version when the scene starts, if the player chose the
/// police version in the garage: the police paint goes on (the vehicle's content knows which
/// slots) and the light bar with the sirens appears.
class PoliceCheck : public Component {
public:
    /// Paints the model's police version; false when a slot it needs is missing. Set by the
    /// vehicle's content.
    std::function<bool()> applyPoliceMaterials;
    /// The light bar with the siren lights and sources.
    Handle<SceneObject> siren;

    /// True when the stored progress has the police version selected.
    static bool PoliceVersionSelected();

    void Start() override;
};

}  // namespace tr

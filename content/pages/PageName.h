#pragma once

#include <string>

#include "platform/scene/Component.h"

namespace tr {

/// Names the page below which an object sits, for the state report's list of buttons: the
/// screen's name in the game scene ("Ingame", "Pause"), the page's field name in the menu scene
/// ("mapScreen").
class PageName : public Component {
public:
    std::string name;

    /// The name on `object` or its nearest named ancestor; empty when none is named.
    static std::string Of(const SceneObject& object);
};

}  // namespace tr

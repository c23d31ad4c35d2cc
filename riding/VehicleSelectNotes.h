#pragma once

#include <array>

#include "platform/scene/Component.h"
#include "platform/scene/Object.h"

namespace tr {

class Label;

/// The lock state under each card of the vehicle-select page, by vehicle id, kept up to date while
/// the page shows: "Unlocked" when the vehicle manager lets the player use it, "Locked" otherwise.
class VehicleSelectNotes : public Component {
public:
    std::array<Handle<Label>, 4> notes;

    void OnEnable() override;
    void Update() override;

private:
    void Refresh();
};

}  // namespace tr

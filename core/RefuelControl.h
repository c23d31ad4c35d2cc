#pragma once

#include "platform/scene/RoleSlot.h"

namespace tr {

/// The refuel button of the out-of-fuel screen, as the button actions press it. The refuel
/// button registers itself when it becomes the shared instance.
class RefuelControl : public RoleInterface<RefuelControl> {
public:
    virtual ~RefuelControl() = default;

    virtual void RefuelButtonClick() = 0;

protected:
    RefuelControl() = default;
};

}  // namespace tr

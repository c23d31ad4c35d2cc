#pragma once

#include "platform/scene/RoleSlot.h"

namespace tr {

/// The garage's vehicle selector, as the menu tells it about a rewarded advert watched for the
/// vehicle on show. The selector sits on the menu logic's object (where the menu finds it) or
/// registers itself here.
class VehicleUnlock : public RoleInterface<VehicleUnlock> {
public:
    virtual ~VehicleUnlock() = default;

    /// Counts one watched advert towards the shown vehicle's unlock.
    virtual void RewardAdWatched() = 0;

protected:
    VehicleUnlock() = default;
};

}  // namespace tr

#pragma once

#include "platform/scene/RoleSlot.h"

namespace tr {

/// The rate-the-game prompt's two buttons, as the button actions press them. The prompt
/// registers itself when it becomes the shared instance.
class RatePrompt : public RoleInterface<RatePrompt> {
public:
    virtual ~RatePrompt() = default;

    virtual void PressOpenRate() = 0;
    virtual void PressCloseRate() = 0;
    /// Offers the prompt if its rules say so (asked after each won mission).
    virtual void CheckRateScreen() {}

protected:
    RatePrompt() = default;
};

}  // namespace tr

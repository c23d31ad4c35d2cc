#pragma once

#include <string>

#include "platform/scene/RoleSlot.h"

namespace tr {

/// The short in-game notices at the top of the HUD (a vehicle unlocked, the camera angle's name).
/// The component that shows them registers itself; without one a notice is only logged.
class IngameMessages : public RoleInterface<IngameMessages> {
public:
    virtual ~IngameMessages() = default;
    /// Shows `text` for `holdSeconds`, then fades it out over `fadeSeconds`; `force` replaces a
    /// notice still showing.
    virtual void ShowMessage(const std::string& text, float holdSeconds, float fadeSeconds, bool force) = 0;

    /// Shows it on the registered component, if any.
    static void Show(const std::string& text, float holdSeconds, float fadeSeconds, bool force);

protected:
    IngameMessages() = default;
};

}  // namespace tr

#pragma once

#include <string>

#include "platform/scene/RoleSlot.h"

namespace tr {

/// The platform's share sheet, as the rest of the game asks for it. The share component
/// registers itself when it becomes the shared instance; without one nothing can be shared.
class ShareSheet : public RoleInterface<ShareSheet> {
public:
    virtual ~ShareSheet() = default;

    /// Asks for the share sheet with `message` and `subject`; `forceChooseShareApp` always lets
    /// the player pick the app, `shareAppIcon` attaches the game's icon.
    virtual void SharePrompt(const std::string& message, const std::string& subject, bool forceChooseShareApp,
                             bool shareAppIcon) = 0;

protected:
    ShareSheet() = default;
};

}  // namespace tr

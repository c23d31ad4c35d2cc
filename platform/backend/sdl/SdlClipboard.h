#pragma once

#include "platform/core/Clipboard.h"

namespace tr {

/// The desktop's clipboard through SDL. Needs SDL's video subsystem, so a windowed run installs
/// it once the window is up.
class SdlClipboard : public Clipboard {
protected:
    bool Put(const std::string& text, std::string& outError) override;
    std::string Get() const override;
};

}  // namespace tr

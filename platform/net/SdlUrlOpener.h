#pragma once

#include "platform/net/UrlOpener.h"

namespace tr {

/// The desktop opener: SDL_OpenURL, which starts the system's URL handler directly (no shell).
/// The desktop backend installs it with UrlOpener::SetCurrent once SDL is up.
class SdlUrlOpener : public UrlOpener {
protected:
    bool OpenChecked(const std::string& url) override;
};

}  // namespace tr

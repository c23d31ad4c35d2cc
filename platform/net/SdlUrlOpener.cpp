/*
 * Hands a URL to the desktop through SDL and logs SDL's own error text when that fails.
 */
#include "platform/net/SdlUrlOpener.h"

#include <SDL.h>

#include "platform/core/Log.h"

namespace tr {

bool SdlUrlOpener::OpenChecked(const std::string& url) {
    if (SDL_OpenURL(url.c_str()) != 0) {
        Log::Warningf("SDL could not open the URL: {}", SDL_GetError());
        return false;
    }
    return true;
}

}  // namespace tr

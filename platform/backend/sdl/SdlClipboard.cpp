/*
 * Moves text between std::string and the desktop clipboard through SDL.
 */
#include "platform/backend/sdl/SdlClipboard.h"

#include <SDL.h>

namespace tr {

bool SdlClipboard::Put(const std::string& text, std::string& outError) {
    if (SDL_SetClipboardText(text.c_str()) == 0) return true;
    outError = SDL_GetError();
    return false;
}

std::string SdlClipboard::Get() const {
    char* text = SDL_GetClipboardText();
    if (!text) return {};
    std::string copy = text;
    // SDL allocated this buffer, so SDL must free it, after the copy is made.
    SDL_free(text);
    return copy;
}

}  // namespace tr

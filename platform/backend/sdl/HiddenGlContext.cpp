/*
 * Opens an invisible SDL window with a current OpenGL context and takes both down again. Create
 * fills a Parts record one step at a time, so when a step fails the half-built object is dropped
 * and only the steps that succeeded are undone. Description and HasExtension ask whichever context
 * is current on the calling thread, while Swap works on this object's own window.
 */
#include "platform/backend/sdl/HiddenGlContext.h"

#include <SDL.h>
#include <epoxy/gl.h>

#include <cstring>

#include <fmt/format.h>

#include "platform/backend/sdl/DriverLeakScope.h"

namespace tr {

// Members are released in reverse order of creation: the context needs its window, and the window
// needs the video subsystem. Null members and a false flag mark steps that were never reached.
struct HiddenGlContext::Parts {
    SDL_Window* window = nullptr;
    SDL_GLContext context = nullptr;
    bool videoStarted = false;
    ~Parts() {
        if (context) SDL_GL_DeleteContext(context);
        if (window) SDL_DestroyWindow(window);
        if (videoStarted) {
            SDL_QuitSubSystem(SDL_INIT_VIDEO);
            // why: the last subsystem out shuts SDL down fully, which also releases its D-Bus link.
            if (SDL_WasInit(SDL_INIT_EVERYTHING) == 0) SDL_Quit();
        }
    }
};

std::unique_ptr<HiddenGlContext> HiddenGlContext::Create(GlContextKind kind, int width, int height,
                                                         std::string* outError) {
    auto fail = [&](std::string text) -> std::unique_ptr<HiddenGlContext> {
        if (outError) *outError = std::move(text);
        return nullptr;
    };
    const DriverLeakScope driverStartUp;
    std::unique_ptr<HiddenGlContext> result(new HiddenGlContext());
    result->kind_ = kind;
    result->parts_ = std::make_unique<Parts>();
    Parts& p = *result->parts_;
    if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) return fail(fmt::format("no display: {}", SDL_GetError()));
    p.videoStarted = true;
    // SDL keeps these attributes globally, so values set for an earlier window would otherwise
    // carry over into this one.
    SDL_GL_ResetAttributes();
    if (kind == GlContextKind::Es30) {
        SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, SDL_GL_CONTEXT_PROFILE_ES);
        SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, 3);
        SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, 0);
    } else {
        SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, SDL_GL_CONTEXT_PROFILE_CORE);
        SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, 3);
        SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, 3);
    }
    // Buffer and depth attributes must be set before the window is created, since SDL picks the
    // pixel format then.
    SDL_GL_SetAttribute(SDL_GL_DOUBLEBUFFER, 1);
    SDL_GL_SetAttribute(SDL_GL_DEPTH_SIZE, 24);
    p.window =
        SDL_CreateWindow("Torus Rider (hidden)", 0, 0, width, height, SDL_WINDOW_OPENGL | SDL_WINDOW_HIDDEN);
    if (!p.window) return fail(fmt::format("cannot open a hidden window: {}", SDL_GetError()));
    p.context = SDL_GL_CreateContext(p.window);
    if (!p.context) return fail(fmt::format("the driver refused the context: {}", SDL_GetError()));
    SDL_GL_MakeCurrent(p.window, p.context);
    return result;
}

// Defaulted here because Parts is only forward-declared in the header, and unique_ptr needs the
// full type to delete it.
HiddenGlContext::~HiddenGlContext() = default;

bool HiddenGlContext::HasExtension(const char* name) const { return epoxy_has_gl_extension(name); }

std::string HiddenGlContext::Description() const {
    // glGetString gives null when it fails, for instance with no current context; the text then
    // shows "?".
    const char* version = reinterpret_cast<const char*>(glGetString(GL_VERSION));
    const char* renderer = reinterpret_cast<const char*>(glGetString(GL_RENDERER));
    return fmt::format("{} on {}", version ? version : "?", renderer ? renderer : "?");
}

void HiddenGlContext::Swap() { SDL_GL_SwapWindow(parts_->window); }

}  // namespace tr

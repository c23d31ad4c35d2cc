#include "app/BackendChoice.h"

#include "platform/core/Log.h"
#include "platform/core/Screen.h"

namespace tr {

void ChooseBackend(const AppOptions& options, BackendChoice& out) {
    // The headless frame has the window's size, so layouts and the report's rectangles match.
    Screen::SetSize(options.windowWidth, options.windowHeight);
    if (options.headless) return;
    SdlBackendOptions window;
    window.vsync = options.vsync;
    window.width = options.windowWidth;
    window.height = options.windowHeight;
    std::string reason;
    out.window = SdlBackend::Create(window, &reason);
    if (!out.window) {
        Log::Infof("No display available: running headless ({})", reason);
        return;
    }
    Log::Infof("Window open: OpenGL {}", out.window->GlDescription());
}

}  // namespace tr

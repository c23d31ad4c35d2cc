#include "app/BackendChoice.h"

#include "platform/core/Log.h"

namespace tr {

void ChooseBackend(const AppOptions& options, BackendChoice& out) {
    if (options.headless) return;
    SdlBackendOptions window;
    window.vsync = options.vsync;
    std::string reason;
    out.window = SdlBackend::Create(window, &reason);
    if (!out.window) {
        Log::Infof("No display available: running headless ({})", reason);
        return;
    }
    Log::Infof("Window open: OpenGL {}", out.window->GlDescription());
}

}  // namespace tr

#pragma once

#include <memory>

#include "app/AppOptions.h"
#include "platform/backend/headless/HeadlessBackend.h"
#include "platform/backend/sdl/SdlBackend.h"

namespace tr {

/// The backend a run uses: the SDL window when asked for and a display is there, else headless.
struct BackendChoice {
    HeadlessBackend headless;
    std::unique_ptr<SdlBackend> window;

    EngineBackend& Active() { return window ? static_cast<EngineBackend&>(*window) : headless; }
};

/// Opens the window unless `--headless`; without a display logs one line saying so and runs
/// headless.
void ChooseBackend(const AppOptions& options, BackendChoice& out);

}  // namespace tr

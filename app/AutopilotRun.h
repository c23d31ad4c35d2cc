#pragma once

#include <memory>

#include "app/AppOptions.h"
#include "app/BackendChoice.h"

namespace tr {

class Autopilot;

/// Puts the autopilot at the run's devices when --autopilot was given: it looks and decides in
/// every poll step of the backend (headless or the window) and feeds its keys and taps there, and
/// its figures join the state report as "autopilot". Returns the autopilot (null without the
/// option); it must outlive the frames.
std::unique_ptr<Autopilot> AttachAutopilot(const AppOptions& options, BackendChoice& backends);

}  // namespace tr

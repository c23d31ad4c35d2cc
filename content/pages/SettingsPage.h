#pragma once

#include <array>

#include "platform/ui/Label.h"

#include "content/pages/PageKit.h"
#include "input/ControlBindings.h"

namespace tr {

class Label;
class Panel;

/// The settings page of either scene: one row per riding action (its name, its keys, its pad
/// button), the option buttons on the right, reset and back, and a message line.
struct SettingsPageWidgets {
    Panel* page = nullptr;
    std::array<PageButton, kRideActionCount> keys;
    std::array<PageButton, kRideActionCount> pads;
    PageButton deadZone, tilt, masterVolume, musicVolume, effectsVolume, graphics, fps, fullScreen,
        pauseOnFocus, ghosts, reset, back;
    Label* message = nullptr;
};
/// Lays the page out at draw depth `depth` (above the scene's other pages), hidden.
SettingsPageWidgets BuildSettingsPage(PageKit& kit, int depth);

}  // namespace tr

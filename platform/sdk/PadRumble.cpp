/*
 * Rumbles the first joystick slot with a non-empty name, or returns false when there is none.
 */
#include "platform/sdk/PadRumble.h"

#include <algorithm>

#include "platform/input/Input.h"

namespace tr {

bool PadRumble::Rumble(float lowFrequency, float highFrequency, int milliseconds) {
    const auto names = Input::GetJoystickNames();
    auto pad =
        std::find_if(names.begin(), names.end(), [](const std::string& name) { return !name.empty(); });
    if (pad == names.end()) return false;
    // Empty slots count towards the index: names {"", "Pad"} give 1. 250 ms becomes 0.25 s.
    Input::Rumble(static_cast<int>(pad - names.begin()), lowFrequency, highFrequency,
                  static_cast<float>(std::max(milliseconds, 0)) / 1000.0f);
    return true;
}

}  // namespace tr

/*
 * Declares the setting, then clamps what it reads so the cast always gives a named tier: 7 becomes
 * High, -1 Low.
 */
#include "traffic/GraphicsTier.h"

#include <algorithm>

#include "platform/core/Settings.h"

namespace tr {

GraphicsTier ReadGraphicsTier() {
    Settings::Declare({"graphics.tier", "1"});
    const int tier = std::clamp(Settings::GetInt("graphics.tier", 1), 0, 2);
    return static_cast<GraphicsTier>(tier);
}

}  // namespace tr

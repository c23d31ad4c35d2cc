#pragma once

#include "platform/core/Image.h"

namespace tr {

/// The game's icon, `side` pixels square: a wheel rolling round a ring (the wrapped world) on a
/// night-blue tile with rounded corners.
Image DrawAppIcon(int side);

}  // namespace tr

#pragma once

#include <string>

#include "platform/core/Color.h"

namespace tr {

/// A flat-shaded surface of the low-poly look: a name (for logs and the garage) and a colour.
struct VehicleMaterial {
    std::string name;
    Color colour;
    /// 0 matte .. 1 polished (paint is glossy, tyres are not).
    float gloss = 0.3f;
    /// Lit by itself (lamps, light bars).
    bool emissive = false;

    friend bool operator==(const VehicleMaterial& a, const VehicleMaterial& b) {
        return a.name == b.name && a.colour.r == b.colour.r && a.colour.g == b.colour.g &&
               a.colour.b == b.colour.b && a.colour.a == b.colour.a && a.gloss == b.gloss &&
               a.emissive == b.emissive;
    }
};

}  // namespace tr

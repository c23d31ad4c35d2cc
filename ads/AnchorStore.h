#pragma once

namespace tr {

/// A widget's rectangle as fractions of its panel; `top` is measured from the panel's top edge.
struct AnchorStore {
    float left = 0.0f;
    float top = 0.0f;
    float width = 0.0f;
    float height = 0.0f;
};

}  // namespace tr

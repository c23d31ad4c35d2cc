#pragma once

#include <string>

#include "platform/core/Image.h"
#include "platform/ui/UiDrawList.h"

namespace tr::test {

/// Draws a UI draw list the way the renderer does (textured triangles, straight-alpha blending,
/// scissor rectangles, nearest texel) into an RGBA picture, so tests can look at pixels.
Image RasteriseDrawList(const UiDrawList& list, std::uint8_t backgroundGrey = 40);

/// Writes an RGBA picture (rows bottom to top) as an uncompressed PNG; false on a write error.
bool WritePng(const Image& image, const std::string& path);

}  // namespace tr::test

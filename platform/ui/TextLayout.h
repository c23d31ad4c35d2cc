#pragma once

#include <optional>
#include <vector>

#include "platform/core/Color.h"
#include "platform/ui/Markup.h"

namespace tr {

/// One glyph placed by LayoutText: its pen position on the baseline, in UI units from the text
/// block's top-left corner (y up, so baselines are negative).
struct LaidGlyph {
    char32_t codePoint = 0;
    float x = 0.0f;
    float y = 0.0f;
    /// Size it is set in, UI units (smaller for superscript).
    int size = 0;
    bool bold = false;
    std::optional<Color> color;
    int line = 0;
};

struct TextLayoutSettings {
    /// Height of the font, UI units (1..512).
    int fontSize = 24;
    /// Extra space between lines, UI units.
    float lineSpacing = 0.0f;
    /// Wrap words at this width; 0 never wraps (only "\n" breaks).
    float maxWidth = 0.0f;
    /// Lines are shifted by (alignWidth − line width) × alignFactor: 0 left, 0.5 centre, 1 right.
    float alignWidth = 0.0f;
    float alignFactor = 0.0f;
};

struct TextLayoutResult {
    std::vector<LaidGlyph> glyphs;
    /// Width of each line, trailing spaces included.
    std::vector<float> lineWidths;
    float width = 0.0f;   // widest line
    float height = 0.0f;  // all lines
};

/// Sets styled text in the regular and bold DejaVu faces: advances, line breaks at "\n", word
/// wrapping at `maxWidth` (a space at a wrap point is dropped; a word longer than a line breaks
/// between letters), superscript at three quarters of the size raised by 0.4 of the font size.
/// Spaces, trailing ones too, keep their advance. Without a font the advance is half the size.
TextLayoutResult LayoutText(const std::vector<TextSpan>& spans, const TextLayoutSettings& settings);

/// Decodes UTF-8; broken sequences become U+FFFD.
std::u32string DecodeUtf8(std::string_view text);

}  // namespace tr

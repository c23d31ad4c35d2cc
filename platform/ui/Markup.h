#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/core/Color.h"

namespace tr {

/// A piece of label text with one look. Line breaks stay in `text` as '\n'.
struct TextSpan {
    std::string text;
    /// The colour of the innermost open colour run; none means the label's own colour.
    std::optional<Color> color;
    bool bold = false;
    bool superscript = false;
};

/// Splits label text at its inline markup:
/// - "[RRGGBB]" (six hex digits, either case) starts a colour run and "[-]" ends the innermost
///   one; runs nest as a stack. "[RRGGBBAA]" also sets the run's alpha.
/// - "[b]" … "[/b]" bold, "[sup]" … "[/sup]" superscript (tags in either case; they nest by count).
/// - Anything else in brackets, an unmatched "[", and closers with nothing open stay or vanish
///   as follows: unknown codes stay as text; "[-]", "[/b]" and "[/sup]" with nothing open are
///   dropped.
/// Adjacent text with the same look is merged into one span. Empty input gives no spans.
std::vector<TextSpan> ParseMarkup(std::string_view text);

/// The text without its markup (what a player would read), line breaks kept.
std::string StripMarkup(std::string_view text);

}  // namespace tr

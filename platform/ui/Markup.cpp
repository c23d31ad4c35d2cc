/*
 * Splits text with inline codes into spans of uniform look in one pass from left to right. The
 * scanner keeps a stack of open colours and two depth counters; when it meets a known code it
 * first emits the text before it under the old look, then updates that state. StripMarkup runs the
 * same parser and joins the span texts, so both agree on what counts as markup.
 */
#include "platform/ui/Markup.h"

#include <algorithm>
#include <cctype>

#include "platform/core/Text.h"

namespace tr {
namespace {

// The cast matters because isxdigit is undefined for negative values, which UTF-8 bytes become
// where char is signed.
bool IsHex(char c) { return std::isxdigit(static_cast<unsigned char>(c)) != 0; }

// The state a span is compared by. Colours are read only when both sides have one.
struct Look {
    std::optional<Color> color;
    bool bold = false;
    bool superscript = false;
    bool operator==(const Look& o) const {
        return bold == o.bold && superscript == o.superscript && color.has_value() == o.color.has_value() &&
               (!color || *color == *o.color);
    }
};

}  // namespace

std::vector<TextSpan> ParseMarkup(std::string_view text) {
    std::vector<TextSpan> spans;
    std::vector<Color> colors;
    int boldDepth = 0;
    int supDepth = 0;
    auto look = [&] {
        Look l;
        if (!colors.empty()) l.color = colors.back();
        l.bold = boldDepth > 0;
        l.superscript = supDepth > 0;
        return l;
    };
    auto append = [&](std::string_view piece) {
        if (piece.empty()) return;
        const Look l = look();
        if (!spans.empty()) {
            TextSpan& last = spans.back();
            // Codes that change nothing leave no seam: "a[b][/b]c" gives the single span "ac".
            if (Look{last.color, last.bold, last.superscript} == l) {
                last.text.append(piece);
                return;
            }
        }
        spans.push_back(TextSpan{std::string(piece), l.color, l.bold, l.superscript});
    };

    std::size_t i = 0;
    std::size_t plainStart = 0;
    while (i < text.size()) {
        if (text[i] != '[') {
            ++i;
            continue;
        }
        const std::size_t close = text.find(']', i + 1);
        // Without another ']' no later code can be complete, so the rest is plain text.
        if (close == std::string_view::npos) break;
        const std::string_view code = text.substr(i + 1, close - i - 1);
        const bool isColor = (code.size() == 6 || code.size() == 8) &&
                             std::all_of(code.begin(), code.end(), [](char c) { return IsHex(c); });
        const bool known = isColor || code == "-" || EqualsIgnoreCase(code, "b") ||
                           EqualsIgnoreCase(code, "/b") || EqualsIgnoreCase(code, "sup") ||
                           EqualsIgnoreCase(code, "/sup");
        if (!known) {
            // Moving on by one character rather than past the ']' lets "[x[b]" print "[x" and
            // still turn bold on.
            ++i;  // the '[' is ordinary text; a later '[' may still open a code
            continue;
        }
        // The text before the code keeps the look it had.
        append(text.substr(plainStart, i - plainStart));
        if (code == "-") {
            // Popping brings back the enclosing run's colour, or none once the stack is empty.
            if (!colors.empty()) colors.pop_back();
        } else if (isColor) {
            if (auto color = Color::FromHex(code)) colors.push_back(*color);
        } else if (EqualsIgnoreCase(code, "b")) {
            ++boldDepth;
        } else if (EqualsIgnoreCase(code, "/b")) {
            if (boldDepth > 0) --boldDepth;
        } else if (EqualsIgnoreCase(code, "sup")) {
            ++supDepth;
        } else if (supDepth > 0) {
            --supDepth;
        }
        i = close + 1;
        plainStart = i;
    }
    // Emits the tail after the last code, or the whole text if there was none. Runs still open
    // simply end here.
    append(text.substr(plainStart));
    return spans;
}

std::string StripMarkup(std::string_view text) {
    std::string out;
    for (const TextSpan& span : ParseMarkup(text))
        out += span.text;
    return out;
}

}  // namespace tr

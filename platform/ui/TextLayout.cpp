/*
 * Lays out styled spans in one pass over their characters, then places the finished lines. The
 * pass keeps a pen position, the current line's first glyph and its last space, all carried across
 * spans, so a word may change style halfway and still wrap whole. Alignment and baselines wait for
 * the second pass, because a line's width is known only once it has ended.
 */
#include "platform/ui/TextLayout.h"

#include <algorithm>
#include <cmath>

#include "platform/core/Utf8.h"
#include "platform/ui/Font.h"

namespace tr {
namespace {

constexpr float kSuperscriptScale = 0.75f;
constexpr float kSuperscriptRaise = 0.4f;

// A character without a glyph takes the width of "?", or half the size if that is missing too, so
// the pen still moves on.
float Advance(Font* font, char32_t codePoint, int size) {
    if (!font) return size * 0.5f;
    if (const Glyph* glyph = font->GetGlyph(codePoint, size)) return glyph->advance;
    if (const Glyph* replacement = font->GetGlyph(U'?', size)) return replacement->advance;
    return size * 0.5f;
}

}  // namespace

std::u32string DecodeUtf8(std::string_view text) { return utf8::DecodeReplacing(text); }

TextLayoutResult LayoutText(const std::vector<TextSpan>& spans, const TextLayoutSettings& settings) {
    TextLayoutResult result;
    const int fontSize = std::clamp(settings.fontSize, 1, 512);
    Font* regular = Font::Regular();
    Font* bold = Font::Bold();
    float ascender = fontSize * 0.8f;
    float lineHeight = fontSize * 1.2f;
    if (regular) {
        const FontMetrics metrics = regular->Metrics(fontSize);
        ascender = metrics.ascender;
        lineHeight = metrics.lineHeight;
    }
    const float lineStep = lineHeight + settings.lineSpacing;

    int line = 0;
    float penX = 0.0f;
    // Index in result.glyphs of the first glyph of the current line, and of the last space on it.
    std::size_t lineStart = 0;
    std::ptrdiff_t lastSpace = -1;
    auto finishLine = [&](float width) {
        result.lineWidths.push_back(width);
        ++line;
        penX = 0.0f;
        lineStart = result.glyphs.size();
        lastSpace = -1;
    };

    for (const TextSpan& span : spans) {
        const int size = span.superscript
                             ? std::max(1, static_cast<int>(std::lround(fontSize * kSuperscriptScale)))
                             : fontSize;
        Font* font = span.bold ? bold : regular;
        const float raise = span.superscript ? fontSize * kSuperscriptRaise : 0.0f;
        for (char32_t c : DecodeUtf8(span.text)) {
            if (c == U'\n') {
                finishLine(penX);
                continue;
            }
            if (c == U'\r') continue;
            const float advance = Advance(font, c, size);
            // Spaces never start a wrap; they may hang past the edge. The first glyph of a line
            // never wraps either, so a width narrower than one letter gives one letter per line,
            // not endless empty lines.
            if (settings.maxWidth > 0.0f && c != U' ' && penX + advance > settings.maxWidth &&
                result.glyphs.size() > lineStart) {
                if (lastSpace >= 0) {
                    // Move the word after the last space to a new line and drop that space.
                    const std::size_t spaceAt = static_cast<std::size_t>(lastSpace);
                    // With advances of 10 and maxWidth 50, "ab cde" wraps at "e": the space is at
                    // 20, so the first line is 20 wide; "c" at 30 gives shift 30, "c" and "d" move
                    // to 0 and 10, and the pen resumes at 20.
                    const float lineWidth = result.glyphs[spaceAt].x;
                    const float shift =
                        spaceAt + 1 < result.glyphs.size() ? result.glyphs[spaceAt + 1].x : penX;
                    std::vector<LaidGlyph> moved(result.glyphs.begin() + lastSpace + 1, result.glyphs.end());
                    result.glyphs.resize(spaceAt);
                    const float movedWidth = penX - shift;
                    // Must follow the resize, since it takes the glyph count as the new line's
                    // start.
                    finishLine(lineWidth);
                    for (LaidGlyph& g : moved) {
                        g.x -= shift;
                        g.line = line;
                        result.glyphs.push_back(g);
                    }
                    penX = movedWidth;
                } else {
                    finishLine(penX);
                }
            }
            if (c == U' ') lastSpace = static_cast<std::ptrdiff_t>(result.glyphs.size());
            LaidGlyph glyph;
            glyph.codePoint = c;
            glyph.x = penX;
            glyph.y = raise;  // baseline added below, once lines are known
            glyph.size = size;
            glyph.bold = span.bold;
            glyph.color = span.color;
            glyph.line = line;
            result.glyphs.push_back(glyph);
            penX += advance;
        }
    }
    // Closes the last line, which no break has ended; text ending in "\n" thus gets an extra line
    // of width 0.
    if (!spans.empty()) result.lineWidths.push_back(penX);

    for (float width : result.lineWidths)
        result.width = std::max(result.width, width);
    const int lines = static_cast<int>(result.lineWidths.size());
    // Line spacing counts only between lines: height 24 with spacing 4 gives 24 + 2 × 28 = 80 for
    // three lines.
    result.height = lines > 0 ? lineHeight + (lines - 1) * lineStep : 0.0f;
    for (LaidGlyph& glyph : result.glyphs) {
        const float lineWidth = result.lineWidths[static_cast<std::size_t>(glyph.line)];
        glyph.x += (settings.alignWidth - lineWidth) * settings.alignFactor;
        glyph.y += -(ascender + glyph.line * lineStep);
    }
    return result;
}

}  // namespace tr

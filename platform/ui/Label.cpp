/*
 * Lays out marked-up text inside the widget's rectangle and turns it into textured quads. Refresh
 * does the layout and caches it with the inputs it used; Layout, PrintedSize, PrintedScale and
 * Fill call it first, so they work from current results. The cached layout is unscaled, and scale_
 * is applied on top when sizes are reported or quads are built. In the growing modes Refresh also
 * resizes the widget, so even a size query can change its rectangle.
 */
#include "platform/ui/Label.h"

#include <algorithm>
#include <cmath>

#include "platform/ui/Font.h"

namespace tr {
namespace {
constexpr std::size_t kMaxTextBytes = 16 * 1024;
}  // namespace

void Label::SetText(std::string text) {
    if (text.size() > kMaxTextBytes) text.resize(kMaxTextBytes);
    text_ = std::move(text);
}

void Label::SetFontSize(int size) { fontSize_ = std::clamp(size, 1, 512); }

float Label::AlignFactor() const {
    switch (alignment_) {
        case TextAlignment::Left:
            return 0.0f;
        case TextAlignment::Center:
            return 0.5f;
        case TextAlignment::Right:
            return 1.0f;
        case TextAlignment::Automatic:
            break;
    }
    // The pivot's column, as a fraction of the width, serves directly as the alignment factor.
    return PivotOffset().x;
}

// Most setters only store a value, so this comparison with the laid copies is what notices a
// change; a new setting that affects layout needs a copy here too. Width is skipped for Grow,
// where it is a result rather than an input, and height matters only for Shrink.
void Label::Refresh() {
    const float align = AlignFactor();
    const bool same = !dirty_ && laidText_ == text_ && laidSize_ == fontSize_ &&
                      laidSpacing_ == lineSpacing_ && laidOverflow_ == overflow_ && laidAlign_ == align &&
                      laidMarkup_ == supportMarkup_ &&
                      (overflow_ == LabelOverflow::Grow || laidWidth_ == Width()) &&
                      (overflow_ != LabelOverflow::Shrink || laidHeight_ == Height());
    if (same) return;

    const std::vector<TextSpan> spans =
        supportMarkup_ ? ParseMarkup(text_)
                       : std::vector<TextSpan>{TextSpan{text_, std::nullopt, false, false}};
    TextLayoutSettings settings;
    settings.fontSize = fontSize_;
    settings.lineSpacing = lineSpacing_;
    settings.alignFactor = align;
    scale_ = 1.0f;
    if (overflow_ == LabelOverflow::Grow) {
        layout_ = LayoutText(spans, settings);
        // The block is as wide as its widest line; shorter lines align inside it.
        settings.alignWidth = layout_.width;
        layout_ = LayoutText(spans, settings);
        SetSize(std::ceil(layout_.width), std::ceil(layout_.height));
    } else {
        settings.maxWidth = Width();
        settings.alignWidth = Width();
        layout_ = LayoutText(spans, settings);
        if (overflow_ == LabelOverflow::GrowHeight) {
            SetHeight(std::ceil(layout_.height));
        } else if (overflow_ == LabelOverflow::Shrink && Width() > 0.0f && Height() > 0.0f) {
            // Shrink in small steps, wrapping at the width the smaller text may use.
            for (int step = 0; step < 40 && (layout_.height * scale_ > Height() ||
                                             layout_.width * scale_ > Width() + 0.01f);
                 ++step) {
                // Each step takes 5 percent off, and the 40 step cap ends the loop at a scale near
                // 0.13 even if the text still does not fit.
                scale_ *= 0.95f;
                // Layout works in unscaled units, so the limit grows as the scale falls: a width
                // of 190 at scale 0.95 lets lines run to 200, which print at 190.
                settings.maxWidth = Width() / scale_;
                settings.alignWidth = Width() / scale_;
                layout_ = LayoutText(spans, settings);
            }
        }
    }
    dirty_ = false;
    laidText_ = text_;
    laidSize_ = fontSize_;
    laidSpacing_ = lineSpacing_;
    laidOverflow_ = overflow_;
    laidAlign_ = align;
    laidMarkup_ = supportMarkup_;
    laidWidth_ = Width();
    laidHeight_ = Height();
}

// The reference points at the cache, so its contents change with the next layout.
const TextLayoutResult& Label::Layout() {
    Refresh();
    return layout_;
}

Vector2 Label::PrintedSize() {
    Refresh();
    return {layout_.width * scale_, layout_.height * scale_};
}

float Label::PrintedScale() {
    Refresh();
    return scale_;
}

// Adds one quad per visible glyph. Positions are in UI units while glyph bitmaps and bearings are
// in pixels, so the latter are converted with unitsPerPixel.
void Label::Fill(UiMesh& mesh, const UiFillContext& context) {
    Refresh();
    if (layout_.glyphs.empty()) return;
    const UiRect rect = LocalRect();
    const float blockHeight = layout_.height * scale_;
    // Vertical place by the pivot's row: top, middle or bottom of the rectangle.
    const float py = PivotOffset().y;
    // A block 40 high in a rectangle from 0 to 100 has its top at 100, 70 or 40 for a top, middle
    // or bottom pivot.
    const float blockTop = py >= 1.0f   ? rect.top
                           : py <= 0.0f ? rect.bottom + blockHeight
                                        : rect.bottom + (rect.Height() + blockHeight) * 0.5f;
    const float blockLeft = rect.left;
    const Color tint = TintColor();
    const float unitsPerPixel = context.pixelsPerUnit > 0.0f ? 1.0f / context.pixelsPerUnit : 1.0f;

    for (const LaidGlyph& laid : layout_.glyphs) {
        // A space needs no quad; its width is already in the pen positions of the glyphs after it.
        if (laid.codePoint == U' ') continue;
        Font* font = laid.bold ? Font::Bold() : Font::Regular();
        if (!font) continue;
        // Size 24 at scale 0.5 with 2 pixels per unit is rasterised at 24 pixels. The clamp
        // matches the range GetGlyph accepts.
        const int rasterSize =
            std::clamp(static_cast<int>(std::lround(laid.size * scale_ * context.pixelsPerUnit)), 1, 512);
        const Glyph* glyph = font->GetGlyph(laid.codePoint, rasterSize);
        // A character the face lacks shows as a question mark, at the place laid out for the
        // original.
        if (!glyph) glyph = font->GetGlyph(U'?', rasterSize);
        if (!glyph || glyph->width == 0 || glyph->height == 0) continue;
        // Rendered at the pixel size it shows at; placed by the layout's pen position.
        const float penX = blockLeft + laid.x * scale_;
        const float baseline = blockTop + laid.y * scale_;
        const float x0 = penX + glyph->bearingX * unitsPerPixel;
        const float y1 = baseline + glyph->bearingY * unitsPerPixel;
        const float x1 = x0 + glyph->width * unitsPerPixel;
        const float y0 = y1 - glyph->height * unitsPerPixel;
        // A colour run replaces the tint whole, alpha included.
        Color color = laid.color ? *laid.color : tint;
        UiQuad quad{x0,
                    y0,
                    x1,
                    y1,
                    static_cast<float>(glyph->atlasX),
                    static_cast<float>(glyph->atlasY),
                    static_cast<float>(glyph->atlasX + glyph->width),
                    static_cast<float>(glyph->atlasY + glyph->height),
                    color,
                    &font->Atlas()};
        // The quad keeps a pointer to the font's atlas member, whose address stays the same when
        // the atlas grows.
        mesh.Add(quad);
    }
}

}  // namespace tr

#pragma once

#include <cstdint>
#include <string>

#include "platform/ui/TextLayout.h"
#include "platform/ui/Widget.h"

namespace tr {

enum class TextAlignment : std::uint8_t {
    /// From the pivot's column: left pivots align left, centre ones centre, right ones right.
    Automatic,
    Left,
    Center,
    Right,
};

/// What a label does with text that does not fit its rectangle.
enum class LabelOverflow : std::uint8_t {
    /// Words wrap at the width; if the text is still too large it is scaled down to fit.
    Shrink,
    /// No wrapping; the widget grows (or shrinks) to the text's size.
    Grow,
    /// Words wrap at the width; the height follows the text.
    GrowHeight,
    /// Words wrap at the width; the text may run past the bottom.
    Spill,
};

/// Text in DejaVu Sans (bold runs in DejaVu Sans Bold) with the inline markup of ParseMarkup,
/// tinted by the widget's colour (colour runs replace it). Vertically the text block sits at
/// the top, middle or bottom of the rectangle by the pivot's row. Text is laid out again only
/// when it or a setting changes.
class Label : public Widget {
public:
    const std::string& Text() const { return text_; }
    /// Texts longer than 16 KiB are cut there.
    void SetText(std::string text);
    /// Font height in UI units, 1..512 (default 24).
    int FontSize() const { return fontSize_; }
    void SetFontSize(int size);
    TextAlignment Alignment() const { return alignment_; }
    void SetAlignment(TextAlignment alignment) { alignment_ = alignment; }
    LabelOverflow Overflow() const { return overflow_; }
    void SetOverflow(LabelOverflow overflow) { overflow_ = overflow; }
    float LineSpacing() const { return lineSpacing_; }
    void SetLineSpacing(float spacing) { lineSpacing_ = spacing; }
    /// With markup off, brackets are printed as they are (typed text).
    bool SupportMarkup() const { return supportMarkup_; }
    void SetSupportMarkup(bool support) { supportMarkup_ = support; }

    /// Size of the printed text in UI units (after shrinking), trailing spaces included.
    Vector2 PrintedSize();
    /// Scale the text is drawn at: below 1 when Shrink had to shrink it.
    float PrintedScale();
    /// The laid-out glyphs (block-relative, unscaled).
    const TextLayoutResult& Layout();

    void Fill(UiMesh& mesh, const UiFillContext& context) override;

private:
    void Refresh();
    float AlignFactor() const;

    std::string text_;
    int fontSize_ = 24;
    TextAlignment alignment_ = TextAlignment::Automatic;
    LabelOverflow overflow_ = LabelOverflow::Shrink;
    float lineSpacing_ = 0.0f;
    bool supportMarkup_ = true;

    // Cache of the last layout and what it was made from.
    TextLayoutResult layout_;
    float scale_ = 1.0f;
    bool dirty_ = true;
    std::string laidText_;
    float laidWidth_ = -1.0f, laidHeight_ = -1.0f;
    int laidSize_ = 0;
    float laidSpacing_ = 0.0f;
    LabelOverflow laidOverflow_ = LabelOverflow::Shrink;
    float laidAlign_ = -1.0f;
    bool laidMarkup_ = true;
};

}  // namespace tr

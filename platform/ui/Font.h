#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <unordered_map>

#include "platform/core/Image.h"

namespace tr {

/// One rasterised glyph: its place in the font's atlas and its metrics, in pixels of the size
/// it was rendered at.
struct Glyph {
    /// Atlas rectangle in texels; y counts from the atlas's bottom row (as Image rows do).
    int atlasX = 0, atlasY = 0, width = 0, height = 0;
    /// From the pen position to the bitmap's left edge and top edge (y up).
    float bearingX = 0.0f, bearingY = 0.0f;
    /// Pen advance to the next glyph.
    float advance = 0.0f;
};

/// Vertical metrics of a font at one pixel size.
struct FontMetrics {
    float ascender = 0.0f;   // above the baseline, positive
    float descender = 0.0f;  // below the baseline, negative
    float lineHeight = 0.0f;
};

/// A TrueType face rendered by FreeType into a glyph atlas (white RGB, coverage in alpha) that the
/// UI draws from. Glyphs are rendered on first use per (code point, pixel size). The atlas starts
/// at 512² and doubles up to 4096²; when even that is full it is cleared and refilled.
/// Main thread only.
class Font {
public:
    ~Font();
    Font(const Font&) = delete;
    Font& operator=(const Font&) = delete;

    /// Loads a font file; null (with an error logged) when it cannot be read.
    static std::unique_ptr<Font> Load(const std::string& path);
    /// DejaVu Sans and DejaVu Sans Bold from the system's font folders (TR_FONT_DIR first). When a
    /// face is missing, one error is logged and the call returns null; labels then measure text
    /// with a fallback advance and draw nothing. Bold falls back to the regular face.
    static Font* Regular();
    static Font* Bold();

    /// The glyph for `codePoint` at `pixelSize` (1..512), rendered if new; null when the face has no
    /// glyph for it (the caller may ask for U+FFFD or '?').
    const Glyph* GetGlyph(char32_t codePoint, int pixelSize);
    FontMetrics Metrics(int pixelSize);
    const Image& Atlas() const { return atlas_; }
    const std::string& Path() const { return path_; }
    /// Counts atlas clears; a glyph looked up before a clear must be looked up again.
    std::uint64_t Generation() const { return generation_; }

private:
    struct Face;
    explicit Font(std::unique_ptr<Face> face, std::string path);
    bool Place(int width, int height, int& x, int& y);
    void Grow();
    void ClearAtlas();

    std::unique_ptr<Face> face_;
    std::string path_;
    Image atlas_;
    std::unordered_map<std::uint64_t, Glyph> glyphs_;
    std::unordered_map<int, FontMetrics> metrics_;
    std::unordered_map<std::uint64_t, bool> missing_;
    int shelfX_ = 0, shelfY_ = 0, shelfHeight_ = 0;
    std::uint64_t generation_ = 0;
    int currentSize_ = 0;
};

}  // namespace tr

/*
 * Finds font files, opens them with FreeType and renders glyphs on demand into one growing atlas
 * image per font. GetGlyph is the main path: it looks in the glyph and missing caches, sets the
 * face's size, renders, asks Place for a spot and copies the coverage in. Place fills the atlas
 * shelf by shelf and calls Grow when it runs out of room; at the size limit GetGlyph clears the
 * atlas and starts again. Metrics shares the face with GetGlyph, so both keep currentSize_ in step
 * with the size the face is set to.
 */
#include "platform/ui/Font.h"

#include <ft2build.h>
#include FT_FREETYPE_H

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <vector>

#include "platform/core/Log.h"

namespace tr {
namespace {

constexpr int kInitialAtlasSize = 512;
constexpr int kMaxAtlasSize = 4096;
constexpr int kPadding = 1;
constexpr int kMaxPixelSize = 512;

// The static initialiser runs once, so a failed start is logged once and the null result is
// remembered. The library stays open for the life of the process because faces depend on it.
FT_Library Library() {
    static FT_Library library = [] {
        FT_Library created = nullptr;
        if (FT_Init_FreeType(&created) != 0) {
            Log::Error("Font: FreeType could not start; labels will draw no text");
            return static_cast<FT_Library>(nullptr);
        }
        return created;
    }();
    return library;
}

// The pixel size takes the low 16 bits, which the 512 limit fits easily, and the code point sits
// above it. 'A' (65) at size 24 gives 65 * 65536 + 24 = 4259864, so no two pairs collide.
std::uint64_t GlyphKey(char32_t codePoint, int pixelSize) {
    return (static_cast<std::uint64_t>(codePoint) << 16) | static_cast<std::uint64_t>(pixelSize);
}

// Folders are tried in order and the first regular file wins, so a TR_FONT_DIR that is set and not
// empty overrides the system folders. Subfolders are not searched. An empty result means not
// found.
std::string FindFontFile(const char* fileName) {
    std::vector<std::filesystem::path> folders;
    if (const char* custom = std::getenv("TR_FONT_DIR"); custom && *custom) folders.emplace_back(custom);
    for (const char* folder :
         {"/usr/share/fonts/truetype/dejavu", "/usr/share/fonts/dejavu", "/usr/share/fonts/TTF",
          "/usr/share/fonts/truetype", "/usr/local/share/fonts", "/Library/Fonts", "C:/Windows/Fonts"}) {
        folders.emplace_back(folder);
    }
    std::error_code error;
    for (const auto& folder : folders) {
        const auto candidate = folder / fileName;
        // The error_code overload makes an absent or unreadable folder count as a miss instead of
        // throwing.
        if (std::filesystem::is_regular_file(candidate, error)) return candidate.string();
    }
    return {};
}

std::unique_ptr<Font> LoadSystemFont(const char* fileName) {
    const std::string path = FindFontFile(fileName);
    if (path.empty()) {
        Log::Errorf(
            "Font: {} was not found in the system's font folders (install fonts-dejavu-core or set "
            "TR_FONT_DIR)",
            fileName);
        return nullptr;
    }
    return Font::Load(path);
}

}  // namespace

// Owns the FreeType handle and releases it on every exit path, including the early returns in
// Load. Being defined here, it keeps FreeType's headers out of the class's header.
struct Font::Face {
    FT_Face face = nullptr;
    ~Face() {
        if (face) FT_Done_Face(face);
    }
};

Font::Font(std::unique_ptr<Face> face, std::string path) : face_(std::move(face)), path_(std::move(path)) {
    atlas_ = Image(kInitialAtlasSize, kInitialAtlasSize);
    atlas_.name = "glyphs " + std::filesystem::path(path_).filename().string();
    ClearAtlas();
}

// Defaulted here rather than in the header because unique_ptr needs the complete Face type to
// delete it.
Font::~Font() = default;

std::unique_ptr<Font> Font::Load(const std::string& path) {
    FT_Library library = Library();
    if (!library) return nullptr;
    auto face = std::make_unique<Face>();
    if (FT_New_Face(library, path.c_str(), 0, &face->face) != 0) {
        // Keeps the Face destructor from releasing a handle that was never opened.
        face->face = nullptr;
        Log::Errorf("Font: could not read the font file \"{}\"", path);
        return nullptr;
    }
    // GetGlyph may ask for whatever size from 1 to 512, which a face with only fixed bitmap sizes
    // could not supply.
    if (!FT_IS_SCALABLE(face->face)) {
        Log::Errorf("Font: \"{}\" is not a scalable font", path);
        return nullptr;
    }
    return std::unique_ptr<Font>(new Font(std::move(face), path));
}

Font* Font::Regular() {
    // The result is kept even when it is null, so the folder search and its error message happen
    // once per process.
    static std::unique_ptr<Font> font = LoadSystemFont("DejaVuSans.ttf");
    return font.get();
}

Font* Font::Bold() {
    static std::unique_ptr<Font> font = LoadSystemFont("DejaVuSans-Bold.ttf");
    return font ? font.get() : Regular();
}

// Empties the atlas and forgets the glyphs placed in it, which makes Glyph pointers handed out
// earlier invalid; the generation count tells holders so. metrics_ and missing_ survive because
// they do not depend on atlas positions.
void Font::ClearAtlas() {
    std::fill(atlas_.pixels.begin(), atlas_.pixels.end(), 0);
    // A white texel block at the origin, so untextured quads could sample the atlas too.
    for (int y = 0; y < 2; ++y) {
        for (int x = 0; x < 2; ++x) {
            std::uint8_t* p = atlas_.At(x, y);
            p[0] = p[1] = p[2] = p[3] = 255;
        }
    }
    glyphs_.clear();
    // The first shelf begins to the right of the white block, at x = 3, so no glyph overwrites it.
    shelfX_ = 2 + kPadding;
    shelfY_ = 0;
    shelfHeight_ = 2;
    ++generation_;
    atlas_.Touch();
}

// Doubles both sides and copies row by row, since the longer rows put each one at a new offset.
// The generation is left alone because glyph positions still hold, while the version moves past
// the old image's to mark the change.
void Font::Grow() {
    const int oldSize = atlas_.width;
    Image bigger(oldSize * 2, oldSize * 2);
    bigger.name = atlas_.name;
    bigger.version = atlas_.version + 1;
    for (int y = 0; y < oldSize; ++y) {
        std::copy_n(atlas_.At(0, y), static_cast<std::size_t>(oldSize) * 4, bigger.At(0, y));
    }
    atlas_ = std::move(bigger);
}

// Finds room for a width by height bitmap, filling a shelf from left to right and opening the next
// one above the tallest glyph so far. In a 512 wide atlas with shelfX_ at 500, a 20 wide glyph
// needs 521 and so starts a new shelf. Returns false, leaving x and y untouched, when the atlas is
// at its largest and still too small.
bool Font::Place(int width, int height, int& x, int& y) {
    for (;;) {
        if (shelfX_ + width + kPadding > atlas_.width) {
            shelfY_ += shelfHeight_ + kPadding;
            shelfX_ = 0;
            shelfHeight_ = 0;
        }
        if (shelfY_ + height + kPadding <= atlas_.height && width + kPadding <= atlas_.width) {
            x = shelfX_;
            y = shelfY_;
            shelfX_ += width + kPadding;
            shelfHeight_ = std::max(shelfHeight_, height);
            return true;
        }
        if (atlas_.width >= kMaxAtlasSize) return false;
        // note: texel positions of glyphs already placed stay valid when the atlas grows.
        Grow();
    }
}

FontMetrics Font::Metrics(int pixelSize) {
    pixelSize = std::clamp(pixelSize, 1, kMaxPixelSize);
    if (auto it = metrics_.find(pixelSize); it != metrics_.end()) return it->second;
    FontMetrics metrics;
    // Changes the size of the shared face, so currentSize_ has to follow or GetGlyph would render
    // at the wrong size.
    if (FT_Set_Pixel_Sizes(face_->face, 0, static_cast<FT_UInt>(pixelSize)) == 0) {
        currentSize_ = pixelSize;
        const auto& m = face_->face->size->metrics;
        // FreeType gives these in 1/64 pixel: 1472 becomes 23.0. If the size could not be set,
        // zeros are cached instead.
        metrics.ascender = static_cast<float>(m.ascender) / 64.0f;
        metrics.descender = static_cast<float>(m.descender) / 64.0f;
        metrics.lineHeight = static_cast<float>(m.height) / 64.0f;
    }
    metrics_[pixelSize] = metrics;
    return metrics;
}

// The returned pointer refers to an entry in glyphs_. It survives later insertions, as
// unordered_map does not move its elements, but not a ClearAtlas, which a call for another glyph
// can trigger.
const Glyph* Font::GetGlyph(char32_t codePoint, int pixelSize) {
    pixelSize = std::clamp(pixelSize, 1, kMaxPixelSize);
    const std::uint64_t key = GlyphKey(codePoint, pixelSize);
    if (auto it = glyphs_.find(key); it != glyphs_.end()) return &it->second;
    if (missing_.count(key)) return nullptr;

    FT_Face face = face_->face;
    const FT_UInt index = FT_Get_Char_Index(face, codePoint);
    // Index 0 means the face has no such character. A space is let through all the same, so that
    // it still gets an advance.
    if (index == 0 && codePoint != ' ') {
        missing_[key] = true;
        return nullptr;
    }
    if (currentSize_ != pixelSize) {
        if (FT_Set_Pixel_Sizes(face, 0, static_cast<FT_UInt>(pixelSize)) != 0) return nullptr;
        currentSize_ = pixelSize;
    }
    if (FT_Load_Glyph(face, index, FT_LOAD_DEFAULT) != 0 ||
        FT_Render_Glyph(face->glyph, FT_RENDER_MODE_NORMAL) != 0) {
        missing_[key] = true;
        return nullptr;
    }
    const FT_GlyphSlot slot = face->glyph;
    const FT_Bitmap& bitmap = slot->bitmap;
    Glyph glyph;
    glyph.width = static_cast<int>(bitmap.width);
    glyph.height = static_cast<int>(bitmap.rows);
    glyph.bearingX = static_cast<float>(slot->bitmap_left);
    glyph.bearingY = static_cast<float>(slot->bitmap_top);
    glyph.advance = static_cast<float>(slot->advance.x) / 64.0f;
    // A glyph with no pixels, such as a space, is cached for its advance without taking atlas
    // room.
    if (glyph.width > 0 && glyph.height > 0) {
        int x = 0, y = 0;
        if (!Place(glyph.width, glyph.height, x, y)) {
            Log::Warning("Font: the glyph atlas is full; starting it again");
            ClearAtlas();
            // One retry is enough: if an emptied atlas cannot hold the glyph, another clear would
            // not help.
            if (!Place(glyph.width, glyph.height, x, y)) return nullptr;
        }
        glyph.atlasX = x;
        glyph.atlasY = y;
        for (int row = 0; row < glyph.height; ++row) {
            // Rows are pitch bytes apart, which can be more than the width. For a glyph 10 high
            // placed at y = 5, source row 0 lands in atlas row 14 and row 9 in row 5.
            const unsigned char* source = bitmap.buffer + static_cast<std::ptrdiff_t>(row) * bitmap.pitch;
            // why: FreeType rows run top to bottom, Image rows bottom to top.
            const int atlasRow = y + glyph.height - 1 - row;
            for (int column = 0; column < glyph.width; ++column) {
                std::uint8_t* p = atlas_.At(x + column, atlasRow);
                p[0] = p[1] = p[2] = 255;
                p[3] = source[column];
            }
        }
        atlas_.Touch();
    }
    return &(glyphs_[key] = glyph);
}

}  // namespace tr

/*
 * Draws a UI draw list on the CPU and can save the result as a PNG without an image or compression
 * library. Commands are drawn in list order, so later triangles blend over earlier ones on an
 * opaque grey background. Pictures hold four bytes per pixel with the bottom row first, and the
 * PNG writer reverses the rows. It then packs them into a zlib stream and frames that as chunks
 * with lengths and checksums.
 */
#include "SoftwareRaster.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <fstream>
#include <vector>

namespace tr::test {
namespace {

// Red sits in the lowest byte and alpha in the highest: 0xFF0000FF unpacks to opaque red.
std::array<float, 4> Unpack(std::uint32_t rgba) {
    return {(rgba & 0xFF) / 255.0f, ((rgba >> 8) & 0xFF) / 255.0f, ((rgba >> 16) & 0xFF) / 255.0f,
            ((rgba >> 24) & 0xFF) / 255.0f};
}

// Gives twice the signed area of the triangle a, b, p. The sign tells on which side of the line
// from a to b the point lies, and zero means on the line.
float Edge(float ax, float ay, float bx, float by, float px, float py) {
    return (bx - ax) * (py - ay) - (by - ay) * (px - ax);
}

// Returns the running CRC-32 without the final inversion, which the caller applies. The mask is
// all ones when the low bit is set and zero otherwise, so the polynomial is applied without a
// branch.
std::uint32_t Crc(const std::uint8_t* data, std::size_t size, std::uint32_t crc = 0xFFFFFFFFu) {
    for (std::size_t i = 0; i < size; ++i) {
        crc ^= data[i];
        for (int k = 0; k < 8; ++k)
            crc = (crc >> 1) ^ (0xEDB88320u & (0u - (crc & 1u)));
    }
    return crc;
}

void PutBigEndian(std::vector<std::uint8_t>& out, std::uint32_t value) {
    for (int shift = 24; shift >= 0; shift -= 8)
        out.push_back(static_cast<std::uint8_t>(value >> shift));
}

// The length counts the data alone, but the checksum covers the type and the data, so both are
// joined in body first. The type must supply four characters.
void Chunk(std::vector<std::uint8_t>& png, const char* type, const std::vector<std::uint8_t>& data) {
    PutBigEndian(png, static_cast<std::uint32_t>(data.size()));
    std::vector<std::uint8_t> body(type, type + 4);
    body.insert(body.end(), data.begin(), data.end());
    png.insert(png.end(), body.begin(), body.end());
    PutBigEndian(png, Crc(body.data(), body.size()) ^ 0xFFFFFFFFu);
}

}  // namespace

Image RasteriseDrawList(const UiDrawList& list, std::uint8_t backgroundGrey) {
    // A target without a size still gives a picture of at least one pixel.
    Image target(std::max(1, list.targetWidth), std::max(1, list.targetHeight));
    for (std::size_t i = 0; i < target.pixels.size(); i += 4) {
        target.pixels[i] = target.pixels[i + 1] = target.pixels[i + 2] = backgroundGrey;
        target.pixels[i + 3] = 255;
    }
    for (const UiDrawCommand& command : list.commands) {
        // The bounds are the clip rectangle cut to the target, with the maximum excluded. This
        // keeps pixel access inside the picture, and a clip that lies wholly outside leaves the
        // loops empty.
        int minX = 0, minY = 0, maxX = target.width, maxY = target.height;
        if (command.clip) {
            minX = std::max(minX, command.clipX);
            minY = std::max(minY, command.clipY);
            maxX = std::min(maxX, command.clipX + command.clipWidth);
            maxY = std::min(maxY, command.clipY + command.clipHeight);
        }
        for (std::uint32_t t = command.firstIndex; t + 2 < command.firstIndex + command.indexCount; t += 3) {
            const UiVertex& a = list.vertices[list.indices[t]];
            const UiVertex& b = list.vertices[list.indices[t + 1]];
            const UiVertex& c = list.vertices[list.indices[t + 2]];
            const float area = Edge(a.x, a.y, b.x, b.y, c.x, c.y);
            // A degenerate triangle covers nothing, and its area is the divisor for the weights
            // below.
            if (area == 0.0f) continue;
            const int x0 = std::max(minX, static_cast<int>(std::floor(std::min({a.x, b.x, c.x}))));
            const int x1 = std::min(maxX, static_cast<int>(std::ceil(std::max({a.x, b.x, c.x}))));
            const int y0 = std::max(minY, static_cast<int>(std::floor(std::min({a.y, b.y, c.y}))));
            const int y1 = std::min(maxY, static_cast<int>(std::ceil(std::max({a.y, b.y, c.y}))));
            const auto ca = Unpack(a.rgba);  // quads share one colour
            for (int y = y0; y < y1; ++y) {
                for (int x = x0; x < x1; ++x) {
                    const float px = x + 0.5f, py = y + 0.5f;
                    // Each weight is the share of the triangle opposite its corner; dividing by
                    // the signed area makes both windings work. For corners (0,0), (4,0), (0,4)
                    // and the pixel centre (1.5,1.5), the area value is 16 and the weights are
                    // 0.25, 0.375 and 0.375.
                    const float wa = Edge(b.x, b.y, c.x, c.y, px, py) / area;
                    const float wb = Edge(c.x, c.y, a.x, a.y, px, py) / area;
                    const float wc = 1.0f - wa - wb;
                    if (wa < 0 || wb < 0 || wc < 0) continue;
                    std::array<float, 4> color = ca;
                    if (command.texture) {
                        const Image& tex = *command.texture;
                        const float u = wa * a.u + wb * b.u + wc * c.u;
                        const float v = wa * a.v + wb * b.v + wc * c.v;
                        // A coordinate of exactly 1 would land one past the end: with a width of 8
                        // it gives 8 and is clamped to 7.
                        const int tx = std::clamp(static_cast<int>(u * tex.width), 0, tex.width - 1);
                        const int ty = std::clamp(static_cast<int>(v * tex.height), 0, tex.height - 1);
                        const std::uint8_t* texel = tex.At(tx, ty);
                        for (int k = 0; k < 4; ++k)
                            color[k] *= texel[k] / 255.0f;
                    }
                    std::uint8_t* out = target.At(x, y);
                    // Alpha is left out of the loop, so the target keeps the opaque 255 it was
                    // filled with. Black at half alpha over grey 40 gives about 20.
                    for (int k = 0; k < 3; ++k) {
                        const float blended = color[k] * color[3] + out[k] / 255.0f * (1.0f - color[3]);
                        out[k] =
                            static_cast<std::uint8_t>(std::lround(std::clamp(blended, 0.0f, 1.0f) * 255.0f));
                    }
                }
            }
        }
    }
    return target;
}

bool WritePng(const Image& image, const std::string& path) {
    // Scanlines top to bottom, filter 0, wrapped in stored (uncompressed) deflate blocks.
    std::vector<std::uint8_t> raw;
    // PNG stores the top row first, while the image starts with the bottom one.
    for (int y = image.height - 1; y >= 0; --y) {
        raw.push_back(0);
        raw.insert(raw.end(), image.At(0, y), image.At(0, y) + static_cast<std::size_t>(image.width) * 4);
    }
    std::vector<std::uint8_t> z{0x78, 0x01};
    // The two sums form the Adler-32 checksum that ends a zlib stream. It is taken over the
    // unpacked bytes, not over the block headers.
    std::uint32_t s1 = 1, s2 = 0;
    for (std::uint8_t byte : raw) {
        s1 = (s1 + byte) % 65521;
        s2 = (s2 + s1) % 65521;
    }
    // A stored block has a 16-bit length, so it holds at most 65535 bytes. A 480 by 160 picture
    // has 160 rows of 1921 bytes, 307360 in all, and needs five blocks. The test for zero lets
    // empty data still produce the required final block.
    for (std::size_t at = 0; at < raw.size() || at == 0;) {
        const std::size_t n = std::min<std::size_t>(65535, raw.size() - at);
        const bool last = at + n >= raw.size();
        // A block starts with its final flag, then the length and its complement, low byte first,
        // unlike the big-endian numbers elsewhere in a PNG.
        z.push_back(last ? 1 : 0);
        z.push_back(static_cast<std::uint8_t>(n & 0xFF));
        z.push_back(static_cast<std::uint8_t>(n >> 8));
        z.push_back(static_cast<std::uint8_t>(~n & 0xFF));
        z.push_back(static_cast<std::uint8_t>((~n >> 8) & 0xFF));
        z.insert(z.end(), raw.begin() + static_cast<std::ptrdiff_t>(at),
                 raw.begin() + static_cast<std::ptrdiff_t>(at + n));
        at += n;
        if (last) break;
    }
    PutBigEndian(z, (s2 << 16) | s1);

    std::vector<std::uint8_t> png{0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};
    std::vector<std::uint8_t> header;
    PutBigEndian(header, static_cast<std::uint32_t>(image.width));
    PutBigEndian(header, static_cast<std::uint32_t>(image.height));
    // Eight bits per channel, colour type 6 for RGBA, then the standard compression and filter
    // methods and no interlacing.
    header.insert(header.end(), {8, 6, 0, 0, 0});
    Chunk(png, "IHDR", header);
    Chunk(png, "IDAT", z);
    Chunk(png, "IEND", {});
    std::ofstream file(path, std::ios::binary);
    file.write(reinterpret_cast<const char*>(png.data()), static_cast<std::streamsize>(png.size()));
    return static_cast<bool>(file);
}

}  // namespace tr::test

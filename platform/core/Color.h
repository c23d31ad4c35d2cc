#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "platform/core/Assert.h"
#include "platform/core/Mathf.h"

namespace tr {

/// A linear RGBA colour, each channel a float normally within [0, 1] (a = 1 is opaque).
struct Color {
    float r = 0.0f;
    float g = 0.0f;
    float b = 0.0f;
    float a = 1.0f;

    /// Opaque black (the default).
    constexpr Color() = default;
    constexpr Color(float red, float green, float blue, float alpha = 1.0f)
        : r(red), g(green), b(blue), a(alpha) {}

    // note: the values match the engine the components were written for (its yellow is not pure).
    static constexpr Color White() { return {1.0f, 1.0f, 1.0f, 1.0f}; }
    static constexpr Color Black() { return {0.0f, 0.0f, 0.0f, 1.0f}; }
    static constexpr Color Red() { return {1.0f, 0.0f, 0.0f, 1.0f}; }
    static constexpr Color Green() { return {0.0f, 1.0f, 0.0f, 1.0f}; }
    static constexpr Color Blue() { return {0.0f, 0.0f, 1.0f, 1.0f}; }
    static constexpr Color Yellow() { return {1.0f, 0.921568632f, 0.0156862754f, 1.0f}; }
    static constexpr Color Cyan() { return {0.0f, 1.0f, 1.0f, 1.0f}; }
    static constexpr Color Magenta() { return {1.0f, 0.0f, 1.0f, 1.0f}; }
    static constexpr Color Gray() { return {0.5f, 0.5f, 0.5f, 1.0f}; }
    static constexpr Color Grey() { return Gray(); }
    /// Fully transparent black.
    static constexpr Color Clear() { return {0.0f, 0.0f, 0.0f, 0.0f}; }

    /// Channel 0 (r) to 3 (a).
    constexpr float& operator[](int index) {
        TR_ASSERT(index >= 0 && index < 4, "Color index out of range");
        return index == 3 ? a : (index == 2 ? b : (index == 1 ? g : r));
    }
    constexpr float operator[](int index) const {
        TR_ASSERT(index >= 0 && index < 4, "Color index out of range");
        return index == 3 ? a : (index == 2 ? b : (index == 1 ? g : r));
    }

    /// The same colour with another alpha (fades).
    constexpr Color WithAlpha(float alpha) const { return {r, g, b, alpha}; }
    /// Perceived brightness, [0, 1] for in-range channels.
    constexpr float Grayscale() const { return 0.299f * r + 0.587f * g + 0.114f * b; }

    /// Component-wise a + (b - a) * clamp01(t), alpha included.
    static constexpr Color Lerp(const Color& from, const Color& to, float t) {
        return LerpUnclamped(from, to, Mathf::Clamp01(t));
    }
    static constexpr Color LerpUnclamped(const Color& from, const Color& to, float t) {
        return {from.r + (to.r - from.r) * t, from.g + (to.g - from.g) * t, from.b + (to.b - from.b) * t,
                from.a + (to.a - from.a) * t};
    }

    /// Colour from 8-bit channels (0..255 map to 0..1).
    static constexpr Color FromBytes(std::uint8_t red, std::uint8_t green, std::uint8_t blue,
                                     std::uint8_t alpha = 255) {
        return {red / 255.0f, green / 255.0f, blue / 255.0f, alpha / 255.0f};
    }
    /// 8-bit channels {r, g, b, a}: each clamped to [0, 1], times 255, rounded (halves to even).
    std::array<std::uint8_t, 4> ToBytes() const;

    /// Parses "RRGGBB" (opaque) or "RRGGBBAA", hex digits in either case, with an optional
    /// leading '#'. Anything else (other lengths, stray characters) gives no value.
    static std::optional<Color> FromHex(std::string_view text);
    /// "RRGGBB", or "RRGGBBAA" with alpha, upper-case, from the rounded 8-bit channels.
    std::string ToHex(bool withAlpha = false) const;
};

constexpr Color operator+(const Color& x, const Color& y) {
    return {x.r + y.r, x.g + y.g, x.b + y.b, x.a + y.a};
}
constexpr Color operator-(const Color& x, const Color& y) {
    return {x.r - y.r, x.g - y.g, x.b - y.b, x.a - y.a};
}
/// Component-wise product (tinting).
constexpr Color operator*(const Color& x, const Color& y) {
    return {x.r * y.r, x.g * y.g, x.b * y.b, x.a * y.a};
}
constexpr Color operator*(const Color& c, float s) { return {c.r * s, c.g * s, c.b * s, c.a * s}; }
constexpr Color operator*(float s, const Color& c) { return c * s; }
constexpr Color operator/(const Color& c, float s) { return {c.r / s, c.g / s, c.b / s, c.a / s}; }
/// Exact comparison.
constexpr bool operator==(const Color& x, const Color& y) {
    return x.r == y.r && x.g == y.g && x.b == y.b && x.a == y.a;
}
constexpr bool operator!=(const Color& x, const Color& y) { return !(x == y); }

}  // namespace tr

/// Formats as "RGBA(r, g, b, a)"; a float format applies to each channel: "{:.3f}".
template <>
struct fmt::formatter<tr::Color> : fmt::formatter<float> {
    template <typename FormatContext>
    auto format(const tr::Color& c, FormatContext& ctx) const {
        return tr::detail::FormatFloats(*this, ctx, "RGBA", {c.r, c.g, c.b, c.a});
    }
};

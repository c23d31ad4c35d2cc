#include "platform/core/ExactText.h"

#include <gtest/gtest.h>

#include <bit>
#include <cstdint>
#include <limits>
#include <string>
#include <vector>

namespace tr {
namespace {

TEST(ExactText, SplitsOnRunsOfSpacesOnly) {
    using Words = std::vector<std::string_view>;
    EXPECT_EQ(SplitWords("  frame 12   ev\tkey  "), (Words{"frame", "12", "ev\tkey"}));
    EXPECT_EQ(SplitWords(""), Words{});
    EXPECT_EQ(SplitWords("   "), Words{});
}

// Every finite float comes back bit for bit (the sign of zero and the smallest values included);
// anything but 8 hexadecimal digits of a finite float is refused and leaves the value alone.
TEST(ExactText, FloatBitsReadBackExactlyAndRefuseBadWords) {
    for (const float value : {1.0f, -0.0f, 0.1f, std::numeric_limits<float>::denorm_min(),
                              -std::numeric_limits<float>::max(), 1.0f / 60.0f}) {
        float back = 42.0f;
        ASSERT_TRUE(ParseFloatBits(FloatBitsText(value), back)) << FloatBitsText(value);
        EXPECT_EQ(std::bit_cast<std::uint32_t>(back), std::bit_cast<std::uint32_t>(value));
    }
    EXPECT_EQ(FloatBitsText(1.0f), "3f800000");
    for (const std::string word : {"3f80000", "3f8000000", "3f80000g", "7f800000" /* infinity */,
                                   "7fc00000" /* NaN */, "+3f80000", ""}) {
        float value = 42.0f;
        EXPECT_FALSE(ParseFloatBits(word, value)) << word;
        EXPECT_EQ(value, 42.0f) << word;
    }
}

}  // namespace
}  // namespace tr

/*
 * Pins the exact strings that the number formatters produce, mostly through tables of a value and
 * its expected text. The cases sit at the edges where formatting tends to change: group
 * boundaries, halves, values that round to zero, the switch to exponents, and non-finite input.
 */
#include <gtest/gtest.h>

#include <climits>

#include "platform/ui/NumberFormat.h"

namespace tr {
namespace {

TEST(NumberFormatTest, N0GroupsThousands) {
    struct Case {
        long long value;
        const char* text;
    };
    // 999 and 1000 lie on either side of the first separator, and -999 must not gain one after its
    // sign. LLONG_MIN has no positive counterpart in long long, so its digits cannot come from
    // simply negating it.
    const Case cases[] = {
        {0, "0"},          {999, "999"},   {1000, "1,000"},        {500000, "500,000"},
        {-1000, "-1,000"}, {-999, "-999"}, {1234567, "1,234,567"}, {LLONG_MIN, "-9,223,372,036,854,775,808"}};
    for (const Case& c : cases)
        EXPECT_EQ(FormatN0(c.value), c.text) << c.value;
    // A plain int has to be accepted too, without a cast to long long.
    EXPECT_EQ(FormatN0(1000), "1,000");
}

TEST(NumberFormatTest, N0OfFloatsRoundsHalvesAwayFromZero) {
    EXPECT_EQ(FormatN0(0.5f), "1");
    // Rounding halves to even would give 2 here.
    EXPECT_EQ(FormatN0(2.5f), "3");
    EXPECT_EQ(FormatN0(-2.5f), "-3");
    EXPECT_EQ(FormatN0(1234.4f), "1,234");
    // A negative value that rounds to zero loses its sign.
    EXPECT_EQ(FormatN0(-0.4f), "0");
    EXPECT_EQ(FormatN0(999999.5), "1,000,000");
}

TEST(NumberFormatTest, F2CutsToTheTypesPrecisionThenRounds) {
    struct Case {
        float value;
        const char* text;
    };
    // 2.675f is stored slightly below 2.675, so rounding the stored value directly would give
    // 2.67. Cutting to seven significant digits first restores 2.675, which then rounds to 2.68;
    // 1.005f works the same way.
    const Case cases[] = {{0.0f, "0.00"},      {2.0f, "2.00"},          {3.14159f, "3.14"}, {2.675f, "2.68"},
                          {1.005f, "1.01"},    {-1.234f, "-1.23"},      {-0.001f, "0.00"},  {0.995f, "1.00"},
                          {99.999f, "100.00"}, {12345.678f, "12345.68"}};
    for (const Case& c : cases)
        EXPECT_EQ(FormatF2(c.value), c.text) << c.value;
    EXPECT_EQ(FormatF2(2.675), "2.68") << "15 digits of a double still round the written value";
    EXPECT_EQ(FormatF2(7), "7.00");
}

TEST(NumberFormatTest, MinutesAndSeconds) {
    EXPECT_EQ(FormatMinutesSeconds(0, 0), "00:00");
    EXPECT_EQ(FormatMinutesSeconds(3, 7), "03:07");
    EXPECT_EQ(FormatMinutesSeconds(1, 59), "01:59");
    // Minutes are not carried into hours and may take more than two digits.
    EXPECT_EQ(FormatMinutesSeconds(125, 0), "125:00");
    // The sign comes before the zero padding and does not use up one of the two digits.
    EXPECT_EQ(FormatMinutesSeconds(-1, 5), "-01:05");
}

TEST(NumberFormatTest, GeneralFormatOfFloats) {
    struct Case {
        float value;
        const char* text;
    };
    // 1234567 stays in plain notation while 1e7 switches to an exponent; at the small end the
    // switch falls between 0.0001 and 0.00001. Exponents have a sign and at least two digits.
    const Case cases[] = {
        {0.0f, "0"},         {12.5f, "12.5"},         {0.1f, "0.1"},   {1.0f / 3.0f, "0.3333333"},
        {-4.25f, "-4.25"},   {1234567.0f, "1234567"}, {1e7f, "1E+07"}, {0.0001f, "0.0001"},
        {0.00001f, "1E-05"}, {123.456f, "123.456"}};
    for (const Case& c : cases)
        EXPECT_EQ(FormatGeneral(c.value), c.text) << c.value;
}

TEST(NumberFormatTest, NonFiniteValues) {
    EXPECT_EQ(FormatF2(std::numeric_limits<float>::quiet_NaN()), "NaN");
    EXPECT_EQ(FormatN0(std::numeric_limits<double>::infinity()), "Infinity");
    EXPECT_EQ(FormatGeneral(-std::numeric_limits<float>::infinity()), "-Infinity");
}

}  // namespace
}  // namespace tr

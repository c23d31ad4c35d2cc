#include <gtest/gtest.h>

#include <string>
#include <string_view>

#include "platform/core/Text.h"

namespace tr {
namespace {

TEST(TextTest, LowerChangesOnlyAsciiLetters) {
    EXPECT_EQ(Lower("Com.Example.APP-2_x"), "com.example.app-2_x");
    // UTF-8 bytes (here "É" and "ß") and the characters next to the letter ranges stay.
    EXPECT_EQ(Lower("\xC3\x89t\xC3\x9F@[`{Z"), "\xC3\x89t\xC3\x9F@[`{z");
    EXPECT_TRUE(EqualsIgnoreCase("JoystickButton", "joystickbutton"));
    EXPECT_FALSE(EqualsIgnoreCase("[", "{")) << "0x5B and 0x7B are not a letter pair";
    EXPECT_FALSE(EqualsIgnoreCase("sup", "sub"));
    EXPECT_FALSE(EqualsIgnoreCase("sup", "sup "));
}

TEST(TextTest, TrimRemovesTheGivenBlanksAtBothEndsOnly) {
    struct Case {
        std::string_view text;
        std::string_view blanks;
        std::string_view trimmed;
    };
    const Case cases[] = {
        {" \t\r\n\v\fcom.example \n", kAsciiBlanks, "com.example"},  // every ASCII blank
        {"a b\tc", kAsciiBlanks, "a b\tc"},                          // inner blanks stay
        {" \t \n", kAsciiBlanks, ""},                                // nothing but blanks
        {"", kAsciiBlanks, ""},
        {"\n id \n", " \t", "\n id \n"},  // only the blanks asked for
        {"\t id ", " \t", "id"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(Trim(c.text, c.blanks), c.trimmed) << "'" << c.text << "'";
}

}  // namespace
}  // namespace tr

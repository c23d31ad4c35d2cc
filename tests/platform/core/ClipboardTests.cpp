#include <gtest/gtest.h>

#include <string>

#include "platform/core/Clipboard.h"

namespace tr {
namespace {

// Text the clipboard refuses leaves what it held; text it takes replaces it whole.
TEST(Clipboard, TakesTextUpToItsLimitAndNothingWithANulByte) {
    Clipboard::SetCurrent(nullptr);
    ASSERT_TRUE(Clipboard::SetText("kept"));
    struct Row {
        std::string text;
        bool taken;
    };
    const Row rows[] = {
        {std::string(Clipboard::kMaxTextBytes + 1, 'a'), false},  // one byte too long
        {std::string("a\0b", 3), false},                          // would be cut at the NUL
        {std::string(Clipboard::kMaxTextBytes, 'b'), true},       // exactly the limit
        {"Grüße, ride on!\n", true},                              // UTF-8 and a line break
        {"", true},                                               // empties it
    };
    std::string expected = "kept";
    for (const Row& row : rows) {
        std::string error;
        EXPECT_EQ(Clipboard::SetText(row.text, &error), row.taken) << row.text.size();
        EXPECT_EQ(error.empty(), row.taken) << error;
        if (row.taken) expected = row.text;
        EXPECT_EQ(Clipboard::GetText(), expected);
    }
    Clipboard::SetCurrent(nullptr);
    EXPECT_EQ(Clipboard::GetText(), "") << "a fresh memory clipboard";
}

}  // namespace
}  // namespace tr

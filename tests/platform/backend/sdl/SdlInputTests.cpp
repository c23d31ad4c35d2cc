#include <gtest/gtest.h>

#include "platform/backend/sdl/SdlInput.h"

namespace tr {
namespace {

// SDL key codes: printable keys are their lower-case characters; the others are the key's
// scan code with bit 30 set (SDL_SCANCODE_TO_KEYCODE).
constexpr std::int32_t FromScancode(int scancode) { return scancode | (1 << 30); }

TEST(SdlInput, KeyCodesMapToTheGamesCodes) {
    struct Case {
        std::int32_t sdl;
        std::optional<KeyCode> game;
    };
    const Case cases[] = {
        {'w', KeyCode::W},
        {'a', KeyCode::A},
        {'0', KeyCode::Alpha0},
        {' ', KeyCode::Space},
        {'\r', KeyCode::Return},
        {'\x1b', KeyCode::Escape},
        {'\x7f', KeyCode::Delete},
        {'A', std::nullopt},  // SDL reports letters in lower case only
        {FromScancode(82), KeyCode::UpArrow},
        {FromScancode(81), KeyCode::DownArrow},
        {FromScancode(80), KeyCode::LeftArrow},
        {FromScancode(79), KeyCode::RightArrow},
        {FromScancode(58), KeyCode::F1},
        {FromScancode(68), KeyCode::F11},
        {FromScancode(225), KeyCode::LeftShift},
        {FromScancode(98), KeyCode::Keypad0},
        {FromScancode(300), std::nullopt},
    };
    for (const Case& c : cases)
        EXPECT_EQ(SdlInput::TranslateKey(c.sdl), c.game) << "SDL key " << c.sdl;
}

}  // namespace
}  // namespace tr

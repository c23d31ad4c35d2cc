/*
 * Mixes random input into a run, driven by `left_`, the seconds the current burst still has. With
 * none left, Poll may start a burst; otherwise it counts down, now and then calls RandomEvent, and
 * calls End when time runs out. RandomEvent notes held keys, the pad and lost focus in members,
 * and End undoes what they record. All chance comes through `draw_`, so adding or removing one
 * draw shifts every choice after it.
 */
#include "autopilot/InputBursts.h"

#include <algorithm>
#include <array>

#include "platform/core/Screen.h"
#include "platform/input/InputFeed.h"
#include "platform/scene/Engine.h"

namespace tr {
namespace {

/// About one burst every half minute of frames.
constexpr float kBurstsPerSecond = 1.0f / 30.0f;
// note: ids apart from any real device and from the scripted ones.
constexpr std::int64_t kPad = 0x5A0000100LL;
constexpr std::int64_t kFinger = 0x5A0000200LL;

constexpr std::array kKeys = {KeyCode::W,         KeyCode::A,         KeyCode::S,         KeyCode::D,
                              KeyCode::Space,     KeyCode::LeftShift, KeyCode::E,         KeyCode::F,
                              KeyCode::V,         KeyCode::Q,         KeyCode::H,         KeyCode::C,
                              KeyCode::Escape,    KeyCode::Return,    KeyCode::Tab,       KeyCode::UpArrow,
                              KeyCode::DownArrow, KeyCode::LeftArrow, KeyCode::RightArrow};

}  // namespace

bool InputBursts::Poll(bool quitAsked) {
    if (quitAsked) {
        if (left_ > 0.0f) End();
        left_ = 0.0f;
        return false;
    }
    if (left_ <= 0.0f) {
        // The chance per step is the rate times the step: at 1/60 s it is 1/1800, one start in
        // about 1800 idle steps.
        if (draw_() >= kBurstsPerSecond * frameDelta_) return false;
        // Between 0.5 and 3 seconds. The starting step already counts as part of the burst.
        left_ = 0.5f + 2.5f * draw_();
        ++bursts_;
    }
    left_ -= frameDelta_;
    if (draw_() < 0.3f) RandomEvent();
    // The last step still returns true, so the autopilot's hands rest while End lets go.
    if (left_ <= 0.0f) End();
    return true;
}

void InputBursts::RandomEvent() {
    // One draw picks the kind: 35% a key, 15% a tap, 10% plugging, 20% pad input, 10% focus, 10%
    // Escape.
    const float kind = draw_();
    if (kind < 0.35f) {
        // A draw of 0.5 over 19 keys gives index 9, Q. The modulo keeps the index in range even
        // for a draw of exactly 1.
        const KeyCode key = kKeys[static_cast<std::size_t>(draw_() * kKeys.size()) % kKeys.size()];
        if (std::find(held_.begin(), held_.end(), key) == held_.end()) {
            InputFeed::KeyDown(key);
            held_.push_back(key);
        } else {
            InputFeed::KeyUp(key);
            std::erase(held_, key);
        }
    } else if (kind < 0.5f) {
        const Vector2 at{draw_() * static_cast<float>(Screen::Width()),
                         draw_() * static_cast<float>(Screen::Height())};
        // Begun and ended at once, so End has no touch to clean up.
        InputFeed::TouchBegan(kFinger, at);
        InputFeed::TouchEnded(kFinger, at);
    } else if (kind < 0.6f) {
        if (padPlugged_)
            InputFeed::JoystickRemoved(kPad);
        else
            InputFeed::JoystickAdded(kPad, "Xbox Wireless Controller");
        padPlugged_ = !padPlugged_;
    } else if (kind < 0.8f) {
        if (!padPlugged_) return;
        if (draw_() < 0.5f) {
            InputFeed::GamepadButton(kPad, static_cast<GamepadButton>(static_cast<int>(draw_() * 8.0f)),
                                     draw_() < 0.5f);
        } else {
            InputFeed::GamepadAxis(kPad,
                                   static_cast<GamepadAxis>(static_cast<int>(draw_() * kGamepadAxisCount)),
                                   draw_() * 2.0f - 1.0f);
        }
    } else if (kind < 0.9f) {
        // The window loses (or gets back) its focus, as the desktop backend reports it.
        focusLost_ = !focusLost_;
        if (focusLost_) InputFeed::ReleaseAll();
        if (Engine* engine = Engine::Instance()) engine->NotifyFocus(!focusLost_);
    } else {
        InputFeed::KeyDown(KeyCode::Escape);
        InputFeed::KeyUp(KeyCode::Escape);
    }
}

// Puts keys, pad and focus back to their resting state, which the next burst assumes when it
// toggles them.
void InputBursts::End() {
    for (KeyCode key : held_)
        InputFeed::KeyUp(key);
    held_.clear();
    if (padPlugged_) InputFeed::JoystickRemoved(kPad);
    padPlugged_ = false;
    if (focusLost_ && Engine::Instance()) Engine::Instance()->NotifyFocus(true);
    focusLost_ = false;
}

}  // namespace tr

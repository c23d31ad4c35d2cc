/*
 * Collects one frame's wishes for keys and taps, then turns them into device events. Hold, Drive,
 * Tap and TapAt only change lists and flags; Feed compares these with what it sent before and
 * emits the difference. What the autopilot wants in a frame must therefore be set before Feed
 * runs.
 */
#include "autopilot/AutopilotHands.h"

#include <algorithm>
#include <cmath>

#include "platform/input/InputFeed.h"

namespace tr {
namespace {

float MoveTowards(float a, float b, float step) {
    // Lands exactly on b once the step reaches it: 0.98 towards 1 with a step of 0.05 gives 1, not
    // 1.03.
    return std::fabs(b - a) <= step ? b : a + (b > a ? step : -step);
}

bool Contains(const std::vector<KeyCode>& keys, KeyCode key) {
    return std::find(keys.begin(), keys.end(), key) != keys.end();
}

// note: the finger number the autopilot's taps use, apart from the scripted fingers.
constexpr std::int64_t kFinger = 0x5A0000001LL;

}  // namespace

int KeyAxisModel::Choose(float target, float dt) {
    auto next = [&](int direction) {
        if (direction == 0) return MoveTowards(value, 0.0f, gravity * dt);
        const float towards = static_cast<float>(direction);
        float start = value;
        if (start != 0.0f && (start > 0.0f) != (towards > 0.0f)) start = 0.0f;
        return MoveTowards(start, towards, sensitivity * dt);
    };
    int best = 0;
    float bestError = std::fabs(next(0) - target);
    for (int direction : {1, -1}) {
        const float error = std::fabs(next(direction) - target);
        // Letting go is tried first and a key must beat it by a margin, so ties hold nothing. From
        // 0 with a step of 0.06, a target of 0.02 is missed by 0.02 without a key and by 0.04 with
        // one: 0 wins.
        if (error < bestError - 1e-6f) {
            best = direction;
            bestError = error;
        }
    }
    value = next(best);
    return best;
}

void AutopilotHands::Hold(KeyCode key, bool held) {
    const bool now = Contains(held_, key);
    if (held && !now) held_.push_back(key);
    if (!held && now) std::erase(held_, key);
}

void AutopilotHands::Drive(KeyAxisModel& model, KeyCode positive, KeyCode negative, float target, float dt) {
    const int direction = model.Choose(std::clamp(target, -1.0f, 1.0f), dt);
    Hold(positive, direction > 0);
    Hold(negative, direction < 0);
}

void AutopilotHands::Tap(KeyCode key) {
    if (!Contains(taps_, key) && !Contains(held_, key)) taps_.push_back(key);
}

void AutopilotHands::TapAt(Vector2 pixel) {
    tapPending_ = true;
    tapAt_ = pixel;
}

void AutopilotHands::ReleaseAll() {
    held_.clear();
    taps_.clear();
}

bool AutopilotHands::IsHeld(KeyCode key) const { return Contains(held_, key); }

void AutopilotHands::Feed() {
    // Last call's taps come up before anything new goes down, except a key that is held by now.
    for (KeyCode key : tapsToRelease_)
        if (!Contains(held_, key)) InputFeed::KeyUp(key);
    tapsToRelease_.clear();
    for (KeyCode key : fed_)
        if (!Contains(held_, key)) InputFeed::KeyUp(key);
    for (KeyCode key : held_)
        if (!Contains(fed_, key)) InputFeed::KeyDown(key);
    fed_ = held_;
    for (KeyCode key : taps_) {
        InputFeed::KeyDown(key);
        tapsToRelease_.push_back(key);
    }
    taps_.clear();
    // A release uses up this call, so a tap waiting behind it begins on the next one.
    if (touchDown_) {
        InputFeed::TouchEnded(kFinger, touchAt_);
        touchDown_ = false;
    } else if (tapPending_) {
        InputFeed::TouchBegan(kFinger, tapAt_);
        touchDown_ = true;
        touchAt_ = tapAt_;
        tapPending_ = false;
    }
}

}  // namespace tr

/*
 * Turns drags into a knob position and publishes that position to InputManager as virtual axes.
 * Drag steps add up in CurPos, and SetJoystickPosition limits the result, moves the knob and
 * writes the axes. Those axes keep their last value, so every release or reset has to go through
 * ResetKnob, which writes zeros.
 */
#include "input/TouchJoystick.h"

#include <algorithm>
#include <cmath>
#include <vector>

#include "input/InputManager.h"
#include "platform/core/Log.h"
#include "platform/scene/EngineLocal.h"
#include "platform/scene/SceneObject.h"
#include "platform/scene/Singleton.h"
#include "platform/ui/Sprite.h"

namespace tr {

namespace {

EngineLocal<std::vector<Handle<TouchJoystick>>> gJoysticks;

}  // namespace

void TouchJoystick::Start() {
    if (!Knob) Log::Warning("The touch joystick has no knob sprite.");
}

void TouchJoystick::Awake() {
    gJoysticks.Get().emplace_back(this);
    registered_ = RegisterFirstInstance(Instance, this);
    if (registered_) OnScreenJoystick::Register(*this, *this);
}

void TouchJoystick::OnDestroy() {
    // Also drops handles whose joystick is already gone.
    std::erase_if(gJoysticks.Get(), [this](const Handle<TouchJoystick>& joystick) {
        return !joystick || joystick.Get() == this;
    });
    if (!registered_) return;
    OnScreenJoystick::Unregister(*this);
    UnregisterInstance(Instance, this);
}

void TouchJoystick::OnDrag(Vector2 delta) {
    if (!isEnabled) return;
    // CurPos is not limited to the circle. After a drag of 80 with a travel of 50, the finger must
    // come back 30 before the knob moves.
    CurPos = CurPos + delta;
    SetJoystickPosition(CurPos);
}

void TouchJoystick::OnDragEnd() {
    if (isEnabled) ResetKnob();
}

void TouchJoystick::ResetPosition() {
    for (const Handle<TouchJoystick>& handle : gJoysticks.Get()) {
        if (TouchJoystick* joystick = handle.Get(); joystick && joystick != this) joystick->ResetKnob();
    }
    ResetKnob();
}

void TouchJoystick::ResetKnob() {
    SetJoystickPosition(Vector2(0.0f, 0.0f));
    CurPos = Vector2(0.0f, 0.0f);
}

void TouchJoystick::SetJoystickPosition(Vector2 position, bool asFraction) {
    Vector2 p = asFraction ? position * MoveDistance : position;
    const float length = std::sqrt(p.x * p.x + p.y * p.y);
    // A centred knob has no direction, and dividing by its zero length would give NaN.
    if (length > 0.0f) {
        // The largest offset along each axis in the knob's direction: the circle's edge.
        const float dx = std::abs(p.x / length) * MoveDistance;
        const float dy = std::abs(p.y / length) * MoveDistance;
        p.x = std::clamp(p.x, -dx, dx);
        p.y = std::clamp(p.y, -dy, dy);
    }
    // MoveDistance must not be 0 here.
    PercentMovement = p / MoveDistance;
    if (Sprite* knob = Knob.Get()) {
        const float halfW = knob->Width() * 0.5f;
        const float halfH = knob->Height() * 0.5f;
        Widget* base = knob->LeftAnchor().target.Get();
        // Opposite edges are set half a size either side of the offset, so the knob moves without
        // being resized.
        knob->LeftAnchor().Set(base, 0.5f, p.x - halfW);
        knob->RightAnchor().Set(base, 0.5f, p.x + halfW);
        knob->BottomAnchor().Set(base, 0.5f, p.y - halfH);
        knob->TopAnchor().Set(base, 0.5f, p.y + halfH);
        knob->ResetAnchors();
    }
    if (InputManager* input = InputManager::Instance.Get()) {
        input->SetAxis("Horizontal", PercentMovement.x);
        input->SetAxis("Vertical", PercentMovement.y);
        // why: the joystick is the touch layout's only steering control, so its sideways part steers.
        input->SetAxis(InputManager::kHorizontalTouch, PercentMovement.x);
    }
}

}  // namespace tr

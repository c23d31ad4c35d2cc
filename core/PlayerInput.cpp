#include "core/PlayerInput.h"

#include <cstdint>

#include "platform/core/Time.h"
#include "platform/input/Input.h"
#include "platform/scene/EngineLocal.h"

namespace tr {
namespace {

/// The back key's answer for one frame, so that every reader of the frame hears the same press.
struct BackKeyFrame {
    std::int64_t frame = -1;
    bool pressed = false;
};

EngineLocal<BackKeyFrame> gBackKey;

}  // namespace

bool BackKeyPressedThisFrame() {
    BackKeyFrame& seen = gBackKey;
    const std::int64_t frame = Time::FrameCount();
    if (seen.frame == frame) return seen.pressed;
    // note: the input manager's edge state is read on the first call of every frame, even when
    // Escape already answers, so that its back button does not report a press one frame late.
    PlayerInput* input = PlayerInput::Current();
    const bool managerBack = input && input->GetBackscreenKey();
    seen = BackKeyFrame{frame, Input::GetKeyDown(KeyCode::Escape) || managerBack};
    return seen.pressed;
}

}  // namespace tr

#include "core/PlayerInput.h"

#include "platform/input/Input.h"

namespace tr {

bool BackKeyPressedThisFrame() {
    // note: the input manager's edge state is read every frame, even when Escape already answers,
    // so that its back button does not report a press one frame late.
    PlayerInput* input = PlayerInput::Current();
    const bool managerBack = input && input->GetBackscreenKey();
    return Input::GetKeyDown(KeyCode::Escape) || managerBack;
}

}  // namespace tr

#include "riding/RidingInput.h"

#include "input/InputManager.h"
#include "platform/core/Mathf.h"
#include "platform/input/Input.h"

namespace tr {

RidingInputs ReadRidingInputs() {
    RidingInputs inputs;
    if (InputManager* input = InputManager::Instance.Get()) {
        // The order the bike reads them in: throttle, handbrake, turn, wheelie, nitro.
        inputs.acceleration = input->GetAcceleration(MovementType::Both);
        inputs.handbrake = input->GetHandbrake();
        inputs.turn = input->GetHorizontalTurn(MovementType::Both);
        inputs.wheelie = input->GetWheelie();
        inputs.nitro = input->GetNitro();
        return inputs;
    }
    // note: the raw keyboard axes, so that a held brake key reads exactly −1 (the full brake that
    // turns a braking turn into a power slide).
    inputs.acceleration = Mathf::Clamp(Input::GetAxisRaw("Vertical_Extra"), -1.0f, 1.0f);
    inputs.turn = Mathf::Clamp(Input::GetAxisRaw("Horizontal_Extra"), -1.0f, 1.0f);
    inputs.handbrake = Input::GetKey(KeyCode::Space) ? 1.0f : 0.0f;
    inputs.wheelie = (Input::GetKey(KeyCode::E) ? 1.0f : 0.0f) - (Input::GetKey(KeyCode::Q) ? 1.0f : 0.0f);
    inputs.nitro = Input::GetKey(KeyCode::LeftShift) ? 1.0f : 0.0f;
    return inputs;
}

}  // namespace tr

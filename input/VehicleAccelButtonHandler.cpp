/*
 * Turns a touch button's press and release into writes on one virtual axis of the input manager.
 * Awake subscribes two callbacks that both end in OnPress, which asks AxisOf for the axis and
 * ValueOf for the held value. ButtonType is read at each event, so it has to stay the same between
 * a press and its release for the release to zero the axis the press wrote.
 */
#include "input/VehicleAccelButtonHandler.h"

#include "input/InputManager.h"
#include "platform/scene/SceneObject.h"
#include "platform/ui/Button.h"

namespace tr {

void VehicleAccelButtonHandler::Awake() {
    Button* button = GetObject().GetComponent<Button>();
    if (!button) return;
    button_ = button;
    pressToken_ = button->onPress.Add([this] { OnPress(true); });
    releaseToken_ = button->onRelease.Add([this] { OnPress(false); });
}

void VehicleAccelButtonHandler::OnDestroy() {
    // Null also covers an Awake that found no Button, where both tokens kept their initial 0.
    if (Button* button = button_.Get()) {
        button->onPress.Remove(pressToken_);
        button->onRelease.Remove(releaseToken_);
    }
}

const char* VehicleAccelButtonHandler::AxisOf(Type type) {
    switch (type) {
        case Type::Accelerator:
        case Type::Break:
            return InputManager::kVerticalTouch;
        case Type::LeftTurn:
        case Type::RightTurn:
            return InputManager::kHorizontalTouch;
        case Type::LeanForward:
        case Type::LeanBackward:
            break;
    }
    return InputManager::kLeanTouch;
}

// Opposite types share an axis and differ in sign: holding Break writes -1 to the vertical axis,
// Accelerator +1.
float VehicleAccelButtonHandler::ValueOf(Type type) {
    switch (type) {
        case Type::Accelerator:
        case Type::RightTurn:
        case Type::LeanBackward:
            return 1.0f;
        case Type::Break:
        case Type::LeftTurn:
        case Type::LeanForward:
            break;
    }
    return -1.0f;
}

void VehicleAccelButtonHandler::OnPress(bool IsDown) {
    if (InputManager* input = InputManager::Instance.Get())
        input->SetAxis(AxisOf(ButtonType), IsDown ? ValueOf(ButtonType) : 0.0f);
}

}  // namespace tr

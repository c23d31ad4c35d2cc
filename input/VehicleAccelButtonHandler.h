#pragma once

#include <cstdint>

#include "platform/core/Event.h"
#include "platform/scene/Component.h"
#include "platform/scene/Object.h"

namespace tr {

class Button;

/// An on-screen pedal or turn/lean button: pressing it writes its virtual axis (+1 or −1) on the
/// input manager, releasing it writes 0 (so letting go of one of two buttons of an axis zeroes it).
/// Works with a finger, the mouse acting as one, or a touch screen alike. Sits on the button.
class VehicleAccelButtonHandler : public Component {
public:
    enum class Type : std::uint8_t {
        Accelerator = 0,
        Break = 1,
        LeftTurn = 2,
        RightTurn = 3,
        LeanForward = 4,
        LeanBackward = 5
    };

    Type ButtonType = Type::Accelerator;

    void Awake() override;
    void OnDestroy() override;

    void OnPress(bool IsDown);
    /// The axis this type writes, and its value while held.
    static const char* AxisOf(Type type);
    static float ValueOf(Type type);

private:
    Handle<Button> button_;
    EventToken pressToken_ = 0;
    EventToken releaseToken_ = 0;
};

}  // namespace tr

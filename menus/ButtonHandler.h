#pragma once

#include <cstdint>

#include "menus/ButtonType.h"
#include "platform/core/Event.h"
#include "platform/scene/Component.h"
#include "platform/scene/Object.h"

namespace tr {

class Button;

/// Gives a menu or HUD button its command: the action of `ButtonActionType`, fired by the pointer
/// event `ButtonEventType` of the Button on the same object (or by a controller selection, whatever
/// the event type), then a short haptic pulse. The actions call the game manager, the screens, the
/// popup, the advert manager, the consent page and, through their interfaces in core/, the vehicle,
/// camera, input, fuel, mission and rate-prompt components; an action whose component is missing
/// does nothing. Main thread only.
class ButtonHandler : public Component {
public:
    static constexpr const char* kSirenPopupTitle = "Vehicle does not have a siren attached!";
    static constexpr const char* kSirenPopupBody = "This vehicle does not have a siren!";
    static constexpr const char* kTouchOnlyToast =
        "You can only change controls while playing in touch mode!";
    static constexpr const char* kAboutTitle = "About";
    static constexpr const char* kAboutBody =
        "Game by [FFFF00]the Torus Rider team[-]\n"
        "Music by [FFFF00]the Torus Rider synthesiser[-]\n"
        "Icons by [FFFF00]the Torus Rider sprite generator[-]";

    // --- scene values ---
    EventType ButtonEventType = EventType::OnClick;
    /// The action; the siren buttons rewrite it as they cycle.
    ButtonType ButtonActionType = ButtonType::GoMainMenu;
    /// A short vibration after the action.
    bool DoHapticFeedback = true;

    // --- state ---
    /// The button is held down.
    bool IsPressDown = false;

    void Awake() override;
    void OnDisable() override;
    void OnDestroy() override;
    void Update() override;

    // --- the pointer events and the controller's selection ---
    void OnClick();
    void OnPress(bool IsDown);
    void OnDoubleClick();
    void OnControllerSelect();

    /// Performs the action, then the haptic pulse unless the action ends without one.
    void CallEvent();

private:
    /// How an action ended.
    enum class Outcome : std::uint8_t { Done, NoHaptic, Unknown };

    Outcome Perform(ButtonType action);
    Outcome GameFlowAction(ButtonType action);
    Outcome ControlsAction(ButtonType action);
    Outcome VehicleAction(ButtonType action);
    Outcome ConsentAndAdvertAction(ButtonType action);
    Outcome MissionAction(ButtonType action);
    void CycleSiren(ButtonType action);
    void SelectControls(int method);
    void StartMap(int map);
    void SelectVehicle(int id, bool checkUsable);
    void FlipAndRepair();

    Handle<Button> button_;
    EventToken clickToken_ = 0;
    EventToken pressToken_ = 0;
    EventToken releaseToken_ = 0;
    EventToken doubleToken_ = 0;
};

}  // namespace tr

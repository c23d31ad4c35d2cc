#pragma once

#include <array>
#include <string>
#include <string_view>

#include "platform/scene/RoleSlot.h"

namespace tr {

/// What the game shell and the buttons ask of the input manager: whether a game controller drives
/// the game, the edge-detected back and face buttons, the virtual axes, and the keyboard help.
/// The input manager registers itself when it becomes the shared instance.
class PlayerInput : public RoleInterface<PlayerInput> {
public:
    /// The virtual axes the touch controls write; zeroed when a level is left, on a focus change
    /// and by some buttons, so that a held pedal is let go.
    static constexpr std::array<const char*, 4> kTouchAxes = {"Vertical_TouchInput", "Lean_TouchInput",
                                                              "Horizontal_TouchInput", "Acceleration"};

    virtual ~PlayerInput() = default;

    /// A game controller is the current input device (the manager's `IsControllerActive`).
    virtual bool IsControllerInputActive() const = 0;
    /// True once per press of the back key, the controller's top button and its right button.
    /// Each keeps its own edge state: call each at most once a frame.
    virtual bool GetBackscreenKey() = 0;
    virtual bool GetTopButton() = 0;
    virtual bool GetRightButton() = 0;
    /// Sets a virtual axis (added to the platform axis of the same name).
    virtual void SetAxis(std::string_view name, float value) = 0;
    /// Reference name of the main controller ("" without one).
    virtual std::string MainControllerName() const = 0;
    virtual void ShowKeyboardControlHelpPopup() = 0;
    /// Sets the cut-scene flag: while it is set the riding queries read 0, so the player's vehicle
    /// stays put (a mission's 3-2-1-GO countdown).
    virtual void SetCutscene(bool on) = 0;

    /// Sets the cut-scene flag on the registered input manager, if any.
    static void SetCutsceneFlag(bool on) {
        if (PlayerInput* input = Current()) input->SetCutscene(on);
    }

    /// True while the registered input manager says a controller drives the game; false without one.
    static bool IsControllerActive() {
        const PlayerInput* input = Current();
        return input && input->IsControllerInputActive();
    }
    /// Sets the four touch axes to 0 on the registered input manager, if any.
    static void ZeroTouchAxes() {
        PlayerInput* input = Current();
        if (!input) return;
        for (const char* axis : kTouchAxes)
            input->SetAxis(axis, 0.0f);
    }

protected:
    PlayerInput() = default;
};

/// True on the frame the player asks to go back: the Escape key (the desktop's back key) went
/// down, or the registered input manager reports its back button (the pad's Back). The first call
/// of a frame asks the input manager, whose back button keeps edge state; later calls in the same
/// frame give the same answer, so the game manager, the menu and the pages over them may all read
/// it (BackKeyOwners decides which of them acts).
bool BackKeyPressedThisFrame();

}  // namespace tr

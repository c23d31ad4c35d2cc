#pragma once

#include <string>

#include "platform/scene/Component.h"
#include "platform/scene/Object.h"
#include "platform/scene/Routine.h"

namespace tr {

class SceneObject;
class TextField;

/// The hidden delete-data button: its 20th press shows the password screen, and from the 50th
/// press on the developer panel shows too. The right password deletes every stored record and
/// shows a confirmation for 4 seconds of game time; a wrong one does nothing. The password is a
/// secret setting, never logged or shown. Main thread only.
class DebugMenu : public Component {
public:
    /// Setting that holds the delete-data password.
    static constexpr const char* kPasswordSetting = "devtools.delete_data_password";
    /// Presses before the password screen; before the developer panel.
    static constexpr int kPressesToPassword = 20;
    static constexpr int kPressesToConsole = 50;
    /// Game seconds the confirmation shows.
    static constexpr float kConfirmationSeconds = 4.0f;

    /// Registers the password setting (secret) with its default.
    static void DeclareSettings();

    // --- scene values ---
    Handle<SceneObject> passwordScreen;
    Handle<SceneObject> debugConsole;
    Handle<SceneObject> textAllOk;

    // --- state ---
    int press = 0;
    /// Read from the settings when the menu wakes.
    std::string password;

    void Awake() override;

    void PressDeleteData();
    /// The password field's submit.
    void EnterPassword(const TextField& field);

private:
    Routine RemoveConfirmation();
};

}  // namespace tr

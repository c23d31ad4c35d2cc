#pragma once

#include "platform/core/Event.h"
#include "platform/scene/Component.h"
#include "platform/scene/Object.h"

namespace tr {

class Button;
class PasswordPrompt;

/// A hidden developer switch on a UI element (the main menu's title): the 20th tap asks for the
/// developer-mode password on the on-screen keyboard; the right one opens the advert SDK's
/// mediation test suite. Wrong passwords are counted for the whole run, not per scene, and after
/// more than PasswordAttemptsPerSession of them every later prompt only says that the game must
/// be restarted. The password is a secret setting, never logged or shown. Main thread only.
class DebugActivator : public Component {
public:
    /// Setting that holds the developer-mode password.
    static constexpr const char* kPasswordSetting = "devtools.developer_password";
    static constexpr const char* kPlaceholder = "Enter developer mode password..";
    static constexpr const char* kLockedTitle = "Too many incorrect passwords!";
    static constexpr const char* kLockedBody =
        "Bruteforce prevention activated! Restart the app to try again";
    static constexpr const char* kOpenedTitle = "Test Suite Opened?";
    static constexpr const char* kOpenedBody =
        "If the test suite didn't open this is either not a development build or you aren't using a "
        "device configured as a test device!";

    /// Registers the password setting (secret) with its default.
    static void DeclareSettings();

    // --- scene values ---
    int TapsToPrompt = 20;
    int PasswordAttemptsPerSession = 3;
    /// The keyboard that asks for the password.
    Handle<PasswordPrompt> KeyboardPrompt;

    // --- state ---
    int TotalTaps = 0;
    /// Wrong passwords in this run.
    int PasswordAttempts = 0;
    /// The keyboard while it is open for this switch; empty otherwise.
    Handle<PasswordPrompt> Keyboard;

    void Awake() override;
    void OnDestroy() override;
    void Update() override;

    /// A tap on the element.
    void OnClick();

private:
    bool Locked() const { return PasswordAttempts > PasswordAttemptsPerSession; }
    void Examine(PasswordPrompt& keyboard);

    Handle<Button> button_;
    EventToken clickToken_ = 0;
};

}  // namespace tr

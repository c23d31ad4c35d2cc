/*
 * Counts taps on a button and, after enough of them, opens a password keyboard whose answer is
 * polled once per frame. OnClick opens the keyboard and stores it in Keyboard; Update watches its
 * status while that handle is set and passes a finished entry to Examine. The count of wrong
 * passwords lives outside the component and is copied into PasswordAttempts, which Locked reads,
 * so the copy has to be refreshed before each lock check that matters.
 */
#include "devtools/DebugActivator.h"

#include "ads/AdMob_Manager.h"
#include "core/MessagePopupManager.h"
#include "devtools/PasswordPrompt.h"
#include "platform/core/Profile.h"
#include "platform/core/Settings.h"
#include "platform/scene/EngineLocal.h"
#include "platform/scene/SceneObject.h"
#include "platform/ui/Button.h"
#include "services/FirebaseAnalyticsManager.h"

namespace tr {
namespace {

constexpr const char* kDefaultPassword = "47plumes";
constexpr const char* kEvent = "developer_button";

/// Wrong passwords of this run. why: the switch's scene is built again each time the player goes
/// back to the menu; a count kept on the switch would hand out three more guesses every time.
EngineLocal<int> gWrongPasswords;

void ShowPopup(const char* title, const char* body) {
    if (MessagePopupManager* popup = MessagePopupManager::Instance.Get()) popup->ShowMessage(title, body);
}

}  // namespace

void DebugActivator::DeclareSettings() { Settings::Declare({kPasswordSetting, kDefaultPassword, true}); }

void DebugActivator::Awake() {
    PasswordAttempts = gWrongPasswords.Get();
    Button* button = GetObject().GetComponent<Button>();
    // With no Button beside it the switch hears no taps, and button_ stays empty, so OnDestroy has
    // nothing to remove.
    if (!button) return;
    button_ = button;
    clickToken_ = button->onClick.Add([this] { OnClick(); });
}

void DebugActivator::OnDestroy() {
    if (Button* button = button_.Get()) button->onClick.Remove(clickToken_);
}

void DebugActivator::OnClick() {
    TotalTaps += 1;
    // With TapsToPrompt at 20, taps 1 to 19 end here; the 20th goes on and restarts the count, so
    // another prompt takes 20 more taps.
    if (TotalTaps < TapsToPrompt) return;
    TotalTaps = 0;
    FirebaseAnalyticsManager::LogEvent(kEvent, "prompt_triggered");
    PasswordAttempts = gWrongPasswords.Get();
    // The comparison is strict: with a limit of 3, a third wrong password still allows another
    // try, and the fourth (4 > 3) locks.
    if (Locked()) {
        ShowPopup(kLockedTitle, kLockedBody);
        return;
    }
    PasswordPrompt* keyboard = KeyboardPrompt.Get();
    if (!keyboard) return;
    keyboard->Open(kPlaceholder);
    Keyboard = keyboard;
}

void DebugActivator::Update() {
    TR_PROFILE_SCOPE("DebugActivator.Update");
    PasswordPrompt* keyboard = Keyboard.Get();
    if (!keyboard || Locked()) return;
    switch (keyboard->GetStatus()) {
        case PasswordPrompt::Status::Done:
            Examine(*keyboard);
            break;
        case PasswordPrompt::Status::Canceled:
        case PasswordPrompt::Status::Hidden:
            // A dropped entry costs no attempt. Close puts a canceled prompt back to Hidden, and
            // clearing the handle stops the polling.
            keyboard->Close();
            Keyboard.Reset();
            break;
        case PasswordPrompt::Status::Visible:
            break;
    }
}

void DebugActivator::Examine(PasswordPrompt& keyboard) {
    // Compared before Close, which empties the text field.
    const bool right = keyboard.Text() == Settings::GetString(kPasswordSetting, kDefaultPassword);
    keyboard.Close();
    Keyboard.Reset();
    if (right) {
        if (AdMob_Manager* ads = AdMob_Manager::instance.Get()) {
            ads->DestroyBannerAd(true);
            ShowPopup(kOpenedTitle, kOpenedBody);
            ads->ShowMediationTestSuite();
        } else {
            ShowPopup(kOpenedTitle, kOpenedBody);
        }
        return;
    }
    FirebaseAnalyticsManager::LogEvent(kEvent, "incorrect_password");
    // The shared count is raised first and then copied, so Locked sees the new value at once and
    // the count outlives this component.
    gWrongPasswords.Get() += 1;
    PasswordAttempts = gWrongPasswords.Get();
}

}  // namespace tr

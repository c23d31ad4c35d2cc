/*
 * Counts presses of a button to reveal first a password screen and then a developer panel, and
 * deletes the stored data when the right password is entered. PressDeleteData only reveals the
 * screens; EnterPassword does the deletion and starts a routine that removes the confirmation. The
 * password is read once in Awake, so a setting changed later is not seen by this menu.
 */
#include "devtools/DebugMenu.h"

#include "core/SaveDataManager.h"
#include "platform/core/Prefs.h"
#include "platform/core/Settings.h"
#include "platform/scene/Engine.h"
#include "platform/scene/SceneObject.h"
#include "platform/ui/TextField.h"

namespace tr {
namespace {

constexpr const char* kDefaultPassword = "lemon84";

}  // namespace

void DebugMenu::DeclareSettings() { Settings::Declare({kPasswordSetting, kDefaultPassword, true}); }

void DebugMenu::Awake() { password = Settings::GetString(kPasswordSetting, kDefaultPassword); }

void DebugMenu::PressDeleteData() {
    const int before = press;
    press += 1;
    // An exact match, so only the 20th press (before is 19) shows the screen and later presses do
    // not bring it back; the panel check below holds for each press from the 50th on.
    if (before == kPressesToPassword - 1) {
        if (SceneObject* screen = passwordScreen.Get()) screen->SetActive(true);
    }
    if (press >= kPressesToConsole) {
        if (SceneObject* console = debugConsole.Get()) console->SetActive(true);
    }
}

void DebugMenu::EnterPassword(const TextField& field) {
    // note: an empty setting never matches, so a blanked password cannot open the deletion.
    if (password.empty() || field.Text() != password) return;
    if (SceneObject* screen = passwordScreen.Get()) screen->SetActive(false);
    // Without a save manager the preferences are wiped directly and then saved, so the deletion is
    // written out.
    if (SaveDataManager* save = SaveDataManager::Instance.Get()) {
        save->DeleteSaveData();
    } else {
        Prefs::DeleteAll();
        Prefs::Save();
    }
    if (SceneObject* text = textAllOk.Get()) {
        text->SetActive(true);
        StartRoutine(RemoveConfirmation());
    }
}

Routine DebugMenu::RemoveConfirmation() {
    co_await WaitSeconds(kConfirmationSeconds);
    // Looked up again after the wait, since the object may have gone in the meantime.
    if (SceneObject* text = textAllOk.Get()) Destroy(text);
}

}  // namespace tr

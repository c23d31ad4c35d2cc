// The developer-mode switch and the hidden delete-data button, over the real popup, advert
// manager and analytics wrapper.
#include <gtest/gtest.h>

#include <string>

#include "core/MessagePopupManager.h"
#include "core/ShellTest.h"
#include "devtools/DebugActivator.h"
#include "devtools/DebugMenu.h"
#include "devtools/PasswordPrompt.h"
#include "platform/core/Prefs.h"
#include "platform/core/Settings.h"
#include "platform/input/KeyCode.h"
#include "platform/ui/Button.h"
#include "platform/ui/Label.h"
#include "platform/ui/Sprite.h"
#include "platform/ui/TextField.h"
#include "platform/ui/UiRoot.h"

namespace tr::test {
namespace {

// Builds the popup, the keyboard and the services around the switch; each test then makes its own
// DebugActivator. The raw pointers refer to objects the test world holds, so nothing here deletes
// them.
class DeveloperSwitchTest : public ShellTest {
protected:
    DeveloperSwitchTest() {
        AddSave();
        AddReadyAnalytics();
        Prefs::SetInt(AdMob_Manager::PREF_PERSONALISATION, 1);
        ads = &AddAds();
        SceneObject& rootObject = world.Create("UI Root");
        rootObject.AddComponent<UiRoot>();
        ui = &rootObject;
        popup = &MessagePopupManager::CreatePage(*ui);
        keyboard = &MakeKeyboard();
        // Drops whatever calls the setup caused, so the tests count events from zero.
        analytics->ClearCalls();
    }

    PasswordPrompt& MakeKeyboard() {
        SceneObject& page = world.Create("Keyboard", &ui->GetTransform());
        // The page stays inactive until the prompt opens it, which is how a test can tell an
        // opened keyboard from a closed one.
        page.SetActive(false);
        SceneObject& fieldObject = world.Create("Field", &page.GetTransform());
        fieldObject.AddComponent<Sprite>().SetSize(400.0f, 60.0f);
        field = &fieldObject.AddComponent<TextField>();
        field->SetLabel(&world.Create("Text", &fieldObject.GetTransform()).AddComponent<Label>());
        auto& prompt = page.AddComponent<PasswordPrompt>();
        prompt.page = &page;
        prompt.field = field;
        return prompt;
    }

    /// The switch on a fresh title, as a scene builds it (again after a scene load).
    DebugActivator& MakeActivator() {
        SceneObject& title = world.Create("Title", &ui->GetTransform());
        title.SetActive(false);
        title.AddComponent<Sprite>().SetSize(600.0f, 80.0f);
        title.AddComponent<Button>();
        auto& activator = title.AddComponent<DebugActivator>();
        // Set while the title is still inactive, so the switch has its keyboard by the time it
        // becomes active.
        activator.KeyboardPrompt = keyboard;
        title.SetActive(true);
        return activator;
    }

    // All taps fall in the same frame, since the world steps once after the loop.
    void Tap(DebugActivator& activator, int taps) {
        for (int i = 0; i < taps; ++i)
            activator.OnClick();
        world.Step();
    }

    /// Types `password` into the open keyboard and presses Return.
    void Type(const std::string& password) {
        world.Script().TypeText(password);
        // The text and Return go in separate frames, and the steps after Return give the prompt
        // and the switch time to act on the entry.
        world.Step();
        world.Script().TapKey(KeyCode::Return);
        world.Step(3);
    }

    std::size_t Events(const std::string& value) const {
        std::size_t count = 0;
        for (const auto& call : analytics->CallsOf("event", "developer_button"))
            count += call.detail == value ? 1 : 0;
        return count;
    }
    // A hidden popup counts as no title, so text left from an earlier popup can't pass for a new
    // one.
    std::string PopupTitle() const {
        return popup->Container->ActiveSelf() ? popup->TitleLabel->Text() : std::string();
    }

    AdMob_Manager* ads = nullptr;
    SceneObject* ui = nullptr;
    MessagePopupManager* popup = nullptr;
    PasswordPrompt* keyboard = nullptr;
    TextField* field = nullptr;
};

// After 19 taps nothing is sent or shown; the 20th opens the keyboard, sends one event and sets
// TotalTaps back to 0. Taps go on counting while the keyboard is open.
TEST_F(DeveloperSwitchTest, TheTwentiethTapOpensTheKeyboardAndTheNextStartsAFreshCount) {
    DebugActivator& activator = MakeActivator();
    Tap(activator, 19);
    EXPECT_EQ(keyboard->GetStatus(), PasswordPrompt::Status::Hidden);
    EXPECT_EQ(Events("prompt_triggered"), 0u);
    Tap(activator, 1);
    EXPECT_EQ(keyboard->GetStatus(), PasswordPrompt::Status::Visible);
    EXPECT_TRUE(keyboard->page->ActiveSelf());
    EXPECT_TRUE(field->Focused());
    EXPECT_EQ(activator.TotalTaps, 0);
    EXPECT_EQ(Events("prompt_triggered"), 1u);
    Tap(activator, 1);
    EXPECT_EQ(activator.TotalTaps, 1) << "the 21st tap is the first of a new count of 20";

    // A real tap on the title counts as well.
    const Vector2 pixel =
        ui->GetComponent<UiRoot>()->UiToScreen(activator.GetObject().GetComponent<Widget>()->UiPosition());
    // The keyboard is closed before the touch on the title; that touch makes the count 2, after
    // the 21st tap made it 1.
    keyboard->Cancel();
    world.Step();
    world.Script().TouchDown(0, pixel);
    world.Step();
    world.Script().TouchUp(0, pixel);
    world.Step();
    EXPECT_EQ(activator.TotalTaps, 2);
}

TEST_F(DeveloperSwitchTest, TheRightPasswordOpensTheTestSuiteWithoutTheBanner) {
    DebugActivator& activator = MakeActivator();
    // Cleared so that the scan below covers this attempt: the typed password must not show up in
    // the log.
    world.ClearLog();
    Tap(activator, 20);
    Type("47plumes");
    EXPECT_EQ(keyboard->GetStatus(), PasswordPrompt::Status::Hidden);
    EXPECT_FALSE(activator.Keyboard);
    EXPECT_EQ(PopupTitle(), DebugActivator::kOpenedTitle);
    world.Step(3);
    EXPECT_EQ(fake->FakeSuite().Shows(), 1);
    EXPECT_EQ(activator.PasswordAttempts, 0);
    for (const LogEntry& line : world.LogLines())
        EXPECT_EQ(line.message.find("47plumes"), std::string::npos) << line.message;

    // The settings file may give another password; the built-in one then opens nothing.
    Settings::SetString(DebugActivator::kPasswordSetting, "other-secret");
    popup->OnYesClick();
    Tap(activator, 20);
    Type("47plumes");
    // Still 1 from the first round. The same switch refuses the old password, so the setting is
    // not fixed when the switch is created.
    EXPECT_EQ(fake->FakeSuite().Shows(), 1);
    EXPECT_EQ(activator.PasswordAttempts, 1);
}

// Four wrong entries are taken (the lock needs more than three); from then on every prompt of the
// run only says so, even on a switch built again by a later scene load.
TEST_F(DeveloperSwitchTest, FourWrongPasswordsLockTheSwitchForTheRestOfTheRun) {
    DebugActivator& activator = MakeActivator();
    // Each wrong entry needs its own 20 taps, because opening the keyboard reset the count.
    for (int attempt = 1; attempt <= 4; ++attempt) {
        Tap(activator, 20);
        ASSERT_EQ(keyboard->GetStatus(), PasswordPrompt::Status::Visible) << attempt;
        Type("guess" + std::to_string(attempt));
        EXPECT_EQ(activator.PasswordAttempts, attempt);
    }
    EXPECT_EQ(Events("incorrect_password"), 4u);
    // Both switches exist before the first pass, and the second one has no wrong entries of its
    // own, so the lock can't be kept per switch.
    for (DebugActivator* later : {&activator, &MakeActivator()}) {
        Tap(*later, 20);
        EXPECT_EQ(keyboard->GetStatus(), PasswordPrompt::Status::Hidden);
        EXPECT_EQ(PopupTitle(), DebugActivator::kLockedTitle);
        popup->OnYesClick();
    }
    EXPECT_EQ(fake->FakeSuite().Shows(), 0);
    // Four prompts that took a wrong password plus two that met the lock: the event goes out even
    // when the keyboard stays closed.
    EXPECT_EQ(Events("prompt_triggered"), 6u);
}

class DeleteDataTest : public ShellTest {
protected:
    DeleteDataTest() {
        save = &AddSave();
        for (SceneObject** object : {&passwordScreen, &console, &allOk}) {
            *object = &world.Create("Page");
            (*object)->SetActive(false);
        }
        SceneObject& object = world.Create("Delete Data");
        object.SetActive(false);
        menu = &object.AddComponent<DebugMenu>();
        menu->passwordScreen = passwordScreen;
        menu->debugConsole = console;
        menu->textAllOk = allOk;
        object.SetActive(true);
        field = &world.Create("Field").AddComponent<TextField>();
    }

    SaveDataManager* save = nullptr;
    SceneObject* passwordScreen = nullptr;
    SceneObject* console = nullptr;
    SceneObject* allOk = nullptr;
    DebugMenu* menu = nullptr;
    TextField* field = nullptr;
};

// One counter serves both steps and isn't reset at 20: the password page opens at press 20 and the
// panel at press 50.
TEST_F(DeleteDataTest, PressesOpenThePasswordThenThePanelAndOnlyTheRightPasswordDeletes) {
    for (int i = 0; i < 19; ++i)
        menu->PressDeleteData();
    EXPECT_FALSE(passwordScreen->ActiveSelf());
    menu->PressDeleteData();
    EXPECT_TRUE(passwordScreen->ActiveSelf()) << "the 20th press";
    // i runs from 20 to 48, which is 29 presses and brings the total to 49.
    for (int i = 20; i < 49; ++i)
        menu->PressDeleteData();
    EXPECT_FALSE(console->ActiveSelf());
    menu->PressDeleteData();
    EXPECT_TRUE(console->ActiveSelf()) << "the 50th press";

    // Changes both stores, the save and the preferences, so the test can see that each one is
    // wiped.
    save->PlayerAnalytics.PlayerMoney = 12345;
    save->SaveData();
    Prefs::SetInt("Car", 2);
    field->SetText("lemon85");
    menu->EnterPassword(*field);
    EXPECT_TRUE(passwordScreen->ActiveSelf());
    EXPECT_TRUE(Prefs::HasKey("Car")) << "a wrong password does nothing";

    field->SetText("lemon84");
    menu->EnterPassword(*field);
    EXPECT_FALSE(passwordScreen->ActiveSelf());
    EXPECT_FALSE(Prefs::HasKey("Car"));
    EXPECT_EQ(save->PlayerAnalytics.PlayerMoney, AnalyticsStore{}.PlayerMoney);
    EXPECT_TRUE(allOk->ActiveSelf());
    // With the 4 s named below, the two checks fall at about 3.8 s and 4.2 s.
    world.StepSeconds(DebugMenu::kConfirmationSeconds - 0.2f);
    EXPECT_TRUE(allOk->ActiveSelf());
    world.StepSeconds(0.4f);
    // Asks the menu's own reference instead of the local pointer, which must not be used once the
    // object is gone.
    EXPECT_FALSE(menu->textAllOk) << "the confirmation is gone after 4 s";
}

}  // namespace
}  // namespace tr::test

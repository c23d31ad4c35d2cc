/*
 * Checks the settings page and the options it stores, first on a page of its own and then inside a
 * running ride. SettingsMenuTest drives the menu with scripted keys and direct step calls, then
 * compares what the menu holds with what a fresh Load() reads back and, for the volume, with what
 * the mixer received. FocusPauseTest first brings a whole ride up, because its tests watch how
 * focus loss, the back key and an advert change the paused state and the topmost screen. Scripted
 * input needs world steps before it can be checked, while engine notifications are checked
 * straight after the call.
 */
#include <gtest/gtest.h>

#include "core/ShellTest.h"
#include "input/InputManager.h"
#include "menus/GameOptions.h"
#include "menus/SettingsMenu.h"
#include "platform/audio/AudioSystem.h"
#include "platform/scene/Engine.h"
#include "platform/ui/Label.h"

namespace tr::test {
namespace {

/// The settings page's logic on a page of its own, with the input manager it binds into.
class SettingsMenuTest : public ShellTest {
protected:
    // The page stays inactive until its labels are assigned, so Open() already finds the message
    // label and the first key caption.
    SettingsMenuTest() {
        input = &world.Create("InputManager").AddComponent<InputManager>();
        SceneObject& page = world.Create("Settings");
        page.SetActive(false);
        menu = &page.AddComponent<SettingsMenu>();
        menu->MessageLabel = &world.Create("Message", &page.GetTransform()).AddComponent<Label>();
        menu->KeyCaptions[0] = &world.Create("Key", &page.GetTransform()).AddComponent<Label>();
        menu->Open();
        world.Step();
    }
    void Tap(KeyCode key) {
        world.Script().TapKey(key);
        world.Step(2);
    }

    InputManager* input = nullptr;
    SettingsMenu* menu = nullptr;
};

TEST_F(SettingsMenuTest, PressToBindTakesTheNextKeyAndStoresIt) {
    menu->BeginBindKey(RideAction::Accelerate);
    EXPECT_TRUE(menu->IsBinding());
    Tap(KeyCode::I);
    EXPECT_FALSE(menu->IsBinding());
    EXPECT_EQ(menu->Message(), "Accelerate is set.");
    EXPECT_EQ(menu->KeyCaptions[0]->Text(), "I");
    // Index 0 is Accelerate's slot. Binding replaces the whole key list instead of adding to it:
    // the defaults W and Up Arrow become just I.
    EXPECT_EQ(ControlBindings::Load().keys[0], std::vector<KeyCode>{KeyCode::I});  // stored at once

    // A taken key is refused with a message; Escape cancels; neither changes the binding.
    menu->BeginBindKey(RideAction::Accelerate);
    // Relies on the default bindings giving Q to Siren; if that default moves, this press would
    // bind instead of being refused.
    Tap(KeyCode::Q);
    EXPECT_EQ(menu->Message(), "Q is already used for Siren.");
    menu->BeginBindKey(RideAction::Accelerate);
    Tap(KeyCode::Escape);
    EXPECT_EQ(menu->Message(), "Nothing changed.");
    EXPECT_EQ(ControlBindings::Load().keys[0], std::vector<KeyCode>{KeyCode::I});

    // The reset has to reach storage as well, and it brings back both default keys, not just the
    // first.
    menu->ResetToDefaults();
    EXPECT_EQ(ControlBindings::Load().keys[0], (std::vector<KeyCode>{KeyCode::W, KeyCode::UpArrow}));
}

// Return is already down when the binding begins and is never released, so three more frames must
// pass without it being taken as the new key.
TEST_F(SettingsMenuTest, ThePressThatStartsABindingDoesNotBindItself) {
    world.Script().PressKey(KeyCode::Return);
    world.Step();
    menu->BeginBindKey(RideAction::Nitro);  // as the confirm key's click would, in that frame
    world.Step(3);
    EXPECT_TRUE(menu->IsBinding());
}

TEST_F(SettingsMenuTest, OptionsStepWrapAndReachTheMixer) {
    // The audio system must exist and be attached before the first volume step, because the
    // decibels are read back from its mixer below.
    const std::unique_ptr<AudioSystem> audio = CreateAudioSystem(true);
    audio->Attach(world.GetEngine());
    // Each step lowers the level by 0.1, so three steps from 1.0 give 0.7.
    for (int i = 0; i < 3; ++i)
        menu->StepVolume(1);
    EXPECT_NEAR(menu->Options().musicVolume, 0.7f, 1e-5f);
    EXPECT_NEAR(GameOptions::Load().musicVolume, 0.7f, 1e-5f);
    float decibels = 0.0f;
    ASSERT_TRUE(AudioSystem::Instance()->MainMixer().GetFloat("MusicVolume", decibels));
    EXPECT_NEAR(decibels, GameOptions::LevelToDecibels(0.7f), 1e-4f);
    // Seven of these steps go from 0.7 down to 0, and the eighth wraps to 1.0.
    for (int i = 0; i < 8; ++i)
        menu->StepVolume(1);
    EXPECT_FLOAT_EQ(menu->Options().musicVolume, 1.0f);  // 0 % wraps back to 100 %

    const float before = menu->Bindings().deadZone;
    // Twenty steps are enough to test the bounds, but the last check also needs them not to end on
    // the starting value. A changed range or step size whose cycle divides 20 would fail there
    // even though stepping works.
    for (int i = 0; i < 20; ++i)
        menu->StepDeadZone();
    EXPECT_GE(menu->Bindings().deadZone, ControlBindings::kMinDeadZone);
    EXPECT_LE(menu->Bindings().deadZone, ControlBindings::kMaxDeadZone);
    EXPECT_NE(menu->Bindings().deadZone, before);

    menu->StepGraphicsQuality();
    EXPECT_EQ(GameOptions::StoredGraphicsQuality(), 0);  // High wraps to the lowest tier

    EXPECT_TRUE(menu->Options().ghosts) << "course ghosts show unless turned off";
    menu->ToggleGhosts();
    // The fallback is 1, so reading 0 proves that the toggle really wrote the key.
    EXPECT_EQ(Prefs::GetInt(GameOptions::kGhostsKey, 1), 0);
    EXPECT_FALSE(GameOptions::Load().ghosts);
}

/// The game scene in game, with the options keeper.
class FocusPauseTest : public ShellTest {
protected:
    FocusPauseTest() {
        AddSave();
        AddReadyAnalytics();
        Prefs::SetInt(AdMob_Manager::PREF_PERSONALISATION, 1);
        AddAds();
        screens = &AddScreens();
        game = &AddGame([](GameManager& g) { g.AlwaysAskVehicleSelection = false; });
        world.Create("Options").AddComponent<GameOptionsKeeper>();
        world.Step();
        // Stops as soon as the level has been entered. The limit of 600 frames keeps a stuck entry
        // from hanging the run; the tests then stop at their IsIngame() assertion.
        for (int i = 0; i < 600 && game->IsEnteringLevel(); ++i)
            world.Step();
    }
    ScreenManager* screens = nullptr;
    GameManager* game = nullptr;
};

TEST_F(FocusPauseTest, LosingFocusPausesTheRideUnlessTurnedOff) {
    ASSERT_TRUE(screens->IsIngame());
    GameOptions off;
    off.pauseOnFocusLoss = false;
    off.Apply();
    world.GetEngine().NotifyFocus(false);
    EXPECT_FALSE(game->IsPaused);

    // Default options have the focus pause switched on. Focus is handed back before it is taken
    // again, so the second loss is a real change. No frame is stepped, so the pause must happen
    // inside NotifyFocus itself.
    GameOptions{}.Apply();
    world.GetEngine().NotifyFocus(true);
    world.GetEngine().NotifyFocus(false);
    EXPECT_TRUE(game->IsPaused);
    EXPECT_TRUE(screens->IsScreenTopmost(ScreenType::Pause));
}

// The settings page answers the back key itself: one press closes it and nothing underneath,
// whether it was opened from the ride's menu or over the pause screen.
TEST_F(FocusPauseTest, TheBackKeyOnTheSettingsPageOnlyClosesThePage) {
    ASSERT_TRUE(screens->IsIngame());
    world.Create("InputManager").AddComponent<InputManager>();
    constexpr std::int64_t kPad = 3;
    world.Script().PlugController(kPad, "Xbox Wireless Controller");
    world.Step();
    SceneObject& page = world.Create("Settings");
    page.SetActive(false);
    auto& settings = page.AddComponent<SettingsMenu>();
    const struct {
        const char* name;
        bool pad;
    } keys[] = {
        {"Escape", false},   // the desktop's back key
        {"pad Back", true},  // a controller's back button does the same
    };
    for (const auto& key : keys) {
        SCOPED_TRACE(key.name);
        // Presses the back key once and lets it go. The pad button is released in a frame of its
        // own, so that the next call counts as a new press.
        auto back = [&] {
            if (key.pad) {
                world.Script().SetGamepadButton(kPad, GamepadButton::Back, true);
                world.Step();
                world.Script().SetGamepadButton(kPad, GamepadButton::Back, false);
                world.Step();
            } else {
                world.Script().TapKey(KeyCode::Escape);
                world.Step(2);
            }
        };
        // The previous round ended paused on the Pause screen, so each key starts again from an
        // unpaused ride.
        game->SetPausedState(false);
        screens->SetScreen(ScreenType::Ingame, true);
        world.Step();
        settings.Open();
        world.Step();
        back();
        EXPECT_FALSE(page.ActiveSelf());
        EXPECT_FALSE(game->IsPaused) << "the ride underneath did not pause";
        EXPECT_TRUE(screens->IsIngame());
        // The same press must now reach the ride. This shows that the page held the first one
        // back, and that the key was not simply dead.
        back();
        EXPECT_TRUE(game->IsPaused) << "with the page gone, the back key pauses the ride";
        ASSERT_TRUE(screens->IsScreenTopmost(ScreenType::Pause));

        settings.Open();
        world.Step();
        back();
        EXPECT_FALSE(page.ActiveSelf());
        EXPECT_TRUE(screens->IsScreenTopmost(ScreenType::Pause)) << "the backscreen did not open under it";
        EXPECT_FALSE(game->IsBackscreenOpen);
    }
}

// Goes through SetApplicationPaused instead of NotifyFocus. A focus loss opens the Pause screen in
// this same fixture, but this route must leave both IsPaused and the screen alone.
TEST_F(FocusPauseTest, AFullScreenAdvertHoldsTheRideWithoutThePauseScreen) {
    ASSERT_TRUE(screens->IsIngame());
    world.GetEngine().SetApplicationPaused(true);
    EXPECT_FALSE(game->IsPaused) << "the advert's pause lets go by itself when it closes";
    EXPECT_FALSE(screens->IsScreenTopmost(ScreenType::Pause));
    world.GetEngine().SetApplicationPaused(false);
    EXPECT_TRUE(screens->IsIngame());
}

}  // namespace
}  // namespace tr::test

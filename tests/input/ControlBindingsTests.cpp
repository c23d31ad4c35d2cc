/*
 * Exercises the player's key and gamepad assignments at three points: when one is changed, when
 * the set is stored and read back through Prefs, and when it is applied to an InputManager. The
 * tests start from the default bindings and change them with BindKey or BindPadButton, where an
 * empty optional means success and a string is the reason for refusal. The last test presses
 * scripted keys and reads the manager's riding queries, which covers the path from a binding to
 * the value a query returns.
 */
#include <gtest/gtest.h>

#include "fixtures/TestWorld.h"
#include "input/ControlBindings.h"
#include "input/InputManager.h"
#include "platform/core/Prefs.h"
#include "platform/input/Input.h"

namespace tr::test {
namespace {

TEST(ControlBindingsTest, BindingRefusesTakenAndReservedKeysAndChangesNothingThen) {
    TestWorld world;
    ControlBindings bindings = ControlBindings::Defaults();
    struct Case {
        RideAction action;
        KeyCode key;
        bool accepted;
        const char* message;  // part of the refusal
    };
    const Case cases[] = {
        {RideAction::Accelerate, KeyCode::I, true, ""},
        {RideAction::Accelerate, KeyCode::Space, false,
         "already used for Handbrake"},                                      // another action's key
        {RideAction::Nitro, KeyCode::Escape, false, "kept for going back"},  // the back key
        {RideAction::Camera, KeyCode::Return, false, "kept for confirming"},
        {RideAction::Siren, KeyCode::Mouse0, false, "Only keyboard keys"},
        {RideAction::Handbrake, KeyCode::Space, true, ""},  // its own key again
    };
    // The cases share one bindings object, so their order counts: the first row moves Accelerate
    // to I, and the later rows run against that state.
    for (const Case& c : cases) {
        const ControlBindings before = bindings;
        const std::optional<std::string> refusal = bindings.BindKey(c.action, c.key);
        EXPECT_EQ(!refusal.has_value(), c.accepted) << KeyCodeName(c.key);
        if (refusal) {
            EXPECT_NE(refusal->find(c.message), std::string::npos) << *refusal;
            // A refused bind must leave the keys of all actions alone, so the whole table is
            // compared with the copy taken before the call.
            EXPECT_EQ(bindings.keys, before.keys);
        } else {
            // An accepted key replaces the action's whole list rather than being added to it.
            EXPECT_EQ(bindings.keys[static_cast<std::size_t>(c.action)], std::vector<KeyCode>{c.key});
        }
    }
    // Here a value means refusal, so EXPECT_TRUE marks the rejected buttons and the RightStick
    // line below is the accepted one.
    EXPECT_TRUE(
        bindings.BindPadButton(RideAction::Nitro, GamepadButton::LeftShoulder).has_value());   // handbrake's
    EXPECT_TRUE(bindings.BindPadButton(RideAction::Nitro, GamepadButton::Start).has_value());  // the menus'
    EXPECT_TRUE(
        bindings.BindPadButton(RideAction::SteerLeft, GamepadButton::West).has_value());  // a stick action
    EXPECT_FALSE(bindings.BindPadButton(RideAction::Nitro, GamepadButton::RightStick).has_value());
}

TEST(ControlBindingsTest, StoredValuesComeBackAndBadOnesKeepTheDefaults) {
    TestWorld world;
    ControlBindings bindings = ControlBindings::Defaults();
    ASSERT_FALSE(bindings.BindKey(RideAction::Wheelie, KeyCode::R).has_value());
    bindings.deadZone = 0.35f;
    bindings.Save();
    EXPECT_EQ(ControlBindings::Load().keys[static_cast<std::size_t>(RideAction::Wheelie)],
              std::vector<KeyCode>{KeyCode::R});
    EXPECT_FLOAT_EQ(ControlBindings::Load().deadZone, 0.35f);

    Prefs::SetString("controls_keys_brake", "NoSuchKey");
    Prefs::SetString("controls_keys_nitro", "");
    Prefs::SetInt("controls_pad_camera", 99);
    Prefs::SetInt("controls_pad_siren", static_cast<int>(GamepadButton::Start));  // a menu button
    // A dead zone out of range is clamped, not dropped: 7.0 comes back as kMaxDeadZone, while the
    // unusable pad numbers above fall back to their actions' default buttons.
    Prefs::SetFloat("controls_dead_zone", 7.0f);
    const ControlBindings loaded = ControlBindings::Load();
    const ControlBindings defaults = ControlBindings::Defaults();
    EXPECT_EQ(loaded.keys[static_cast<std::size_t>(RideAction::Brake)],
              defaults.keys[static_cast<std::size_t>(RideAction::Brake)]);
    EXPECT_EQ(loaded.keys[static_cast<std::size_t>(RideAction::Nitro)],
              defaults.keys[static_cast<std::size_t>(RideAction::Nitro)]);
    EXPECT_EQ(loaded.pad[static_cast<std::size_t>(RideAction::Camera)], GamepadButton::North);
    EXPECT_EQ(loaded.pad[static_cast<std::size_t>(RideAction::Siren)], GamepadButton::East);
    EXPECT_FLOAT_EQ(loaded.deadZone, ControlBindings::kMaxDeadZone);
}

TEST(ControlBindingsTest, AppliedBindingsDriveTheManagersQueries) {
    TestWorld world;
    InputManager& input = world.Create("InputManager").AddComponent<InputManager>();
    ControlBindings bindings = ControlBindings::Defaults();
    ASSERT_FALSE(bindings.BindKey(RideAction::Accelerate, KeyCode::I).has_value());
    ASSERT_FALSE(bindings.BindKey(RideAction::Handbrake, KeyCode::J).has_value());
    bindings.ApplyTo(input);
    world.Script().PressKey(KeyCode::I);
    world.Script().PressKey(KeyCode::J);
    // Thirty frames give the keyboard axis time to climb to its full value of 1; a check right
    // after the press could see it part of the way up.
    world.Step(30);
    EXPECT_FLOAT_EQ(input.GetAcceleration(MovementType::Both), 1.0f);
    EXPECT_FLOAT_EQ(input.GetHandbrake(), 1.0f);
    world.Script().ReleaseKey(KeyCode::I);
    world.Script().ReleaseKey(KeyCode::J);
    world.Script().PressKey(KeyCode::Space);  // no longer the handbrake
    world.Step(30);
    EXPECT_FLOAT_EQ(input.GetHandbrake(), 0.0f);
}

}  // namespace
}  // namespace tr::test

/*
 * Tests how keys, gamepad, touch controls and tilt end up as the values the game reads. The first
 * tests cover the lookup from a controller's name to its family and button column. The
 * InputManagerTest fixture then runs a manager with its popup page, feeds it scripted input, and
 * steps the world so that the manager sees the change before a query is made. Touch pedals and the
 * joystick write named virtual axes on the manager, which its queries combine with or prefer to
 * the pad's values. The remaining tests cover which device is in charge, same-frame latency and
 * tilt calibration.
 */
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <string>

#include "core/MessagePopupManager.h"
#include "core/ShellTest.h"
#include "input/AccelerometerManager.h"
#include "input/ButtonMap.h"
#include "input/InputManager.h"
#include "input/TouchJoystick.h"
#include "input/VehicleAccelButtonHandler.h"
#include "platform/core/Text.h"
#include "platform/core/Time.h"
#include "platform/input/Input.h"
#include "platform/ui/UiRoot.h"

namespace tr::test {
namespace {

// The device id used for the scripted controller; kPad + 1 stands for a second one plugged in
// beside it.
constexpr std::int64_t kPad = 7;

TEST(ButtonMapTest, FamilyAndDs3FromTheLowerCasedName) {
    struct Case {
        const char* name;
        ButtonMapType family;
        bool ds3;
    };
    const Case cases[] = {
        {"Xbox Wireless Controller", ButtonMapType::Xbox, false},  // capitals still match once lower-cased
        {"Microsoft X-Box 360 pad", ButtonMapType::Xbox, false},
        {"NVIDIA Controller v01.04", ButtonMapType::Xbox, false},
        {"Mad Catz MadCatz Gamepad", ButtonMapType::Xbox, false},
        {"Sony PLAYSTATION(R)3 Controller", ButtonMapType::Sony, true},  // DS3 in any letter case
        {"PlayStation 4 Controller", ButtonMapType::Sony, false},
        {"MotioninJoy Virtual Game Controller", ButtonMapType::Sony, true},  // the DS3 driver
        {"Amazon Fire Game Controller", ButtonMapType::Amazon, false},
        {"USB Keyboard", ButtonMapType::Keyboard, false},
        {"Generic USB Joystick", ButtonMapType::Default, false},
        {"xbox keyboard", ButtonMapType::Xbox, false},  // first match wins
    };
    for (const Case& c : cases) {
        const ControllerData data = MakeControllerData(c.name);
        EXPECT_EQ(data.Type, c.family) << c.name;
        EXPECT_EQ(data.IsDS3, c.ds3) << c.name;
        // RefName keeps the complete name in lower case, so later comparisons and messages use
        // that form and not the device's own spelling.
        EXPECT_EQ(data.RefName, Lower(c.name)) << c.name;
    }
}

TEST(ButtonMapTest, ColumnPerFamily) {
    struct Case {
        bool available;
        ButtonMapType family;
        bool ds3;
        ButtonMapColumn column;
    };
    const Case cases[] = {
        {false, ButtonMapType::Xbox, false, ButtonMapColumn::Keyboard},  // no controller: keyboard column
        {true, ButtonMapType::Xbox, false, ButtonMapColumn::Xbox},
        {true, ButtonMapType::Sony, false, ButtonMapColumn::Sony},
        {true, ButtonMapType::Sony, true, ButtonMapColumn::Sony_DS3},
        {true, ButtonMapType::Amazon, false, ButtonMapColumn::Amazon},
        {true, ButtonMapType::Keyboard, false, ButtonMapColumn::Default},  // a keyboard pad reads Default
        {true, ButtonMapType::Default, false, ButtonMapColumn::Default},
    };
    for (const Case& c : cases) {
        const ControllerData main{c.family, "pad", c.ds3};
        // Availability is decided before the family: the first row has an Xbox pad on record but
        // still gets the Keyboard column because no controller is available.
        EXPECT_EQ(ChooseColumn(c.available, main), c.column)
            << static_cast<int>(c.family) << " " << c.available;
    }
}

/// A world with the input manager and, on request, the popup it shows its help in.
class InputManagerTest : public ShellTest {
protected:
    // The popup page is created before the manager, and one frame is run at the end so that a test
    // starts with a manager that has already been updated.
    InputManagerTest() {
        SceneObject& rootObject = world.Create("UI Root");
        rootObject.AddComponent<UiRoot>();
        popup = &MessagePopupManager::CreatePage(rootObject);
        input = &world.Create("InputManager").AddComponent<InputManager>();
        world.Step();
    }

    // Plugging takes effect for the manager in the frame stepped here, so a test can query it
    // straight after the call.
    void Plug(const char* name) {
        world.Script().PlugController(kPad, name);
        world.Step();
    }
    // Runs one frame for each change, so a press followed by a release is seen as two separate
    // states.
    void Press(GamepadButton button, bool down = true) {
        world.Script().SetGamepadButton(kPad, button, down);
        world.Step();
    }
    void Key(KeyCode key, bool down) {
        if (down) {
            world.Script().PressKey(key);
        } else {
            world.Script().ReleaseKey(key);
        }
        world.Step();
    }
    // A hidden popup gives an empty title, so a label text left over from an earlier message can't
    // pass for one on show.
    std::string PopupTitle() const { return popup->IsShown() ? popup->TitleLabel->Text() : ""; }
    bool Toasted(const std::string& text) const {
        // Searches the whole list of recorded native calls for a part of the text, so a toast from
        // an earlier step also counts; use a different text for each message that is to be told
        // apart.
        for (const std::string& call : native->calls)
            if (call.find(text) != std::string::npos) return true;
        return false;
    }

    MessagePopupManager* popup = nullptr;
    InputManager* input = nullptr;
};

TEST_F(InputManagerTest, AxesAddThePlatformAndTheVirtualValueAndClamp) {
    input->SetAxis("Vertical_Extra", 0.8f);
    Key(KeyCode::W, true);
    world.Step(30);  // the keyboard axis has risen to 1
    // The two sources are summed and then clamped to -1..1: 1 + 0.8 gives 1, and with -3 below, 1
    // - 3 = -2 gives -1.
    EXPECT_FLOAT_EQ(input->GetAxis("Vertical_Extra"), 1.0f);
    input->SetAxis("Vertical_Extra", -3.0f);
    EXPECT_FLOAT_EQ(input->GetAxis("Vertical_Extra"), -1.0f);
    EXPECT_FLOAT_EQ(input->GetAxis("Never_Set"), 0.0f);
    EXPECT_FLOAT_EQ(input->GetControllerInputValue("no_such_button"), 0.0f);
}

TEST_F(InputManagerTest, RidingQueriesPreferTouchAndKeysOverThePad) {
    Plug("Xbox Wireless Controller");
    world.Script().SetGamepadAxis(kPad, GamepadAxis::RightTrigger, 1.0f);
    world.Step();
    EXPECT_FLOAT_EQ(input->GetAcceleration(MovementType::Both), 1.0f);  // the trigger alone
    input->SetAxis(InputManager::kVerticalTouch, -1.0f);                // the brake pedal held as well
    // The pedal replaces the trigger instead of being added to it: a sum would be 1 - 1 = 0, but
    // the result is -1.
    EXPECT_FLOAT_EQ(input->GetAcceleration(MovementType::Both), -1.0f);
    EXPECT_FLOAT_EQ(input->GetAcceleration(MovementType::Rotation), 0.0f);  // keys only
    input->SetAxis(InputManager::kVerticalTouch, 0.0f);

    // Both d-pad sides: the stick value plus one.
    world.Script().SetGamepadAxis(kPad, GamepadAxis::LeftX, -0.5f);
    world.Script().SetGamepadButton(kPad, GamepadButton::DpadLeft, true);
    world.Script().SetGamepadButton(kPad, GamepadButton::DpadRight, true);
    world.Step();
    // With the stick at -0.5 and both sides held, the result is -0.5 + 1 = 0.5, so the right side
    // takes effect and the left one does not cancel it.
    EXPECT_FLOAT_EQ(input->GetHorizontalTurn(MovementType::Both), 0.5f);

    Press(GamepadButton::LeftShoulder);
    Press(GamepadButton::RightShoulder);
    EXPECT_FLOAT_EQ(input->GetHandbrake(), 1.0f);
    EXPECT_FLOAT_EQ(input->GetNitro(), 1.0f);
    world.Script().SetGamepadAxis(kPad, GamepadAxis::LeftY, -1.0f);  // stick pulled back
    world.Step();
    // The sign is turned round on the way: LeftY at -1 reads as a wheelie of +1. The lean pad's -1
    // below is passed on as it is, which makes the two sources easy to tell apart.
    EXPECT_FLOAT_EQ(input->GetWheelie(), 1.0f);
    input->SetAxis(InputManager::kLeanTouch, -1.0f);  // a lean pad wins over the stick
    EXPECT_FLOAT_EQ(input->GetWheelie(), -1.0f);
}

TEST_F(InputManagerTest, EdgeButtonsReportEachPressOnce) {
    Plug("Xbox Wireless Controller");
    // frame by frame: press, hold, release, press again
    const struct {
        bool down;
        float navigation;
        bool confirm;
    } frames[] = {{true, 1.0f, true}, {true, 0.0f, false}, {false, 0.0f, false}, {true, 1.0f, true}};
    for (const auto& frame : frames) {
        world.Script().SetGamepadButton(kPad, GamepadButton::DpadRight, frame.down);
        world.Script().SetGamepadButton(kPad, GamepadButton::Start, frame.down);
        // The queries are read once after each step. In the second frame the buttons are still
        // down, yet navigation is 0 and confirm is false, because it is the change from up to down
        // that counts.
        world.Step();
        EXPECT_FLOAT_EQ(input->GetMenuNavigation(), frame.navigation);
        EXPECT_EQ(input->GetMenuConfirm(), frame.confirm);
    }
    // The loop ends with DpadRight down, so it is released in a frame of its own before DpadUp
    // gives the next edge.
    Press(GamepadButton::DpadRight, false);
    Press(GamepadButton::DpadUp);
    EXPECT_FLOAT_EQ(input->GetMenuNavigation(), -1.0f);  // up reads as "previous"
}

TEST_F(InputManagerTest, PadInputTakesOverAndTouchOrKeysOrUnplugHandBack) {
    Plug("Xbox Wireless Controller");
    EXPECT_TRUE(input->IsControllerAvailable);
    EXPECT_FALSE(input->IsControllerActive);  // plugged but not used yet
    EXPECT_EQ(input->MainController.RefName, "xbox wireless controller");
    Press(GamepadButton::South);
    EXPECT_TRUE(input->IsControllerActive);
    EXPECT_EQ(input->ActiveDevice(), InputDevice::Controller);
    EXPECT_TRUE(Toasted("Now using xbox wireless controller for game input!"));
    // South is let go before the touch begins, so no pad button is held while the game changes
    // over to touch.
    Press(GamepadButton::South, false);

    world.Script().TouchDown(0, {100.0f, 100.0f});
    world.Step();
    EXPECT_FALSE(input->IsControllerActive);
    EXPECT_TRUE(Toasted("Now using touch for game input!"));
    world.Script().TouchUp(0, {100.0f, 100.0f});
    world.Step();

    // DpadDown stays held through the key press that follows; the check that the pad reads 0 under
    // the keyboard depends on that.
    Press(GamepadButton::DpadDown);
    EXPECT_TRUE(input->IsControllerActive);
    Key(KeyCode::S, true);  // a key press hands the game to the keyboard at once
    EXPECT_EQ(input->ActiveDevice(), InputDevice::Keyboard);
    // No double input: the held d-pad is not read while the keyboard drives.
    EXPECT_FLOAT_EQ(input->GetControllerInputValue(InputManager::kDpadDown), 0.0f);
    Key(KeyCode::S, false);

    Press(GamepadButton::DpadDown, false);
    // A new pad press makes the controller active again, so that unplugging it has an active
    // device to fall back from.
    Press(GamepadButton::North);
    EXPECT_TRUE(input->IsControllerActive);
    world.Script().UnplugController(kPad);
    world.Step();
    EXPECT_FALSE(input->IsControllerAvailable);
    EXPECT_FALSE(input->IsControllerActive);
    EXPECT_TRUE(Toasted("Controller disconnected! Now using touch for game input!"));
}

TEST_F(InputManagerTest, AKeyboardReportedAsAPadShowsTheHelpOnEveryRebuild) {
    Plug("Generic USB Keyboard");
    EXPECT_EQ(PopupTitle(), "Keyboard Controller Detected");
    popup->OnYesClick();
    // The second pad is an ordinary Xbox one, but the help appears again because the list now
    // holds both devices and the keyboard is still among them.
    world.Script().PlugController(kPad + 1, "Xbox Wireless Controller");
    world.Step();
    EXPECT_EQ(PopupTitle(), "Keyboard Controller Detected");
    popup->OnYesClick();
    Key(KeyCode::H, true);  // H shows it too
    EXPECT_EQ(PopupTitle(), "Keyboard Controller Detected");
}

/// Reads the handbrake every frame, as the bike does.
class HandbrakeReader : public Component {
public:
    void Update() override { values.push_back(InputManager::Instance->GetHandbrake()); }
    std::vector<float> values;
};

TEST(InputLatencyTest, AReaderUpdatedBeforeTheManagerSeesThisFramesPad) {
    TestWorld world(TestWorld::Options{.fakeSdks = true});
    // note: created first, so its Update runs before the manager's within each frame.
    auto& reader = world.Create("Bike").AddComponent<HandbrakeReader>();
    // The reader is off while the manager starts up and the pad is plugged in, so its list holds
    // nothing from those frames.
    reader.SetEnabled(false);
    world.Create("InputManager").AddComponent<InputManager>();
    world.Script().PlugController(kPad, "Xbox Wireless Controller");
    world.Step(2);
    reader.SetEnabled(true);
    world.Script().SetGamepadButton(kPad, GamepadButton::LeftShoulder, true);
    world.Step();
    // Exactly one reading is required first: it shows that the reader ran in the frame of the
    // press and makes index 0 valid.
    ASSERT_EQ(reader.values.size(), 1u);
    EXPECT_FLOAT_EQ(reader.values[0], 1.0f);  // the frame of the press, not one later
}

TEST_F(InputManagerTest, PedalsAndLeanPadsWriteTheirAxisAndReleaseZeroesIt) {
    struct Case {
        VehicleAccelButtonHandler::Type type;
        const char* axis;
        float held;
    };
    using T = VehicleAccelButtonHandler::Type;
    // Opposite controls share one axis with opposite signs, such as Accelerator at +1 and Break at
    // -1 on kVerticalTouch. LeanBackward is +1, the same sign that GetWheelie gives for a stick
    // pulled back.
    const Case cases[] = {{T::Accelerator, InputManager::kVerticalTouch, 1.0f},
                          {T::Break, InputManager::kVerticalTouch, -1.0f},
                          {T::LeftTurn, InputManager::kHorizontalTouch, -1.0f},
                          {T::RightTurn, InputManager::kHorizontalTouch, 1.0f},
                          {T::LeanForward, InputManager::kLeanTouch, -1.0f},
                          {T::LeanBackward, InputManager::kLeanTouch, 1.0f}};
    for (const Case& c : cases) {
        auto& pad = world.Create("Pedal").AddComponent<VehicleAccelButtonHandler>();
        pad.ButtonType = c.type;
        pad.OnPress(true);
        EXPECT_FLOAT_EQ(input->GetExtraAxis(c.axis), c.held) << c.axis;
        // Letting go writes 0 to the axis, so a pedal leaves no value behind for the next case
        // that uses the same axis.
        pad.OnPress(false);
        EXPECT_FLOAT_EQ(input->GetExtraAxis(c.axis), 0.0f) << c.axis;
    }
}

TEST_F(InputManagerTest, JoystickKnobStaysInsideItsCircle) {
    auto& joystick = world.Create("Joystick").AddComponent<TouchJoystick>();
    struct Case {
        Vector2 drag;
        Vector2 percent;
    };
    // The rows fit a circle with a radius of 50: 30 / 50 = 0.6, and 200 is cut to 1. The drag
    // (100, 100) has a length of about 141.4, so it is scaled to length 1, which is 0.7071 on both
    // axes. Clamping the axes one by one would give (1, 1) instead.
    const Case cases[] = {
        {{30.0f, 0.0f}, {0.6f, 0.0f}},                   // inside: as dragged
        {{200.0f, 0.0f}, {1.0f, 0.0f}},                  // past the edge along an axis
        {{100.0f, 100.0f}, {0.70710677f, 0.70710677f}},  // diagonal: on the circle
        {{0.0f, -80.0f}, {0.0f, -1.0f}},
        {{0.0f, 0.0f}, {0.0f, 0.0f}},  // centre stays centre
    };
    for (const Case& c : cases) {
        joystick.SetJoystickPosition(c.drag);
        EXPECT_NEAR(joystick.PercentMovement.x, c.percent.x, 1e-5f);
        EXPECT_NEAR(joystick.PercentMovement.y, c.percent.y, 1e-5f);
        // The knob position is also written to the manager's virtual axes, so the local percentage
        // and the published value have to agree.
        EXPECT_NEAR(input->GetExtraAxis("Horizontal"), c.percent.x, 1e-5f);
        EXPECT_NEAR(input->GetExtraAxis("Vertical"), c.percent.y, 1e-5f);
    }
    joystick.OnDrag({40.0f, 0.0f});
    joystick.OnDragEnd();
    // The end of a drag must clear both horizontal axis names, or the bike would go on steering
    // after the finger has left.
    EXPECT_FLOAT_EQ(input->GetExtraAxis("Horizontal"), 0.0f);
    EXPECT_FLOAT_EQ(input->GetExtraAxis(InputManager::kHorizontalTouch), 0.0f);
}

TEST_F(InputManagerTest, TiltReadsStraightAheadAsCalibrated) {
    auto& tilt = world.Create("Tilt").AddComponent<AccelerometerManager>();
    world.Script().SetAcceleration({0.3f, -0.5f, -0.81f});
    world.Step();
    EXPECT_EQ(tilt.GetAngle(true), Vector3(0.0f, 0.0f, 0.0f));  // nothing before a calibration
    // Takes the current pose as straight ahead. The device is already leaning here (x is 0.3), so
    // the near-zero x below comes from the calibration and not from a level device.
    tilt.SetCalibrationAngle();
    const Vector3 ahead = tilt.GetAngle(true);
    EXPECT_NEAR(ahead.x, 0.0f, 1e-4f);
    EXPECT_NEAR(ahead.y, 0.0f, 1e-4f);
    // The calibrated pose is turned onto the negative z axis: x and y vanish and z stays below 0.
    EXPECT_LT(ahead.z, 0.0f);
    // Tipping the device to the right from there steers right.
    world.Script().SetAcceleration({0.7f, -0.5f, -0.5f});
    world.Step();
    EXPECT_GT(tilt.GetAngle(true).x, 0.2f);
    // The screen turned away keeps the stored reading bounded.
    world.Script().SetAcceleration({0.0f, 1.5f, 1.0f});
    // GetAngle is called in each of the twenty frames so that a smoothed value that kept growing
    // would show up. The raw y is 1.5, and the stored one must stay at 2 or less.
    for (int i = 0; i < 20; ++i) {
        world.Step();
        tilt.GetAngle(false);
        EXPECT_LE(std::abs(tilt.RawSmoothedAngle.y), 2.0f);
    }
}

}  // namespace
}  // namespace tr::test

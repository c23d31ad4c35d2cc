/*
 * Drives the static Input interface frame by frame and checks keys, named axes, controllers,
 * touches, text and the accelerometer. Events are queued through the world's script or straight
 * through InputFeed, and show in Input's answers after the next Step, so nearly every check
 * follows one. Edges such as GetKeyDown and typed text last a single frame, while held keys,
 * plugged controllers and the last acceleration stay until something changes them. Tests that
 * change the time scale or install a pointer query set it back before they end.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

#include "fixtures/TestWorld.h"
#include "platform/core/Time.h"
#include "platform/input/Input.h"
#include "platform/input/InputFeed.h"
#include "platform/input/ScriptedInput.h"

namespace tr {
namespace {

using test::TestWorld;

bool HasName(const std::vector<std::string>& names, const std::string& name) {
    return std::find(names.begin(), names.end(), name) != names.end();
}

TEST(InputKeysTest, PressedThisFrameHoldsForExactlyOneFrame) {
    TestWorld world;
    auto& script = world.Backend().Script();
    script.PressKey(KeyCode::H);
    world.Step();
    // Down and held are both true on the frame of the press. On the release frame the key already
    // reads as not held while GetKeyUp is true, so game code must not expect GetKey and GetKeyUp
    // together.
    EXPECT_TRUE(Input::GetKeyDown(KeyCode::H));
    EXPECT_TRUE(Input::GetKey(KeyCode::H));
    EXPECT_FALSE(Input::GetKeyUp(KeyCode::H));
    world.Step();
    EXPECT_FALSE(Input::GetKeyDown(KeyCode::H)) << "down must not repeat while held";
    EXPECT_TRUE(Input::GetKey(KeyCode::H));
    script.ReleaseKey(KeyCode::H);
    world.Step();
    EXPECT_TRUE(Input::GetKeyUp(KeyCode::H));
    EXPECT_FALSE(Input::GetKey(KeyCode::H));
    world.Step();
    EXPECT_FALSE(Input::GetKeyUp(KeyCode::H));
}

TEST(InputKeysTest, PressAndReleaseBetweenTwoFramesStillCountsOnce) {
    TestWorld world;
    // Both events land in one poll. The edges are kept apart from the held state, so a press
    // shorter than a frame is still reported: down and up are true together while held is false.
    InputFeed::KeyDown(KeyCode::Escape);
    InputFeed::KeyUp(KeyCode::Escape);
    world.Step();
    EXPECT_TRUE(Input::GetKeyDown(KeyCode::Escape));
    EXPECT_TRUE(Input::GetKeyUp(KeyCode::Escape));
    EXPECT_FALSE(Input::GetKey(KeyCode::Escape));
    world.Step();
    EXPECT_FALSE(Input::GetKeyDown(KeyCode::Escape));
}

TEST(InputKeysTest, AutoRepeatDownsAreIgnoredAndReleaseAllLetsGo) {
    TestWorld world;
    InputFeed::KeyDown(KeyCode::W);
    world.Step();
    InputFeed::KeyDown(KeyCode::W);  // the platform's key repeat
    world.Step();
    // A second down without an up between them is no new edge, because the key is already held.
    EXPECT_FALSE(Input::GetKeyDown(KeyCode::W));
    // Letting go of everything looks like an ordinary release: it shows after the next step and
    // raises GetKeyUp, so code waiting for that edge is still told.
    InputFeed::ReleaseAll();
    world.Step();
    EXPECT_FALSE(Input::GetKey(KeyCode::W));
    EXPECT_TRUE(Input::GetKeyUp(KeyCode::W));
}

TEST(InputKeysTest, ScriptedTapOnAGivenFrame) {
    TestWorld world;
    // The arguments after the key are the frames to hold and the frame to press on. Pressed on 5
    // and held for 3, the key is down on 5, 6 and 7, and its up edge falls on 5 + 3 = 8.
    world.Backend().Script().TapKey(KeyCode::Space, 3, 5);
    std::vector<std::int64_t> downFrames, heldFrames, upFrames;
    for (int i = 0; i < 10; ++i) {
        world.Step();
        if (Input::GetKeyDown(KeyCode::Space)) downFrames.push_back(Time::FrameCount());
        if (Input::GetKey(KeyCode::Space)) heldFrames.push_back(Time::FrameCount());
        if (Input::GetKeyUp(KeyCode::Space)) upFrames.push_back(Time::FrameCount());
    }
    EXPECT_EQ(downFrames, (std::vector<std::int64_t>{5}));
    EXPECT_EQ(heldFrames, (std::vector<std::int64_t>{5, 6, 7}));
    EXPECT_EQ(upFrames, (std::vector<std::int64_t>{8}));
}

TEST(InputKeysTest, KeyNamesRoundTrip) {
    for (KeyCode key : {KeyCode::W, KeyCode::UpArrow, KeyCode::Alpha7, KeyCode::F11, KeyCode::Mouse0,
                        KeyCode::Keypad3, JoystickButtonKey(0, 3), JoystickButtonKey(2, 14)}) {
        // Parsing must undo naming for letters, arrows, digits, function keys, mouse buttons, the
        // keypad and joystick buttons alike, or a binding saved by name would come back as another
        // key.
        auto parsed = ParseKeyCode(KeyCodeName(key));
        ASSERT_TRUE(parsed.has_value()) << KeyCodeName(key);
        EXPECT_EQ(*parsed, key) << KeyCodeName(key);
    }
    EXPECT_EQ(KeyCodeName(JoystickButtonKey(2, 5)), "Joystick2Button5");
    // Lower case is accepted when parsing.
    EXPECT_EQ(ParseKeyCode("w"), KeyCode::W);
    EXPECT_FALSE(ParseKeyCode("Joystick9Button0").has_value());
    EXPECT_FALSE(ParseKeyCode("NoSuchKey").has_value());
    // A joystick number out of range has two answers: ParseKeyCode returns no value, while
    // JoystickButtonKey returns KeyCode::None.
    EXPECT_EQ(JoystickButtonKey(9, 0), KeyCode::None);
}

TEST(InputAxisTest, KeyAxisRampsWithSensitivityAndFallsWithGravity) {
    // The default key axes move 3 units per second: at 1/60 s a frame, 0.05 per frame.
    TestWorld world;
    auto& script = world.Backend().Script();
    script.PressKey(KeyCode::W);
    world.Step();
    EXPECT_NEAR(Input::GetAxis("Vertical_Extra"), 0.05f, 1e-5f);
    EXPECT_EQ(Input::GetAxisRaw("Vertical_Extra"), 1.0f);
    // Nine more frames make ten in all: 10 × 0.05 = 0.5. The thirty after that would add another
    // 1.5, so they prove the stop at 1.
    world.Step(9);
    EXPECT_NEAR(Input::GetAxis("Vertical_Extra"), 0.5f, 1e-4f);
    world.Step(30);
    EXPECT_EQ(Input::GetAxis("Vertical_Extra"), 1.0f) << "the value stops at 1";
    script.ReleaseKey(KeyCode::W);
    world.Step();
    // Gravity takes off the same 0.05 in one frame, 1 to 0.95, whereas the raw value drops to 0 at
    // once because it is not smoothed.
    EXPECT_NEAR(Input::GetAxis("Vertical_Extra"), 0.95f, 1e-4f);
    EXPECT_EQ(Input::GetAxisRaw("Vertical_Extra"), 0.0f);
    world.Step(30);
    EXPECT_EQ(Input::GetAxis("Vertical_Extra"), 0.0f);
}

TEST(InputAxisTest, OppositeKeySnapsThroughZeroAndBothKeysCancel) {
    TestWorld world;
    auto& script = world.Backend().Script();
    script.PressKey(KeyCode::RightArrow);
    // Twenty frames at 0.05 are enough to reach 1, so the snap below starts from a value far from
    // zero.
    world.Step(20);
    ASSERT_GT(Input::GetAxis("Horizontal_Extra"), 0.9f);
    script.ReleaseKey(KeyCode::RightArrow);
    script.PressKey(KeyCode::A);
    world.Step();
    EXPECT_NEAR(Input::GetAxis("Horizontal_Extra"), -0.05f, 1e-5f) << "snap: from 0, not from +0.95";
    EXPECT_EQ(Input::GetAxisRaw("Horizontal_Extra"), -1.0f);
    // A is still held, so D's +1 and A's -1 add up to a raw 0.
    script.PressKey(KeyCode::D);
    world.Step();
    EXPECT_EQ(Input::GetAxisRaw("Horizontal_Extra"), 0.0f);
}

TEST(InputAxisTest, ArrowsAndLettersDriveTheSameAxes) {
    struct Case {
        KeyCode key;
        const char* axis;
        float raw;
    };
    const Case cases[] = {
        {KeyCode::W, "Vertical_Extra", 1.0f},    {KeyCode::UpArrow, "Vertical_Extra", 1.0f},
        {KeyCode::S, "Vertical_Extra", -1.0f},   {KeyCode::DownArrow, "Vertical_Extra", -1.0f},
        {KeyCode::D, "Horizontal_Extra", 1.0f},  {KeyCode::RightArrow, "Horizontal_Extra", 1.0f},
        {KeyCode::A, "Horizontal_Extra", -1.0f}, {KeyCode::LeftArrow, "Horizontal_Extra", -1.0f},
    };
    // A new world for each case keeps a key held in one from adding to or cancelling the next.
    for (const Case& c : cases) {
        TestWorld world;
        world.Backend().Script().PressKey(c.key);
        world.Step();
        EXPECT_EQ(Input::GetAxisRaw(c.axis), c.raw) << KeyCodeName(c.key);
        // Asked about an axis, GetButton answers to its positive side only: W makes
        // "Vertical_Extra" true, S leaves it false although the raw value is -1.
        EXPECT_TRUE(Input::GetButton(c.axis) == (c.raw > 0)) << KeyCodeName(c.key);
    }
}

TEST(InputAxisTest, UnknownAxisReadsZeroAndNewAxesCanBeAdded) {
    TestWorld world;
    // An unknown name reads as 0 and is no error, so HasAxis is the way to tell a missing axis
    // from one at rest.
    EXPECT_EQ(Input::GetAxis("Vertical_TouchInput"), 0.0f);
    EXPECT_FALSE(Input::HasAxis("Vertical_TouchInput"));
    AxisConfig nitro;
    nitro.name = "Nitro";
    nitro.positiveKeys = {KeyCode::LeftShift};
    nitro.sensitivity = 10.0f;
    Input::AddAxis(nitro);
    world.Backend().Script().PressKey(KeyCode::LeftShift);
    world.Step();
    // A sensitivity of 10 per second over a 1/60 s frame gives about 0.167.
    EXPECT_NEAR(Input::GetAxis("Nitro"), 10.0f / 60.0f, 1e-4f);
    EXPECT_TRUE(Input::GetButtonDown("Nitro"));
    EXPECT_TRUE(Input::RemoveAxis("Nitro"));
    // Removal works at once, without a step, even though the key is still held.
    EXPECT_EQ(Input::GetAxis("Nitro"), 0.0f);
}

TEST(InputAxisTest, SmoothingRunsOnRealTimeWhilePaused) {
    TestWorld world;
    // Game time stands still from here. The two frames still move the axis by 2 × 0.05 towards -1,
    // so a pause menu can use axes.
    Time::SetTimeScale(0.0f);
    world.Backend().Script().PressKey(KeyCode::S);
    world.Step(2);
    EXPECT_NEAR(Input::GetAxis("Vertical_Extra"), -0.1f, 1e-4f);
    Time::SetTimeScale(1.0f);
}

TEST(InputControllerTest, PluggedControllerAppearsAndDisappears) {
    TestWorld world;
    auto& script = world.Backend().Script();
    world.Step();
    EXPECT_TRUE(Input::GetJoystickNames().empty());
    // The number is the device's id, used again to unplug it, and does not choose the slot: device
    // 7 gets the first one.
    script.PlugController(7, "Xbox Wireless Controller");
    world.Step();
    EXPECT_EQ(Input::GetJoystickNames(), (std::vector<std::string>{"Xbox Wireless Controller"}));
    script.UnplugController(7);
    world.Step();
    EXPECT_FALSE(HasName(Input::GetJoystickNames(), "Xbox Wireless Controller"));
    // Empty slots at the end of the list are trimmed, so the list becomes empty instead of holding
    // one empty name.
    EXPECT_TRUE(Input::GetJoystickNames().empty());
}

TEST(InputControllerTest, SlotsKeepTheirNumbersAcrossHotPlug) {
    TestWorld world;
    auto& script = world.Backend().Script();
    script.PlugController(1, "Xbox Wireless Controller");
    script.PlugController(2, "Sony PLAYSTATION(R)3 Controller");
    world.Step();
    script.UnplugController(1);
    world.Step();
    // The first slot stays as an empty name because the second is still in use. Closing the gap
    // would renumber the remaining pad and change which joystick keys its buttons answer to.
    EXPECT_EQ(Input::GetJoystickNames(), (std::vector<std::string>{"", "Sony PLAYSTATION(R)3 Controller"}));
    // A new device takes the lowest free slot, here the one device 1 left, whatever its id.
    script.PlugController(3, "Amazon Fire Game Controller");
    world.Step();
    EXPECT_EQ(Input::GetJoystickNames(),
              (std::vector<std::string>{"Amazon Fire Game Controller", "Sony PLAYSTATION(R)3 Controller"}));
}

TEST(InputControllerTest, ButtonsReadAsKeysAndAxesThroughNames) {
    TestWorld world;
    auto& script = world.Backend().Script();
    script.PlugController(1, "Pad A");
    script.PlugController(2, "Pad B");
    script.SetGamepadButton(2, GamepadButton::North, true);
    script.SetGamepadAxis(2, GamepadAxis::LeftX, -0.6f);
    script.SetGamepadAxis(1, GamepadAxis::LeftY, 0.1f);  // inside the dead zone
    script.SetGamepadAxis(1, GamepadAxis::RightTrigger, 3.0f);
    world.Step();
    // Three numberings meet here. The script uses device ids, the gamepad calls use slots from 0,
    // and JoystickButtonKey counts joysticks from 1 with 0 meaning any of them. Device 2 is
    // therefore slot 1 and joystick 2, and its North button is button 3.
    EXPECT_TRUE(Input::GetGamepadButtonDown(1, GamepadButton::North));
    EXPECT_TRUE(Input::GetKey(JoystickButtonKey(0, 3)));
    EXPECT_TRUE(Input::GetKey(JoystickButtonKey(2, 3)));
    EXPECT_FALSE(Input::GetKey(JoystickButtonKey(1, 3)));
    // A named axis is not tied to one pad: the -0.6 comes from the second pad while the first
    // one's stick is at rest.
    EXPECT_FLOAT_EQ(Input::GetAxis("Gamepad_LeftX"), -0.6f);
    EXPECT_EQ(Input::GetAxis("Gamepad_LeftY"), 0.0f);
    EXPECT_EQ(Input::GetGamepadAxis(0, GamepadAxis::RightTrigger), 1.0f) << "clamped at the boundary";
    script.SetGamepadButton(2, GamepadButton::DpadRight, true);
    world.Step();
    EXPECT_EQ(Input::GetAxis("Gamepad_DpadX"), 1.0f) << "the d-pad axis is instant";
    EXPECT_FALSE(Input::GetGamepadButtonDown(1, GamepadButton::North));
    script.UnplugController(2);
    world.Step();
    // No button-up or axis event was sent. Unplugging itself lets go of the button and zeroes the
    // stick, or the game would go on steering with a pad that is gone.
    EXPECT_FALSE(Input::GetKey(JoystickButtonKey(0, 3)));
    EXPECT_EQ(Input::GetAxis("Gamepad_LeftX"), 0.0f);
}

TEST(InputControllerTest, NamesAreBoundedAndRumbleIsClamped) {
    TestWorld world;
    InputFeed::JoystickAdded(1, std::string(1000, 'x') + "\x01");
    world.Step();
    ASSERT_EQ(Input::GetJoystickNames().size(), 1u);
    // The name was 1001 bytes long, so it is cut to the limit of 128.
    EXPECT_EQ(Input::GetJoystickNames()[0].size(), 128u);
    Input::Rumble(0, 2.0f, -1.0f, 60.0f);
    Input::Rumble(3, 1.0f, 1.0f, 1.0f);  // no controller there
    auto requests = InputFeed::TakeRumbleRequests();
    // The request for slot 3 is dropped. The one for slot 0 is kept with its values brought into
    // range: 2 to 1, -1 to 0, and 60 seconds to 5. It carries the device id, not the slot.
    ASSERT_EQ(requests.size(), 1u);
    EXPECT_EQ(requests[0].deviceId, 1);
    EXPECT_EQ(requests[0].lowFrequency, 1.0f);
    EXPECT_EQ(requests[0].highFrequency, 0.0f);
    EXPECT_EQ(requests[0].seconds, 5.0f);
}

TEST(InputTouchTest, TouchPhasesDeltasAndFingerIds) {
    TestWorld world;
    auto& script = world.Backend().Script();
    script.TouchDown(0, {100, 200});
    world.Step();
    ASSERT_EQ(Input::TouchCount(), 1);
    EXPECT_EQ(Input::GetTouch(0).phase, TouchPhase::Began);
    EXPECT_EQ(Input::GetTouch(0).fingerId, 0);
    script.TouchMove(0, {110, 195});
    script.TouchDown(5, {600, 300});
    world.Step();
    ASSERT_EQ(Input::TouchCount(), 2);
    EXPECT_EQ(Input::GetTouch(0).phase, TouchPhase::Moved);
    // The delta is measured from the previous frame's position: (110 - 100, 195 - 200).
    EXPECT_EQ(Input::GetTouch(0).deltaPosition, Vector2(10, -5));
    // Finger ids are handed out from 0 and are not the device's own numbers: device finger 5
    // becomes 1.
    EXPECT_EQ(Input::GetTouch(1).fingerId, 1);
    world.Step();
    EXPECT_EQ(Input::GetTouch(0).phase, TouchPhase::Stationary);
    EXPECT_EQ(Input::GetTouch(0).deltaPosition, Vector2(0, 0));
    script.TouchUp(0, {110, 195});
    world.Step();
    // An ended touch is listed for one last frame and then removed. After that, index 0 holds
    // finger 1, so a finger must be followed by its fingerId and not by its index.
    EXPECT_EQ(Input::GetTouch(0).phase, TouchPhase::Ended);
    world.Step();
    ASSERT_EQ(Input::TouchCount(), 1);
    EXPECT_EQ(Input::GetTouch(0).fingerId, 1);
    script.TouchDown(9, {1, 1});
    world.Step();
    EXPECT_EQ(Input::GetTouch(1).fingerId, 0) << "the lowest free finger id is reused";
}

TEST(InputTouchTest, LeftMouseButtonActsAsATouch) {
    TestWorld world;
    auto& script = world.Backend().Script();
    script.MouseDown(0, {50, 60});
    world.Step();
    ASSERT_EQ(Input::TouchCount(), 1);
    // `fromMouse` tells this touch from a real finger, and the button still reads as a mouse
    // button at the same time.
    EXPECT_TRUE(Input::GetTouch(0).fromMouse);
    EXPECT_TRUE(Input::GetMouseButtonDown(0));
    script.MouseMove({80, 60});
    world.Step();
    EXPECT_EQ(Input::GetTouch(0).deltaPosition, Vector2(30, 0));
    script.MouseUp(0, {80, 60});
    world.Step();
    EXPECT_EQ(Input::GetTouch(0).phase, TouchPhase::Ended);
    world.Step();
    EXPECT_EQ(Input::TouchCount(), 0);
    script.MouseMove({10, 10});
    script.MouseDown(1, {10, 10});
    world.Step();
    EXPECT_EQ(Input::TouchCount(), 0) << "only the left button touches";
    EXPECT_EQ(Input::MousePosition(), Vector2(10, 10));
}

TEST(InputTouchTest, PointerOverUiUsesTheInstalledQuery) {
    TestWorld world;
    world.Backend().Script().TouchDown(0, {10, 10});
    world.Step();
    // With no query installed nothing counts as UI. The query below is asked as soon as it is set
    // and sees x = 10, under 100, while 3 matches no touch and stays false.
    EXPECT_FALSE(Input::IsTouchOverUi(0));
    Input::SetPointerOverUiQuery([](Vector2 p) { return p.x < 100; });
    EXPECT_TRUE(Input::IsTouchOverUi(0));
    EXPECT_FALSE(Input::IsTouchOverUi(3));
    Input::SetPointerOverUiQuery({});
}

TEST(InputSensorTest, AccelerometerAndTextInput) {
    TestWorld world;
    auto& script = world.Backend().Script();
    script.SetAcceleration({0.1f, -0.2f, -0.97f});
    script.TypeText("h\xC3\xA9\x07llo\xFF");
    world.Step();
    EXPECT_EQ(Input::Acceleration(), Vector3(0.1f, -0.2f, -0.97f));
    // The two bytes C3 A9 are one valid character and are kept together; 07 is a control
    // character, and FF can never occur in UTF-8.
    EXPECT_EQ(Input::InputString(), "h\xC3\xA9llo") << "control characters and broken bytes dropped";
    world.Step();
    EXPECT_EQ(Input::InputString(), "");
    EXPECT_EQ(Input::Acceleration(), Vector3(0.1f, -0.2f, -0.97f)) << "the last reading stays";

    // Sequences that only look like UTF-8 (overlong, a surrogate, past U+10FFFF) never reach the
    // game, and neither does a reading that is not a number.
    script.TypeText(
        "a\xC0\xAF"
        "b\xED\xA0\x80"
        "c\xF4\x90\x80\x80"
        "d\xF0\x9F\x8F\x8D");
    script.SetAcceleration({std::nanf(""), 0.0f, -1.0f});
    world.Step();
    // The letter before each bad sequence survives, so only the bad bytes go and not the whole
    // text. The last four bytes are a valid character and pass.
    EXPECT_EQ(Input::InputString(), "abcd\xF0\x9F\x8F\x8D");
    // One NaN component is enough to refuse the whole reading; the other two are not taken over
    // either.
    EXPECT_EQ(Input::Acceleration(), Vector3(0.1f, -0.2f, -0.97f));
}

TEST(ScriptedInputTest, LoadsAScriptAndRejectsBadLines) {
    TestWorld world;
    auto& script = world.Backend().Script();
    std::string error;
    ASSERT_TRUE(
        script.LoadScript("# demo\n2 key tap W 2\n3 controller plug 4 Xbox Wireless Controller\n"
                          "4 touch down 0 10.5 20\n",
                          error))
        << error;
    // Frame 4 is the last one run: the tap pressed on 2 for 2 frames shows its up edge there, and
    // the touch begins on it.
    world.Step(4);
    EXPECT_TRUE(Input::GetKeyUp(KeyCode::W)) << "pressed on frame 2, released two frames later";
    EXPECT_EQ(Input::GetJoystickNames(), (std::vector<std::string>{"Xbox Wireless Controller"}));
    EXPECT_EQ(Input::TouchCount(), 1);
    const char* bad[] = {"x key down W", "1 key down NoKey", "1 touch down 0 1", "1 fly", "1 axis 1 9 0.5"};
    for (const char* line : bad) {
        EXPECT_FALSE(script.LoadScript(line, error)) << line;
        EXPECT_NE(error.find("line 1"), std::string::npos) << error;
    }
    EXPECT_EQ(script.Pending(), 0u) << "a failed script schedules nothing";
    // A line of # characters is a comment and would be accepted, so it is the size that gets this
    // script refused.
    EXPECT_FALSE(script.LoadScript(std::string(70000, '#'), error));
}

}  // namespace
}  // namespace tr

/*
 * Checks that an input tap is handed the events queued for a frame and can swap them before key
 * state is worked out from them. KeepingTap logs the event types first and only then overwrites
 * the list, while FocusWatcher records the focus calls that reach a component. The tap is handed
 * over as a plain pointer to a local, so each test ends with SetTap(nullptr) before that local
 * goes out of scope.
 */
#include <gtest/gtest.h>

#include <vector>

#include "fixtures/TestWorld.h"
#include "platform/input/Input.h"
#include "platform/input/InputFeed.h"
#include "platform/scene/Component.h"

namespace tr {
namespace {

using test::TestWorld;

/// Keeps what it sees; when `replacement` is set, puts it in place of the frame's events.
class KeepingTap : public InputTap {
public:
    void OnPoll(std::vector<InputEvent>& events) override {
        for (const InputEvent& event : events)
            seen.push_back(event.type);
        // The log is already written here, so `seen` holds the live events even on a frame where
        // the game gets the replacement.
        if (replace) events = replacement;
    }
    std::vector<InputEventType> seen;
    bool replace = false;
    std::vector<InputEvent> replacement;
};

class FocusWatcher : public Component {
public:
    void OnApplicationFocus(bool hasFocus) override { changes.push_back(hasFocus); }
    std::vector<bool> changes;
};

TEST(InputTapTest, SeesEveryFedEventAndCanPutOthersInTheirPlace) {
    TestWorld world;
    KeepingTap tap;
    InputFeed::SetTap(&tap);
    world.Script().PressKey(KeyCode::W);
    world.Script().PlugController(4, "Xbox Wireless Controller");
    InputFeed::MouseMoved({10.0f, 20.0f});  // fed by a program before the poll, not by the script
    world.Step();
    // The mouse move comes first although it was fed last: it went straight into the queue,
    // whereas the script's events join only once Step runs.
    EXPECT_EQ(tap.seen, (std::vector<InputEventType>{InputEventType::MouseMove, InputEventType::KeyDown,
                                                     InputEventType::JoystickAdded}));
    EXPECT_TRUE(Input::GetKey(KeyCode::W));

    // A replay's tap: the devices' own events give way to the recorded ones.
    InputEvent recorded;
    recorded.type = InputEventType::KeyUp;
    recorded.code = static_cast<int>(KeyCode::W);
    tap.replace = true;
    tap.replacement = {recorded};
    world.Script().PressKey(KeyCode::S);
    world.Step();
    EXPECT_FALSE(Input::GetKey(KeyCode::W));
    EXPECT_FALSE(Input::GetKey(KeyCode::S)) << "the live press was replaced";
    InputFeed::SetTap(nullptr);
}

TEST(InputTapTest, FocusChangesPassAsInputAndReachTheComponents) {
    TestWorld world;
    FocusWatcher& watcher = world.Create("Watcher").AddComponent<FocusWatcher>();
    KeepingTap tap;
    InputFeed::SetTap(&tap);
    world.Script().PressKey(KeyCode::W);
    world.Step();
    std::string error;
    ASSERT_TRUE(world.Script().LoadScript("3 focus lost\n5 focus gained\n", error)) << error;
    // One frame has run, so these five cover frames 2 to 6 and include both scripted lines.
    world.Step(5);
    EXPECT_EQ(watcher.changes, (std::vector<bool>{false, true}));
    EXPECT_FALSE(Input::GetKey(KeyCode::W)) << "a lost focus lets go of the held key";
    EXPECT_EQ(std::count(tap.seen.begin(), tap.seen.end(), InputEventType::Focus), 2);
    EXPECT_FALSE(world.Script().LoadScript("3 focus away\n", error));
    InputFeed::SetTap(nullptr);
}

}  // namespace
}  // namespace tr

#include <gtest/gtest.h>

#include <bit>
#include <cstdint>
#include <string>

#include "app/RecordingFile.h"

namespace tr {
namespace {

InputEvent Event(InputEventType type) {
    InputEvent event;
    event.type = type;
    return event;
}

// A recording with a starting file, a screen change and one event of every kind, each with the
// fields it carries set to values a decimal form would round.
Recording Sample() {
    Recording recording;
    recording.seed = 0xFFFFFFFFFFFFFFFFull;
    recording.windowWidth = 1024;
    recording.windowHeight = 768;
    recording.demo = "traffic";
    recording.map = 1;
    recording.showPage = "1:Pause";
    recording.startFiles.push_back({"prefs.sqlite", std::string("SQLite\0\xff\n end 3", 14)});
    recording.startFiles.push_back({"ghosts/course-3.ghost", ""});
    RecordedFrame first;
    first.delta = 1.0f / 60.0f;
    first.screen = RecordedScreen{1024, 768, 96.0f, false};
    for (int type = 0; type < kInputEventTypeCount; ++type) {
        InputEvent event = Event(static_cast<InputEventType>(type));
        event.code = 7 + type;
        event.id = -0x5C0000000LL - type;
        event.position = {0.1f * static_cast<float>(type), -3.3f};
        event.vector = {1e-7f, -0.0f, 9.80665f};
        event.value = -0.7071f;
        event.flag = type % 2 == 0;
        event.text = type == 2 ? "héllo world\n" : "Xbox Wireless Controller";
        first.events.push_back(event);
    }
    RecordedFrame second;
    second.delta = 0.0333333f;
    second.screen = RecordedScreen{1920, 1080, 0.0f, true};
    recording.frames = {first, second, RecordedFrame{0.016f, std::nullopt, {}}};
    return recording;
}

TEST(RecordingFile, RoundTripKeepsEveryValueExactly) {
    const Recording original = Sample();
    Recording decoded;
    std::string error;
    ASSERT_TRUE(RecordingFile::Decode(RecordingFile::Encode(original), decoded, error)) << error;

    EXPECT_EQ(decoded.seed, original.seed);
    EXPECT_EQ(decoded.windowWidth, 1024);
    EXPECT_EQ(decoded.windowHeight, 768);
    EXPECT_EQ(decoded.demo, "traffic");
    EXPECT_EQ(decoded.map, 1);
    EXPECT_EQ(decoded.showPage, "1:Pause");
    ASSERT_EQ(decoded.startFiles.size(), 2u);
    EXPECT_EQ(decoded.startFiles[0].bytes, original.startFiles[0].bytes);
    EXPECT_EQ(decoded.startFiles[1].name, "ghosts/course-3.ghost");
    ASSERT_EQ(decoded.frames.size(), 3u);
    EXPECT_EQ(std::bit_cast<std::uint32_t>(decoded.frames[1].delta),
              std::bit_cast<std::uint32_t>(original.frames[1].delta));
    EXPECT_EQ(decoded.frames[1].screen, original.frames[1].screen);
    EXPECT_FALSE(decoded.frames[2].screen.has_value());

    // Each kind keeps the fields it carries; the others come back as defaults.
    const auto& events = decoded.frames[0].events;
    ASSERT_EQ(events.size(), static_cast<std::size_t>(kInputEventTypeCount));
    const InputEvent& keyDown = events[static_cast<int>(InputEventType::KeyDown)];
    EXPECT_EQ(keyDown.code, 7);
    EXPECT_EQ(keyDown.id, 0);
    const InputEvent& touch = events[static_cast<int>(InputEventType::TouchMoved)];
    EXPECT_EQ(touch.id, original.frames[0].events[static_cast<int>(InputEventType::TouchMoved)].id);
    EXPECT_EQ(std::bit_cast<std::uint32_t>(touch.position.x), std::bit_cast<std::uint32_t>(0.1f * 8.0f));
    const InputEvent& axis = events[static_cast<int>(InputEventType::PadAxis)];
    EXPECT_EQ(axis.value, -0.7071f);
    EXPECT_EQ(axis.code, 7 + static_cast<int>(InputEventType::PadAxis));
    EXPECT_EQ(events[static_cast<int>(InputEventType::Acceleration)].vector.z, 9.80665f);
    EXPECT_EQ(events[static_cast<int>(InputEventType::Text)].text, "héllo world\n");
    EXPECT_EQ(events[static_cast<int>(InputEventType::JoystickAdded)].text, "Xbox Wireless Controller");
    EXPECT_EQ(events[static_cast<int>(InputEventType::Focus)].flag,
              original.frames[0].events[static_cast<int>(InputEventType::Focus)].flag);
}

TEST(RecordingFile, DamagedFilesAreRefusedWithWhatIsWrong) {
    const std::string header = "torusrider-recording 1\nseed 1\nwindow 1280 720\nscene - 0 -\n";
    const std::string frame1 = "frame 1 3c888889\n";
    struct Case {
        std::string text;
        std::string expected;  // part of the error
    };
    const Case cases[] = {
        // Not a recording at all.
        {"PNG\n", "bad magic"},
        {"", "empty"},
        // A later version of the format.
        {"torusrider-recording 2\n" + frame1 + "end 1\n", "unknown recording version \"2\""},
        // Cut off before its end line, or an end line that counts more frames than are there.
        {header + frame1 + "ev key-down 13\n", "truncated"},
        {header + frame1 + "end 2\n", "truncated"},
        {header + "frame 1 3c88", "truncated: the last line is cut off"},
        // Frames must come one after the other from 1.
        {header + "frame 2 3c888889\nend 1\n", "out of order"},
        {header + frame1 + frame1 + "end 2\n", "out of order"},
        // A kind of event this version does not know, or one with a field missing.
        {header + frame1 + "ev key-smash 13\nend 1\n", "unknown event \"key-smash\""},
        {header + frame1 + "ev pad-axis 1 2\nend 1\n", "bad pad-axis event"},
        // Input before any frame, and after the end.
        {header + "ev key-down 13\nframe 1 3c888889\nend 1\n", "before the first frame"},
        {header + frame1 + "end 1\nframe 2 3c888889\n", "after the end line"},
        // A delta that is not a number of seconds a frame can last (NaN, zero).
        {header + "frame 1 7fc00000\nend 1\n", "frame wants"},
        {header + "frame 1 00000000\nend 1\n", "delta outside"},
        // A starting file that would land outside the data folder.
        {header + "file ../prefs.sqlite 00\n" + frame1 + "end 1\n", "plain name inside the data folder"},
        {header + "file /etc/passwd 00\n" + frame1 + "end 1\n", "plain name inside the data folder"},
        // Header lines it does not know.
        {header + "speed 9\n" + frame1 + "end 1\n", "unknown line \"speed\""},
    };
    for (const Case& c : cases) {
        Recording recording;
        recording.seed = 77;
        std::string error;
        EXPECT_FALSE(RecordingFile::Decode(c.text, recording, error)) << c.text;
        EXPECT_NE(error.find(c.expected), std::string::npos) << "error: " << error << "\nfile:\n" << c.text;
        EXPECT_EQ(recording.seed, 77u) << "a refused file leaves the recording alone";
    }
}

TEST(RecordingFile, FilesPastTheBoundAreRefused) {
    std::string text = RecordingFile::EncodeHeader(Recording{});
    text.resize(Recording::kMaxBytes + 1, '\n');
    Recording recording;
    std::string error;
    EXPECT_FALSE(RecordingFile::Decode(text, recording, error));
    EXPECT_NE(error.find("the limit is"), std::string::npos) << error;
}

}  // namespace
}  // namespace tr

/*
 * Replays input at chosen frames by calling InputFeed as a device backend would. The scheduling
 * methods wrap their arguments in a closure and store it with an absolute frame number; Poll,
 * called as frames advance, runs the closures that have come due and then the live source, if one
 * is set. LoadScript turns text lines into calls to those same methods on a temporary object, and
 * merges the result only when the whole script is valid. Frame numbers are compared with
 * Time::FrameCount.
 */
#include "platform/input/ScriptedInput.h"

#include <fmt/format.h>

#include <algorithm>
#include <charconv>
#include <cmath>
#include <sstream>

#include "platform/core/Finite.h"
#include "platform/core/Time.h"
#include "platform/input/InputFeed.h"

namespace tr {
namespace {

// Both limits apply to LoadScript alone; direct calls to the scheduling methods aren't counted
// against them.
constexpr std::size_t kMaxScriptBytes = 64 * 1024;
// Counts scheduled events, not lines, so a key tap uses two.
constexpr std::size_t kMaxScriptEvents = 10000;
// note: script finger and controller numbers are kept apart from any real device's.
constexpr std::int64_t kScriptFingerBase = 0x5C0000000LL;

// The whole word has to be a number: "12x" fails, and so does "+5", because from_chars takes no
// leading plus. `out` may already be written when this returns false, so use it only on true. For
// floats, "inf" and "nan" do parse, which is why callers check for finite values themselves.
template <typename T>
bool ParseNumber(const std::string& word, T& out) {
    const char* begin = word.data();
    const char* end = begin + word.size();
    auto [ptr, ec] = std::from_chars(begin, end, out);
    return ec == std::errc() && ptr == end;
}

using Words = std::vector<std::string>;

/// A line of a known kind that is wrong: keeps why, and answers that the kind was known.
bool Refuse(std::string& error, std::string why) {
    // LoadScript recognises a refusal by a non-empty `error`, so `why` must contain text.
    error = std::move(why);
    return true;
}

/// Schedules a key or touch line into `parsed`; false when the line is neither (a wrong line of
/// these kinds answers true with `error` set).
bool ScheduleKeyOrTouch(ScriptedInput& parsed, const Words& w, std::int64_t frame, std::string& error) {
    // Safe to index because LoadScript has already refused lines of fewer than two words.
    const std::string& kind = w[1];
    // The word count is part of the match: `5 key down` falls through to false and LoadScript
    // reports it as an unknown event.
    if (kind == "key" && w.size() >= 4) {
        auto key = ParseKeyCode(w[3]);
        if (!key) return Refuse(error, fmt::format("unknown key \"{}\"", w[3]));
        if (w[2] == "down") {
            parsed.PressKey(*key, frame);
        } else if (w[2] == "up") {
            parsed.ReleaseKey(*key, frame);
        } else if (w[2] == "tap") {
            // The hold length is optional and defaults to one frame: `10 key tap W 3` presses at
            // frame 10 and releases at frame 13.
            int hold = 1;
            if (w.size() >= 5 && (!ParseNumber(w[4], hold) || hold < 1 || hold > 100000))
                return Refuse(error, "bad hold frames");
            parsed.TapKey(*key, hold, frame);
        } else {
            return Refuse(error, "key wants down, up or tap");
        }
    } else if (kind == "touch" && w.size() == 6) {
        int finger = 0;
        float x = 0, y = 0;
        if (!ParseNumber(w[3], finger) || finger < 0 || finger > 100 || !ParseNumber(w[4], x) ||
            !ParseNumber(w[5], y) || !std::isfinite(x) || !std::isfinite(y))
            return Refuse(error, "touch wants <finger 0..100> <x> <y>");
        if (w[2] == "down") {
            parsed.TouchDown(finger, {x, y}, frame);
        } else if (w[2] == "move") {
            parsed.TouchMove(finger, {x, y}, frame);
        } else if (w[2] == "up") {
            parsed.TouchUp(finger, {x, y}, frame);
        } else {
            return Refuse(error, "touch wants down, move or up");
        }
    } else {
        return false;
    }
    return true;
}

/// Schedules a controller, button, axis, accelerometer, focus or text line into `parsed`; false
/// when the line is none of those (a wrong line of these kinds answers true with `error` set).
bool ScheduleDeviceEvent(ScriptedInput& parsed, const Words& w, const std::string& line, std::int64_t frame,
                         std::string& error) {
    const std::string& kind = w[1];
    if (kind == "controller" && w.size() >= 4) {
        std::int64_t id = 0;
        if (!ParseNumber(w[3], id)) return Refuse(error, "bad controller id");
        if (w[2] == "plug" && w.size() >= 5) {
            // The name was split at whitespace, so it is rejoined with single spaces; a run of
            // several spaces in the script becomes one.
            std::string name = w[4];
            for (std::size_t i = 5; i < w.size(); ++i)
                name += " " + w[i];
            parsed.PlugController(id, name, frame);
        } else if (w[2] == "unplug") {
            parsed.UnplugController(id, frame);
        } else {
            return Refuse(error, "controller wants plug <id> <name> or unplug <id>");
        }
    } else if (kind == "button" && w.size() == 5) {
        std::int64_t id = 0;
        int button = 0;
        // The button is range-checked before its cast to the enum, and the last word is checked
        // too, so that below anything other than "down" can only mean "up".
        if (!ParseNumber(w[2], id) || !ParseNumber(w[3], button) || button < 0 ||
            button >= kGamepadButtonCount || (w[4] != "down" && w[4] != "up"))
            return Refuse(error, "button wants <id> <0..14> down|up");
        parsed.SetGamepadButton(id, static_cast<GamepadButton>(button), w[4] == "down", frame);
    } else if (kind == "axis" && w.size() == 5) {
        std::int64_t id = 0;
        int axis = 0;
        float value = 0;
        if (!ParseNumber(w[2], id) || !ParseNumber(w[3], axis) || axis < 0 || axis >= kGamepadAxisCount ||
            !ParseNumber(w[4], value) || !std::isfinite(value))
            return Refuse(error, "axis wants <id> <0..5> <value>");
        parsed.SetGamepadAxis(id, static_cast<GamepadAxis>(axis), value, frame);
    } else if (kind == "accel" && w.size() == 5) {
        Vector3 v;
        if (!ParseNumber(w[2], v.x) || !ParseNumber(w[3], v.y) || !ParseNumber(w[4], v.z) || !IsFinite(v))
            return Refuse(error, "accel wants <x> <y> <z>");
        parsed.SetAcceleration(v, frame);
    } else if (kind == "focus" && w.size() == 3) {
        if (w[2] != "lost" && w[2] != "gained") return Refuse(error, "focus wants lost or gained");
        parsed.SetFocus(w[2] == "gained", frame);
    } else if (kind == "text" && w.size() >= 3) {
        // Takes the text from the raw line, so its inner spacing survives. The first word is a
        // number, so the first "text" found is the event kind; adding 5 skips it and one
        // separator, and any further leading spaces are typed.
        const auto at = line.find("text") + 5;
        parsed.TypeText(line.substr(std::min(at, line.size())), frame);
    } else {
        return false;
    }
    return true;
}

}  // namespace

// Turns kNextFrame into a real frame at scheduling time, not when polled. Other values pass
// through unchanged, and one already in the past runs at the next Poll.
std::int64_t ScriptedInput::Resolve(std::int64_t frame) const {
    return frame == kNextFrame ? Time::FrameCount() + 1 : frame;
}

// `feed` runs later and may outlive the object it was scheduled on, since LoadScript moves events
// out of a temporary. It must therefore own copies of what it needs and not capture `this` or
// references.
void ScriptedInput::Schedule(std::int64_t frame, std::function<void()> feed) {
    events_.push_back(Scheduled{Resolve(frame), std::move(feed)});
}

void ScriptedInput::PressKey(KeyCode key, std::int64_t frame) {
    Schedule(frame, [key] { InputFeed::KeyDown(key); });
}

void ScriptedInput::ReleaseKey(KeyCode key, std::int64_t frame) {
    Schedule(frame, [key] { InputFeed::KeyUp(key); });
}

// Resolves the frame once so that press and release count from the same base. At frame 41,
// kNextFrame with a hold of 3 presses at 42 and releases at 45. A hold below 1 is raised to 1,
// which keeps the two in different frames.
void ScriptedInput::TapKey(KeyCode key, int holdFrames, std::int64_t frame) {
    const std::int64_t at = Resolve(frame);
    PressKey(key, at);
    ReleaseKey(key, at + std::max(1, holdFrames));
}

void ScriptedInput::TypeText(std::string text, std::int64_t frame) {
    Schedule(frame, [text = std::move(text)] { InputFeed::TextInput(text); });
}

// Down, move and up add the same base to `finger`, so one finger number keeps one platform id for
// the whole touch.
void ScriptedInput::TouchDown(int finger, Vector2 position, std::int64_t frame) {
    Schedule(frame, [=] { InputFeed::TouchBegan(kScriptFingerBase + finger, position); });
}

void ScriptedInput::TouchMove(int finger, Vector2 position, std::int64_t frame) {
    Schedule(frame, [=] { InputFeed::TouchMoved(kScriptFingerBase + finger, position); });
}

void ScriptedInput::TouchUp(int finger, Vector2 position, std::int64_t frame) {
    Schedule(frame, [=] { InputFeed::TouchEnded(kScriptFingerBase + finger, position); });
}

void ScriptedInput::MouseMove(Vector2 position, std::int64_t frame) {
    Schedule(frame, [=] { InputFeed::MouseMoved(position); });
}

void ScriptedInput::MouseDown(int button, Vector2 position, std::int64_t frame) {
    Schedule(frame, [=] { InputFeed::MouseButtonDown(button, position); });
}

void ScriptedInput::MouseUp(int button, Vector2 position, std::int64_t frame) {
    Schedule(frame, [=] { InputFeed::MouseButtonUp(button, position); });
}

void ScriptedInput::PlugController(std::int64_t id, std::string name, std::int64_t frame) {
    Schedule(frame, [id, name = std::move(name)] { InputFeed::JoystickAdded(id, name); });
}

void ScriptedInput::UnplugController(std::int64_t id, std::int64_t frame) {
    Schedule(frame, [id] { InputFeed::JoystickRemoved(id); });
}

void ScriptedInput::SetGamepadButton(std::int64_t id, GamepadButton button, bool down, std::int64_t frame) {
    Schedule(frame, [=] { InputFeed::GamepadButton(id, button, down); });
}

void ScriptedInput::SetGamepadAxis(std::int64_t id, GamepadAxis axis, float value, std::int64_t frame) {
    Schedule(frame, [=] { InputFeed::GamepadAxis(id, axis, value); });
}

void ScriptedInput::SetAcceleration(Vector3 acceleration, std::int64_t frame) {
    Schedule(frame, [=] { InputFeed::Acceleration(acceleration); });
}

// Losing focus feeds ReleaseAll before the focus change; gaining it feeds the change alone. One
// closure holds both calls, so no other event scheduled for that frame can land between them.
void ScriptedInput::SetFocus(bool hasFocus, std::int64_t frame) {
    Schedule(frame, [hasFocus] {
        if (!hasFocus) InputFeed::ReleaseAll();
        InputFeed::FocusChanged(hasFocus);
    });
}

// Runs everything due at or before the current frame, so events for a skipped frame are late, not
// lost. Due events go in scheduling order, not by frame: with frames 5, 3 and 9 scheduled in that
// order, a poll at frame 6 runs 5, then 3, and keeps 9.
void ScriptedInput::Poll() {
    const std::int64_t now = Time::FrameCount();
    // note: stable, so events of one frame keep the order they were scheduled in.
    auto due = std::stable_partition(events_.begin(), events_.end(),
                                     [now](const Scheduled& event) { return event.frame <= now; });
    // Due events are moved out and erased before any of them runs, so each runs once and a feed
    // that changed `events_` couldn't disturb the loop.
    std::vector<Scheduled> ready(std::make_move_iterator(events_.begin()), std::make_move_iterator(due));
    events_.erase(events_.begin(), due);
    for (auto& event : ready)
        event.feed();
    if (liveSource_) liveSource_();
}

// All or nothing: on failure `error` is set and the existing schedule stays as it was. On success
// `error` is left untouched and the new events join those already waiting.
bool ScriptedInput::LoadScript(const std::string& text, std::string& error) {
    if (text.size() > kMaxScriptBytes) {
        error = fmt::format("input script is {} bytes; the limit is {}", text.size(), kMaxScriptBytes);
        return false;
    }
    ScriptedInput parsed;
    std::istringstream lines(text);
    std::string line;
    int lineNumber = 0;
    while (std::getline(lines, line)) {
        // Blank and comment lines count too, so the number in an error matches the line in the
        // script.
        ++lineNumber;
        // Cuts at the first '#' anywhere in the line, including inside typed text.
        if (auto hash = line.find('#'); hash != std::string::npos) line.erase(hash);
        std::istringstream words(line);
        std::vector<std::string> w;
        for (std::string word; words >> word;)
            w.push_back(word);
        if (w.empty()) continue;
        auto fail = [&](std::string_view why) {
            error = fmt::format("input script line {}: {}", lineNumber, why);
            return false;
        };
        if (parsed.events_.size() >= kMaxScriptEvents) return fail("too many events");
        std::int64_t frame = 0;
        if (!ParseNumber(w[0], frame) || frame < 0) return fail("expected a frame number first");
        if (w.size() < 2) return fail("missing event");
        std::string why;
        // The second parser runs only if the first didn't recognise the line. A refused line
        // counts as recognised, so its message is kept, and `why` has to be tested before `known`.
        const bool known =
            ScheduleKeyOrTouch(parsed, w, frame, why) || ScheduleDeviceEvent(parsed, w, line, frame, why);
        if (!why.empty()) return fail(why);
        if (!known) return fail(fmt::format("unknown event \"{}\"", w[1]));
    }
    // Appending keeps script order, which Poll relies on for events that share a frame.
    for (auto& event : parsed.events_)
        events_.push_back(std::move(event));
    return true;
}

}  // namespace tr

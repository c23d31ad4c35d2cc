/*
 * Holds the input state and moves it on by one frame per FinishPoll. Events wait in a queue;
 * FinishPoll clears the one-frame state, lets the tap see or replace the events, applies them in
 * order, then updates touch times and axes. Queries read the result and change nothing. Touches
 * live in three parallel vectors (the touch, its platform id, its time since moving), so an entry
 * must be added to or erased from all three together. Controllers keep their slot index while
 * connected, and the game's slot numbers rely on that.
 */
#include "platform/input/InputState.h"

#include <algorithm>
#include <cmath>

#include "platform/core/Finite.h"
#include "platform/core/Log.h"
#include "platform/core/Mathf.h"
#include "platform/core/Utf8.h"

namespace tr {
namespace {

constexpr std::size_t kMaxTextBytesPerFrame = 256;
constexpr std::size_t kMaxJoystickNameBytes = 128;
// A finger that lands while this many touches are listed is ignored until it lifts and lands
// again.
constexpr std::size_t kMaxTouches = 20;
constexpr std::size_t kMaxQueuedEvents = 4096;
// note: finger id the left mouse button uses when it acts as a touch; real platform ids are
// non-negative (SDL) so they never meet it.
constexpr std::int64_t kMouseFingerId = -0x4D4F555345LL;

// Triggers rest at 0 and have no negative side, so SetPadAxis clamps them differently from sticks.
bool IsTrigger(int axis) {
    return axis == static_cast<int>(GamepadAxis::LeftTrigger) ||
           axis == static_cast<int>(GamepadAxis::RightTrigger);
}

/// Keeps whole, valid UTF-8 sequences that are not control characters.
std::string CleanText(std::string_view text, std::size_t maxBytes) {
    std::string out;
    std::size_t i = 0;
    while (i < text.size()) {
        const std::size_t start = i;
        char32_t codePoint = 0;
        // A failed decode skips a byte and carries on, so a bad byte does not cost the rest of the
        // text.
        if (!utf8::DecodeOne(text, i, codePoint)) {
            ++i;
            continue;
        }
        // Tab and line breaks are below 0x20 and are dropped too; 0x7F is Delete.
        const bool control = codePoint < 0x20 || codePoint == 0x7F;
        if (!control) {
            // Stops before a character that would not fit instead of splitting it: with 2 bytes
            // left, a 3-byte character ends the copy.
            if (out.size() + (i - start) > maxBytes) break;
            out.append(text.substr(start, i - start));
        }
    }
    return out;
}

}  // namespace

// Built on first use, when the constructor installs the default axes, so named axes work before
// any poll.
InputState& InputState::Get() {
    static InputState state;
    return state;
}

InputState::InputState() { ResetAxes(); }

void InputState::Reset() {
    queue_.clear();
    droppedEvents_ = 0;
    held_.reset();
    pressed_.reset();
    released_.reset();
    joysticks_.clear();
    touches.clear();
    touchPlatformIds_.clear();
    touchSinceMove_.clear();
    mousePosition = Vector2::Zero();
    scrollDelta = Vector2::Zero();
    acceleration = Vector3::Zero();
    text.clear();
    textBytesThisFrame_ = 0;
    rumbleRequests.clear();
    focusChanges.clear();
    tap = nullptr;
    mouseActsAsTouch = true;
    ResetAxes();
}

void InputState::Queue(Event event) {
    if (queue_.size() >= kMaxQueuedEvents) {
        // why: a backend that never calls FinishPoll must not grow memory without bound.
        if (droppedEvents_++ == 0) Log::Warning("Input: too many events in one frame; dropping the rest");
        return;
    }
    queue_.push_back(std::move(event));
}

void InputState::FinishPoll(float unscaledDelta) {
    // Must come before the events are applied, or it would wipe the presses and releases they set.
    BeginFrame();
    std::vector<Event> events;
    // Taking the queue away first means that anything queued while the tap runs waits for the next
    // poll.
    events.swap(queue_);
    droppedEvents_ = 0;
    focusChanges.clear();
    if (tap) tap->OnPoll(events);
    for (const Event& event : events)
        Apply(event);
    // Runs after the events, so a touch moved this frame is no longer Stationary and gains no
    // time. With 0.02 s frames, a finger resting after its Began frame reports 0.02, then 0.04.
    for (std::size_t i = 0; i < touches.size(); ++i) {
        if (touches[i].phase == TouchPhase::Stationary) {
            touchSinceMove_[i] += unscaledDelta;
        }
        touches[i].deltaTime = touchSinceMove_[i];
    }
    // Comes last so that key axes already respond to keys pressed in this poll.
    UpdateAxes(unscaledDelta);
}

// Clears what lasts one frame. Held keys, stick positions, the mouse position and the acceleration
// carry over, since devices report changes only.
void InputState::BeginFrame() {
    pressed_.reset();
    released_.reset();
    for (auto& joystick : joysticks_) {
        joystick.pressed.reset();
        joystick.released.reset();
    }
    scrollDelta = Vector2::Zero();
    text.clear();
    textBytesThisFrame_ = 0;
    // Touches that ended last frame go; the rest start the frame stationary.
    for (std::size_t i = touches.size(); i-- > 0;) {
        // An ended touch has had its one frame of being visible. Walking backwards keeps the
        // indices still to be visited valid after an erase.
        if (touches[i].phase == TouchPhase::Ended || touches[i].phase == TouchPhase::Canceled) {
            touches.erase(touches.begin() + static_cast<std::ptrdiff_t>(i));
            touchPlatformIds_.erase(touchPlatformIds_.begin() + static_cast<std::ptrdiff_t>(i));
            touchSinceMove_.erase(touchSinceMove_.begin() + static_cast<std::ptrdiff_t>(i));
        }
    }
    for (auto& touch : touches) {
        touch.phase = TouchPhase::Stationary;
        touch.deltaPosition = Vector2::Zero();
    }
}

// Records edges rather than reports. A key that goes down and up between two polls ends with held
// false but pressed and released both true, so the game still sees the tap.
void InputState::SetKey(int code, bool down) {
    if (code <= 0 || code >= kKeyCodeCount) return;
    if (down) {
        if (held_[code]) return;  // auto-repeat
        held_[code] = true;
        pressed_[code] = true;
    } else {
        // A release without a recorded press is ignored, for example the real key-up that follows
        // a ReleaseAll.
        if (!held_[code]) return;
        held_[code] = false;
        released_[code] = true;
    }
}

void InputState::BeginTouch(std::int64_t platformId, Vector2 position, bool fromMouse) {
    // A second begin for an id already listed counts as a move, so one finger cannot occupy two
    // entries.
    if (std::find(touchPlatformIds_.begin(), touchPlatformIds_.end(), platformId) !=
        touchPlatformIds_.end()) {
        MoveTouch(platformId, position);
        return;
    }
    if (touches.size() >= kMaxTouches) return;
    // Takes the smallest number not in use: with 0 and 2 on screen the new finger gets 1. A touch
    // that ended this frame still holds its number.
    int fingerId = 0;
    while (
        std::any_of(touches.begin(), touches.end(), [&](const Touch& t) { return t.fingerId == fingerId; }))
        ++fingerId;
    Touch touch;
    touch.fingerId = fingerId;
    touch.position = position;
    touch.phase = TouchPhase::Began;
    touch.fromMouse = fromMouse;
    touches.push_back(touch);
    touchPlatformIds_.push_back(platformId);
    touchSinceMove_.push_back(0.0f);
}

void InputState::MoveTouch(std::int64_t platformId, Vector2 position) {
    auto it = std::find(touchPlatformIds_.begin(), touchPlatformIds_.end(), platformId);
    if (it == touchPlatformIds_.end()) return;
    const auto index = static_cast<std::size_t>(it - touchPlatformIds_.begin());
    Touch& touch = touches[index];
    if (touch.phase == TouchPhase::Ended || touch.phase == TouchPhase::Canceled) return;
    // Adds up over the frame: moves from x 10 to 14 and then to 20 give a delta of 4 + 6 = 10.
    touch.deltaPosition += position - touch.position;
    touch.position = position;
    // A finger that lands and moves in the same frame stays Began, otherwise the game would miss
    // its start.
    if (touch.phase != TouchPhase::Began) touch.phase = TouchPhase::Moved;
    touchSinceMove_[index] = 0.0f;
}

// Marks the touch but leaves it listed, so the game can see the final phase; the next BeginFrame
// erases it.
void InputState::EndTouch(std::int64_t platformId, Vector2 position, bool canceled) {
    auto it = std::find(touchPlatformIds_.begin(), touchPlatformIds_.end(), platformId);
    if (it == touchPlatformIds_.end()) return;
    const auto index = static_cast<std::size_t>(it - touchPlatformIds_.begin());
    Touch& touch = touches[index];
    if (touch.phase == TouchPhase::Ended || touch.phase == TouchPhase::Canceled) return;
    if (!canceled) {
        touch.deltaPosition += position - touch.position;
        touch.position = position;
    }
    touch.phase = canceled ? TouchPhase::Canceled : TouchPhase::Ended;
}

InputState::Joystick* InputState::FindJoystick(std::int64_t deviceId) {
    for (auto& joystick : joysticks_) {
        // Testing connected keeps an empty slot from matching, whatever id its blank record holds.
        // The returned pointer is good until joysticks_ grows or shrinks.
        if (joystick.connected && joystick.deviceId == deviceId) return &joystick;
    }
    return nullptr;
}

void InputState::Apply(const Event& event) {
    switch (event.type) {
        case EventType::KeyDown:
        case EventType::KeyUp:
            SetKey(event.code, event.type == EventType::KeyDown);
            break;
        case EventType::Text:
            AddText(event.text);
            break;
        case EventType::MouseMove:
            mousePosition = event.position;
            // A hovering mouse has no touch to move; one exists only between press and release of
            // the left button.
            if (mouseActsAsTouch && held_[static_cast<int>(KeyCode::Mouse0)])
                MoveTouch(kMouseFingerId, event.position);
            break;
        case EventType::MouseDown:
        case EventType::MouseUp:
            SetMouseButton(event.code, event.type == EventType::MouseDown, event.position);
            break;
        case EventType::MouseWheel:
            // Several wheel events in one frame add up.
            scrollDelta += event.position;
            break;
        case EventType::TouchBegan:
            BeginTouch(event.id, event.position, false);
            break;
        case EventType::TouchMoved:
            MoveTouch(event.id, event.position);
            break;
        case EventType::TouchEnded:
            EndTouch(event.id, event.position, false);
            break;
        case EventType::TouchCanceled:
            EndTouch(event.id, {}, true);
            break;
        case EventType::JoystickAdded:
            ConnectJoystick(event.id, CleanText(event.text, kMaxJoystickNameBytes));
            break;
        case EventType::JoystickRemoved:
            DisconnectJoystick(event.id);
            break;
        case EventType::PadButton:
            SetPadButton(event.id, event.code, event.flag);
            break;
        case EventType::PadAxis:
            SetPadAxis(event.id, event.code, event.value);
            break;
        case EventType::Acceleration: {
            const Vector3& v = event.vector;
            // A reading with a NaN or infinite part is dropped and the last good one stays.
            if (IsFinite(v)) acceleration = v;
            break;
        }
        case EventType::ReleaseAll:
            ReleaseAll();
            break;
        case EventType::Focus:
            focusChanges.push_back(event.flag);
            break;
    }
}

void InputState::AddText(std::string_view typed) {
    if (textBytesThisFrame_ >= kMaxTextBytesPerFrame) return;
    // The byte budget is shared by the frame's text events: after 250 bytes, the next event can
    // add at most 6.
    std::string clean = CleanText(typed, kMaxTextBytesPerFrame - textBytesThisFrame_);
    textBytesThisFrame_ += clean.size();
    text += clean;
}

// Updates the pointer position, then the key, then the touch, so a click is visible as a mouse
// button, as a KeyCode and, for the left button, as a finger.
void InputState::SetMouseButton(int button, bool down, Vector2 position) {
    if (button < 0 || button > 4) return;
    mousePosition = position;
    SetKey(static_cast<int>(KeyCode::Mouse0) + button, down);
    if (button == 0 && mouseActsAsTouch) {
        if (down) {
            BeginTouch(kMouseFingerId, position, true);
        } else {
            EndTouch(kMouseFingerId, position, false);
        }
    }
}

void InputState::ConnectJoystick(std::int64_t deviceId, std::string name) {
    // A repeated report for a connected device must not take a second slot or clear its held
    // buttons, so only the name changes.
    if (Joystick* known = FindJoystick(deviceId)) {
        known->name = std::move(name);
        return;
    }
    // The first gap is reused before the list grows, which leaves the other controllers' numbers
    // alone.
    auto freeSlot =
        std::find_if(joysticks_.begin(), joysticks_.end(), [](const Joystick& j) { return !j.connected; });
    if (freeSlot == joysticks_.end()) {
        if (joysticks_.size() >= static_cast<std::size_t>(kMaxJoysticks)) {
            Log::Warningf("Input: ignoring controller \"{}\", {} are connected already", name, kMaxJoysticks);
            return;
        }
        joysticks_.emplace_back();
        // Growing the vector may move its storage, so the iterator is taken again.
        freeSlot = joysticks_.end() - 1;
    }
    *freeSlot = Joystick{};
    freeSlot->deviceId = deviceId;
    freeSlot->name = std::move(name);
    freeSlot->connected = true;
    Log::Infof("Input: controller connected in slot {}: \"{}\"", freeSlot - joysticks_.begin(),
               freeSlot->name);
}

void InputState::DisconnectJoystick(std::int64_t deviceId) {
    Joystick* joystick = FindJoystick(deviceId);
    if (!joystick) return;
    Log::Infof("Input: controller disconnected: \"{}\"", joystick->name);
    joystick->released |= joystick->held;
    *joystick = Joystick{};
    // Empty slots at the end are dropped; inner ones keep the others' numbers.
    while (!joysticks_.empty() && !joysticks_.back().connected)
        joysticks_.pop_back();
}

void InputState::SetPadButton(std::int64_t deviceId, int button, bool down) {
    Joystick* joystick = FindJoystick(deviceId);
    if (!joystick || button < 0 || button >= kGamepadButtonCount) return;
    // Same edge rule as SetKey: a repeated down for a held button does not count as another press.
    if (down && !joystick->held[button]) {
        joystick->held[button] = true;
        joystick->pressed[button] = true;
    } else if (!down && joystick->held[button]) {
        joystick->held[button] = false;
        joystick->released[button] = true;
    }
}

void InputState::SetPadAxis(std::int64_t deviceId, int axis, float value) {
    Joystick* joystick = FindJoystick(deviceId);
    if (!joystick || axis < 0 || axis >= kGamepadAxisCount) return;
    const float clean = Finite(value);
    // A trigger reported at −0.2 reads 0, while a stick at −1.2 reads −1.
    joystick->axes[axis] = IsTrigger(axis) ? Mathf::Clamp01(clean) : Mathf::Clamp(clean, -1.0f, 1.0f);
}

void InputState::ReleaseAll() {
    // Held bits are copied into released before being cleared, so the game gets a release for
    // each. Or-ing keeps releases already recorded this frame.
    released_ |= held_;
    held_.reset();
    for (auto& joystick : joysticks_) {
        joystick.released |= joystick.held;
        joystick.held.reset();
    }
    for (std::size_t i = 0; i < touches.size(); ++i)
        EndTouch(touchPlatformIds_[i], {}, true);
}

// The two arguments name the same kind of state, held, pressed or released, once for keys and once
// as the matching Joystick member, so one lookup serves all three queries.
bool InputState::KeyBit(int code, const std::bitset<kKeyCodeCount>& keys,
                        std::bitset<kGamepadButtonCount> Joystick::*buttons) const {
    if (code <= 0 || code >= kKeyCodeCount) return false;
    if (code >= static_cast<int>(KeyCode::JoystickButton0)) {
        const int offset = code - static_cast<int>(KeyCode::JoystickButton0);
        // Codes run in blocks of kJoystickKeyButtons. Offset 0 gives slot −1, button 0 on any
        // controller; offset kJoystickKeyButtons gives slot 0, button 0 on the first.
        const int slot = offset / kJoystickKeyButtons - 1;  // −1 = any
        const int button = offset % kJoystickKeyButtons;
        // A block may have more codes than a pad has buttons; without this check the bitset would
        // be indexed past its end.
        if (button >= kGamepadButtonCount) return false;
        for (int i = 0; i < static_cast<int>(joysticks_.size()); ++i) {
            if ((slot < 0 || slot == i) && (joysticks_[i].*buttons)[button]) return true;
        }
        return false;
    }
    return keys[code];
}

bool InputState::KeyHeld(int code) const { return KeyBit(code, held_, &Joystick::held); }
bool InputState::KeyPressed(int code) const { return KeyBit(code, pressed_, &Joystick::pressed); }
bool InputState::KeyReleased(int code) const { return KeyBit(code, released_, &Joystick::released); }

bool InputState::AnyHeld() const {
    // Mouse buttons count here as well, being stored among the keys.
    return held_.any() ||
           std::any_of(joysticks_.begin(), joysticks_.end(), [](const Joystick& j) { return j.held.any(); });
}

bool InputState::AnyPressed() const {
    return pressed_.any() || std::any_of(joysticks_.begin(), joysticks_.end(),
                                         [](const Joystick& j) { return j.pressed.any(); });
}

// Null covers both a number out of range and a gap left by an unplugged controller, so callers
// need a single test.
const InputState::Joystick* InputState::Slot(int slot) const {
    if (slot < 0 || slot >= static_cast<int>(joysticks_.size()) || !joysticks_[slot].connected)
        return nullptr;
    return &joysticks_[slot];
}

std::vector<std::string> InputState::JoystickNames() const {
    std::vector<std::string> names;
    names.reserve(joysticks_.size());
    for (const auto& joystick : joysticks_)
        names.push_back(joystick.connected ? joystick.name : std::string());
    return names;
}

float InputState::AxisRawOf(const AxisConfig& config) const {
    float value = 0.0f;
    if (config.source == AxisSource::Keys) {
        auto anyHeld = [&](const std::vector<KeyCode>& keys) {
            return std::any_of(keys.begin(), keys.end(),
                               [&](KeyCode k) { return KeyHeld(static_cast<int>(k)); });
        };
        // Opposite keys held together cancel out: 1 − 1 = 0.
        value = (anyHeld(config.positiveKeys) ? 1.0f : 0.0f) - (anyHeld(config.negativeKeys) ? 1.0f : 0.0f);
    } else {
        const int axis = static_cast<int>(config.axis);
        for (int i = 0; i < static_cast<int>(joysticks_.size()); ++i) {
            // config.joystick counts from 1, and 0 or less means every controller: 2 reads slot 1
            // alone.
            if (!joysticks_[i].connected || (config.joystick > 0 && config.joystick - 1 != i)) continue;
            const float v = joysticks_[i].axes[axis];
            // The strongest deflection wins with its sign kept, so −0.6 beats 0.4; on a tie the
            // lower slot stays.
            if (std::fabs(v) > std::fabs(value)) value = v;
        }
        // The dead zone cuts without rescaling: with dead 0.2, 0.19 becomes 0 but 0.25 stays 0.25.
        if (std::fabs(value) < config.dead) value = 0.0f;
    }
    return config.invert ? -value : value;
}

void InputState::UpdateAxes(float unscaledDelta) {
    // A negative step would push values away from their target.
    const float dt = std::max(0.0f, unscaledDelta);
    for (Axis& axis : axes_) {
        const float target = AxisRawOf(axis.config);
        // Sticks are analogue already, so they are taken over without smoothing.
        if (axis.config.source != AxisSource::Keys) {
            axis.value = target;
            continue;
        }
        if (target != 0.0f) {
            // With snap, reversing direction starts from 0 instead of first unwinding the old
            // value.
            if (axis.config.snap && axis.value != 0.0f && Mathf::Sign(axis.value) != Mathf::Sign(target))
                axis.value = 0.0f;
            // Sensitivity is in units per second: 3 with 0.02 s frames adds 0.06 a frame, so 0 to
            // 1 takes 17 frames.
            axis.value = Mathf::MoveTowards(axis.value, target, axis.config.sensitivity * dt);
        } else {
            // Gravity sets the speed of the return to 0; a gravity of 0 leaves the value where it
            // was.
            axis.value = Mathf::MoveTowards(axis.value, 0.0f, axis.config.gravity * dt);
        }
    }
}

float InputState::AxisValue(std::string_view name, bool raw) const {
    float best = 0.0f;
    for (const Axis& axis : axes_) {
        if (axis.config.name != name) continue;
        float v = raw ? AxisRawOf(axis.config) : axis.value;
        // Raw values skip this: keys give whole steps there, and AxisRawOf has already applied the
        // dead zone to sticks.
        if (!raw && axis.config.source == AxisSource::Keys && std::fabs(v) < axis.config.dead) v = 0.0f;
        // Definitions sharing a name compete and the largest magnitude wins, so keys and a stick
        // can drive one axis without adding up.
        if (std::fabs(v) > std::fabs(best)) best = v;
    }
    return Mathf::Clamp(best, -1.0f, 1.0f);
}

// Looks at positive keys alone, so a definition that has none, such as a pure stick axis, does not
// act as a button.
bool InputState::AxisButton(std::string_view name, int which) const {
    for (const Axis& axis : axes_) {
        if (axis.config.name != name) continue;
        for (KeyCode key : axis.config.positiveKeys) {
            const int code = static_cast<int>(key);
            if ((which == 0 && KeyHeld(code)) || (which == 1 && KeyPressed(code)) ||
                (which == 2 && KeyReleased(code)))
                return true;
        }
    }
    return false;
}

bool InputState::HasAxis(std::string_view name) const {
    return std::any_of(axes_.begin(), axes_.end(), [&](const Axis& a) { return a.config.name == name; });
}

void InputState::AddAxis(const AxisConfig& config) {
    AxisConfig clean = config;
    // Negative or non-finite rates become 0, so MoveTowards gets a usable step.
    clean.gravity = std::isfinite(clean.gravity) ? std::max(0.0f, clean.gravity) : 0.0f;
    clean.sensitivity = std::isfinite(clean.sensitivity) ? std::max(0.0f, clean.sensitivity) : 0.0f;
    // Capping at 0.99 leaves full deflection outside the dead zone.
    clean.dead = std::isfinite(clean.dead) ? Mathf::Clamp(clean.dead, 0.0f, 0.99f) : 0.0f;
    axes_.push_back(Axis{std::move(clean), 0.0f});
}

bool InputState::RemoveAxis(std::string_view name) {
    return std::erase_if(axes_, [&](const Axis& a) { return a.config.name == name; }) > 0;
}

void InputState::ResetAxes() {
    axes_.clear();
    // Going through AddAxis gives the defaults the same clean-up and a starting value of 0.
    for (const AxisConfig& config : DefaultAxisConfigs())
        AddAxis(config);
}

// Returns copies of the definitions after AddAxis's clean-up, so the numbers may differ from those
// passed in.
std::vector<AxisConfig> InputState::AxisConfigs() const {
    std::vector<AxisConfig> configs;
    for (const Axis& axis : axes_)
        configs.push_back(axis.config);
    return configs;
}

}  // namespace tr

#pragma once

#include <cstdint>
#include <map>
#include <optional>

#include "platform/input/KeyCode.h"

union SDL_Event;
// note: SDL's own names for SDL_GameController and SDL_Sensor, declared here to keep SDL.h out.
struct _SDL_GameController;  // NOLINT(bugprone-reserved-identifier)
struct _SDL_Sensor;          // NOLINT(bugprone-reserved-identifier)

namespace tr {

/// Turns SDL's events into the input layer's feed: keys, typed text, mouse (window points to
/// drawable pixels, y up), touches, game controllers (opened through SDL's built-in mapping
/// database, with hot-plug and rumble) and the accelerometer. The SDL backend owns one.
class SdlInput {
public:
    SdlInput();
    ~SdlInput();
    SdlInput(const SdlInput&) = delete;
    SdlInput& operator=(const SdlInput&) = delete;

    /// Window size in points and drawable size in pixels, for mouse and touch positions.
    void SetSizes(int windowWidth, int windowHeight, int drawableWidth, int drawableHeight);
    /// Feeds one event; false when it is not an input event.
    bool Handle(const SDL_Event& event);
    /// Plays the rumble the game asked for since the last call.
    void ApplyRumble();

    /// The game's key code for an SDL key code (none for keys the game has no code for).
    static std::optional<KeyCode> TranslateKey(std::int32_t sdlKey);

private:
    void OpenController(int deviceIndex);
    void CloseController(std::int32_t instanceId);

    bool controllersStarted_ = false;
    bool sensorsStarted_ = false;
    std::map<std::int32_t, _SDL_GameController*> controllers_;
    _SDL_Sensor* accelerometer_ = nullptr;
    int windowWidth_ = 1, windowHeight_ = 1, drawableWidth_ = 1, drawableHeight_ = 1;
};

}  // namespace tr

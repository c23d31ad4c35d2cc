#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/input/InputEvent.h"

namespace tr {

/// The window (or headless frame) as a recorded frame saw it, when it changed.
struct RecordedScreen {
    /// Drawable size, pixels.
    int width = 0;
    int height = 0;
    /// Dots per inch; 0 when unknown.
    float dpi = 0.0f;
    bool fullScreen = false;

    bool operator==(const RecordedScreen&) const = default;
};

/// One frame of a recorded run: how long it lasted and what the devices did in it.
struct RecordedFrame {
    /// Real seconds the frame covered (the engine's unscaled delta).
    float delta = 0.0f;
    /// Set when the screen differs from the frame before (always on the first frame).
    std::optional<RecordedScreen> screen;
    /// The events the input layer applied in this frame, in order.
    std::vector<InputEvent> events;
};

/// A file of the data folder as it was when the run started.
struct RecordedFile {
    /// Path inside the data folder, '/'-separated.
    std::string name;
    std::string bytes;
};

/// Everything a replay needs to reach the same world as the recorded run: the seed, the first
/// scene, the data folder's starting files and every frame's delta and input.
struct Recording {
    static constexpr std::string_view kMagic = "torusrider-recording";
    static constexpr int kVersion = 1;
    /// Largest file read or written, bytes (about an hour of windowed play with a busy mouse).
    static constexpr std::size_t kMaxBytes = 64u * 1024u * 1024u;
    /// Largest starting file kept, and all of them together, bytes.
    static constexpr std::size_t kMaxFileBytes = 4u * 1024u * 1024u;
    static constexpr std::size_t kMaxStartBytes = 16u * 1024u * 1024u;
    /// Most events one frame may hold (the input layer's own per-frame cap).
    static constexpr std::size_t kMaxEventsPerFrame = 4096;

    std::uint64_t seed = 1;
    int windowWidth = 1280;
    int windowHeight = 720;
    /// The first scene: the demo's name ("" for the game), its map, and the page shown alone ("").
    std::string demo;
    int map = 0;
    std::string showPage;
    std::vector<RecordedFile> startFiles;
    /// frames[i] is engine frame i + 1.
    std::vector<RecordedFrame> frames;
};

/// The text form of a recording: a line "torusrider-recording 1", header lines, the starting
/// files, then one "frame" line per frame followed by its screen and event lines, and "end N" with
/// the frame count. Floats are kept as their bit patterns, so a replay steps exactly as the run did.
class RecordingFile {
public:
    static std::string Encode(const Recording& recording);
    /// The header and starting files only (a recorder writes these first, then the frames).
    static std::string EncodeHeader(const Recording& recording);
    static std::string EncodeFrame(std::int64_t frameNumber, const RecordedFrame& frame);
    static std::string EncodeEnd(std::int64_t frameCount);

    /// Reads a whole recording. On a damaged file returns false, leaves `out` alone and says what is
    /// wrong and on which line: bad magic, unknown version, too large, truncated, frames out of
    /// order, an unknown event or a bad value.
    static bool Decode(std::string_view text, Recording& out, std::string& error);

    /// True for a starting file's name that stays inside the data folder: relative, '/'-separated
    /// parts of letters, digits, '.', '_' and '-', none of them "." or "..".
    static bool IsSafeFileName(std::string_view name);
};

}  // namespace tr

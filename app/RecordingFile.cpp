/*
 * Turns a recording into line-based text and back. The text holds a magic and version line, header
 * lines, then each frame followed by its own screen and event lines, and an end line with the
 * frame count. Encoding appends these pieces in that order, so a recorder can write frames one at
 * a time. Decoding goes through Reader, which splits each line into words and picks a parser by
 * the first one. The kKinds table drives events in both directions, and floats travel as text of
 * their bits instead of rounded decimals.
 */
#include "app/RecordingFile.h"

#include <fmt/format.h>

#include <array>
#include <charconv>

#include "platform/core/ExactText.h"

namespace tr {
namespace {

// Which fields each kind of event carries, so that a line holds only those.
enum Field : unsigned {
    // EncodeEvent and ReadEventLine both test these bits in the order listed here, and that fixes
    // the order of words on a line: a pad-button line holds code, id, flag, even though its entry
    // below names kId first.
    kCode = 1u << 0,
    kId = 1u << 1,
    kPosition = 1u << 2,
    kVector = 1u << 3,
    kValue = 1u << 4,
    kFlag = 1u << 5,
    kText = 1u << 6,
};

struct Kind {
    // A single word without spaces, since the reader finds it by splitting the line.
    std::string_view name;
    unsigned fields;
};

// note: indexed by InputEventType; names are the file's, so they never change once written.
constexpr std::array<Kind, kInputEventTypeCount> kKinds{{
    {"key-down", kCode},
    {"key-up", kCode},
    {"text", kText},
    {"mouse-move", kPosition},
    {"mouse-down", kCode | kPosition},
    {"mouse-up", kCode | kPosition},
    {"mouse-wheel", kPosition},
    {"touch-began", kId | kPosition},
    {"touch-moved", kId | kPosition},
    {"touch-ended", kId | kPosition},
    {"touch-canceled", kId},
    {"pad-plug", kId | kText},
    {"pad-unplug", kId},
    {"pad-button", kId | kCode | kFlag},
    {"pad-axis", kId | kCode | kValue},
    {"accel", kVector},
    {"release-all", 0},
    {"focus", kFlag},
}};

std::string Hex(std::string_view bytes) {
    std::string out;
    out.reserve(bytes.size() * 2);
    for (const char c : bytes)
        out += fmt::format("{:02x}", static_cast<unsigned char>(c));
    return out;
}

std::string EncodeEvent(const InputEvent& event) {
    // The event type is used directly as the index, so a new type needs its entry at the same
    // position in the table.
    const Kind& kind = kKinds[static_cast<std::size_t>(event.type)];
    std::string line = fmt::format("ev {}", kind.name);
    if (kind.fields & kCode) line += fmt::format(" {}", event.code);
    if (kind.fields & kId) line += fmt::format(" {}", event.id);
    if (kind.fields & kPosition)
        line += fmt::format(" {} {}", FloatBitsText(event.position.x), FloatBitsText(event.position.y));
    if (kind.fields & kVector)
        line += fmt::format(" {} {} {}", FloatBitsText(event.vector.x), FloatBitsText(event.vector.y),
                            FloatBitsText(event.vector.z));
    if (kind.fields & kValue) line += " " + FloatBitsText(event.value);
    if (kind.fields & kFlag) line += event.flag ? " 1" : " 0";
    // An empty word would vanish when the line is split, so "-" stands for empty text. It cannot
    // be mistaken for hex digits.
    if (kind.fields & kText) line += " " + (event.text.empty() ? std::string("-") : Hex(event.text));
    return line + "\n";
}

/// Reads the recording line by line; every failure names the line.
class Reader {
public:
    // Keeps a view, not a copy, so the text must outlive the reader.
    explicit Reader(std::string_view text) : text_(text) {}

    bool Read(Recording& out, std::string& error);

private:
    bool NextLine(std::string_view& outLine);
    void Split(std::string_view line);
    bool Fail(std::string_view why);
    bool ReadHeaderLine(Recording& recording);
    bool ReadFrameLine(Recording& recording);
    bool ReadScreenLine(RecordedFrame& frame);
    bool ReadEventLine(RecordedFrame& frame);
    bool ReadFile(Recording& recording);
    template <typename T>
    bool Number(std::size_t word, T& out, int base = 10);
    bool Float(std::size_t word, float& out);
    bool Text(std::size_t word, std::string& out);

    std::string_view text_;
    // Offset of the first character not yet read.
    std::size_t at_ = 0;
    // Number of the line handed out last, counted from 1, for error messages.
    int lineNumber_ = 0;
    // Words of the current line, as views into text_; the next Split replaces them.
    std::vector<std::string_view> words_;
    std::string error_;
    // Decoded bytes of the starting files so far, checked against the limit for all of them
    // together.
    std::size_t startBytes_ = 0;
};

// A final newline does not produce an extra empty line: "a\nb\n" gives "a" and "b", then `at_` is
// 4, the size, and the next call returns false. Without a final newline `at_` ends one past the
// size, which the first test also covers.
bool Reader::NextLine(std::string_view& outLine) {
    if (at_ >= text_.size()) return false;
    std::size_t end = text_.find('\n', at_);
    if (end == std::string_view::npos) end = text_.size();
    outLine = text_.substr(at_, end - at_);
    at_ = end + 1;
    ++lineNumber_;
    return true;
}

void Reader::Split(std::string_view line) { words_ = SplitWords(line); }

// Returns false so that a parser can report and leave in one statement.
bool Reader::Fail(std::string_view why) {
    error_ = fmt::format("line {}: {}", lineNumber_, why);
    return false;
}

template <typename T>
bool Reader::Number(std::size_t word, T& out, int base) {
    if (word >= words_.size()) return false;
    const std::string_view w = words_[word];
    auto [ptr, ec] = std::from_chars(w.data(), w.data() + w.size(), out, base);
    // The whole word must be used up: "12x" is refused although 12 could be read from it, and so
    // is a number too large for T.
    return ec == std::errc() && ptr == w.data() + w.size();
}

bool Reader::Float(std::size_t word, float& out) {
    return word < words_.size() && ParseFloatBits(words_[word], out);
}

// Reverses Hex and the "-" for empty text: "4869" becomes "Hi".
bool Reader::Text(std::size_t word, std::string& out) {
    if (word >= words_.size()) return false;
    const std::string_view w = words_[word];
    out.clear();
    if (w == "-") return true;
    // An even length also keeps the two-digit steps below inside the word.
    if (w.size() % 2 != 0) return false;
    for (std::size_t i = 0; i < w.size(); i += 2) {
        unsigned byte = 0;
        auto [ptr, ec] = std::from_chars(w.data() + i, w.data() + i + 2, byte, 16);
        // A pair such as "4g" parses as 4 but stops after one character, so the end position has
        // to be checked as well.
        if (ec != std::errc() || ptr != w.data() + i + 2) return false;
        out += static_cast<char>(byte);
    }
    return true;
}

bool Reader::ReadFile(Recording& recording) {
    RecordedFile file;
    if (words_.size() != 3 || !RecordingFile::IsSafeFileName(words_[1]))
        return Fail("a starting file wants a plain name inside the data folder and its bytes");
    file.name = std::string(words_[1]);
    // Two digits make one byte, so the size is known, and refused, before anything is decoded.
    if (words_[2].size() / 2 > Recording::kMaxFileBytes) return Fail("starting file is too large");
    if (!Text(2, file.bytes)) return Fail("bad bytes of a starting file");
    startBytes_ += file.bytes.size();
    if (startBytes_ > Recording::kMaxStartBytes) return Fail("starting files are too large together");
    recording.startFiles.push_back(std::move(file));
    return true;
}

bool Reader::ReadHeaderLine(Recording& recording) {
    // There is a first word, because Read skips blank lines.
    const std::string_view key = words_[0];
    if (key == "seed") {
        // A header line that is absent leaves the default of its field in place; one that is
        // repeated replaces the earlier value.
        if (words_.size() != 2 || !Number(1, recording.seed)) return Fail("bad seed");
    } else if (key == "window") {
        if (words_.size() != 3 || !Number(1, recording.windowWidth) || !Number(2, recording.windowHeight) ||
            recording.windowWidth < 1 || recording.windowHeight < 1 || recording.windowWidth > 16384 ||
            recording.windowHeight > 16384)
            return Fail("bad window size");
    } else if (key == "scene") {
        if (words_.size() != 4 || !Number(2, recording.map) || recording.map < 0 || recording.map > 1)
            return Fail("scene wants <demo|-> <map 0..1> <page|->");
        recording.demo = words_[1] == "-" ? std::string() : std::string(words_[1]);
        recording.showPage = words_[3] == "-" ? std::string() : std::string(words_[3]);
    } else if (key == "file") {
        return ReadFile(recording);
    } else {
        return Fail(fmt::format("unknown line \"{}\"", key.substr(0, 32)));
    }
    return true;
}

bool Reader::ReadFrameLine(Recording& recording) {
    std::int64_t number = 0;
    RecordedFrame frame;
    if (words_.size() != 3 || !Number(1, number) || !Float(2, frame.delta))
        return Fail("frame wants <number> <delta bits>");
    // Frames count up from 1 without gaps: after three frames only number 4 is accepted. Frame n
    // therefore sits at index n - 1, which the replay's lookup relies on.
    const auto expected = static_cast<std::int64_t>(recording.frames.size()) + 1;
    if (number != expected)
        return Fail(fmt::format("frames out of order: frame {} where frame {} was due", number, expected));
    // Written as a negated test so that NaN, which compares false with everything, is refused too.
    // Exactly 1 s is allowed, the longest delta the frame loop measures.
    if (!(frame.delta > 0.0f) || frame.delta > 1.0f) return Fail("frame delta outside 0..1 s");
    recording.frames.push_back(std::move(frame));
    return true;
}

bool Reader::ReadScreenLine(RecordedFrame& frame) {
    RecordedScreen screen;
    int full = 0;
    if (words_.size() != 5 || !Number(1, screen.width) || !Number(2, screen.height) ||
        !Float(3, screen.dpi) || !Number(4, full) || screen.width < 1 || screen.height < 1 ||
        screen.width > 16384 || screen.height > 16384 || screen.dpi < 0.0f || (full != 0 && full != 1))
        return Fail("screen wants <width> <height> <dpi bits> <0|1>");
    // Filled in a local and copied over only after every check, so a bad line leaves the frame as
    // it was.
    screen.fullScreen = full == 1;
    frame.screen = screen;
    return true;
}

bool Reader::ReadEventLine(RecordedFrame& frame) {
    if (words_.size() < 2) return Fail("event without a kind");
    std::size_t type = 0;
    // The position found in the table is the event type itself. A name that matches nothing ends
    // at the table's size.
    while (type < kKinds.size() && kKinds[type].name != words_[1])
        ++type;
    if (type == kKinds.size()) return Fail(fmt::format("unknown event \"{}\"", words_[1].substr(0, 32)));
    if (frame.events.size() >= Recording::kMaxEventsPerFrame) return Fail("too many events in one frame");
    const unsigned fields = kKinds[type].fields;
    InputEvent event;
    event.type = static_cast<InputEventType>(type);
    // Index of the next unread word, past "ev" and the kind. For mouse-down the code is word 2 and
    // the position words 3 and 4, so `w` ends at 5 and the line must have exactly five words.
    std::size_t w = 2;
    bool ok = true;
    if (fields & kCode) ok = ok && Number(w++, event.code);
    if (fields & kId) ok = ok && Number(w++, event.id);
    if (fields & kPosition) {
        ok = ok && Float(w, event.position.x) && Float(w + 1, event.position.y);
        w += 2;
    }
    if (fields & kVector) {
        ok = ok && Float(w, event.vector.x) && Float(w + 1, event.vector.y) && Float(w + 2, event.vector.z);
        w += 3;
    }
    if (fields & kValue) ok = ok && Float(w++, event.value);
    if (fields & kFlag) {
        int flag = 0;
        ok = ok && Number(w++, flag) && (flag == 0 || flag == 1);
        event.flag = flag == 1;
    }
    // The limit applies to decoded bytes, so up to 1024 hex digits pass.
    if (fields & kText) ok = ok && Text(w++, event.text) && event.text.size() <= 512;
    // Comparing with the word count turns away surplus words; missing ones have already cleared
    // `ok`.
    if (!ok || w != words_.size()) return Fail(fmt::format("bad {} event", kKinds[type].name));
    frame.events.push_back(std::move(event));
    return true;
}

// Checks the first line on its own, then hands each further line to its parser. Everything is
// gathered in a local recording, so a failure leaves `out` untouched.
bool Reader::Read(Recording& out, std::string& error) {
    auto fail = [&](std::string why) {
        error = std::move(why);
        return false;
    };
    if (text_.size() > Recording::kMaxBytes)
        return fail(
            fmt::format("the recording is {} bytes; the limit is {}", text_.size(), Recording::kMaxBytes));
    std::string_view line;
    if (!NextLine(line)) return fail("the recording is empty");
    Split(line);
    if (words_.size() != 2 || words_[0] != Recording::kMagic)
        return fail("not a recording of this game (bad magic)");
    int version = 0;
    // Tested before the truncation check, so a file of another version is reported as such even
    // when it is cut short.
    if (!Number(1, version) || version != Recording::kVersion)
        return fail(fmt::format("unknown recording version \"{}\" (this game reads version {})",
                                words_[1].substr(0, 16), Recording::kVersion));
    // note: every line ends with a newline, so a file cut anywhere is told apart from a bad value.
    if (text_.back() != '\n') return fail("truncated: the last line is cut off");
    Recording recording;
    bool ended = false;
    while (NextLine(line)) {
        Split(line);
        if (words_.empty()) continue;
        if (ended) return fail(fmt::format("line {}: data after the end line", lineNumber_));
        const std::string_view key = words_[0];
        bool ok = true;
        if (key == "frame") {
            ok = ReadFrameLine(recording);
        } else if (key == "screen" || key == "ev") {
            // Screen and event lines carry no frame number; they belong to the latest frame, so
            // there has to be one.
            if (recording.frames.empty()) {
                ok = Fail(fmt::format("{} before the first frame", key));
            } else {
                ok = key == "ev" ? ReadEventLine(recording.frames.back())
                                 : ReadScreenLine(recording.frames.back());
            }
        } else if (key == "end") {
            std::int64_t count = 0;
            if (words_.size() != 2 || !Number(1, count))
                ok = Fail("end wants the frame count");
            else if (count != static_cast<std::int64_t>(recording.frames.size()))
                ok = Fail(fmt::format("truncated: the end line counts {} frames, the file holds {}", count,
                                      recording.frames.size()));
            ended = true;
        } else if (!recording.frames.empty()) {
            ok = Fail(fmt::format("unknown line \"{}\"", key.substr(0, 32)));
        } else {
            ok = ReadHeaderLine(recording);
        }
        if (!ok) return fail(error_);
    }
    // A file cut exactly between two lines still ends with a newline, so only the absent end line
    // gives it away.
    if (!ended)
        return fail(fmt::format("truncated: the recording stops after frame {} without its end line",
                                recording.frames.size()));
    out = std::move(recording);
    return true;
}

}  // namespace

// Names, demo and page are written as they are and must not contain spaces, or the reader would
// see more words than it expects.
std::string RecordingFile::EncodeHeader(const Recording& recording) {
    std::string text = fmt::format("{} {}\nseed {}\nwindow {} {}\nscene {} {} {}\n", Recording::kMagic,
                                   Recording::kVersion, recording.seed, recording.windowWidth,
                                   recording.windowHeight, recording.demo.empty() ? "-" : recording.demo,
                                   recording.map, recording.showPage.empty() ? "-" : recording.showPage);
    for (const RecordedFile& file : recording.startFiles)
        text +=
            fmt::format("file {} {}\n", file.name, file.bytes.empty() ? std::string("-") : Hex(file.bytes));
    return text;
}

std::string RecordingFile::EncodeFrame(std::int64_t frameNumber, const RecordedFrame& frame) {
    std::string text = fmt::format("frame {} {}\n", frameNumber, FloatBitsText(frame.delta));
    // No line is written for a frame whose screen did not change; the reader then leaves its
    // `screen` empty.
    if (frame.screen) {
        text += fmt::format("screen {} {} {} {}\n", frame.screen->width, frame.screen->height,
                            FloatBitsText(frame.screen->dpi), frame.screen->fullScreen ? 1 : 0);
    }
    for (const InputEvent& event : frame.events)
        text += EncodeEvent(event);
    return text;
}

std::string RecordingFile::EncodeEnd(std::int64_t frameCount) { return fmt::format("end {}\n", frameCount); }

// Gives the same text as a recorder that appends header, frames and end one by one.
std::string RecordingFile::Encode(const Recording& recording) {
    std::string text = EncodeHeader(recording);
    for (std::size_t i = 0; i < recording.frames.size(); ++i)
        text += EncodeFrame(static_cast<std::int64_t>(i) + 1, recording.frames[i]);
    return text + EncodeEnd(static_cast<std::int64_t>(recording.frames.size()));
}

bool RecordingFile::Decode(std::string_view text, Recording& out, std::string& error) {
    return Reader(text).Read(out, error);
}

// Accepts relative paths made of plain parts, such as "save/slot_1.json". Both sides use it: the
// recorder leaves out files that fail, the reader refuses the recording.
bool RecordingFile::IsSafeFileName(std::string_view name) {
    if (name.empty() || name.size() > 200 || name.front() == '/') return false;
    std::size_t start = 0;
    // The `<=` gives a trailing slash one more round: for "a/" the start becomes 2, the size, and
    // the empty part found there is refused.
    while (start <= name.size()) {
        std::size_t slash = name.find('/', start);
        if (slash == std::string_view::npos) slash = name.size();
        const std::string_view part = name.substr(start, slash - start);
        if (part.empty() || part == "." || part == "..") return false;
        for (const char c : part) {
            // Leaving out the space matters for the format too, since it separates the words of a
            // line.
            const bool plain = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') ||
                               c == '.' || c == '_' || c == '-';
            if (!plain) return false;
        }
        start = slash + 1;
    }
    return true;
}

}  // namespace tr

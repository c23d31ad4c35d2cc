#pragma once

#include <cstddef>
#include <memory>
#include <string>
#include <string_view>

namespace tr {

/// The system clipboard's text. The current clipboard starts as a MemoryClipboard (headless runs
/// and tests keep the text in memory); a windowed run installs the desktop one. Main thread only.
class Clipboard {
public:
    /// Longest text put on the clipboard, bytes.
    static constexpr std::size_t kMaxTextBytes = 64u * 1024u;

    virtual ~Clipboard() = default;

    /// Puts `text` on the current clipboard. Text longer than kMaxTextBytes, or with a NUL byte, is
    /// refused: false with `outError` set, and the clipboard keeps what it had.
    static bool SetText(std::string_view text, std::string* outError = nullptr);
    /// The current clipboard's text ("" when it holds none).
    static std::string GetText();

    /// Replaces the current clipboard; null restores a fresh memory one.
    static void SetCurrent(std::shared_ptr<Clipboard> clipboard);
    static Clipboard& Current();

protected:
    /// Stores text that passed the checks; false with `outError` set when the system refuses it.
    virtual bool Put(const std::string& text, std::string& outError) = 0;
    virtual std::string Get() const = 0;
};

/// A clipboard that keeps its text in memory.
class MemoryClipboard : public Clipboard {
protected:
    bool Put(const std::string& text, std::string& outError) override;
    std::string Get() const override { return text_; }

private:
    std::string text_;
};

}  // namespace tr

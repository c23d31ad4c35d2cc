/*
 * Checks text before handing it to a replaceable clipboard held in one mutex-guarded slot, which
 * starts out as an in-memory one.
 */
#include "platform/core/Clipboard.h"

#include <mutex>

#include <fmt/format.h>

namespace tr {
namespace {

std::mutex gMutex;

// A function-local static is built on first use, so the slot is ready even for a call made during
// static initialisation.
std::shared_ptr<Clipboard>& Slot() {
    static std::shared_ptr<Clipboard> current = std::make_shared<MemoryClipboard>();
    return current;
}

}  // namespace

bool Clipboard::SetText(std::string_view text, std::string* outError) {
    std::string error;
    bool stored = false;
    // The limit is inclusive: 65536 bytes pass, 65537 are refused. Either refusal skips Put, which
    // leaves the old text in place.
    if (text.size() > kMaxTextBytes) {
        error = fmt::format("the text is {} bytes, more than the clipboard's {}", text.size(), kMaxTextBytes);
    } else if (text.find('\0') != std::string_view::npos) {
        error = "the text holds a NUL byte";
    } else {
        stored = Current().Put(std::string(text), error);
    }
    if (!stored && outError) *outError = error;
    return stored;
}

std::string Clipboard::GetText() { return Current().Get(); }

void Clipboard::SetCurrent(std::shared_ptr<Clipboard> clipboard) {
    std::lock_guard lock(gMutex);
    Slot() = clipboard ? std::move(clipboard) : std::make_shared<MemoryClipboard>();
}

Clipboard& Clipboard::Current() {
    std::lock_guard lock(gMutex);
    return *Slot();
}

bool MemoryClipboard::Put(const std::string& text, std::string&) {
    text_ = text;
    return true;
}

}  // namespace tr

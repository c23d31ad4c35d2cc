#include "platform/sdk/ToastQueue.h"

#include <cmath>

#include "platform/core/Log.h"
#include "platform/core/Time.h"
#include "platform/core/Utf8.h"

namespace tr {
namespace {

/// Cuts UTF-8 text to at most `maxBytes` without splitting a character.
std::string CutUtf8(std::string text, std::size_t maxBytes) {
    text.resize(utf8::CutToBytes(text, maxBytes).size());
    return text;
}

}  // namespace

void ToastQueue::Show(std::string text, float seconds) {
    text = CutUtf8(std::move(text), kMaxTextBytes);
    if (!std::isfinite(seconds) || seconds < 0.0f) seconds = 0.0f;
    Log::Infof("Toast: {}", text);
    // note: a new toast replaces one with the same text instead of stacking copies.
    std::erase_if(toasts_, [&](const Toast& toast) { return toast.text == text; });
    toasts_.push_back(Toast{std::move(text), Time::RealtimePrecise() + seconds});
    while (toasts_.size() > kMaxVisible)
        toasts_.pop_front();
}

void ToastQueue::Hide() { toasts_.clear(); }

std::vector<ToastQueue::Toast> ToastQueue::Visible(double now) {
    std::erase_if(toasts_, [now](const Toast& toast) { return toast.expiresAt <= now; });
    return {toasts_.begin(), toasts_.end()};
}

std::vector<ToastQueue::Toast> ToastQueue::Visible() { return Visible(Time::RealtimePrecise()); }

}  // namespace tr

#pragma once

#include <cstddef>
#include <deque>
#include <string>
#include <vector>

#include "platform/sdk/ToastSink.h"

namespace tr {

/// The default toast sink: logs each toast and keeps the ones still visible, with their expiry
/// times, for the UI overlay to draw. Times are real seconds since start-up. Main thread only.
class ToastQueue : public ToastSink {
public:
    /// Longest toast text kept, bytes (cut at a character boundary).
    static constexpr std::size_t kMaxTextBytes = 512;
    /// Toasts shown at once; the oldest goes first.
    static constexpr std::size_t kMaxVisible = 3;

    struct Toast {
        std::string text;
        /// Real time at which it disappears, seconds since start-up.
        double expiresAt = 0.0;
    };

    void Show(std::string text, float seconds) override;
    void Hide() override;

    /// The toasts visible at real time `now` (expired ones are dropped), oldest first.
    std::vector<Toast> Visible(double now);
    /// Visible(Time::RealtimePrecise()).
    std::vector<Toast> Visible();

private:
    std::deque<Toast> toasts_;
};

}  // namespace tr

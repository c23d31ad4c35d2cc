#pragma once

#include <string>

namespace tr {

/// Where desktop toasts go: the game draws them itself as a short overlay.
class ToastSink {
public:
    virtual ~ToastSink() = default;
    /// Shows `text` for `seconds` of real time, replacing the toast on screen.
    virtual void Show(std::string text, float seconds) = 0;
    /// Takes the toast off the screen now.
    virtual void Hide() = 0;
};

}  // namespace tr

#pragma once

#include <string>

#include "platform/scene/Component.h"

namespace tr {

class Label;
class Sprite;
class ToastQueue;

/// Draws the desktop native helper's toasts: a short dark strip with the text near the bottom of
/// the window, on its own UI root above every page. Toasts come and go in real time, so they also
/// show while the game is paused.
class ToastOverlay : public Component {
public:
    /// Distance of the strip's bottom edge from the window's bottom, UI units.
    static constexpr float kBottomMargin = 96.0f;

    void Awake() override;
    void LateUpdate() override;

    /// The text on screen now ("" while no toast shows).
    const std::string& ShownText() const { return shown_; }

private:
    ToastQueue* Queue() const;

    Sprite* background_ = nullptr;
    Label* label_ = nullptr;
    std::string shown_;
};

}  // namespace tr

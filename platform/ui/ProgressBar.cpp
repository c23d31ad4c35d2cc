/*
 * Keeps one value between 0 and 1 and lays out the foreground and thumb from it. Each setter, and
 * Start, runs Apply, which reads the stored value and handles, so the widgets may be set before or
 * after the value.
 */
#include "platform/ui/ProgressBar.h"

#include <cmath>

#include "platform/scene/SceneObject.h"
#include "platform/ui/Sprite.h"

namespace tr {

Widget* ProgressBar::Track() const { return GetObject().GetComponent<Widget>(); }

void ProgressBar::SetValue(float value) {
    const float clean = std::isfinite(value) ? Mathf::Clamp01(value) : 0.0f;
    const bool changed = clean != value_;
    value_ = clean;
    Apply();
    // Comes after Apply so that handlers see widgets already laid out; an unchanged value lays out
    // again but raises nothing.
    if (changed) onChange.Raise(value_);
}

void ProgressBar::SetForeground(Widget* foreground) {
    foreground_ = foreground;
    Apply();
}

void ProgressBar::SetThumb(Widget* thumb) {
    thumb_ = thumb;
    Apply();
}

void ProgressBar::Apply() {
    Widget* track = Track();
    if (Widget* foreground = foreground_.Get()) {
        auto* sprite = dynamic_cast<Sprite*>(foreground);
        if (sprite && sprite->GetType() == SpriteType::Filled) {
            sprite->SetFillAmount(value_);
        } else if (track) {
            foreground->LeftAnchor().Set(track, 0.0f, 0.0f);
            foreground->BottomAnchor().Set(track, 0.0f, 0.0f);
            foreground->TopAnchor().Set(track, 1.0f, 0.0f);
            foreground->RightAnchor().Set(track, value_, 0.0f);
            foreground->ResetAnchors();
            foreground->UpdateAnchors();
        }
    }
    if (Widget* thumb = thumb_.Get(); thumb && track) {
        thumb->LeftAnchor().Clear();
        thumb->RightAnchor().Clear();
        // Shifting by half the width centres the thumb on the value: 20 wide gives -10.
        thumb->LeftAnchor().Set(track, value_, -thumb->Width() * 0.5f);
        thumb->ResetAnchors();
        thumb->UpdateAnchors();
    }
}

}  // namespace tr

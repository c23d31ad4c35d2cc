/*
 * ShowMessage sets two countdowns, hold and fade, and Update spends the hold first, then the fade,
 * deriving the label's alpha from what is left. Their sum also decides whether an unforced notice
 * is dropped; nothing is queued.
 */
#include "riding/IngameMessageLabel.h"

#include "platform/core/Mathf.h"
#include "platform/core/Time.h"
#include "platform/scene/SceneObject.h"
#include "platform/ui/Label.h"

namespace tr {

void IngameMessageLabel::Awake() {
    IngameMessages::Register(*this, *this);
    if (Label* text = label.Get()) text->SetAlpha(0.0f);
}

void IngameMessageLabel::OnDestroy() { IngameMessages::Unregister(*this); }

void IngameMessageLabel::ShowMessage(const std::string& text, float holdSeconds, float fadeSeconds,
                                     bool force) {
    Label* target = label.Get();
    if (!target || (!force && Remaining() > 0.0f)) return;
    target->SetText(text);
    target->SetAlpha(1.0f);
    hold_ = Mathf::Max(holdSeconds, 0.0f);
    fade_ = Mathf::Max(fadeSeconds, 0.0f);
    fadeLength_ = fade_;
}

void IngameMessageLabel::Update() {
    Label* target = label.Get();
    if (!target || Remaining() <= 0.0f) return;
    // note: notices run on the real clock, so one shown while paused still fades.
    float dt = Time::UnscaledDeltaTime();
    if (hold_ > 0.0f) {
        const float used = Mathf::Min(hold_, dt);
        hold_ -= used;
        dt -= used;
    }
    // Frame time left over from the hold goes to the fade: hold 0.1, fade 1 and dt 0.3 end at fade
    // 0.8 and alpha 0.8.
    if (hold_ <= 0.0f && dt > 0.0f) fade_ = Mathf::Max(fade_ - dt, 0.0f);
    target->SetAlpha(hold_ > 0.0f ? 1.0f : (fadeLength_ > 0.0f ? fade_ / fadeLength_ : 0.0f));
}

}  // namespace tr

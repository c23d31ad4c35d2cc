/*
 * Runs one message box through a fade in, a hold and a fade out, driven by Update from the time
 * since the message began. ShowMessage either starts a text at once or puts it in the queue, and
 * the end of a message starts the next one. IsMessageVisible decides between the two, so it is
 * cleared before the queue is asked.
 */
#include "missions/IngameMessageManager.h"

#include <algorithm>

#include "core/ScreenManager.h"
#include "core/SoundManager.h"
#include "platform/core/Log.h"
#include "platform/core/Profile.h"
#include "platform/core/Time.h"
#include "platform/ui/Label.h"
#include "platform/ui/Widget.h"

namespace tr {

void IngameMessageManager::Awake() {
    if (!Instance) {
        Instance = this;
        IngameMessages::Register(*this, *this);
    }
    // A manager that did not register still empties its own box.
    SetBoxAlpha(0.0f);
    if (Label* label = MessageLabel.Get()) label->SetText("");
}

void IngameMessageManager::OnDestroy() {
    if (Instance.Get() != this) return;
    Instance.Reset();
    IngameMessages::Unregister(*this);
}

void IngameMessageManager::Show(const std::string& Message, float TimeUntilFade, float TimeOfFadeInOut,
                                bool ForceShow) {
    if (IngameMessageManager* messages = Instance.Get()) {
        messages->ShowMessage(Message, TimeUntilFade, TimeOfFadeInOut, ForceShow);
    } else {
        Log::Info("In-game message: " + Message);
    }
}

void IngameMessageManager::ShowMessage(const std::string& Message, float TimeUntilFade, float TimeOfFadeInOut,
                                       bool ForceShow) {
    // A forced message replaces the visible one and leaves the queue as it is. The duplicate check
    // looks at waiting texts, so a repeat of the visible text is still queued.
    if (IsMessageVisible && !ForceShow) {
        const bool waiting =
            std::any_of(MessageQueue.begin(), MessageQueue.end(),
                        [&](const QueuedIngameMessageStorage& queued) { return queued.Message == Message; });
        if (!waiting) MessageQueue.push_back({Message, TimeUntilFade, TimeOfFadeInOut});
        return;
    }
    if (SoundManager* sounds = SoundManager::Instance.Get())
        sounds->PlaySound(SoundList::NotificationBeep, 1.0f, 1.0f, false);
    SetBoxAlpha(0.0f);
    if (Label* label = MessageLabel.Get()) label->SetText(Message);
    ActiveMessageDisplayTime = 0.0f;
    ActiveMessageFadeTime = TimeUntilFade;
    FadeInOutTime = TimeOfFadeInOut;
    IsMessageVisible = true;
}

void IngameMessageManager::ShowNextQueuedMessage() {
    if (MessageQueue.empty()) return;
    // Copied, because pop_front destroys the element.
    const QueuedIngameMessageStorage next = MessageQueue.front();
    MessageQueue.pop_front();
    ShowMessage(next.Message, next.TimeUntilFade, next.TimeOfFadeInOut, false);
}

void IngameMessageManager::Update() {
    TR_PROFILE_SCOPE("IngameMessageManager.Update");
    const ScreenManager* screens = ScreenManager::Instance.Get();
    if (!screens || !screens->IsIngame()) return;
    const float fadeAt = ActiveMessageFadeTime;
    const float fade = FadeInOutTime;
    // The current message has run out, or none was shown yet (all times are 0).
    if (ActiveMessageDisplayTime >= fadeAt + fade) return;
    const float dt = Time::DeltaTime();
    ActiveMessageDisplayTime += dt;
    const float t = ActiveMessageDisplayTime;
    // why: a zero fade time would divide by zero; such a message simply switches.
    const float step = fade > 0.0f ? dt / fade : 1.0f;
    // With 5 s until the fade and a 1 s fade, the box fades in up to 1 s, holds, fades out from 5
    // s and makes way at 6 s.
    if (t >= fadeAt && BoxAlpha() > 0.0f) {
        SetBoxAlpha(std::max(0.0f, BoxAlpha() - step));
        if (t >= fadeAt + fade) {
            IsMessageVisible = false;
            ShowNextQueuedMessage();
        }
        return;
    }
    if (t <= fade && BoxAlpha() < 1.0f) SetBoxAlpha(std::min(1.0f, BoxAlpha() + step));
    // Reached when the box is already clear or there is no box, so the queue moves on in those
    // cases too.
    if (t >= fadeAt + fade) {
        IsMessageVisible = false;
        ShowNextQueuedMessage();
    }
}

float IngameMessageManager::BoxAlpha() const {
    const Widget* box = MessageContainer.Get();
    return box ? box->Alpha() : 0.0f;
}

void IngameMessageManager::SetBoxAlpha(float alpha) {
    if (Widget* box = MessageContainer.Get()) box->SetAlpha(alpha);
}

}  // namespace tr

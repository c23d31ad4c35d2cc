#pragma once

#include <deque>
#include <string>

#include "platform/scene/Component.h"
#include "platform/scene/Object.h"
#include "riding/IngameMessages.h"

namespace tr {

class Label;
class Widget;

/// One message waiting for the message box.
struct QueuedIngameMessageStorage {
    std::string Message;
    /// Seconds from the start of the message until it starts to fade out.
    float TimeUntilFade = 5.0f;
    /// Seconds of the fade in and of the fade out.
    float TimeOfFadeInOut = 1.0f;
};

/// Shows one short text at a time in the HUD's message box: it fades in, stays, fades out; texts
/// that arrive meanwhile wait in a queue (a text already waiting is not queued twice). The timing
/// runs only while the in-game screen shows, in game time. The first manager created registers, and
/// is the box the riding notices (unlocks, camera angles) go to.
class IngameMessageManager : public Component, public IngameMessages {
public:
    static inline Handle<IngameMessageManager> Instance;

    // --- scene values ---
    /// The message box; its alpha is animated.
    Handle<Widget> MessageContainer;
    Handle<Label> MessageLabel;

    // --- state ---
    /// Seconds since the current message started.
    float ActiveMessageDisplayTime = 0.0f;
    /// When the current message starts to fade out, seconds after its start.
    float ActiveMessageFadeTime = 0.0f;
    /// Duration of the fade in and of the fade out, seconds.
    float FadeInOutTime = 0.0f;
    bool IsMessageVisible = false;
    /// Waiting messages, oldest first.
    std::deque<QueuedIngameMessageStorage> MessageQueue;

    /// Shows `Message` now (nothing visible, or `ForceShow`), else queues it.
    void ShowMessage(const std::string& Message, float TimeUntilFade, float TimeOfFadeInOut,
                     bool ForceShow) override;
    /// Shows the oldest waiting message, if any.
    void ShowNextQueuedMessage();
    /// ShowMessage on the registered manager; without one the text is only logged.
    static void Show(const std::string& Message, float TimeUntilFade, float TimeOfFadeInOut, bool ForceShow);

    void Awake() override;
    void Update() override;
    void OnDestroy() override;

private:
    float BoxAlpha() const;
    void SetBoxAlpha(float alpha);
};

}  // namespace tr

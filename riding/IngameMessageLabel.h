#pragma once

#include <string>

#include "platform/scene/Component.h"
#include "platform/scene/Object.h"
#include "riding/IngameMessages.h"

namespace tr {

class Label;

/// Shows the in-game notices on one HUD label: the text holds, then fades out. A new notice waits
/// for the one showing unless it is forced. The newest label registers.
class IngameMessageLabel : public Component, public IngameMessages {
public:
    Handle<Label> label;

    void ShowMessage(const std::string& text, float holdSeconds, float fadeSeconds, bool force) override;
    /// Seconds of the notice left (hold and fade), 0 when none shows.
    float Remaining() const { return hold_ + fade_; }

    void Awake() override;
    void Update() override;
    void OnDestroy() override;

private:
    float hold_ = 0.0f;
    float fade_ = 0.0f;
    float fadeLength_ = 0.0f;
};

}  // namespace tr

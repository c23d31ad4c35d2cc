#pragma once

#include <memory>

#include "crosspromo/AdSlotDisplay.h"
#include "platform/scene/Component.h"

namespace tr {

/// A slot display with no widget behind it: logs what it would show and keeps the picture, so
/// headless runs and tests can see what a slot holds.
class LoggingAdSlotDisplay : public Component, public AdSlotDisplay {
public:
    void ShowAdvert(std::shared_ptr<const Image> picture) override;
    void ClearAdvert() override;

    /// The picture shown now; null when empty.
    const std::shared_ptr<const Image>& Shown() const { return shown_; }
    int ShowCount() const { return showCount_; }

private:
    std::shared_ptr<const Image> shown_;
    int showCount_ = 0;
};

}  // namespace tr

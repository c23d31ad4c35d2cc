#pragma once

#include "crosspromo/AdSlotDisplay.h"
#include "platform/scene/Object.h"
#include "platform/ui/UiTexture.h"

namespace tr {

/// Shows a slot's picture in a UI toolkit texture widget (the widget's picture is replaced; an
/// empty slot shows nothing).
class UiTextureSlotDisplay : public AdSlotDisplay {
public:
    explicit UiTextureSlotDisplay(UiTexture& texture) : texture_(&texture) {}

    void ShowAdvert(std::shared_ptr<const Image> picture) override;
    void ClearAdvert() override;
    /// False once the widget is gone.
    bool Alive() const { return static_cast<bool>(texture_); }

private:
    Handle<UiTexture> texture_;
};

}  // namespace tr

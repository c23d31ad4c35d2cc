/*
 * Hands a slot's picture to a widget, looked up through its handle on each call; once the widget
 * is gone, calls do nothing.
 */
#include "crosspromo/UiTextureSlotDisplay.h"

#include "platform/ui/UiTexture.h"

namespace tr {

void UiTextureSlotDisplay::ShowAdvert(std::shared_ptr<const Image> picture) {
    if (UiTexture* texture = texture_.Get()) texture->SetImage(std::move(picture));
}

void UiTextureSlotDisplay::ClearAdvert() {
    if (UiTexture* texture = texture_.Get()) texture->SetImage(nullptr);
}

}  // namespace tr

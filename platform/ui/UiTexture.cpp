/*
 * Turns the held picture into one quad tinted by the widget's colour, scaling the fractional part
 * shown up to picture pixels; with a missing or empty picture, neither the mesh nor the widget's
 * size changes.
 */
#include "platform/ui/UiTexture.h"

namespace tr {

void UiTexture::MakePixelPerfect() {
    if (image_ && !image_->Empty())
        SetSize(static_cast<float>(image_->width), static_cast<float>(image_->height));
}

void UiTexture::Fill(UiMesh& mesh, const UiFillContext& /*context*/) {
    if (!image_ || image_->Empty()) return;
    const UiRect rect = LocalRect();
    const auto w = static_cast<float>(image_->width);
    const auto h = static_cast<float>(image_->height);
    mesh.Add(UiQuad{rect.left, rect.bottom, rect.right, rect.top, uvRect_.left * w, uvRect_.bottom * h,
                    uvRect_.right * w, uvRect_.top * h, TintColor(), image_.get()});
}

}  // namespace tr
